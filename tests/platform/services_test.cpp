// Analytics lines in the documents folder, the social network's sign-in, feed dialog and sign-out (the real
// desktop path through the browser's share page, and the scripted fake), events on later frames, and keys
// that never show up in the console or the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "tests/support/platform_fixture.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Drives the analytics log and the social network through a Services object on a scratch runtime,
// and checks what they leave behind. Analytics is judged by reading its file back from the
// documents folder. The social network answers through a listener, and its events wait for a later
// frame, so tests make a call, run rt.step() and then look at the collected events. A hook takes
// the place of the browser and notes each address in the opened list.
const std::string kKey = "K3YAN4LYT1CS5ECRET00";
const std::string kAppId = "123456789012345";

struct ServicesTest : testing::ScratchRuntimeTest {
  // The order of these two members matters: services is built from native, so native must come
  // first, and it is then also destroyed last.
  Native native{rt};
  Services services{rt, native};
  std::vector<std::string> opened;
  std::vector<SocialEvent> events;

  void SetUp() override {
    ScratchRuntimeTest::SetUp();
    // Set before the test body runs, so a share page ends up in the list and not in a real
    // browser.
    native.openUrlHook = [this](const std::string& u) { opened.push_back(u); };
  }
  // A missing file gives an empty list. A line that is not valid JSON makes parse throw, which
  // fails the test that asked.
  std::vector<nlohmann::json> analyticsLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(root + "/documents/analytics.jsonl");
    std::string l;
    while (std::getline(in, l)) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  SocialListener record() {
    return [this](const SocialEvent& e) { events.push_back(e); };
  }
};

TEST_F(ServicesTest, AnalyticsAppendsOneJsonLinePerEvent) {
  auto& a = services.analytics;
  // An event before start is refused and does not even create the file.
  EXPECT_FALSE(a.logEvent("Dashboard", {{"Category", "Story"}}));  // not started yet
  EXPECT_FALSE(fs::exists(root + "/documents/analytics.jsonl"));

  a.start(kKey);
  ASSERT_TRUE(a.logEvent("Dashboard", {{"Category", "Story"}, {"Feature", "Read to Me"}}));
  ASSERT_TRUE(a.logEvent("Read Myself", {{"Facebook_share", "Yes"}}));
  ASSERT_TRUE(a.logEvent("Achievements"));
  auto got = analyticsLines();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]["event"], "Dashboard");
  EXPECT_EQ(got[0]["params"], (nlohmann::json{{"Category", "Story"}, {"Feature", "Read to Me"}}));
  EXPECT_EQ(got[1]["event"], "Read Myself");
  EXPECT_EQ(got[1]["params"]["Facebook_share"], "Yes");
  // An event logged without parameters still has a params entry, just an empty one.
  EXPECT_TRUE(got[2]["params"].empty());
  EXPECT_TRUE(got[0]["time"].is_string());
  // The refused call before start is not counted, so this is 3 and not 4.
  EXPECT_EQ(a.eventsLogged(), 3);

  a.start("ANOTHERKEY");  // once only
  EXPECT_TRUE(printed("already started"));
  // Searches the raw text, not the parsed fields, so the key would be found wherever it was
  // written.
  std::ifstream in(root + "/documents/analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find(kKey), std::string::npos);
  EXPECT_FALSE(printed(kKey));
}

TEST_F(ServicesTest, AnalyticsSurvivesOddText) {
  // An empty key brings a console message but does not stop logging: the event below is still
  // accepted.
  services.analytics.start("");
  EXPECT_TRUE(printed("no application key"));
  // The newline must be escaped or it would split the record in two. The bytes FF and FE never
  // occur in valid UTF-8, and the JSON library's dump throws on such text by default, so they need
  // handling before or during writing.
  std::string odd = "quote\" back\\ line\nfeed \xFF\xFE tab\t";
  ASSERT_TRUE(services.analytics.logEvent(odd, {{odd, odd}, {" My Gallery", ""}}));
  auto got = analyticsLines();
  ASSERT_EQ(got.size(), 1u);  // still exactly one readable line
  EXPECT_EQ(got[0]["params"][" My Gallery"], "");
  // Parsing turns the escape back into a real newline, so this shows that the text came through
  // and was not just dropped.
  EXPECT_NE(got[0]["event"].get<std::string>().find("line\nfeed"), std::string::npos);
}

