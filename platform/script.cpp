// The script runner. Each line becomes a command that is ticked once per frame until it is done: run
// synchronously, the runner steps the virtual clock between ticks, and a wait, hold or drag ends exactly on
// its time (the frame that reaches it is shortened); started, it ticks from the Input step of every frame of
// whichever clock the runtime has.
#include "platform/script.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/media.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace fs = std::filesystem;

// One step of a script, kept as a small state machine so that the same code serves both ways of
// running. runSync ticks it in a loop and steps the clock itself; frameTick ticks it once per
// frame and leaves the clock alone. A tick must therefore never wait or step the runtime: it does
// what is possible now and returns false to be called again in a later frame.
struct ScriptRunner::Command {
  virtual ~Command() = default;
  // Called once a frame until it returns true.
  virtual bool tick(ScriptRunner& s) = 0;
  // The clock time the command is waiting for, if any: run synchronously, the frame that reaches it is
  // shortened to land on it exactly. Negative while it waits for nothing but the next frame.
  virtual double due() const { return -1; }
  // Set by start(), because by the time a queued command runs the text is no longer being read;
  // frameTick copies it back into lineNo_ for failure messages.
  int line = 0;
};

namespace {

// Commands that finish in the frame they start.
struct InstantCmd : ScriptRunner::Command {
  // Runs on the first tick, not at parse time, so whatever it needs from the script line has to be
  // captured by value.
  std::function<void(ScriptRunner&)> fn;
  explicit InstantCmd(std::function<void(ScriptRunner&)> f) : fn(std::move(f)) {}
  bool tick(ScriptRunner& s) override {
    fn(s);
    return true;
  }
};

// Time is counted from the first tick, not from parsing, since a started script is parsed whole
// before its first command runs. A wait of 0 is done on that first tick and lets no frame pass.
struct WaitCmd : ScriptRunner::Command {
  double ms;
  bool started = false;
  double until = 0;
  Runtime& rt;
  WaitCmd(Runtime& r, double m) : ms(m), rt(r) {}
  bool tick(ScriptRunner&) override {
    if (!started) {
      started = true;
      until = rt.now() + ms;
    }
    // The slack accepts a clock that summed frame lengths have left a hair short of the target;
    // without it such a wait would take one more frame.
    return rt.now() >= until - Runtime::kClockSlackMs;
  }
  double due() const override { return started ? until : -1; }
};

// Began, then after `ms` (at least one frame) ended, at one point; the point may come from a name.
struct PressCmd : ScriptRunner::Command {
  Runtime& rt;
  Input& in;
  double x = 0, y = 0, ms = 0;
  std::string name;  // when set, the point is the centre of the first object so named
  std::function<void(const std::string&)> onMissing;
  int state = 0;
  // Only meaningful in state 1, after "began" was sent; due() reports it only then.
  double until = 0;
  PressCmd(Runtime& r, Input& i) : rt(r), in(i) {}
  bool tick(ScriptRunner&) override {
    if (state == 0) {
      // The name is looked up when the press starts, so objects created by earlier lines are
      // found. The search goes through the stage first, then tries the stage itself, then the
      // overlay; the first match wins.
      if (!name.empty()) {
        ObjectPtr o = rt.display().stage().findByName(name);
        if (!o && rt.display().stage().name == name) o = rt.display().stagePtr();
        if (!o) o = rt.display().overlay().findByName(name);
        if (!o) {
          if (onMissing) onMissing(name);
          // Nothing was pressed, so the command ends here without an "ended" and without using up
          // a frame.
          return true;
        }
        // The centre is taken once. "ended" goes to the same point even if the object moves or
        // disappears during the press.
        const Bounds b = o->contentBounds();
        x = (b.xMin + b.xMax) / 2;
        y = (b.yMin + b.yMax) / 2;
      }
      in.injectTouch(x, y, "began", 0);
      until = rt.now() + ms;
      state = 1;
      // Returning false even when ms is 0 puts at least one frame between "began" and "ended", so
      // a plain tap is seen as pressed for a frame.
      return false;
    }
    if (rt.now() < until - Runtime::kClockSlackMs) return false;
    in.injectTouch(x, y, "ended", 0);
    return true;
  }
  double due() const override { return state == 1 ? until : -1; }
};

// A touch that moves in a straight line at even speed. With 60 frames a second, a drag from x 0 to
// 100 in 40 ms sends "began" at 0, then "moved" at about 41.7, 83.3 and 100, and "ended" at 100 in
// the same tick as the last move.
struct DragCmd : ScriptRunner::Command {
  Runtime& rt;
  Input& in;
  double x1, y1, x2, y2, ms;
  bool started = false;
  double t0 = 0;
  DragCmd(Runtime& r, Input& i, double a, double b, double c, double d, double m)
      : rt(r), in(i), x1(a), y1(b), x2(c), y2(d), ms(m) {}
  bool tick(ScriptRunner&) override {
    if (!started) {
      started = true;
      t0 = rt.now();
      in.injectTouch(x1, y1, "began", 0);
      return false;
    }
    const bool arrived = rt.now() >= t0 + ms - Runtime::kClockSlackMs;
    // Once arrived, the fraction is set to exactly 1, so the last move hits the end point without
    // rounding. It also keeps a drag of 0 ms from dividing by zero, as that one has arrived by its
    // second tick.
    const double f = arrived ? 1.0 : (rt.now() - t0) / ms;
    in.injectTouch(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, "moved", 0);
    if (!arrived) return false;
    in.injectTouch(x2, y2, "ended", 0);
    return true;
  }
  double due() const override { return started ? t0 + ms : -1; }
};

// Down on the first tick and up on the second, so the key is held for one frame. It has no due
// time, so a synchronous run takes a whole frame between the two.
struct KeyCmd : ScriptRunner::Command {
  Input& in;
  std::string name;
  bool down = false;
  KeyCmd(Input& i, std::string n) : in(i), name(std::move(n)) {}
  bool tick(ScriptRunner&) override {
    if (!down) {
      down = true;
      in.injectKey(name, "down");
      return false;
    }
    in.injectKey(name, "up");
    return true;
  }
};

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The text after the first n words of a line, trimmed.
std::string restAfter(const std::string& line, int n) {
  // Skips n pairs of blanks and word, then trims both ends; blanks inside the rest are kept. For
  // "tap  Play  now " and n = 1 the result is "Play  now". With fewer than n words the result is
  // empty, and with n = 0 it is the trimmed line.
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  size_t j = line.size();
  while (j > i && std::isspace(static_cast<unsigned char>(line[j - 1]))) --j;
  return line.substr(i, j - i);
}

// Accepts the string only if strtod uses all of it, so "12px" fails, as do infinities, NaN and
// values that overflow. The empty string needs its own test, because strtod would stop at its
// terminator and it would pass as 0. out may be overwritten even when the answer is false.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// A script longer than this is no script someone wrote (and would be held in memory whole).
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

bool readFile(const std::string& path, std::string& out, std::string& why) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    why = "no such file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    why = "not a file";
    return false;
  }
  if (fs::file_size(path, ec) > kMaxScriptBytes) {
    why = "larger than 16 MB";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  if (!f || !(ss << f.rdbuf()) || f.bad()) {
    why = "it cannot be read";
    // An empty file reads as nothing, which is a script without lines.
    if (fs::file_size(path, ec) != 0) return false;
  }
  out = ss.str();
  return true;
}

