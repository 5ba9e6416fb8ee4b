/*
 * Implements small reusable widgets that share no state with one another: a button that waits for
 * a rewarded ad, a sliding switch, a bar whose moving pointer sets a coin amount, an on/off toggle
 * and a star rating. The moving ones are driven by tweens or coroutines. Where a widget can be
 * started again, the earlier run is stopped first, so that two runs do not write to the same
 * controls. Tween callbacks hold a plain this, paired with a Ref check or a kill on destruction.
 */
#include "featurescreens/widgets/ScaffaWidgets.h"

#include <cmath>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/tween/TweenTargets.h"

namespace featurescreens {

// ---- ads button ------------------------------------------------------------------------------------

void ScaffaAdsButton::BindData(const std::string& place) {
  // Ends an earlier wait first; otherwise the loop for the old place could still enable the
  // button.
  Dispose();
  cts_ = std::make_shared<platform::CancellationTokenSource>();
  setInteractable(false);
  WaitForAd(place, cts_->Token()).Forget();
}

// The place is taken by value because the coroutine goes on after BindData has returned and the
// caller's string may be gone.
platform::Task<void> ScaffaAdsButton::WaitForAd(std::string place, platform::CancellationToken token) {
  // The token is cancelled on dispose and destruction, so the loop never touches a dead button.
  while (!token.IsCancellationRequested()) {
    // Checked once per frame. Without an ad service the button stays disabled and the loop runs
    // until it is cancelled.
    if (adServices && adServices->IsRewardedAdReady(place)) {
      setInteractable(true);
      cts_.reset();
      co_return;
    }
    co_await platform::NextFrame(platform::FramePoint::Update, token);
  }
}

void ScaffaAdsButton::Dispose() {
  if (!cts_) return;
  cts_->Cancel();
  cts_.reset();
}

void ScaffaAdsButton::Register(platform::ComponentRegistry& registry) { registry.Register<ScaffaAdsButton>(); }

// ---- blend button ----------------------------------------------------------------------------------

void ScaffaBlendButton::Awake() {
  // The id is kept so OnDestroy can remove just this listener; a negative value means none was
  // added.
  if (button) listener_ = static_cast<int>(button->onClick().Add([this] { OnClick(); }));
}

void ScaffaBlendButton::OnDestroy() {
  if (slide_) slide_->Kill();
  if (button && listener_ >= 0) button->onClick().Remove(static_cast<platform::Event<>::Id>(listener_));
}

void ScaffaBlendButton::OnClick() {
  if (!slider) return;
  // Disabled until the slide completes, so a click cannot reverse it halfway.
  if (button) button->setInteractable(false);
  // Goes to the far end from where the knob is now: 0.8 slides to 0, 0.3 slides to 1, and exactly
  // 0.5 slides to 1.
  const float target = slider->value() > 0.5f ? 0.f : 1.f;
  if (slide_) slide_->Kill();
  slide_ = platform::Tweens::Virtual(slider->value(), target, duration, [this](float v) {
    slider->setValue(v);
    OnValueChanged(v);
  });
  slide_->SetUpdate(true)
      .SetTarget(this, [ref = platform::Ref<ScaffaBlendButton>(this)] { return bool(ref); })
      .OnComplete([this] {
        if (button) button->setInteractable(true);
      });
}

void ScaffaBlendButton::Show(bool on, float alpha) {
  platform::Color colour = handle ? handle->color : platform::Color::white();
  colour.a = alpha;
  if (handle) {
    handle->color = colour;
    handle->spriteAddress = on ? OnSprite : OffSprite;
  }
  if (slideBackgroundImage) {
    // The track takes the knob's colour, not its own.
    slideBackgroundImage->color = colour;
    slideBackgroundImage->spriteAddress = on ? BgOnSprite : BgOffSprite;
  }
}

void ScaffaBlendButton::OnValueChanged(float v) {
  // Opacity falls to half at the middle and is full at both ends: 0 gives 1, 0.5 gives 0.5 and
  // 0.75 gives 0.75. The sprites thus swap where they are faintest.
  Show(v > 0.5f, std::abs(v - 0.5f) + 0.5f);
  ChangeColorText(v);
}

// Sets the state at once, without a slide and without notifying the slider's listeners.
void ScaffaBlendButton::Init(bool isOn) {
  Show(isOn, 1);
  if (slider) slider->SetValueWithoutNotify(isOn ? 1.f : 0.f);
  InitColorText(isOn);
}

void ScaffaBlendButton::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaBlendButton>()
      .Field("OnSprite", &ScaffaBlendButton::OnSprite)
      .Field("OffSprite", &ScaffaBlendButton::OffSprite)
      .Field("handle", &ScaffaBlendButton::handle)
      .Field("button", &ScaffaBlendButton::button)
      .Field("slider", &ScaffaBlendButton::slider)
      .Field("slideBackgroundImage", &ScaffaBlendButton::slideBackgroundImage)
      .Field("BgOnSprite", &ScaffaBlendButton::BgOnSprite)
      .Field("BgOffSprite", &ScaffaBlendButton::BgOffSprite)
      .Field("duration", &ScaffaBlendButton::duration);
}

// ---- lucky bar -------------------------------------------------------------------------------------