TEST_F(ServicesTest, AnalyticsStartsANewLineAfterATornOne) {
  fs::create_directories(root + "/documents");
  // The temporary stream closes at the end of the statement, so the unfinished line is on disk
  // before analytics starts. It has no newline at its end, which is the point of the test.
  std::ofstream(root + "/documents/analytics.jsonl") << "{\"time\":\"x\",\"event\":\"Dash";  // a crash mid-line
  services.analytics.start("");
  ASSERT_TRUE(services.analytics.logEvent("Recording", {{"Level_name", "1"}}));
  ASSERT_TRUE(services.analytics.logEvent("My Gallery"));
  std::ifstream in(root + "/documents/analytics.jsonl");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The torn line and two events. Appending straight after the torn text would glue the first
  // event to it and give 2 lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"time\":\"x\",\"event\":\"Dash");  // the torn line is left as it is
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(nlohmann::json::accept(lines[i])) << lines[i];
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "Recording");
}

TEST_F(ServicesTest, AFullAnalyticsFileIsRotated) {
  fs::create_directories(root + "/documents");
  const std::string full = root + "/documents/analytics.jsonl";
  {
    std::ofstream out(full);
    const std::string line = "{\"event\":\"old\"}\n";
    // Writes whole lines of 16 bytes until the limit is reached or just passed; a limit of 100,
    // for example, would give 7 lines and 112 bytes.
    for (uint64_t n = 0; n < Analytics::kMaxFileBytes; n += line.size()) out << line;
  }
  services.analytics.start("");
  ASSERT_TRUE(services.analytics.logEvent("Dashboard"));
  // The full file moves aside with all its content, and the new event starts a fresh one.
  EXPECT_GE(fs::file_size(root + "/documents/analytics.1.jsonl"), Analytics::kMaxFileBytes);
  auto got = analyticsLines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["event"], "Dashboard");
}

TEST_F(ServicesTest, AdvertsOnlyHide) {
  EXPECT_FALSE(services.ads.hidden());
  services.ads.hide();
  EXPECT_TRUE(services.ads.hidden());
}

TEST_F(ServicesTest, SignInWithoutAnApplicationIdIsAnError) {
  auto& fb = services.facebook;
  // An id of blanks alone counts as missing, just like an empty one.
  for (std::string id : {"", "   "}) {
    events.clear();
    fb.login(id, {"publish_stream"}, record());
    EXPECT_TRUE(events.empty());  // events come on a later frame
    rt.step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "session");
    EXPECT_EQ(events[0].phase, "loginFailed");
    EXPECT_TRUE(events[0].isError);
    EXPECT_FALSE(fb.loggedIn());
  }
  EXPECT_TRUE(printed("no application id"));
}

TEST_F(ServicesTest, DesktopFeedOpensTheSharePage) {
  auto& fb = services.facebook;
  // The share flow: sign in, on "login" show the feed, on the dialog's answer sign out.
  fb.login(kAppId, {"publish_stream"}, [&](const SocialEvent& e) {
    events.push_back(e);
    if (e.type == "session" && e.phase == "login")
      fb.showDialog("feed", {{"name", "Dawnling"},
                             {"description", "A story."},
                             {"picture", "https://example.com/banner.png"},
                             {"link", "https://store.example/app?id=7&ref=share"}});
    if (e.type == "dialog") fb.logout();
  });
  // Each event triggers the next call, whose own event waits for a later frame, so the chain may
  // need three steps. The fourth leaves room for a stray event to show up.
  for (int i = 0; i < 4; ++i) rt.step();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, "login");
  EXPECT_EQ(events[1].type, "dialog");
  EXPECT_FALSE(events[1].isError);
  EXPECT_TRUE(events[1].didComplete);
  EXPECT_EQ(events[2].phase, "logout");
  EXPECT_FALSE(fb.loggedIn());
  ASSERT_EQ(opened.size(), 1u);
  // The link is percent-encoded as a whole. Left bare, its & would end the value and turn
  // ref=share into a parameter of the share page. The name, description and picture are not part
  // of the address.
  EXPECT_EQ(opened[0], fb.sharePageUrl + "https%3A%2F%2Fstore.example%2Fapp%3Fid%3D7%26ref%3Dshare");
  EXPECT_EQ(fb.calls, (std::vector<std::string>{"login publish_stream", "dialog feed", "logout"}));
  for (auto& c : fb.calls) EXPECT_EQ(c.find(kAppId), std::string::npos);
  EXPECT_FALSE(printed(kAppId));
}

