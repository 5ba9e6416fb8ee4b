#pragma once
/// The in-process stand-in for the ad networks and the consent platform: one control object per run.
///
/// The SDK surfaces (MobileAds.h, LevelPlay.h, Consent.h) ask it how a load or a show turns out and hand it
/// their callbacks; it delivers every callback later, from its per-frame pump on the main thread, never inside
/// the call that caused it. Latencies and show times are seconds of unscaled frame time, so a time scale of 0
/// does not freeze them. Every call is written to the journal, which tests and players can read.
///
///     auto sim = AdSimulator::Install(AdSimSettings{.fillRate = 1.0, .loadLatency = 0.2f});
///     sim->QueueShow(ShowOutcome::FailToShow);   // the next full-screen show fails
///     ... step frames ...
///     sim->JournalOf("levelplay");               // what the LevelPlay surface was asked

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

/// How a scripted full-screen show ends.
enum class ShowOutcome {
  Complete,               ///< runs its time and closes; a rewarded ad earns its reward first
  CompleteWithoutReward,  ///< runs its time and closes without a reward
  FailToShow,             ///< never opens: one failed-to-show callback
  CloseEarly,             ///< the viewer closes it half-way: no reward
};

/// One scripted load: whether it fills, after how long, and the no-fill message.
struct LoadScript {
  bool fill = true;
  /// Seconds of unscaled time; below 0 takes the settings' latency.
  float latency = -1.0f;
  std::string message;
};

/// What a native ad shows.
struct NativeCreative {
  std::string headline = "Colour more pictures";
  std::string advertiser = "Test advertiser";
  std::string callToAction = "Install";
  std::string store = "Store";
  std::string price = "Free";
  double starRating = 4.5;
  bool hasIcon = true;
  bool hasAdChoices = true;
};

/// When the application's pause is raised around a full-screen ad, as a phone does when an ad takes over.
enum class PauseOrder { None, BeforeOpened, AfterOpened };

struct AdSimSettings {
  /// Chance in [0, 1] that an unscripted load fills.
  double fillRate = 1.0;
  float loadLatency = 0.3f;
  /// How long a full-screen ad stays up when the script resolves it (headless).
  float showSeconds = 1.0f;
  std::string noFillMessage = "No fill";
  /// Revenue of one impression, US dollars; reported in micros by the AdMob surface.
  double revenuePerImpression = 0.0015;
  std::uint32_t seed = 20240601;
  PauseOrder pauseOrder = PauseOrder::None;
  std::vector<NativeCreative> nativeCreatives{NativeCreative{}};
  /// Consent answers.
  std::optional<std::string> consentUpdateError;
  bool consentFormRequired = false;
  std::optional<std::string> consentFormError;

  /// Defaults overridden by the run's settings: TINTORA_AD_FILL (0 to 1), TINTORA_AD_LATENCY (seconds),
  /// TINTORA_AD_SHOW_SECONDS and TINTORA_AD_SEED; a value that does not parse is ignored with a warning.
  static AdSimSettings FromEnvironment();
};

struct AdJournalEntry {
  std::int64_t frame = 0;
  std::string network;
  std::string call;
  std::vector<std::string> args;
};

enum class AdKind { AppOpen, Interstitial, Rewarded, Banner, Native };
const char* ToString(AdKind kind);

/// A full-screen ad on screen.
struct FullScreenAd {
  std::uint64_t id = 0;
  std::string network;
  AdKind kind = AdKind::Interstitial;
  std::string unit;
  std::string placement;
  /// Unscaled time at which it opened, and how long it runs before it may be closed with its reward.
  double openedAt = 0;
  float duration = 0;
  bool rewarded() const { return kind == AdKind::Rewarded; }
};

/// The banner of one network as a person would see it.
struct BannerState {
  std::string unit;
  bool loaded = false;
  bool visible = false;
  std::string position = "Bottom";
  int width = 320;
  int height = 50;
};

/// Draws what the simulator shows. Headless runs have none: shows resolve by script.
class IAdPresenter {
 public:
  virtual ~IAdPresenter() = default;
  /// A full-screen ad opened. Return true when the presenter lets a person close it
  /// (`AdSimulator::CloseCurrent`), false to let the script close it.
  virtual bool PresentFullScreen(const FullScreenAd& ad) = 0;
  virtual void DismissFullScreen(const FullScreenAd& ad) = 0;
  virtual void UpdateBanner(const std::string& network, const BannerState& state) = 0;
  /// A native ad was drawn into the holder named `holder`.
  virtual void PresentNative(const std::string& holder, const NativeCreative& creative) = 0;
};