// The editing keys of a text field's keyboard (the other key names are app events, such as "back").
bool isEditKey(const std::string& name) { return name == "return" || name == "backspace"; }

// Durations of waits, holds and drags: a day at most (a longer one is a typing slip that would run for ever).
constexpr double kMaxDurationMs = 24.0 * 60 * 60 * 1000;
bool duration(const std::string& s, double& out) { return number(s, out) && out >= 0 && out <= kMaxDurationMs; }

// Calls fn with each line of text (less a carriage return at its end) while lineNo holds its number, until fn
// returns false; lineNo is 0 afterwards.
void forEachLine(const std::string& text, int& lineNo, const std::function<bool(const std::string&)>& fn) {
  // Numbers start at 1 and count blank lines and comments too, so they match what an editor shows.
  // A newline at the end of the text adds no extra empty line.
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    lineNo = ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!fn(line)) break;
  }
  // Back to 0 so that a verb called directly afterwards reports its failures without a line
  // number.
  lineNo = 0;
}

}  // namespace

// The state of a script begun with start(). It stays after the last command, with finished set,
// until the next start() or the end of the runner.
struct ScriptRunner::Async {
  std::vector<std::unique_ptr<Command>> commands;
  size_t next = 0;
  // 0 means no hook; the runtime hands out ids from 1.
  ListenerId hook = 0;
  bool finished = false;
  std::function<void(int)> onDone;
};

