// HTTP GET and downloads against a small server on 127.0.0.1 started by the test: statuses, a server that
// never answers (the timeout holds), a huge reply (capped), refused addresses, downloads that land whole or
// not at all, the fakes, and the connection test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.hpp"
#include "platform/net.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The tests run Net against TinyServer, an HTTP server on a loopback port with its own threads,
// and against closedPort where a refusal is wanted. get and connectionTest block and return their
// result, while download works in the background and tells its listener during rt.step, so
// download tests pump frames until "ended" arrives. Time limits are measured with a steady clock,
// which changes to the system time cannot disturb. The server's waiting loops wake every 20 ms to
// look at a shared stop flag, which lets its destructor join every thread.
double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// At 100000 bytes it is far above the 1000 byte limit used later, and its running alphabet makes
// lost or shifted pieces show up in a comparison.
const std::string kFileBody = [] {
  std::string s;
  for (int i = 0; i < 100000; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

// Serves one request per connection, each on its own thread:
//   /ok 200 "hello", /missing 404, /redirect 302 to /ok, /file 200 kFileBody, /huge 200 with 4 MB,
//   /silent reads the request and never answers.
class TinyServer {
 public:
  TinyServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so the system picks a free one and test runs do not collide.
    // getsockname then reads back which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0)
      throw std::runtime_error("cannot listen");
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, because the loop uses the listening socket and the other members at once.
    loop_ = std::thread([this] { acceptLoop(); });
  }
  ~TinyServer() {
    // The order matters: the accept loop is joined first, as it is what adds to conns_, then the
    // connection threads, and the socket it polls is closed last.
    stop_ = true;
    loop_.join();
    for (auto& t : conns_) t.join();
    close(fd_);
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> paths() {
    // Returns a copy made under the lock, since a connection thread may be adding a path at the
    // same time.
    std::lock_guard<std::mutex> l(m_);
    return paths_;
  }

 private:
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread loop_;
  // Needs no lock: the accept thread alone adds to it, and the destructor reads it only after
  // joining that thread.
  std::vector<std::thread> conns_;
  std::mutex m_;
  std::vector<std::string> paths_;

  void acceptLoop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // A blocking accept would not notice stop_, so the wait is cut into slices of 20 ms.
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      // A thread for each connection keeps "/silent" from holding up other requests.
      if (c >= 0) conns_.emplace_back([this, c] { serve(c); });
    }
  }
  static void sendAll(int c, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
      // send may take only part of the data, so off moves on by what was accepted. MSG_NOSIGNAL
      // turns a client that hung up into an error return, where SIGPIPE would end the test
      // process.
      ssize_t n = send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += static_cast<size_t>(n);
    }
  }
  // extra must be whole header lines, each with its own "\r\n", as in "Location: /ok\r\n", because
  // the blank line that ends the header follows directly.
  static std::string reply(int status, const std::string& reason, const std::string& body,
                           const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
  }
  void serve(int c) {
    std::string req;
    char buf[4096];
    // Reads up to the blank line that ends the request header. The size limit and stop_ keep a
    // client that never finishes from holding the thread.
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536 && !stop_) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // For "GET /ok HTTP/1.1" the blanks are at 3 and 7, so the path is the three characters from
    // 4. If no blank is found, the check below leaves the path empty.
    size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) path = req.substr(sp1 + 1, sp2 - sp1 - 1);
    {
      std::lock_guard<std::mutex> l(m_);
      // Recorded with its query and before any reply is sent, so a test sees the path in paths()
      // as soon as get has returned.
      paths_.push_back(path);
    }
    std::string p = path.substr(0, path.find('?'));
    if (p == "/ok") {
      sendAll(c, reply(200, "OK", "hello"));
    } else if (p == "/redirect") {
      sendAll(c, reply(302, "Found", "", "Location: /ok\r\n"));
    } else if (p == "/file") {
      sendAll(c, reply(200, "OK", kFileBody));
    } else if (p == "/huge") {
      const size_t total = 4 << 20;
      sendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\nConnection: close\r\n\r\n");
      std::string chunk(65536, 'x');
      // Makes 64 chunks of 65536 bytes. A client that gives up at its size limit makes send fail,
      // which ends the loop early.
      for (size_t sent = 0; sent < total && !stop_; sent += chunk.size()) {
        if (send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
      }
    } else if (p == "/silent") {
      while (!stop_) {
        pollfd q{c, POLLIN, 0};
        // Whatever arrives is thrown away. The loop ends when the client closes its side or the
        // server stops, so the client's own timeout is what has to end the request.
        if (poll(&q, 1, 20) > 0 && recv(c, buf, sizeof buf, 0) <= 0) break;
      }
    } else {
      sendAll(c, reply(404, "Not Found", "nope"));
    }
    close(c);
  }
};

