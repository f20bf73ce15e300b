// The feedback form: layout, the input rules of its fields, the stars and check boxes, the two web requests.
#include "shell/feedbackForm.hpp"

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stagehand.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
constexpr double kCheckSize = 50;
const platform::Color kInk = platform::rgb255(0, 132, 174);

// The default time source of the form. localtime_r fills the tm given to it, so the result does
// not hang on a static buffer that another call could overwrite.
std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The first n characters (code points) of a UTF-8 text.
std::string firstChars(const std::string& s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character and any other byte starts one. The cut
    // falls where character n + 1 starts, so a multi-byte letter is never split: "éa" with n = 1
    // keeps both bytes of the é.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

// Counts like firstChars, by the bytes that start a character, so the length limits in onInput and
// the cuts they lead to agree.
size_t charCount(const std::string& s) {
  size_t count = 0;
  for (unsigned char c : s) count += (c & 0xC0) != 0x80;
  return count;
}

// Letters of any script count: a byte beyond ASCII belongs to a letter of a name written in another alphabet.
bool hasLetter(const std::string& s) {
  // The loop variable is unsigned because std::isalpha is undefined for negative values, which a
  // plain char may hold beyond ASCII.
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// The Name field refuses text that passes this test and the Phone field refuses text that fails
// it.
bool readsAsNumber(const std::string& s) { return statefile::parseNumber(s).has_value(); }

bool asciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool inAddress(char c) { return asciiAlnum(c) || c == '.' || c == '%' || c == '+' || c == '-'; }

// Somewhere in the text: a run of letters, digits and ".%+-", an at sign, another such run, a dot and two
// letters or digits. Read in one pass: a backtracking pattern matcher recurses once per character and runs out
// of stack on a long text.
bool validEmail(const std::string& s) {
  for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + 1)) {
    // One fitting character before the at sign is enough, since a run may be one character long.
    if (at == 0 || !inAddress(s[at - 1])) continue;
    size_t end = at + 1;
    while (end < s.size() && inAddress(s[end])) ++end;
    // The dot needs one character of the run before it; the two after it lie inside the run.
    for (size_t dot = at + 2; dot + 2 < end; ++dot)
      if (s[dot] == '.' && asciiAlnum(s[dot + 1]) && asciiAlnum(s[dot + 2])) return true;
  }
  return false;
}

struct CheckPlace {
  double left, top;
  const char* label;
};
// The order is the numbering: entry i is box i + 1, and feedbackUrl picks its flags by those
// numbers. Moving an entry without changing the flags there would report the wrong feature.
const CheckPlace kChecks[6] = {{480, 490, " story       "}, {710, 490, "Avatar     "}, {480, 560, "magic-color"},
                               {710, 560, "my-gallery "},   {480, 630, "Recording  "}, {710, 630, "Games      "}};
}  // namespace

FeedbackForm::FeedbackForm(App& app) : SceneModule(app), clock(localNow) {}

FeedbackForm::~FeedbackForm() {
  // The timer's callback holds a bare this, so it must not fire once the form is gone.
  if (boxesTimer_) app.runtime.timers().cancel(boxesTimer_);
  takeDown();
}

// Line breaks go out as CR LF, the form-encoding convention: each "\n" gets a "\r" before it, and
// only then is the text percent-encoded.
std::string FeedbackForm::urlencode(const std::string& text) {
  std::string crlf;
  crlf.reserve(text.size());
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return platform::Net::urlEncode(crlf);
}

std::string FeedbackForm::service(const std::string& path) const {
  // The paths passed in begin with a slash, so trailing slashes of the setting are dropped to
  // avoid a double one. An empty result means that no service is set, and both URL builders pass
  // it on for their callers to test.
  std::string base = app.settings.serviceUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return "";
  return base + path;
}

std::string FeedbackForm::registrationUrl() const {
  std::string base = service("/fablegrovews/register_device.php");
  if (base.empty()) return "";
  auto& n = *app.native;
  return base + "?IMEI_MAC=" + urlencode(n.installId()) + "&DEVICE_MAKE=iOS&DEVICE_MODEL=" + urlencode(n.model()) +
         "&OS_VERSION=" + urlencode(n.platformVersion()) + "&NETWORK_TYPE=NULL&NETWORK_NAME=NULL";
}

