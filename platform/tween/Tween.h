#pragma once
/// Tweens: values animated over time with an ease, delay, loops and callbacks; sequences of tweens.
///
/// A tween starts playing when it is made and is stepped by the frame loop (TweenManager, Update point).
/// It is owned by the manager while it plays; callers may keep the returned shared pointer to change or
/// kill it, and it reads as inactive once it completed or was killed. A tween bound to an engine object
/// (SetTarget / the helpers in TweenTargets.h) is killed without another write when that object dies.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace platform {

enum class LoopType : std::uint8_t {
  Restart,      ///< every loop runs start to end
  Yoyo,         ///< every other loop runs end to start
  Incremental,  ///< every loop continues from where the last one ended
};

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease, float overshoot = kDefaultBackOvershoot, float period = 0);
  /// Seconds before the first loop starts (start values are read when it ends).
  Tween& SetDelay(float seconds);
  /// -1 loops forever. Inside a sequence an endless loop counts as one.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// True: unscaled time (not frozen by a time scale of 0).
  Tween& SetUpdate(bool ignoreTimeScale);
  /// Kill-by-target key, and a test that the target still lives (checked before every write).
  Tween& SetTarget(const void* key, std::function<bool()> alive = {});
  Tween& SetAutoKill(bool autoKill);
  Tween& OnStart(TweenCallback cb);
  Tween& OnUpdate(TweenCallback cb);
  /// After each loop but the last.
  Tween& OnStepComplete(TweenCallback cb);
  /// When the last loop ends, or Complete() is called.
  Tween& OnComplete(TweenCallback cb);
  /// When the tween leaves the manager: killed, completed (after OnComplete), or its target died.
  Tween& OnKill(TweenCallback cb);

  /// Jumps to the end value and completes (OnComplete, then OnKill with auto-kill). Endless loops end
  /// at the end of their current loop.
  void Complete();
  /// Stops it where it is; with `complete`, jumps to the end first. No-op on an inactive tween.
  void Kill(bool complete = false);
  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  /// Back to the start (before the delay), start values written, and playing again if `play`.
  void Restart();

  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && playing_; }
  bool IsComplete() const { return complete_; }
  /// Seconds of one loop.
  float Duration() const { return duration_; }
  /// Delay plus all loops; endless loops count once.
  float FullDuration() const;
  /// Seconds played, delay included.
  float Elapsed() const { return static_cast<float>(elapsed_); }
  int CompletedLoops() const { return completedLoops_; }
  const void* Target() const { return targetKey_; }
  bool IsTargetAlive() const { return !targetAlive_ || targetAlive_(); }

 protected:
  explicit Tween(float duration);
  /// Reads the start values (first start, and again on Restart).
  virtual void Startup() {}
  /// Writes the value at `loop` (0-based) and `position` seconds into it.
  virtual void ApplyAt(int loop, float position) = 0;
  /// 0..1 eased progress within a loop, honouring yoyo.
  float Progress(int loop, float position) const;
  bool InYoyoReverse(int loop) const { return loopType_ == LoopType::Yoyo && loop % 2 == 1; }
  LoopType loopType() const { return loopType_; }

 private:
  friend class TweenManager;
  friend class Sequence;
  /// The setters' shared step: stores the value and hands the tween back for chaining.
  template <class T, class V>
  Tween& Store(T& field, V&& value) {
    field = std::forward<V>(value);
    return *this;
  }
  /// Starts the tween the first time it runs; false when its start callback killed it.
  bool EnsureStarted();
  /// Moves to `elapsed` seconds since the start (delay included), firing callbacks on the way.
  void GotoElapsed(double elapsed);
  void Advance(double dt) { GotoElapsed(elapsed_ + dt); }
  void Finish();
  void FireKill();
  int EffectiveLoops() const { return loops_ < 0 ? -1 : (loops_ == 0 ? 1 : loops_); }

  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = kDefaultBackOvershoot;
  float period_ = 0;
  bool unscaled_ = false;
  bool autoKill_ = true;
  const void* targetKey_ = nullptr;
  std::function<bool()> targetAlive_;
  TweenCallback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

  double elapsed_ = 0;
  int completedLoops_ = 0;
  bool started_ = false;
  bool complete_ = false;
  bool active_ = true;
  bool playing_ = true;
  bool nested_ = false;  // owned by a sequence, not stepped by the manager
};

