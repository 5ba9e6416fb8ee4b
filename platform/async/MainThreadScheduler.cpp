/*
 * Runs posted work, timers and parked coroutines from frame hooks. Install records the calling
 * thread as the main one and adds a hook per frame point. Each hook run drains the posted queue,
 * fires due timers if the point is Update, then checks the waits of that point. One mutex guards
 * the lists, and their entries are swapped or copied out before callbacks and coroutines run, so
 * these can add work without deadlocking.
 */
#include "platform/async/MainThreadScheduler.h"

#include <algorithm>
#include <thread>

#include "platform/core/Console.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// Static initialisation runs on the main thread, so this is right until Install says otherwise.
std::thread::id g_mainThread = std::this_thread::get_id();
std::mutex g_mainThreadMutex;

// Frame-time comparisons: a delay of 1 s stepped in 0.1 s frames must end on the tenth frame.
constexpr double kTimeEpsilon = 1e-6;

void LogCallbackFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    Console::LogException(e.what());
  } catch (...) {
    Console::LogException("Unknown exception in a scheduled callback");
  }
}

}  // namespace

MainThreadScheduler& MainThreadScheduler::Instance() {
  // Never destroyed: coroutines may still be parked here while statics are torn down at exit.
  static MainThreadScheduler* instance = new MainThreadScheduler();
  return *instance;
}

void MainThreadScheduler::Install() {
  {
    std::lock_guard lock(g_mainThreadMutex);
    g_mainThread = std::this_thread::get_id();
  }
  auto& self = Instance();
  auto& hooks = FrameHooks::Instance();
  std::vector<FrameHooks::Id> old;
  {
    std::lock_guard lock(self.mutex_);
    // Taking the earlier hook ids lets a repeated Install replace its hooks, so they do not pile
    // up and run a point twice per frame.
    old.swap(self.hookIds_);
  }
  for (auto id : old) hooks.Remove(id);
  std::vector<FrameHooks::Id> ids;
  for (int p = 0; p < static_cast<int>(FramePoint::Count); ++p) {
    auto point = static_cast<FramePoint>(p);
    ids.push_back(hooks.Add(
        point, [point] { Instance().RunPoint(point); }, kHookOrder));
  }
  std::lock_guard lock(self.mutex_);
  self.hookIds_ = std::move(ids);
}

bool MainThreadScheduler::IsMainThread() {
  std::lock_guard lock(g_mainThreadMutex);
  return std::this_thread::get_id() == g_mainThread;
}

void MainThreadScheduler::Reset() {
  // Destroying a coroutine may drop tasks whose coroutines are parked here too, or post more; loop until empty.
  for (;;) {
    std::vector<Posted> posted;
    std::vector<detail::FrameWait*> waits;
    std::vector<Timer> timers;
    {
      std::lock_guard lock(mutex_);
      // Emptied under the lock and destroyed outside it, because destroying a coroutine can run
      // destructors that call back into Post or RemoveTimer.
      posted.swap(posted_);
      for (auto& list : waits_) {
        waits.insert(waits.end(), list.begin(), list.end());
        list.clear();
      }
      timers.swap(timers_);
    }
    if (posted.empty() && waits.empty() && timers.empty()) return;
    for (auto& p : posted)
      if (p.handle) p.handle.destroy();
    posted.clear();
    for (auto* w : waits) w->handle.destroy();
    timers.clear();
  }
}

void MainThreadScheduler::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  posted_.push_back(Posted{std::move(action), {}});
}

void MainThreadScheduler::PostResume(std::coroutine_handle<> handle) {
  std::lock_guard lock(mutex_);
  posted_.push_back(Posted{nullptr, handle});
}

void MainThreadScheduler::AddWait(detail::FrameWait* wait) {
  std::lock_guard lock(mutex_);
  // Stores a raw pointer: an awaited wait lives in the suspended coroutine's frame, so it must not
  // be touched once that handle has been resumed to its end or destroyed.
  waits_[static_cast<int>(wait->point)].push_back(wait);
}

MainThreadScheduler::TimerId MainThreadScheduler::AddTimer(float seconds, DelayType type, bool repeat,
                                                           std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  TimerId id = ++nextTimer_;
  // The current frame is stored so that the timer cannot fire in the frame that adds it, even with
  // seconds at 0.
  timers_.push_back(Timer{id, seconds, type, repeat, false, ClockSeconds(type) + seconds, Time::frameCount(),
                          std::make_shared<std::function<void()>>(std::move(callback))});
  return id;
}