ScriptRunner::ScriptRunner(Runtime& rt, Host* host) : rt_(rt), host_(host), ownInput_(rt) {}

ScriptRunner::~ScriptRunner() {
  // The hook captures this runner, so it must not outlive it.
  if (async_ && async_->hook) rt_.removeHook(async_->hook);
}

Input& ScriptRunner::input() { return host_ ? host_->input() : ownInput_; }

void ScriptRunner::fail(const std::string& why) {
  ++failures_;
  // The line number is added only while a script line is being read or run; verbs called directly
  // leave lineNo_ at 0.
  print(lineNo_ > 0 ? why + " (line " + std::to_string(lineNo_) + ")" : why);
}

// Ticks first and steps after, so a command that finishes at once costs no frame. For a wait of 20
// ms at 60 frames a second, the ticks come at 0, 16.67 and 20 ms: stepToward takes one full frame,
// then one of about 3.33 ms.
void ScriptRunner::runSync(Command& c) {
  const int line = lineNo_;
  while (!c.tick(*this)) {
    if (rt_.quitting()) return;  // a signal or the app's own end: stop between frames
    const double due = c.due();
    // A due time already reached, as for a tap with 0 ms, must not be used as a target; a full
    // frame is stepped instead, so the clock moves on before the next tick.
    if (due > rt_.now())
      rt_.stepToward(due);
    else
      rt_.step();
    // Stepping a frame runs hooks and callbacks, and frameTick among them sets lineNo_ to 0; the
    // number is restored so that a later failure of this command still names its line.
    lineNo_ = line;
  }
}

