/*
 * Draws the simulated ads as UI objects under one canvas, created on first need. A full-screen ad
 * becomes a card with its own pointer listener; a press and release on its close button asks the
 * simulator to close the ad. The simulator answers from a later pump through DismissFullScreen,
 * which removes listener and card. Banners are strips kept per network and switched on or off,
 * while native ads are stored only as label text.
 */
#include "platform/sdk/ads/AdCardPresenter.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform::sdk {

namespace {
RectTransform* Rect(GameObject* o) { return o->GetOrAddComponent<RectTransform>(); }

// The anchors are fractions of the parent, and zero offsets make the panel fill exactly that area:
// {0.8, 0.88} to {0.95, 0.96} covers 15% of the width and 8% of the height.
GameObject* Panel(const char* name, Transform* parent, Vector2 min, Vector2 max, Color color) {
  GameObject* o = GameObject::Create(name, parent);
  RectTransform* r = Rect(o);
  r->setAnchorMin(min);
  r->setAnchorMax(max);
  r->setOffsetMin({0, 0});
  r->setOffsetMax({0, 0});
  o->AddComponent<Image>()->color = color;
  return o;
}

Text* Label(const char* name, Transform* parent, const std::string& text, Vector2 min, Vector2 max, float size) {
  GameObject* o = GameObject::Create(name, parent);
  RectTransform* r = Rect(o);
  r->setAnchorMin(min);
  r->setAnchorMax(max);
  r->setOffsetMin({0, 0});
  r->setOffsetMax({0, 0});
  Text* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = Color::white();
  return t;
}
}  // namespace

// The time left is clamped at 0 and rounded up, so 0.25 s into a 1 s ad the label still says 1 s,
// and it never shows 0 s.
void AdCardView::Update() {
  const double left = std::max(0.0, duration - (Time::unscaledTimeAsDouble() - openedAt));
  if (Text* t = countdown.get())
    t->text = left > 0 ? "Closes with reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                       : std::string("You can close the ad");
  if (Text* r = rewardLine.get())
    r->text = !rewarded ? std::string() : left > 0 ? "Watch to the end for your reward" : "Reward earned";
}

AdCardPresenter::AdCardPresenter(int sortingOrder) : sortingOrder_(sortingOrder) {}

// The listener captures `this`, so it must be gone before the presenter is.
AdCardPresenter::~AdCardPresenter() {
  StopListening();
  if (GameObject* c = canvas_.get()) Object::Destroy(c);
}

// Can be called with no listener, since id 0 means none. It also forgets a half-finished press, so
// a release after the card is gone cannot count for the next card.
void AdCardPresenter::StopListening() {
  if (pointerListener_) InputEvents::Instance().pointer().Remove(pointerListener_);
  pointerListener_ = 0;
  pressedOnClose_.reset();
}

bool AdCardPresenter::OverClose(Vector2 point) const {
  Button* button = closeButton_.get();
  if (!button || !button->gameObject()->activeInHierarchy()) return false;
  auto* rect = button->GetComponent<RectTransform>();
  return rect && rect->ContainsScreenPoint(point);
}

void AdCardPresenter::OnPointer(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down:
      // A second pointer going down on the button takes over the press; the first one's release
      // then does nothing.
      if (OverClose(e.position)) pressedOnClose_ = e.pointerId;
      break;
    case PointerPhase::Up:
      // An empty optional equals no id, so a release that began elsewhere is ignored. Sliding off
      // the button before releasing drops the press without closing.
      if (pressedOnClose_ == e.pointerId) {
        pressedOnClose_.reset();
        if (OverClose(e.position)) AdSimulator::Current().CloseCurrent();
      }
      break;
    case PointerPhase::Cancel:
      if (pressedOnClose_ == e.pointerId) pressedOnClose_.reset();
      break;
    case PointerPhase::Move:
      break;
  }
}

