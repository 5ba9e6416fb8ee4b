/*
 * Decides when a delay is over and joins several tasks into one through completion callbacks on
 * their states. Each combinator creates a completion source, shares a counter or flag among the
 * callbacks, and returns a task that the deciding callback finishes.
 */
#include "platform/async/Awaiters.h"

#include <atomic>

namespace platform::detail {

bool DelayAwaiter::Ready() {
  // A 1 s delay stepped in 0.1 s frames must end on the tenth frame despite rounding.
  constexpr double kEpsilon = 1e-6;
  return MainThreadScheduler::ClockSeconds(type_) - start_ + kEpsilon >= seconds_;
}

Task<void> WhenAllStates(std::vector<std::shared_ptr<TaskStateBase>> states) {
  for (auto& s : states)
    if (!s) throw std::logic_error("WhenAll of an empty Task");
  if (states.empty()) return Task<void>::CompletedTask();
  TaskCompletionSource<void> tcs;
  auto shared = std::make_shared<std::vector<std::shared_ptr<TaskStateBase>>>(std::move(states));
  // Atomic, so callbacks on different threads agree on which one is last. With three tasks it goes
  // 3, 2, 1, 0, and only the callback that reaches 0 looks for exceptions, so an early failure is
  // held back until the others have ended.
  auto remaining = std::make_shared<std::atomic<std::size_t>>(shared->size());
  for (auto& s : *shared) {
    s->MarkObserved();
    s->OnCompleted([tcs, shared, remaining]() mutable {
      if (--*remaining != 0) return;
      for (auto& st : *shared) {
        if (auto e = st->Exception()) {
          tcs.TrySetException(e);
          return;
        }
      }
      tcs.TrySetResult();
    });
  }
  return tcs.GetTask();
}

Task<int> WhenAnyState(std::vector<std::shared_ptr<TaskStateBase>> states) {
  if (states.empty()) throw std::invalid_argument("WhenAny needs at least one task");
  for (auto& s : states)
    if (!s) throw std::logic_error("WhenAny of an empty Task");
  TaskCompletionSource<int> tcs;
  auto done = std::make_shared<std::atomic<bool>>(false);
  for (std::size_t i = 0; i < states.size(); ++i) {
    std::weak_ptr<TaskStateBase> weak = states[i];
    states[i]->OnCompleted([tcs, done, weak, i]() mutable {
      // The first exchange returns false and wins; later completions leave here, and this function
      // does not mark them observed.
      if (done->exchange(true)) return;
      auto st = weak.lock();
      if (st) st->MarkObserved();
      if (auto e = st ? st->Exception() : nullptr)
        tcs.TrySetException(e);
      else
        tcs.TrySetResult(static_cast<int>(i));
    });
  }
  return tcs.GetTask();
}

}  // namespace platform::detail