/// A value of type T moved from its start to its end through a getter and a setter.
template <class T>
class Tweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  Tweener(Getter getter, Setter setter, T endValue, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {}

  /// Runs from `fromValue` to the current value instead (the value jumps to `fromValue` at once).
  Tweener& From(T fromValue) {
    from_ = true;
    fromValue_ = fromValue;
    return *this;
  }
  /// The end value is an offset from the start value.
  Tweener& SetRelative(bool relative = true) {
    relative_ = relative;
    return *this;
  }
  T StartValue() const { return start_; }
  T EndValue() const { return end_; }

 protected:
  void Startup() override {
    if (!hasBase_) {
      T current = getter_();
      if (from_) {
        start_ = fromValue_;
        end_ = current;
      } else {
        start_ = current;
        if (relative_) end_ = Add(current, end_);
      }
      hasBase_ = true;
    }
  }
  void ApplyAt(int loop, float position) override {
    T a = start_, b = end_;
    if (loopType() == LoopType::Incremental && loop > 0) {
      T step = Sub(end_, start_);
      a = Add(a, Scale(step, static_cast<float>(loop)));
      b = Add(b, Scale(step, static_cast<float>(loop)));
    }
    float p = Progress(loop, position);
    setter_(Add(a, Scale(Sub(b, a), p)));
  }

 private:
  static T Add(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Color>)
      return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    else
      return a + b;
  }
  static T Sub(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Color>)
      return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    else
      return a - b;
  }
  static T Scale(const T& a, float s) { return a * s; }

  Getter getter_;
  Setter setter_;
  T start_{}, end_{}, fromValue_{};
  bool from_ = false, relative_ = false, hasBase_ = false;
};

/// Shakes a value around its start and back: `vibrato` swings in the punch's direction, each swing back
/// scaled by `elasticity` (0..1), the amplitude falling to 0 so it ends exactly on the start value.
template <class T>
class PunchTweener : public Tween {
 public:
  PunchTweener(std::function<T()> getter, std::function<void(const T&)> setter, T punch, float duration, int vibrato,
               float elasticity)
      : Tween(duration),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        punch_(punch),
        vibrato_(vibrato < 1 ? 1 : vibrato),
        elasticity_(elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity)) {
    SetEase(Ease::Linear);
  }

 protected:
  void Startup() override {
    if (!hasBase_) base_ = getter_(), hasBase_ = true;
  }
  void ApplyAt(int loop, float position) override {
    float t = Progress(loop, position);
    float wave = std::sin(t * kPi * 2.f * static_cast<float>(vibrato_));
    if (wave < 0) wave *= elasticity_;
    float amp = (1.f - t) * wave;
    if (t >= 1.f) amp = 0;
    setter_(base_ + punch_ * amp);
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
  T base_{}, punch_{};
  int vibrato_;
  float elasticity_;
  bool hasBase_ = false;
};

/// Tweens and callbacks laid out on one time line. Added tweens stop being stepped on their own.
class Sequence : public Tween {
 public:
  Sequence();
  /// After everything added so far.
  Sequence& Append(const TweenPtr& tween);
  /// At the start of the last appended, joined or inserted item.
  Sequence& Join(const TweenPtr& tween);
  /// At `atSeconds` from the sequence's start.
  Sequence& Insert(float atSeconds, const TweenPtr& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback cb);
  Sequence& InsertCallback(float atSeconds, TweenCallback cb);

 protected:
  void Startup() override {}
  void ApplyAt(int loop, float position) override;

 private:
  struct Item {
    float at;
    TweenPtr tween;  // null for a callback
    TweenCallback callback;
  };
  void Place(float at, const TweenPtr& tween);
  void Recompute();
  std::vector<Item> items_;
  float lastStart_ = 0;
  float lastTime_ = -1;  // time line position of the previous apply, for callbacks
  int lastLoop_ = -1;
};

/// Steps every playing tween. Installed on the frame loop's Update point when the first tween is made;
/// an engine reset drops every tween (they belong to what was reset) and the hook is made anew.
class TweenManager {
 public:
  static TweenManager& Instance();

  /// Makes sure the frame hook is there (idempotent; called whenever a tween is made).
  void EnsureInstalled();
  /// Drops every tween without callbacks and removes the hook; the engine's reset calls it.
  void Reset();
  /// Advances every playing tween by the scaled or unscaled delta.
  void Step(float deltaTime, float unscaledDeltaTime);
  void Add(const TweenPtr& tween);
  /// Tweens whose target key is `key`; returns how many were killed.
  int Kill(const void* key, bool complete = false);
  int KillAll(bool complete = false);
  int Complete(const void* key);
  bool IsTweening(const void* key) const;
  int PlayingCount() const;

 private:
  friend class Tween;
  friend class Sequence;
  TweenManager();
  void Remove(const Tween* tween);
  std::vector<TweenPtr> tweens_;
  std::uint64_t hookId_ = 0;
};

/// Makers of free tweens; the helpers on engine objects are in TweenTargets.h.
namespace Tweens {
template <class T>
std::shared_ptr<Tweener<T>> To(std::function<T()> getter, std::function<void(const T&)> setter, T endValue,
                               float duration) {
  auto t = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration);
  TweenManager::Instance().Add(t);
  return t;
}
/// A value with no owner: `onValue` receives every step from `from` to `to`.
std::shared_ptr<Tweener<float>> Virtual(float from, float to, float duration, std::function<void(float)> onValue);
/// A tween that only waits; its OnComplete fires after `seconds`.
TweenPtr DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale = false);
SequencePtr NewSequence();
}  // namespace Tweens

}  // namespace platform