// Checks the words and builds the command without carrying anything out; things that depend on the
// running app, such as an object's name or the keyboard focus, are checked when the command runs.
// A null result with bad false means there is nothing to do on this line.
std::unique_ptr<ScriptRunner::Command> ScriptRunner::parse(const std::string& line, bool& bad) {
  bad = false;
  const std::vector<std::string> w = words(line);
  if (w.empty() || w[0][0] == '#') return nullptr;
  const std::string& verb = w[0];
  // Reports, marks the line bad and gives back null, so each verb can return its result directly.
  auto badLine = [&](const std::string& usage) -> std::unique_ptr<Command> {
    fail("Script: cannot read \"" + restAfter(line, 0) + "\"; expected " + usage);
    bad = true;
    return nullptr;
  };
  double a = 0, b = 0, c = 0, d = 0, e = 0;

  if (verb == "wait") {
    if (w.size() != 2 || !duration(w[1], a)) return badLine("wait MS (at most a day)");
    return std::make_unique<WaitCmd>(rt_, a);
  }
  if (verb == "tap") {
    auto cmd = std::make_unique<PressCmd>(rt_, input());
    // Two numbers and nothing else are a point; otherwise the whole rest of the line is a name. So
    // "tap 10 20" is a point, while "tap 10" and "tap 3 Play" look for objects called "10" and "3
    // Play".
    if (w.size() == 3 && number(w[1], a) && number(w[2], b)) {
      cmd->x = a;
      cmd->y = b;
    } else if (w.size() >= 2) {
      cmd->name = restAfter(line, 1);
      cmd->onMissing = [this](const std::string& n) { fail("Script: no object named \"" + n + "\" to tap"); };
    } else {
      return badLine("tap X Y or tap NAME");
    }
    return cmd;
  }
  if (verb == "hold") {
    if (w.size() != 4 || !number(w[1], a) || !number(w[2], b) || !duration(w[3], c))
      return badLine("hold X Y MS (at most a day)");
    auto cmd = std::make_unique<PressCmd>(rt_, input());
    cmd->x = a;
    cmd->y = b;
    cmd->ms = c;
    return cmd;
  }
  if (verb == "touch") {
    // The ID is read as a double, so it is checked for being whole and within 32 bits before the
    // cast to an integer, which would be undefined for a value out of range.
    if ((w.size() != 4 && w.size() != 5) || !number(w[1], a) || !number(w[2], b) ||
        (w[3] != "began" && w[3] != "moved" && w[3] != "ended" && w[3] != "cancelled") ||
        (w.size() == 5 && (!number(w[4], c) || c != std::floor(c) || c < INT32_MIN || c > INT32_MAX)))
      return badLine("touch X Y began|moved|ended|cancelled [ID] (a whole ID in the 32-bit range)");
    const std::string phase = w[3];
    const int64_t id = w.size() == 5 ? int64_t(c) : 0;
    return std::make_unique<InstantCmd>([a, b, phase, id](ScriptRunner& s) { s.input().injectTouch(a, b, phase, id); });
  }
  if (verb == "drag") {
    if (w.size() != 6 || !number(w[1], a) || !number(w[2], b) || !number(w[3], c) || !number(w[4], d) ||
        !duration(w[5], e))
      return badLine("drag X1 Y1 X2 Y2 MS (at most a day)");
    return std::make_unique<DragCmd>(rt_, input(), a, b, c, d, e);
  }
  if (verb == "key") {
    if (w.size() != 2) return badLine("key back, key return or key backspace");
    // The editing keys can go through key() because it handles them without stepping the clock.
    // Other keys need a frame between down and up, and key() would step one itself; inside a
    // started script that would run a frame within a frame, so they become a KeyCmd ticked by
    // whoever runs the script.
    if (isEditKey(w[1])) {
      const std::string k = w[1];
      return std::make_unique<InstantCmd>([k](ScriptRunner& s) { s.key(k); });
    }
    return std::make_unique<KeyCmd>(input(), w[1]);
  }
  if (verb == "type") {
    // Exactly one blank separates the verb from the text, so that a text may begin with blanks.
    const size_t at = line.find("type") + 4;
    const std::string text = at < line.size() ? line.substr(at + 1) : "";
    if (text.empty()) return badLine("type TEXT");
    return std::make_unique<InstantCmd>([text](ScriptRunner& s) { s.type(text); });
  }
  if (verb == "tilt") {
    if (w.size() != 4 || !number(w[1], a) || !number(w[2], b) || !number(w[3], c)) return badLine("tilt X Y Z");
    return std::make_unique<InstantCmd>([a, b, c](ScriptRunner& s) { s.input().injectAccelerometer(a, b, c); });
  }
  if (verb == "shake") {
    if (w.size() != 1) return badLine("shake");
    return std::make_unique<InstantCmd>([](ScriptRunner& s) { s.input().injectShake(); });
  }
  if (verb == "shot") {
    const std::string file = restAfter(line, 1);
    if (file.empty()) return badLine("shot FILE.png");
    return std::make_unique<InstantCmd>([file](ScriptRunner& s) { s.shot(file); });
  }
  if (verb == "expect") {
    if (w.size() >= 3 && w[1] == "scene") {
      const std::string name = restAfter(line, 2);
      return std::make_unique<InstantCmd>([name](ScriptRunner& s) { s.expectScene(name); });
    }
    if (w.size() >= 4 && w[1] == "file") {
      // The name is a single word and the value is the trimmed rest of the line, so a value may
      // hold blanks inside but not at its ends.
      const std::string name = w[2], value = restAfter(line, 3);
      return std::make_unique<InstantCmd>([name, value](ScriptRunner& s) { s.expectFile(name, value); });
    }
    return badLine("expect scene NAME or expect file NAME VALUE");
  }
  if (verb == "camera" || verb == "photo") {
    const std::string what = restAfter(line, 1);
    if (what.empty()) return badLine(verb == "camera" ? "camera none|cancel|FILE" : "photo cancel|FILE");
    if (verb == "camera") return std::make_unique<InstantCmd>([what](ScriptRunner& s) { s.camera(what); });
    return std::make_unique<InstantCmd>([what](ScriptRunner& s) { s.photo(what); });
  }
  if (verb == "scene") {
    if (w.size() != 2) return badLine("scene NAME");
    const std::string name = w[1];
    return std::make_unique<InstantCmd>([name](ScriptRunner& s) {
      if (s.changeScene)
        s.changeScene(name);
      else
        s.fail("Script: cannot change to scene " + name + ": there is no scene manager");
    });
  }
  if (verb == "print") {
    if (w.size() != 2 || w[1] != "scene") return badLine("print scene");
    return std::make_unique<InstantCmd>([](ScriptRunner& s) { s.printScene(); });
  }
  fail("Script: unknown command \"" + verb + "\"");
  bad = true;
  return nullptr;
}

