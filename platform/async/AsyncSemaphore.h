#pragma once
/// An asynchronous semaphore (one slot by default): co_await sem.WaitAsync(token); ... sem.Release();
/// Waiters get the slot in arrival order. A waiter that gets the slot, or whose token is cancelled, resumes
/// on the main thread at the next frame point, never inside Release or Cancel.

#include <deque>
#include <memory>
#include <mutex>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace platform {

class AsyncSemaphore {
 public:
  explicit AsyncSemaphore(int initialCount = 1, int maxCount = 1);
  /// Waiters still queued are destroyed without resuming.
  ~AsyncSemaphore();
  AsyncSemaphore(const AsyncSemaphore&) = delete;
  AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

  /// Completes at once when a slot is free; otherwise when one is released to this waiter.
  /// A cancelled token ends the wait with OperationCanceledException.
  Task<void> WaitAsync(CancellationToken token = {});
  /// Takes a free slot without waiting; false when none is free.
  [[nodiscard]] bool TryWait();
  /// Gives the slot to the first waiter, or frees it. Releasing past the maximum throws std::logic_error.
  void Release();
  int CurrentCount() const;
  int WaitingCount() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
