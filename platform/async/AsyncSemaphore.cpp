/*
 * Hands out a bounded number of slots and queues callers as shared Waiter records when none is
 * free. One mutex guards the count and the queue, and whichever of Release and the cancellation
 * callback takes a waiter out of the queue decides how its task ends. Either outcome is posted to
 * MainThreadScheduler rather than set on the spot.
 */
#include "platform/async/AsyncSemaphore.h"

#include <algorithm>
#include <stdexcept>

#include "platform/async/MainThreadScheduler.h"

namespace platform {

struct AsyncSemaphore::Impl {
  struct Waiter {
    TaskCompletionSource<void> tcs;
    CancellationTokenRegistration registration;
  };
  mutable std::mutex mutex;
  int count = 0;
  int max = 1;
  // Waiters join only at count 0 and the count rises only while the queue is empty, so a free slot
  // and a waiter never coexist.
  std::deque<std::shared_ptr<Waiter>> waiters;
};

AsyncSemaphore::AsyncSemaphore(int initialCount, int maxCount) : impl_(std::make_shared<Impl>()) {
  if (maxCount < 1 || initialCount < 0 || initialCount > maxCount)
    throw std::invalid_argument("AsyncSemaphore counts must satisfy 0 <= initial <= max and max >= 1");
  impl_->count = initialCount;
  impl_->max = maxCount;
}

AsyncSemaphore::~AsyncSemaphore() {
  std::deque<std::shared_ptr<Impl::Waiter>> waiters;
  {
    std::lock_guard lock(impl_->mutex);
    waiters.swap(impl_->waiters);
  }
  for (auto& w : waiters) w->registration.Dispose();
}

Task<void> AsyncSemaphore::WaitAsync(CancellationToken token) {
  if (token.IsCancellationRequested()) return Task<void>::FromCanceled();
  auto waiter = std::make_shared<Impl::Waiter>();
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->count > 0) {
      --impl_->count;
      return Task<void>::CompletedTask();
    }
    impl_->waiters.push_back(waiter);
  }
  std::weak_ptr<Impl> weakImpl = impl_;
  std::weak_ptr<Impl::Waiter> weakWaiter = waiter;
  // Registered outside the lock because Register runs the callback at once on an already cancelled
  // token, and the callback takes this same non-recursive mutex. The weak pointers keep a
  // long-lived token from prolonging the life of the semaphore's state or the waiter.
  auto registration = token.Register([weakImpl, weakWaiter] {
    auto impl = weakImpl.lock();
    auto w = weakWaiter.lock();
    if (!impl || !w) return;
    {
      std::lock_guard lock(impl->mutex);
      auto it = std::find(impl->waiters.begin(), impl->waiters.end(), w);
      if (it == impl->waiters.end()) return;  // it already got the slot
      impl->waiters.erase(it);
    }
    auto tcs = w->tcs;
    MainThreadScheduler::Instance().Post([tcs]() mutable { tcs.TrySetCanceled(); });
  });
  {
    std::lock_guard lock(impl_->mutex);
    waiter->registration = registration;
  }
  return waiter->tcs.GetTask();
}

bool AsyncSemaphore::TryWait() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->count == 0) return false;
  --impl_->count;
  return true;
}

void AsyncSemaphore::Release() {
  std::shared_ptr<Impl::Waiter> next;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->waiters.empty()) {
      if (impl_->count >= impl_->max)
        throw std::logic_error(
            "Adding the specified count to the semaphore would cause it to exceed its maximum count.");
      ++impl_->count;
      return;
    }
    // The slot passes straight on and count stays 0: with max 1 and one waiter, a TryWait before
    // that waiter resumes still returns false.
    next = impl_->waiters.front();
    impl_->waiters.pop_front();
  }
  next->registration.Dispose();
  auto tcs = next->tcs;
  MainThreadScheduler::Instance().Post([tcs]() mutable { tcs.TrySetResult(); });
}

int AsyncSemaphore::CurrentCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->count;
}

int AsyncSemaphore::WaitingCount() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(impl_->waiters.size());
}

}  // namespace platform
