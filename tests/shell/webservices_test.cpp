// The other-stories list against a small HTTP server on 127.0.0.1 started by the test: the first request and the
// later ones with the time of the reply before, ICONDB upserts (a link with SQL in it stored as it is), icons
// downloaded into the temporary folder, a failed icon that neither stalls the list nor is listed, the gate before
// a store page, and the built-in list when there is no network, no service or no readable reply.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/app.hpp"
#include "core/database_db.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "lists/horizontalscrollWeb.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "shell/webServices_noNeed.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

// Answers /fablegroveAdsWS/stories with the queued replies in turn (the last one again when the queue is
// empty), /icons/N.png with a picture and anything else with 404. Records every request's target.
class StoryServer {
 public:
  // Reads the picture and opens the listening socket before it starts the thread, so base() is
  // valid as soon as the constructor returns and no request can meet a half-built server.
  StoryServer() {
    std::ifstream in(AppDriver::assetsDir() + "/art/offlineIcons/1.png", std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    png_ = buf.str();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Bound to loopback with the port left at 0, which lets the system pick a free one;
    // getsockname below reads back which it was.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0)
      throw std::runtime_error("cannot listen");
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    loop_ = std::thread([this] { acceptLoop(); });
  }
  // The order matters: the flag ends both kinds of loop, the accept thread is joined first because
  // it alone adds to conns_, then the connection threads are joined, and the listening socket is
  // closed when nothing uses it any more.
  ~StoryServer() {
    stop_ = true;
    loop_.join();
    for (auto& t : conns_) t.join();
    close(fd_);
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void queue(const std::string& body) {
    std::lock_guard<std::mutex> l(m_);
    replies_.push_back(body);
  }
  // Hands out a copy made under the lock, so a test can walk the list while connection threads go
  // on adding to it.
  std::vector<std::string> targets() {
    std::lock_guard<std::mutex> l(m_);
    return targets_;
  }
  bool asked(const std::string& target) {
    for (const auto& t : targets())
      if (t == target) return true;
    return false;
  }

 private:
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread loop_;
  std::vector<std::thread> conns_;
  std::mutex m_;
  std::vector<std::string> targets_;
  std::deque<std::string> replies_;
  // last_ is what a stories request gets before anything has been queued, and what is repeated
  // once the queue has run dry.
  std::string last_ = "{}", png_;

  void acceptLoop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms limit brings the loop back to stop_ even when nobody connects, which keeps the
      // destructor's join short.
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      // Each connection has its own thread, so a slow request does not hold up the others.
      if (c >= 0) conns_.emplace_back([this, c] { serve(c); });
    }
  }
  static void sendAll(int c, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
      // send may take only a part of the data, so the loop goes on from off. MSG_NOSIGNAL turns a
      // connection closed by the client into an error result instead of a signal that would end
      // the test program.
      ssize_t n = send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += static_cast<size_t>(n);
    }
  }
  void serve(int c) {
    std::string req;
    char buf[4096];
    // Reads until the blank line that ends the headers. A request may arrive in pieces, so they
    // are gathered in req; the size limit and stop_ end the loop for a client that never finishes.
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536 && !stop_) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    std::string target;
    // The target lies between the first two spaces: "GET /icons/1.png HTTP/1.1" gives
    // "/icons/1.png". If a space is missing the target stays empty and the answer is 404.
    size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) target = req.substr(sp1 + 1, sp2 - sp1 - 1);
    // Routing ignores the query, while targets_ keeps it: "/fablegroveAdsWS/stories?time=5" is
    // served like the plain path but recorded in full.
    const std::string path = target.substr(0, target.find('?'));
    int status = 404;
    std::string body = "not here";
    {
      // The lock covers the shared lists and the choice of reply, not the sending, so a slow
      // client does not block the other threads or the test.
      std::lock_guard<std::mutex> l(m_);
      targets_.push_back(target);
      if (path == "/fablegroveAdsWS/stories") {
        if (!replies_.empty()) {
          last_ = replies_.front();
          replies_.pop_front();
        }
        status = 200;
        body = last_;
      } else if (path.rfind("/icons/", 0) == 0 && path.find("missing") == std::string::npos) {
        // Any icon path without "missing" in it gets the same picture; one like missing3.png keeps
        // the 404 set above.
        status = 200;
        body = png_;
      }
    }
    // The length is the byte count of the body, which may be a binary picture. Each connection
    // serves one request and is then closed, as the header announces.
    sendAll(c, "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    close(c);
  }
};

