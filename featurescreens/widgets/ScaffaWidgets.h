#pragma once
/// The feature framework's small view components: the ads button, the blend switch, the lucky bar, the
/// on/off toggle and the star row. Templates place them; none is made by the container.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace platform {
class ComponentRegistry;
class Sprite;
}  // namespace platform
namespace ads {
class ScaffaAdServiceWrapper;
}

namespace featurescreens {

/// A button that stays disabled until a rewarded ad is ready for its placement. It never shows the ad;
/// the owning screen's click handler does.
class ScaffaAdsButton : public platform::Button {
 public:
  void OnViewReady(std::shared_ptr<ads::ScaffaAdServiceWrapper> adService) { adServices = std::move(adService); }
  /// Disables the button and polls once per frame until the ad is ready; a new bind replaces the old wait.
  void BindData(const std::string& place);
  /// Stops the pending wait.
  void Dispose();
  void OnDestroy() override { Dispose(); }
  [[nodiscard]] bool IsWaiting() const { return cts_ != nullptr; }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServices;

 private:
  platform::Task<void> WaitForAd(std::string place, platform::CancellationToken token);
  std::shared_ptr<platform::CancellationTokenSource> cts_;
};

/// An on/off switch whose knob slides over `duration` seconds of unscaled time. It changes no setting
/// itself: the owner listens to `Button()`.
class ScaffaBlendButton : public platform::Behaviour {
 public:
  std::string OnSprite, OffSprite;
  platform::Ref<platform::Image> handle;
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::Image> slideBackgroundImage;
  std::string BgOnSprite, BgOffSprite;
  float duration = 0.5f;

  [[nodiscard]] platform::Button* Button() const { return button.get(); }
  void Init(bool isOn);
  void OnClick();
  void OnValueChanged(float v);
  void Awake() override;
  void OnDestroy() override;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  virtual void ChangeColorText(float /*handleValue*/) {}
  virtual void InitColorText(bool /*isOn*/) {}

 private:
  void Show(bool on, float alpha);
  platform::TweenPtr slide_;
  int listener_ = -1;
};

/// A multiplier bar: the pointer swings across `sliderRange` and the coin value peaks in the middle.
class ScaffaLuckyBarView : public platform::Behaviour {
 public:
  platform::Ref<platform::Slider> pointer;
  platform::Ref<platform::Text> txtCoin;
  float duration = 1;
  platform::Vector2 sliderRange{0, 1};

  void BindData(float minCoin, float maxCoin, float coinUpdateInterval, platform::Ease ease = platform::Ease::Linear);
  void Pause();
  void Resume();
  void Dispose();
  void OnDestroy() override { Dispose(); }
  /// The value under the pointer.
  [[nodiscard]] float Coin() const { return coin_; }
  /// Sets the pointer and the coin value, as each tween step does.
  void ShowPointer(float v);

  static void Register(platform::ComponentRegistry& registry);

 private:
  platform::TweenPtr sliderTweener;
  float coin_ = 0, minCoin_ = 0, maxCoin_ = 0, interval_ = 1;
};

/// A two-state toggle that shows one object or the other.
class ScaffaOnOffButton : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> onObjects;
  platform::Ref<platform::GameObject> offObjects;
  bool isOn = false;

  void SetOnOff(bool on);
  /// The button on the same object, looked up on every read.
  [[nodiscard]] platform::Button* Button() const;

  static void Register(platform::ComponentRegistry& registry);
};

/// A row of stars that appear one after another.
class ScaffaStarRateView : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> StarOnList;
  std::vector<platform::Ref<platform::GameObject>> StarOffList;
  float timeAnimStar = 1.5f;
  float timeDelay = 0.3f;

  /// Completes right after the last star starts, without waiting for its tweens.
  platform::Task<void> SetStarRate(int rate);
  void OnDestroy() override { alive_.Cancel(); }

  static void Register(platform::ComponentRegistry& registry);

 private:
  platform::CancellationTokenSource alive_;
};

/// The lucky bar's coin value for pointer value `v`: `maxCoin` in the middle of [lo, hi], `minCoin` at
/// either end, rounded to a multiple of `interval` (halves to even).
float LuckyBarCoin(float v, float lo, float hi, float minCoin, float maxCoin, float interval);

}  // namespace featurescreens