// A port on which nothing listens.
int closedPort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The system assigns a free port, but listen is never called and the socket is closed again, so
  // a connection to that number is refused.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// Every test gets its own Net and its own server. TearDown destroys the Net first, so running
// downloads are ended while the server they talk to still exists.
struct NetTest : testing::ScratchRuntimeTest {
  std::unique_ptr<Net> net = std::make_unique<Net>(rt);
  TinyServer server;

  void SetUp() override {
    ScratchRuntimeTest::SetUp();
    // Short limits, so that a request that hangs fails its test within seconds.
    net->connectTimeoutMs = 1000;
    net->totalTimeoutMs = 2000;
  }
  void TearDown() override {
    net.reset();
    ScratchRuntimeTest::TearDown();
  }
  // Downloads finish on a worker thread: frames are stepped until the condition holds (bounded).
  template <class F>
  bool pumpUntil(F done, double ms = 5000) {
    // The condition is checked before the first frame, so one that already holds steps none. The
    // short sleep leaves the worker time to run between frames.
    auto start = Clock::now();
    while (!done()) {
      if (msSince(start) > ms) return false;
      rt.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::vector<DownloadEvent> download(const std::string& url, const std::string& name) {
    std::vector<DownloadEvent> events;
    net->download(url, name, [&](const DownloadEvent& e) { events.push_back(e); });
    // The listener writes to a local vector, so "ended" has to be awaited before returning; an
    // event told later would find the vector gone.
    EXPECT_TRUE(pumpUntil([&] { return !events.empty() && events.back().phase == "ended"; }));
    return events;
  }
  std::vector<std::string> tempEntries() {
    std::vector<std::string> out;
    // Searches subfolders too, so a partial file left under any name or folder in there is seen.
    for (auto& e : fs::recursive_directory_iterator(root + "/temp")) out.push_back(e.path().filename().string());
    return out;
  }
};

TEST_F(NetTest, GetReportsStatusAndBody) {
  struct Case {
    std::string path;
    bool ok;
    long status;
    std::string body;
  } cases[] = {
      {"/ok", true, 200, "hello"},
      {"/missing", false, 404, "nope"},
      {"/redirect", true, 200, "hello"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The redirect is followed, so the caller sees the 200 and body of "/ok", not the 302. A 404
    // is not ok, yet its body is still handed over.
    HttpReply r = net->get(server.url(c.path));
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.error.empty(), c.ok);
  }
  EXPECT_TRUE(printed("404"));
}

TEST_F(NetTest, SilentServerTimesOut) {
  net->totalTimeoutMs = 300;
  auto start = Clock::now();
  HttpReply r = net->get(server.url("/silent"));
  double took = msSince(start);
  EXPECT_FALSE(r.ok);
  // Status 0 stands for "no HTTP reply", which tells a timeout from an error status.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
  // The lower bound shows that the request really waited, with some slack below 300 ms. The upper
  // one lies under the fixture's 2000 ms, so the limit set here must be the one that worked.
  EXPECT_GE(took, 250);
  EXPECT_LT(took, 1500);
}

TEST_F(NetTest, HugeReplyIsCappedAndFails) {
  // The limit is 65536 bytes against a reply of 4 MB. The part already received is dropped, so a
  // caller cannot mistake it for a whole body.
  net->maxBodyBytes = 64 * 1024;
  HttpReply r = net->get(server.url("/huge"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("larger than"), std::string::npos);
}

TEST_F(NetTest, OnlyHttpAddressesAreContacted) {
  // Each must fail with status 0 and an error text. The last one has a line break that would
  // otherwise put a header line of its own into the request.
  for (std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "127.0.0.1/ok",
                          "http://127.0.0.1/\r\nHost: evil"}) {
    SCOPED_TRACE(url);
    HttpReply r = net->get(url);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_TRUE(server.paths().empty());
}

TEST_F(NetTest, BlanksAreSentEncodedAndQueriesAreNotPrinted) {
  HttpReply r = net->get(server.url("/ok?A=1& B=2 3"));
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(server.paths().size(), 1u);
  // Only the blanks are changed, to %20; the "&" and "=" that give the query its structure go
  // through as they are.
  EXPECT_EQ(server.paths()[0], "/ok?A=1&%20B=2%203");

  net->get(server.url("/missing?EMAIL=someone%40example.com"));
  // The printed message keeps the path, which helps to find the failing call, but leaves out the
  // query with its personal data.
  EXPECT_TRUE(printed("/missing"));
  EXPECT_FALSE(printed("someone"));
}

TEST_F(NetTest, FakeAnswersInsteadOfTheNetwork) {
  net->fakeGet = [](const std::string& url) { return HttpReply{true, 200, "fake:" + url, ""}; };
  HttpReply r = net->get(server.url("/ok"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.body, "fake:" + server.url("/ok"));
  EXPECT_TRUE(server.paths().empty());

  // The fake gives no error text, so get has to supply one from the status.
  net->fakeGet = [](const std::string&) { return HttpReply{false, 503, "", ""}; };
  r = net->get(server.url("/ok"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "HTTP status 503");
}

TEST_F(NetTest, DownloadLandsWholeInTheTemporaryFolder) {
  auto events = download(server.url("/file"), "icon1.png");
  // "began" and "ended" are certain, while the number of "progress" events between them depends on
  // how the data arrives and may be zero.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().phase, "began");
  const DownloadEvent& end = events.back();
  EXPECT_FALSE(end.isError);
  EXPECT_EQ(end.status, 200);
  EXPECT_EQ(end.path, rt.files().path("icon1.png", Dir::Temporary));
  EXPECT_EQ(end.name, "icon1.png");
  for (size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].phase, "progress");
  std::ifstream in(end.path, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, kFileBody);
  EXPECT_EQ(tempEntries(), std::vector<std::string>{"icon1.png"});  // no partial file left behind
  EXPECT_EQ(net->pendingDownloads(), 0u);
}

TEST_F(NetTest, FailedDownloadsWriteNothing) {
  struct Case {
    std::string what, url, name;
    long status;
  } cases[] = {
      {"not found", server.url("/missing"), "a.png", 404},
      {"closed port", "http://127.0.0.1:" + std::to_string(closedPort()) + "/file", "b.png", 0},
      {"name leaving the folder", server.url("/file"), "../escape.png", 0},
      {"absolute name", server.url("/file"), "/tmp/escape.png", 0},
      {"bad scheme", "file:///etc/passwd", "c.png", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Even a download refused before any connection tells "began" and then "ended" with the error,
    // so a listener can rely on the pair. Only the first case has a status, as only there a server
    // answered.
    auto events = download(c.url, c.name);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().phase, "began");
    EXPECT_TRUE(events.back().isError);
    EXPECT_EQ(events.back().status, c.status);
    EXPECT_TRUE(events.back().path.empty());
    EXPECT_FALSE(events.back().error.empty());
  }
  EXPECT_TRUE(tempEntries().empty());
  // From the temporary folder, "../escape.png" would land exactly here.
  EXPECT_FALSE(fs::exists(root + "/escape.png"));
  EXPECT_TRUE(printed("net: download"));
}

TEST_F(NetTest, TooLargeDownloadIsAnError) {
  net->maxDownloadBytes = 1000;
  auto events = download(server.url("/file"), "big.bin");
  EXPECT_TRUE(events.back().isError);
  EXPECT_TRUE(tempEntries().empty());
}

TEST_F(NetTest, DownloadEventsArriveOnlyOnFrames) {
  std::vector<DownloadEvent> events;
  net->download(server.url("/file"), "x.png", [&](const DownloadEvent& e) { events.push_back(e); });
  // Long enough for the worker to have news waiting, so the empty list shows that events are held
  // back for a frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(events.empty());  // nothing is delivered outside the event thread's frames
  ASSERT_TRUE(pumpUntil([&] { return !events.empty() && events.back().phase == "ended"; }));
  EXPECT_FALSE(events.back().isError);
}

TEST_F(NetTest, DownloadsAfterAnIdleSpellAreToldOnTheNextFrame) {
  // A download started from the input step before the Net's own (as a tap is, from the window's events) is
  // told "began" in that same frame. Once every download has ended the Net idles; a later download and its
  // worker's events are then told on the first frame after they are queued.
  std::function<void()> startInInput;
  rt.addHook(FramePhase::Input, [&](double) {
    // The slot is emptied before the call, so the download starts in one frame only, although the
    // hook runs in each.
    if (auto f = std::exchange(startInInput, nullptr)) f();
  });
  // Built anew so that its own hook is registered after the one above. The new object starts with
  // its default limits, so the short ones are set again.
  net = std::make_unique<Net>(rt);
  net->connectTimeoutMs = 1000;
  net->totalTimeoutMs = 2000;
  struct Case {
    const char* what;
    bool fake;
  } cases[] = {{"from the server", false}, {"from the fake", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fake)
      net->fakeGet = [](const std::string&) { return HttpReply{true, 200, kFileBody, ""}; };
    else
      net->fakeGet = nullptr;
    std::vector<std::string> phases;
    auto listener = [&](const DownloadEvent& e) {
      // "progress" is left out because its count varies between runs and would spoil the exact
      // comparisons.
      if (e.phase != "progress") phases.push_back(e.phase);
    };
    startInInput = [&] { net->download(server.url("/file"), "first.bin", listener); };
    rt.step();
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), "began");
    ASSERT_TRUE(pumpUntil([&] { return net->pendingDownloads() == 0; }));
    // The extra frames let the Net go idle and would also reveal an event told twice.
    for (int i = 0; i < 10; ++i) rt.step();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));

    phases.clear();
    net->download(server.url("/file"), "second.bin", listener);
    rt.step();
    // The fake has its answer ready, so one frame tells both events. The server's reply takes a
    // worker thread, so the first frame has only "began".
    const std::vector<std::string> told = c.fake ? std::vector<std::string>{"began", "ended"}  // answered at once
                                                 : std::vector<std::string>{"began"};
    EXPECT_EQ(phases, told);
    if (!c.fake) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the worker ends meanwhile
      rt.step();
      EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    }
    EXPECT_EQ(net->pendingDownloads(), 0u);
    EXPECT_EQ(rt.files().readText("second.bin", Dir::Temporary).value_or(""), kFileBody);
  }
}

