// The command line of the `dawnling` executable: options, the platform host, the App, and either a script or
// the real loop. The exit status is 0, 1 when a script line failed, 2 for a bad command line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dawnling {

class App;

struct CommandLine {
  std::string assets;     // --assets DIR
  std::string documents;  // --documents DIR
  bool headless = false;  // --headless
  std::string script;     // --script FILE
  uint64_t seed = 0;      // --seed N (0: from the wall clock)
  bool help = false;
};

std::string usage();
// The options and the script commands, for --help.
std::string help();
// args without the program name; nullopt with `error` set for a bad command line.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, const std::string& defaultAssets,
                                            std::string& error);
// $XDG_DATA_HOME/dawnling, else ~/.local/share/dawnling.
std::string defaultDocumentsDir();
// Runs the app. `install` runs after the app's own modules are registered, before the start-up (tests use it).
int runDawnling(const CommandLine& cl, const std::function<void(App&)>& install = {});
int dawnlingMain(int argc, char** argv, const std::string& defaultAssets);

}  // namespace dawnling
