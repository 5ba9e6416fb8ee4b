/*
 * Keeps one cancellation state that a source shares with its tokens, while registrations, timers
 * and linked parents hold it weakly. Cancelling sets the flag and takes the callbacks out under
 * the state's mutex, then runs them unlocked. Registering under the same mutex means a callback is
 * either stored before that or run at once by the registering thread. Disposing drops stored
 * callbacks without setting the flag.
 */
#include "platform/async/Cancellation.h"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>

#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"

namespace platform {

namespace detail {

struct CancellationState {
  std::atomic<bool> cancelled{false};
  std::mutex mutex;
  std::map<std::uint64_t, std::function<void()>> callbacks;  // ordered by registration
  std::uint64_t nextId = 0;
  bool disposed = false;

  void Cancel() {
    std::map<std::uint64_t, std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      if (cancelled || disposed) return;
      cancelled = true;
      // Swapped out so that callbacks run without the mutex and can themselves register or dispose
      // on this state. A registration disposed after this point no longer stops its callback.
      run.swap(callbacks);
    }
    for (auto& [id, fn] : run) {
      try {
        fn();
      } catch (const std::exception& e) {
        Console::LogException(e.what());
      } catch (...) {
        Console::LogException("Unknown exception in a cancellation callback");
      }
    }
  }
};

}  // namespace detail

void CancellationTokenRegistration::Dispose() {
  auto state = state_.lock();
  state_.reset();
  if (!state) return;
  std::lock_guard lock(state->mutex);
  state->callbacks.erase(id_);
}

bool CancellationToken::IsCancellationRequested() const { return state_ && state_->cancelled; }

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->cancelled) {
      if (state_->disposed) return {};
      std::uint64_t id = ++state_->nextId;
      state_->callbacks.emplace(id, std::move(callback));
      return CancellationTokenRegistration(state_, id);
    }
  }
  // Reached only when already cancelled, even if the source has been disposed since. The lock is
  // released by now because the callback may use this state again.
  callback();
  return {};
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&& other) noexcept
    : state_(std::move(other.state_)),
      links_(std::move(other.links_)),
      timerId_(std::exchange(other.timerId_, 0)),
      disposed_(other.disposed_) {
  // With the timer id zeroed and this flag set, the moved-from source's destructor returns early
  // and leaves the transferred timer and links alone.
  other.disposed_ = true;
}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
  if (this != &other) {
    Dispose();
    state_ = std::move(other.state_);
    links_ = std::move(other.links_);
    timerId_ = std::exchange(other.timerId_, 0);
    disposed_ = other.disposed_;
    other.disposed_ = true;
  }
  return *this;
}

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(state_); }

bool CancellationTokenSource::IsCancellationRequested() const { return state_ && state_->cancelled; }

void CancellationTokenSource::Cancel() {
  if (state_) state_->Cancel();
}

void CancellationTokenSource::CancelAfter(float seconds) {
  if (!state_ || disposed_) return;
  // A new call replaces the pending deadline: 5 s followed by 2 s leaves just the 2 s timer.
  if (timerId_) MainThreadScheduler::Instance().RemoveTimer(timerId_);
  std::weak_ptr<detail::CancellationState> weak = state_;
  timerId_ = MainThreadScheduler::Instance().AddTimer(seconds, DelayType::Unscaled, false, [weak] {
    if (auto s = weak.lock()) s->Cancel();
  });
}

void CancellationTokenSource::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (timerId_) MainThreadScheduler::Instance().RemoveTimer(std::exchange(timerId_, 0));
  for (auto& link : links_) link.Dispose();
  links_.clear();
  if (state_) {
    std::lock_guard lock(state_->mutex);
    state_->disposed = true;
    state_->callbacks.clear();
  }
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    std::initializer_list<CancellationToken> tokens) {
  return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
  CancellationTokenSource source;
  std::weak_ptr<detail::CancellationState> weak = source.state_;
  for (auto& token : tokens) {
    if (source.IsCancellationRequested()) break;
    // Register runs the lambda at once for a cancelled parent, which the check above then sees on
    // the next pass. The lambda refers to the state and not to the source object, so the links
    // keep working when the source is moved.
    source.links_.push_back(token.Register([weak] {
      if (auto s = weak.lock()) s->Cancel();
    }));
  }
  return source;
}

}  // namespace platform
