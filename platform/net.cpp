// HTTP through libcurl's easy interface (http and https only, timeouts, capped bodies), downloads on worker
// threads whose events are queued and delivered on the event thread, and the TCP connection test.
#include "platform/net.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Requests run through libcurl's easy interface in two ways: get() blocks the event thread, while
// download() gives each transfer its own worker thread. Workers don't call listeners; they post
// events into a mutex-guarded queue, which drain() empties from a frame hook on the event thread.
// That hook sleeps while no job exists, so download() wakes it and drain() puts it back to sleep.
// Each job stays listed until its "ended" event has been delivered and its thread joined. Shutdown
// removes the hook first, then raises a stop flag that running transfers poll, then joins the
// workers. The global libcurl setup goes through a once flag, because it must be complete before
// workers create handles.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Checks the address and returns it ready for curl: blanks become %20 (callers build query strings with
// blanks in them); control bytes and other schemes are refused.
bool prepareUrl(const std::string& url, std::string& out, std::string& why) {
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
    why = "only http and https addresses are allowed";
    return false;
  }
  out.clear();
  for (unsigned char c : url) {
    if (c == ' ') {
      out += "%20";
    } else if (c < 0x20 || c == 0x7f) {
      why = "the address holds a control character";
      return false;
    } else {
      out += static_cast<char>(c);
    }
  }
  return true;
}

// Options shared by get() and the download workers. The error buffer is not copied by curl: it
// must outlive the transfer, which is why both callers keep it in the same scope as the handle.
void setCommon(CURL* c, const std::string& url, double connectMs, double totalMs, char* errbuf) {
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Without this curl may use signals for timeouts, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Zero or less becomes 1 ms, because curl reads 0 as its own long default for connecting and,
  // for the total time below, as no limit.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs > 0 ? connectMs : 1));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs > 0 ? totalMs : 1));
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // The scheme check in prepareUrl() sees just the first address; this applies the same limit to
  // wherever a redirect points.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Dawnling/1.0");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  errbuf[0] = 0;
}

// curl does not fill the buffer for every failure, so an empty one falls back to the generic text
// for the code. This relies on setCommon() having cleared the buffer first.
std::string curlError(CURLcode rc, const char* errbuf) {
  if (errbuf && errbuf[0]) return errbuf;
  return curl_easy_strerror(rc);
}

struct BodySink {
  std::string body;
  size_t cap = 0;
  bool overflow = false;
};

// curl may call this many times for one reply. With a cap of 100 and 90 bytes held, a 16-byte
// piece gives 106 and is refused whole; a reply of exactly 100 bytes passes.
size_t writeBody(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  size_t len = size * n;
  if (sink->body.size() + len > sink->cap) {
    sink->overflow = true;
    return 0;  // makes curl stop with a write error
  }
  sink->body.append(data, len);
  return len;
}

}  // namespace

// The mutex guards queue and jobs, the two containers used across calls and threads. A job's url,
// name, path and fn are set before its worker starts and not changed afterwards, so the worker
// reads them without the lock; fake and ended belong to the event thread.
struct Net::Impl {
  struct Job {
    std::function<void(const DownloadEvent&)> fn;
    std::thread thread;
    std::string url, name, path;
    bool fake = false;
    bool ended = false;  // "ended" delivered
  };
  struct Queued {
    std::shared_ptr<Job> job;
    DownloadEvent event;
  };
  mutable std::mutex mutex;
  std::deque<Queued> queue;
  std::vector<std::shared_ptr<Job>> jobs;
  std::atomic<bool> stopping{false};

  void post(const std::shared_ptr<Job>& job, DownloadEvent e) {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back({job, std::move(e)});
  }
};

Net::Net(Runtime& rt) : impl_(std::make_unique<Impl>()), rt_(rt) {
  globalInit();
  // Asleep until a download starts; it goes back to sleep once every download has ended and been told.
  hook_ = rt_.addHook(FramePhase::Input, [this](double) { drain(); }, false);
}

Net::~Net() {
  // With the hook gone no listener can run during the teardown, and events still queued are
  // dropped. The stop flag must be set before the joins, or each join would wait for its transfer
  // to finish or time out.
  rt_.removeHook(hook_);
  impl_->stopping = true;
  for (auto& job : impl_->jobs)
    if (job->thread.joinable()) job->thread.join();
}

std::string Net::redact(const std::string& url) {
  size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut);
}

