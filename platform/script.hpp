// The script runner: one command a line, the same verbs as the test driver.
//   wait MS | tap X Y | tap NAME | touch X Y began|moved|ended | drag X1 Y1 X2 Y2 MS | hold X Y MS | key back
//   tilt X Y Z | shake | shot FILE.png | expect scene NAME | expect file NAME VALUE | print scene
// An expect that fails prints a clear line and counts as a failure.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Runtime;
class Host;

class ScriptRunner {
 public:
  ScriptRunner(Runtime& rt, Host* host);
  // The app tells the runner which scene is shown.
  std::function<std::string()> sceneName;

  bool runLine(const std::string& line);  // false on a failed expect or a bad line
  bool runFile(const std::string& path);
  bool runText(const std::string& text);
  int failures() const { return failures_; }

  // The verbs, for the test driver.
  void wait(double ms);
  void tap(double x, double y);
  bool tapName(const std::string& name);
  void touch(double x, double y, const std::string& phase, int64_t id = 1);
  void drag(double x1, double y1, double x2, double y2, double ms);
  void hold(double x, double y, double ms);
  void key(const std::string& name);
  void tilt(double x, double y, double z);
  void shake();
  bool shot(const std::string& path);

 private:
  Runtime& rt_;
  Host* host_;
  int failures_ = 0;
  void fail(const std::string& why);
};

}  // namespace platform