bool ScriptRunner::runLine(const std::string& line) {
  const int before = failures_;
  bool bad = false;
  auto cmd = parse(line, bad);
  if (cmd) runSync(*cmd);
  // Commands report trouble through fail() rather than a result, so success is judged by whether
  // the count has grown.
  return !bad && failures_ == before;
}

bool ScriptRunner::runText(const std::string& text) {
  const int before = failures_;
  // A bad or failed line does not stop the script; only quitting does, and the result then speaks
  // for the lines that were run.
  forEachLine(text, lineNo_, [this](const std::string& line) {
    runLine(line);
    return !rt_.quitting();
  });
  return failures_ == before;
}

bool ScriptRunner::readScript(const std::string& path, std::string& text) {
  std::string why;
  if (readFile(path, text, why)) return true;
  fail("Script: cannot read " + path + ": " + why);
  return false;
}

bool ScriptRunner::runFile(const std::string& path) {
  std::string text;
  return readScript(path, text) && runText(text);
}

bool ScriptRunner::start(const std::string& text, std::function<void(int)> onDone) {
  // The old hook goes first, since both would call frameTick on the same new state and tick it
  // twice a frame. A script still running is dropped, and its onDone is not called.
  if (async_ && async_->hook) rt_.removeHook(async_->hook);
  async_ = std::make_unique<Async>();
  async_->onDone = std::move(onDone);
  // The whole text is parsed before the first frame, so unreadable lines are reported right away
  // with their numbers and the other lines still run.
  forEachLine(text, lineNo_, [this](const std::string& line) {
    bool bad = false;
    if (auto cmd = parse(line, bad)) {
      cmd->line = lineNo_;
      async_->commands.push_back(std::move(cmd));
    }
    return true;
  });
  async_->hook = rt_.addHook(Phase::Input, [this](double) { frameTick(); });
  return true;
}

bool ScriptRunner::startFile(const std::string& path, std::function<void(int)> onDone) {
  std::string text;
  return readScript(path, text) && start(text, std::move(onDone));
}

bool ScriptRunner::running() const { return async_ && !async_->finished; }

void ScriptRunner::frameTick() {
  Async& a = *async_;
  if (a.finished) return;
  // Goes on to the next command in the same frame as soon as one is done, as the synchronous run
  // does. An expect after a wait thus checks the very frame in which the wait ended, and a row of
  // instant commands takes no time.
  while (a.next < a.commands.size()) {
    Command& c = *a.commands[a.next];
    lineNo_ = c.line;
    const bool done = c.tick(*this);
    lineNo_ = 0;
    if (!done) return;
    ++a.next;
  }
  a.finished = true;
  if (a.onDone) {
    // The callback is copied and nothing of a is used after the call, because onDone may call
    // start(), which destroys this Async together with the function stored in it.
    auto fn = a.onDone;
    // The runner's running total, which includes failures from before this script was started.
    const int f = failures_;
    rt_.guard([&] { fn(f); });
  }
}

// ---- the verbs -----------------------------------------------------------------------------------------------

void ScriptRunner::wait(double ms) {
  WaitCmd c(rt_, std::max(0.0, ms));
  runSync(c);
}

void ScriptRunner::tap(double x, double y) {
  PressCmd c(rt_, input());
  c.x = x;
  c.y = y;
  runSync(c);
}

bool ScriptRunner::tapName(const std::string& name) {
  PressCmd c(rt_, input());
  c.name = name;
  bool found = true;
  // Capturing locals by reference is fine here, as the command ends inside runSync before they go
  // out of scope.
  c.onMissing = [&](const std::string& n) {
    found = false;
    fail("Script: no object named \"" + n + "\" to tap");
  };
  runSync(c);
  return found;
}

void ScriptRunner::touch(double x, double y, const std::string& phase, int64_t id) {
  input().injectTouch(x, y, phase, id);
}

