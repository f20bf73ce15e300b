// The other-stories list: asks the maker's web service for the list of stories, keeps each story's store link
// and visibility in the table ICONDB (bound parameters only), downloads the icons into the temporary folder and
// builds a horizontal list of them at the bottom of the screen; a tap opens the story's store page once the
// parent gate is passed. Without a network (or a service) it builds a list of four built-in icons instead.
// Nothing in the app loads it; it stands complete for whoever does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event.hpp"
#include "platform/json.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class App;
class HorizontalscrollWeb;
class HorizontalscrollWebOffline;
class ListView;

class WebServicesNoNeed : public std::enable_shared_from_this<WebServicesNoNeed> {
 public:
  // Loading the module: the table, the list modules, and the first refresh 100 ms later.
  explicit WebServicesNoNeed(App& app);
  static std::shared_ptr<WebServicesNoNeed> load(App& app);
  ~WebServicesNoNeed();
  WebServicesNoNeed(const WebServicesNoNeed&) = delete;
  WebServicesNoNeed& operator=(const WebServicesNoNeed&) = delete;

  // The whole refresh; true at once while downloads run.
  bool downloadAndShow();
  // Builds the online list from ICONDB (ids 1 to the insert count, shown ones whose icon is there).
  void showIconOffline();
  // Builds the list of the four built-in icons.
  void showIconWhenNonet();
  void showIcon();
  void hideIcon();
  void cleanAll();
  bool iconDownloading() const { return downloading_; }
  void setDownloadingStatus(bool flag) { downloading_ = flag; }
  // Opens the store link of the tapped list position without the gate (nothing calls it).
  bool goToLink2(platform::Event& event);
  bool onTouch(platform::Event&) { return false; }
  bool onpresss() { return false; }

  // The stories request's address ("" when no service address is set).
  std::string storiesUrl();
  // The icon's file name of a story id: "icon" + the id as a whole number + ".png"; nothing for an id that is
  // no positive whole number.
  static std::optional<std::string> iconName(const platform::json::Value& id);

  // --- Module fields ---
  std::shared_ptr<HorizontalscrollWeb> hScrollViewGlobalWeb;
  std::shared_ptr<HorizontalscrollWebOffline> hScrollViewGlobalWebOffline;
  std::vector<std::string> data;     // the icon file names of the list, by position
  std::vector<std::string> urlTable;  // the store link of each list position
  std::shared_ptr<ListView> hWebIconTableImage;
  bool offline = false;  // the list shown is the built-in one

 private:
  App& app_;
  bool downloading_ = false;
  int downloadsDone_ = 0, downloadsWanted_ = 0;
  uint64_t refresh_ = 0;  // the refresh whose downloads count
  platform::TimerPtr startTimer_, showTimer_;
  // The stories of the reply, after the table has been brought up to date; nothing when no data came.
  std::optional<platform::json::Value> fetchStories();
  void place(ListView& list);
  void removeList();
  void iconTapped(int position);
};

}  // namespace dawnling