std::string FeedbackForm::feedbackUrl() const {
  std::string base = service("/fablegrovews/feedback.php");
  if (base.empty()) return "";
  const std::tm t = clock();
  // The date text takes 19 characters and its terminator, well within the 32.
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &t);
  // Takes the box number from 1, as pressCheckBox does: flag(4) reads checked[3], the my-gallery
  // box. The query lists the features in another order than the screen, so the numbers below do
  // not run in sequence.
  auto flag = [&](int box) { return checked[box - 1] ? "1" : "0"; };
  return base + "?USER_OID=" + urlencode(userId.value_or("")) + "&NAME=" + urlencode(name) +
         "&EMAIL=" + urlencode(email) + "&PHONE=" + urlencode(phone) + "&RATINGS=" + std::to_string(rating) +
         "&COMMENTS=" + urlencode(comments.empty() ? "NULL" : comments) + "&STORY_STATUS=" + flag(1) +
         "&MY_GALLERY_STATUS=" + flag(4) + "&MAGIC_COLORS_STATUS=" + flag(3) + "&GAMES_STATUS=" + flag(6) +
         "&AVATAR_STATUS=" + flag(2) + "&RECORDING_STATUS=" + flag(5) +
         "&SUGGESTION=" + urlencode(suggestion.empty() ? "NULL" : suggestion) + "&CREATION_DATE=" + urlencode(date);
}

