// The app's folders and the store of small text values. Every name is checked before it is joined to its
// folder (no "..", no absolute path, no backslash, no NUL), and every write goes to a temporary file that is
// synced and then renamed over the old one, so a crash leaves either the old or the new text, never half.
// With write-behind, writes and removals go through one queue to a writer thread: the event thread never waits
// on the disk, and the files change on disk in the order the app changed them.
#include "platform/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/runtime.hpp"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr size_t kValueBytes = 4096;

// A stored value as loadFile gives it: the first line of the first kValueBytes, without control bytes.
std::string valueOf(std::string_view data) {
  data = data.substr(0, kValueBytes);
  std::string out;
  out.reserve(data.size());
  for (unsigned char ch : data) {
    if (ch == '\n' || ch == '\r') break;
    if (ch < 0x20 && ch != '\t') continue;
    if (ch == 0x7f) continue;
    out.push_back(static_cast<char>(ch));
  }
  return out;
}

// Writes data to fullPath through a synced temporary file and a rename; on failure, why says what went wrong.
bool writeWhole(const std::string& fullPath, const std::string& data, std::string& why) {
  if (fullPath.empty()) {
    why = "no path";
    return false;
  }
  static std::atomic<uint64_t> counter{0};
  const std::string tmp = fullPath + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  int err = 0;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), fullPath.c_str()) != 0) err = errno;
  if (err) {
    why = std::strerror(err);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

void createDir(const std::string& d) {
  if (d.empty()) return;
  std::error_code ec;
  fs::create_directories(d, ec);
}

void refused(const std::string& name) {
  print("Files: refused the name \"" + name + "\" (it would leave its folder)");
}

// Why path() gave nothing: the folder is not set, or the name would leave it.
void cannotUse(const std::string& name, const std::string& folder) {
  if (folder.empty())
    print("Files: no folder for \"" + name + "\"");
  else
    refused(name);
}

std::optional<std::string> readPrefix(const std::string& full, size_t maxBytes) {
  if (full.empty()) return std::nullopt;
  std::error_code ec;
  if (fs::is_directory(full, ec)) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data;
  char buf[16384];
  while (data.size() < maxBytes && in) {
    const size_t want = std::min(sizeof buf, maxBytes - data.size());
    in.read(buf, static_cast<std::streamsize>(want));
    data.append(buf, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return data;
}

}  // namespace

Files::Files(std::string resourceDir, std::string documentsDir, std::string tempDir, bool writeBehind)
    : dirs_{std::move(resourceDir), std::move(documentsDir), std::move(tempDir)}, writeBehind_(writeBehind) {
  createDir(dirs_[static_cast<int>(Dir::Documents)]);
  createDir(dirs_[static_cast<int>(Dir::Temporary)]);
}

const std::string& Files::dir(Dir d) const { return dirs_[static_cast<int>(d)]; }

bool Files::safeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::string Files::path(const std::string& name, Dir d) const {
  const std::string& base = dir(d);
  if (base.empty() || !safeName(name)) return "";
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

bool Files::writeAtomic(const std::string& fullPath, const std::string& data) {
  if (fullPath.empty()) return false;
  std::string why;
  if (writeWhole(fullPath, data, why)) return true;
  print("Files: cannot write " + fullPath + ": " + why);
  return false;
}

// The queue of writes and removals, and the thread that carries them out one by one. `pending` holds the
// newest queued text of each path, so that reads see it before it is on disk.
struct Files::Writer {
  struct Job {
    uint64_t seq = 0;
    std::string full;
    std::optional<std::string> data;  // nullopt: remove the file
  };
  struct Pending {
    uint64_t seq = 0;
    std::optional<std::string> data;
  };
  mutable std::mutex m;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  std::unordered_map<std::string, Pending> pending;
  std::vector<std::string> failures;
  std::atomic<bool> failed{false};
  uint64_t nextSeq = 1;
  bool busy = false, stopping = false;
  std::thread thread;

  Writer() : thread([this] { run(); }) {}
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(m);
      stopping = true;
    }
    wake.notify_one();
    thread.join();  // the queue is emptied first
  }

  void push(const std::string& full, std::optional<std::string> data) {
    {
      std::lock_guard<std::mutex> lock(m);
      const uint64_t seq = nextSeq++;
      pending[full] = Pending{seq, data};
      jobs.push_back(Job{seq, full, std::move(data)});
    }
    wake.notify_one();
  }

  void waitIdle() {
    std::unique_lock<std::mutex> lock(m);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
  }

  void run() {
    std::unique_lock<std::mutex> lock(m);
    while (true) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;  // stopping, and nothing left to write
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      lock.unlock();
      std::string why;
      bool ok = true;
      if (job.data) {
        const fs::path parent = fs::path(job.full).parent_path();
        if (!parent.empty()) createDir(parent.string());
        ok = writeWhole(job.full, *job.data, why);
      } else {
        std::error_code ec;
        fs::remove(job.full, ec);
        if (ec) {
          ok = false;
          why = ec.message();
        }
      }
      lock.lock();
      busy = false;
      auto it = pending.find(job.full);
      if (it != pending.end() && it->second.seq == job.seq) pending.erase(it);
      if (!ok) {
        failures.push_back("Files: cannot " + std::string(job.data ? "write " : "remove ") + job.full + ": " + why);
        failed = true;
      }
      if (jobs.empty()) idle.notify_all();
    }
  }
};