TEST_F(NetTest, FakeDownloadIsWrittenAsARealOne) {
  net->fakeGet = [](const std::string& url) {
    if (url.find("good") != std::string::npos) return HttpReply{true, 200, "PNGDATA", ""};
    return HttpReply{false, 404, "", "HTTP status 404"};
  };
  // Names under ".invalid" are reserved and never resolve, so a success here can only come from
  // the fake.
  auto good = download("http://example.invalid/good", "g.png");
  EXPECT_FALSE(good.back().isError);
  EXPECT_EQ(rt.files().readText("g.png", Dir::Temporary).value_or(""), "PNGDATA");
  auto bad = download("http://example.invalid/bad", "b.png");
  EXPECT_TRUE(bad.back().isError);
  EXPECT_EQ(bad.back().status, 404);
  EXPECT_FALSE(rt.files().exists("b.png", Dir::Temporary));
}

TEST_F(NetTest, ListenerFaultEndsOnlyThatListener) {
  int calls = 0;
  net->download(server.url("/file"), "t.png", [&](const DownloadEvent& e) {
    ++calls;
    // The exception ends this one call and is printed. The listener is still told of later events,
    // hence at least two calls, and the download completes.
    if (e.phase == "began") throw std::runtime_error("listener broke");
  });
  ASSERT_TRUE(pumpUntil([&] { return net->pendingDownloads() == 0; }));
  EXPECT_GE(calls, 2);
  EXPECT_TRUE(printed("listener broke"));
}