// Clears the last build and its answers, registers the device, then lays out the form. The
// registration reply is used at once, so the layout waits for it. The check boxes follow later
// from a timer.
GroupPtr FeedbackForm::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  // Built again on the same module (a change to the form itself): the controls of the last build go first.
  takeDown();
  checked = {};
  rating = 0;
  name.clear();
  email.clear();
  phone.clear();
  // The word NULL is what the service gets for a text left blank. The hints shown in the two boxes
  // are not copied here, because onInput stores text only while it is being edited.
  comments = suggestion = "NULL";
  leaving_ = false;
  // The scene being left is the one that opened the form.
  if (app.stagehand) {
    const std::string opener = app.stagehand->getCurrScene();
    // "main", the form itself and names the app has no scene for are no places to return to; the
    // dashboard stands in for them. A rebuild while the form is the current scene therefore also
    // leads back to the dashboard.
    returnScene = opener != "main" && opener != "feedbackForm" && app.hasScene(opener) ? opener : "dashboard";
  }

  // Without a number from this visit's registration submit sends nothing, so an old one must not
  // linger.
  userId.reset();
  const std::string reg = registrationUrl();
  if (reg.empty()) {
    platform::print("Feedback form: no service address is set (service_url); the device is not registered");
  } else {
    platform::HttpReply r = app.net->get(reg);
    std::string body = r.body;
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back()))) body.pop_back();
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front()))) body.erase(0, 1);
    // The number is written out again from its parsed value, so a reply of "42" and a line break
    // gives "42", while an error page delivered as a successful reply is turned down.
    if (r.ok && statefile::parseWholeNumber(body)) {
      userId = std::to_string(*statefile::parseWholeNumber(body));
    } else if (r.ok) {
      platform::print("Feedback form: the registration reply is no user number; the device is not registered");
    }
  }

  group_ = d.newGroup();
  d.newImage("appintro/feedbackBg.png", {.parent = group_.get(), .x = W / 2, .y = H / 2});
  auto text = [&](platform::Group* parent, const std::string& s, double x, double y, double size) {
    auto t = d.newText({.text = s, .x = x, .y = y, .font = kFont, .fontSize = size, .parent = parent});
    // With both anchors at 0, x and y mean the top-left corner of the text.
    t->anchorX = 0;
    t->anchorY = 0;
    t->setFillColor(kInk);
    return t;
  };
  text(group_.get(), "Rate the app", 100, 400, 50);
  text(group_.get(), "Which feature did you like the most?", 420, 400, 45);

  if (!mailFormGroup) mailFormGroup = d.newGroup();
  platform::Group* form = mailFormGroup.get();
  // A nearly invisible sheet over the whole screen, added before the controls so that they lie
  // above it. Its handlers return true and so consume touches that miss a control. The key this is
  // what takeDown removes them by.
  userInformationBox = d.newRect(W / 2, H / 2, W, H, form);
  userInformationBox->setFillColor(platform::rgb(0, 0, 0));
  userInformationBox->alpha = 0.01;
  userInformationBox->addEventListener("touch", [](platform::Event&) { return true; }, this);
  userInformationBox->addEventListener("tap", [](platform::Event&) { return true; }, this);

  labels_[0] = text(form, "Name", 35, 95, 50);
  labels_[1] = text(form, "Phone", 35, 190, 50);
  labels_[2] = text(form, "Email", 35, 290, 50);
  labels_[3] = text(form, "Comments", 50, 530, 35);
  labels_[4] = text(form, "Suggestion", 50, 610, 35);
  // The comment and suggestion boxes carry their own hint text, so these two labels stay hidden.
  labels_[3]->isVisible = labels_[4]->isVisible = false;

  for (int i = 1; i <= 5; ++i) {
    // The stars stand 50 apart, from x = 110 for the first to 310 for the fifth.
    const double x = 60 + 50 * i;
    d.newImage("appintro/star_white.png", {.parent = form, .x = x, .y = 530});
    auto full = d.newImage("appintro/starImg.png", {.parent = form, .x = x, .y = 530});
    // The coloured star lies over the white one and takes the tap even while unlit; pressStar
    // lights it by raising its alpha to 1.
    full->alpha = 0.01;
    full->name = "feedbackStar" + std::to_string(i);
    full->user.set("id", i);
    full->addEventListener("tap", [this, i](platform::Event&) {
      pressStar(i);
      return true;
    });
    fullStars[i - 1] = full;
  }

  message = d.newText({.text = "", .x = 270, .y = 30, .font = kFont, .fontSize = 25, .parent = form});
  message->anchorX = 0;
  message->anchorY = 0;
  message->setFillColor(platform::rgb255(255, 0, 0));
  message->name = "feedbackMessage";

  // The controls' places are their top-left corners; the platform places a control by its centre.
  auto& native = *app.native;
  // Turns a top-left corner into the centre: the Name field at 170, 100 with size 330 by 55 is
  // centred at 335, 127.5.
  auto place = [&](bool box, double left, double top, double w, double h, const char* myName) {
    auto f = box ? native.newTextBox(left + w / 2, top + h / 2, w, h, form)
                 : native.newTextField(left + w / 2, top + h / 2, w, h, form);
    // This name ties the control to its rules: control() finds the field by it and onInput
    // branches on it, so the spelling must match in all three places.
    f->user.set<std::string>("myName", myName);
    f->name = std::string("feedback") + myName;
    f->font = kFont;
    f->setFontSize(box ? 22 : 26);
    f->onInput = [this](const platform::TextFieldEvent& e) { onInput(e); };
    return f;
  };
  textBox1 = place(false, 170, 100, 330, 55, "Name");
  textBox2 = place(false, 170, 196, 330, 55, "Phone");
  textBox2->inputType = "phone";
  textBox3 = place(false, 170, 290, 330, 55, "Email");
  textBox3->inputType = "email";
  textBox4 = place(true, 540, 100, 450, 120, "Comments");
  // The hint is real text in the box. onInput empties the box when editing begins, but only while
  // the text still equals the hint, so typed words survive a second visit to the box.
  textBox4->setText(kCommentsHint);
  textBox5 = place(true, 540, 230, 450, 120, "Suggestion");
  textBox5->setText(kSuggestionHint);

  // The two buttons stand on the last row of the screen, clear of the check boxes' labels.
  submit_button = d.newImage("appintro/submitBtn.png", {.parent = form, .x = 1130, .y = H - 48});
  submit_button->name = "feedbackSubmit";
  submit_button->addEventListener("tap", [this](platform::Event&) {
    submit();
    return true;
  }, this);
  cancel_button = d.newImage("appintro/cancelBtn.png", {.parent = form, .x = 110, .y = H - 48});
  cancel_button->name = "feedbackCancel";
  cancel_button->addEventListener("tap", [this](platform::Event&) {
    hideNative2();
    return true;
  }, this);
  mailFormGroup->toFront();

  // A timer pending from an earlier build would create a second set of boxes, and checkBoxes could
  // hold only one of them for removal.
  if (boxesTimer_) app.runtime.timers().cancel(boxesTimer_);
  boxesTimer_ = app.runtime.timers().performWithDelay(200, [this] { makeCheckBoxes(); });
  return group_;
}