float LuckyBarCoin(float v, float lo, float hi, float minCoin, float maxCoin, float interval) {
  const float mid = (lo + hi) * 0.5f;
  const float range = hi - lo;
  // Both values are divisors below, so a zero in either gives the full prize instead of a division
  // by zero.
  if (range == 0 || interval == 0) return maxCoin;
  // The prize is highest in the middle and falls evenly to minCoin at both ends; the minus in the
  // divisor turns the sum into a subtraction. For a range of 0 to 1, coins 10 to 50 and an
  // interval of 5, v = 0.2 gives 50 - 40 * 0.3 / 0.5 = 26, which rounds to 25.
  const float raw = maxCoin + (maxCoin - minCoin) * std::abs(v - mid) / (range * -0.5f);
  return std::nearbyint(raw / interval) * interval;  // the default rounding mode sends halves to even
}

void ScaffaLuckyBarView::ShowPointer(float v) {
  if (pointer) pointer->SetValueWithoutNotify(v);
  // Stored on every step together with the text, so coin_ matches the amount on show, also while
  // paused.
  coin_ = LuckyBarCoin(v, sliderRange.x, sliderRange.y, minCoin_, maxCoin_, interval_);
  if (txtCoin) txtCoin->text = platform::Format("+{0:N0}", static_cast<double>(coin_));
}

void ScaffaLuckyBarView::BindData(float minCoin, float maxCoin, float coinUpdateInterval, platform::Ease ease) {
  // The old tween has to go before the amounts change, and the amounts have to be set before the
  // new one runs, because ShowPointer reads them on each step.
  Dispose();
  minCoin_ = minCoin;
  maxCoin_ = maxCoin;
  interval_ = coinUpdateInterval;
  sliderTweener =
      platform::Tweens::Virtual(sliderRange.x, sliderRange.y, duration, [this](float v) { ShowPointer(v); });
  sliderTweener->SetEase(ease)
      .SetLoops(-1, platform::LoopType::Yoyo)
      .SetTarget(this, [ref = platform::Ref<ScaffaLuckyBarView>(this)] { return bool(ref); });
}

void ScaffaLuckyBarView::Pause() {
  if (sliderTweener) sliderTweener->Pause();
}
void ScaffaLuckyBarView::Resume() {
  if (sliderTweener) sliderTweener->Play();
}
void ScaffaLuckyBarView::Dispose() {
  if (sliderTweener) sliderTweener->Kill();
  sliderTweener.reset();
}

// The coin amounts and interval are not template fields; they come from BindData.
void ScaffaLuckyBarView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaLuckyBarView>()
      .Field("pointer", &ScaffaLuckyBarView::pointer)
      .Field("txtCoin", &ScaffaLuckyBarView::txtCoin)
      .Field("duration", &ScaffaLuckyBarView::duration)
      .Field("sliderRange", &ScaffaLuckyBarView::sliderRange);
}

// ---- on/off button ---------------------------------------------------------------------------------

void ScaffaOnOffButton::SetOnOff(bool on) {
  isOn = on;
  if (onObjects) onObjects->SetActive(on);
  if (offObjects) offObjects->SetActive(!on);
}

platform::Button* ScaffaOnOffButton::Button() const { return GetComponent<platform::Button>(); }

void ScaffaOnOffButton::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaOnOffButton>()
      .Field("onObjects", &ScaffaOnOffButton::onObjects)
      .Field("offObjects", &ScaffaOnOffButton::offObjects)
      .Field("isOn", &ScaffaOnOffButton::isOn);
}

// ---- star rate -------------------------------------------------------------------------------------

platform::Task<void> ScaffaStarRateView::SetStarRate(int rate) {
  auto token = alive_.Token();
  for (auto& on : StarOnList)
    if (on) {
      on->SetActive(false);
      on->transform()->setLocalScale({0, 0, 0});
    }
  for (auto& off : StarOffList)
    if (off) off->SetActive(true);
  for (std::size_t i = 0; i < StarOnList.size(); ++i) {
    co_await platform::Delay(timeDelay, platform::DelayType::Scaled, token);
    // The index counts from zero: with a rate of 2 and three stars, 0 and 1 are earned and 2 shows
    // its off object.
    const bool earned = static_cast<int>(i) < rate;
    if (auto& on = StarOnList[i]) {
      on->SetActive(earned);
      platform::Transform* t = on->transform();
      const platform::Vector3 euler = t->localEulerAngles();
      // A full turn ends at the angle it began with. The tweens are not awaited, so the next
      // star's delay runs alongside them and the task can finish before the last star settles.
      platform::Tweens::LocalRotate(t, {euler.x, euler.y, euler.z - 360.f}, timeAnimStar)
          ->SetEase(platform::Ease::OutBack);
      platform::Tweens::Scale(t, 1.f, timeAnimStar)->SetEase(platform::Ease::OutBack);
    }
    // StarOffList may be shorter than StarOnList, hence the bounds check.
    if (i < StarOffList.size() && StarOffList[i]) StarOffList[i]->SetActive(!earned);
  }
}

void ScaffaStarRateView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaStarRateView>()
      .Field("StarOnList", &ScaffaStarRateView::StarOnList)
      .Field("StarOffList", &ScaffaStarRateView::StarOffList)
      .Field("timeAnimStar", &ScaffaStarRateView::timeAnimStar)
      .Field("timeDelay", &ScaffaStarRateView::timeDelay);
}

}  // namespace featurescreens
