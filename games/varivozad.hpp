// "varivozad": the first version of the basketball game, which no scene opens. It plays as "basketballgame"
// on its own raw layout, files and numbers, with three differences of play: every third goal of a scoring run
// adds five seconds; a hard-mode round ends in one of the app's pop-ups instead of the result panel; and the
// easy and medium result panel can share the score to the social network.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "games/basketballgame.hpp"

namespace platform {
struct SocialEvent;
}

namespace dawnling {

class Varivozad : public Basketballgame {
 public:
  explicit Varivozad(App& app);
  ~Varivozad() override;

  // Goals of consecutive scoring throws; 0 at each round start and after a throw that missed.
  int goalStreak = 0;

  // The result panel's share button: network test, parental gate, sign-in, the post shown to be sent, sign-out,
  // then the thank-you or the failure panel.
  void shareRelease();
  // What the share posts for `goals` at the given local time.
  static std::string shareMessage(int goals, int hour24, int minute, int second);
  // The local time of day; tests may replace it.
  std::function<std::tm()> localTime;
  UiButtonPtr shareBtn;

 protected:
  void goalScored() override;
  void floorContact() override;
  void roundEnded() override;
  void addPanelExtras(platform::Group& panel) override;
  void removePanelAfterNextMode(const platform::GroupPtr& panel) override;
  void roundStarting() override { goalStreak = 0; }
  // The general way home, after the scene's clock, hoop and contacts have stopped.
  void backKey() override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  void signIn();
  void onShareEvent(const platform::SocialEvent& e, int goals);
};

}  // namespace dawnling