/// The callbacks of one full-screen show.
struct FullScreenCallbacks {
  std::function<void()> opened;
  std::function<void(const std::string&)> failed;
  std::function<void()> rewarded;
  std::function<void()> closed;
  std::function<void(std::int64_t micros)> paid;
};

class AdSimulator {
 public:
  explicit AdSimulator(AdSimSettings settings = {});
  ~AdSimulator();
  AdSimulator(const AdSimulator&) = delete;
  AdSimulator& operator=(const AdSimulator&) = delete;

  /// Makes `settings` the run's simulator (replacing the previous one) and returns it.
  static std::shared_ptr<AdSimulator> Install(AdSimSettings settings = {});
  /// The run's simulator; one with default settings is installed on first use.
  static AdSimulator& Current();
  static std::shared_ptr<AdSimulator> CurrentShared();
  /// Drops the run's simulator (tests, between cases).
  static void Uninstall();

  AdSimSettings& Settings() { return settings_; }
  void QueueLoad(LoadScript script) { loads_.push_back(std::move(script)); }
  void QueueShow(ShowOutcome outcome) { shows_.push_back(outcome); }
  void SetPresenter(std::shared_ptr<IAdPresenter> presenter) { presenter_ = std::move(presenter); }
  IAdPresenter* Presenter() const { return presenter_.get(); }

  const std::vector<AdJournalEntry>& Journal() const { return journal_; }
  std::vector<AdJournalEntry> JournalOf(const std::string& network) const;
  /// Count of journal entries of one network and call.
  int CountOf(const std::string& network, const std::string& call) const;
  void ClearJournal() { journal_.clear(); }
  /// Appends every later call to `path`, one JSON line each ({"call", "args": {"network", "args", "frame"}}),
  /// as the other service simulators do; the profile keeps it beside the analytics journals.
  void WriteJournalTo(const std::filesystem::path& path) { file_.WriteTo(path); }
  /// Waits until the file has every line recorded so far.
  void FlushJournal() { file_.Flush(); }
  std::optional<FullScreenAd> CurrentFullScreen() const { return current_; }
  const std::map<std::string, BannerState>& Banners() const { return banners_; }
  std::size_t PendingLoads() const { return pendingLoads_; }
  std::size_t PendingCallbacks() const { return queue_.size(); }

  /// A person closes the current full-screen ad: with its reward once its time has run, else without.
  void CloseCurrent();
  /// Runs every callback that is due; the frame hook calls it once per frame.
  void Pump();

  // The SDK surfaces' side.
  void Record(const std::string& network, const std::string& call, std::vector<std::string> args = {});
  struct LoadDecision {
    bool fill = true;
    float latency = 0;
    std::string message;
  };
  /// Takes the next scripted load, else draws one from the fill rate.
  LoadDecision NextLoad();
  /// Runs `fn` from the pump after `seconds` of unscaled time (0: the next pump).
  void After(float seconds, std::function<void()> fn);
  /// A load whose completion comes after `latency`; counted in `PendingLoads` until then.
  void AfterLoad(float latency, std::function<void()> fn);
  /// Shows a full-screen ad; exactly one `closed` or one `failed` follows, from the pump.
  void ShowFullScreen(FullScreenAd ad, FullScreenCallbacks callbacks);
  void SetBanner(const std::string& network, const BannerState& state);
  void RemoveBanner(const std::string& network);
  std::int64_t RevenueMicros() const;
  std::mt19937& Random() { return rng_; }
  const NativeCreative& NextCreative();

 private:
  struct Pending {
    double dueAt;
    std::uint64_t order;
    std::function<void()> fn;
  };
  void Resolve(std::uint64_t id, bool earned);
  void HookFrames();

  AdSimSettings settings_;
  std::mt19937 rng_;
  std::deque<LoadScript> loads_;
  std::deque<ShowOutcome> shows_;
  std::vector<AdJournalEntry> journal_;
  /// The file side of the journal; its own memory is kept small, `journal_` is what tests read.
  sdk::Journal file_{"ads", 64};
  std::vector<Pending> queue_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t nextAdId_ = 0;
  std::size_t pendingLoads_ = 0;
  std::size_t creativeIndex_ = 0;
  std::optional<FullScreenAd> current_;
  FullScreenCallbacks currentCallbacks_;
  std::map<std::string, BannerState> banners_;
  std::shared_ptr<IAdPresenter> presenter_;
  std::uint64_t closeRequestedFor_ = 0;
  std::uint64_t hookId_ = 0;
  std::uint64_t resetListener_ = 0;
};

}  // namespace platform::sdk