void MainThreadScheduler::RemoveTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

double MainThreadScheduler::ClockSeconds(DelayType type) {
  switch (type) {
    case DelayType::Scaled:
      return Time::timeAsDouble();
    case DelayType::Unscaled:
      return Time::unscaledTimeAsDouble();
    case DelayType::Realtime:
      return Time::realtimeAsDouble();
  }
  return Time::timeAsDouble();
}

std::size_t MainThreadScheduler::PendingCount() const {
  std::lock_guard lock(mutex_);
  std::size_t n = posted_.size() + timers_.size();
  for (auto& list : waits_) n += list.size();
  return n;
}

void MainThreadScheduler::RunPosted() {
  std::vector<Posted> posted;
  {
    std::lock_guard lock(mutex_);
    // Actions posted while this batch runs land in the emptied queue and wait for the next frame
    // point, so a callback that reposts itself cannot keep this loop going forever.
    posted.swap(posted_);
  }
  for (auto& p : posted) {
    if (p.handle) {
      p.handle.resume();
    } else if (p.action) {
      try {
        p.action();
      } catch (...) {
        LogCallbackFailure();
      }
    }
  }
}

void MainThreadScheduler::RunTimers() {
  std::vector<std::pair<TimerId, std::shared_ptr<std::function<void()>>>> due;
  {
    std::lock_guard lock(mutex_);
    const std::int64_t frame = Time::frameCount();
    for (auto& t : timers_) {
      if (t.fired || frame <= t.registeredFrame || ClockSeconds(t.type) + kTimeEpsilon < t.deadline) continue;
      // The callback is shared, so it stays alive if it removes its own timer while running.
      due.emplace_back(t.id, t.callback);
      if (t.repeat) {
        double now = ClockSeconds(t.type);
        // Stepping from the old deadline avoids drift: with a 0.5 s timer due at 10.0 and run at
        // 10.1, the next deadline is 10.5. If it runs at 13.0 instead, 10.5 is already past and
        // the deadline becomes 13.5.
        t.deadline += t.seconds;
        // Far behind (a long pause): no burst of catch-up ticks.
        if (t.deadline + kTimeEpsilon < now || t.seconds <= 0) t.deadline = now + t.seconds;
        t.registeredFrame = frame;
      } else {
        // A one-shot stays listed until its turn below, where a missing id means it was removed
        // meanwhile. The flag stops another pass from collecting it again.
        t.fired = true;
      }
    }
  }
  for (auto& [id, fn] : due) {
    {
      // A timer removed by an earlier callback of this pass does not fire.
      std::lock_guard lock(mutex_);
      const auto timerId = id;  // a structured binding cannot be captured by clang before 16
      auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == timerId; });
      if (it == timers_.end()) continue;
      if (it->fired) timers_.erase(it);
    }
    try {
      (*fn)();
    } catch (...) {
      LogCallbackFailure();
    }
  }
}

void MainThreadScheduler::RunPoint(FramePoint point) {
  // Posted work goes first, so a wait that it adds for this point is already examined in this same
  // run.
  RunPosted();
  if (point == FramePoint::Update) RunTimers();

  std::vector<detail::FrameWait*> waits;
  {
    std::lock_guard lock(mutex_);
    waits.swap(waits_[static_cast<int>(point)]);
  }
  if (waits.empty()) return;
  const std::int64_t frame = Time::frameCount();
  std::vector<detail::FrameWait*> keep;
  for (auto* w : waits) {
    bool resume = false;
    // Cancellation is tested first, so a cancelled wait ends without a call to its Ready, even in
    // its registration frame.
    if (w->token.IsCancellationRequested()) {
      w->canceled = true;
      resume = true;
    } else if (!w->skipRegistrationFrame || frame > w->registeredFrame) {
      try {
        resume = w->Ready();
      } catch (...) {
        w->error = std::current_exception();
        resume = true;
      }
    }
    if (resume)
      w->handle.resume();
    else
      keep.push_back(w);
  }
  if (keep.empty()) return;
  std::lock_guard lock(mutex_);
  auto& list = waits_[static_cast<int>(point)];
  // Waits that were not ready go ahead of those added during this pass, which keeps registration
  // order. The added ones are first checked at the next run of this point.
  keep.insert(keep.end(), list.begin(), list.end());
  list.swap(keep);
}

}  // namespace platform
