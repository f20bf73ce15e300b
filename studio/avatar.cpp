// The first colouring picker.
#include "studio/avatar.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/utility.hpp"
#include "lists/scrollView1.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {

// A status is "finished" when it is the number 2 (written as "2", " 2" or "2.0").
bool finishedStatus(const std::string& s) {
  const char* begin = s.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
  return *end == '\0' && v == 2;
}

std::string trimmed(std::string s) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

}  // namespace

Avatar::Avatar(App& app) : SceneModule(app) {}

void Avatar::getDataFromText() {
  entries.clear();
  auto& files = app.files();
  const int lines = files.lineCount(kList, platform::Dir::Resource);
  if (lines == 0) platform::print(std::string("Colouring pictures: \"") + kList + "\" is missing or empty");
  for (int n = 1; n <= lines; ++n) {
    auto line = files.line(kList, platform::Dir::Resource, n);
    if (!line) continue;
    for (auto& piece : Utility::split(*line, ",")) {
      auto name = trimmed(piece);
      if (!name.empty()) entries.push_back(std::move(name));
    }
  }
}

GroupPtr Avatar::create(const SceneParams&) {
  auto& d = app.display();
  frames.clear();
  lowerPictures.clear();
  upperPictures.clear();
  shelves.clear();

  auto group = d.newGroup();
  auto background = d.newImage("art/bookshelf/shelf_bg.png", {.parent = group.get()});
  background->setAnchor(0, 0);
  verticalScrollView = ScrollView1::load(app)->create({.top = 10, .bottom = 600});
  verticalScrollView->name = "avatarShelf";
  group->insert(verticalScrollView);

  getDataFromText();
  const int E = static_cast<int>(entries.size());
  std::vector<std::string> statuses;
  const std::string saved = state::outlines.text(app.files());
  if (saved == "empty") {
    std::string ones;
    for (int i = 0; i < E; ++i) ones += i ? ",1" : "1";
    state::outlines.save(app.files(), ones);
  } else {
    statuses = Utility::split(saved, ",");
  }

  const int pictures = E / 2;
  for (int i = 1; i <= pictures; ++i) {
    const int column = (i - 1) % 4, row = (i + 3) / 4 - 1;
    const auto place = [](const platform::ObjectPtr& o, double x, double y) {
      o->setAnchor(0, 0.5);
      o->x = x;
      o->y = y;
    };
    auto frame = d.newImage("art/bookshelf/mc_frame.png");
    place(frame, 50 + 250 * column, 170 + 180 * row);
    auto lower = d.newImage(entries[2 * i - 1]);
    place(lower, frame->x + 20, frame->y + 5);
    auto upper = d.newImage(entries[2 * i - 2]);
    place(upper, lower->x, lower->y);
    upper->name = "avatarPicture" + std::to_string(i);
    upper->user.set<int>("id", i);
    if (column == 0) {
      auto shelf = d.newImage("art/bookshelf/self_branch.png");
      place(shelf, 0, lower->y + lower->height() - 10);
      verticalScrollView->insert(shelf);
      shelves.push_back(shelf);
    }
    verticalScrollView->insert(frame);
    verticalScrollView->insert(lower);
    verticalScrollView->insert(upper);
    if (i <= static_cast<int>(statuses.size()) && finishedStatus(statuses[i - 1])) upper->alpha = 0.01;
    upper->addEventListener("tap", [this, i](platform::Event&) { return pictureTap(i); });
    frames.push_back(frame);
    lowerPictures.push_back(lower);
    upperPictures.push_back(upper);
  }

  // An invisible backing as tall as the shelf, so that the whole of it can be dragged. Its width reaches the
  // fourth picture, or the last one of a shorter first row.
  if (!upperPictures.empty()) {
    const auto& first = upperPictures.front();
    const auto& rowEnd = upperPictures[std::min<size_t>(3, upperPictures.size() - 1)];
    const double left = first->x - 60, top = first->y - 100;
    const double w = rowEnd->x + 180, h = upperPictures.back()->y;
    contentBox = d.newRect(left + w / 2, top + h / 2, w, h);
    contentBox->setFillColor(1, 1, 1);
    contentBox->alpha = 0.01;
    verticalScrollView->insert(contentBox);
  }

  if (app.hudObj) app.hudObj->Init([this] { clean1(); });
  app.currFeature = "MagicColors";
  return group;
}

bool Avatar::pictureTap(int id) {
  app.utility->setSelectedMC(id);
  app.stagehand->changeScene("outline", "fade");
  return true;
}

void Avatar::clean1() {
  for (auto* list : {&frames, &lowerPictures, &upperPictures}) {
    for (auto& o : *list)
      if (o) o->removeSelf();
    list->clear();
  }
}

}  // namespace dawnling
