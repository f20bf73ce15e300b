// The feedback form: the device registration at entry, the input rules of the fields (a table of what is typed
// and what stays), the stars and check boxes, the feedback request with every value URL-encoded, the refusals
// and failures shown as such, and the way back to the scene that opened the form.
#include <gtest/gtest.h>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "shell/feedbackForm.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

// Scripted answers of the fake web service and a log of the requested addresses. The fake reads
// these fields at each request, so a test may change them at any time, but a registration answer
// must be set before the form is opened.
struct Service {
  std::string registration = "17";  // the reply body; "" with status 0 = no reply
  long registrationStatus = 200;
  long feedbackStatus = 200;
  std::vector<std::string> urls;
};

class FormRig {
 public:
  // The fake GET keeps a pointer to this rig, so the rig must stay where it was built. It is
  // installed through the boot hook, so it is in place before a test opens the form.
  explicit FormRig(std::string serviceUrl = "http://svc.test") {
    d = bootToHomeMenu([this, serviceUrl](App& app) {
      registerTestScene(app, "host", log);
      app.settings.serviceUrl = serviceUrl;
      app.net->fakeGet = [this](const std::string& url) {
        service.urls.push_back(url);
        platform::HttpReply r;
        // An address without the registration path is answered with the feedback status and the
        // body "ok".
        const bool reg = url.find("/fablegrovews/register_device.php") != std::string::npos;
        r.status = reg ? service.registrationStatus : service.feedbackStatus;
        // The status alone decides ok: 503 gives false even when the body still holds a usable
        // "17", and status 0 gives false too.
        r.ok = r.status >= 200 && r.status < 300;
        r.body = reg ? service.registration : "ok";
        return r;
      };
    });
  }
  App& app() { return d->app(); }
  FeedbackForm& open(const std::string& from = "host") {
    // The form returns to the scene that was showing when it was entered, so the wanted opener has
    // to be current first.
    if (from != d->scene()) goTo(*d, from);
    goTo(*d, "feedbackForm", 250);
    auto* f = app().stagehand->loaded<FeedbackForm>("feedbackForm");
    EXPECT_TRUE(f);
    // A fixed time makes the request comparable as a whole string. std::tm counts years from 1900
    // and months from 0, so 124, 2, 9 is 2024-03-09; the one-digit parts also show that zeros are
    // padded.
    f->clock = [] {
      std::tm t{};
      t.tm_year = 124;
      t.tm_mon = 2;
      t.tm_mday = 9;
      t.tm_hour = 8;
      t.tm_min = 5;
      t.tm_sec = 3;
      return t;
    };
    return *f;
  }
  // Focuses a control, types into it and leaves it, as a user does.
  void type(const std::shared_ptr<platform::TextField>& field, const std::string& text) {
    app().native->setKeyboardFocus(field);
    field->typeText(text);
    // Dropping the focus ends the editing. The e-mail is judged only then, so without this step
    // its value would not be settled.
    app().native->setKeyboardFocus(nullptr);
  }
  // Gives the three checked fields values that their rules accept; rating, comments and boxes keep
  // their defaults.
  void fill(FeedbackForm& f) {
    type(f.textBox1, "Mila");
    type(f.textBox2, "0123456");
    type(f.textBox3, "mila@example.org");
  }
  std::string topAlert() { return app().native->topAlertTitle() + " / " + app().native->topAlertMessage(); }
  // Returns the first feedback request, or "" when none went out, which the refusal test reads as
  // "not sent". The registration request never matches.
  std::string feedbackSent() {
    for (const auto& u : service.urls)
      if (u.find("/fablegrovews/feedback.php") != std::string::npos) return u;
    return "";
  }

  Service service;
  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();
  std::unique_ptr<AppDriver> d;
};

