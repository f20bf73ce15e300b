// The command line of the `dawnling` executable.
#include "app/main_cli.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/catalogue.hpp"
#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "platform/host.hpp"
#include "platform/media.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/script.hpp"

namespace dawnling {

namespace fs = std::filesystem;

// Turns the program's arguments into a running app, and the outcome into an exit status.
// dawnlingMain has parseCommandLine fill a CommandLine, answers a bad line or a plea for help by
// itself, and hands the rest to runDawnling. There the folders are checked first; then a Runtime,
// a Host and an App are built in that order, and a script or the event loop drives them.
std::string usage() {
  return "usage: dawnling [--assets DIR] [--documents DIR] [--headless] [--script FILE] [--seed N]";
}

std::string help() {
  return "Options:\n"
         "  --assets DIR      the generated resource folder (default: the build's assets folder)\n"
         "  --documents DIR   where state files, DWL.db, recordings and artworks are kept\n"
         "                    (default: ~/.local/share/dawnling)\n"
         "  --headless        no window: dummy video and audio, software renderer, virtual clock\n"
         "  --script FILE     drive the app with a script, one command a line\n"
         "  --seed N          the random source, 0 to 18446744073709551615\n"
         "  --help, -h        this text\n"
         "\n"
         "Script commands (durations in ms, at most a day; points in the 1280 x 720 content area):\n"
         "  wait MS                      let the clock run\n"
         "  tap X Y | tap NAME           a short press at a point, or at the centre of the first object so named\n"
         "  touch X Y began|moved|ended|cancelled [ID]\n"
         "  drag X1 Y1 X2 Y2 MS          press, move, release\n"
         "  hold X Y MS                  press and hold\n"
         "  key back|return|backspace    the back key (Escape in the window), or a key of the focused text field\n"
         "  type TEXT                    type into the focused text field\n"
         "  tilt X Y Z | shake           accelerometer readings (in g) and a shake\n"
         "  photo cancel|FILE            the answer of the photo library's picker\n"
         "  camera none|cancel|FILE      the camera: none there, cancelled, or a picture taken\n"
         "  scene NAME                   change straight to a scene (replays of the monkey test)\n"
         "  shot FILE.png                a picture of the screen\n"
         "  expect scene NAME | expect file NAME VALUE\n"
         "  print scene\n"
         "`tap NAME` takes a display object's name: buttons are named after their pictures (dashboardReadToMe,\n"
         "games_btn), alert buttons alert.button1, alert.button2; the tests under tests/ show each scene's names.\n";
}

// Options are read left to right, so a repeated one keeps its last value. --help does not end the
// reading: `--help --bogus` still fails on the second word.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, const std::string& defaultAssets,
                                            std::string& error) {
  CommandLine cl;
  cl.assets = defaultAssets;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so that the loop's own ++i steps past it and it is not read as an
    // option. An empty argument counts as missing.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--assets") {
      if (!value(cl.assets)) return std::nullopt;
    } else if (a == "--documents") {
      if (!value(cl.documents)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(cl.script)) return std::nullopt;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--seed") {
      std::string n;
      if (!value(n)) return std::nullopt;
      // Every 64-bit value, 0 to 18446744073709551615.
      errno = 0;
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(n.c_str(), &end, 10);
      // strtoull alone would accept a leading space or sign and turn -1 into 18446744073709551615,
      // hence the digits-only test. 18446744073709551616 passes that test but sets ERANGE; errno
      // was cleared above because a successful call leaves an older error standing.
      if (n.find_first_not_of("0123456789") != std::string::npos || *end != '\0' || errno == ERANGE) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + n + "\"";
        return std::nullopt;
      }
      cl.seed = seed;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return cl;
}

// An empty variable counts as unset; otherwise an empty XDG_DATA_HOME would give "/dawnling" at
// the root. The folder is only named here, and runDawnling creates it.
std::string defaultDocumentsDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/dawnling";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/dawnling";
  return (fs::temp_directory_path() / "dawnling-documents").string();
}

