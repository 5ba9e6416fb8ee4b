#pragma once
/// The handle of an asynchronous asset operation: done, result, completion event, blocking wait, release.
/// `AsyncOperationHandle<>` is the untyped form; `AsyncOperationHandle<T>` views the same operation as a T.

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

enum class AsyncOperationStatus { None, Succeeded, Failed };

/// Raised to whoever awaits a failed operation.
class AssetLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

/// The shared state of one operation. Owned by its handles and, while pending, by the loader.
struct AsyncOperationState {
  std::string key;
  std::type_index type = typeid(void);
  bool isDone = false;
  bool released = false;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  std::shared_ptr<void> result;
  std::string error;
  /// Frames left before the loader finishes it on its own, unless `ready` decides.
  int framesLeft = 1;
  /// When set, the loader finishes the operation in the first frame this returns true.
  std::function<bool()> ready;
  /// Does the work; sets `result` or throws. Cleared once run.
  std::function<std::shared_ptr<void>()> work;
  /// Run once, on completion, in the order they were added.
  std::vector<std::function<void()>> completed;
  /// Set by the loader: called by `Release`.
  std::function<void(AsyncOperationState&)> release;

  /// Runs the work now if it has not run; then the completion callbacks. Safe to call twice.
  void Finish() {
    if (isDone) return;
    if (auto w = std::move(work)) {
      work = nullptr;
      try {
        result = w();
        status = result ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
        if (!result && error.empty()) error = "The asset at '" + key + "' could not be loaded.";
      } catch (const std::exception& e) {
        result.reset();
        status = AsyncOperationStatus::Failed;
        error = e.what();
      }
    } else if (status == AsyncOperationStatus::None) {
      status = AsyncOperationStatus::Failed;
      if (error.empty()) error = "The operation for '" + key + "' has nothing to do.";
    }
    isDone = true;
    auto callbacks = std::move(completed);
    completed.clear();
    for (auto& c : callbacks) c();
  }

  void Fail(std::string why) {
    if (isDone) return;
    work = nullptr;
    error = std::move(why);
    status = AsyncOperationStatus::Failed;
    Finish();
  }
};

}  // namespace detail

template <class T = void>
class AsyncOperationHandle;

template <>
class AsyncOperationHandle<void> {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::AsyncOperationState> state) : state_(std::move(state)) {}

  /// False for the empty handle that a failed start returns.
  bool IsValid() const { return state_ != nullptr; }
  bool IsDone() const { return state_ && state_->isDone; }
  AsyncOperationStatus Status() const { return state_ ? state_->status : AsyncOperationStatus::None; }
  /// The failure's message; empty while running or after success.
  std::string OperationException() const { return state_ ? state_->error : std::string(); }
  const std::string& Key() const {
    static const std::string empty;
    return state_ ? state_->key : empty;
  }
  std::type_index ResultType() const { return state_ ? state_->type : std::type_index(typeid(void)); }
  std::shared_ptr<void> UntypedResult() const { return state_ ? state_->result : nullptr; }

  /// Runs `callback` when the operation completes, or at once when it already has.
  void Completed(std::function<void()> callback) const {
    if (!state_) return;
    if (state_->isDone) {
      callback();
      return;
    }
    state_->completed.push_back(std::move(callback));
  }
  /// Finishes the operation inline (never waits on a frame that cannot come) and returns its result.
  std::shared_ptr<void> WaitForCompletionUntyped() const {
    if (!state_) return nullptr;
    state_->Finish();
    return state_->result;
  }
  /// Frees the result; a pending operation completes as failed.
  void Release() const {
    if (!state_ || state_->released) return;
    state_->released = true;
    if (state_->release) state_->release(*state_);
    if (!state_->isDone) state_->Fail("The operation for '" + state_->key + "' was released before it finished.");
    state_->result.reset();
  }
  bool IsReleased() const { return state_ && state_->released; }

  template <class T>
  AsyncOperationHandle<T> Convert() const;

  friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) { return a.state_ == b.state_; }
  const std::shared_ptr<detail::AsyncOperationState>& state() const { return state_; }

  /// Awaiting resumes on completion and gives the untyped result; a failure is raised as AssetLoadError.
  auto operator co_await() const { return Awaiter<void>{state_}; }

 protected:
  template <class R>
  struct Awaiter {
    std::shared_ptr<detail::AsyncOperationState> state;
    bool await_ready() const { return !state || state->isDone; }
    void await_suspend(std::coroutine_handle<> h) const {
      state->completed.push_back([h] { h.resume(); });
    }
    std::shared_ptr<R> await_resume() const {
      if (!state) throw AssetLoadError("The asset operation handle is not valid.");
      if (state->status != AsyncOperationStatus::Succeeded) throw AssetLoadError(state->error);
      if constexpr (std::is_void_v<R>) {
        return state->result;
      } else {
        if (state->type != typeid(R)) throw AssetLoadError("The asset at '" + state->key + "' is of another type.");
        return std::static_pointer_cast<R>(state->result);
      }
    }
  };

  std::shared_ptr<detail::AsyncOperationState> state_;
};

template <class T>
class AsyncOperationHandle : public AsyncOperationHandle<void> {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::AsyncOperationState> state)
      : AsyncOperationHandle<void>(std::move(state)) {}

  /// The asset, or null while running, after failure or release, or when the operation holds another type.
  std::shared_ptr<T> Result() const {
    if (!state_ || !state_->result || state_->type != typeid(T)) return nullptr;
    return std::static_pointer_cast<T>(state_->result);
  }
  std::shared_ptr<T> WaitForCompletion() const {
    WaitForCompletionUntyped();
    return Result();
  }
  auto operator co_await() const { return Awaiter<T>{state_}; }
};

template <class T>
AsyncOperationHandle<T> AsyncOperationHandle<void>::Convert() const {
  return AsyncOperationHandle<T>(state_);
}

}  // namespace platform
