// Alerts drawn on the display's overlay (a dim rectangle that swallows touches, a panel, title, message and
// one to three buttons), the back key that cancels the top alert, answers from tests and scripts, and the
// plain system services: open URL, system information, idle timer, exit, rating prompt.
#include "platform/native.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "platform/files.hpp"
#include "platform/runtime.hpp"

// Every way of closing an alert, whether a button touch, the back key, an automatic answer or a
// call from a script, ends in answer(), which closes it once, takes it off the overlay and the
// stack, and only then runs its callback. The stack's last entry is the top alert. Two frame hooks
// start asleep: one gives the automatic answers and is woken by showAlert, the other blinks the
// caret and is woken when a field gains the focus. Hooks and listeners capture the Native object,
// so its destructor removes them before its state goes.
extern char** environ;

namespace platform {

struct Native::Impl {
  std::vector<AlertPtr> alerts;  // bottom to top
  // Weak, so that waiting here does not keep an alert alive; the hook skips entries that are gone
  // or already closed.
  std::vector<std::weak_ptr<AlertHandle>> autoPending;
  ListenerId inputHook = 0, caretHook = 0, keyListener = 0;
};

namespace {

const Color kDim{0, 0, 0, 0.45};
const Color kPanel{1, 1, 1, 1};
const Color kPanelEdge{0.72, 0.74, 0.8, 1};
const Color kInk{0.12, 0.13, 0.18, 1};
const Color kButton{0.2, 0.48, 0.88, 1};
const Color kButtonDown{0.12, 0.33, 0.66, 1};

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 0x7f can have, hence the
  // cast.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Checks the 8-4-4-4-12 layout only: hex digits of either case pass, and the version and variant
// digits are not examined.
bool looksLikeUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

std::string newUuid() {
  std::random_device rd;
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    uint32_t v = rd();
    std::memcpy(b + i, &v, 4);
  }
  // Keeps the low four bits and forces the high ones: 0xa7 becomes 0x47.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 make 32 digits and 4 dashes, the 36 characters
    // looksLikeUuid expects when the id is read back.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 15];
  }
  return out;
}

}  // namespace

Native::Native(Runtime& rt) : impl_(std::make_unique<Impl>()), alive_(std::make_shared<int>(0)), rt_(rt) {
  impl_->keyListener = rt_.addEventListener(
      "key",
      [this](Event& e) {
        // Only the press counts; if the release counted too, one stroke could cancel two stacked
        // alerts.
        if (e.phase != Phase::down || e.keyName != "back" || impl_->alerts.empty()) return false;
        cancelAlert(impl_->alerts.back());
        return true;
      },
      this);
  // Asleep until an alert waits for its automatic answer.
  impl_->inputHook = rt_.addHook(FramePhase::Input, [this](double) {
    // The list is taken out first because an answer runs app code, which may show another alert
    // and append to autoPending. That alert then waits for the next run of the hook, and this
    // loop's list stays unchanged.
    auto pending = std::move(impl_->autoPending);
    impl_->autoPending.clear();
    for (auto& w : pending) {
      auto a = w.lock();
      if (!a || !a->open) continue;
      int idx = autoAnswer;
      // With two buttons, an autoAnswer of 3 or -1 becomes 0, a cancel.
      if (idx < 0 || idx > static_cast<int>(a->buttons.size())) idx = 0;
      answer(a, idx);
    }
    // Stays awake when a callback has just queued another alert.
    if (impl_->autoPending.empty()) rt_.setHookAwake(impl_->inputHook, false);
  }, false);
  // The caret blinks on the runtime clock: half a second on, half off. Awake while a field has the focus.
  impl_->caretHook = rt_.addHook(FramePhase::Animation, [this](double) {
    auto f = focus_.lock();
    if (!f) {
      setCaretAwake(false);  // the field is gone: nothing blinks until a field takes the focus
      return;
    }
    if (!f->caret_) return;
    double t = rt_.now() - focusSince_;
    // Time counts from the moment of focus, so the caret starts visible: 300 ms gives 0 (shown),
    // 700 gives 1 (hidden), 1200 gives 2 (shown).
    f->caret_->isVisible = f->focused_ && static_cast<int64_t>(t / 500) % 2 == 0;
  }, false);
}

void Native::setCaretAwake(bool awake) { rt_.setHookAwake(impl_->caretHook, awake); }

Native::~Native() {
  rt_.removeEventListener("key", impl_->keyListener);
  rt_.removeHook(impl_->inputHook);
  rt_.removeHook(impl_->caretHook);
  // Alerts still showing are closed without calling onButton; a handle kept by the app then has
  // open false and answer still -1.
  for (auto& a : impl_->alerts) {
    a->open = false;
    if (a->group) a->group->removeSelf();
  }
  if (auto f = focus_.lock()) f->focused_ = false;
}

// ---- alerts ----

