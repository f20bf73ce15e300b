// The toolbox's load steps, pictures, sounds, video, stopwatch, tracking hooks, network test and scene-name
// memories (the word tap, dictionary, back key and tables live in utility_*.cpp).
#include "core/stateFiles.hpp"
#include "core/utility.hpp"

#include <cmath>
#include <ctime>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/net.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"

namespace dawnling {

namespace {
// Fills in only the duration and the vertical target, so a slide made with it leaves the other
// tween parameters at the platform's defaults.
platform::TweenParams slideTo(double ms, double y) {
  platform::TweenParams p;
  p.time = ms;
  p.y = y;
  return p;
}
}  // namespace

// The App must already have its files, runtime, scale factors and audio service, because the body
// uses them at once. It must also outlive the toolbox, since the destructor goes back to it.
Utility::Utility(App& app)
    : app_(app), readingCounter_(app.files()), ownTimers_(std::make_unique<platform::TaskGroup>(app.runtime)) {
  // 1. The page-shortcut strip is a module of the shell; it fills `shotcuts` when it loads.
  // 2. The design scale factors.
  lRatioX = app_.lRatioX();
  lRatioY = app_.lRatioY();
  isavatarplaying = false;
  isintrupt = false;
  // 3. The three sounds of the toolbox, kept for the app's life.
  loadSounds();
  // 4.
  canPlay = true;
  showHelpForReadMySelf = false;
  // 5. The app-wide "system" listener.
  systemListener_ =
      app_.runtime.addEventListener("system", [this](platform::Event& e) { return onSystem(e); }, this);
  // 6. The gallery and colouring tables.
  createTables();
  // 7.
  hudblock.reset();
  isRewardScreen = false;
  // 8. The app-wide "key" listener.
  keyListener_ = app_.runtime.addEventListener("key", [this](platform::Event& e) { return onKey(e); }, this);
}

// Both listeners capture this, so they are taken off before anything they could reach is torn
// down. The alive_ token expires only after this body, when the members are destroyed; a jingle
// completion arriving later finds it expired and leaves the object alone.
Utility::~Utility() {
  app_.runtime.removeEventListener("system", systemListener_);
  app_.runtime.removeEventListener("key", keyListener_);
  removeblocklis();
  if (exitQuestion_) app_.native->cancelAlert(exitQuestion_);
  // Pending one-shots may hold this, so they are cancelled while the object is still whole.
  ownTimers_->cancelAll();
  if (popup_) popup_->Destroy();
  if (holdMarker_) holdMarker_->removeSelf();
  for (auto* s : {&btnSound_, &popupSound_, &jingleSound_})
    if (*s) app_.audio->dispose(*s);
}

void Utility::loadSounds() {
  auto& files = app_.files();
  // Names are given without an extension; mSndExt supplies it, so the same three names serve
  // whichever sound format the app uses.
  const auto load = [&](const std::string& name) {
    return app_.audio->load(files.path(name + app_.mSndExt, platform::Dir::Resource));
  };
  btnSound_ = load("audio/Button_HomeHelp");
  popupSound_ = load("audio/cowbell");
  jingleSound_ = load("audio/backgroundmusic");
}

// Callbacks that use the toolbox should be scheduled here rather than on the runtime's timers
// directly: membership in ownTimers_ is what lets the destructor cancel them.
platform::TimerPtr Utility::later(double ms, std::function<void()> fn) {
  return ownTimers_->add(app_.runtime.timers().performWithDelay(ms, std::move(fn)));
}

// --- Pictures, sprite sheets and text ---

std::shared_ptr<platform::Image> Utility::IMAGE(const std::string& path, bool) {
  return app_.display().newImage(path);
}

std::shared_ptr<platform::Image> Utility::IMAGERect(const std::string& path, double width, double height) {
  return app_.display().newImageRect(path, width, height);
}

platform::SheetPtr Utility::SPRITESHEET(const std::string& path, int cols, int rows, int frames) {
  auto& display = app_.display();
  // The picture is put up only to learn its size and is taken off the stage again before the sheet
  // is made.
  auto measure = display.newImage(path);
  double w = measure ? measure->width() : 0, h = measure ? measure->height() : 0;
  if (measure) measure->removeSelf();
  // A missing file can still give an object, so the pixels are tested as well as the pointer.
  // Refusing cols or rows below 1 also keeps the divisions below from dividing by zero.
  if (!measure || !measure->pixels || cols < 1 || rows < 1 || w <= 0 || h <= 0) {
    platform::print("SPRITESHEET: cannot cut \"" + path + "\" into " + std::to_string(cols) + " x " +
                    std::to_string(rows) + " frames");
    return nullptr;
  }
  platform::SheetOptions o;
  // The cast drops fractions: a picture 1000 wide in 3 columns gives frames 333 wide, and the last
  // column of pixels belongs to no frame.
  o.width = static_cast<int>(w / cols);
  o.height = static_cast<int>(h / rows);
  o.numFrames = frames;
  return display.newImageSheet(path, o);
}

std::shared_ptr<platform::Text> Utility::displayText(const platform::DisplayObject& obj) {
  platform::TextOptions o;
  o.text = "-";
  // obj.x is taken as the object's centre: with x 100 and width 40 the text gets x 127.
  o.x = obj.x + obj.width() / 2 + 7;
  o.y = obj.y;
  o.font = "chinacat";
  o.fontSize = 35;
  return app_.display().newText(o);
}

double Utility::distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// For "a,,b," and "," the result is "a", "", "b": inner empty pieces are kept. An empty text gives
// no pieces, and an empty separator gives the whole text as one piece.
std::vector<std::string> Utility::split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  // One pass over the text: each piece is copied once. A separator at the very end adds no empty piece.
  size_t start = 0;
  while (start < text.size()) {
    const size_t p = text.find(separator, start);
    if (p == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, p - start));
    // Moving past the whole separator keeps matches from overlapping: "aaa" split at "aa" gives ""
    // and "a".
    start = p + separator.size();
  }
  return pieces;
}

