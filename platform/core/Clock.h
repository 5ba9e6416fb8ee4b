#pragma once
/// Injectable clocks: services take an IClock so tests can move time by hand.

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {

class IClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using MonotonicPoint = std::chrono::steady_clock::time_point;
  virtual ~IClock() = default;
  /// Wall-clock time in UTC. Use this for durations across app pauses.
  virtual TimePoint UtcNow() const = 0;
  /// Local wall-clock time: UtcNow shifted by the local UTC offset. Only for showing dates.
  virtual TimePoint Now() const { return UtcNow() + UtcOffset(); }
  virtual std::chrono::seconds UtcOffset() const = 0;
  /// Never goes back; for measuring elapsed time inside one run.
  virtual MonotonicPoint Monotonic() const = 0;
};

class SystemClock final : public IClock {
 public:
  TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
  std::chrono::seconds UtcOffset() const override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
  }
  MonotonicPoint Monotonic() const override { return std::chrono::steady_clock::now(); }

  /// A shared instance for services built without a clock of their own.
  static SystemClock& Instance() {
    static SystemClock clock;
    return clock;
  }
};

/// A clock that moves only when told to. Thread-safe.
class FakeClock final : public IClock {
 public:
  explicit FakeClock(TimePoint utc = TimePoint{std::chrono::seconds(1'700'000'000)},
                     std::chrono::seconds utcOffset = std::chrono::seconds(0))
      : utc_(utc), offset_(utcOffset) {}

  TimePoint UtcNow() const override {
    std::lock_guard lock(mutex_);
    return utc_;
  }
  std::chrono::seconds UtcOffset() const override {
    std::lock_guard lock(mutex_);
    return offset_;
  }
  MonotonicPoint Monotonic() const override {
    std::lock_guard lock(mutex_);
    return mono_;
  }

  /// Moves wall-clock and monotonic time together; negative steps move only the wall clock (a clock set back).
  template <class Rep, class Period>
  void Advance(std::chrono::duration<Rep, Period> d) {
    std::lock_guard lock(mutex_);
    auto step = std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
    utc_ += step;
    if (step.count() > 0) mono_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(d);
  }
  void SetUtcNow(TimePoint t) {
    std::lock_guard lock(mutex_);
    utc_ = t;
  }
  void SetUtcOffset(std::chrono::seconds offset) {
    std::lock_guard lock(mutex_);
    offset_ = offset;
  }

 private:
  mutable std::mutex mutex_;
  TimePoint utc_;
  std::chrono::seconds offset_;
  MonotonicPoint mono_{};
};

}  // namespace platform
