// Book mode of the scene manager: pages (scene modules) side by side in the previous, current and next
// layers, turned one at a time by changeBookPage or by a horizontal swipe of more than a fifth of the width.
#include <set>
#include <string>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/transitionManager.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

// The guard keeps a second call from adding a second touch listener. This has to come before
// newBookPages or goToPage, which do nothing useful while book_ is false.
void Stagehand::turnToBook() {
  if (book_) return;
  book_ = true;
  swipeId_ = app_.runtime.addEventListener("touch", [this](platform::Event& e) { return onSwipe(e); }, this);
}

void Stagehand::turnToScenes() {
  if (!book_) return;
  book_ = false;
  if (swipeId_) app_.runtime.removeEventListener("touch", swipeId_);
  swipeId_ = 0;
  swiping_ = false;
  // Only the side layers are emptied. The page in the current layer stays on screen and currName_
  // still names it, so it carries on as an ordinary scene.
  clearBookLayer(Previous);
  clearBookLayer(Next);
  bookPages_.clear();
  bookPage_ = 0;
  resetBookLayers();
}

std::string Stagehand::getCurrBookPage() const {
  // Page numbers count from 1 and 0 means that no page is open, hence the subtraction when
  // indexing below.
  if (bookPage_ < 1 || bookPage_ > getBookPageCount()) return "main";
  return bookPages_[bookPage_ - 1].page;
}

// Drops a layer's page and releases its module unless another layer still shows it.
void Stagehand::clearBookLayer(Layer l) {
  std::string& name = *nameOf(l);
  cleanLayer(l, name);
  *groupOf(l) = nullptr;
  // The name is copied and reset to "main" before the test, because name refers to one of the
  // fields compared there. Without the reset the layer would match itself and its module would
  // never be released.
  std::string gone = name;
  name = "main";
  if (gone != "main" && gone != currName_ && gone != prevName_ && gone != nextName_ && gone != popupName_)
    releaseModule(gone);
}

void Stagehand::loadBookLayer(Layer l, int page) {
  // Clearing comes first, so a page number outside the book or a failed load leaves an empty layer
  // named "main". Opening page 1 relies on this: page 0 is asked for on the left and nothing
  // appears there.
  clearBookLayer(l);
  if (page < 1 || page > getBookPageCount()) return;
  const BookPage& p = bookPages_[page - 1];
  platform::GroupPtr g = loadInto(l, p.page, p.params);
  if (!g) return;
  *groupOf(l) = g;
  *nameOf(l) = p.page;
}

void Stagehand::resetBookLayers() {
  layers_[Previous]->x = -W();
  layers_[Current]->x = 0;
  layers_[Next]->x = W();
  for (Layer l : {Previous, Current, Next}) layers_[l]->y = 0;
}

void Stagehand::startCurrentPage() {
  callGroupField(currGroup_, "start", "Failed to start page '" + currName_ + "'.");
}

void Stagehand::bookFade(std::function<void()> middle) {
  auto rect = app_.display().newRect(W() / 2, H() / 2, 2 * W(), 2 * H(), layers_[Effect].get());
  rect->setFillColor(platform::rgb255(0, 0, 0));
  rect->alpha = 0;
  // Swipes and page turns are refused from here until the black has faded out again.
  changing_ = true;
  std::weak_ptr<Stagehand> self = weak_from_this();
  app_.runtime.tweens().to(rect, TweenTo(fxTime).alpha(1).onComplete([self, middle](platform::DisplayObject& o) {
    auto s = self.lock();
    if (!s) return;
    // Runs while the screen is fully black. The page-loading lambdas passed in hold a bare this,
    // and the lock in s keeps the manager alive during the call.
    middle();
    s->app_.runtime.tweens().to(o.shared_from_this(),
                                TweenTo(s->fxTime).alpha(0).onComplete([self](platform::DisplayObject& o2) {
                                  o2.removeSelf();
                                  if (auto s2 = self.lock()) s2->changing_ = false;
                                }));
  }));
}

void Stagehand::newBookPages(std::vector<BookPage> pages, bool fade) {
  if (!book_) return;
  bookPages_ = std::move(pages);
  // With a fade this runs later, under the black, while bookPages_ has already been replaced. An
  // empty list gives page 0 and leaves all three layers empty.
  auto load = [this] {
    bookPage_ = bookPages_.empty() ? 0 : 1;
    clearBookLayer(Previous);
    loadBookLayer(Current, 1);
    loadBookLayer(Next, 2);
    resetBookLayers();
    startCurrentPage();
  };
  if (fade) bookFade(load);
  else load();
}