// The result does not tell whether anything moved: false comes back after a slide and also for a
// state other than 1 or 2, which leaves before any tween is touched.
bool Utility::move_textGroup(const platform::ObjectPtr& group, double upY, double downY, int state,
                             const platform::ObjectPtr& arrow) {
  if (showHelpForReadMySelf) return true;
  double target;
  if (state == 1) {
    target = upY;
    if (arrow) arrow->rotation = 0;
  } else if (state == 2) {
    target = downY;
    if (arrow) arrow->rotation = -180;
  } else {
    return false;
  }
  auto& tweens = app_.runtime.tweens();
  // A slide still under way is cancelled first, otherwise two tweens would pull the same group's y
  // towards different targets.
  if (text_transition) tweens.cancel(text_transition);
  if (text_transition1) tweens.cancel(text_transition1);
  if (group) text_transition = tweens.to(group, slideTo(500, target));
  // The buttons depend on the target, not on the state. With lRatioY 0.83984375 they go to about
  // 46.6 when the target is exactly -197, and to about 243.6 for any other target.
  double buttonY = target == -197 ? target + 290 * lRatioY : 290 * lRatioY;
  if (hud) {
    for (const auto& button : {hud->GetPauseBtn(), hud->GetPlayBtn(), hud->GetRetryBtn()})
      if (button) text_transition1 = tweens.to(button, slideTo(500, buttonY));
  }
  return false;
}

// --- Sounds ---

int Utility::playOnce(const platform::SoundPtr& s, int loops) {
  // A sound that did not load gives 0, the value the channel fields start with.
  if (!s) return 0;
  platform::PlayOptions o;
  o.loops = loops;
  return app_.audio->playAtFullVolume(s, o);
}

void Utility::playBtnSound() { btnChannel_ = playOnce(btnSound_, 0); }

void Utility::playPopupSound() { popupChannel_ = playOnce(popupSound_, 0); }

