/*
 * Simulates the AdMob calls over the current AdSimulator. Full-screen formats share one loader
 * template and one show routine: a load delivers a new shared ad object or an error, and that
 * object can be shown once. Banners and native loaders are long-lived objects that fire events,
 * and since their callbacks hold a raw this, each guards itself with a weak pointer to its alive_
 * member. Banner changes end in Publish, which sends the whole state to the simulator.
 */
#include "platform/sdk/ads/MobileAds.h"

#include "platform/engine/GameObject.h"

namespace platform::sdk::admob {

namespace {
constexpr const char* kNet = "admob";
bool gInitialized = false;

// Common load path of the three full-screen formats. It journals the call under the given name,
// takes the load decision at once and delivers either an ad or an error, never both, after the
// decision's latency.
template <class TAd>
void LoadFullScreen(const char* call, const std::string& unit, const AdRequest& request,
                    std::function<void(std::shared_ptr<TAd>, std::optional<AdError>)> completion) {
  AdSimulator& sim = AdSimulator::Current();
  std::vector<std::string> args{unit};
  // Extras sit in a std::map, so they are journaled in key order whatever order the game added
  // them in.
  for (const auto& [k, v] : request.Extras) args.push_back(k + "=" + v);
  sim.Record(kNet, call, std::move(args));
  AdSimulator::LoadDecision d = sim.NextLoad();
  // Overrides the decision already taken, so an empty unit still uses up one NextLoad and fails
  // after the usual latency.
  if (unit.empty()) {
    d.fill = false;
    d.message = "Invalid ad unit id";
  }
  sim.AfterLoad(d.latency, [completion = std::move(completion), d, unit] {
    // With no completion nobody could receive the ad, so none is created.
    if (!completion) return;
    if (d.fill)
      completion(std::make_shared<TAd>(unit), std::nullopt);
    else
      completion(nullptr, AdError{d.message});
  });
}
}  // namespace

const char* ToString(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  // Reached only by a value outside the enum, for example one made by a cast.
  return "Bottom";
}

// Zero or a negative width, FullWidth (-1) included, means the whole screen, giving 360 x 50. The
// height steps up at 728: a width of 727 gives 50, 728 gives 90.
AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  // The simulated device is a 360 dp wide phone in portrait.
  const int w = width <= 0 ? 360 : width;
  return {w, w >= 728 ? 90 : 50};
}

void MobileAds::Initialize(std::function<void()> completion) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "Initialize");
  sim.After(sim.Settings().loadLatency, [completion = std::move(completion)] {
    // Set before the completion runs, so code in it already sees IsInitialized() as true.
    gInitialized = true;
    if (completion) completion();
  });
}

void MobileAds::SetRaiseAdEventsOnUnityMainThread(bool value) {
  AdSimulator::Current().Record(kNet, "SetRaiseAdEventsOnUnityMainThread", {value ? "true" : "false"});
}

bool MobileAds::IsInitialized() { return gInitialized; }

// Blocks later shows through CanShowAd(). Event subscribers stay attached, and a show already
// handed to the simulator isn't called back.
void FullScreenAdBase::Destroy() {
  destroyed_ = true;
  AdSimulator::Current().Record(kNet, std::string(ToString(kind_)) + ".Destroy", {unit_});
}

// Show routine behind the Show() of each format; only rewarded ads pass a reward handler. It needs
// the object to be owned by a shared_ptr, as LoadFullScreen arranges with make_shared, because
// shared_from_this() throws otherwise.
void FullScreenAdBase::ShowInternal(std::function<void(Reward)> onReward) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, std::string(ToString(kind_)) + ".Show", {unit_});
  // Destroyed ads land here too and get the same message as ads already shown.
  if (!CanShowAd()) {
    auto self = shared_from_this();
    sim.After(0, [self] { self->OnAdFullScreenContentFailed.Invoke(AdError{"The ad has already been shown"}); });
    return;
  }
  // Set before the simulator is asked, so a failed show also counts and the game has to load a new
  // ad.
  shown_ = true;
  // Each event callback holds this pointer, so the ad outlives a game that drops its own reference
  // while the ad is on screen.
  auto self = shared_from_this();
  FullScreenAd ad;
  ad.network = kNet;
  ad.kind = kind_;
  ad.unit = unit_;
  FullScreenCallbacks cb;
  cb.opened = [self] {
    self->OnAdFullScreenContentOpened.Invoke();
    self->OnAdImpressionRecorded.Invoke();
  };
  cb.failed = [self](const std::string& message) { self->OnAdFullScreenContentFailed.Invoke(AdError{message}); };
  cb.rewarded = [onReward = std::move(onReward)] {
    // The reward is the struct's default, 1 of "coins"; nothing from the ad unit feeds into it.
    if (onReward) onReward(Reward{});
  };
  cb.closed = [self] { self->OnAdFullScreenContentClosed.Invoke(); };
  cb.paid = [self](std::int64_t micros) { self->OnAdPaid.Invoke(AdValue{micros, "USD"}); };
  sim.ShowFullScreen(std::move(ad), std::move(cb));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, Completion completion) {
  LoadFullScreen<AppOpenAd>("AppOpenAd.Load", adUnitId, request, std::move(completion));
}
void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, Completion completion) {
  LoadFullScreen<InterstitialAd>("InterstitialAd.Load", adUnitId, request, std::move(completion));
}
void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, Completion completion) {
  LoadFullScreen<RewardedAd>("RewardedAd.Load", adUnitId, request, std::move(completion));
}