struct InputCase {
  const char* field;  // "Name", "Phone", "Email"
  const char* typed;
  const char* stays;  // what the field and the value hold afterwards
  const char* message;
};
// A forbidden character empties the whole field, so "12a" leaves "" and not "12". Excess length is
// cut without a message: 30 letters become 25, 13 digits become 11. An e-mail passes when an
// address stands anywhere in the text, and its last part needs more than one letter.
const InputCase kInputs[] = {
    {"Name", "Pip", "Pip", ""},
    {"Name", "42", "", "Please enter alphabets only"},
    {"Name", "!?", "", "Please enter alphabets only"},
    {"Name", "abcdefghijklmnopqrstuvwxyzabcd", "abcdefghijklmnopqrstuvwxy", ""},
    {"Name", "Zoë", "Zoë", ""},
    {"Phone", "0123456789", "0123456789", ""},
    {"Phone", "12a", "", "Please enter numbers only"},
    {"Phone", "0123456789012", "01234567890", ""},
    {"Email", "mila@example.org", "mila@example.org", ""},
    {"Email", "mila@example", "", "Please enter Valid email id"},
    {"Email", "mila.example.org", "", "Please enter Valid email id"},
    {"Email", "pip+mila@mail.example.co", "pip+mila@mail.example.co", ""},
    {"Email", "write to mila@example.org today", "write to mila@example.org today", ""},
    {"Email", "mila@example.o", "", "Please enter Valid email id"},
    {"Email", "@example.org", "", "Please enter Valid email id"},
    {"Email", "mila@.org", "", "Please enter Valid email id"},
};

TEST(FeedbackForm, FieldsKeepOnlyWhatTheirRulesAllow) {
  FormRig rig;
  FeedbackForm& f = rig.open();
  for (const InputCase& c : kInputs) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
    auto field = std::string(c.field) == "Name" ? f.textBox1 : std::string(c.field) == "Phone" ? f.textBox2 : f.textBox3;
    // The rows share three fields of one form, so the text of an earlier row must go before the
    // next is typed.
    field->setText("");
    rig.app().native->setKeyboardFocus(field);
    field->typeText(c.typed);
    // Name and phone are judged during typing, so their message is read before the focus leaves.
    const std::string shownWhileTyping = f.message->text();
    rig.app().native->setKeyboardFocus(nullptr);
    EXPECT_EQ(field->text(), c.stays);
    const std::string& value = std::string(c.field) == "Name" ? f.name : std::string(c.field) == "Phone" ? f.phone : f.email;
    EXPECT_EQ(value, c.stays);
    if (std::string(c.field) == "Email")
      EXPECT_EQ(f.message->text(), c.message) << "an e-mail is judged when editing ends";
    else
      EXPECT_EQ(shownWhileTyping, c.message);
  }
}

TEST(FeedbackForm, AVeryLongEmailIsJudgedLikeAShortOne) {
  FormRig rig;
  FeedbackForm& f = rig.open();
  // The valid text runs first, so the second round also proves that a refused address replaces the
  // accepted one with "".
  for (const bool valid : {true, false}) {
    SCOPED_TRACE(valid ? "valid" : "invalid");
    // With 200000 characters before the @, a matcher that recurses for each character would run
    // out of stack. The invalid text differs only in its missing last part, so the long run has to
    // be passed before it can be refused.
    const std::string text = std::string(200000, 'm') + (valid ? "@example.org" : "@example");
    rig.app().native->setKeyboardFocus(f.textBox3);
    f.textBox3->setText(text);
    rig.app().native->setKeyboardFocus(nullptr);
    EXPECT_EQ(f.email, valid ? text : "");
    EXPECT_EQ(f.message->text(), valid ? "" : "Please enter Valid email id");
  }
}

TEST(FeedbackForm, PlaceholdersGoWhenTheBoxesAreEnteredAndStarsShowTheRating) {
  FormRig rig;
  FeedbackForm& f = rig.open();
  EXPECT_EQ(f.textBox4->text(), FeedbackForm::kCommentsHint);
  rig.app().native->setKeyboardFocus(f.textBox4);
  EXPECT_EQ(f.textBox4->text(), "");
  rig.app().native->setKeyboardFocus(nullptr);
  // "NULL" is the value of untouched comments and goes into the request as COMMENTS=NULL.
  EXPECT_EQ(f.comments, "NULL") << "entering the box types nothing";
  // Going from 4 down to 2 checks that stars 3 and 4 are dimmed again, which a rising rating would
  // not show.
  for (int i : {4, 2}) {
    tapCentre(*rig.d, f.fullStars[i - 1]);
    EXPECT_EQ(f.rating, i);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(f.fullStars[k]->alpha, k < i ? 1 : 0.01);
  }
}