class StoriesRig {
 public:
  explicit StoriesRig(bool network = true, bool service = true) {
    d = bootToHomeMenu([this, network, service](App& app) {
      if (service) app.settings.serviceUrl = server.base();
      // Answers the app's connection check with the wanted result for any host and port, so being
      // offline needs no change to the real network.
      app.net->fakeConnection = [network](const std::string&, int) { return network; };
    });
    // Replaces the real opening of a link; the tests read what was asked for from openedUrls.
    app().native->openUrlHook = [](const std::string&) {};
  }
  App& app() { return d->app(); }
  // Runs frames until the icon downloads have ended (on the real clock too: they run on threads).
  void settle() {
    d->wait(150);  // past the module's first refresh
    // The limit runs on the real clock, as the downloads do. Frames advance the app's own time,
    // the short sleep gives the download threads real time, and after 5 seconds the loop gives up
    // and leaves the failing to the checks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      d->wait(20);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while ((app().net->pendingDownloads() > 0 || (web && web->iconDownloading())) &&
             std::chrono::steady_clock::now() < until);
    // Covers the 200 ms after which a finished list is shown on the home menu.
    d->wait(250);
  }
  // Sorted by id, so the tests can address rows by index. A failed query gives an empty list, just
  // as an empty table does.
  std::vector<sql::Row> rows() {
    auto r = sql::query(app().db, "SELECT id, NUM, STATUS, WEBURL FROM ICONDB ORDER BY id");
    return r ? *r : std::vector<sql::Row>{};
  }
  bool iconThere(const std::string& name) { return app().files().exists(name, platform::Dir::Temporary); }
  // Finds a list entry by its place in the list, not by the story's id. Children that are not list
  // items are passed over, and without a list or a match the result is null.
  std::shared_ptr<ListItem> item(int id) {
    if (!web || !web->hWebIconTableImage) return nullptr;
    for (const auto& c : web->hWebIconTableImage->children())
      if (auto i = std::dynamic_pointer_cast<ListItem>(c); i && i->id == id) return i;
    return nullptr;
  }
  void tapObject(const platform::ObjectPtr& o) { tapCentre(*d, o); }

  // The members are destroyed from the last to the first: the list module, then the app, and the
  // server after both.
  StoryServer server;
  std::unique_ptr<AppDriver> d;
  std::shared_ptr<WebServicesNoNeed> web;
};

// Puts the texts into the JSON unescaped, so they must not contain double quotes or backslashes.
// The id goes in as a number, the status as text.
std::string story(int id, const std::string& status, const std::string& link, const std::string& icon) {
  return "{\"id\": " + std::to_string(id) + ", \"status\": \"" + status + "\", \"appstore_link\": \"" + link +
         "\", \"icon_path\": \"" + icon + "\"}";
}

