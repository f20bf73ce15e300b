// Puts the pop-up object, the daily reward module and the scenes of the about, achievements, weekly-award and
// feedback screens into the App: the start-up hooks and the scene catalogue.
#include "core/app.hpp"
#include "shell/RewardScreen.hpp"
#include "shell/aboutus.hpp"
#include "shell/alert.hpp"
#include "shell/coins.hpp"
#include "shell/feedbackForm.hpp"
#include "shell/weeklyAward.hpp"

namespace dawnling {

void installAlert(App& app) {
  app.hooks.createAlert = [](App& a) { a.AlertObj = Alert::Create(a); };
  app.hooks.loadCoins = [](App& a) { a.coins = std::make_shared<Coins>(a); };
  app.registerScene<Aboutus>("aboutus");
  app.registerScene<RewardScreen>("RewardScreen");
  app.registerScene<WeeklyAward>("weeklyAward");
  app.registerScene<FeedbackForm>("feedbackForm");
}

}  // namespace dawnling