void Utility::playJingle() {
  // Leaving here keeps the channel, token and playing flag as they were.
  if (!jingleSound_) return;
  // One jingle at a time: a jingle still playing is stopped before the new one starts.
  if (jinglePlaying_ && jingleChannel_ > 0) app_.audio->stop(jingleChannel_);
  platform::PlayOptions o;
  o.loops = -1;
  // Each start gets its own number. If jingle 1 is stopped for jingle 2, the late completion of 1
  // carries token 1 while jingleToken_ is 2, so it cannot clear the flag of the jingle now
  // playing.
  auto token = ++jingleToken_;
  // The completion of a stopped sound comes a frame later: the toolbox may be gone by then.
  std::weak_ptr<int> alive = alive_;
  o.onComplete = [this, alive, token](int, bool) {
    if (!alive.expired() && token == jingleToken_) jinglePlaying_ = false;
  };
  jingleChannel_ = app_.audio->playAtFullVolume(jingleSound_, o);
  // Only a channel above 0 counts as started, so a refused play leaves the flag false.
  jinglePlaying_ = jingleChannel_ > 0;
}

void Utility::pauseJingle() {
  if (jingleChannel_ > 0) app_.audio->pause(jingleChannel_);
}

void Utility::resumeJingle() {
  // Resuming is limited to a paused channel, so a call without an earlier pause does nothing.
  if (jingleChannel_ > 0 && app_.audio->isPaused(jingleChannel_)) app_.audio->resume(jingleChannel_);
}

// The decision rests on the app-wide mainSoundPlayed flag, not on jinglePlaying_. While the flag
// is set the call does nothing; otherwise all channels are silenced before the jingle starts.
void Utility::playJingleIfStopped() {
  if (app_.mainSoundPlayed) return;
  app_.audio->stopAll();
  playJingle();
  app_.mainSoundPlayed = true;
}

// --- Video ---

void Utility::playthevideo(std::function<void()> done) {
  app_.currFeature = "Avatar_Video";
  StartTimeCapture();
  isavatarplaying = true;
  isintrupt = true;
  std::string file = std::to_string(app_.appInfoScreen) + "avatar.mp4";
  std::string full = app_.files().path(file, platform::Dir::Resource);
  // Each playback has its own flag. Clearing the previous one makes a late end of the earlier
  // video do nothing, even though a new video is now running.
  if (videoLive_) *videoLive_ = false;
  auto live = videoLive_ = std::make_shared<bool>(true);
  // Shared by the videoPlayer hook and the platform player. The flag is cleared on the first call,
  // so a second end report is ignored. The caller's done runs last, when the playing flags are
  // already down and the jingle is back.
  auto onEnd = [this, done, live] {
    if (!*live) return;
    *live = false;
    isavatarplaying = false;
    isintrupt = false;
    playJingle();
    app_.mainSoundPlayed = true;
    LogEvents();
    if (done) done();
  };
  if (videoPlayer) {
    videoPlayer(full, onEnd);
    return;
  }
  if (!player_) player_ = std::make_unique<platform::VideoPlayer>(app_.runtime, *app_.audio);
  platform::VideoOptions o;
  o.controls = true;
  // As a phone's full-screen player does: the app counts as suspended while the video has the screen, so the
  // avatar screen's timer waits for the video instead of running out under it.
  o.suspendApp = true;
  // Every end of playback counts: the natural end, the close button, or a file that cannot be played.
  o.onComplete = [file, onEnd](bool, const std::string& error) {
    if (!error.empty()) platform::print("Video: \"" + file + "\" could not be played: " + error);
    onEnd();
  };
  if (!player_->play(full, o) && player_->isPlaying()) platform::print("Video: a video is already playing");
}

void Utility::stopthevideo() {
  // The flag must drop before close(), because closing counts as an end of playback and would
  // otherwise start the jingle and run done.
  if (videoLive_) *videoLive_ = false;
  isavatarplaying = false;
  isintrupt = false;
  if (player_ && player_->isPlaying()) player_->close();
}

// --- Stopwatch ---

void Utility::StartTimeCapture() { stopwatchStart_ = wallClock(); }

// Never answers less than 1, even within the same second or after the clock was set back. The
// start is reset to 0, so StartTimeCapture must come before each stop; without it the count would
// run from the clock's zero.
int64_t Utility::StopTimeCapture() {
  int64_t seconds = wallClock() - stopwatchStart_;
  if (seconds <= 0) seconds = 1;
  stopwatchStart_ = 0;
  return seconds;
}

