// The home menu "dashboard": the full-screen background, eight feature buttons that open the app's features,
// the about, rate and like buttons and the row of other-story pictures. Each visit pins the award counters and
// settles the jingle. The first feature tap of a visit wins; outside links pass the parental gate first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/scene_module.hpp"
#include "platform/event.hpp"

namespace dawnling {

class UiButton;

class Dashboard : public SceneModule {
 public:
  explicit Dashboard(App& app);
  ~Dashboard() override;

  GroupPtr create(const SceneParams& params) override;
  void clean1() override {}
  void clean() override {}
  // The question "Are you sure you want to exit?".
  void backKey() override;

  // The like and rate actions, and the first other-story picture's action.
  bool facebooklikecall();
  bool googlerateupcall();
  bool openPlay(platform::Event& event);
  // The feature tap of a button by its name; true (the tap is consumed).
  bool featureTap(const std::string& myName);

  // One visit's state.
  GroupPtr group;
  bool tapLock = false;
  bool featureChosen = false;

 private:
  // Runs `open` after the parental gate, with the like/rate timing and analytics.
  bool outsideLink(const std::string& feature, std::function<void()> open);
  // False once the module is released, for the like and rate timers that outlive the visit.
  std::shared_ptr<bool> visit_ = std::make_shared<bool>(true);
};

}  // namespace dawnling
