// Full-screen playback of a video file (FFmpeg): the picture is an Image on the display's overlay, fitted to
// the content area over a black screen; the sound plays through Audio and is the clock the picture follows,
// so picture and sound stay together through pauses. A tap on the video shows pause/play and close buttons for
// a few seconds; close ends playback. Decoding runs on a worker thread; under the virtual clock each frame
// waits for the picture it needs, so playback is the same on every run. A missing or damaged file prints one
// line and ends with an error completion.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio.hpp"

namespace platform {

class Runtime;
class Group;
class Image;

struct VideoOptions {
  bool controls = true;  // a tap on the video shows the buttons for kControlsMs
  // As a phone's full-screen player does: a "system" event "applicationSuspend" when the picture takes the
  // screen and "applicationResume" when playback ends (before onComplete).
  bool suspendApp = false;
  // completed = true at the natural end; false when closed or when the file could not be played (error then
  // says why; it is empty after close()). Called once, on the event thread, after the view has gone.
  std::function<void(bool completed, const std::string& error)> onComplete;
};

class VideoPlayer {
 public:
  static constexpr double kControlsMs = 3000;

  VideoPlayer(Runtime& rt, Audio& audio);
  ~VideoPlayer();  // ends playback without calling onComplete
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Starts playing a file (full path). false when a video is already playing (nothing changes), or when the
  // file does not exist (its error completion then follows at the next frame).
  bool play(const std::string& fullPath, VideoOptions options = {});
  void pause();
  void resume();
  void close();  // onComplete(false, "")

  bool isPlaying() const;  // from play() to the completion, paused or not
  bool isPaused() const;   // by pause() or by a system suspend
  bool started() const;    // the picture and sound are under way (the file is open and decoded ahead)
  // The playback clock in ms from the start: the sound's position while it plays.
  double positionMs() const;
  double durationMs() const;    // known once the whole file has been read (0 before)
  double shownFrameMs() const;  // the time stamp of the picture on screen; -1 before the first
  int framesShown() const;
  int soundChannel() const;  // the Audio channel of the sound, 0 when there is none
  SoundPtr sound() const;    // the decoded sound track (null when the file has none)
  std::shared_ptr<Group> view() const;     // null while nothing is shown
  // The Image on screen. Each new picture is a new PixelData with a new id (the old one is let go).
  std::shared_ptr<Image> picture() const;
  bool controlsVisible() const;

 private:
  struct State;
  Runtime& rt_;
  Audio& audio_;
  std::unique_ptr<State> s_;
};

}  // namespace platform
