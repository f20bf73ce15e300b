// The app's folders and the store of small text values. Every name is checked before it is joined to its
// folder (no "..", no absolute path, no backslash, no NUL), and every write goes to a temporary file that is
// synced and then renamed over the old one, so a crash leaves either the old or the new text, never half.
#include "platform/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

Files::Files(std::string resourceDir, std::string documentsDir, std::string tempDir)
    : dirs_{std::move(resourceDir), std::move(documentsDir), std::move(tempDir)} {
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
  static std::atomic<uint64_t> counter{0};
  const std::string tmp = fullPath + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    print("Files: cannot write " + fullPath + ": " + std::strerror(errno));
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), fullPath.c_str()) != 0) ok = false;
  if (!ok) {
    print("Files: cannot write " + fullPath + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
  }
  return ok;
}

bool Files::writeText(const std::string& name, Dir d, const std::string& text) {
  const std::string full = path(name, d);
  if (full.empty()) {
    cannotUse(name, dir(d));
    return false;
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
  auto data = readPrefix(path(name, Dir::Documents), kValueBytes);
  if (!data) return "empty";
  std::string out;
  out.reserve(data->size());
  for (unsigned char ch : *data) {
    if (ch == '\n' || ch == '\r') break;
    if (ch < 0x20 && ch != '\t') continue;
    if (ch == 0x7f) continue;
    out.push_back(static_cast<char>(ch));
  }
  return out;
}

std::optional<std::string> Files::readText(const std::string& name, Dir d, size_t maxBytes) const {
  return readPrefix(path(name, d), maxBytes);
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
  std::error_code ec;
  return fs::exists(full, ec);
}

bool Files::remove(const std::string& name, Dir d) {
  const std::string full = path(name, d);
  if (full.empty()) {
    refused(name);
    return false;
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
  std::error_code ec;
  fs::rename(a, b, ec);
  return !ec;
}

std::vector<std::string> Files::list(Dir d, const std::string& subdir) const {
  std::vector<std::string> names;
  std::string folder = subdir.empty() ? dir(d) : path(subdir, d);
  if (folder.empty()) return names;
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
