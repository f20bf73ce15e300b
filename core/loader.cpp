// The sound registries `loader` and `loader1`.
#include "core/loader.hpp"

#include <unistd.h>

#include <exception>
#include <fstream>
#include <vector>

#include "core/app.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

namespace dawnling {

// Keeps sounds by file name and remembers which channel each one was last started on. Loading
// fills the sound map, playing gives each start a serial number and records it for both channel
// and name, and stopping compares those records so that a reused channel is left alone. Callbacks
// and delayed plays hold weak pointers, so the registry must be owned by a shared_ptr for them to
// reach it. The App and its audio must outlive the registry, whose destructor disposes of the
// sounds still loaded.
Loader::Loader(App& app, Kind kind) : app_(app), kind_(kind) {}

Loader::~Loader() {
  for (auto& [name, sound] : sounds_) app_.audio->dispose(sound);
}

void Loader::showDebug(const std::string& message) const {
  if (debug) platform::print("Loader DEBUG: " + message);
}

bool Loader::loadAudio(const std::string& name, const std::string& folder) {
  showDebug("loadAudio - Loading Audio '" + name + "'.");
  // Sounds are keyed by name alone, so a second load of the same name from another folder keeps
  // the first sound and still gives true.
  if (sounds_.count(name)) {
    showDebug("loadAudio - Audio '" + name + "' is already loaded.");
    return true;
  }
  // The name is joined to a folder below, so it is checked before a path is built from it.
  if (!platform::Files::safeName(name)) return false;
  // Main takes the given folder, then PATH; Second starts with nothing. Whatever is still empty
  // falls back to the resource folder on the next line.
  std::string dir = kind_ == Kind::Second ? "" : (folder.empty() ? app_.PATH : folder);
  if (dir.empty()) dir = app_.files().dir(platform::Dir::Resource);
  platform::SoundPtr sound;
  try {
    sound = app_.audio->load(dir + "/" + name);
  } catch (const std::exception&) {
    return false;
  }
  if (!sound) return false;
  sounds_[name] = sound;
  showDebug("loadAudio - Audio '" + name + "' succesfully loaded.");
  return true;
}

bool Loader::playAudio(const std::string& name, platform::PlayOptions options) {
  showDebug("playAudio - Going to play audio '" + name + "'.");
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    showDebug("playAudio - Audio '" + name + "' was not loaded by loader.loadAudio() or not loaded at all.");
    return true;
  }
  // Channel numbers are reused, so each start gets its own serial number to tell one play from
  // another on the same channel.
  const uint64_t play = nextPlay_++;
  std::weak_ptr<Loader> self = weak_from_this();
  // The caller's callback is moved out before its slot is overwritten; the wrapper calls it last,
  // even when this registry is already gone.
  auto callerDone = std::move(options.onComplete);
  options.onComplete = [self, play, callerDone](int channel, bool completed) {
    if (auto s = self.lock()) {
      auto p = s->playOn_.find(channel);
      // The entry is cleared only if it still belongs to this play. If play 5 on channel 2 reports
      // its end after play 6 has started there, playOn_[2] is 6 and stays.
      if (p != s->playOn_.end() && p->second == play) s->playOn_.erase(p);
    }
    if (callerDone) callerDone(channel, completed);
  };
  int channel = 0;
  try {
    channel = app_.audio->playAtFullVolume(it->second, std::move(options));
  } catch (const std::exception&) {
    return false;
  }
  // Nothing is recorded for a failed start, so the records of an earlier play of the name stay as
  // they were.
  if (channel <= 0) return false;
  ownerOf_[channel] = name;
  // A name started again while it still sounds now points to the newer channel; the earlier play
  // runs on and can no longer be stopped by name.
  channelOf_[name] = channel;
  playOn_[channel] = play;
  lastPlay_[name] = play;
  showDebug("playAudio - Audio '" + name + "' succesfully played.");
  return true;
}

