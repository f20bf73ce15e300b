// HTTP GET through libcurl with a connect timeout and a total timeout, the status checked; downloads to the
// temporary folder with "began"/"progress"/"ended" events on the event thread; the TCP connection test (2 s
// timeout). Nothing is contacted unless the app asks; with a fake switched on, replies come from the fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event.hpp"

namespace platform {

class Runtime;

struct HttpReply {
  bool ok = false;         // transport succeeded and status is 2xx
  long status = 0;         // 0 when no reply came
  std::string body;
  std::string error;       // why it failed (empty when ok)
};

struct DownloadEvent {
  std::string phase;       // "began", "progress", "ended"
  bool isError = false;    // on "ended": the file was not written
  long status = 0;         // HTTP status of the reply (0 when none came)
  std::string url;
  std::string name;        // the file name asked for
  std::string path;        // full path of the file written (on "ended" without error)
  double bytes = 0, total = 0;  // bytes received so far, and the announced size (0 when unknown)
  std::string error;       // why it failed
};

class Net {
 public:
  explicit Net(Runtime& rt);
  // Cancels running downloads and waits for their threads. Must go before the Runtime.
  ~Net();
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  double connectTimeoutMs = 3000;
  double totalTimeoutMs = 8000;
  size_t maxBodyBytes = 8 << 20;        // get(): a longer reply is an error
  size_t maxDownloadBytes = 64 << 20;   // download(): a longer file is an error

  // Blocking GET (the event thread waits, as the app expects). Only http and https; redirects are followed.
  HttpReply get(const std::string& url);
  // Downloads in the background into the temporary folder under `fileName` (confined to it: a name that
  // would leave the folder is refused with an error event). A temporary file is renamed into place only
  // after a whole 2xx reply. The listener is called on the event thread: "began", "progress"..., "ended".
  void download(const std::string& url, const std::string& fileName, std::function<void(const DownloadEvent&)> fn);
  // Downloads still running (or with events not yet delivered).
  size_t pendingDownloads() const;
  // True when a TCP connection to host:port opens within timeoutMs (name resolution included).
  bool connectionTest(const std::string& host, int port = 80, double timeoutMs = 2000);
  // Percent-encodes a query value: RFC 3986 unreserved characters stay, a blank becomes '+', every other
  // byte becomes %XX in upper case ("Hello, world" -> "Hello%2C+world").
  static std::string urlEncode(const std::string& s);
  // The address with its query and fragment removed (console lines never show query values).
  static std::string redact(const std::string& url);

  // Fakes for tests and scripts. fakeGet answers get() and download(); fakeConnection answers
  // connectionTest().
  std::function<HttpReply(const std::string& url)> fakeGet;
  std::function<bool(const std::string& host, int port)> fakeConnection;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
  ListenerId hook_ = 0;
  void drain();
};

}  // namespace platform
