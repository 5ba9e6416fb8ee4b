/*
 * Moves configuration values through three maps: remote_ holds what the script offers, fetched_
 * what the last completed fetch brought, and active_ what readers see. FetchAsync fills the second
 * from the script or the local file, and ActivateAsync merges it into the third, so a fetch alone
 * never changes GetValue. One mutex guards the maps, the scripted outcome and the fetch info.
 * Callbacks are posted after the lock is released, carrying a result that was already decided
 * during the call.
 */
#include "platform/sdk/remoteconfig/FirebaseRemoteConfig.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/async/MainThreadScheduler.h"
#include "platform/async/WorkerPool.h"
#include "platform/core/Console.h"
#include "platform/core/Utf8.h"

namespace platform::sdk {

std::string ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

std::string FormatUtc(std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm tm{};
  // The reentrant form fills a local struct, so concurrent calls don't share the static buffer of
  // gmtime.
  gmtime_r(&t, &tm);
  char buf[32];
  // A four-digit year gives 19 characters plus the terminator, well within the 32 bytes.
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

FirebaseRemoteConfigSdk& FirebaseRemoteConfigSdk::Instance() {
  static FirebaseRemoteConfigSdk sdk;
  return sdk;
}

void FirebaseRemoteConfigSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  DependencyStatus status;
  {
    std::lock_guard lock(mutex_);
    status = dependency_;
  }
  journal_.Record("CheckAndFixDependenciesAsync", {{"status", ToString(status)}});
  // The status travels by value, so a SetDependencyStatus made before the worker runs doesn't
  // alter this answer.
  WorkerPool::Shared().Post([continuation = std::move(continuation), status] { continuation(status); });
}

// Expects file_ to be set and mutex_ to be held by the caller; locking again here would deadlock,
// as the mutex is not recursive. `values` is written only on success.
FetchOutcome FirebaseRemoteConfigSdk::ResolveFileOutcome(std::map<std::string, std::string>& values) {
  std::error_code ec;
  // The error_code overload reports a file system error as a missing file instead of throwing.
  if (!std::filesystem::exists(*file_, ec)) return FetchOutcome::Faulted;
  std::ifstream in(*file_);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    // The parser's reason says where it stopped, and names ill-formed UTF-8 as such.
    Console::LogError("Remote config file " + file_->string() + " is not JSON (" +
                      Excerpt(ReplaceInvalidUtf8(e.what()), 200) + "); defaults kept");
    return FetchOutcome::Faulted;
  }
  if (!json.is_object()) {
    Console::LogError("Remote config file " + file_->string() + " is not a JSON object of key to text; defaults kept");
    return FetchOutcome::Faulted;
  }
  // Collected apart so that one bad entry rejects the whole file: {"a": "1", "b": 2} fails at b,
  // and a is not delivered either. An empty object completes with no values.
  std::map<std::string, std::string> read;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      Console::LogError("Remote config file " + file_->string() + ": the value of \"" + key +
                        "\" is not text; defaults kept");
      return FetchOutcome::Faulted;
    }
    read[key] = value.get<std::string>();
  }
  values = std::move(read);
  return FetchOutcome::Completed;
}

