// Microphone recording (SDL audio capture, mono S16, 44,100 Hz unless set otherwise) into memory, written when
// the recording stops through libsndfile: AIFF for ".aif"/".aiff", WAV for ".wav", CAF for ".caf". The file is
// written atomically (a temporary file, then a rename). With the audio service's fake microphone set, samples
// come from it as the runtime clock passes and no device is opened.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Audio;

class Recorder {
 public:
  static constexpr int kDefaultSampleRate = 44100;

  explicit Recorder(Audio& audio);
  ~Recorder();  // a recording that runs is stopped and its file written
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void setSampleRate(int hz);  // takes effect at the next start; 8,000 .. 192,000
  int sampleRate() const;

  // Starts recording into fullPath (replaced when the recording stops). false, one printed line and
  // lastError() when the ending is not one of the above, a recording already runs, or no microphone can
  // be opened (SDL's dummy driver, which only gives silence, counts as none; the disk driver is one).
  bool start(const std::string& fullPath);
  // Stops and writes the file; false (with a printed line and lastError) when nothing was recording or the
  // file cannot be written.
  bool stop();
  bool isRecording() const;
  double recordedMs() const;  // length recorded so far
  const std::string& lastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
