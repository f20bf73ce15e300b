// The recorder object: one armed recording at a time through the platform's recorder, and one playback at a
// time through the platform's audio.
#include "studio/audiorecorder.hpp"

#include <filesystem>
#include <fstream>

#include "core/app.hpp"
#include "platform/files.hpp"
#include "platform/recorder.hpp"

namespace dawnling {

Audiorecorder::Audiorecorder(App& app) : app_(app) {}

Audiorecorder::~Audiorecorder() { Destroy(); }

void Audiorecorder::OnCompleteSound() {
  fSoundPlaying = false;
  fSoundPaused = false;
  if (!_callback1) return;
  app_.audio->stopAll();
  auto callback = _callback1;  // the callback may replace itself
  callback();
}

bool Audiorecorder::RecButtonPress() {
  if (fSoundPlaying) {
    fSoundPlaying = false;
    fSoundPaused = true;
    app_.audio->stopAll();
    return true;
  }
  if (fSoundPaused) {
    fSoundPlaying = true;
    fSoundPaused = false;
    return true;
  }
  if (!r) return true;
  if (r->isRecording()) {
    // The next recording needs a new InitRecording, whether or not this file could be written.
    const bool written = r->stop();
    r.reset();
    return written;
  }
  fSoundPlaying = false;
  fSoundPaused = false;
  return r->start(recordPath_);
}

void Audiorecorder::InitRecording() {
  const std::string path = app_.files().path(dataFileName, platform::Dir::Documents);
  if (path.empty()) {
    platform::print("Recorder: \"" + dataFileName + "\" is no file name of the documents folder");
    r.reset();
    return;
  }
  // A recording that still runs into the old object is finished before it is let go.
  r = std::make_unique<platform::Recorder>(*app_.audio);
  r->setSampleRate(44100);
  recordPath_ = path;
}

bool Audiorecorder::IsRecording() const { return r && r->isRecording(); }

void Audiorecorder::PlaySound(const std::string& file) {
  const std::string path = app_.files().path(file, platform::Dir::Documents);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec) || !std::ifstream(path, std::ios::binary))
    return;
  fSoundPlaying = true;
  fSoundPaused = false;
  UnloadLastPlayedFile();
  playbackSoundHandle = app_.audio->load(path);
  const uint64_t number = ++playback_;
  std::weak_ptr<int> alive = alive_;
  app_.audio->playAtFullVolume(playbackSoundHandle, {.onComplete = [this, alive, number](int, bool) {
                                 if (alive.expired() || number != playback_) return;
                                 OnCompleteSound();
                               }});
}

void Audiorecorder::UnloadLastPlayedFile() {
  if (!playbackSoundHandle) return;
  app_.audio->dispose(playbackSoundHandle);
  playbackSoundHandle = nullptr;
}

void Audiorecorder::Destroy() {
  ++playback_;  // a completion still on its way finds no playback of this object
  UnloadLastPlayedFile();
  if (r && r->isRecording()) r->stop();
  r.reset();
  _callback1 = nullptr;
}

}  // namespace dawnling
