#pragma once
/// In-process stand-in for the remote-config service: a dependency check, a fetch whose outcome a test script
/// (or the optional local file "remote_config.json", key to text) decides, activation and values. Callbacks
/// come on the main thread from the frame loop, never inside the call; the dependency check's continuation
/// comes on a worker thread, as the real one may. Calls land in the journal "remote_config".

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther
};
/// How a fetch task ends: completed (its status then says success, failure or pending), cancelled or faulted.
enum class FetchTaskState { Completed, Cancelled, Faulted };
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

/// What the next fetch does.
enum class FetchOutcome { Completed, Cancelled, Faulted, Throttled, Pending };

struct ConfigInfo {
  FetchStatus LastFetchStatus = FetchStatus::Pending;
  /// `Invalid` when the failure gives no reason.
  FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
  std::chrono::system_clock::time_point ThrottledEndTime{};
  std::chrono::system_clock::time_point FetchTime{};
};

std::string ToString(DependencyStatus status);
/// "yyyy-MM-dd HH:mm:ss" UTC.
std::string FormatUtc(std::chrono::system_clock::time_point time);

class FirebaseRemoteConfigSdk {
 public:
  static FirebaseRemoteConfigSdk& Instance();

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchTaskState)> onMainThread);
  void ActivateAsync(std::function<void(bool)> onMainThread);
  ConfigInfo Info() const;
  /// Keys of the active values.
  std::vector<std::string> Keys() const;
  std::optional<std::string> GetValue(const std::string& key) const;

  // Script side.
  void SetDependencyStatus(DependencyStatus status);
  /// The next fetches end so (a throttled fetch fails with reason Throttled, `throttledFor` from now).
  void SetFetchOutcome(FetchOutcome outcome, std::chrono::seconds throttledFor = std::chrono::seconds(3600));
  /// The values a completed fetch brings.
  void SetRemoteValues(std::map<std::string, std::string> values);
  /// The running game's mode: each fetch reads `path` (a JSON object of key to text). A missing file is a
  /// failed fetch; a file that is not such an object logs one error line and fails the fetch.
  void UseLocalFile(std::filesystem::path path);
  void ResetForTests();
  Journal& journal() { return journal_; }

 private:
  FirebaseRemoteConfigSdk() : journal_("remote_config") {}
  FetchOutcome ResolveFileOutcome(std::map<std::string, std::string>& values);

  mutable std::mutex mutex_;
  Journal journal_;
  DependencyStatus dependency_ = DependencyStatus::Available;
  FetchOutcome outcome_ = FetchOutcome::Completed;
  std::chrono::seconds throttledFor_{3600};
  std::map<std::string, std::string> remote_, fetched_, active_;
  std::optional<std::filesystem::path> file_;
  ConfigInfo info_;
};

}  // namespace platform::sdk
