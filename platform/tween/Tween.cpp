/*
 * Advances tweens through time and plays sequences as tweens whose value is a position on a time
 * line. The manager's frame hook calls Step, which moves its tweens through GotoElapsed; that
 * function turns elapsed time into a loop and position, writes through the virtual ApplyAt, and
 * fires callbacks. A sequence's ApplyAt in turn calls GotoElapsed on its children, which have been
 * taken off the manager's list. User callbacks may kill tweens or change lists midway, so the code
 * rechecks active_, holds owning pointers and iterates over copies.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FrameLoop.h"
#include "platform/core/ResetTable.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

namespace platform {

Tween::Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  ease_ = ease;
  overshoot_ = overshoot;
  period_ = period;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds < 0 ? 0 : seconds;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : loops;
  loopType_ = type;
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) { return Store(unscaled_, ignoreTimeScale); }
Tween& Tween::SetTarget(const void* key, std::function<bool()> alive) {
  targetKey_ = key;
  return Store(targetAlive_, std::move(alive));
}
Tween& Tween::SetAutoKill(bool autoKill) { return Store(autoKill_, autoKill); }
Tween& Tween::OnStart(TweenCallback cb) { return Store(onStart_, std::move(cb)); }
Tween& Tween::OnUpdate(TweenCallback cb) { return Store(onUpdate_, std::move(cb)); }
Tween& Tween::OnStepComplete(TweenCallback cb) { return Store(onStepComplete_, std::move(cb)); }
Tween& Tween::OnComplete(TweenCallback cb) { return Store(onComplete_, std::move(cb)); }
Tween& Tween::OnKill(TweenCallback cb) { return Store(onKill_, std::move(cb)); }

bool Tween::EnsureStarted() {
  if (started_) return true;
  // Set before Startup and the callback run, so a nested call from the callback can't start the
  // tween a second time.
  started_ = true;
  Startup();
  if (onStart_) onStart_();
  return active_;
}

float Tween::FullDuration() const {
  int loops = EffectiveLoops();
  return delay_ + duration_ * static_cast<float>(loops < 0 ? 1 : loops);
}

float Tween::Progress(int loop, float position) const {
  float t = duration_ <= 0 ? 1.f : position / duration_;
  t = std::clamp(t, 0.f, 1.f);
  float eased = EaseEvaluate(ease_, t, overshoot_, period_);
  // Reverse loops mirror the eased value, not the time: OutQuad at t = 0.25 gives 0.4375 forward
  // and 0.5625 in reverse.
  return InYoyoReverse(loop) ? 1.f - eased : eased;
}

void Tween::GotoElapsed(double elapsed) {
  if (!active_) return;
  auto keep = shared_from_this();  // a callback may drop the last owner
  if (!IsTargetAlive()) {
    // The target is gone: stop without touching it.
    if (nested_) {
      active_ = false;
      FireKill();
    } else {
      Kill();
    }
    return;
  }
  if (elapsed < 0) elapsed = 0;
  elapsed_ = elapsed;
  // Still waiting. Landing exactly on the end of a delay doesn't start the tween yet, but without
  // a delay an elapsed time of 0 does.
  if (elapsed < delay_ || (elapsed == delay_ && delay_ > 0 && !started_)) {
    if (started_ && nested_) ApplyAt(0, 0);  // a sequence rewound past this tween
    completedLoops_ = 0;
    complete_ = false;
    return;
  }
  if (!EnsureStarted()) return;
  int loops = EffectiveLoops();
  if (nested_ && loops < 0) loops = 1;
  double local = elapsed - delay_;
  int loop = 0;
  float position = 0;
  bool done = false;
  if (duration_ <= 0) {
    // A zero-length tween goes directly to its last loop and ends. Position 0 still writes the end
    // value, because Progress returns full progress when there is no duration.
    loop = loops < 0 ? 0 : loops - 1;
    position = 0;
    done = true;
    if (loops < 0) loops = 1;
  } else {
    // Frame deltas are floats: 0.1f three times falls a hair short of 0.3f, which must still end the loop.
    constexpr double kEpsilon = 1e-6;
    double whole = std::floor((local + kEpsilon) / duration_);
    // With three 1-second loops, a local time of 5 gives whole = 5, which is clamped to loop 2 at
    // position 1 and marked done.
    if (loops >= 0 && whole >= loops) {
      loop = loops - 1;
      position = duration_;
      done = true;
    } else {
      loop = static_cast<int>(whole);
      // The tolerance can round whole up past local, which would make the remainder slightly
      // negative without the max.
      position = static_cast<float>(std::max(0.0, local - whole * duration_));
    }
  }
  int nowCompleted = done ? loops : loop;
  int before = completedLoops_;
  completedLoops_ = nowCompleted;
  // Loops passed over in one step are finished first, so a sequence's callbacks in them still run.
  int crossLimit = std::min(nowCompleted, before + 1000);
  // Moving from 0.5 to 2.25 with 1-second loops ends loops 0 and 1 here, then writes loop 2 at
  // 0.25 below. The limit of 1000 bounds the work of one huge step; loops beyond it are skipped,
  // as completedLoops_ is already updated.
  for (int c = before; c < crossLimit && active_; ++c) {
    if (done && c == loop) break;  // the last loop ends below
    ApplyAt(c, duration_);
    if (active_ && onStepComplete_) onStepComplete_();
  }
  if (!active_) return;
  ApplyAt(loop, position);
  if (onUpdate_) onUpdate_();
  if (!active_) return;
  if (!done) {
    complete_ = false;
    return;
  }
  // A finished tween that stays active, such as a sequence's child, can be moved past its end
  // repeatedly; this keeps OnComplete from firing each time.
  if (complete_) return;
  complete_ = true;
  if (onComplete_) onComplete_();
  // Nested tweens stay active after completing so that a looping sequence can play them again.
  if (active_ && !nested_ && autoKill_) Finish();
}

void Tween::Complete() {
  if (!active_) return;
  auto keep = shared_from_this();
  int loops = EffectiveLoops();
  if (loops >= 0 || nested_) {
    // The small margin gets past rounding, and past the delay check above, which would otherwise
    // leave a delayed zero-length tween waiting at elapsed == delay_.
    GotoElapsed(FullDuration() + 1e-4);
    return;
  }
  // Endless: end the current loop.
  if (!IsTargetAlive()) {
    Kill();
    return;
  }
  if (!EnsureStarted()) return;
  // The number of completed loops is also the 0-based index of the loop now running.
  ApplyAt(completedLoops_, duration_);
  complete_ = true;
  if (onComplete_) onComplete_();
  if (active_ && autoKill_) Finish();
}

void Tween::Kill(bool complete) {
  if (!active_) return;
  auto keep = shared_from_this();
  if (complete) Complete();
  // With auto-kill on, Complete has already finished the tween; with it off, the tween is still
  // active and ends below.
  if (!active_) return;
  Finish();
}

void Tween::Restart() {
  if (!active_) return;
  auto keep = shared_from_this();
  elapsed_ = 0;
  completedLoops_ = 0;
  complete_ = false;
  if (started_ && IsTargetAlive()) ApplyAt(0, 0);
  if (delay_ <= 0) started_ = false, GotoElapsed(0);
  playing_ = true;
}

void Tween::Finish() {
  active_ = false;
  FireKill();
  if (!nested_) TweenManager::Instance().Remove(this);
}

void Tween::FireKill() {
  // The callback is moved out first, so it runs at most once and stays valid while it executes,
  // even if it calls back into this tween.
  if (auto cb = std::move(onKill_)) {
    onKill_ = nullptr;
    cb();
  }
}

// ---- Sequence ----

Sequence::Sequence() : Tween(0) { SetEase(Ease::Linear); }

void Sequence::Place(float at, const TweenPtr& tween) {
  if (!tween || tween.get() == this) return;
  // Leaving the manager's list matters: otherwise the child would be advanced both by the frame
  // step and by the sequence.
  if (!tween->nested_) {
    tween->nested_ = true;
    TweenManager::Instance().Remove(tween.get());
  }
  items_.push_back({at < 0 ? 0 : at, tween, {}});
  lastStart_ = at;
  Recompute();
}

void Sequence::Recompute() {
  float d = 0;
  for (auto& it : items_) d = std::max(d, it.at + (it.tween ? it.tween->FullDuration() : 0.f));
  duration_ = d;
}

Sequence& Sequence::Append(const TweenPtr& tween) {
  Place(duration_, tween);
  return *this;
}
Sequence& Sequence::Join(const TweenPtr& tween) {
  Place(lastStart_, tween);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, const TweenPtr& tween) {
  Place(atSeconds, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0) duration_ += seconds;
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (seconds <= 0) return *this;
  // Items at 0 and 1 in a 2-second sequence move to 0.5 and 1.5 after prepending 0.5, and the
  // length becomes 2.5.
  for (auto& it : items_) it.at += seconds;
  lastStart_ += seconds;
  duration_ += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(TweenCallback cb) { return InsertCallback(duration_, std::move(cb)); }
Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback cb) {
  items_.push_back({atSeconds < 0 ? 0 : atSeconds, nullptr, std::move(cb)});
  duration_ = std::max(duration_, atSeconds);
  return *this;
}

void Sequence::ApplyAt(int loop, float position) {
  // Ease and yoyo act on the whole time line, which is why the constructor selects Linear instead
  // of the tween default.
  float t = Progress(loop, position) * duration_;
  if (loop != lastLoop_) {
    lastLoop_ = loop;
    // A value before the time line's start lets callbacks at time 0 fire again in the new loop.
    lastTime_ = -1;
  }
  float previous = lastTime_;
  lastTime_ = t;
  auto items = items_;  // a callback may add to the sequence
  for (auto& it : items) {
    if (!IsActive()) return;
    if (it.tween) {
      if (!it.tween->IsActive()) continue;
      double local = static_cast<double>(t) - it.at;
      if (local < 0) {
        // The time line has moved back before this child, so a child that already ran is returned
        // to its start value.
        if (it.tween->started_) it.tween->GotoElapsed(0);
        continue;
      }
      it.tween->GotoElapsed(local);
    } else if (it.callback && previous < it.at && it.at <= t) {
      // The window excludes the previous position and includes the current one: a callback at 0.5
      // fires on the step from 0.4 to 0.6, but not on the one after.
      it.callback();
    } else if (it.callback && previous < 0 && it.at == 0 && t >= 0) {
      it.callback();
    }
  }
}

// ---- Manager ----

TweenManager& TweenManager::Instance() {
  static TweenManager manager;
  return manager;
}

// The reset clears every frame hook, ours included.
TweenManager::TweenManager() {
  ResetTable::Instance().Join(
      "tweens", [this] { Reset(); },
      [this] { return tweens_.empty() ? std::string() : std::to_string(tweens_.size()) + " tweens"; });
}

void TweenManager::EnsureInstalled() {
  // An id of 0 means no hook is installed; Reset restores that state, so the next Add installs it
  // again.
  if (hookId_ != 0) return;
  hookId_ = FrameHooks::Instance().Add(
      FramePoint::Update, [this] { Step(Time::deltaTime(), Time::unscaledDeltaTime()); }, -10);
}

void TweenManager::Reset() {
  if (hookId_ != 0) FrameHooks::Instance().Remove(hookId_);
  hookId_ = 0;
  auto old = std::move(tweens_);
  tweens_.clear();
  // Handles still held by callers must read as inactive, since the manager will no longer advance
  // these tweens.
  for (auto& t : old) t->active_ = false;
}

void TweenManager::Add(const TweenPtr& tween) {
  EnsureInstalled();
  if (tween && !tween->nested_) tweens_.push_back(tween);
}

void TweenManager::Remove(const Tween* tween) {
  std::erase_if(tweens_, [tween](const TweenPtr& t) { return t.get() == tween; });
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
  // Callbacks may add or remove tweens, so the loop walks a copy that also keeps them alive. A
  // tween made during this step is first advanced in the next one.
  auto snapshot = tweens_;
  for (auto& t : snapshot) {
    if (!t->active_ || !t->playing_ || t->nested_) continue;
    t->Advance(t->unscaled_ ? unscaledDeltaTime : deltaTime);
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->active_; });
}

int TweenManager::Kill(const void* key, bool complete) {
  int n = 0;
  auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (t->active_ && t->targetKey_ == key) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

int TweenManager::KillAll(bool complete) {
  int n = 0;
  auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (t->active_) {
      t->Kill(complete);
      ++n;
    }
  tweens_.clear();
  return n;
}

int TweenManager::Complete(const void* key) {
  int n = 0;
  auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (t->active_ && t->targetKey_ == key) {
      t->Complete();
      ++n;
    }
  return n;
}

bool TweenManager::IsTweening(const void* key) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [key](const TweenPtr& t) { return t->active_ && t->playing_ && t->targetKey_ == key; });
}

int TweenManager::PlayingCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return t->active_ && t->playing_; }));
}

namespace Tweens {
std::shared_ptr<Tweener<float>> Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
  // Both lambdas share this float, so the getter reads back what the setter last stored and no
  // outside object has to outlive the tween.
  auto value = std::make_shared<float>(from);
  return To<float>([value] { return *value; },
                   [value, onValue = std::move(onValue)](const float& v) {
                     *value = v;
                     if (onValue) onValue(v);
                   },
                   to, duration);
}

TweenPtr DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale) {
  // The animated value is discarded; only the time matters. Killing the tween without completing
  // it means the callback doesn't run.
  auto t = Virtual(0, 1, seconds, nullptr);
  t->SetEase(Ease::Linear).SetUpdate(ignoreTimeScale).OnComplete(std::move(callback));
  return t;
}

SequencePtr NewSequence() {
  auto s = std::make_shared<Sequence>();
  // The sequence is live at once. If it is still empty at the next step it has zero length and
  // completes, so fill it before then.
  TweenManager::Instance().Add(s);
  return s;
}
}  // namespace Tweens

}  // namespace platform