std::string Net::urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() * 3);
  for (unsigned char c : s) {
    // The 0x80 test keeps out bytes that a locale might count as letters, so the parts of a UTF-8
    // sequence are escaped. Byte 0xE9 becomes "%E9": the high four bits pick 'E' and the low four
    // pick '9'.
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Failure is reported through ok and error together with a console line, with the address
// redacted. After an HTTP error status the body received is kept, so a caller can still read the
// server's explanation.
HttpReply Net::get(const std::string& url) {
  HttpReply reply;
  if (fakeGet) {
    reply = fakeGet(url);
    if (!reply.ok && reply.error.empty()) reply.error = "HTTP status " + std::to_string(reply.status);
    if (!reply.ok) print("net: GET " + redact(url) + " failed: " + reply.error);
    return reply;
  }
  std::string prepared;
  if (!prepareUrl(url, prepared, reply.error)) {
    print("net: GET " + redact(url) + " refused: " + reply.error);
    return reply;
  }
  CURL* c = curl_easy_init();
  if (!c) {
    reply.error = "the HTTP client could not start";
    print("net: GET " + redact(url) + " failed: " + reply.error);
    return reply;
  }
  char errbuf[CURL_ERROR_SIZE];
  setCommon(c, prepared, connectTimeoutMs, totalTimeoutMs, errbuf);
  BodySink sink;
  sink.cap = maxBodyBytes;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  CURLcode rc = curl_easy_perform(c);
  // The status has to be read before the cleanup, which frees the handle. After redirects it is
  // that of the last reply.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_easy_cleanup(c);

  // Overflow is tested first because it also makes curl return a write error, whose text would
  // hide the real cause.
  if (sink.overflow) {
    reply.error = "the reply is larger than " + std::to_string(maxBodyBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    reply.error = curlError(rc, errbuf);
  } else if (reply.status < 200 || reply.status >= 300) {
    reply.error = "HTTP status " + std::to_string(reply.status);
  } else {
    reply.ok = true;
  }
  if (sink.overflow) sink.body.clear();
  reply.body = std::move(sink.body);
  if (!reply.ok) print("net: GET " + redact(url) + " failed: " + reply.error);
  return reply;
}

// Every outcome, refusals included, reaches the listener through the queue, so fn is not called
// from inside this function. "began" is posted before a worker exists, which keeps it ahead of
// that worker's events.
void Net::download(const std::string& url, const std::string& fileName,
                   std::function<void(const DownloadEvent&)> fn) {
  auto job = std::make_shared<Impl::Job>();
  job->fn = std::move(fn);
  job->url = url;
  job->name = fileName;
  job->path = rt_.files().path(fileName, Dir::Temporary);

  DownloadEvent began;
  began.phase = "began";
  began.url = url;
  began.name = fileName;
  impl_->post(job, began);

  // For downloads that end before a worker starts. It prints at once, since this is the event
  // thread; drain() skips printing for jobs without a thread, so the line appears once.
  auto fail = [&](const std::string& why) {
    print("net: download " + redact(url) + " failed: " + why);
    DownloadEvent e;
    e.phase = "ended";
    e.isError = true;
    e.url = url;
    e.name = fileName;
    e.error = why;
    impl_->post(job, e);
  };

  {
    // The job is listed before the checks below, so a refused download is also counted as pending
    // and later removed by drain() like the others.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->jobs.push_back(job);
  }
  rt_.setHookAwake(hook_, true);
  if (job->path.empty() || fileName.empty()) {
    fail("the file name \"" + fileName + "\" is not allowed");
    return;
  }
  if (fakeGet) {
    job->fake = true;  // answered on the event thread at the next frame
    return;
  }
  std::string prepared, why;
  if (!prepareUrl(url, prepared, why)) {
    fail(why);
    return;
  }
  // The process id and counter give each transfer its own partial file, such as "a.png.part812-1",
  // so two downloads of one name don't write into each other. It sits beside the target, so the
  // later rename stays within one folder.
  static std::atomic<uint64_t> nextTemp{1};
  std::string tempPath = job->path + ".part" + std::to_string(getpid()) + "-" + std::to_string(nextTemp++);
  // The limits are copied here so the worker doesn't read public fields that the app may be
  // changing. The plain Impl pointer stays valid because ~Net joins the worker before impl_ is
  // destroyed.
  Impl* impl = impl_.get();
  double connectMs = connectTimeoutMs, totalMs = totalTimeoutMs;
  size_t cap = maxDownloadBytes;

  job->thread = std::thread([impl, job, prepared, tempPath, connectMs, totalMs, cap] {
    DownloadEvent end;
    end.phase = "ended";
    end.url = job->url;
    end.name = job->name;

    std::error_code ec;
    // The error_code form doesn't throw for file system errors; a folder that could not be made
    // shows up as the fopen failure below.
    std::filesystem::create_directories(std::filesystem::path(job->path).parent_path(), ec);
    FILE* f = std::fopen(tempPath.c_str(), "wb");
    if (!f) {
      end.isError = true;
      end.error = std::string("cannot write ") + tempPath + ": " + std::strerror(errno);
      impl->post(job, end);
      return;
    }
    struct Sink {
      FILE* f;
      size_t written = 0, cap;
      bool overflow = false, writeFailed = false;
    } sink{f, 0, cap};
    struct Progress {
      Impl* impl;
      std::shared_ptr<Impl::Job> job;
      Clock::time_point last{};
      double lastBytes = -1;
    } progress{impl, job};

    CURL* c = curl_easy_init();
    // Stays in place when no handle could be made, so the checks after the transfer take the error
    // branch instead of seeing success.
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
    char errbuf[CURL_ERROR_SIZE];
    errbuf[0] = 0;
    if (c) {
      setCommon(c, prepared, connectMs, totalMs, errbuf);
      // The plus turns the lambda into a plain function pointer, which a variadic call such as
      // curl_easy_setopt needs. Returning 0 for a non-empty piece stops the transfer, and the
      // flags remember which reason it was.
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) -> size_t {
        auto* k = static_cast<Sink*>(u);
        size_t len = s * n;
        if (k->written + len > k->cap) {
          k->overflow = true;
          return 0;
        }
        if (std::fwrite(d, 1, len, k->f) != len) {
          k->writeFailed = true;
          return 0;
        }
        k->written += len;
        return len;
      });
      curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
      // curl leaves progress calls off by default; without this neither progress events nor the
      // stop flag would work.
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION,
                       +[](void* u, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
                         auto* p = static_cast<Progress*>(u);
                         if (p->impl->stopping) return 1;  // the Net is going away: abort
                         auto t = Clock::now();
                         // Limits the event rate: after a report at 0 ms, new bytes at 20 ms are
                         // passed over and those at 60 ms are reported. The last bytes may
                         // therefore appear only in the "ended" event.
                         if (now > 0 && now != p->lastBytes && t - p->last >= std::chrono::milliseconds(50)) {
                           p->last = t;
                           p->lastBytes = static_cast<double>(now);
                           DownloadEvent e;
                           e.phase = "progress";
                           e.url = p->job->url;
                           e.name = p->job->name;
                           e.bytes = static_cast<double>(now);
                           e.total = static_cast<double>(total);
                           p->impl->post(p->job, e);
                         }
                         return 0;
                       });
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
      rc = curl_easy_perform(c);
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
      curl_easy_cleanup(c);
    }
    // Closing flushes buffered data, so a full disk may show only here. It must come before the
    // rename, so that an incomplete file is not moved into place.
    bool closed = std::fclose(f) == 0;
    end.status = status;
    end.bytes = static_cast<double>(sink.written);
    // The order matters: the two sink failures also set rc to a write error, and the rename is
    // tried only after every other check has passed. A file already at the target path is replaced
    // at that moment.
    if (sink.overflow) {
      end.error = "the file is larger than " + std::to_string(cap) + " bytes";
    } else if (sink.writeFailed || !closed) {
      end.error = "cannot write " + tempPath;
    } else if (rc != CURLE_OK) {
      end.error = c ? curlError(rc, errbuf) : "the HTTP client could not start";
    } else if (status < 200 || status >= 300) {
      end.error = "HTTP status " + std::to_string(status);
    } else if (std::rename(tempPath.c_str(), job->path.c_str()) != 0) {
      end.error = "cannot rename into " + job->path + ": " + std::strerror(errno);
    } else {
      end.path = job->path;
    }
    if (!end.error.empty()) {
      end.isError = true;
      std::remove(tempPath.c_str());
    }
    // Must stay the last use of the queue: once drain() sees "ended", it joins this thread.
    impl->post(job, end);
  });
}

