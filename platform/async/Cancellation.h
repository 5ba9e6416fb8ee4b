#pragma once
/// Cancellation sources and tokens.
///
/// A token is a cheap copyable view of its source; a default token (CancellationToken::None()) is never
/// cancelled. `Cancel` runs the registered callbacks synchronously on the calling thread, outside any lock;
/// the frame-loop waits (Delay, WaitUntil, ...) never run from there: they poll their token and resume on
/// the main thread at their next frame point, so Cancel never re-enters a waiting coroutine.
///
/// Rule for owners: an object that starts coroutines which touch it keeps a source, passes its token to
/// every wait, and cancels it when it is destroyed or disposed. The waits then end with
/// OperationCanceledException and the code after them never runs against the dead object.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Disposable.h"

namespace platform {

class OperationCanceledException : public std::runtime_error {
 public:
  OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
  explicit OperationCanceledException(const std::string& message) : std::runtime_error(message) {}
};

namespace detail {
struct CancellationState;
}

/// Returned by CancellationToken::Register; Dispose removes the callback (a no-op once it ran).
class CancellationTokenRegistration final : public IDisposable {
 public:
  CancellationTokenRegistration() = default;
  void Dispose() override;

 private:
  friend class CancellationToken;
  CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  std::weak_ptr<detail::CancellationState> state_;
  std::uint64_t id_ = 0;
};

class CancellationToken {
 public:
  CancellationToken() = default;
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const;
  /// False for CancellationToken::None().
  bool CanBeCanceled() const { return state_ != nullptr; }
  /// Throws OperationCanceledException when cancelled.
  void ThrowIfCancellationRequested() const;
  /// Runs `callback` once on cancellation (at once, on this thread, when already cancelled).
  /// Callbacks run on the thread that calls Cancel; a throwing callback is logged and the others still run.
  CancellationTokenRegistration Register(std::function<void()> callback) const;

  bool operator==(const CancellationToken& other) const { return state_ == other.state_; }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancellationState> state_;
};

/// Owns one cancellation. Movable, not copyable; destroying it disposes it (without cancelling).
class CancellationTokenSource {
 public:
  CancellationTokenSource();
  ~CancellationTokenSource();
  CancellationTokenSource(CancellationTokenSource&& other) noexcept;
  CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
  CancellationTokenSource(const CancellationTokenSource&) = delete;
  CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

  CancellationToken Token() const;
  bool IsCancellationRequested() const;
  /// Thread-safe; only the first call runs the callbacks. Does nothing after Dispose.
  void Cancel();
  /// Cancels once `seconds` of unscaled frame time have passed (checked at the frame loop's update point).
  void CancelAfter(float seconds);
  /// Drops the callbacks, the pending CancelAfter and the links to parent tokens. Tokens keep their state.
  void Dispose();
  bool IsDisposed() const { return disposed_; }

  /// A source that is cancelled when any of `tokens` is (at once if one already is).
  static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
  static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

 private:
  std::shared_ptr<detail::CancellationState> state_;
  std::vector<CancellationTokenRegistration> links_;
  std::uint64_t timerId_ = 0;
  bool disposed_ = false;
};

}  // namespace platform
