/*
 * Holds the completion logic that tasks, coroutine promises and completion sources share. A
 * producer calls Claim, stores a value or exception, then calls Finish, which fixes the status and
 * hands out the waiting continuations; Abandon is the way out for a producer that goes away. One
 * mutex guards status, exception, flags and list, and is released before coroutines or callbacks
 * run, since these may call back into the same state.
 */
#include "platform/async/Task.h"

#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"

namespace platform::detail {

bool IsCancellation(const std::exception_ptr& e) {
  if (!e) return false;
  // An exception_ptr shows its type only when rethrown, so the catch clauses do the test.
  try {
    std::rethrow_exception(e);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

void LogTaskException(const std::exception_ptr& e) {
  if (!e || IsCancellation(e)) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Console::LogException(ex.what());
  } catch (...) {
    Console::LogException("Unknown exception in a task");
  }
}

TaskStateBase::~TaskStateBase() {
  // Only a state nobody can complete any more gets here with waiters: their frames are ours to free.
  for (auto& c : continuations_)
    if (c.handle) c.handle.destroy();
  if (status_ == TaskStatus::Faulted && !observed_) LogTaskException(exception_);
}

TaskStatus TaskStateBase::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::exception_ptr TaskStateBase::Exception() const {
  std::lock_guard lock(mutex_);
  return exception_;
}

// The status test and the push share one lock with the swap in Finish, so a handle is either
// queued in time or refused; false makes the awaiter carry on without suspending.
bool TaskStateBase::AddContinuation(std::coroutine_handle<> handle) {
  std::lock_guard lock(mutex_);
  if (status_ != TaskStatus::Pending) return false;
  observed_ = true;
  continuations_.push_back(Continuation{handle, nullptr});
  return true;
}

void TaskStateBase::OnCompleted(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (status_ == TaskStatus::Pending) {
      continuations_.push_back(Continuation{{}, std::move(fn)});
      return;
    }
  }
  fn();
}

// The status stays Pending between Claim and Finish, so claimed_ is what turns away a second
// producer: of two TrySetResult calls, the second returns false.
bool TaskStateBase::Claim() {
  std::lock_guard lock(mutex_);
  if (claimed_ || status_ != TaskStatus::Pending) return false;
  claimed_ = true;
  return true;
}

void TaskStateBase::SetException(std::exception_ptr e) {
  std::lock_guard lock(mutex_);
  exception_ = std::move(e);
}

void TaskStateBase::Finish() {
  std::vector<Continuation> run;
  bool logNow = false;
  std::exception_ptr error;
  {
    std::lock_guard lock(mutex_);
    if (status_ != TaskStatus::Pending) return;
    status_ =
        !exception_ ? TaskStatus::Succeeded : (IsCancellation(exception_) ? TaskStatus::Canceled : TaskStatus::Faulted);
    run.swap(continuations_);
    if (status_ == TaskStatus::Faulted && forgotten_ && !observed_) {
      // Setting observed_ here keeps the destructor from logging the same failure again.
      observed_ = true;
      logNow = true;
      error = exception_;
    }
  }
  if (logNow) LogTaskException(error);
  if (run.empty()) return;
  if (!MainThreadScheduler::IsMainThread()) {
    auto& scheduler = MainThreadScheduler::Instance();
    for (auto& c : run) {
      if (c.handle)
        scheduler.PostResume(c.handle);
      else
        scheduler.Post(std::move(c.fn));
    }
    return;
  }
  for (auto& c : run) {
    if (c.handle) {
      c.handle.resume();
    } else {
      try {
        c.fn();
      } catch (...) {
        LogTaskException(std::current_exception());
      }
    }
  }
}

void TaskStateBase::Abandon() {
  std::vector<Continuation> dropped;
  {
    std::lock_guard lock(mutex_);
    if (status_ != TaskStatus::Pending) return;
    status_ = TaskStatus::Canceled;
    exception_ = std::make_exception_ptr(OperationCanceledException("The task's coroutine was destroyed."));
    observed_ = true;
    dropped.swap(continuations_);
  }
  // Destroying a Task coroutine's frame abandons its own state too, so cancellation climbs the
  // chain: if A awaits B and B awaits this state, destroying B's frame destroys A's as well.
  for (auto& c : dropped)
    if (c.handle) c.handle.destroy();
}

void TaskStateBase::MarkObserved() {
  std::lock_guard lock(mutex_);
  observed_ = true;
}

void TaskStateBase::MarkForgotten() {
  std::exception_ptr error;
  {
    std::lock_guard lock(mutex_);
    forgotten_ = true;
    if (status_ == TaskStatus::Faulted && !observed_) {
      observed_ = true;
      error = exception_;
    }
  }
  if (error) LogTaskException(error);
}

void TaskStateBase::Rethrow() {
  std::exception_ptr error;
  {
    std::lock_guard lock(mutex_);
    observed_ = true;
    error = exception_;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace platform::detail
