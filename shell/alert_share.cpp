// The share flow of the pop-up kind "popup": the network test, the parent gate, sign-in to the social network,
// its "feed" dialog, sign-out, then the thank-you or the failure panel.
#include "core/app.hpp"
#include "core/parentGateController.hpp"
#include "core/utility.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/alert.hpp"

namespace dawnling {

const char* const Alert::kShareDescription =
    "Dawnling is a picture book in which Pip and Mila wake up, wash, dress and run for the school bus, read "
    "aloud or read alone, with games, colouring pages and your own recordings. Come and meet the other stories "
    "of our family of books!";

void Alert::shareToSocialNetwork() {
  if (!app_.utility || !app_.utility->testNetworkConnection()) {
    app_.native->showAlert("Error Loading", "No Internet Connection", {"OK"});
    return;
  }
  if (!app_.parentGateController) return;
  std::weak_ptr<Alert> self = weak_from_this();
  app_.parentGateController->showPG([self] {
    auto s = self.lock();
    if (!s) return;
    s->app_.services->facebook.login(s->app_.appId, {"publish_stream"}, [self](const platform::SocialEvent& e) {
      if (auto s2 = self.lock()) s2->onShareEvent(e);
    });
  });
}

void Alert::onShareEvent(const platform::SocialEvent& e) {
  auto& fb = app_.services->facebook;
  if (e.type == "session") {
    if (e.phase != "login") return;
    std::map<std::string, std::string> fields{{"name", kShareName}, {"description", kShareDescription}};
    // The link is the store page of the build's settings; the build has no banner address, so the post goes
    // without a picture.
    if (!app_.settings.storeUrl.empty()) fields["link"] = app_.settings.storeUrl;
    fb.showDialog("feed", fields);
  } else if (e.type == "dialog" || e.type == "request") {
    fb.logout();
    if (e.isError)
      InitFB("alert_connectionfailure", 2);
    else
      InitFB("alert_thankyoufbreadtome", 1);
  }
}

}  // namespace dawnling