TEST(FeedbackForm, SubmissionSendsEveryValueEncodedWithTheStateOfTheBoxesAtThatMoment) {
  FormRig rig;
  FeedbackForm& f = rig.open();
  // Opening the form makes exactly one request, the registration, so index 0 is that address.
  ASSERT_EQ(rig.service.urls.size(), 1u);
  const std::string reg = rig.service.urls[0];
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(reg.rfind("http://svc.test/fablegrovews/register_device.php?IMEI_MAC=", 0), 0u);
  EXPECT_NE(reg.find("&DEVICE_MAKE=iOS&DEVICE_MODEL="), std::string::npos);
  EXPECT_NE(reg.find("&NETWORK_TYPE=NULL&NETWORK_NAME=NULL"), std::string::npos);
  EXPECT_EQ(reg.find(' '), std::string::npos) << "the device values are encoded";
  ASSERT_EQ(f.userId, "17");

  // The values are picked for their encoding: the space becomes +, while a typed + must become
  // %2B, or the server would read it as a space.
  rig.type(f.textBox1, "Mila Rose");
  rig.type(f.textBox2, "0123456");
  rig.type(f.textBox3, "mila+books@example.org");
  rig.app().native->setKeyboardFocus(f.textBox5);
  f.textBox5->typeText("Hello, world");
  rig.app().native->setKeyboardFocus(nullptr);
  f.pressStar(3);
  ASSERT_TRUE(f.checkBoxes[0] && f.checkBoxes[5]) << "the check boxes come 200 ms after entry";
  // Box 4 is tapped twice and ends as it began, so the flags must follow the state at submission
  // and not the taps. Boxes 1 and 6 remain, and the request carries two ones.
  for (int box : {1, 4, 6, 4}) {
    auto frame = f.checkBoxes[box - 1]->child(0);
    tapCentre(*rig.d, frame);
  }
  f.submit();
  EXPECT_EQ(rig.feedbackSent(),
            "http://svc.test/fablegrovews/feedback.php?USER_OID=17&NAME=Mila+Rose&EMAIL=mila%2Bbooks%40example.org"
            "&PHONE=0123456&RATINGS=3&COMMENTS=NULL&STORY_STATUS=1&MY_GALLERY_STATUS=0&MAGIC_COLORS_STATUS=0"
            "&GAMES_STATUS=1&AVATAR_STATUS=0&RECORDING_STATUS=0&SUGGESTION=Hello%2C+world"
            "&CREATION_DATE=2024-03-09+08%3A05%3A03");
  EXPECT_EQ(rig.topAlert(), "Alert / Your form is submitted");
}

struct RefusalCase {
  const char* name;
  bool fill;
  const char* registration;
  long registrationStatus;
  long feedbackStatus;
  const char* alert;
  bool sent;
};
// The 503 row carries a good body to show that the status counts first. In the last row the
// request does go out, so sent is true although the user sees a failure.
const RefusalCase kRefusals[] = {
    {"a missing field", false, "17", 200, 200, "Alert / Fill Valid Form", false},
    {"no registration reply", true, "", 0, 200, "Network Error / Check your Internet connection", false},
    {"a registration refused", true, "17", 503, 200, "Network Error / Check your Internet connection", false},
    {"a registration reply that is no user number", true, "<html>", 200, 200,
     "Network Error / Check your Internet connection", false},
    {"a feedback request refused", true, "17", 200, 500, "Network Error / Check your Internet connection", true},
};

