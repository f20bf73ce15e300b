// The vertical momentum list: a column of rows (grey bars with the callback's content, or one picture on every
// row) that follows a drag up and down (at half speed past its ends), coasts, springs back in 400 ms, has
// category headers that stay at the upper end until the next header pushes them up, tells taps from reverse
// swipes (a release more than 100 points left of the press), and glides down to a goal with scrollTo.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/momentumList.hpp"

namespace dawnling {

// Makes a row's content from its entry and id.
using RowContent = std::function<platform::ObjectPtr(const ListEntry& entry, int id)>;

struct RViewParams {
  std::vector<ListEntry> data;
  // "" for text rows on grey bars, a picture path for a picture on every row, none for rows without a box.
  std::optional<std::string> default_;
  std::optional<std::string> over;
  ItemHandler onPress;         // after onRelease at a tap
  ItemHandler onRelease;       // at a tap; without it no release is a tap
  ItemHandler onReverseSwipe;  // at a release more than 100 points left of the press
  double top = 20;
  double bottom = 48;
  double vItemSpace = 60;
  double startY = 0;
  std::optional<std::string> cat;  // the key of an entry's category
  std::vector<std::string> order;  // the order of the headers
  std::optional<std::string> categoryBackground;
  std::optional<platform::Color> backgroundColor;  // accepted and ignored
  RowContent callback;  // empty: a white bold text of the entry
};

struct RViewItemParams {
  ListEntry data;
  std::optional<std::string> default_;
  std::optional<std::string> over;
  ItemHandler onPress, onRelease, onReverseSwipe;
  double top = 20, bottom = 48;
  RowContent callback;
  int id = 0;
  std::optional<double> ht;  // the box's height, 50 when absent
};

class RView : public MomentumModule<RView> {
 public:
  using MomentumModule::MomentumModule;
  static MomentumConfig configuration();
  static std::shared_ptr<RView>& slot(App& app);

  std::shared_ptr<ListView> newList(const RViewParams& params);
  std::shared_ptr<ListItem> newListItem(const RViewItemParams& params);

  bool newListItemHandler(ListItem& row, platform::Event& event) override;
  // The touch handler of a header's background: it drags the list and is never a tap or a swipe.
  bool headerHandler(CategoryHeader& header, platform::Event& event);
  void onScrollTo(double now) override;
  void addOnBottom(ListView& list, const std::shared_ptr<ListItem>& row, std::optional<double> x,
                   std::optional<double> y) override;
  void scrollTo(ListView& list, double goal) override;

  // The default row content: the entry's text, white, bold, size 16.
  platform::ObjectPtr defaultContent(const ListEntry& entry, int id);

  double swipeStart = 0;  // the finger's x at the press
  // Content width less the visible width; 0, since the window stretches the content to fill it.
  const double hiddenWidth = 0;

 private:
  std::shared_ptr<CategoryHeader> newHeader(const std::string& name, const RViewParams& params);
  void pressed(platform::Event& event, const platform::ObjectPtr& focusObject, const platform::ObjectPtr& box,
               const platform::ObjectPtr& over);
  void dragged(platform::Event& event, double top, double bottom);
  double lRatioX() const;
};

}  // namespace dawnling