// The outcome is settled before this returns; only the callback waits for the main thread.
// `cacheExpiration` is journalled but doesn't shorten anything: each call resolves afresh.
void FirebaseRemoteConfigSdk::FetchAsync(std::chrono::seconds cacheExpiration,
                                         std::function<void(FetchTaskState)> onMainThread) {
  FetchTaskState state = FetchTaskState::Completed;
  FetchOutcome outcome;
  {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> values = remote_;
    // A local file takes precedence over both the scripted outcome and the scripted values.
    outcome = file_ ? ResolveFileOutcome(values) : outcome_;
    const auto now = std::chrono::system_clock::now();
    switch (outcome) {
      case FetchOutcome::Completed:
        // Replaces what an earlier fetch left unactivated, rather than adding to it. The failing
        // and pending cases leave fetched_ alone, so those earlier values can still be activated.
        fetched_ = std::move(values);
        info_.LastFetchStatus = FetchStatus::Success;
        info_.FetchTime = now;
        break;
      case FetchOutcome::Cancelled:
        state = FetchTaskState::Cancelled;
        info_.LastFetchStatus = FetchStatus::Failure;
        info_.LastFetchFailureReason = FetchFailureReason::Invalid;
        break;
      case FetchOutcome::Faulted:
        state = FetchTaskState::Faulted;
        info_.LastFetchStatus = FetchStatus::Failure;
        info_.LastFetchFailureReason = FetchFailureReason::Error;
        break;
      case FetchOutcome::Throttled:
        // The task state has no throttled value, so callers tell this from a plain fault by the
        // reason in Info. With the default 3600 seconds, a fetch at 12:00 sets the end time to
        // 13:00.
        state = FetchTaskState::Faulted;
        info_.LastFetchStatus = FetchStatus::Failure;
        info_.LastFetchFailureReason = FetchFailureReason::Throttled;
        info_.ThrottledEndTime = now + throttledFor_;
        break;
      case FetchOutcome::Pending:
        // The task still ends as Completed; only the status in Info says that no values have
        // arrived.
        info_.LastFetchStatus = FetchStatus::Pending;
        break;
    }
  }
  // Indexed by the enum value, so the names must stay in the order of FetchOutcome.
  static const char* kNames[] = {"Completed", "Cancelled", "Faulted", "Throttled", "Pending"};
  journal_.Record("FetchAsync",
                  {{"cacheExpiration", cacheExpiration.count()}, {"outcome", kNames[static_cast<int>(outcome)]}});
  MainThreadScheduler::Instance().Post([onMainThread = std::move(onMainThread), state] { onMainThread(state); });
}

void FirebaseRemoteConfigSdk::ActivateAsync(std::function<void(bool)> onMainThread) {
  bool changed;
  {
    std::lock_guard lock(mutex_);
    changed = !fetched_.empty() || !active_.empty();
    // Merges key by key: active {a: 1, b: 2} with fetched {b: 3} gives {a: 1, b: 3}. A key absent
    // from the fetch keeps its active value.
    for (auto& [k, v] : fetched_) active_[k] = v;
    fetched_.clear();
  }
  journal_.Record("ActivateAsync", {{"changed", changed}});
  MainThreadScheduler::Instance().Post([onMainThread = std::move(onMainThread), changed] { onMainThread(changed); });
}

ConfigInfo FirebaseRemoteConfigSdk::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::vector<std::string> FirebaseRemoteConfigSdk::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  // The map is ordered, so the keys come out sorted.
  for (const auto& [k, v] : active_) keys.push_back(k);
  return keys;
}

std::optional<std::string> FirebaseRemoteConfigSdk::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  // Returns a copy, which stays valid when a later activation overwrites the entry.
  return it->second;
}

void FirebaseRemoteConfigSdk::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  dependency_ = status;
}
void FirebaseRemoteConfigSdk::SetFetchOutcome(FetchOutcome outcome, std::chrono::seconds throttledFor) {
  std::lock_guard lock(mutex_);
  outcome_ = outcome;
  throttledFor_ = throttledFor;
}
void FirebaseRemoteConfigSdk::SetRemoteValues(std::map<std::string, std::string> values) {
  std::lock_guard lock(mutex_);
  remote_ = std::move(values);
}
void FirebaseRemoteConfigSdk::UseLocalFile(std::filesystem::path path) {
  std::lock_guard lock(mutex_);
  file_ = std::move(path);
}
void FirebaseRemoteConfigSdk::ResetForTests() {
  // Callbacks already posted hold their own results and still run after the reset.
  std::lock_guard lock(mutex_);
  dependency_ = DependencyStatus::Available;
  outcome_ = FetchOutcome::Completed;
  remote_.clear();
  fetched_.clear();
  active_.clear();
  file_.reset();
  info_ = {};
  journal_.Clear();
}

}  // namespace platform::sdk