TEST(FeedbackForm, RefusalsAndFailuresAreShownAsSuchAndTheFormStays) {
  FormRig rig;
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    // This must precede open(), because the form registers at entry. Replacing the whole struct
    // also empties the address log, so requests of an earlier row cannot count.
    rig.service = Service{c.registration, c.registrationStatus, c.feedbackStatus, {}};
    FeedbackForm& f = rig.open();
    if (c.fill) rig.fill(f);
    f.submit();
    EXPECT_EQ(rig.topAlert(), c.alert);
    // The count is 1 in every row of the same rig, so a pressed alert no longer counts, and a
    // registration that failed at entry adds no second alert.
    EXPECT_EQ(rig.app().native->alertCount(), 1u) << "one alert says what went wrong";
    EXPECT_EQ(!rig.feedbackSent().empty(), c.sent);
    rig.app().native->pressAlertButton(1);
    // After a successful submission the same button leaves the form; the wait gives such a scene
    // change time to show up here.
    rig.d->wait(500);
    EXPECT_EQ(rig.d->scene(), "feedbackForm");
    if (c.fill) {
      EXPECT_EQ(f.name, "Mila") << "the values stay";
    }
    // Leaving is part of each row: only a new entry registers again with the next row's answers.
    f.hideNative2();
    ASSERT_TRUE(rig.d->waitForScene("host", 2000));
  }
}

TEST(FeedbackForm, WithoutAServiceAddressNothingIsSentAndTheFailureShows) {
  FormRig rig("");
  FeedbackForm& f = rig.open();
  // userId is empty until a reply brings a user number; without a service address no request is
  // even tried.
  EXPECT_FALSE(f.userId);
  rig.fill(f);
  f.submit();
  EXPECT_TRUE(rig.service.urls.empty());
  EXPECT_EQ(rig.topAlert(), "Network Error / Check your Internet connection");
}

TEST(FeedbackForm, ConfirmedSubmissionAndCancelReturnToTheOpener) {
  FormRig rig;
  {
    FeedbackForm& f = rig.open("host");
    rig.fill(f);
    f.submit();
    ASSERT_EQ(rig.topAlert(), "Alert / Your form is submitted");
    // The copied pointer keeps the field alive after the form has gone, so its place in the tree
    // can still be asked.
    auto field = f.textBox1;
    rig.app().native->pressAlertButton(1);
    EXPECT_TRUE(rig.d->waitForScene("host", 2000));
    EXPECT_FALSE(field->inTree()) << "the native controls went with the form";
  }
  {
    FeedbackForm& f = rig.open("host");
    tapCentre(*rig.d, f.cancel_button);
    EXPECT_TRUE(rig.d->waitForScene("host", 2000));
  }
  {
    FeedbackForm& f = rig.open("dashboard");
    EXPECT_EQ(f.returnScene, "dashboard");
    // Weak pointers do not keep the objects alive, so being freed and being taken out of the tree
    // both count as gone.
    std::weak_ptr<platform::DisplayObject> box = f.checkBoxes[0], field = f.textBox3;
    rig.app().animblock = false;
    rig.d->key("back");
    EXPECT_TRUE(rig.d->waitForScene("dashboard", 2000));
    for (auto& w : {box, field}) {
      auto o = w.lock();
      EXPECT_TRUE(!o || !o->inTree()) << "the back key takes the controls and boxes with the form";
    }
  }
}

TEST(FeedbackForm, UrlEncodingOfQueryValues) {
  // Form encoding: a space becomes +, a lone line feed becomes the pair %0D%0A, and ë is encoded
  // as its two UTF-8 bytes, C3 and AB.
  const std::pair<const char*, const char*> cases[] = {
      {"42", "42"},
      {"12a", "12a"},
      {"Hello, world", "Hello%2C+world"},
      {"a&b=c?d", "a%26b%3Dc%3Fd"},
      {"line\nnext", "line%0D%0Anext"},
      {"Zoë", "Zo%C3%AB"},
      {"", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(FeedbackForm::urlencode(in), out) << in;
}

}  // namespace
}  // namespace dawnling::test
