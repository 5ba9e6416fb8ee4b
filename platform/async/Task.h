#pragma once
/// Task<T>: the result of a C++20 coroutine, resumed on the main thread by the frame loop.
///
///   Task<int> CountDown(CancellationToken token) {
///     co_await Delay(1.0f, DelayType::Scaled, token);
///     co_return 3;
///   }
///   int n = co_await CountDown(token);   // from another task
///   CountDown(token).Forget();            // fire and forget
///
/// Start is eager: calling a coroutine function runs its body up to its first suspension before it returns.
/// Awaiting a task rethrows its exception. A task object may be dropped while its coroutine is suspended:
/// the coroutine frame owns itself and is freed when it finishes (or when the scheduler is reset).
/// A task that ends with an exception nobody observed (no await, no Result, no ContinueWith) writes one
/// exception line to the console; Forget() writes it as soon as the task fails. OperationCanceledException
/// is never an error line.
///
/// Continuations run on the thread that finishes the task when that is the main thread; a task finished on
/// a worker thread posts its continuations to the main thread.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/Cancellation.h"

namespace platform {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

template <class T = void>
class Task;

namespace detail {

/// Completion state shared by a task's handles, its coroutine and its continuations.
class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  virtual ~TaskStateBase();

  TaskStatus Status() const;
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  std::exception_ptr Exception() const;

  /// Queues `handle` to resume on completion; false when already complete (the caller resumes itself).
  bool AddContinuation(std::coroutine_handle<> handle);
  /// Runs `fn` on completion; at once (on this thread) when already complete. Never runs when abandoned.
  void OnCompleted(std::function<void()> fn);

  /// Claims the right to complete; false when completed or claimed already.
  bool Claim();
  /// Stores the failure of a claimed state (before Finish).
  void SetException(std::exception_ptr e);
  /// Completes a claimed state and runs (or posts) its continuations.
  void Finish();
  /// The producer is gone without finishing: awaiting coroutines are destroyed, callbacks dropped; the
  /// state then reads as Canceled.
  void Abandon();

  void MarkObserved();
  /// Logs the failure once it happens (Forget).
  void MarkForgotten();
  /// Rethrows a failure (marks it observed).
  void Rethrow();

 protected:
  struct Continuation {
    std::coroutine_handle<> handle;
    std::function<void()> fn;
  };
  mutable std::mutex mutex_;
  TaskStatus status_ = TaskStatus::Pending;
  std::exception_ptr exception_;
  bool claimed_ = false;
  bool observed_ = false;
  bool forgotten_ = false;
  std::vector<Continuation> continuations_;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  void SetValue(T value) {
    std::lock_guard lock(mutex_);
    value_.emplace(std::move(value));
  }
  const T& Value() {
    Rethrow();
    std::lock_guard lock(mutex_);
    return *value_;
  }
  /// Moves the value out when the type cannot be copied.
  T Take() {
    Rethrow();
    std::lock_guard lock(mutex_);
    if constexpr (std::is_copy_constructible_v<T>)
      return *value_;
    else
      return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  void Value() { Rethrow(); }
  void Take() { Rethrow(); }
};

/// Logs a failure the way detached tasks report it.
void LogTaskException(const std::exception_ptr& e);
bool IsCancellation(const std::exception_ptr& e);

struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) noexcept {
    auto state = std::move(h.promise().state);
    h.destroy();
    state->Finish();
  }
  void await_resume() noexcept {}
};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  PromiseBase() { state->Claim(); }
  ~PromiseBase() {
    if (state) state->Abandon();
  }
  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->SetException(std::current_exception()); }
};

template <class T>
struct TaskPromise : PromiseBase<T> {
  Task<T> get_return_object();
  template <class U>
  requires std::convertible_to<U&&, T>
  void return_value(U&& value) { this->state->SetValue(T(std::forward<U>(value))); }
};

template <>
struct TaskPromise<void> : PromiseBase<void> {
  Task<void> get_return_object();
  void return_void() {}
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  bool await_ready() const {
    if (!state) throw std::logic_error("Awaiting an empty Task");
    return state->IsCompleted();
  }
  bool await_suspend(std::coroutine_handle<> h) { return state->AddContinuation(h); }
  T await_resume() { return state->Take(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using ValueType = T;

  /// An empty task: not valid, awaiting it throws std::logic_error.
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  bool IsValid() const { return state_ != nullptr; }
  TaskStatus Status() const { return state_ ? state_->Status() : TaskStatus::Pending; }
  bool IsCompleted() const { return state_ && state_->IsCompleted(); }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  std::exception_ptr Exception() const { return state_ ? state_->Exception() : nullptr; }

  /// The result of a completed task; rethrows its failure. Throws std::logic_error while pending.
  decltype(auto) Result() const {
    if (!IsCompleted()) throw std::logic_error("Task result read before the task completed");
    return state_->Value();
  }

  /// Detaches: a failure (other than cancellation) becomes one exception line in the console.
  void Forget() const {
    if (state_) state_->MarkForgotten();
  }

  /// Calls `fn(task)` once the task completes; at once when it already has. Counts as observing it.
  void ContinueWith(std::function<void(const Task&)> fn) const {
    if (!state_) throw std::logic_error("ContinueWith on an empty Task");
    state_->MarkObserved();
    Task self = *this;
    state_->OnCompleted([self, fn = std::move(fn)] { fn(self); });
  }

  detail::TaskAwaiter<T> operator co_await() const { return {state_}; }

  std::shared_ptr<detail::TaskStateBase> StateBase() const { return state_; }

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->Claim();
    s->SetValue(T(std::move(value)));
    s->Finish();
    return Task(s);
  }
  static Task CompletedTask() requires std::is_void_v<T> {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->Claim();
    s->Finish();
    return Task(s);
  }
  static Task FromException(std::exception_ptr e) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->Claim();
    s->SetException(std::move(e));
    s->Finish();
    return Task(s);
  }
  static Task FromCanceled() { return FromException(std::make_exception_ptr(OperationCanceledException())); }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() { return Task<void>(this->state); }

/// A task completed by hand: by a callback, a simulator, a screen answering a request. Copies share one task.
/// When the last copy goes away unfinished, coroutines awaiting its task are destroyed without resuming.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : owner_(std::make_shared<Owner>()) {}

  Task<T> GetTask() const { return Task<T>(owner_->state); }
  bool IsCompleted() const { return owner_->state->IsCompleted(); }

  template <class U = T>
  requires(!std::is_void_v<U>) bool TrySetResult(U value) {
    if (!owner_->state->Claim()) return false;
    owner_->state->SetValue(T(std::move(value)));
    owner_->state->Finish();
    return true;
  }
  bool TrySetResult() requires std::is_void_v<T> {
    if (!owner_->state->Claim()) return false;
    owner_->state->Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    if (!owner_->state->Claim()) return false;
    owner_->state->SetException(std::move(e));
    owner_->state->Finish();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }

 private:
  struct Owner {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Owner() {
      if (!state->IsCompleted()) state->Abandon();
    }
  };
  std::shared_ptr<Owner> owner_;
};

}  // namespace platform
