#pragma once
/// The simulated ads drawn for a person: a full-screen card over the game ("Test ad", the network and
/// placement, a countdown, a close button, and for rewarded ads a reward line), banners as strips at their
/// position, native ads as a label in their holder. Built from platform/ui elements on a top-most canvas, so
/// any window backend that draws the UI draws them; a person closes the card with the mouse.
///
/// The card reads the pointer itself, as a real ad's own screen does: the game locks its UI input while a
/// full-screen ad is up (its event system is disabled), which must not lock the ad's close button too.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/sdk/ads/AdSimulator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace platform::sdk {

/// Keeps the card's countdown current.
class AdCardView : public Behaviour {
 public:
  Ref<Text> countdown;
  Ref<Text> rewardLine;
  double openedAt = 0;
  float duration = 0;
  bool rewarded = false;
  void Update() override;
};

class AdCardPresenter : public IAdPresenter {
 public:
  /// `sortingOrder` above every game canvas.
  explicit AdCardPresenter(int sortingOrder = 30000);
  ~AdCardPresenter() override;

  bool PresentFullScreen(const FullScreenAd& ad) override;
  void DismissFullScreen(const FullScreenAd& ad) override;
  void UpdateBanner(const std::string& network, const BannerState& state) override;
  void PresentNative(const std::string& holder, const NativeCreative& creative) override;

  /// The card's close button (none while no card is up): tests and the automatic player press it.
  Button* CloseButton() const { return closeButton_.get(); }
  GameObject* Card() const { return card_.get(); }
  GameObject* Strip(const std::string& network) const;
  const std::map<std::string, std::string>& NativeLabels() const { return native_; }

 private:
  GameObject* EnsureCanvas();
  /// A press and release on the close button, whatever the game's event system does meanwhile.
  void OnPointer(const PointerEvent& e);
  bool OverClose(Vector2 point) const;
  void StopListening();
  Ref<GameObject> canvas_;
  Ref<GameObject> card_;
  Ref<Button> closeButton_;
  std::map<std::string, Ref<GameObject>> strips_;
  std::map<std::string, std::string> native_;
  int sortingOrder_;
  Event<const PointerEvent&>::Id pointerListener_ = 0;
  /// The pointer that went down on the close button, until it is released.
  std::optional<int> pressedOnClose_;
};

}  // namespace platform::sdk
