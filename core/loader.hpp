// A sound registry: sounds loaded, played, paused, stopped and unloaded by file name, with the channel each name
// last played on and the name that last started on each channel. `loader` and `loader1` are two separate
// registries of this class; they share only the platform's audio channels. Failures are silent: they show only
// in the results (and in "Loader DEBUG: " lines while `debug` is on).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio.hpp"

namespace dawnling {

class App;

class Loader : public std::enable_shared_from_this<Loader> {
 public:
  enum class Kind { Main, Second };  // `loader`, `loader1`
  Loader(App& app, Kind kind);
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Loads `name` from `folder` (a full folder path; empty: the app-wide PATH, the resource folder) unless it is
  // loaded already. `loader1` always loads from the resource folder. False when the file cannot be loaded or
  // the name would leave its folder.
  bool loadAudio(const std::string& name, const std::string& folder = "");
  // Plays a loaded name on a free channel (options: loops, -1 forever; onComplete) at volume 1. A name that is
  // not loaded plays nothing and gives true; a play that fails (no free channel) gives false.
  bool playAudio(const std::string& name, platform::PlayOptions options = {});
  // Stops the name's channel only while that channel still plays this registry's latest play of the name.
  void stopAudio(const std::string& name);
  // stopAudio, then playAudio 33 ms later.
  void stopAndPlay(const std::string& name);
  void pauseAudio(const std::string& name);
  void resumeAudio(const std::string& name);
  // Every channel recorded for a name (also one whose sound has ended since).
  void pauseAllAudio();
  void resumeAllAudio();
  // Stops the name's recorded channel, releases the sound and forgets the name; not loaded gives true.
  bool unloadAudio(const std::string& name);
  void unloadAllAudio();
  // The loaded sound's length in ms; 0 for a name that is not loaded.
  double getAudioDuration(const std::string& name) const;
  // Volume 0..1 of the channel on which the name last played; nothing for a name that has not played.
  void setVolume(double volume, const std::string& name);
  bool audioExists(const std::string& name) const;
  void garbageCollect();
  double getGarbageDelay() const { return garbageDelay_; }
  void setGarbageDelay(double ms) { garbageDelay_ = ms; }
  void showDebug(const std::string& message) const;
  void showError(const std::string&) const {}

  // The channel a name last played on (0 when none), and the name that last started on a channel.
  int channelOf(const std::string& name) const;
  std::string ownerOf(int channel) const;
  Kind kind() const { return kind_; }

  bool debug = false;

 private:
  App& app_;
  Kind kind_;
  std::map<std::string, platform::SoundPtr> sounds_;
  std::map<std::string, int> channelOf_;
  std::map<int, std::string> ownerOf_;
  // Which play of this registry holds each channel (cleared when that play ends), and each name's latest play.
  std::map<int, uint64_t> playOn_;
  std::map<std::string, uint64_t> lastPlay_;
  uint64_t nextPlay_ = 1;
  double garbageDelay_ = 200;
};

}  // namespace dawnling
