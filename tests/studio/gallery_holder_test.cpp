// The gallery holder: values and descriptions kept by key, the shared map of values, and a disposal that
// takes the counted entries out of the old maps and leaves the module with new empty ones.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "studio/mygalleryholder.hpp"

namespace dawnling {
namespace {

using Key = Mygalleryholder::Key;

std::string text(const std::optional<std::any>& v) { return v ? std::any_cast<std::string>(*v) : "(nothing)"; }

TEST(GalleryHolder, KeepsValuesAndDescriptionsByKeyOfEitherKind) {
  Mygalleryholder h;
  EXPECT_FALSE(h.getKeyValue(Key{1.0}));
  EXPECT_FALSE(h.getDescription(Key{"sun"}));
  h.setKeyValue(Key{1.0}, std::string("one"));
  h.setKeyValue(Key{"1"}, std::string("text one"));  // the text "1" is another key than the number 1
  h.setKeyValue(Key{1.0}, std::string("uno"));
  h.setDescription(Key{"sun"}, std::string("bright"));
  EXPECT_EQ(text(h.getKeyValue(Key{1.0})), "uno");
  EXPECT_EQ(text(h.getKeyValue(Key{"1"})), "text one");
  EXPECT_FALSE(h.getKeyValue(Key{"sun"}));  // values and descriptions are separate maps
  EXPECT_EQ(text(h.getDescription(Key{"sun"})), "bright");
  // The map of values is the module's own, not a copy.
  auto data = h.getKeyData();
  h.setKeyValue(Key{2.0}, std::string("two"));
  EXPECT_EQ(data->size(), 3u);
}

TEST(GalleryHolder, DisposeEmptiesTheModuleAndTakesTheCountedEntriesFromTheOldMap) {
  Mygalleryholder h;
  for (double n : {1.0, 2.0, 3.0, 5.0}) h.setKeyValue(Key{n}, n);
  h.setKeyValue(Key{"name"}, std::string("Pip"));
  h.setDescription(Key{1.0}, std::string("first"));
  h.setDescription(Key{"x"}, std::string("kept"));
  auto before = h.getKeyData();
  h.dispose();
  // 1, 2 and 3 run without a gap and are taken out; 5 and the text key stay in the old map.
  EXPECT_EQ(before->size(), 2u);
  EXPECT_EQ(before->count(Key{5.0}), 1u);
  EXPECT_EQ(before->count(Key{"name"}), 1u);
  // The module's maps are new and empty.
  EXPECT_NE(h.getKeyData(), before);
  EXPECT_TRUE(h.getKeyData()->empty());
  for (const Key& k : {Key{1.0}, Key{5.0}, Key{"name"}, Key{"x"}}) {
    EXPECT_FALSE(h.getKeyValue(k));
    EXPECT_FALSE(h.getDescription(k));
  }
  h.setKeyValue(Key{1.0}, 1.0);
  EXPECT_EQ(before->count(Key{1.0}), 0u);
}

}  // namespace
}  // namespace dawnling