void ScriptRunner::drag(double x1, double y1, double x2, double y2, double ms) {
  DragCmd c(rt_, input(), x1, y1, x2, y2, std::max(0.0, ms));
  runSync(c);
}

void ScriptRunner::hold(double x, double y, double ms) {
  PressCmd c(rt_, input());
  c.x = x;
  c.y = y;
  c.ms = std::max(0.0, ms);
  runSync(c);
}

void ScriptRunner::key(const std::string& name) {
  if (isEditKey(name)) {
    // An unset editKey counts as no focused field, so a runner without text fields fails the verb
    // rather than calling an empty function.
    if (!editKey || !editKey(name)) fail("Script: cannot press " + name + ": no text field has the keyboard focus");
    return;
  }
  KeyCmd c(input(), name);
  runSync(c);
}

bool ScriptRunner::type(const std::string& text) {
  if (!typeText || !typeText(text)) {
    fail("Script: cannot type \"" + text + "\": no text field has the keyboard focus");
    return false;
  }
  return true;
}

void ScriptRunner::tilt(double x, double y, double z) { input().injectAccelerometer(x, y, z); }

void ScriptRunner::shake() { input().injectShake(); }

bool ScriptRunner::shot(const std::string& path) {
  if (!host_) {
    fail("Script: cannot write picture " + path + ": there is no display host");
    return false;
  }
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(path), ec);
  if (ec) {
    fail("Script: cannot write picture " + path + ": " + ec.message());
    return false;
  }
  // The error from creating the folders is not looked at; whether the picture was written is
  // decided by screenshot() below.
  if (full.has_parent_path()) fs::create_directories(full.parent_path(), ec);
  if (!host_->screenshot(full.string())) {
    fail("Script: cannot write picture " + path);
    return false;
  }
  return true;
}

bool ScriptRunner::expectScene(const std::string& name) {
  if (!sceneName) {
    fail("Script: expected scene " + name + ", found no scene manager");
    return false;
  }
  const std::string found = sceneName();
  if (found != name) {
    fail("Script: expected scene " + name + ", found " + (found.empty() ? std::string("none") : found));
    return false;
  }
  return true;
}

bool ScriptRunner::expectFile(const std::string& name, const std::string& value) {
  const std::string found = rt_.files().loadFile(name);
  // The comparison is exact, including case, blanks and line ends.
  if (found != value) {
    fail("Script: expected file " + name + " to hold \"" + value + "\", found \"" + found + "\"");
    return false;
  }
  return true;
}

void ScriptRunner::printScene() {
  print("Script: scene " + (sceneName ? sceneName() : std::string("none")));
}

namespace {

// A picture named by a script: relative names are taken from the working folder.
std::string scriptPicture(const std::string& what) {
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(what), ec);
  // If no absolute path can be formed, the name is passed on as written, and the check for a
  // regular file in the caller decides.
  return ec ? what : full.string();
}

}  // namespace

bool ScriptRunner::camera(const std::string& what) {
  if (!media) {
    fail("Script: there is no camera to stand in for");
    return false;
  }
  // Filled in completely before it replaces the one in media, so a line that fails leaves the
  // earlier camera behaviour in place. For "cancel" it keeps its default values.
  Media::FakeCamera fake;
  if (what == "none") {
    fake.present = false;
  } else if (what != "cancel") {
    fake.photo = scriptPicture(what);
    std::error_code ec;
    if (!fs::is_regular_file(fake.photo, ec)) {
      fail("Script: no picture " + what + " for the camera");
      return false;
    }
  }
  media->fakeCamera = fake;
  return true;
}

bool ScriptRunner::photo(const std::string& what) {
  if (!media) {
    fail("Script: there is no photo library to stand in for");
    return false;
  }
  if (what == "cancel") {
    media->fakeLibraryPick = std::string();
    return true;
  }
  const std::string path = scriptPicture(what);
  std::error_code ec;
  // Checked here so that a mistyped name fails on its own script line instead of later, when the
  // app asks for a picture.
  if (!fs::is_regular_file(path, ec)) {
    fail("Script: no picture " + what + " to pick from the photo library");
    return false;
  }
  media->fakeLibraryPick = path;
  return true;
}

}  // namespace platform
