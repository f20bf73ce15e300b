// The feedback form "feedbackForm": name, phone, e-mail, comments, a suggestion, a rating of one to five stars
// and the features liked most, sent to the maker's web service. Entering the form registers the device with the
// same service; its reply is the user id of the feedback. Every query value is URL-encoded, a reply counts only
// with a 2xx status, and the form returns to the scene that opened it (the home menu when there is none).
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/net.hpp"
#include "platform/timer.hpp"

namespace platform {
class TextField;
struct TextFieldEvent;
}  // namespace platform

namespace dawnling {

class FeedbackForm : public SceneModule {
 public:
  explicit FeedbackForm(App& app);
  ~FeedbackForm() override;
  GroupPtr create(const SceneParams& params) override;
  void clean1() override {}
  // Takes down what is left of the form (after the back key, its native controls and check boxes).
  void clean() override;

  // A query value: line feeds become CR LF, then every byte but letters, digits and "-._~" is percent-encoded
  // and a blank becomes "+".
  static std::string urlencode(const std::string& text);
  // Cancel: takes the form down and returns to the scene that opened it.
  void hideNative2();
  // Puts textBox1 at y and each next control 80 lower, the two buttons at y + 540, the labels beside them.
  void setTextBoxPositions(double y);
  // The submit action.
  void submit();
  // The input handler of the five text controls.
  void onInput(const platform::TextFieldEvent& e);
  // Presses check box i (1-6) and full star i (1-5), as a tap does.
  void pressCheckBox(int i);
  void pressStar(int i);

  // The feedback request's address for the values now held (the creation date from `clock`).
  std::string feedbackUrl() const;
  // The registration request's address.
  std::string registrationUrl() const;

  // --- The form's values ---
  std::optional<std::string> userId;  // the registration reply; none when it failed
  std::string name, email, phone;
  int rating = 0;
  std::string comments = "NULL", suggestion = "NULL";
  std::array<bool, 6> checked{};  // boxes 1-6: story, avatar, colouring, gallery, recording, games

  // --- Module fields ---
  platform::GroupPtr mailFormGroup;
  std::shared_ptr<platform::RectShape> userInformationBox;
  std::shared_ptr<platform::TextField> textBox1, textBox2, textBox3, textBox4, textBox5;
  std::shared_ptr<platform::Image> submit_button, cancel_button;
  platform::HttpReply response2;
  std::shared_ptr<platform::Text> message;
  std::array<std::shared_ptr<platform::Image>, 5> fullStars{};
  std::array<platform::GroupPtr, 6> checkBoxes{};
  std::string returnScene = "dashboard";

  // The local time of a submission; tests set their own.
  std::function<std::tm()> clock;

  static constexpr const char* kFont = "chinacat";
  static constexpr const char* kCommentsHint = "Give your comments here.....";
  static constexpr const char* kSuggestionHint = "Give your suggestions here.....";

 private:
  GroupPtr group_;
  std::array<std::shared_ptr<platform::Text>, 5> labels_{};
  std::array<std::shared_ptr<platform::Line>, 6> ticks_{};
  platform::TimerPtr boxesTimer_;
  bool leaving_ = false;
  std::string service(const std::string& path) const;
  std::shared_ptr<platform::TextField> control(const std::string& myName) const;
  void makeCheckBoxes();
  void takeDown();
  void leave();
  void networkError();
};

}  // namespace dawnling