TEST(OtherStories, FirstAndLaterRefreshesUpsertTheTableAndListTheIconsThatCame) {
  StoriesRig rig;
  const std::string icons = rig.server.base() + "/icons/";
  // The quote in this link would end a string in SQL and the rest would drop the table, if the
  // value were pasted into the statement. Finding three rows and the unchanged link shows that it
  // was bound.
  const std::string sneaky = "https://store.example/b'); DROP TABLE ICONDB; --";
  rig.server.queue("{\"time\": 1700000000, \"stories\": [" + story(1, "1", "https://store.example/a", icons + "1.png") +
                   ", " + story(2, "0", sneaky, icons + "2.png") + ", " +
                   story(3, "1", "https://store.example/c", icons + "missing3.png") + "]}");
  rig.web = WebServicesNoNeed::load(rig.app());
  rig.settle();

  ASSERT_FALSE(rig.server.targets().empty());
  EXPECT_EQ(rig.server.targets()[0], "/fablegroveAdsWS/stories") << "the first request has no query";
  EXPECT_EQ(rig.d->loadFile("firstRequest.txt"), "1700000000");
  // Counts the stories inserted into the table, not the icons that arrived, of which there is just
  // one.
  EXPECT_EQ(rig.d->loadFile("downloadedIcons.txt"), "3");
  auto rows = rig.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].text("WEBURL"), sneaky) << "values are bound, never spliced into the SQL";
  EXPECT_EQ(rows[1].integer("NUM"), 2);
  EXPECT_EQ(rows[1].integer("STATUS"), 0);
  EXPECT_TRUE(rig.server.asked("/icons/1.png"));
  EXPECT_TRUE(rig.server.asked("/icons/missing3.png"));
  EXPECT_FALSE(rig.server.asked("/icons/2.png")) << "a hidden story's icon is not fetched";
  EXPECT_TRUE(rig.iconThere("icon1.png"));
  EXPECT_FALSE(rig.iconThere("icon3.png"));
  EXPECT_FALSE(rig.web->iconDownloading()) << "a failed icon counts as done";
  // data and urlTable run in parallel: entry k of one belongs to entry k of the other. Story 2 is
  // hidden and story 3 has no icon, so neither is in them.
  EXPECT_EQ(rig.web->data, (std::vector<std::string>{"icon1.png"}));
  EXPECT_EQ(rig.web->urlTable, (std::vector<std::string>{"https://store.example/a"}));
  ASSERT_TRUE(rig.web->hWebIconTableImage);
  EXPECT_FALSE(rig.web->offline);
  EXPECT_TRUE(rig.web->hWebIconTableImage->isVisible) << "shown 200 ms later on the home menu";
  EXPECT_DOUBLE_EQ(rig.web->hWebIconTableImage->y, rig.app().display().contentHeight() - 135);

  // The second reply sends its time as text where the first sent a number, and both must be stored
  // alike. It hides story 1, shows story 2 and adds story 4; story 3 is not named and keeps its
  // row.
  rig.server.queue("{\"time\": \"1700000500\", \"stories\": [" +
                   story(1, "0", "https://store.example/a2", icons + "1.png") + ", " +
                   story(2, "1", "https://store.example/b", icons + "2.png") + ", " +
                   story(4, "1", "https://store.example/d", icons + "4.png") + "]}");
  EXPECT_FALSE(rig.web->downloadAndShow());
  rig.settle();
  bool sentTime = false;
  // The whole list is searched, because icon requests come in between and the position of this one
  // is not fixed.
  for (const auto& t : rig.server.targets()) sentTime = sentTime || t == "/fablegroveAdsWS/stories?time=1700000000";
  EXPECT_TRUE(sentTime) << "later requests send the time of the reply before";
  EXPECT_EQ(rig.d->loadFile("firstRequest.txt"), "1700000500");
  EXPECT_EQ(rig.d->loadFile("downloadedIcons.txt"), "4") << "an update inserts nothing";
  rows = rig.rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].integer("STATUS"), 0);
  EXPECT_EQ(rows[0].text("WEBURL"), "https://store.example/a2");
  EXPECT_EQ(rows[1].integer("STATUS"), 1);
  EXPECT_EQ(rows[1].text("WEBURL"), "https://store.example/b");
  // Story 1 is left out by its new status although its icon file was downloaded earlier; story 3
  // is left out because its icon never came.
  EXPECT_EQ(rig.web->data, (std::vector<std::string>{"icon2.png", "icon4.png"}));
  EXPECT_EQ(rig.web->urlTable, (std::vector<std::string>{"https://store.example/b", "https://store.example/d"}));

  // Item 1 is the first entry of the new list, which is story 2, so the link expected after the
  // gate is the one ending in /b.
  rig.tapObject(rig.item(1));
  rig.d->wait(100);
  EXPECT_TRUE(rig.app().native->openedUrls.empty()) << "nothing opens before the gate is passed";
  auto& pg = *rig.app().parentGateController;
  ASSERT_TRUE(pg.isShown());
  const auto numbers = pg.numbers();
  for (int n : numbers) ASSERT_TRUE(rig.d->tap("parentGateDigit" + std::to_string(n)));
  rig.d->wait(300);
  EXPECT_EQ(rig.app().native->openedUrls, (std::vector<std::string>{"https://store.example/b"}));
}

TEST(OtherStories, ARefreshWhileIconsDownloadReturnsAtOnce) {
  StoriesRig rig;
  rig.server.queue("{\"time\": 5, \"stories\": [" + story(1, "1", "https://s/a", rig.server.base() + "/icons/1.png") +
                   "]}");
  // Built directly and not with load(), so the refresh below is the test's own first one.
  rig.web = std::make_shared<WebServicesNoNeed>(rig.app());
  EXPECT_FALSE(rig.web->downloadAndShow());
  EXPECT_TRUE(rig.web->iconDownloading());
  const size_t asked = rig.server.targets().size();
  // True means that icons are still on their way and nothing was started; false means that the
  // refresh went ahead.
  EXPECT_TRUE(rig.web->downloadAndShow());
  rig.settle();
  EXPECT_EQ(rig.server.targets().size(), asked + 1) << "only the icon was fetched since";
  EXPECT_EQ(rig.web->data, (std::vector<std::string>{"icon1.png"}));
}

TEST(OtherStories, AListBuiltAwayFromTheHomeMenuStaysHidden) {
  StoriesRig rig;
  rig.server.queue("{\"time\": 5, \"stories\": [" + story(1, "1", "https://s/a", rig.server.base() + "/icons/1.png") +
                   "]}");
  rig.web = std::make_shared<WebServicesNoNeed>(rig.app());
  rig.app().stagehand->changeScene("aboutus", "fade");
  rig.web->downloadAndShow();
  rig.settle();
  ASSERT_TRUE(rig.web->hWebIconTableImage);
  // settle() has waited past the 200 ms after which the home menu would show the list, so it is
  // the scene that keeps it hidden.
  EXPECT_FALSE(rig.web->hWebIconTableImage->isVisible);
  rig.web->showIcon();
  EXPECT_TRUE(rig.web->hWebIconTableImage->isVisible);
  rig.web->hideIcon();
  EXPECT_FALSE(rig.web->hWebIconTableImage->isVisible);
}

