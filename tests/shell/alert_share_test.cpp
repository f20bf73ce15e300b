// The share flow of the "popup" kind through the fake social network: no network, a share that goes out, a
// dialog that fails, a sign-in that fails; the parent gate before anything is signed in.
#include <gtest/gtest.h>

#include "core/app.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "platform/services.hpp"
#include "shell/alert.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

// Runs the share button of the "popup" kind from the tap to the result panel, with the connection
// check and the social network both faked. Without a connection a native alert ends the flow.
// Otherwise the parental gate opens, and only once it is passed do the sign-in, dialog and
// sign-out calls follow, which the fake records in order. Each ShareCase sets the fake's answers
// and lists the calls and the panel expected; an empty panel means that the pop-up stays as it
// was.
struct ShareCase {
  const char* name;
  bool network;
  const char* loginPhase;
  bool dialogIsError;
  std::vector<std::string> calls;  // what the network was asked, in order
  const char* panel;               // the result panel's picture ("" none)
  const char* frame;
};
const ShareCase kShares[] = {
    {"the share goes out", true, "login", false, {"login publish_stream", "dialog feed", "logout"},
     "alert_thankyoufbreadtome", "art/UI/popupsbg.png"},
    {"the dialog fails", true, "login", true, {"login publish_stream", "dialog feed", "logout"},
     "alert_connectionfailure", "art/UI/popupsbg2.png"},
    {"the sign-in fails", true, "loginFailed", false, {"login publish_stream"}, "", ""},
};

class ShareRig {
 public:
  ShareRig() {
    d = bootToHomeMenu([](App& app) { app.settings.storeUrl = "https://example.org/dawnling"; });
    app().appId = "123456789012345";
    app().native->openUrlHook = [](const std::string&) {};
  }
  App& app() { return d->app(); }
  Alert& alert() { return *app().AlertObj; }
  void tapShare() { tapCentre(*d, alert().shareBtn); }
  void passGate() { test::passGate(*d, 400); }
  std::unique_ptr<AppDriver> d;
};

TEST(AlertShare, WithoutANetworkTheShareSaysSoAndAsksNothing) {
  ShareRig rig;
  rig.app().net->fakeConnection = [](const std::string&, int) { return false; };
  rig.alert().Init("popup");
  rig.tapShare();
  EXPECT_EQ(rig.app().native->topAlertTitle(), "Error Loading");
  EXPECT_EQ(rig.app().native->topAlertMessage(), "No Internet Connection");
  EXPECT_EQ(rig.app().native->topAlertButtons(), std::vector<std::string>{"OK"});
  EXPECT_FALSE(rig.app().parentGateController->isShown());
  EXPECT_TRUE(rig.app().services->facebook.calls.empty());
}

TEST(AlertShare, ThroughTheGateSignInDialogAndSignOutToTheResultPanel) {
  ShareRig rig;
  rig.app().net->fakeConnection = [](const std::string&, int) { return true; };
  auto& fb = rig.app().services->facebook;
  for (const ShareCase& c : kShares) {
    SCOPED_TRACE(c.name);
    // One app serves all rows and the call list keeps growing, so it is emptied before each of
    // them.
    fb.calls.clear();
    // Assigning a whole new Fake drops the answers of the row before; it has to happen before the
    // gate is passed, since the sign-in follows at once.
    fb.fake = platform::SocialNetwork::Fake{.loginPhase = c.loginPhase, .dialogIsError = c.dialogIsError};
    rig.alert().Init("popup");
    rig.tapShare();
    rig.d->wait(100);
    EXPECT_TRUE(fb.calls.empty()) << "nothing is signed in before the gate is passed";
    // The 400 ms waited in here must cover the whole chain of calls up to the result panel.
    rig.passGate();
    EXPECT_EQ(fb.calls, c.calls);
    // `_bg` is the panel's picture after a result and the pop-up's own after a failed sign-in, so
    // it must exist either way.
    auto picture = std::dynamic_pointer_cast<platform::Image>(rig.alert()._bg);
    ASSERT_TRUE(picture);
    if (*c.panel) {
      EXPECT_EQ(rig.alert().kindShown(), "fb");
      EXPECT_NE(picture->path.find(std::string("art/UI/alert/") + c.panel + ".png"), std::string::npos);
      auto frame = std::dynamic_pointer_cast<platform::Image>(rig.alert().frame());
      ASSERT_TRUE(frame);
      EXPECT_NE(frame->path.find(c.frame), std::string::npos);
      // A failed dialog has to sign out just as a successful one does.
      EXPECT_FALSE(fb.loggedIn());
    } else {
      EXPECT_EQ(rig.alert().kindShown(), "popup") << "a failed sign-in leaves the pop-up as it was";
    }
    // Closes whichever is open, panel or pop-up, so that the next row starts with neither.
    rig.alert().Destroy();
  }
}

}  // namespace
}  // namespace dawnling::test