int runDawnling(const CommandLine& cl, const std::function<void(App&)>& install) {
  if (cl.headless) {
    // The final 0 keeps a driver that the environment already names. SDL reads these variables
    // when it starts, so they are set before the Host is built.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  std::error_code ec;
  const std::string documents = cl.documents.empty() ? defaultDocumentsDir() : cl.documents;
  fs::create_directories(documents, ec);
  if (ec) {
    std::cerr << "dawnling: cannot make the documents folder " << documents << ": " << ec.message() << "\n";
    return 2;
  }
  if (!fs::is_directory(cl.assets, ec)) {
    std::cerr << "dawnling: no resource folder at " << cl.assets << "\n";
    return 2;
  }
  // mkdtemp writes the unique name over the six X's in place, so it is given the string's own
  // buffer. Coming after the folder checks, it leaves nothing to clean up when one of them returns
  // early.
  std::string tmpl = (fs::temp_directory_path() / "dawnling-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::cerr << "dawnling: cannot make a temporary folder\n";
    return 2;
  }
  const std::string temp = tmpl;

  int status = 0;
  {
    // The inner block destroys the App, the Host and the Runtime, in that order, before their
    // temporary folder is deleted below. status is declared outside it to outlast them.
    platform::RuntimeConfig rc;
    rc.virtualClock = cl.headless;
    rc.resourceDir = cl.assets;
    rc.documentsDir = documents;
    rc.tempDir = temp;
    rc.seed = cl.seed;
    rc.writeBehind = true;  // state files never hold up a frame
    rc.decodeBehind = true;  // pictures and sounds decode off the event thread; screenshots wait for them
    platform::Runtime runtime(rc);
    platform::HostConfig hc;
    hc.headless = cl.headless;
    platform::Host host(runtime, hc);
    if (!host.ok()) {
      std::cerr << "dawnling: the display could not be started\n";
      status = 2;
    } else {
      platform::Runtime::stopOnSignals();
      App app(runtime);
      host.onTextInput = [&app](const std::string& s) { app.native->onTextInput(s); };
      host.onKeyName = [&app](const std::string& k) { app.native->onKey(k); };
      app.media->renderer = host.renderer();
      // Modules register first, then the caller's install, and start() comes last so that it finds
      // both in place. dawnlingMain passes nullptr, which becomes an empty function and is
      // skipped.
      installModules(app);
      if (install) install(app);
      app.start();
      if (!cl.script.empty()) {
        platform::ScriptRunner script(runtime, &host);
        script.sceneName = [&app] { return app.currentScene(); };
        script.media = app.media.get();
        script.changeScene = [&app](const std::string& name) {
          if (app.stagehand) app.stagehand->changeScene(name, "fade");
        };
        script.typeText = [&app](const std::string& text) { return app.native->typeIntoFocus(text); };
        script.editKey = [&app](const std::string& key) { return app.native->onKey(key); };
        // Headless, runFile's result settles the status and the event loop is not entered. With a
        // window, startFile sets the script going and runtime.run() keeps the app alive until the
        // callback notes any failures and quits the loop. If startFile returns false, the loop is
        // not entered and the status is 1.
        if (cl.headless) {
          if (!script.runFile(cl.script)) status = 1;
        } else if (script.startFile(cl.script, [&](int failures) {
                     if (failures > 0) status = 1;
                     runtime.quit();
                   })) {
          runtime.run();
        } else {
          status = 1;
        }
      } else if (cl.headless) {
        std::cerr << "dawnling: --headless without --script has nothing to do\n";
      } else {
        runtime.run();
      }
    }
  }
  fs::remove_all(temp, ec);
  // A signal outranks the status gathered so far. 128 plus its number is the shell's convention:
  // SIGTERM, 15, gives 143.
  if (const int sig = platform::Runtime::stopSignal()) {
    std::cerr << "dawnling: stopped by signal " << sig << "\n";
    return 128 + sig;
  }
  return status;
}

int dawnlingMain(int argc, char** argv, const std::string& defaultAssets) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = parseCommandLine(args, defaultAssets, error);
  if (!cl) {
    std::cerr << "dawnling: " << error << "\n" << usage() << "\n";
    return 2;
  }
  // Answered before runDawnling, so that asking for help creates no folder and starts no display.
  if (cl->help) {
    std::cout << usage() << "\n\n" << help();
    return 0;
  }
  return runDawnling(*cl, nullptr);
}

}  // namespace dawnling