Files::~Files() {
  flush();
  writer_.reset();
}

void Files::flush() {
  if (!writer_) return;
  writer_->waitIdle();
  reportFailures();
}

void Files::reportFailures() {
  if (!writer_ || !writer_->failed) return;
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(writer_->m);
    lines.swap(writer_->failures);
    writer_->failed = false;
  }
  for (const std::string& l : lines) print(l);
}

std::optional<std::optional<std::string>> Files::queued(const std::string& fullPath) const {
  if (!writer_ || fullPath.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(writer_->m);
  auto it = writer_->pending.find(fullPath);
  if (it == writer_->pending.end()) return std::nullopt;
  return it->second.data;
}

bool Files::writeText(const std::string& name, Dir d, const std::string& text) {
  const std::string full = path(name, d);
  if (full.empty()) {
    cannotUse(name, dir(d));
    return false;
  }
  if (writeBehind_) {
    reportFailures();
    if (!writer_) writer_ = std::make_unique<Writer>();
    writer_->push(full, text);
    return true;
  }
  const fs::path parent = fs::path(full).parent_path();
  if (!parent.empty()) createDir(parent.string());
  return writeAtomic(full, text);
}

bool Files::saveFile(const std::string& name, const std::string& value) {
  return writeText(name, Dir::Documents, value);
}

std::string Files::loadFile(const std::string& name) {
  if (!safeName(name)) {
    refused(name);
    return "empty";
  }
  reportFailures();
  const std::string full = path(name, Dir::Documents);
  if (auto q = queued(full)) return *q ? valueOf(**q) : "empty";
  auto data = readPrefix(full, kValueBytes);
  if (!data) return "empty";
  return valueOf(*data);
}

std::optional<std::string> Files::readText(const std::string& name, Dir d, size_t maxBytes) const {
  const std::string full = path(name, d);
  if (auto q = queued(full)) {
    if (!*q) return std::nullopt;
    return (*q)->substr(0, maxBytes);
  }
  return readPrefix(full, maxBytes);
}

namespace {
// Splits text into lines: "\n" ends a line, a "\r" before it is dropped, a last line without an ending counts.
template <class Fn>
void eachLine(const std::string& text, Fn fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    size_t len = stop - start;
    if (len > 0 && text[start + len - 1] == '\r') --len;
    if (!fn(std::string_view(text).substr(start, len))) return;
    if (end == std::string::npos) return;
    start = end + 1;
  }
}
}  // namespace

std::optional<std::string> Files::line(const std::string& name, Dir d, int n) const {
  if (n < 1) return std::nullopt;
  auto text = readText(name, d);
  if (!text) return std::nullopt;
  std::optional<std::string> found;
  int i = 0;
  eachLine(*text, [&](std::string_view l) {
    if (++i == n) {
      found = std::string(l);
      return false;
    }
    return true;
  });
  return found;
}

int Files::lineCount(const std::string& name, Dir d) const {
  auto text = readText(name, d);
  if (!text) return 0;
  int count = 0;
  eachLine(*text, [&](std::string_view) {
    ++count;
    return true;
  });
  return count;
}

bool Files::exists(const std::string& name, Dir d) const {
  const std::string full = path(name, d);
  if (full.empty()) return false;
  if (auto q = queued(full)) return q->has_value();
  std::error_code ec;
  return fs::exists(full, ec);
}

bool Files::remove(const std::string& name, Dir d) {
  const std::string full = path(name, d);
  if (full.empty()) {
    refused(name);
    return false;
  }
  if (writeBehind_ && writer_) {
    // Queued behind the writes before it, so that an earlier write cannot bring the file back.
    const bool was = exists(name, d);
    writer_->push(full, std::nullopt);
    return was;
  }
  std::error_code ec;
  return fs::remove(full, ec);
}

bool Files::rename(const std::string& from, const std::string& to, Dir d) {
  const std::string a = path(from, d), b = path(to, d);
  if (a.empty() || b.empty()) {
    refused(a.empty() ? from : to);
    return false;
  }
  flush();
  std::error_code ec;
  fs::rename(a, b, ec);
  return !ec;
}

std::vector<std::string> Files::list(Dir d, const std::string& subdir) const {
  std::vector<std::string> names;
  std::string folder = subdir.empty() ? dir(d) : path(subdir, d);
  if (folder.empty()) return names;
  if (writer_) writer_->waitIdle();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Files::split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = s.find(sep, start);
    if (end == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace platform