AlertPtr Native::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                           std::function<void(int)> onButton) {
  if (buttons.empty()) buttons.push_back("OK");
  if (buttons.size() > 3) {
    print("native: an alert shows at most 3 buttons; " + std::to_string(buttons.size() - 3) + " dropped");
    buttons.resize(3);
  }
  auto a = std::make_shared<AlertHandle>();
  a->title = title;
  a->message = message;
  a->buttons = std::move(buttons);
  a->onButton = std::move(onButton);
  layoutAlert(a);
  impl_->alerts.push_back(a);
  // Answering waits for the hook, so the caller has its handle before onButton can run.
  if (autoAnswer != 0) {
    impl_->autoPending.push_back(a);
    rt_.setHookAwake(impl_->inputHook, true);
  }
  return a;
}

void Native::layoutAlert(const AlertPtr& a) {
  Display& d = rt_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double panelW = 600, pad = 28, buttonH = 58, gap = 16;

  a->group = d.newGroup(&d.overlay());
  a->group->name = "alert";
  Group* g = a->group.get();

  auto dim = d.newRect(W / 2, H / 2, W, H, g);
  dim->name = "alert.dim";
  dim->setFillColor(kDim);
  auto swallow = [](Event&) { return true; };
  dim->addEventListener("touch", swallow);
  dim->addEventListener("tap", swallow);

  // The height of 200 is provisional; the real one is set once the texts have been made and
  // measured.
  auto panel = d.newRoundedRect(W / 2, H / 2, panelW, 200, 22, g);
  panel->name = "alert.panel";
  panel->setFillColor(kPanel);
  panel->setStrokeColor(kPanelEdge);
  panel->strokeWidth = 2;
  panel->addEventListener("touch", swallow);

  std::shared_ptr<Text> titleText, messageText;
  double contentH = 0;
  if (!a->title.empty()) {
    titleText = d.newText(TextOptions{.text = a->title, .width = panelW - 2 * pad, .fontSize = 30,
                                      .align = Align::Center, .parent = g});
    titleText->name = "alert.title";
    titleText->setFillColor(kInk);
    contentH += titleText->height();
  }
  if (!a->message.empty()) {
    messageText = d.newText(TextOptions{.text = a->message, .width = panelW - 2 * pad, .fontSize = 24,
                                        .align = Align::Center, .parent = g});
    messageText->name = "alert.message";
    messageText->setFillColor(kInk);
    if (contentH > 0) contentH += 12;
    contentH += messageText->height();
  }
  // A title 36 high and a message 60 high give 36 + 12 + 60 = 108, so the panel is 28 + 108 + 24 +
  // 58 + 28 = 246. With no text it shrinks to 114.
  double panelH = pad + contentH + (contentH > 0 ? 24 : 0) + buttonH + pad;
  panel->setHeight(panelH);
  double top = H / 2 - panelH / 2 + pad;
  if (titleText) {
    titleText->x = W / 2;
    titleText->y = top + titleText->height() / 2;
    top += titleText->height() + 12;
  }
  if (messageText) {
    messageText->x = W / 2;
    messageText->y = top + messageText->height() / 2;
  }

  const int n = static_cast<int>(a->buttons.size());
  const double rowW = panelW - 2 * pad;
  // The row is 544 wide: two buttons get (544 - 16) / 2 = 264 each, centred 140 left and right of
  // the middle.
  const double bw = (rowW - gap * (n - 1)) / n;
  const double by = H / 2 + panelH / 2 - pad - buttonH / 2;
  // The alert owns its group, which holds the buttons and their listeners; a strong pointer in a
  // listener would close a cycle and nothing would be freed.
  std::weak_ptr<AlertHandle> weak = a;
  std::weak_ptr<int> alive = alive_;
  for (int i = 0; i < n; ++i) {
    double bx = W / 2 - rowW / 2 + bw / 2 + i * (bw + gap);
    auto b = d.newRoundedRect(bx, by, bw, buttonH, 14, g);
    b->name = "alert.button" + std::to_string(i + 1);
    b->setFillColor(kButton);
    auto label = d.newText(TextOptions{.text = a->buttons[i], .x = bx, .y = by, .fontSize = 24,
                                       .align = Align::Center, .parent = g});
    label->name = "alert.label" + std::to_string(i + 1);
    label->setFillColor(1, 1, 1);
    std::weak_ptr<RectShape> wb = b;
    int index = i + 1;
    b->addEventListener("touch", [this, weak, wb, alive, index](Event& e) {
      auto b = wb.lock();
      // This test must come before rt_ is used, since the Native object may be gone.
      if (!b || alive.expired()) return true;
      Display& d = rt_.display();
      bool inside = b->contentBounds().contains(e.x, e.y);
      if (e.phase == Phase::began) {
        // Keeps the rest of this touch coming to the button, so that sliding off it and releasing
        // outside is seen and does not count as a press.
        d.setFocus(b, e.id);
        b->setFillColor(kButtonDown);
      } else if (e.phase == Phase::moved) {
        b->setFillColor(inside ? kButtonDown : kButton);
      } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
        d.setFocus(nullptr, e.id);
        b->setFillColor(kButton);
        auto a = weak.lock();
        if (a && e.phase == Phase::ended && inside) answer(a, index);
      }
      return true;
    });
    b->addEventListener("tap", [](Event&) { return true; });
  }
  a->group->toFront();
}