void FeedbackForm::makeCheckBoxes() {
  // leave() does not cancel the timer, so a form left within the 200 ms gets here after its
  // controls have been taken down.
  if (leaving_) return;
  auto& d = app.display();
  for (int i = 0; i < 6; ++i) {
    const CheckPlace& c = kChecks[i];
    // Loose on the stage: the scene manager gathers them into the form's group when the form is left.
    auto box = d.newGroup();
    box->name = "feedbackCheck" + std::to_string(i + 1);
    auto frame = d.newRoundedRect(c.left + kCheckSize / 2, c.top + kCheckSize / 2, kCheckSize, kCheckSize, 8,
                                  box.get());
    frame->setFillColor(platform::rgb255(255, 255, 255));
    frame->setStrokeColor(kInk);
    frame->strokeWidth = 3;
    // The tick is a line of three points. For the first box, at 480, 490, it runs from 491, 516
    // down to 501, 527 and up to 520, 503.
    auto tick = d.newLine(c.left + 11, c.top + 26, c.left + 21, c.top + 37, box.get());
    tick->append(c.left + 40, c.top + 13);
    tick->setStrokeColor(platform::rgb255(40, 160, 70));
    tick->strokeWidth = 6;
    // A box may have been switched through pressCheckBox before it was drawn, so the tick follows
    // the stored state.
    tick->isVisible = checked[i];
    ticks_[i] = tick;
    auto label = d.newText({.text = c.label, .x = c.left + kCheckSize + 12, .y = c.top + kCheckSize / 2,
                            .font = kFont, .fontSize = 30, .parent = box.get()});
    label->anchorX = 0;
    label->setFillColor(kInk);
    frame->addEventListener("tap", [this, i](platform::Event&) {
      pressCheckBox(i + 1);
      return true;
    });
    checkBoxes[i] = box;
  }
}

// Box numbers run from 1 to 6 and others are ignored. The state changes even while there is no
// tick to show it.
void FeedbackForm::pressCheckBox(int i) {
  if (i < 1 || i > 6) return;
  checked[i - 1] = !checked[i - 1];
  if (ticks_[i - 1]) ticks_[i - 1]->isVisible = checked[i - 1];
}

// A rating of 3 lights stars 1 to 3 and dims 4 and 5. Only create() sets the rating back to 0.
void FeedbackForm::pressStar(int i) {
  if (i < 1 || i > 5) return;
  rating = i;
  for (int k = 0; k < 5; ++k)
    if (fullStars[k]) fullStars[k]->alpha = k < i ? 1 : 0.01;
}

std::shared_ptr<platform::TextField> FeedbackForm::control(const std::string& myName) const {
  for (const auto& f : {textBox1, textBox2, textBox3, textBox4, textBox5})
    if (f && f->user.get<std::string>("myName", "") == myName) return f;
  return nullptr;
}

void FeedbackForm::onInput(const platform::TextFieldEvent& e) {
  if (!e.target) return;
  const std::string myName = e.target->user.get<std::string>("myName", "");
  // Looking the field up again drops events from controls that no longer belong to the form, and
  // the shared pointer keeps the field alive while the event is handled.
  auto field = control(myName);
  if (!field) return;
  auto say = [this](const std::string& m) {
    if (message) message->setText(m);
  };

  if (e.phase == "began") {
    if (myName == "Comments" && field->text() == kCommentsHint) field->setText("");
    if (myName == "Suggestion" && field->text() == kSuggestionHint) field->setText("");
  } else if (e.phase == "editing") {
    if (myName == "Name") {
      std::string t = field->text();
      if (charCount(t) > 25) t = firstChars(t, 25);
      if (t.empty()) {
        say("");
      } else if (readsAsNumber(t) || !hasLetter(t)) {
        t.clear();
        say("Please enter alphabets only");
      }
      field->setText(t);
      name = t;
    } else if (myName == "Phone") {
      const std::string t = field->text();
      if (t.empty()) {
        say("");
      } else if (!readsAsNumber(t)) {
        field->setText("");
        say("Please enter numbers only");
      } else if (charCount(t) > 11) {
        field->setText(firstChars(t, 11));
      }
      // Read back from the field after the checks, so the stored number is the corrected one:
      // empty after a refusal, the first 11 characters after a cut.
      phone = field->text();
    } else if (myName == "Email") {
      email = field->text();
    } else if (myName == "Comments") {
      comments = field->text();
    } else if (myName == "Suggestion") {
      suggestion = field->text();
    }
    // A typed line break also closes the keyboard, by taking the focus away.
    if (!e.newCharacters.empty() && e.newCharacters[0] == '\n') app.native->setKeyboardFocus(nullptr);
  } else if (e.phase == "ended") {
    // The old message goes first, so that a complaint about the address below stays visible. The
    // address is checked only here, since a half-typed one would fail at every key.
    say("");
    if (myName == "Email") {
      email = field->text();
      if (!email.empty() && !validEmail(email)) {
        field->setText("");
        email.clear();
        say("Please enter Valid email id");
        platform::print("Invalid email address");
      }
    }
  } else if (e.phase == "submitted") {
    app.native->setKeyboardFocus(nullptr);
  }
}