void Loader::stopAudio(const std::string& name) {
  const bool main = kind_ == Kind::Main;
  if (main) platform::print("stopAudio _ outsidee" + std::string(24, '-'));
  auto it = channelOf_.find(name);
  if (it == channelOf_.end()) return;
  if (main) platform::print("stopAudio" + std::string(24, '-'));
  const int channel = it->second;
  // Example: A plays on channel 3 and ends, then B starts there. ownerOf_[3] is now B, so stopping
  // A does nothing. If the other registry took the channel instead, the end of A has removed
  // playOn_[3], with the same result.
  const bool active = app_.audio->isActive(channel);
  auto owner = ownerOf_.find(channel);
  auto holder = playOn_.find(channel);
  auto latest = lastPlay_.find(name);
  // The channel must still carry this registry's latest play of the name: a channel taken since by another
  // name, or freed and taken by the other registry, is left playing.
  const bool ours = owner != ownerOf_.end() && owner->second == name && holder != playOn_.end() &&
                    latest != lastPlay_.end() && holder->second == latest->second;
  if (active && ours) {
    if (main) platform::print("tabaudio with " + std::to_string(channel) + " true " + name);
    app_.audio->stop(channel);
  }
}

void Loader::stopAndPlay(const std::string& name) {
  stopAudio(name);
  std::weak_ptr<Loader> self = weak_from_this();
  // The timer holds a weak pointer, so a registry destroyed within the 33 ms is not kept alive and
  // the play is dropped. A name unloaded in that time plays nothing.
  app_.runtime.timers().performWithDelay(33, [self, name] {
    if (auto s = self.lock()) s->playAudio(name);
  });
}

void Loader::pauseAudio(const std::string& name) {
  auto it = channelOf_.find(name);
  if (it != channelOf_.end()) app_.audio->pause(it->second);
}

void Loader::resumeAudio(const std::string& name) {
  auto it = channelOf_.find(name);
  if (it != channelOf_.end()) app_.audio->resume(it->second);
}

void Loader::pauseAllAudio() {
  for (auto& [name, channel] : channelOf_) app_.audio->pause(channel);
}

void Loader::resumeAllAudio() {
  for (auto& [name, channel] : channelOf_) app_.audio->resume(channel);
}

bool Loader::unloadAudio(const std::string& name) {
  showDebug("unloadAudio - Unloading audio '" + name + "'.");
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    showDebug("unloadAudio - Audio '" + name + "' was not loaded by loader.loadAudio() or not loaded at all.");
    return true;
  }
  auto ch = channelOf_.find(name);
  // The channel is stopped before the sound is disposed of, so that it is not released while this
  // channel still plays it.
  if (ch != channelOf_.end()) app_.audio->stop(ch->second);
  app_.audio->dispose(it->second);
  sounds_.erase(it);
  if (ch != channelOf_.end()) channelOf_.erase(ch);
  lastPlay_.erase(name);
  showDebug("unloadAudio - Audio '" + name + "' succesfully unloaded.");
  return true;
}

void Loader::unloadAllAudio() {
  // The names are copied first because unloadAudio erases from sounds_, which would invalidate
  // both the loop's iterator and a reference to the key.
  std::vector<std::string> names;
  for (auto& [name, sound] : sounds_) names.push_back(name);
  for (const auto& name : names) {
    if (kind_ == Kind::Main) platform::print("unloadAllAudio" + std::string(41, '-'));
    unloadAudio(name);
  }
}

double Loader::getAudioDuration(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? 0 : app_.audio->durationMs(it->second);
}

void Loader::setVolume(double volume, const std::string& name) {
  auto it = channelOf_.find(name);
  if (it != channelOf_.end()) app_.audio->setVolume(it->second, volume);
}

bool Loader::audioExists(const std::string& name) const { return sounds_.count(name) != 0; }

// 0 can stand for "none" because playAudio records channels above 0 only.
int Loader::channelOf(const std::string& name) const {
  auto it = channelOf_.find(name);
  return it == channelOf_.end() ? 0 : it->second;
}

std::string Loader::ownerOf(int channel) const {
  auto it = ownerOf_.find(channel);
  return it == ownerOf_.end() ? "" : it->second;
}

void Loader::garbageCollect() {
  if (!debug) return;
  long pages = 0, resident = 0;
  // The second field of statm is the resident size in pages. With 4096-byte pages, 5000 pages give
  // 5000 * 4 = 20000 KB. The figure is printed; no sound or record is released here.
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  const long kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
  showDebug("garbageCollect - Cleaning memory: " + std::to_string(kb) + " KB");
}

}  // namespace dawnling
