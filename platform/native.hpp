// Native-style services drawn in-app above every scene (on the display's overlay): alerts with buttons, text
// fields and boxes with a keyboard from SDL text input, open URL, system information, idle timer, status bar,
// ending the app and the store-rating prompt. Everything can be answered from tests and scripts.
//
// Object names on the overlay, for tests and scripts ("tap NAME"): "alert.button1".."alert.button3" and
// "alert.panel" on the top alert; text fields are named by the app.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.hpp"

namespace platform {

class Runtime;
class Native;

struct AlertHandle {
  std::string title, message;
  std::vector<std::string> buttons;
  std::function<void(int index)> onButton;
  GroupPtr group;     // on the overlay while shown
  bool open = true;
  int answer = -1;    // the index it was answered with (0 = cancel), -1 while open
};
using AlertPtr = std::shared_ptr<AlertHandle>;

class TextField;

struct TextFieldEvent {
  std::string phase;          // "began", "editing", "ended", "submitted"
  std::string text;           // the field's text after the change
  std::string newCharacters;  // editing: what was typed ("" for a deletion)
  std::string oldText;        // editing: the text before the change
  int numDeleted = 0;         // editing: characters removed
  TextField* target = nullptr;
};

// A single-line field or a multi-line box: a bordered panel with its text (or placeholder) and a caret when
// focused. Position is its centre. A touch on it focuses it. Made by Native::newTextField/newTextBox.
class TextField : public Group {
 public:
  TextField(Native& owner, std::weak_ptr<void> alive, bool multiline, double w, double h);

  const bool multiline;
  const std::string& text() const { return text_; }
  void setText(const std::string& t);  // no events, as a program change
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& p);
  double fontSize() const { return fontSize_; }
  void setFontSize(double size);
  void setTextColor(Color c);
  std::string font = "default";
  std::string inputType = "default";  // "default", "number", "phone", "email": a hint, not a filter
  double fieldWidth() const { return w_; }
  double fieldHeight() const { return h_; }
  bool focused() const { return focused_; }
  std::function<void(const TextFieldEvent&)> onInput;

  // What the keyboard does; Native calls these, tests may too. Single-line: a line feed submits.
  void typeText(const std::string& utf8);
  void backspace();
  void pressReturn();  // single-line: "submitted"; box: a line feed
  void submit();

  // The text as shown (the tail that fits the field).
  std::string shownText() const;

 private:
  friend class Native;
  Native* owner_;
  std::weak_ptr<void> alive_;
  std::string text_, placeholder_;
  double w_, h_;
  double fontSize_ = 20;
  Color textColor_{0.1, 0.1, 0.12, 1};
  bool focused_ = false;
  std::shared_ptr<RectShape> frame_, caret_;
  std::shared_ptr<Text> shown_, hint_;
  void build();
  void refresh();
  void send(TextFieldEvent e);
};
using TextFieldPtr = std::shared_ptr<TextField>;

class Native {
 public:
  // Must be made before the app adds its own "key" listeners, so that an alert takes the back key first,
  // and destroyed before the Runtime.
  explicit Native(Runtime& rt);
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  Runtime& runtime() { return rt_; }

  // One to three buttons (more are dropped with a console line; none gives "OK"). onButton gets the
  // 1-based index of the button pressed, or 0 for a cancel (the back key, cancelAlert). Alerts stack: the
  // newest is on top and takes the touches; the scene behind gets none.
  AlertPtr showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                     std::function<void(int index)> onButton = {});
  void cancelAlert(const AlertPtr& a);
  bool alertShown() const;
  size_t alertCount() const;
  AlertPtr topAlert() const;
  // The alert on top: title, message and button texts (empty when none).
  std::string topAlertTitle() const;
  std::string topAlertMessage() const;
  std::vector<std::string> topAlertButtons() const;
  // Presses button index (1-based; 0 cancels) of the top alert, as a touch on it would.
  bool pressAlertButton(int index);
  // When set, every alert is answered at the next frame with this index (tests and scripts): 1-3 press a
  // button, an index past the alert's buttons or -1 cancels; 0 = off.
  int autoAnswer = 0;

  // Fields and boxes are made on the overlay unless a parent is given; x, y is the centre.
  TextFieldPtr newTextField(double x, double y, double w, double h, Group* parent = nullptr);
  TextFieldPtr newTextBox(double x, double y, double w, double h, Group* parent = nullptr);
  void setKeyboardFocus(const TextFieldPtr& f);  // null hides the keyboard
  TextFieldPtr keyboardFocus() const;
  // Text input from SDL (the host's onTextInput) goes to the focused field.
  void onTextInput(const std::string& utf8);
  // The same, answering whether a field took the text (false while no field has the focus or an alert shows).
  bool typeIntoFocus(const std::string& utf8);
  // Editing keys from the host's onKeyName ("backspace", "return"); true when a focused field took it.
  bool onKey(const std::string& keyName);

  // Opens an http, https or mailto address with xdg-open (or hands it to openUrlHook when set); false when
  // the address is refused or cannot be opened. Every address opened is appended to openedUrls.
  bool openURL(const std::string& url);
  std::function<void(const std::string&)> openUrlHook;
  std::vector<std::string> openedUrls;

  // System information.
  std::string platformName() const;     // "Linux"
  std::string platformVersion() const;  // the kernel release
  std::string model() const;            // the machine's product name, or its architecture
  std::string installId();              // a random UUID kept in "installid.txt" of the documents folder
  void setIdleTimer(bool on);           // off keeps the screen awake
  bool idleTimer() const { return idleTimer_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }
  void requestExit();                   // ends the run loop after this frame
  bool exitRequested() const { return exitRequested_; }
  // The store-rating prompt: opens the store address (empty address: prints that none is set).
  void showRatingPrompt(const std::string& storeUrl);

 private:
  friend class TextField;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<int> alive_;
  Runtime& rt_;
  bool idleTimer_ = true;
  bool statusBarHidden_ = false;
  bool exitRequested_ = false;
  std::string installId_;
  std::weak_ptr<TextField> focus_;
  double focusSince_ = 0;

  void answer(AlertPtr a, int index);
  void layoutAlert(const AlertPtr& a);
  void raiseAlerts();
  TextFieldPtr makeField(bool multiline, double x, double y, double w, double h, Group* parent);
  void fieldTouched(TextField* f);
  void setCaretAwake(bool awake);  // the caret's frame hook runs only while a field has the focus
};

}  // namespace platform
