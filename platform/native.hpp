// Native-style services drawn in-app above every scene (on the display's overlay): alerts with buttons, text
// fields and boxes with a keyboard from SDL text input, open URL, system information, idle timer, status bar,
// ending the app and the store-rating prompt. Everything can be answered from tests and scripts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.hpp"

namespace platform {

class Runtime;

struct AlertHandle;
using AlertPtr = std::shared_ptr<AlertHandle>;

struct TextFieldEvent {
  std::string phase;  // "began", "editing", "ended", "submitted"
  std::string text;
  std::string newCharacters;
};

class TextField : public Group {
 public:
  bool multiline = false;
  std::string placeholder;
  std::string inputType = "default";  // "default", "number", "phone", "email"
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  std::function<void(const TextFieldEvent&)> onInput;
  double fieldWidth = 0, fieldHeight = 0;
  double fontSize = 20;
  bool focused = false;
  // Called by Native; exposed so tests can type.
  void typeText(const std::string& utf8);
  void backspace();
  void submit();

 private:
  friend class Native;
  std::string text_;
  std::shared_ptr<Text> shown_;
  void refresh();
};
using TextFieldPtr = std::shared_ptr<TextField>;

class Native {
 public:
  explicit Native(Runtime& rt);
  ~Native();

  // One to three buttons; onButton gets the 1-based index of the button pressed, or 0 for a cancel.
  AlertPtr showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                     std::function<void(int index)> onButton = {});
  void cancelAlert(const AlertPtr& a);
  bool alertShown() const;
  // The alert on top: title, message and button texts (empty when none).
  std::string topAlertTitle() const;
  std::string topAlertMessage() const;
  std::vector<std::string> topAlertButtons() const;
  // Presses button index (1-based) of the top alert, as a touch on it would.
  bool pressAlertButton(int index);
  // When set, every alert is answered at once with this index (tests and scripts); 0 = off.
  int autoAnswer = 0;

  TextFieldPtr newTextField(double x, double y, double w, double h, Group* parent = nullptr);
  TextFieldPtr newTextBox(double x, double y, double w, double h, Group* parent = nullptr);
  void setKeyboardFocus(const TextFieldPtr& f);  // null hides the keyboard
  TextFieldPtr keyboardFocus() const;
  // Text input from SDL (called by the host) goes to the focused field.
  void onTextInput(const std::string& utf8);
  void onKey(const std::string& keyName);  // "backspace", "return"

  // Opens a URL with xdg-open (or records it when openUrlHook is set); false when the URL is not http(s).
  bool openURL(const std::string& url);
  std::function<void(const std::string&)> openUrlHook;
  std::vector<std::string> openedUrls;

  // System information.
  std::string platformName() const;     // "Linux"
  std::string platformVersion() const;
  std::string model() const;
  std::string installId();              // app-scoped, kept in the documents folder
  void setIdleTimer(bool on) { idleTimer_ = on; }
  bool idleTimer() const { return idleTimer_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }
  void requestExit();                   // ends the app after this frame
  bool exitRequested() const { return exitRequested_; }
  // The store-rating prompt: opens the store address (empty address: prints that none is set).
  void showRatingPrompt(const std::string& storeUrl);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
  bool idleTimer_ = true;
  bool statusBarHidden_ = false;
  bool exitRequested_ = false;
};

}  // namespace platform
