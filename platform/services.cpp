// Analytics as JSON lines in the documents folder, the social network over the browser's share page (or a
// scripted fake), and events delivered from a queue at the Input step of the next frame.
#include "platform/services.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "platform/runtime.hpp"

namespace platform {

// ---- analytics ----

Analytics::Analytics(Runtime& rt) : rt_(rt) {}

void Analytics::start(const std::string& appKey) {
  if (started_) {
    print("analytics: already started");
    return;
  }
  started_ = true;
  key_ = appKey;
  if (key_.empty()) print("analytics: no application key is set; events are kept on this device only");
}

bool Analytics::logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  if (!started_) {
    print("analytics: event \"" + name + "\" logged before the service was started; dropped");
    return false;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  nlohmann::ordered_json line;
  line["time"] = stamp;
  line["event"] = name;
  line["params"] = nlohmann::ordered_json::object();
  for (auto& [k, v] : params) line["params"][k] = v;
  // Odd bytes in a name or value must not make a line unreadable: invalid UTF-8 is replaced.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  std::string path = rt_.files().path(kFileName, Dir::Documents);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  rotateIfFull(path);
  int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool ok = false;
  if (fd >= 0) {
    // A last line torn by a crash (no newline) is closed first, so this event starts a line of its own.
    const off_t end = lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (end > 0 && pread(fd, &last, 1, end - 1) == 1 && last != '\n') text.insert(text.begin(), '\n');
    // One write of the whole line with O_APPEND: lines never interleave or tear.
    ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = close(fd) == 0 && ok;
  }
  if (!ok) {
    print(std::string("analytics: cannot write ") + kFileName + ": " + std::strerror(errno));
    return false;
  }
  ++logged_;
  return true;
}

void Analytics::rotateIfFull(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size < kMaxFileBytes) return;
  const std::string older = rt_.files().path(kOldFileName, Dir::Documents);
  std::filesystem::rename(path, older, ec);
  if (ec) print(std::string("analytics: cannot move the full ") + kFileName + " aside: " + ec.message());
}

// ---- the social network ----

SocialNetwork::SocialNetwork(Runtime& rt, Native& native) : rt_(rt), native_(native) {
  // Asleep until an answer is queued; it goes back to sleep once the answers (and any they led to) are told.
  hook_ = rt_.addHook(FramePhase::Input, [this](double) {
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& [fn, e] : batch)
      if (fn) rt_.guard([&] { fn(e); });
    if (queue_.empty()) rt_.setHookAwake(hook_, false);
  }, false);
}

SocialNetwork::~SocialNetwork() { rt_.removeHook(hook_); }

// Each answer goes to the listener of the sign-in it belongs to, even if a later sign-in replaces it.
void SocialNetwork::post(SocialEvent e) {
  queue_.emplace_back(listener_, std::move(e));
  rt_.setHookAwake(hook_, true);
}

void SocialNetwork::login(const std::string& appId, const std::vector<std::string>& permissions,
                          SocialListener listener) {
  std::string call = "login";
  for (auto& p : permissions) call += " " + p;
  calls.push_back(call);
  listener_ = std::move(listener);
  bool hasId = appId.find_first_not_of(" \t\r\n") != std::string::npos;
  if (!hasId) {
    print("social: sign-in failed: no application id is configured");
    post({"session", "loginFailed", true, false, "no application id is configured"});
    return;
  }
  if (fake) {
    const std::string& phase = fake->loginPhase;
    if (phase.empty()) return;  // a sign-in that never completes
    if (phase == "login") loggedIn_ = true;
    post({"session", phase, phase == "loginFailed", false, ""});
    return;
  }
  // The desktop has no sign-in of its own: the browser's share page signs the user in itself.
  loggedIn_ = true;
  post({"session", "login", false, false, ""});
}

void SocialNetwork::showDialog(const std::string& action, const std::map<std::string, std::string>& params) {
  calls.push_back("dialog " + action);
  if (!loggedIn_) {
    post({"dialog", "", true, false, "not signed in"});
    return;
  }
  if (action != "feed") {
    post({"dialog", "", true, false, "unknown dialog \"" + action + "\""});
    return;
  }
  if (fake) {
    post({"dialog", "", fake->dialogIsError, fake->dialogDidComplete && !fake->dialogIsError,
          fake->dialogIsError ? "the fake dialog failed" : ""});
    return;
  }
  auto it = params.find("link");
  std::string link = it == params.end() ? "" : it->second;
  if (link.empty() || sharePageUrl.empty()) {
    print("social: the feed dialog needs a link and a share page address");
    post({"dialog", "", true, false, "no link or share page address"});
    return;
  }
  bool opened = native_.openURL(sharePageUrl + Net::urlEncode(link));
  post({"dialog", "", !opened, opened, opened ? "the share page was opened in the browser"
                                              : "the share page could not be opened"});
}

void SocialNetwork::request(const std::string& path, const std::map<std::string, std::string>&) {
  calls.push_back("request " + path);
  if (!loggedIn_) {
    post({"request", "", true, false, "not signed in"});
    return;
  }
  if (fake) {
    post({"request", "", fake->requestIsError, !fake->requestIsError, fake->requestResponse});
    return;
  }
  post({"request", "", true, false, "requests to the network are not available on this device"});
}

void SocialNetwork::logout() {
  calls.push_back("logout");
  loggedIn_ = false;
  post({"session", "logout", false, false, ""});
}

}  // namespace platform