struct OfflineCase {
  const char* name;
  bool network, service;
  const char* reply;
};
const OfflineCase kOffline[] = {
    {"no network", false, true, "{\"time\": 1, \"stories\": []}"},
    {"no service address", true, false, "{}"},
    {"a reply that is no JSON", true, true, "<html>busy</html>"},
    {"a JSON reply that is no object", true, true, "[1, 2]"},
};

TEST(OtherStories, WithoutNetworkServiceOrReadableReplyTheBuiltInListAsksToCheckTheConnection) {
  StoriesRig rig;
  for (const OfflineCase& c : kOffline) {
    SCOPED_TRACE(c.name);
    const bool network = c.network;
    // The app is shared by the cases, so the connection answer and the service address are set
    // anew for each one.
    rig.app().net->fakeConnection = [network](const std::string&, int) { return network; };
    rig.app().settings.serviceUrl = c.service ? rig.server.base() : "";
    // Queued just for the cases that will ask the server. A reply left unread would be handed to a
    // later case in place of its own.
    if (c.network && c.service) rig.server.queue(c.reply);
    rig.web = std::make_shared<WebServicesNoNeed>(rig.app());
    rig.web->downloadAndShow();
    ASSERT_TRUE(rig.web->hWebIconTableImage);
    EXPECT_TRUE(rig.web->offline);
    EXPECT_FALSE(rig.web->hWebIconTableImage->isVisible) << "only showIcon shows it";
    // Holds across the whole loop: a failed refresh in one case must not leave a time behind for
    // the next.
    EXPECT_EQ(rig.d->loadFile("firstRequest.txt"), "empty") << "nothing is written";
    EXPECT_TRUE(rig.rows().empty());
    rig.web->showIcon();
    int items = 0;
    // Counts the children that are list items, each comparison adding 0 or 1.
    for (const auto& ch : rig.web->hWebIconTableImage->children()) items += std::dynamic_pointer_cast<ListItem>(ch) != nullptr;
    EXPECT_EQ(items, 4);
    rig.tapObject(rig.item(2));
    EXPECT_EQ(rig.app().native->topAlertTitle(), "Alert");
    EXPECT_EQ(rig.app().native->topAlertMessage(), "Check your internet connection.");
    // Closes the alert, so the title and message read in the next case come from that case's own
    // tap.
    rig.app().native->pressAlertButton(1);
    rig.d->wait(300);
  }
}

TEST(OtherStories, AReplyWithoutStoriesListsWhatTheTableHolds) {
  StoriesRig rig;
  rig.server.queue("{\"time\": 5, \"stories\": [" + story(1, "1", "https://s/a", rig.server.base() + "/icons/1.png") +
                   "]}");
  rig.server.queue("{\"time\": 6, \"stories\": []}");
  rig.web = std::make_shared<WebServicesNoNeed>(rig.app());
  rig.web->downloadAndShow();
  // The icon has to arrive before the second refresh; while it is downloading, downloadAndShow
  // would return at once and leave the second reply unread.
  rig.settle();
  rig.web->downloadAndShow();
  // Checked without another settle(): no icon is left to fetch, so the list is rebuilt inside the
  // call.
  EXPECT_FALSE(rig.web->offline);
  EXPECT_EQ(rig.web->data, (std::vector<std::string>{"icon1.png"}));
  EXPECT_EQ(rig.d->loadFile("firstRequest.txt"), "6");
}

TEST(OtherStories, IconNamesComeFromWholeNumberIds) {
  // A positive whole number is accepted, bare or quoted. Fractions, zero, negatives and text with
  // a path in it give no name, so an id from a reply cannot steer the icon file out of its folder.
  const std::pair<const char*, const char*> cases[] = {
      {"3", "icon3.png"}, {"\"12\"", "icon12.png"}, {"3.5", ""},   {"-1", ""},
      {"0", ""},          {"\"../3\"", ""},         {"null", ""}, {"\"3/../../x\"", ""},
  };
  for (auto [json, name] : cases) {
    // The table holds raw JSON, quotes included, so 3 and "12" reach iconName as a number and a
    // string.
    auto v = platform::json::decode(std::string("{\"id\": ") + json + "}");
    ASSERT_TRUE(v) << json;
    auto got = WebServicesNoNeed::iconName((*v)["id"]);
    EXPECT_EQ(got.value_or(""), name) << json;
  }
}

}  // namespace
}  // namespace dawnling::test