// Only journals the creation; the simulator gets no banner state until a load fills or the
// position or visibility is changed.
BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unit_(std::move(adUnitId)), size_(size), position_(position) {
  AdSimulator::Current().Record(
      kNet, "BannerView.Create",
      {unit_, std::to_string(size_.Width) + "x" + std::to_string(size_.Height), ToString(position_)});
}

// The weak pointers held by pending load callbacks expire when alive_ itself is released, right
// after this body.
BannerView::~BannerView() { *alive_ = false; }

// Once destroyed, every later call ends in a removal, so Show() can't bring the banner back.
// Before that, visible needs both a filled load and no Hide(), while position and size are sent
// even when nothing is loaded.
void BannerView::Publish() {
  AdSimulator& sim = AdSimulator::Current();
  if (destroyed_) {
    sim.RemoveBanner(slot_);
    return;
  }
  BannerState st;
  st.unit = unit_;
  st.loaded = loaded_;
  st.visible = loaded_ && visible_;
  st.position = ToString(position_);
  st.width = size_.Width;
  st.height = size_.Height;
  sim.SetBanner(slot_, st);
}

void BannerView::LoadAd(const AdRequest& request) {
  AdSimulator& sim = AdSimulator::Current();
  std::vector<std::string> args{unit_};
  for (const auto& [k, v] : request.Extras) args.push_back(k + "=" + v);
  // Chosen before the answer arrives, so the publish in the callback goes to the right slot.
  if (request.Extras.contains("collapsible")) slot_ = "admob.collapsible";
  sim.Record(kNet, "BannerView.LoadAd", std::move(args));
  AdSimulator::LoadDecision d = sim.NextLoad();
  if (unit_.empty()) {
    d.fill = false;
    d.message = "Invalid ad unit id";
  }
  std::weak_ptr<bool> alive = alive_;
  sim.AfterLoad(d.latency, [this, alive, d] {
    // The expiry test must come first: destroyed_ is a member and can't be read once the banner is
    // gone.
    if (alive.expired() || destroyed_) return;
    if (!d.fill) {
      OnBannerAdLoadFailed.Invoke(LoadAdError{d.message});
      return;
    }
    loaded_ = true;
    Publish();
    OnBannerAdLoaded.Invoke();
    // A listener of the loaded event may have released the banner; checking again keeps the next
    // line from touching a dead object.
    if (alive.expired()) return;
    OnAdPaid.Invoke(AdValue{AdSimulator::Current().RevenueMicros(), "USD"});
  });
}

void BannerView::SetPosition(AdPosition position) {
  position_ = position;
  AdSimulator::Current().Record(kNet, "BannerView.SetPosition", {ToString(position)});
  Publish();
}

void BannerView::Show() {
  // Calling this before the load finishes is fine: the wish is kept and takes effect when the ad
  // fills.
  visible_ = true;
  AdSimulator::Current().Record(kNet, "BannerView.Show", {unit_});
  Publish();
}

void BannerView::Hide() {
  visible_ = false;
  AdSimulator::Current().Record(kNet, "BannerView.Hide", {unit_});
  Publish();
}

void BannerView::Destroy() {
  destroyed_ = true;
  AdSimulator::Current().Record(kNet, "BannerView.Destroy", {unit_});
  Publish();
}

// Null when the creative has no icon, so callers must check. Each call makes a new object holding
// just a size, so pointers from two calls never compare equal.
std::shared_ptr<NativeTexture> NativeAd::GetIconTexture() const {
  return creative_.hasIcon ? std::make_shared<NativeTexture>(NativeTexture{128, 128}) : nullptr;
}

std::shared_ptr<NativeTexture> NativeAd::GetAdChoicesLogoTexture() const {
  return creative_.hasAdChoices ? std::make_shared<NativeTexture>(NativeTexture{24, 24}) : nullptr;
}

bool NativeAd::RegisterAsset(const char* asset, GameObject* object) {
  const bool ok = object != nullptr;
  AdSimulator::Current().Record(kNet, std::string("NativeAd.Register") + asset,
                                {object ? object->name() : std::string("<none>"), ok ? "true" : "false"});
  return ok;
}

bool NativeAd::RegisterHeadlineTextGameObject(GameObject* o) { return RegisterAsset("Headline", o); }
bool NativeAd::RegisterAdvertiserTextGameObject(GameObject* o) { return RegisterAsset("Advertiser", o); }
bool NativeAd::RegisterCallToActionGameObject(GameObject* o) { return RegisterAsset("CallToAction", o); }
bool NativeAd::RegisterIconImageGameObject(GameObject* o) { return RegisterAsset("Icon", o); }
bool NativeAd::RegisterAdChoicesLogoGameObject(GameObject* o) { return RegisterAsset("AdChoices", o); }

void AdLoader::LoadAd(const AdRequest&) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "AdLoader.LoadAd", {unit_});
  AdSimulator::LoadDecision d = sim.NextLoad();
  std::weak_ptr<bool> alive = alive_;
  sim.AfterLoad(d.latency, [this, alive, d] {
    // If the loader was released while waiting, the answer is dropped and neither event fires;
    // keep the loader alive until one of them arrives.
    if (alive.expired()) return;
    if (!d.fill) {
      OnAdFailedToLoad.Invoke(AdError{d.message});
      return;
    }
    // The creative is drawn at delivery, not at request, so failed or dropped loads don't use one
    // up.
    OnNativeAdLoaded.Invoke(std::make_shared<NativeAd>(AdSimulator::Current().NextCreative(), unit_));
  });
}

}  // namespace platform::sdk::admob
