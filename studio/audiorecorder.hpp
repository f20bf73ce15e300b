// The recorder object `audiorecorder`: records the microphone into one file of the documents folder and plays
// back one recorded file of that folder at a time. A playback's completion (its end, or a stop of the app's
// audio) clears both playback flags and, when a callback is set, stops all audio and then calls it. The
// completion of a playback that a later PlaySound replaced, or that ends after Destroy, is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio.hpp"

namespace platform {
class Recorder;
}

namespace dawnling {

class App;

class Audiorecorder {
 public:
  using Callback = std::function<void()>;

  explicit Audiorecorder(App& app);
  ~Audiorecorder();  // as Destroy
  Audiorecorder(const Audiorecorder&) = delete;
  Audiorecorder& operator=(const Audiorecorder&) = delete;

  static std::unique_ptr<Audiorecorder> Create(App& app) { return std::make_unique<Audiorecorder>(app); }

  void OnCompleteSound();
  // The press of a record or playback button: halts a running playback, marks a halted one as running again,
  // else stops or starts the armed recording. False when a recording could not be started or its file could
  // not be written (the platform has printed why); true otherwise, also when nothing happened.
  bool RecButtonPress();
  // Arms a new recording into dataFileName at 44,100 Hz; recording starts at the next RecButtonPress.
  void InitRecording();
  bool IsRecording() const;
  void SetFileName(const std::string& name) { dataFileName = name; }
  const std::string& GetFileName() const { return dataFileName; }
  // Plays a file of the documents folder; a file that cannot be opened for reading changes nothing.
  void PlaySound(const std::string& file);
  void UnloadLastPlayedFile();
  void Destroy();
  void setSELF() { fSoundPlaying = fSoundPaused = false; }
  void setCallBack(Callback callback) { _callback1 = std::move(callback); }

  bool armed() const { return r != nullptr; }

  std::unique_ptr<platform::Recorder> r;
  bool fSoundPlaying = false;
  bool fSoundPaused = false;
  std::string dataFileName;
  platform::SoundPtr playbackSoundHandle;
  Callback _callback1;

 private:
  App& app_;
  std::string recordPath_;  // the full path r records into
  uint64_t playback_ = 0;   // the number of the latest PlaySound; older completions are dropped
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace dawnling