GameObject* AdCardPresenter::EnsureCanvas() {
  if (GameObject* c = canvas_.get()) return c;
  GameObject* c = GameObject::Create("SimulatedAds");
  c->AddComponent<Canvas>()->sortingOrder = sortingOrder_;
  // Without a raycaster the card takes no pointer: its close button could not be pressed and taps would
  // reach the game under it.
  c->AddComponent<GraphicRaycaster>();
  // The canvas outlives scene loads, so a card or banner stays up while the game changes scene.
  Object::DontDestroyOnLoad(c);
  canvas_ = c;
  return c;
}

bool AdCardPresenter::PresentFullScreen(const FullScreenAd& ad) {
  GameObject* root = EnsureCanvas();
  if (GameObject* old = card_.get()) Object::Destroy(old);
  GameObject* card = Panel("AdCard", root->transform(), {0, 0}, {1, 1}, Color{0.08f, 0.08f, 0.12f, 0.96f});
  Label("Title", card->transform(), "Test ad", {0.1f, 0.7f}, {0.9f, 0.85f}, 64);
  Label("Source", card->transform(),
        ad.network + " - " + ToString(ad.kind) + (ad.placement.empty() ? "" : " - " + ad.placement), {0.1f, 0.6f},
        {0.9f, 0.7f}, 32);
  auto* view = card->AddComponent<AdCardView>();
  view->countdown = Label("Countdown", card->transform(), "", {0.1f, 0.45f}, {0.9f, 0.55f}, 32);
  view->rewardLine = Label("Reward", card->transform(), "", {0.1f, 0.35f}, {0.9f, 0.45f}, 32);
  view->openedAt = ad.openedAt;
  view->duration = ad.duration;
  view->rewarded = ad.rewarded();
  // Fills both labels now; they were created empty and would otherwise wait for the view's first
  // Update.
  view->Update();
  GameObject* close = Panel("Close", card->transform(), {0.8f, 0.88f}, {0.95f, 0.96f}, Color{0.8f, 0.2f, 0.2f, 1});
  Label("X", close->transform(), "Close", {0, 0}, {1, 1}, 28);
  Button* button = close->AddComponent<Button>();
  // Pressed in code (tests); a person's tap comes through OnPointer, which the game's input lock cannot stop.
  button->onClick().Add([] { AdSimulator::Current().CloseCurrent(); });
  card_ = card;
  closeButton_ = button;
  // Drops the listener of a card being replaced, so one tap is not handled twice.
  StopListening();
  pointerListener_ = InputEvents::Instance().pointer().Add([this](const PointerEvent& e) { OnPointer(e); });
  // Returning true also means the simulator starts no timer: the ad stays up until CloseCurrent is
  // called.
  return true;  // a person closes it
}

void AdCardPresenter::DismissFullScreen(const FullScreenAd&) {
  StopListening();
  if (GameObject* c = card_.get()) Object::Destroy(c);
  card_ = nullptr;
  closeButton_ = nullptr;
}

GameObject* AdCardPresenter::Strip(const std::string& network) const {
  auto it = strips_.find(network);
  return it == strips_.end() ? nullptr : it->second.get();
}

// The first update for a network builds its strip, even if hidden; later ones reuse it and set its
// visibility. A removed banner arrives here as not visible, so its strip is hidden and kept.
void AdCardPresenter::UpdateBanner(const std::string& network, const BannerState& state) {
  GameObject* strip = Strip(network);
  if (!strip) {
    // Tests for a prefix: "TopLeft" gives the strip from 0.93 to 1 of the height, "Bottom" the one
    // from 0 to 0.07.
    const bool top = state.position.rfind("Top", 0) == 0;
    strip = Panel("Banner", EnsureCanvas()->transform(), {0, top ? 0.93f : 0}, {1, top ? 1.0f : 0.07f},
                  Color{0.95f, 0.85f, 0.3f, 1});
    Label("Text", strip->transform(), "Test banner - " + network, {0, 0}, {1, 1}, 24)->color = Color{0, 0, 0, 1};
    strips_[network] = strip;
  }
  strip->SetActive(state.visible);
}

void AdCardPresenter::PresentNative(const std::string& holder, const NativeCreative& creative) {
  native_[holder] = "Test native ad: " + creative.headline;
}

}  // namespace platform::sdk
