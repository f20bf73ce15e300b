// HTTP GET through libcurl with a connect timeout and a total timeout, the status checked; downloads to the
// temporary folder with "began"/"ended" events; the TCP connection test (2 s timeout). Nothing is contacted
// unless the app asks; with a fake switched on, replies come from the fake instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Runtime;

struct HttpReply {
  bool ok = false;         // transport succeeded and status is 2xx
  long status = 0;         // 0 when no reply came
  std::string body;
  std::string error;       // why it failed
};

struct DownloadEvent {
  std::string phase;       // "began", "progress", "ended"
  bool isError = false;
  long status = 0;
  std::string path;        // full path of the file written
  double bytes = 0, total = 0;
};

class Net {
 public:
  explicit Net(Runtime& rt);
  ~Net();
  double connectTimeoutMs = 3000;
  double totalTimeoutMs = 8000;
  size_t maxBodyBytes = 8 << 20;

  // Blocking GET (the event thread waits, as the app expects); the body is capped at maxBodyBytes.
  HttpReply get(const std::string& url);
  // Download in the background into the temporary folder under `fileName` (confined to it); the listener is
  // called on the event thread.
  void download(const std::string& url, const std::string& fileName, std::function<void(const DownloadEvent&)> fn);
  // True when a TCP connection to host:port opens within timeoutMs.
  bool connectionTest(const std::string& host, int port = 80, double timeoutMs = 2000);
  // Percent-encodes a query value (spaces as '+').
  static std::string urlEncode(const std::string& s);

  // Fakes for tests and scripts.
  std::function<HttpReply(const std::string& url)> fakeGet;
  std::function<bool(const std::string& host, int port)> fakeConnection;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
};

}  // namespace platform