// One alert serves three cases in submit: a device without a user number, no service address, and
// a failed request.
void FeedbackForm::networkError() {
  app.native->showAlert("Network Error", "Check your Internet connection", {"OK"});
}

// The required fields are checked before anything is sent. Every refusal or failure returns with
// the form still up and its entries kept, so the user can try again.
void FeedbackForm::submit() {
  if (leaving_) return;
  if (name.empty() || phone.empty() || email.empty()) {
    app.native->showAlert("Alert", "Fill Valid Form", {"OK"});
    return;
  }
  if (comments.empty()) comments = "NULL";
  if (suggestion.empty()) suggestion = "NULL";
  if (!userId) {
    networkError();
    return;
  }
  const std::string url = feedbackUrl();
  if (url.empty()) {
    platform::print("Feedback form: no service address is set (service_url); the feedback is not sent");
    networkError();
    return;
  }
  response2 = app.net->get(url);
  if (!response2.ok) {
    networkError();
    return;
  }
  // The form stays until the alert's only button is pressed, which is index 1.
  app.native->showAlert("Alert", "Your form is submitted", {"OK"}, [this](int index) {
    if (index == 1) leave();
  });
}

void FeedbackForm::hideNative2() { leave(); }

void FeedbackForm::leave() {
  if (leaving_) return;
  // Set before the teardown, so that a second tap on cancel cannot start another scene change. It
  // stays set until create() runs again.
  leaving_ = true;
  takeDown();
  if (app.stagehand) app.stagehand->changeScene(returnScene, "fade");
}

// Runs before a rebuild, on leaving, in clean() and in the destructor, often twice in a row. Each
// pointer is therefore tested before use and emptied afterwards, which makes a repeat do nothing.
void FeedbackForm::takeDown() {
  // The keyboard focus is given up while the field that has it still exists.
  auto focus = app.native->keyboardFocus();
  for (const auto& f : {textBox1, textBox2, textBox3, textBox4, textBox5})
    if (f && focus == f) app.native->setKeyboardFocus(nullptr);
  // Walks over pointers to the members, because a list of the shared pointers themselves would
  // hold copies and resetting those would leave the members set.
  for (auto* f : {&textBox1, &textBox2, &textBox3, &textBox4, &textBox5}) {
    if (*f) {
      (*f)->onInput = nullptr;
      (*f)->removeSelf();
    }
    f->reset();
  }
  // The boxes are not children of mailFormGroup, so removing that group would leave them standing.
  for (auto& box : checkBoxes) {
    if (box) box->removeSelf();
    box = nullptr;
  }
  ticks_ = {};
  if (submit_button) submit_button->removeEventListenerKey("tap", this);
  if (cancel_button) cancel_button->removeEventListenerKey("tap", this);
  if (userInformationBox) {
    userInformationBox->removeEventListenerKey("touch", this);
    userInformationBox->removeEventListenerKey("tap", this);
  }
  if (mailFormGroup) {
    mailFormGroup->alpha = 0;
    mailFormGroup->removeAll();
    mailFormGroup->removeSelf();
  }
  mailFormGroup = nullptr;
  userInformationBox = nullptr;
  submit_button = nullptr;
  cancel_button = nullptr;
  message = nullptr;
  fullStars = {};
  labels_ = {};
}

void FeedbackForm::clean() {
  // When the scene ends before the 200 ms are over, the boxes must not appear on top of the next
  // one.
  if (boxesTimer_) app.runtime.timers().cancel(boxesTimer_);
  takeDown();
}

// Moves the form vertically, with y as the top of the first field. For y = 100 the field tops are
// 100, 180, 260, 340 and 420 and the buttons go to 640. A missing field still takes up its step of
// 80.
void FeedbackForm::setTextBoxPositions(double y) {
  double top = y;
  for (const auto& f : {textBox1, textBox2, textBox3, textBox4, textBox5}) {
    // Fields are placed by their centre, so half the height is added; the labels below are
    // anchored at the top and take y directly.
    if (f) f->y = top + f->fieldHeight() / 2;
    top += 80;
  }
  if (submit_button) submit_button->y = y + 540;
  if (cancel_button) cancel_button->y = y + 540;
  for (int i = 0; i < 3; ++i)
    if (labels_[i]) labels_[i]->y = y + 80 * i;
}

}  // namespace dawnling
