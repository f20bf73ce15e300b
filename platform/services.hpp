// Outside services as this desktop build offers them. Analytics: events appended as JSON lines to
// "analytics.jsonl" of the documents folder; nothing leaves the device. Adverts: hide only. The social
// network: sign-in, the "feed" dialog (on the desktop it opens the network's web share page in the browser)
// and sign-out, reported as "session", "dialog" and "request" events on the event thread. Keys and ids are
// never printed, logged or written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/event.hpp"

namespace platform {

class Runtime;
class Native;

class Analytics {
 public:
  explicit Analytics(Runtime& rt);
  static constexpr const char* kFileName = "analytics.jsonl";
  // Past this size the file becomes kOldFileName (replacing the one before), so the two stay under 8 MB.
  static constexpr const char* kOldFileName = "analytics.1.jsonl";
  static constexpr uint64_t kMaxFileBytes = 4u << 20;

  // Starts the service once, with the application key (held in memory only). A second start is ignored.
  void start(const std::string& appKey);
  bool started() const { return started_; }
  // Appends one line {"time", "event", "params"} to the file; false (and a console line) when the service
  // was not started or the line cannot be written.
  bool logEvent(const std::string& name, const std::map<std::string, std::string>& params = {});
  int eventsLogged() const { return logged_; }

 private:
  void rotateIfFull(const std::string& path);
  Runtime& rt_;
  bool started_ = false;
  std::string key_;
  int logged_ = 0;
};

class Adverts {
 public:
  void hide() { hidden_ = true; }  // no advert is ever shown here
  bool hidden() const { return hidden_; }

 private:
  bool hidden_ = false;
};

struct SocialEvent {
  std::string type;          // "session", "dialog", "request"
  std::string phase;         // session: "login", "loginFailed", "loginCancelled", "logout"
  bool isError = false;
  bool didComplete = false;  // dialog: the share went out (or, on the desktop, the share page was opened)
  std::string response;      // what the service said (an error's reason)
};
using SocialListener = std::function<void(const SocialEvent&)>;

class SocialNetwork {
 public:
  SocialNetwork(Runtime& rt, Native& native);
  ~SocialNetwork();
  SocialNetwork(const SocialNetwork&) = delete;
  SocialNetwork& operator=(const SocialNetwork&) = delete;

  // The web share page that the desktop's feed dialog opens; the link is appended URL-encoded.
  std::string sharePageUrl = "https://www.facebook.com/sharer/sharer.php?u=";

  // Signs in; the listener (which replaces any earlier one) gets every later event. An empty application
  // id reports a "session" event "loginFailed" marked as an error.
  void login(const std::string& appId, const std::vector<std::string>& permissions, SocialListener listener);
  // "feed" with name, description, picture and link. Answers with a "dialog" event.
  void showDialog(const std::string& action, const std::map<std::string, std::string>& params);
  // A request to the network's API; the desktop has none, so it answers with a "request" error.
  void request(const std::string& path, const std::map<std::string, std::string>& params = {});
  void logout();
  bool loggedIn() const { return loggedIn_; }

  // Every call made, in order ("login publish_stream", "dialog feed", "request me", "logout"), for tests.
  std::vector<std::string> calls;

  // Scripted outcomes for tests and scripts; nothing is opened while the fake is on.
  struct Fake {
    std::string loginPhase = "login";  // "login", "loginFailed", "loginCancelled", or "" for no answer
    bool dialogIsError = false;
    bool dialogDidComplete = true;
    bool requestIsError = false;
    std::string requestResponse = "{}";
  };
  std::optional<Fake> fake;

 private:
  Runtime& rt_;
  Native& native_;
  SocialListener listener_;
  bool loggedIn_ = false;
  std::vector<std::pair<SocialListener, SocialEvent>> queue_;
  ListenerId hook_ = 0;
  void post(SocialEvent e);
};

// The services that the app keeps in app-wide variables (analytics, ads, facebook).
class Services {
 public:
  Services(Runtime& rt, Native& native) : analytics(rt), facebook(rt, native) {}
  Analytics analytics;
  Adverts ads;
  SocialNetwork facebook;
};

}  // namespace platform
