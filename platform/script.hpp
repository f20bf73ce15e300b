// The script runner: one command a line, the same verbs as the test driver.
//   wait MS | tap X Y | tap NAME | touch X Y began|moved|ended [ID] | drag X1 Y1 X2 Y2 MS | hold X Y MS
//   key back | key return | key backspace | type TEXT | tilt X Y Z | shake | shot FILE.png | expect scene NAME
//   expect file NAME VALUE | print scene
//   camera none|cancel|FILE (what the camera does from now on)
//   photo cancel|FILE (what photo-library picks answer from now on)
// `type` sends the rest of the line after "type " as it stands (leading blanks included) to the focused text
// field, as the keyboard does; `key return` and `key backspace` are that keyboard's editing keys.
// Blank lines and lines starting with '#' are skipped. An expect that fails, or a line that cannot be read,
// prints a clear line and counts as a failure; the script goes on.
//
// Two ways to run: the synchronous calls (runLine, runText, runFile and the verbs) step the runtime's
// virtual clock frame by frame; start() runs the script from the Input step of each frame instead, for the
// real clock of a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.hpp"

namespace platform {

class Runtime;
class Host;
class Media;

class ScriptRunner {
 public:
  // host may be null: touches and keys then go through an Input of the runner's own and `shot` fails.
  ScriptRunner(Runtime& rt, Host* host);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // The app tells the runner which scene is shown, and changes scenes for the `scene NAME` verb (a test's
  // jump straight to a scene, as a replayed monkey run needs).
  std::function<std::string()> sceneName;
  // The camera and photo library that `camera` and `photo` stand in for (null: those lines fail).
  Media* media = nullptr;
  std::function<void(const std::string&)> changeScene;
  // The keyboard of text fields: typed text and the editing keys "return" and "backspace". Each answers
  // false when no field has the keyboard focus (the verb then fails).
  std::function<bool(const std::string&)> typeText;
  std::function<bool(const std::string&)> editKey;

  bool runLine(const std::string& line);  // false on a failed expect or a bad line
  bool runFile(const std::string& path);  // false when any line failed or the file cannot be read
  bool runText(const std::string& text);
  int failures() const { return failures_; }

  // Runs the script one frame at a time from the runtime's Input step; onDone gets the failure count.
  // false (and nothing started) when the file cannot be read.
  bool start(const std::string& text, std::function<void(int failures)> onDone = {});
  bool startFile(const std::string& path, std::function<void(int failures)> onDone = {});
  bool running() const;

  // The verbs, for the test driver (synchronous, on the virtual clock).
  void wait(double ms);
  void tap(double x, double y);
  bool tapName(const std::string& name);
  void touch(double x, double y, const std::string& phase, int64_t id = 0);
  void drag(double x1, double y1, double x2, double y2, double ms);
  void hold(double x, double y, double ms);
  void key(const std::string& name);  // "back" goes to the app's key listeners, "return"/"backspace" to editKey
  bool type(const std::string& text);
  void tilt(double x, double y, double z);
  void shake();
  bool shot(const std::string& path);
  bool expectScene(const std::string& name);
  bool expectFile(const std::string& name, const std::string& value);
  void printScene();
  // No camera ("none"), a camera whose user cancels ("cancel"), or one that delivers the picture FILE.
  bool camera(const std::string& what);
  // Photo-library picks from now on answer with the picture FILE, or are cancelled ("cancel").
  bool photo(const std::string& what);

  struct Command;

 private:
  Runtime& rt_;
  Host* host_;
  Input ownInput_;
  int failures_ = 0;
  int lineNo_ = 0;
  struct Async;
  std::unique_ptr<Async> async_;
  Input& input();
  void fail(const std::string& why);
  // Reads a script file; false (and a failure) when it cannot be read.
  bool readScript(const std::string& path, std::string& text);
  // Parses one line into a command; null for blank lines and comments, or after reporting a bad line.
  std::unique_ptr<Command> parse(const std::string& line, bool& bad);
  void runSync(Command& c);
  void frameTick();
  friend struct Command;
};

}  // namespace platform