TEST_F(NetTest, GoingAwayCancelsARunningDownload) {
  // With a limit of a minute, a quick reset below can only mean that the running request was
  // cancelled, not that it timed out.
  net->totalTimeoutMs = 60000;
  net->download(server.url("/silent"), "s.png", [](const DownloadEvent&) {});
  rt.step();
  // Gives the request time to reach the server, so that the reset meets a transfer that is under
  // way.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = Clock::now();
  net.reset();
  EXPECT_LT(msSince(start), 3000);
}

TEST_F(NetTest, ConnectionTest) {
  EXPECT_TRUE(net->connectionTest("127.0.0.1", server.port()));
  EXPECT_TRUE(net->connectionTest("localhost", server.port()));

  auto start = Clock::now();
  EXPECT_FALSE(net->connectionTest("127.0.0.1", closedPort()));
  EXPECT_LT(msSince(start), 500);  // a refused connection answers at once, not at the timeout

  EXPECT_FALSE(net->connectionTest("", 80));
  EXPECT_FALSE(net->connectionTest("127.0.0.1", 0));
  // Ports end at 65535, so 70000 must be refused as it stands and not cut down to 16 bits, which
  // would give 4464.
  EXPECT_FALSE(net->connectionTest("127.0.0.1", 70000));
  start = Clock::now();
  // The limit passed here has to hold for the name lookup too, not just for the connecting.
  EXPECT_FALSE(net->connectionTest("no-such-host.invalid", 80, 500));
  EXPECT_LT(msSince(start), 1500);

  net->fakeConnection = [](const std::string& host, int port) { return host == "up" && port == 80; };
  // No port is given, and the fake says yes only for 80, so this also checks the default port.
  EXPECT_TRUE(net->connectionTest("up"));
  EXPECT_FALSE(net->connectionTest("down"));
}

TEST(NetEncode, UrlEncode) {
  // A blank becomes "+", so a real plus has to become %2B to stay distinct. Characters of several
  // bytes are encoded byte by byte, and the last case gives its length so that the zero byte is
  // not taken as the end.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Hello, world", "Hello%2C+world"},
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a+b=c&d", "a%2Bb%3Dc%26d"},
      {"50%", "50%25"},
      {"line\nnext", "line%0Anext"},
      {"a/b?c#d", "a%2Fb%3Fc%23d"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
      {std::string("nul\0x", 5), "nul%00x"},
  };
  for (auto& c : cases) EXPECT_EQ(Net::urlEncode(c.in), c.out) << c.in;
}

TEST(NetEncode, RedactDropsQueryAndFragment) {
  EXPECT_EQ(Net::redact("http://h/p?secret=1"), "http://h/p");
  EXPECT_EQ(Net::redact("http://h/p#frag"), "http://h/p");
  EXPECT_EQ(Net::redact("http://h/p"), "http://h/p");
}

}  // namespace
}  // namespace platform