void Native::answer(AlertPtr a, int index) {  // by value: `a` may be the stack's own entry
  if (!a || !a->open) return;
  // Cleared before anything else, so a second answer, even one made from inside the callback, does
  // nothing.
  a->open = false;
  a->answer = index;
  if (a->group) a->group->removeSelf();
  auto& v = impl_->alerts;
  v.erase(std::remove(v.begin(), v.end(), a), v.end());
  if (a->onButton) {
    // Moved out so that whatever the callback captured is released after the call, even if the app
    // keeps the handle. The alert has already left the stack, so the callback may show a new one.
    auto fn = std::move(a->onButton);
    a->onButton = nullptr;
    rt_.guard([&] { fn(index); });
  }
}

void Native::cancelAlert(const AlertPtr& a) { answer(a, 0); }
bool Native::alertShown() const { return !impl_->alerts.empty(); }
size_t Native::alertCount() const { return impl_->alerts.size(); }
AlertPtr Native::topAlert() const { return impl_->alerts.empty() ? nullptr : impl_->alerts.back(); }
std::string Native::topAlertTitle() const { auto a = topAlert(); return a ? a->title : ""; }
std::string Native::topAlertMessage() const { auto a = topAlert(); return a ? a->message : ""; }
std::vector<std::string> Native::topAlertButtons() const {
  auto a = topAlert();
  return a ? a->buttons : std::vector<std::string>{};
}

bool Native::pressAlertButton(int index) {
  auto a = topAlert();
  // An index past the buttons is refused and the alert stays open, unlike autoAnswer, which turns
  // it into a cancel.
  if (!a || index < 0 || index > static_cast<int>(a->buttons.size())) return false;
  answer(a, index);
  return true;
}

void Native::raiseAlerts() {
  // Going from bottom to top leaves the newest alert in front and keeps the stack's order.
  for (auto& a : impl_->alerts)
    if (a->group) a->group->toFront();
}

// ---- system ----

bool Native::openURL(const std::string& url) {
  std::string l = lower(url.substr(0, 8));
  bool allowed = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("mailto:", 0) == 0;
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
  // Console lines leave out the query and fragment: an address ending in "/page?id=7" is printed
  // up to "/page".
  std::string shown = url.substr(0, url.find_first_of("?#"));
  if (!allowed || !clean) {
    print("native: openURL refused \"" + shown + "\" (only http, https and mailto addresses are opened)");
    return false;
  }
  if (openUrlHook) {
    openedUrls.push_back(url);
    rt_.guard([&] { openUrlHook(url); });
    return true;
  }
  // The address is one argument of xdg-open: no shell ever sees it.
  std::vector<char> prog{'x', 'd', 'g', '-', 'o', 'p', 'e', 'n', 0};
  // argv needs writable, zero-terminated strings, so the address is copied.
  std::vector<char> arg(url.begin(), url.end());
  arg.push_back(0);
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, not through errno. Zero means the child was
  // started, not that the page opened.
  if (rc != 0) {
    print("native: cannot open \"" + shown + "\": xdg-open: " + std::strerror(rc));
    return false;
  }
  // The child must be waited for or it stays a zombie; a detached thread does that without holding
  // up the frame.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  openedUrls.push_back(url);
  return true;
}

std::string Native::platformName() const { return "Linux"; }

std::string Native::platformVersion() const {
  utsname u{};
  if (uname(&u) != 0) return "";
  return u.release;
}

std::string Native::model() const {
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::string name;
  // A missing, unreadable or blank name falls through to the machine's architecture, such as
  // "x86_64".
  if (in && std::getline(in, name)) {
    name = trim(name);
    if (!name.empty()) return name;
  }
  utsname u{};
  if (uname(&u) != 0) return "PC";
  return u.machine;
}

std::string Native::installId() {
  if (!installId_.empty()) return installId_;
  std::string kept = trim(rt_.files().loadFile("installid.txt"));
  if (looksLikeUuid(kept)) {
    installId_ = lower(kept);
    return installId_;
  }
  // The text "empty" counts as no id kept yet, so a new one is made without the damage message.
  if (kept != "empty") print("native: installid.txt was damaged; a new install id was made");
  installId_ = newUuid();
  // If saving fails, the id still holds for this run, because installId_ is already set.
  if (!rt_.files().saveFile("installid.txt", installId_)) print("native: cannot save installid.txt");
  return installId_;
}

void Native::setIdleTimer(bool on) {
  idleTimer_ = on;
  if (on)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void Native::requestExit() {
  exitRequested_ = true;
  rt_.quit();
}

void Native::showRatingPrompt(const std::string& storeUrl) {
  if (storeUrl.empty()) {
    print("native: no store address is set for the rating prompt");
    return;
  }
  // The address passes the same checks and hook as any other; a refusal shows only as a console
  // line.
  openURL(storeUrl);
}

}  // namespace platform
