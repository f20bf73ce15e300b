// Page 2, "story3shot2": its record, the bedroom's 26 objects with the ball's room and the pillow's shaft, the
// seven touch activities and the word hooks.
#include "core/stateFiles.hpp"
#include "story/story3shot2.hpp"

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/transitionManager.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {


// Sets up a bedroom scene and answers taps and narrated words in it. The record built here goes to
// StoryPage in the constructor; buildScenery then makes the pictures, touch areas, walls and
// pillow body and registers the activities. Taps and word hooks read their state from which
// pictures are visible, so no separate flags exist for Mila's or Pip's pose. buildScenery has to
// run before resetScene, wordHook or an activity, since these use the pictures without a null
// check.
PageRecord Story3shot2::pageRecord() {
  PageRecord r;
  r.pageNo = 2;
  r.readVerse();
  r.artFolder = "art/shot2";
  r.fontSize = 33;
  r.firstLineY = 50;
  r.narrationFile = "audio/shot2/voice_02";
  r.narrationDelay = 0;
  r.sounds = {kBall, kPillow, kChairBack, kChairFront, kYawn, kYeah, kBlanket};
  r.hasIntro = true;
  r.introX = -10;
  r.introY = -200;
  r.introScale = 2;
  r.zoomOutDelay = 6400;
  r.zoomOutTimer = PageRecord::Hold::Registry;
  r.endDelay = 200;
  r.autoSwipeDelay = 3000;
  r.hasLeftArrow = true;
  r.hideControlsAtNarrationStart = true;
  r.tipsPulse = true;
  r.readMyselfHelp = PageRecord::ReadMyselfHelp::LongTapHint;
  r.readMyselfHelpWord = 23;
  r.hasBall = true;
  r.ballSound = kBall;
  r.ballImpulseY = -30;
  // The pillow is a body too: only knocks of the ball replay its sound.
  r.ballSoundOnlyForBall = true;
  return r;
}

Story3shot2::Story3shot2(App& app) : StoryPage(app, pageRecord()) {
  rocker.backSound = kChairBack;
  rocker.frontSound = kChairFront;
}

// A virtual call in a destructor stops at this class, so pageClean() here is this page's own and
// stops the chair. The timers go because their callbacks capture this.
Story3shot2::~Story3shot2() {
  pageClean();
  cancel(yawnTimer);
  cancel(wordYawnTimer);
  removeOwnBodies();
}

// Returns null without physics, so test the result before use. A body that was made is also kept
// in ownBodies_; one added past this method would be missed by removeOwnBodies.
platform::BodyPtr Story3shot2::body(const platform::ObjectPtr& object, const platform::BodyParams& params) {
  if (!a().physics) return nullptr;
  auto b = a().physics->addBody(object, params);
  if (b) ownBodies_.push_back(b);
  return b;
}

std::shared_ptr<platform::RectShape> Story3shot2::pageWall(double x, double y, double w, double h, double friction,
                                                         double bounce, double rotation) {
  auto r = tapRect(x, y, w, h);
  r->name = "wall";
  r->rotation = rotation;
  platform::BodyParams p;
  p.type = platform::BodyType::Static;
  p.friction = friction;
  p.bounce = bounce;
  body(r, p);
  return r;
}

// A body may be gone already, hence the valid() test. The list is emptied even without physics, so
// a second call finds nothing to do, and the reset pillowBody makes pillowBounce skip its push.
void Story3shot2::removeOwnBodies() {
  if (a().physics)
    for (auto& b : ownBodies_)
      if (b && b->valid()) a().physics->removeBody(b);
  ownBodies_.clear();
  pillowBody.reset();
}

void Story3shot2::buildScenery() {
  auto& display = a().display();
  auto& files = a().files();
  state::downloaded.saveIfMissing(files, "0");
  rocker.rocking = false;
  rocker.steps.clear();
  yawnTimer.reset();
  wordYawnTimer.reset();
  removeOwnBodies();

  background = picture("shot_02_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  chair = picture("shot_02_chair.png", X(80), Y(735));
  chair->setAnchor(0.5, 1);
  chair->name = "chair";
  chairShadow = picture("shot_02_chair_shadow.png", X(110), Y(735));
  pipFaceSad = picture("shot_02_pip_face_sad.png", X(860), Y(335));
  pipHandsDown = picture("shot_02_pip_hands_down.png", X(860), Y(510));
  pipHandsUp = picture("shot_02_pip_hands_up.png", X(862), Y(495));
  pipHandsUp->isVisible = false;
  pipFaceYawning = picture("shot_02_pip_face_yawning.png", X(860), Y(340));
  pipFaceYawning->isVisible = false;

  // The sheet starts in "anim" (frame 2, Pip's face free); "normal" (frame 1) covers him.
  bedSheet = sprite("shot_02_bed_sheet_sprite.png", 2, 1, 2, {platform::sequence("anim", 2, 1, 900, 1), platform::sequence("normal", 1, 1, 900, 1)},
                    X(518), Y(210));
  // With the anchor at the top left, x and y are the sheet's corner, so sheetAreaB below adds half
  // the size to reach the middle.
  bedSheet->setAnchor(0, 0);
  bedSheet->name = "bedSheet";
  middleLine = picture("shot_02_middle_line.png", X(630), Y(435));

  const double sheetW = bedSheet->width(), sheetH = bedSheet->height();
  // Lies around Pip's face and beneath faceArea, which is made later. Once bedSheetTap hides
  // faceArea, a tap on the face lands here and lifts the sheet again.
  sheetAreaA = tapRect(pipFaceYawning->x, pipFaceYawning->y, 2 * pipFaceYawning->width(), 2 * pipFaceYawning->height());
  sheetAreaA->name = "sheetAreaA";
  // Covers the sheet's lower half: for a sheet 400 by 300 the centre is 210 right of and 220 below
  // the corner and the size 350 by 150, so it spans 145 to 295 down.
  sheetAreaB = tapRect(bedSheet->x + sheetW / 2 + 10, bedSheet->y + sheetH / 2 + 70, sheetW - 50, sheetH / 2);
  sheetAreaB->name = "sheetAreaB";
  faceArea = tapCircle(pipFaceYawning->x, pipFaceYawning->y, pipFaceYawning->width() / 2);
  faceArea->name = "faceArea";

  auto ballPicture = picture("art/shot1/shot_01_ball.png", X(800), Y(675));
  ballPicture->xScale = ballPicture->yScale = 1.5;
  makeBall(ballPicture, 0.4);
  // The ball's room on Pip's side: floor, ceiling, right wall and the slanted left wall.
  pageWall(X(750), Y(750), 850, 3, 0.3, 0.2);
  pageWall(X(800), Y(80), 630, 3, 0.3, 0.6);
  pageWall(X(980), Y(400), 5, 850, 0.3, 0.6);
  pageWall(X(600), Y(400), 5, 850, 0.3, 0.6, 8);

  pillow = picture("shot_02_pillow.png", X(470), Y(440));
  pillow->name = "pillow";
  pillow->user.set<std::string>("myName", "pillow");
  // The pillow's shaft: it rises at most to the stop and falls back onto its floor.
  const double px = pillow->x + pillow->width() / 8;
  pillowStop = pageWall(px, pillow->y - 4 * pillow->height(), 120, 3, 0.6, 0.01);
  // Y(480) is 40 page units below the pillow's middle at Y(440), the same number as the radius of
  // its circle body, so the pillow starts about at rest. Move the three together.
  pillowFloor = pageWall(px, Y(480), 120, 3, 0.3, 0.01);
  platform::BodyParams pp;
  pp.type = platform::BodyType::Dynamic;
  pp.shapes = {platform::Shape::circle(40)};
  pp.density = 1.5;
  pp.friction = 0.8;
  pp.bounce = 0.01;
  pillowBody = body(pillow, pp);

  milaSitting = picture("shot_02_mial_sitting.png", X(350), Y(510));
  milaSitting->name = "milaSitting";
  const double sw = milaSitting->width(), sh = milaSitting->height();
  seatedHeadArea = tapCircle(milaSitting->x + sw / 6, milaSitting->y - sh / 3, 80);
  seatedHeadArea->name = "seatedHeadArea";
  seatedBodyArea = tapRect(milaSitting->x + sw / 6, milaSitting->y, sw / 3, sh / 2);
  seatedBodyArea->name = "seatedBodyArea";
  milaJumping = picture("shot_02_mial_jump.png", X(360), Y(460));
  milaJumping->isVisible = false;
  milaJumping->name = "milaJumping";
  const double jw = milaJumping->width(), jh = milaJumping->height();
  jumpingHeadArea = tapCircle(milaJumping->x, milaJumping->y - jh / 10, 80);
  jumpingHeadArea->name = "jumpingHeadArea";
  jumpingBodyArea = tapRect(milaJumping->x - jw / 5, milaJumping->y + jh / 4, jw / 3, jh / 2);
  jumpingBodyArea->name = "jumpingBodyArea";

  addActivities();
}

void Story3shot2::addActivities() {
  addActivity("yawn", [this](platform::Event&) { return pipYawn(); }, {faceArea});
  addActivity(
      "ball",
      [this](platform::Event&) {
        ballTap();
        return true;
      },
      {ball});
  // The four areas stay active whichever pose shows; milaJump goes by the visible picture, so a
  // tap on the other pose's area toggles her as well.
  addActivity("jump", [this](platform::Event&) { return milaJump(); },
              {seatedHeadArea, seatedBodyArea, jumpingHeadArea, jumpingBodyArea});
  addActivity("pillow", [this](platform::Event&) { return pillowBounce(); }, {pillow});
  addActivity("chair", [this](platform::Event&) { return rockChair(rocker, chair); }, {chair});
  addActivity("sheet", [this](platform::Event&) { return bedSheetTap(); }, {sheetAreaA, sheetAreaB});
}

std::vector<platform::ObjectPtr> Story3shot2::tipTargets() {
  if (readToMe()) return {faceArea, ball, jumpingHeadArea, seatedHeadArea, pillow, chair, sheetAreaB};
  return {faceArea, ball, seatedHeadArea, jumpingHeadArea, seatedHeadArea, pillow, chair, sheetAreaB};
}

void Story3shot2::resetScene() {
  if (a().audio) a().audio->stopAll();
  milaSitting->isVisible = true;
  milaJumping->isVisible = false;
  // Both timers must go before the swap, or one left from the last run would end a yawn of the new
  // one early.
  cancel(yawnTimer);
  cancel(wordYawnTimer);
  yawnSwap(false);
  bedSheet->setSequence("anim");
  // The sheet is back in "anim", which leaves Pip's face free: his face answers again too.
  faceArea->isVisible = true;
  // The same point as in buildScenery; change both together.
  resetBall(X(800), Y(675));
}

// milaJump toggles, so neighbouring words make her hop. With no taps, from sitting: 11 up, 24
// down, 25 up, 26 down, 27 up, 28 down, 29 up, which leaves her jumping at the end.
void Story3shot2::wordHook(int k) {
  switch (k) {
    case 11:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
      milaJump();
      break;
    case 18:
    case 30:
    case 33:
      wordYawn();
      break;
    default:
      break;
  }
}

void Story3shot2::pageCleanUp() {
  cancel(yawnTimer);
  cancel(wordYawnTimer);
  removeOwnBodies();
}

void Story3shot2::pageClean() {
  stopChair(rocker);
}

// --- Activities ---

void Story3shot2::restartLater(const char* path) {
  if (a().loader) a().loader->stopAndPlay(sound(path));
}

// Face and hands change together and the two poses are opposites, so either face alone tells
// whether Pip is yawning.
void Story3shot2::yawnSwap(bool yawning) {
  pipFaceYawning->isVisible = pipHandsUp->isVisible = yawning;
  pipFaceSad->isVisible = pipHandsDown->isVisible = !yawning;
}

// A tap during a yawn is taken but changes nothing. The sound is left out while isplaying is set;
// the picture swaps either way.
bool Story3shot2::pipYawn() {
  if (pipFaceYawning->isVisible) return true;
  if (!isplaying) restartLater(kYawn);
  yawnSwap(true);
  cancel(yawnTimer);
  yawnTimer = pageTimer(1000, [this] {
    yawnSwap(false);
    stopSound(kYawn);
  });
  return true;
}

void Story3shot2::wordYawn() {
  // The pictures act as a lock between the two yawns: this one leaves if the sad face is hidden,
  // pipYawn if the yawning face shows, so neither starts over the other's timer. This one plays no
  // sound of its own.
  if (!pipFaceSad->isVisible) return;
  yawnSwap(true);
  cancel(wordYawnTimer);
  wordYawnTimer = pageTimer(2000, [this] {
    yawnSwap(false);
    stopSound(kYawn);
  });
}

bool Story3shot2::milaJump() {
  if (milaSitting->isVisible) {
    if (!isplaying) restartLater(kYeah);
    milaSitting->isVisible = false;
    milaJumping->isVisible = true;
  } else if (milaJumping->isVisible) {
    milaJumping->isVisible = false;
    milaSitting->isVisible = true;
  }
  return true;
}

bool Story3shot2::pillowBounce() {
  // Until Mila is up the tap is taken without effect.
  if (!milaJumping->isVisible) return true;
  stopSound(kBall);
  restartLater(kPillow);
  // Negative y pushes upward, and pillowStop ends the rise. lRatioY() scales the push: at 0.5 it
  // is -15. The body is null when physics is absent or the bodies were removed.
  if (pillowBody && pillowBody->valid()) pillowBody->applyLinearImpulse(0, -30 * lRatioY());
  return true;
}

bool Story3shot2::bedSheetTap() {
  restartSound(kBlanket);
  if (bedSheet->sequence() == "anim") {
    // The touch area goes, not the face pictures: under the sheet they keep their state, and
    // wordYawn can still swap them.
    faceArea->isVisible = false;
    bedSheet->setSequence("normal");
  } else {
    faceArea->isVisible = true;
    bedSheet->setSequence("anim");
    bedSheet->play();
  }
  return true;
}

}  // namespace dawnling