void Utility::StartTotalTimeCapture() { totalStart_ = wallClock(); }

// Adds the stretch since the last start: started at 100 and paused at 130 gives 30; started again
// at 200 and stopped at 210 gives 40. A new start must follow each pause, or the next addition
// would count the same stretch again.
void Utility::PauseTotalTimeCapture() { totalSeconds_ += wallClock() - totalStart_; }

// The sum is not cleared here, so later stretches add to it for the life of the toolbox.
int64_t Utility::StopTotalTimeCapture() {
  totalSeconds_ += wallClock() - totalStart_;
  return totalSeconds_;
}

// --- Tracking hooks ---

namespace {
std::string localDateTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The reentrant form writes into the local tm instead of a buffer shared by the whole process.
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%c", &tm);
  return buf;
}
}  // namespace

void Utility::featureCount(const std::string& name) { platform::print("feature count====" + name); }

void Utility::startTimeForFeature(const std::string& name) {
  platform::print("feature start time is====" + name + " " + localDateTime());
}

void Utility::endTimeForFeature(const std::string& name) {
  platform::print("feature end time is====" + name + " " + localDateTime());
}

// --- Network ---

bool Utility::testNetworkConnection() {
  const std::string& host = app_.settings.connectionTestHost;
  // With fakeConnection set, an empty host is let through and the call below still gives the
  // answer.
  if (host.empty() && !app_.net->fakeConnection) {
    platform::print("Network test: no host is set (connection_test_host); counting as offline");
    return false;
  }
  return app_.net->connectionTest(host, 80, 2000);
}

// --- Scene names ---

bool Utility::setIapCancelTxt(const std::string& name) {
  auto& files = app_.files();
  // The default is overwritten by the next line, so the file ends up holding the given name in
  // either case.
  state::cancelTxt.saveIfMissing(files, "story3shot1");
  state::cancelTxt.save(files, name);
  return true;
}

// The callback is accepted but not run. Page 1 is stored like any other; only the answer differs,
// so callers should test whether a value is present.
std::optional<bool> Utility::setSelectedMC(int n, const std::function<void()>&) {
  selectedMC_ = n;
  if (n == 1) return std::nullopt;
  return true;
}

// --- Operations that nothing in the app calls ---

void Utility::setWordPositionForHelp(double x, double y, double w, double h) {
  wordPos_[0] = x;
  wordPos_[1] = y;
  wordPos_[2] = w;
  wordPos_[3] = h;
  platform::print(std::to_string(x));
}

std::string Utility::IMAGE_Path(const std::string& path) {
  platform::print("display image with utility");
  return path;
}

std::string Utility::UAUDIO(const std::string& name, bool flag) {
  if (flag) return name;
  return "story" + std::to_string(storyNumber()) + "/" + name;
}

// The tween handles are the caller's own and are written back through the references. Both are
// cancelled up front because either direction may still be running, and this happens even when obj
// is null.
bool Utility::flag_fun(const platform::ObjectPtr& obj, double y, const std::string& soundUp,
                       const std::string& soundDown, platform::TweenPtr& tweenUp, platform::TweenPtr& tweenDown) {
  auto& tweens = app_.runtime.tweens();
  if (tweenUp) tweens.cancel(tweenUp);
  if (tweenDown) tweens.cancel(tweenDown);
  if (!obj) return true;
  // The state lives on the object, so separate objects toggle independently. An object without the
  // field counts as down: with y 300, the first call moves it to 300 and the second to 280.
  bool isUp = obj->user.get<bool>("isUp", false);
  if (!isUp) {
    if (app_.loader) app_.loader->playAudio(soundUp);
    obj->user.set("isUp", true);
    tweenUp = tweens.to(obj, slideTo(100, y));
  } else {
    if (app_.loader) app_.loader->playAudio(soundDown);
    obj->user.set("isUp", false);
    tweenDown = tweens.to(obj, slideTo(500, y - 20));
  }
  return true;
}

std::optional<std::string> Utility::JsonRead(const std::string& file, std::optional<platform::Dir> folder) {
  return app_.files().readText(file, folder.value_or(platform::Dir::Resource));
}

}  // namespace dawnling