// Works in three steps: take the queued batch, deliver it without the lock, then remove ended jobs
// under the lock again.
void Net::drain() {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  if (impl_->queue.empty()) {  // downloads still running (nothing is made: an empty deque allocates)
    if (impl_->jobs.empty()) rt_.setHookAwake(hook_, false);
    return;
  }
  std::deque<Impl::Queued> batch;
  // Listeners may call download() or pendingDownloads(), which take the same non-recursive mutex,
  // so it is released before delivery. Events posted meanwhile wait for the next frame.
  batch.swap(impl_->queue);
  lock.unlock();
  for (auto& q : batch) {
    if (q.event.phase == "ended") {
      q.job->ended = true;
      // Worker threads never print: failures are told here, on the event thread.
      if (q.event.isError && q.job->thread.joinable())
        print("net: download " + redact(q.job->url) + " failed: " + q.event.error);
    }
    if (q.job->fn) rt_.guard([&] { q.job->fn(q.event); });
    // The fake is answered right after its "began" is delivered, so both events of a fake download
    // arrive in one drain() and no progress is sent.
    if (q.job->fake && q.event.phase == "began" && !q.job->ended) {
      // A fake reply, written as a real one would be.
      auto job = q.job;
      DownloadEvent end;
      end.phase = "ended";
      end.url = job->url;
      end.name = job->name;
      HttpReply r = fakeGet ? fakeGet(job->url) : HttpReply{false, 0, "", "the fake was switched off"};
      end.status = r.status;
      if (r.ok && r.body.size() > maxDownloadBytes) {
        end.error = "the file is larger than " + std::to_string(maxDownloadBytes) + " bytes";
      } else if (r.ok) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(job->path).parent_path(), ec);
        if (Files::writeAtomic(job->path, r.body)) {
          end.path = job->path;
          end.bytes = end.total = static_cast<double>(r.body.size());
        } else {
          end.error = "cannot write " + job->path;
        }
      } else {
        end.error = r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error;
      }
      if (!end.error.empty()) {
        end.isError = true;
        print("net: download " + redact(job->url) + " failed: " + end.error);
      }
      job->ended = true;
      if (job->fn) rt_.guard([&] { job->fn(end); });
    }
  }
  lock.lock();
  auto& jobs = impl_->jobs;
  // The index moves on only when nothing was erased, because erasing shifts the next job into this
  // slot. Joining under the lock cannot deadlock: the worker released the mutex before its "ended"
  // could be taken from the queue.
  for (size_t i = 0; i < jobs.size();) {
    if (jobs[i]->ended) {
      if (jobs[i]->thread.joinable()) jobs[i]->thread.join();  // "ended" is its last act: this is quick
      jobs.erase(jobs.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Every download has told its end: no thread is left to queue anything until the next download starts.
  if (jobs.empty() && impl_->queue.empty()) rt_.setHookAwake(hook_, false);
}

// A job is still counted while its own "ended" listener runs, since drain() removes it after the
// whole batch.
size_t Net::pendingDownloads() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->jobs.size();
}

bool Net::connectionTest(const std::string& host, int port, double timeoutMs) {
  if (fakeConnection) return fakeConnection(host, port);
  if (host.empty() || port <= 0 || port > 65535) {
    print("net: connection test: no host or a bad port");
    return false;
  }
  // One deadline covers the name lookup and every connection attempt; a negative timeout counts as
  // 0.
  auto deadline = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, timeoutMs) * 1000));

  // Name resolution can hang: it runs on its own thread, and a late answer is simply dropped.
  struct Resolve {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::vector<sockaddr_storage> addrs;
    std::vector<socklen_t> lens;
  };
  // Shared ownership lets the detached lookup finish after this function has returned and still
  // write into live memory.
  auto res = std::make_shared<Resolve>();
  std::string portText = std::to_string(port);
  std::thread([res, host, portText] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host.c_str(), portText.c_str(), &hints, &list);
    // Locked after getaddrinfo returns, so a hanging lookup doesn't hold the mutex the caller
    // needs when its wait times out.
    std::lock_guard<std::mutex> lock(res->m);
    if (rc == 0) {
      for (addrinfo* a = list; a; a = a->ai_next) {
        // Addresses are copied because freeaddrinfo releases the list. Their lengths are kept too,
        // since IPv4 and IPv6 addresses differ in size and connect needs the true one.
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        res->addrs.push_back(s);
        res->lens.push_back(a->ai_addrlen);
      }
      freeaddrinfo(list);
    }
    res->done = true;
    res->cv.notify_all();
  }).detach();

  std::vector<sockaddr_storage> addrs;
  std::vector<socklen_t> lens;
  {
    std::unique_lock<std::mutex> lock(res->m);
    // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
    // A failed lookup sets done with no addresses, so the loop below is skipped and the result is
    // false.
    if (!res->cv.wait_until(lock, deadline, [&] { return res->done; })) return false;
    addrs = res->addrs;
    lens = res->lens;
  }
  for (size_t i = 0; i < addrs.size(); ++i) {
    // Non-blocking, so connect returns at once and poll can enforce the deadline.
    int fd = socket(addrs[i].ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addrs[i]), lens[i]) == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      for (;;) {
        // Recomputed on each pass, so a poll interrupted by a signal continues with just the time
        // left.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
          // A refused connection also wakes poll, so SO_ERROR decides whether the socket really
          // connected.
          int err = 0;
          socklen_t len = sizeof err;
          ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
        break;
      }
    }
    close(fd);
    if (ok) return true;
    if (Clock::now() >= deadline) break;
  }
  return false;
}

}  // namespace platform
