// The other-stories list: the stories request, the ICONDB upserts, the icon downloads and the two lists.
#include "shell/webServices_noNeed.hpp"

#include <cmath>
#include <cstdio>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/database_db.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/utility.hpp"
#include "lists/horizontalscrollWeb.hpp"
#include "lists/horizontalscrollWebOffline.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Keeps the stories sent by a web service in the table ICONDB and turns them into a row of icons
// near the bottom of the screen. A refresh asks the service, updates the table, downloads the
// icons and builds the list once the last download has ended; without a usable reply it builds a
// list of built-in pictures instead. One list exists at a time: each build replaces the former one
// and starts hidden. Timers and callbacks hold the module weakly, so it must be owned by a shared
// pointer, as load arranges.
std::string numberText(double v) {
  char buf[32];
  // Whole numbers below 1e15 are written without exponent or decimals, so 1700000000.0 becomes
  // "1700000000"; other values get 17 significant digits, enough to read the same double back.
  if (std::floor(v) == v && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
}  // namespace

WebServicesNoNeed::WebServicesNoNeed(App& app) : app_(app) {
  sql::exec(app_.db, "CREATE TABLE IF NOT EXISTS ICONDB (id INTEGER PRIMARY KEY, NUM, STATUS, WEBURL)", {},
            "creating ICONDB");
  hScrollViewGlobalWeb = HorizontalscrollWeb::load(app_);
  hScrollViewGlobalWebOffline = HorizontalscrollWebOffline::load(app_);
}

std::shared_ptr<WebServicesNoNeed> WebServicesNoNeed::load(App& app) {
  // The timer is started here rather than in the constructor because a weak pointer to the module
  // needs the shared owner that make_shared sets up.
  auto m = std::make_shared<WebServicesNoNeed>(app);
  std::weak_ptr<WebServicesNoNeed> self = m;
  m->startTimer_ = app.runtime.timers().performWithDelay(100, [self] {
    if (auto s = self.lock()) s->downloadAndShow();
  });
  return m;
}

WebServicesNoNeed::~WebServicesNoNeed() {
  if (startTimer_) app_.runtime.timers().cancel(startTimer_);
  if (showTimer_) app_.runtime.timers().cancel(showTimer_);
  // The list goes with the module: its taps would have no one left to answer them.
  removeList();
}

std::optional<std::string> WebServicesNoNeed::iconName(const platform::json::Value& id) {
  auto n = id.integer();
  if (!n || *n < 1) return std::nullopt;
  return "icon" + std::to_string(*n) + ".png";
}

std::string WebServicesNoNeed::storiesUrl() {
  // Trailing slashes are cut so that the joined path has exactly one: "host" and "host//" both
  // give "host/fablegroveAdsWS/stories". An address of slashes alone ends up empty and counts as
  // not set.
  std::string base = app_.settings.serviceUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return "";
  std::string url = base + "/fablegroveAdsWS/stories";
  const std::string time = state::firstRequest.text(app_.files());
  if (time != "empty") url += "?time=" + platform::Net::urlEncode(time);
  return url;
}

// Nothing means there was no usable reply, and downloadAndShow then falls back to the built-in
// icons. An empty set of stories is still a value and leads to the list from the table instead.
std::optional<platform::json::Value> WebServicesNoNeed::fetchStories() {
  const std::string url = storiesUrl();
  if (url.empty()) {
    platform::print("Other stories: no service address is set (service_url); nothing is asked");
    return std::nullopt;
  }
  if (!app_.net) return std::nullopt;
  platform::HttpReply reply = app_.net->get(url);
  if (!reply.ok) return std::nullopt;
  auto root = platform::json::decode(reply.body);
  if (!root || !root->isObject()) {
    if (root) platform::print("Other stories: the reply is no JSON object");
    return std::nullopt;
  }
  auto& files = app_.files();
  if (auto time = (*root)["time"].number()) state::firstRequest.save(files, numberText(*time));

  // The count must exist before the loop adds to it; it is also the highest id that
  // showIconOffline looks up.
  state::downloadedIcons.saveIfMissing(files, "0");
  long long count = state::downloadedIcons.number(files);

  platform::json::Value stories = (*root)["stories"];
  for (const auto& story : stories.items()) {
    auto id = story["id"].integer();
    if (!id || *id < 1) {
      platform::print("Other stories: a story without a whole-number id is skipped");
      continue;
    }
    const int64_t status = static_cast<int64_t>(story["status"].number().value_or(0));
    const std::string link = story["appstore_link"].text();
    // The row decides between update and insert, so a story sent again changes its visibility and
    // link without being counted twice. When the query itself fails, the story is passed over.
    auto rows = sql::query(app_.db, "SELECT id FROM ICONDB WHERE id = ?", {*id}, "reading ICONDB");
    if (!rows) continue;
    if (!rows->empty()) {
      sql::exec(app_.db, "UPDATE ICONDB SET STATUS = ?, WEBURL = ? WHERE id = ?", {status, link, *id},
                "updating ICONDB");
    } else if (sql::exec(app_.db, "INSERT INTO ICONDB (id, NUM, STATUS, WEBURL) VALUES (?, ?, ?, ?)",
                         {*id, *id, status, link}, "inserting into ICONDB")) {
      // Counted only after a successful insert and saved at once, so that the stored number keeps
      // pace with the rows.
      ++count;
      state::downloadedIcons.save(files, count);
    }
  }
  return stories;
}

bool WebServicesNoNeed::downloadAndShow() {
  if (downloading_) return true;
  if (!app_.utility || !app_.utility->testNetworkConnection()) {
    showIconWhenNonet();
    return false;
  }
  auto stories = fetchStories();
  if (!stories) {
    showIconWhenNonet();
    return false;
  }
  if (stories->size() == 0) {
    showIconOffline();
    return false;
  }
  std::vector<std::pair<std::string, std::string>> wanted;  // address, file name
  for (const auto& story : stories->items()) {
    if (story["status"].text() != "1") continue;
    auto name = iconName(story["id"]);
    auto address = story["icon_path"].string();
    // A story left out here must stay out of the count too: waiting for a download that was never
    // started would keep the list from being built.
    if (!name || !address) continue;
    wanted.emplace_back(*address, *name);
  }
  downloadsWanted_ = static_cast<int>(wanted.size());
  downloadsDone_ = 0;
  // Each refresh has a number that its callbacks carry along. If setDownloadingStatus(false) lets
  // a second refresh begin early, late answers of the first no longer match; with 3 icons wanted,
  // a leftover answer would otherwise complete the count after only 2.
  const uint64_t refresh = ++refresh_;
  if (wanted.empty() || !app_.net) return false;
  downloading_ = true;
  std::weak_ptr<WebServicesNoNeed> self = weak_from_this();
  for (const auto& [address, name] : wanted) {
    app_.net->download(address, name, [self, refresh](const platform::DownloadEvent& e) {
      auto s = self.lock();
      if (!s || e.phase != "ended" || refresh != s->refresh_) return;
      // A failed icon counts as done: the list is built without it rather than never.
      if (e.isError) platform::print("Other stories: the icon " + e.name + " could not be downloaded");
      if (++s->downloadsDone_ == s->downloadsWanted_) {
        s->downloading_ = false;
        s->showIconOffline();
      }
    });
  }
  return false;
}

void WebServicesNoNeed::removeList() {
  if (hWebIconTableImage) hWebIconTableImage->cleanUp();
  if (hWebIconTableImage) hWebIconTableImage->removeSelf();
  hWebIconTableImage = nullptr;
}

// Centres the list by its left edge: with a content width of 1024 and a list 600 wide, x is 512 -
// 300 = 212. The list is left hidden, so showing it is up to showIcon.
void WebServicesNoNeed::place(ListView& list) {
  auto& d = app_.display();
  list.x = d.contentWidth() / 2.0 - list.width() / 2;
  list.y = d.contentHeight() - 135;
  list.isVisible = false;
}

void WebServicesNoNeed::showIconOffline() {
  auto& files = app_.files();
  const long long count = state::downloadedIcons.number(files);
  removeList();
  // Both tables are filled in the same pass, so entry n of one belongs to entry n of the other. If
  // only ids 1 and 3 qualify, position 2 shows the icon of id 3 and opens its link.
  data.clear();
  urlTable.clear();
  for (long long id = 1; id <= count; ++id) {
    auto rows = sql::query(app_.db, "SELECT STATUS, WEBURL FROM ICONDB WHERE id = ?", {int64_t{id}},
                           "reading ICONDB");
    if (!rows || rows->empty()) continue;
    if ((*rows)[0].integer("STATUS", 0) == 0) continue;
    const std::string icon = "icon" + std::to_string(id) + ".png";
    // Only icons that are there: a story whose icon could not be downloaded is left out.
    if (!files.exists(icon, platform::Dir::Temporary)) continue;
    data.push_back(icon);
    urlTable.push_back((*rows)[0].text("WEBURL"));
  }
  std::weak_ptr<WebServicesNoNeed> self = weak_from_this();
  hWebIconTableImage = hScrollViewGlobalWeb->newList(
      {.data = data,
       .onPress = [self](platform::Event&, ListItem&) {
         if (auto s = self.lock()) s->onpresss();
         return false;
       },
       .onRelease = [self](platform::Event&, ListItem& item) {
         if (auto s = self.lock()) s->iconTapped(item.id);
         return true;
       },
       .backgroundColor = platform::rgb255(255, 255, 255)});
  offline = false;
  if (!hWebIconTableImage) return;
  hWebIconTableImage->name = "otherStories";
  place(*hWebIconTableImage);
  hWebIconTableImage->addEventListener("touch", [self](platform::Event& e) {
    auto s = self.lock();
    return s ? s->onTouch(e) : false;
  });
  // An earlier wait is dropped so that only the newest build shows itself. The scene is checked
  // when the 200 ms are over, not now, because it may have changed in between.
  if (showTimer_) app_.runtime.timers().cancel(showTimer_);
  showTimer_ = app_.runtime.timers().performWithDelay(200, [self] {
    auto s = self.lock();
    if (s && s->app_.stagehand && s->app_.stagehand->getSceneLoading() == "dashboard") s->showIcon();
  });
}

void WebServicesNoNeed::iconTapped(int position) {
  if (position < 1 || position > static_cast<int>(urlTable.size()) || !app_.parentGateController) return;
  // The gate's action keeps a copy of the link and the app pointer instead of the module, so it
  // does not depend on the list or the module still being there when the gate is passed.
  const std::string url = urlTable[position - 1];
  App* app = &app_;
  app_.parentGateController->showPG([app, url] {
    if (app->native) app->native->openURL(url);
  });
}

void WebServicesNoNeed::showIconWhenNonet() {
  removeList();
  std::vector<std::string> pictures;
  for (int i = 1; i <= 4; ++i) pictures.push_back("art/offlineIcons/" + std::to_string(i) + ".png");
  std::weak_ptr<WebServicesNoNeed> self = weak_from_this();
  hWebIconTableImage = hScrollViewGlobalWebOffline->newList(
      {.data = pictures,
       .onPress = [self](platform::Event&, ListItem&) {
         if (auto s = self.lock()) s->onpresss();
         return false;
       },
       .onRelease = [self](platform::Event&, ListItem&) {
         auto s = self.lock();
         if (s && s->app_.native) s->app_.native->showAlert("Alert", "Check your internet connection.", {"OK"});
         return true;
       },
       .backgroundColor = platform::rgb255(255, 255, 255)});
  offline = true;
  if (!hWebIconTableImage) return;
  hWebIconTableImage->name = "otherStoriesOffline";
  place(*hWebIconTableImage);
}

void WebServicesNoNeed::showIcon() {
  if (hWebIconTableImage) hWebIconTableImage->isVisible = true;
}

void WebServicesNoNeed::hideIcon() {
  if (hWebIconTableImage) hWebIconTableImage->isVisible = false;
}

void WebServicesNoNeed::cleanAll() {
  if (hWebIconTableImage) hWebIconTableImage->cleanUp();
}

bool WebServicesNoNeed::goToLink2(platform::Event& event) {
  auto item = std::dynamic_pointer_cast<ListItem>(event.target);
  if (!item || item->id < 1 || item->id > static_cast<int>(urlTable.size())) return false;
  if (app_.native) app_.native->openURL(urlTable[item->id - 1]);
  return true;
}

}  // namespace dawnling
