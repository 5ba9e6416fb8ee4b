/*
 * Decides how ad loads and shows turn out, taking scripted results first and the settings
 * otherwise. Outcomes go through After into one queue, and Pump runs the due entries once per
 * frame. At most one full-screen ad is current: ShowFullScreen claims the place, a queued step
 * opens it, and a timer or CloseCurrent leads to Resolve, which ends it. Each queued step carries
 * the ad's id, so a late one cannot touch a newer ad.
 */
#include "platform/sdk/ads/AdSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Invariant.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

namespace platform::sdk {

namespace {
// Shared ownership means a holder of CurrentShared keeps a simulator alive, with its frame hook,
// even after Uninstall or a new Install.
std::shared_ptr<AdSimulator>& Slot() {
  static std::shared_ptr<AdSimulator> current;
  return current;
}
}  // namespace

AdSimSettings AdSimSettings::FromEnvironment() {
  AdSimSettings s;
  // An unset or empty variable keeps the default silently; text that does not parse or lies
  // outside the inclusive bounds keeps it with a warning. A fill rate of 2 is refused, and a seed
  // of 7.9 becomes 7.
  auto read = [](const char* name, auto& target, auto lo, auto hi) {
    const char* text = std::getenv(name);
    if (!text || !*text) return;
    double v = 0;
    if (!TryParseDouble(text, v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
      Console::LogWarning(std::string("Ad simulator: ") + name + " \"" + text + "\" ignored");
      return;
    }
    target = static_cast<std::decay_t<decltype(target)>>(v);
  };
  read("TINTORA_AD_FILL", s.fillRate, 0.0, 1.0);
  read("TINTORA_AD_LATENCY", s.loadLatency, 0.0f, 600.0f);
  read("TINTORA_AD_SHOW_SECONDS", s.showSeconds, 0.0f, 600.0f);
  read("TINTORA_AD_SEED", s.seed, 0u, 4294967295u);
  return s;
}

const char* ToString(AdKind kind) {
  switch (kind) {
    case AdKind::AppOpen:
      return "AppOpen";
    case AdKind::Interstitial:
      return "Interstitial";
    case AdKind::Rewarded:
      return "Rewarded";
    case AdKind::Banner:
      return "Banner";
    case AdKind::Native:
      return "Native";
  }
  return "Unknown";
}

// `settings_` is declared before `rng_` and so is initialized first; the seed must come from it
// because the parameter has been moved from.
AdSimulator::AdSimulator(AdSimSettings settings) : settings_(std::move(settings)), rng_(settings_.seed) {
  HookFrames();
  // Engine::Reset drops every frame hook; hook again so a simulator outlives test resets.
  resetListener_ = Engine::AddResetListener([this] { HookFrames(); });
}

// Both registrations capture `this` and must go before the object does.
AdSimulator::~AdSimulator() {
  Engine::RemoveResetListener(resetListener_);
  FrameHooks::Instance().Remove(hookId_);
}

void AdSimulator::HookFrames() {
  // Before components' Update, so a callback's effects are seen by the same frame's game logic.
  hookId_ = FrameHooks::Instance().Add(
      FramePoint::PreUpdate, [this] { Pump(); }, -100);
}

std::shared_ptr<AdSimulator> AdSimulator::Install(AdSimSettings settings) {
  // Lets go of the old simulator first, so when nothing else holds it, its hooks are removed
  // before the new one adds its own.
  Slot().reset();
  Slot() = std::make_shared<AdSimulator>(std::move(settings));
  return Slot();
}

AdSimulator& AdSimulator::Current() { return *CurrentShared(); }

std::shared_ptr<AdSimulator> AdSimulator::CurrentShared() {
  if (!Slot()) Slot() = std::make_shared<AdSimulator>();
  return Slot();
}

void AdSimulator::Uninstall() { Slot().reset(); }

std::vector<AdJournalEntry> AdSimulator::JournalOf(const std::string& network) const {
  std::vector<AdJournalEntry> out;
  for (const auto& e : journal_)
    if (e.network == network) out.push_back(e);
  return out;
}

int AdSimulator::CountOf(const std::string& network, const std::string& call) const {
  return static_cast<int>(std::count_if(journal_.begin(), journal_.end(), [&](const AdJournalEntry& e) {
    return e.network == network && e.call == call;
  }));
}

void AdSimulator::Record(const std::string& network, const std::string& call, std::vector<std::string> args) {
  // The file line copies `args`, so it has to come before the journal entry, which moves them.
  file_.Record(call, nlohmann::json{{"network", network}, {"args", args}, {"frame", Time::frameCount()}});
  journal_.push_back(AdJournalEntry{Time::frameCount(), network, call, std::move(args)});
}

AdSimulator::LoadDecision AdSimulator::NextLoad() {
  LoadDecision d;
  d.latency = settings_.loadLatency;
  d.message = settings_.noFillMessage;
  if (!loads_.empty()) {
    LoadScript s = std::move(loads_.front());
    loads_.pop_front();
    d.fill = s.fill;
    if (s.latency >= 0) d.latency = s.latency;
    if (!s.message.empty()) d.message = s.message;
    return d;
  }
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  // The draw lies in [0, 1), so a rate of 0 never fills and a rate of 1 does.
  d.fill = draw(rng_) < settings_.fillRate;
  return d;
}

void AdSimulator::After(float seconds, std::function<void()> fn) {
  queue_.push_back(Pending{Time::unscaledTimeAsDouble() + std::max(0.0f, seconds), nextOrder_++, std::move(fn)});
}

void AdSimulator::AfterLoad(float latency, std::function<void()> fn) {
  ++pendingLoads_;
  After(latency, [this, fn = std::move(fn)] {
    // Lowered before `fn` runs, so a callback no longer counts its own load, and a load it starts
    // is counted afresh.
    --pendingLoads_;
    fn();
  });
}

void AdSimulator::Pump() {
  const double now = Time::unscaledTimeAsDouble();
  // Callbacks may queue more; those wait for the next pump, so nothing runs inside the call that caused it.
  std::vector<Pending> due;
  // Entries still waiting move to the front and the due tail is taken out. At time 2, entries due
  // at 1, 3 and 0.5 leave 3 in the queue and run 0.5, then 1.
  auto split = std::stable_partition(queue_.begin(), queue_.end(), [now](const Pending& p) { return p.dueAt > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(queue_.end()));
  queue_.erase(split, queue_.end());
  // Equal times run in the order they were queued; callers rely on this when they queue several
  // steps with no delay.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
  });
  for (auto& p : due) p.fn();
}

std::int64_t AdSimulator::RevenueMicros() const {
  // Rounds instead of truncating, so 0.0015 dollars gives 1500 even if the product falls just
  // below it.
  return static_cast<std::int64_t>(std::llround(settings_.revenuePerImpression * 1000000.0));
}

// Takes the creatives in turn: with two, calls return the first, the second, then the first again.
// The reference points into the settings, so changing that list can invalidate it.
const NativeCreative& AdSimulator::NextCreative() {
  static const NativeCreative fallback{};
  if (settings_.nativeCreatives.empty()) return fallback;
  const NativeCreative& c = settings_.nativeCreatives[creativeIndex_ % settings_.nativeCreatives.size()];
  ++creativeIndex_;
  return c;
}

void AdSimulator::ShowFullScreen(FullScreenAd ad, FullScreenCallbacks callbacks) {
  ShowOutcome outcome = ShowOutcome::Complete;
  // The script entry is used up and recorded even when the show is then refused because another ad
  // is up.
  if (!shows_.empty()) {
    outcome = shows_.front();
    shows_.pop_front();
  }
  Record(ad.network, "show.outcome",
         {ToString(ad.kind), ad.placement,
          outcome == ShowOutcome::Complete                ? "Complete"
          : outcome == ShowOutcome::CompleteWithoutReward ? "CompleteWithoutReward"
          : outcome == ShowOutcome::FailToShow            ? "FailToShow"
                                                          : "CloseEarly"});
  if (current_ || outcome == ShowOutcome::FailToShow) {
    std::string message = current_ ? "Another full-screen ad is showing" : "Scripted failure to show";
    After(0, [failed = std::move(callbacks.failed), message] {
      if (failed) failed(message);
    });
    return;
  }
  // Ids start at 1, which leaves 0 in `closeRequestedFor_` to mean no request.
  ad.id = ++nextAdId_;
  ad.duration = settings_.showSeconds;
  // Claimed now, before the ad opens, so a second show in the same frame fails.
  current_ = ad;
  currentCallbacks_ = std::move(callbacks);
  const std::uint64_t id = ad.id;
  After(0, [this, id, outcome] {
    if (!current_ || current_->id != id) return;
    // The running time counts from the opening in the pump, not from the request.
    current_->openedAt = Time::unscaledTimeAsDouble();
    if (settings_.pauseOrder == PauseOrder::BeforeOpened) Application::NotifyPause(true);
    if (currentCallbacks_.opened) currentCallbacks_.opened();
    if (settings_.pauseOrder == PauseOrder::AfterOpened) Application::NotifyPause(true);
    if (currentCallbacks_.paid) currentCallbacks_.paid(RevenueMicros());
    const bool byPerson = presenter_ && current_ && presenter_->PresentFullScreen(*current_);
    // The ad is checked again because the callbacks and the presenter have run since and may have
    // ended it. When a person closes the ad, the elapsed time decides the reward, not the scripted
    // outcome.
    if (byPerson || !current_) return;
    // With a duration of 1 s, CloseEarly ends at 0.5 s; CompleteWithoutReward runs the full second
    // but passes false for the reward.
    const float runFor = outcome == ShowOutcome::CloseEarly ? current_->duration * 0.5f : current_->duration;
    After(runFor, [this, id, outcome] { Resolve(id, outcome == ShowOutcome::Complete); });
  });
}

void AdSimulator::CloseCurrent() {
  // One close per ad, however many taps or presses reach it before the pump.
  if (!current_ || closeRequestedFor_ == current_->id) return;
  closeRequestedFor_ = current_->id;
  // Measured at the tap, not at delivery: a tap 0.9 s into a 1 s ad earns nothing even if the pump
  // comes after the full second.
  const bool ranOut = Time::unscaledTimeAsDouble() - current_->openedAt >= current_->duration;
  const std::uint64_t id = current_->id;
  // The close reaches the SDK's listeners from the pump, as a tap on a real ad would.
  After(0, [this, id, ranOut] { Resolve(id, ranOut); });
}

// The ad and its callbacks are moved out and cleared before anything is called, so a `closed`
// callback can show the next ad without being refused. The reward comes before `closed`, and the
// pause is lifted on the side of `closed` that matches the setting.
void AdSimulator::Resolve(std::uint64_t id, bool earned) {
  if (!current_ || current_->id != id) return;
  FullScreenAd ad = *current_;
  FullScreenCallbacks cb = std::move(currentCallbacks_);
  currentCallbacks_ = {};
  current_.reset();
  if (presenter_) presenter_->DismissFullScreen(ad);
  if (earned && ad.rewarded() && cb.rewarded) cb.rewarded();
  if (settings_.pauseOrder == PauseOrder::BeforeOpened) Application::NotifyPause(false);
  if (cb.closed) cb.closed();
  if (settings_.pauseOrder == PauseOrder::AfterOpened) Application::NotifyPause(false);
}

void AdSimulator::SetBanner(const std::string& network, const BannerState& state) {
  banners_[network] = state;
  if (presenter_) presenter_->UpdateBanner(network, state);
}

void AdSimulator::RemoveBanner(const std::string& network) {
  auto it = banners_.find(network);
  if (it == banners_.end()) return;
  // Copied before the erase, which invalidates the iterator; the presenter gets this hidden state
  // to take the banner off screen.
  BannerState gone = it->second;
  gone.visible = false;
  gone.loaded = false;
  banners_.erase(it);
  if (presenter_) presenter_->UpdateBanner(network, gone);
}

}  // namespace platform::sdk