bool Stagehand::goToPage(int n, bool fade) { return goToPage(SceneParams{}, n, fade); }

bool Stagehand::goToPage(const SceneParams& params, int n, bool fade) {
  if (n < 1) return showError("Cannot change to page lower then 1. page = " + std::to_string(n));
  if (!book_ || n > getBookPageCount()) return false;
  // The parameters are merged into the stored page, so they also apply whenever this page is
  // loaded again later.
  for (const auto& [k, v] : params) bookPages_[n - 1].params[k] = v;
  auto load = [this, n] {
    bookPage_ = n;
    loadBookLayer(Previous, n - 1);
    loadBookLayer(Current, n);
    loadBookLayer(Next, n + 1);
    resetBookLayers();
    startCurrentPage();
  };
  if (fade) bookFade(load);
  else load();
  return true;
}

void Stagehand::slideBook(double dx, std::function<void()> done) {
  auto& tw = app_.runtime.tweens();
  const double homes[3] = {-W(), 0, W()};
  const Layer ls[3] = {Previous, Current, Next};
  for (int i = 0; i < 3; ++i) {
    TweenTo t = TweenTo(fxTime).easing(platform::easing::outQuad).x(homes[i] + dx);
    // The three tweens last equally long, so only the middle one reports the end and done runs
    // once.
    if (i == 1) t.onComplete([done](platform::DisplayObject&) { done(); });
    tw.to(layers_[ls[i]], t);
  }
}

// The page that slides in is already loaded in the neighbouring layer, so n must be the neighbour
// in the given direction, as onSwipe passes it. A refused turn still slides the layers home, which
// undoes a drag.
bool Stagehand::changeBookPage(int n, const std::string& direction) {
  if (!book_ || changing_) return false;
  changing_ = true;
  std::weak_ptr<Stagehand> self = weak_from_this();
  const bool next = direction == "next";
  if (n < 1 || n > getBookPageCount() || n == bookPage_ || (direction != "next" && direction != "prev")) {
    slideBook(0, [self] {
      if (auto s = self.lock()) s->changing_ = false;
    });
    return false;
  }
  slideBook(next ? -W() : W(), [self, n, next] {
    auto s = self.lock();
    if (!s) return;
    // The layers have slid by one width: rotate them so that each sits at its home position again. The page
    // left behind goes, and the free layer on the far side takes the page after the new one.
    const Layer behind = next ? Previous : Next, ahead = next ? Next : Previous;
    // With pages 2, 3, 4 loaded and a turn to 4, page 2 is dropped, 3 moves to the previous layer,
    // 4 becomes current, and the emptied next layer loads page 5.
    s->clearBookLayer(behind);
    s->swapLayers(behind, Current);
    s->swapLayers(Current, ahead);
    s->restackLayers();
    s->bookPage_ = n;
    s->loadBookLayer(ahead, next ? n + 1 : n - 1);
    s->resetBookLayers();
    s->changing_ = false;
    s->startCurrentPage();
  });
  return true;
}

bool Stagehand::onSwipe(platform::Event& e) {
  if (!book_ || changing_) return false;
  if (e.phase == Phase::began) {
    swiping_ = true;
    swipeStartX_ = e.x;
    return false;
  }
  // A touch that began during a page turn did not set swiping_, so the rest of it is ignored.
  if (!swiping_) return false;
  const double dx = e.x - swipeStartX_;
  if (e.phase == Phase::moved) {
    layers_[Previous]->x = -W() + dx;
    layers_[Current]->x = dx;
    layers_[Next]->x = W() + dx;
    return true;
  }
  if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    swiping_ = false;
    // The distance is read from the layer, which only moved events shift, so a plain tap counts as
    // 0. At a width of 1000, -250 turns forward and -150 slides back. Past the last page the
    // number is out of range and the layers slide back too.
    const double moved = layers_[Current]->x;
    if (e.phase == Phase::ended && moved < -0.2 * W()) changeBookPage(bookPage_ + 1, "next");
    else if (e.phase == Phase::ended && moved > 0.2 * W()) changeBookPage(bookPage_ - 1, "prev");
    else changeBookPage(bookPage_, "next");  // same page: the layers slide back into place
    return true;
  }
  return false;
}

}  // namespace dawnling
