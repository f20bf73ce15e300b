// The page record: everything in which the story pages differ that the page engine reads as data (the verse and
// its layout and timing, the narration, the intro zoom, the delays, the arrows, the first-visit help) and the
// switches by which the engine's few page-to-page differences are chosen. A page's scenery, activities, word
// hooks and tips targets are code of the page itself (StoryPage's hooks).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dawnling {

struct PageRecord {
  int pageNo = 1;                 // N: scene "story3shotN", switch key "shotN", prize index of the forward swipe
  std::string artFolder;          // "art/shotN"

  // --- Verse, layout and timing ---
  // The verse, its lines, its dashes and its timing table come from the page's verse file (readVerse).
  std::string verse;              // words separated by single blanks; "//b" marks a word drawn red in Read Myself
  std::array<int, 4> lineEnds{};  // number of the last word of lines 1 to 4 (0: the line is not used)
  double fontSize = 35;
  double firstLineY = 50;         // y of line 1 in the text group, content units
  std::vector<int> dashAfter;     // a "-" after each of these words
  // Page 1 makes its dashes with utility.displayText (7 points out, "chinacat" 35); the others at 10 points in
  // the verse font and size.
  bool dashesByDisplayText = false;
  std::vector<double> wordTimes;  // seconds: entry 1 the lead-in, entry k the time from word k-1 to word k

  // --- Narration and sounds (paths without the sound ending; mSndExt is added) ---
  std::string narrationFile;       // "audio/shotN/voice_0N"
  double narrationDelay = 0;       // ms from playaudiowithtext to the narration and word 1
  std::vector<std::string> sounds;  // effect sounds, in load order

  // --- Scenery ---
  // A layer of the page's own (extraGroup) that moves as one piece, raised above the rest of the scenery.
  bool hasExtraLayer = false;

  // --- Intro zoom (Read to Me) ---
  bool hasIntro = true;           // page 10 has none
  double introX = 0, introY = 0, introScale = 1;
  enum class Units { Raw, Design };
  Units introUnits = Units::Raw;  // Design: introX and introY are multiplied by lRatioX and lRatioY
  double zoomOutDelay = 0;        // ms from the start of the intro to cameraZoomOut
  enum class Hold { Package, Registry };
  // Which timer keeps the zoom-out delay: the pause-all package (a pause holds it) or the `timers` registry.
  Hold zoomOutTimer = Hold::Registry;

  // --- End of the narration and auto-swipe ---
  double endDelay = 200;                 // ms from narrationEnded to the end-of-narration buttons
  std::optional<double> autoSwipeDelay;  // ms from the end buttons to nextfun with auto-swipe on; none: never
  bool cancelPackageAtEnd = true;        // narrationEnded cancels the package's timers (pages 1 to 3)
  bool closeStripAtEnd = true;           // narrationEnded closes the page-shortcut strip (not on page 6)

  // --- Page turns ---
  bool hasLeftArrow = false;             // a leftArrow and the backward swipe (pages 2 to 10)
  bool prizeOnForwardSwipe = true;       // the forward swipe calls database.updatePrizeValue (pages 1 to 3)
  bool writesWhichShot = true;           // entry writes state::whichshot = 1 (pages 1 to 3 and 10)
  // Pages 2 to 10 hide both arrows and the Tips button when their narration starts.
  bool hideControlsAtNarrationStart = false;

  // --- Control bar ---
  bool tipsPulse = false;                // pulse the Tips button (pages 2 to 10)
  bool tipsHiddenInBothModes = false;    // page 1 hides the Tips button when it builds it, in both modes
  // How Read Myself first helps the reader: page 1's word hand, page 2's long-tap hint, the help card shown once
  // by itself (pages 3 and 10), or not at all (pages 4 to 9: the help card waits in the option row).
  enum class ReadMyselfHelp { WordHand, LongTapHint, Automatic, None };
  ReadMyselfHelp readMyselfHelp = ReadMyselfHelp::Automatic;
  int readMyselfHelpWord = 0;            // the word of the word hand or the long-tap hint

  // --- Physics ball (pages with one) ---
  bool hasBall = false;
  std::string ballSound = "audio/shot1/Sfx_Ball";
  double ballImpulseY = -30;
  // Pages whose ball shares the world with other bodies replay the knock only when a body named "ball" is hit.
  bool ballSoundOnlyForBall = false;

  // --- Page 1's own steps ---
  std::optional<double> animblockReleaseDelay;  // ms after entry at which the app-wide animblock goes false
  // Read Myself, the text panel's arrow: showing the panel hides the tips hands; hiding it removes the word-help
  // hand and, the first time (state::showTutS1), lays the first-visit tips.
  bool textArrowTutorial = false;

  // The record of pages 4 to 9 before the page's own values: its scene, folder and narration by number, the left
  // arrow, the controls hidden while the narrator reads, the pulsing Tips button, no first-visit help, and an
  // end of narration that cancels nothing; its verse read from its verse file.
  static PageRecord laterPage(int pageNo);

  // Fills verse, lineEnds, dashAfter and wordTimes from the page's verse file as built into the program, or
  // from the given text of a verse file. Each fault found is printed; the page keeps what could be read (a
  // fifth line and beyond join line 4).
  void readVerse();
  void readVerse(std::string_view text, const std::string& fileName);
  std::string verseFileName() const { return "verses/shot" + std::to_string(pageNo) + ".txt"; }

  std::string sceneName() const { return "story3shot" + std::to_string(pageNo); }
  std::string switchKey() const { return "shot" + std::to_string(pageNo); }
  int wordCount() const;
};

}  // namespace dawnling