TEST_F(ServicesTest, DialogErrors) {
  auto& fb = services.facebook;
  fb.showDialog("feed", {{"link", "https://x.example"}});  // not signed in: no listener yet, nothing to tell
  // The listener given here stays in use for the dialogs and the request below.
  fb.login(kAppId, {"publish_stream"}, record());
  rt.step();
  struct Case {
    std::string what, action, link, sharePage;
  } cases[] = {
      {"unknown dialog", "apprequests", "https://x.example", fb.sharePageUrl},
      {"no link", "feed", "", fb.sharePageUrl},
      {"share page refused by openURL", "feed", "https://x.example", "file:///share?u="},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    // The table copied the real address before the loop began, so changing it here does not affect
    // the other cases.
    fb.sharePageUrl = c.sharePage;
    fb.showDialog(c.action, {{"link", c.link}});
    rt.step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "dialog");
    EXPECT_TRUE(events[0].isError);
    EXPECT_FALSE(events[0].didComplete);
  }
  // None of the failures got as far as opening an address, including the one that openURL refused.
  EXPECT_TRUE(opened.empty());

  events.clear();
  // Without a fake, a request is answered with an error event even when signed in.
  fb.request("me");
  rt.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "request");
  EXPECT_TRUE(events[0].isError);
}

TEST_F(ServicesTest, FakeScriptsTheOutcomes) {
  auto& fb = services.facebook;
  struct Case {
    std::string loginPhase;
    bool dialogIsError;
    std::vector<std::string> expected;  // type/phase/error of each event
  } cases[] = {
      {"login", false, {"session/login/ok", "dialog//ok"}},
      {"login", true, {"session/login/ok", "dialog//error"}},
      {"loginCancelled", false, {"session/loginCancelled/ok", "dialog//error"}},
      {"loginFailed", false, {"session/loginFailed/error", "dialog//error"}},
      {"", false, {"dialog//error"}},  // a sign-in that never answers
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.loginPhase + (c.dialogIsError ? " with a failing dialog" : ""));
    // Signs out first so that no case inherits the sign-in of the one before. The step delivers
    // any event this causes, and the clear then drops it.
    fb.logout();
    rt.step();
    events.clear();
    // Replaces the whole script, so fields not named here return to their defaults and nothing
    // carries over between cases.
    fb.fake = SocialNetwork::Fake{.loginPhase = c.loginPhase, .dialogIsError = c.dialogIsError};
    fb.login(kAppId, {"publish_stream"}, record());
    for (int i = 0; i < 3; ++i) rt.step();
    // A dialog needs a finished sign-in: after a cancelled, failed or unanswered one it reports an
    // error even though dialogIsError is false.
    fb.showDialog("feed", {{"link", "https://x.example"}});
    rt.step();
    std::vector<std::string> got;
    // A dialog event has an empty phase, which leaves two slashes side by side, as in
    // "dialog//ok".
    for (auto& e : events) got.push_back(e.type + "/" + e.phase + "/" + (e.isError ? "error" : "ok"));
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_TRUE(opened.empty());  // the fake never opens anything

  fb.fake = SocialNetwork::Fake{.requestIsError = false, .requestResponse = "{\"id\":\"1\"}"};
  fb.login(kAppId, {}, record());
  rt.step();
  events.clear();
  fb.request("me");
  rt.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].isError);
  EXPECT_EQ(events[0].response, "{\"id\":\"1\"}");
}

TEST_F(ServicesTest, ListenerFaultIsContained) {
  auto& fb = services.facebook;
  int calls = 0;
  fb.fake = SocialNetwork::Fake{};
  fb.login(kAppId, {"publish_stream"}, [&](const SocialEvent&) {
    ++calls;
    // The exception must be caught and printed during the step; if it escaped, it would end this
    // test.
    throw std::runtime_error("share listener broke");
  });
  rt.step();
  fb.logout();
  rt.step();
  // One call for the login and one for the logout: a listener that throws is kept and still gets
  // the next event.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(printed("share listener broke"));
}

}  // namespace
}  // namespace platform
