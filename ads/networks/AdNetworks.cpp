/*
 * Adapts the AdMob and ironSource LevelPlay SDKs to the game's ad interfaces: SDK callbacks come
 * in, and signals on the shared bus and revenue events for analytics go out. AdMobWrapper handles
 * app-open and native ads, AdMobAdService handles banners, interstitials, rewarded ads and
 * collapsible banners, and IronSourceWrapper drives its formats through one global agent. For
 * full-screen ads a caller loads, asks whether an ad is ready and then shows it, with results
 * arriving later as signals. Callbacks may come after their subscriber is gone; the guards are a
 * lifetime token, an expiring weak pointer and, for ironSource, unsubscription in Dispose.
 */
#include "ads/networks/AdNetworks.h"

#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"

namespace ads {

namespace admob = platform::sdk::admob;
namespace lp = platform::sdk::levelplay;

// The switch has no default case, so a compiler that warns about unhandled enumerators points here
// when a position is added. A value outside the listed ones ends at Bottom.
admob::AdPosition ToAdMobAdPosition(BannerAdsPosition position) {
  switch (position) {
    case BannerAdsPosition::Top:
      return admob::AdPosition::Top;
    case BannerAdsPosition::Bottom:
      return admob::AdPosition::Bottom;
    case BannerAdsPosition::TopLeft:
      return admob::AdPosition::TopLeft;
    case BannerAdsPosition::TopRight:
      return admob::AdPosition::TopRight;
    case BannerAdsPosition::BottomLeft:
      return admob::AdPosition::BottomLeft;
    case BannerAdsPosition::BottomRight:
      return admob::AdPosition::BottomRight;
  }
  return admob::AdPosition::Bottom;
}

// Produces a random UUID in text form from 32 hex digits. The generator is static, so it is seeded
// once and later calls continue its sequence.
std::string NewGuidString() {
  static std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<int> hex(0, 15);
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    // i counts digits and not characters: dashes go in before digits 8, 12, 16 and 20, which gives
    // the 8-4-4-4-12 layout and 36 characters in total.
    if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
    int d = hex(rng);
    if (i == 12) d = 4;            // version 4
    // The mask keeps two random bits, so the digit is 8, 9, a or b. A drawn 14 gives 14 & 3 = 2,
    // then 8 + 2 = 10, written as 'a'.
    if (i == 16) d = 8 + (d & 3);  // variant 10xx
    out.push_back(digits[d]);
  }
  return out;
}

namespace {
// Fills the fields common to both networks. Revenue is expected in whole currency units, so AdMob
// callers divide beforehand. Placement fields are left to the caller, since IronSourceWrapper sets
// Placement and AdMobAdService sets NetworkPlacement.
std::shared_ptr<analytics::AdsRevenueEvent> RevenueEvent(const std::string& source, const std::string& network,
                                                         const std::string& unit, const std::string& format,
                                                         double revenue, const std::string& currency) {
  auto e = std::make_shared<analytics::AdsRevenueEvent>();
  e->AdsRevenueSourceId = source;
  e->AdNetwork = network;
  e->AdUnit = unit;
  e->AdFormat = format;
  e->Revenue = revenue;
  e->Currency = currency;
  return e;
}
}  // namespace

// ================= AdMobWrapper =================

std::function<std::chrono::system_clock::time_point()>& AdMobWrapper::UtcNow() {
  // The clock is returned by reference so that it can be replaced, for example to step past the
  // expiry of an app-open ad without waiting. Being static, a replacement applies to all
  // instances.
  static std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
  return now;
}

// The age of the ad counts from this moment, when it arrived, and not from the request.
void AdMobWrapper::LoadedAppOpenAd::Init(std::shared_ptr<admob::AppOpenAd> ad) {
  appOpenAd = std::move(ad);
  loadedTime = UtcNow()();
}

// An app-open ad is usable for less than four hours after loading: at 3 h 59 min it is available,
// at exactly 4 h it is not, and LoadAppOpenAd then asks for a new one. An empty holder also
// answers false.
bool AdMobWrapper::LoadedAppOpenAd::IsAoaAdAvailable() const {
  return appOpenAd && (UtcNow()() - loadedTime) < std::chrono::hours(4);
}

void AdMobWrapper::LoadedAppOpenAd::Show() {
  if (appOpenAd) appOpenAd->Show();
  // An app-open ad is shown once. Emptying the holder makes IsAoaAdAvailable false, which allows
  // the next load to go ahead.
  appOpenAd.reset();
}

AdMobWrapper::AdMobWrapper(std::shared_ptr<foundation::ILogService> log_, std::shared_ptr<foundation::SignalBus> bus,
                           std::shared_ptr<analytics::IAnalyticServices> analytics,
                           std::shared_ptr<ThirdPartiesConfig> thirdParties_,
                           std::shared_ptr<AdServicesConfig> adServicesConfig_)
    : log(std::move(log_)),
      signalBus(std::move(bus)),
      analyticService(std::move(analytics)),
      thirdParties(std::move(thirdParties_)),
      adServicesConfig(std::move(adServicesConfig_)) {}

// Callbacks still held by the SDK captured this. Those that test the token find it cancelled from
// here on and return without touching the object.
AdMobWrapper::~AdMobWrapper() { lifetime_.Cancel(); }

AdInfoPtr AdMobWrapper::AoaInfo() const {
  return std::make_shared<AdInfo>("admob_sdk", Settings().mAoaAdId.Id(), "AOA", std::nullopt, std::nullopt, 0.0, "USD");
}

void AdMobWrapper::Initialize() {
  // Runs before the SDK is started, so a configuration that throws here leads to no ad request.
  VerifySetting();
  Init();
}

void AdMobWrapper::VerifySetting() {
  const AdMobSettings& s = Settings();
  auto check = [](const AdId& def, const Dictionary_AdPlacement_AdId& custom, const char* defaultDup, const char* dup) {
    if (def.Id().empty())
      for (const auto& [k, v] : custom.Entries())
        if (v == def) throw std::runtime_error(defaultDup);
    const auto& e = custom.Entries();
    // Compares each pair of custom ids once, since j starts after i. The cost is quadratic in the
    // number of entries. Two placements that share an id raise an exception that leaves through
    // Initialize, so Init is not reached.
    for (std::size_t i = 0; i < e.size(); ++i)
      for (std::size_t j = i + 1; j < e.size(); ++j)
        if (e[i].second == e[j].second) throw std::runtime_error(dup);
  };
  check(s.mDefaultInterstitialAdId, s.mCustomInterstitialAdIds,
        "The default interstitial id is duplicated with custom interstitial Id",
        "There is duplicated interstitial admob ads service");
  check(s.mDefaultRewardedAdId, s.mCustomRewardedAdIds, "The default rewarded id is duplicated with custom rewarded Id",
        "There is duplicated Rewarded video admob ads service");
}

void AdMobWrapper::Init() {
  // Set ahead of Initialize so that it already covers the first load. The handlers below change
  // members and fire signals without locks, which relies on ad events arriving on the main thread.
  admob::MobileAds::SetRaiseAdEventsOnUnityMainThread(true);
  log->Log("AOA start init");
  // The callback receives its own copy of the token. It can be read after the wrapper is
  // destroyed, which lifetime_, reached through this, could not.
  platform::CancellationToken alive = lifetime_.Token();
  admob::MobileAds::Initialize([this, alive] {
    if (alive.IsCancellationRequested()) return;
    log->Log("AOA finished init");
    // The first load has to wait for the SDK to finish starting. After that, ShowAOAAds and
    // RetryAppOpenAfter request the following ones.
    LoadAppOpenAd();
  });
}

void AdMobWrapper::InitAdmob() {
  admob::MobileAds::Initialize([] {});
}

// Requests one app-open ad unless a fresh one is already held. A failure fires its signal and
// schedules another attempt, while a success resets the retry delay, attaches the event handlers
// and stores the ad.
void AdMobWrapper::LoadAppOpenAd() {
  const std::string unit = Settings().mAoaAdId.Id();
  if (aoaAdLoadedInstance.IsAoaAdAvailable()) {
    log->Log("AOA ads was already loaded");
    return;
  }
  platform::CancellationToken alive = lifetime_.Token();
  admob::AppOpenAd::Load(
      unit, admob::AdRequest{},
      [this, alive, unit](std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::AdError> error) {
        if (alive.IsCancellationRequested()) return;
        if (error || !ad) {
          log->Log("Failed to load the ad. (reason: " + (error ? error->GetMessage() : std::string()) +
                   "), id: " + unit);
          signalBus->Fire(AppOpenLoadFailedSignal(""));
          // Forget detaches the task, because this callback cannot wait for it. The delay is
          // passed by value, so the wait keeps the length it had at the moment of failure.
          RetryAppOpenAfter(currentAOASleepLoadingTime).Forget();
          return;
        }
        signalBus->Fire(AppOpenLoadedSignal("", AoaInfo()));
        currentAOASleepLoadingTime = minAOASleepLoadingTime;
        std::weak_ptr<admob::AppOpenAd> weak = ad;
        ad->OnAdFullScreenContentClosed.Add([this, alive] {
          if (alive.IsCancellationRequested()) return;
          log->Log("orlaviLog: Closed app open ad");
          signalBus->Fire(AppOpenFullScreenContentClosedSignal("", AoaInfo()));
          isShowingAOAAd = false;
        });
        ad->OnAdFullScreenContentFailed.Add([this, alive](const admob::AdError& e) {
          if (alive.IsCancellationRequested()) return;
          log->Log("orlaviLog: Failed to present the ad (reason: " + e.GetMessage() + ")");
          signalBus->Fire(AppOpenFullScreenContentFailedSignal("", e.GetMessage()));
        });
        ad->OnAdFullScreenContentOpened.Add([this, alive] {
          if (alive.IsCancellationRequested()) return;
          log->Log("orlaviLog: Displayed app open ad");
          signalBus->Fire(AppOpenFullScreenContentOpenedSignal("", AoaInfo()));
          isShowingAOAAd = true;
        });
        ad->OnAdImpressionRecorded.Add([this, alive] {
          if (!alive.IsCancellationRequested()) log->Log("Recorded ad impression");
        });
        ad->OnAdPaid.Add([this, alive, unit](const admob::AdValue& v) {
          if (!alive.IsCancellationRequested()) AdMobHandlePaidEvent(v, unit, "AOA");
        });
        // Stored last, after the handlers are attached, so ShowAOAAds cannot present an ad whose
        // open, close or paid events would go unheard.
        aoaAdLoadedInstance.Init(ad);
      });
}

// The doubling comes after the wait, so the first retry following a success still uses the floor.
// With a floor of 5 and a ceiling of 60, for illustration, repeated failures wait 5, 10, 20, 40,
// 60 and 60 seconds of scaled time.
platform::Task<void> AdMobWrapper::RetryAppOpenAfter(int seconds) {
  platform::CancellationToken token = lifetime_.Token();
  co_await platform::Delay(static_cast<float>(seconds), platform::DelayType::Scaled, token);
  // Doubles up to the ceiling; a success brings it back to the floor.
  currentAOASleepLoadingTime = std::min(currentAOASleepLoadingTime * 2, maxAOASleepLoadingTime);
  LoadAppOpenAd();
}

// A fresh ad alone is not enough. ShowAOAAds starts the next load at once, so a new ad can be in
// the holder while the previous one is still on screen, and the flag keeps the second from being
// offered then.
bool AdMobWrapper::IsAOAReady() { return aoaAdLoadedInstance.IsAoaAdAvailable() && !isShowingAOAAd; }

void AdMobWrapper::ShowAOAAds() {
  aoaAdLoadedInstance.Show();
  // This works because Show has just emptied the holder; with the old ad still inside,
  // LoadAppOpenAd would return early. If nothing was loaded, the whole call amounts to starting a
  // load.
  LoadAppOpenAd();
}

void AdMobWrapper::AdMobHandlePaidEvent(const admob::AdValue& value, const std::string& adUnitId,
                                        const std::string& adFormat) {
  // AdMob states the value in millionths of the currency unit, so 2,500,000 becomes 2.5. The cast
  // comes before the division to keep small amounts: 1,250 gives 0.00125, where integer division
  // would give 0.
  auto e = RevenueEvent("admob_sdk", "AdMob", adUnitId, adFormat, static_cast<double>(value.Value) / 1000000.0, "USD");
  // Analytics may be null. The signal is fired either way, so listeners on the bus receive the
  // revenue even without it.
  if (analyticService) analyticService->Track(e);
  signalBus->Fire(analytics::AdRevenueSignal(e));
}

// DrawNativeAds calls this on each pass, about once a second for an active slot, so it counts on
// LoadNativeAds to turn away ids that need no request.
void AdMobWrapper::LoadAllNativeAds() {
  for (const AdId& id : Settings().mNativeAdIds) LoadNativeAds(id.Id());
}

void AdMobWrapper::LoadNativeAds(const std::string& adsId) {
  // A unit id is loading, loaded and waiting for a slot, or idle, and only an idle id starts a
  // request. That keeps at most one spare ad per id. When DrawNativeAds takes the spare, the id
  // becomes idle and the next pass refills it.
  if (loadingNativeAdsIds.contains(adsId) || nativeAdsIdToNativeAd.contains(adsId)) return;
  auto loader = admob::AdLoader::Builder(adsId).ForNativeAd().Build();
  loadingNativeAdsIds.insert(adsId);
  platform::CancellationToken alive = lifetime_.Token();
  // The handlers belong to the loader, so a strong pointer captured in them would form a cycle and
  // keep the loader alive forever. The owning reference is the one in loaders_.
  std::weak_ptr<admob::AdLoader> weakLoader = loader;
  auto done = [this, weakLoader] { std::erase_if(loaders_, [&](const auto& l) { return l == weakLoader.lock(); }); };
  loader->OnNativeAdLoaded.Add([this, alive, adsId](std::shared_ptr<admob::NativeAd> ad) {
    if (alive.IsCancellationRequested()) return;
    nativeAdsIdToNativeAd[adsId] = ad;
    loadingNativeAdsIds.erase(adsId);
  });
  loader->OnAdFailedToLoad.Add([this, alive, adsId](const admob::AdError&) {
    // Returns the id to idle. Without this the id would count as loading from then on, and no
    // later pass could request it again.
    if (!alive.IsCancellationRequested()) loadingNativeAdsIds.erase(adsId);
  });
  loader->OnNativeAdLoaded.Add([this, alive](std::shared_ptr<admob::NativeAd> ad) {
    if (alive.IsCancellationRequested()) return;
    // Native revenue is reported under the first native unit, whichever unit served it.
    ad->OnPaidEvent.Add([this, alive](const admob::AdValue& v) {
      // The settings are read when the payment arrives, not when the ad was requested. Calling
      // front() on an empty list is undefined, hence the test.
      if (alive.IsCancellationRequested() || Settings().mNativeAdIds.empty()) return;
      AdMobHandlePaidEvent(v, Settings().mNativeAdIds.front().Id(), "NATIVE");
    });
    log->Log("Native ad loaded successfully");
  });
  loader->OnAdFailedToLoad.Add([this, alive, done](const admob::AdError& e) {
    if (alive.IsCancellationRequested()) return;
    log->Log("Native ad failed to load: " + e.GetMessage());
    done();
  });
  loader->OnNativeAdLoaded.Add([done](const std::shared_ptr<admob::NativeAd>&) { done(); });
  loader->OnNativeAdClicked.Add([this, alive] {
    if (!alive.IsCancellationRequested()) log->Log("native ad clicked");
  });
  // Stored before LoadAd because the local pointer ends with this function while the request goes
  // on. A callback raised inside LoadAd also finds the entry it has to remove.
  loaders_.push_back(loader);
  loader->LoadAd(admob::AdRequest{});
}

// NativeAdsView calls this from OnDestroy. The map is keyed by address, so a leftover entry would
// keep the ad alive and make a later view at the same address look already drawn.
void AdMobWrapper::ForgetView(const NativeAdsView* view) { nativeAdsViewToNativeAd.erase(view); }

// Hands one waiting ad to one slot, once. NativeAdsView repeats the call every second, so a slot
// that came too early gets its ad on a later pass, and a slot that already has one returns without
// changes. Texts and images are filled in first, then their objects are registered with the ad.
void AdMobWrapper::DrawNativeAds(NativeAdsView& view) {
  if (!adServicesConfig->EnableNativeAd) return;
  // Placed before the early return, so passes from slots that are already drawn still restock the
  // supply.
  LoadAllNativeAds();
  if (nativeAdsIdToNativeAd.empty() || nativeAdsViewToNativeAd.contains(&view)) return;
  auto first = nativeAdsIdToNativeAd.begin();
  std::shared_ptr<admob::NativeAd> ad = first->second;
  // Removing the entry keeps the ad from going to a second slot and frees its unit id for the next
  // load. Which ad is taken follows the order of the map, not the order in the settings.
  nativeAdsIdToNativeAd.erase(first);
  nativeAdsViewToNativeAd[&view] = ad;

  const std::string name = view.gameObject() ? view.gameObject()->name() : std::string();
  auto icon = ad->GetIconTexture();
  auto choices = ad->GetAdChoicesLogoTexture();
  auto size = [](const std::shared_ptr<admob::NativeTexture>& t) {
    return t ? platform::Format("({0}, {1})", 1.0 / t->width, 1.0 / t->height) : std::string();
  };
  log->Log("Start set native ad: " + name);
  log->Log(platform::Format("native star rating : {0}", ad->GetStarRating()));
  log->Log("native store: " + ad->GetStore());
  log->Log("native Price: " + ad->GetPrice());
  log->Log("native advertiser text: " + ad->GetAdvertiserText());
  log->Log("native icon: " + size(icon));
  log->Log("native headline: " + ad->GetHeadlineText());
  log->Log("native call to action text: " + ad->GetCallToActionText());
  log->Log("native ad choice: " + size(choices));

  // A reference left unbound in the scene becomes a null object pointer, which is passed to the
  // Register calls as it is. Their answer decides what happens next.
  auto objectOf = [](auto& ref) -> platform::GameObject* { return ref ? ref->gameObject() : nullptr; };
  if (view.headlineText) view.headlineText->text = ad->GetHeadlineText();
  if (!ad->RegisterHeadlineTextGameObject(objectOf(view.headlineText)))
    log->Log("Failed to register Headline text for native ad: " + name);
  if (view.advertiserText) view.advertiserText->text = ad->GetAdvertiserText();
  // The text is already set at this point. If the ad does not accept the object, a placeholder
  // replaces it; the call to action below is treated the same way.
  if (!ad->RegisterAdvertiserTextGameObject(objectOf(view.advertiserText))) {
    if (view.advertiserText) view.advertiserText->text = "loading...";
    log->Log("Failed to register advertiser text for native ad: " + name);
  }
  if (view.callToActionText) view.callToActionText->text = ad->GetCallToActionText();
  if (!ad->RegisterCallToActionGameObject(objectOf(view.callToActionText))) {
    if (view.callToActionText) view.callToActionText->text = "loading...";
    log->Log("Failed to register call to action text for native ad: " + name);
  }
  if (icon) {
    // NativeAdsView::Init hides the icon, and only an ad that brings an icon texture switches it
    // on again. The ad-choices image follows the same rule.
    if (view.iconImage) view.iconImage->gameObject()->SetActive(true);
    if (!ad->RegisterIconImageGameObject(objectOf(view.iconImage)))
      log->Log("Failed to register icon image for native ad: " + name);
  }
  if (choices) {
    if (view.adChoicesImage) view.adChoicesImage->gameObject()->SetActive(true);
    if (!ad->RegisterAdChoicesLogoGameObject(objectOf(view.adChoicesImage)))
      log->Log("Failed to register ad choices image for native ad: " + name);
  }
  // The simulator may have no presenter; when it has one, it receives the slot's object name and
  // the ad's creative.
  if (auto* presenter = platform::sdk::AdSimulator::Current().Presenter())
    presenter->PresentNative(name, ad->Creative());
}

// ================= AdMobAdService =================

AdMobAdService::AdMobAdService(std::shared_ptr<ThirdPartiesConfig> thirdParties_,
                               std::shared_ptr<foundation::SignalBus> bus,
                               std::shared_ptr<analytics::IAnalyticServices> analytics)
    : thirdParties(std::move(thirdParties_)), signalBus(std::move(bus)), analyticService(std::move(analytics)) {}

// The revenue is 0.0 because the amount is not known when these signals fire; it arrives
// separately through OnAdPaid and goes out in TrackAdRevenue.
AdInfoPtr AdMobAdService::Info(const std::string& unit, const char* format) const {
  return std::make_shared<AdInfo>("admob_sdk", unit, format, std::nullopt, std::nullopt, 0.0, "USD");
}

// Converts from millionths like AdMobHandlePaidEvent and takes the currency from the ad value. The
// placement is the name the game used, not an AdMob unit id.
void AdMobAdService::TrackAdRevenue(const std::string& format, const std::string& placement, const std::string& adUnit,
                                    const admob::AdValue& value) {
  auto e = RevenueEvent("admob_sdk", "AdMob", adUnit, format, static_cast<double>(value.Value) / 1000000.0,
                        value.CurrencyCode);
  e->NetworkPlacement = placement;
  signalBus->Fire(analytics::AdRevenueSignal(e));
  if (analyticService) analyticService->Track(e);
}

// The first call creates the view, subscribes and loads. Later calls only move and show the same
// view, so width and height matter only to the call that creates it.
void AdMobAdService::ShowBannerAd(BannerAdsPosition position, int width, int height) {
  const std::string unit = config().mDefaultBannerAdId.Id();
  AdInfoPtr info = Info(unit, "BANNER");
  admob::AdSize size{width, height};
  admob::AdPosition pos = ToAdMobAdPosition(position);
  if (bannerView) {
    bannerView->SetPosition(pos);
    bannerView->Show();
    return;
  }
  bannerView = std::make_shared<admob::BannerView>(unit, size, pos);
  // The weak pointer expires together with the service. A callback that arrives later sees this
  // and returns before using the captured this.
  std::weak_ptr<bool> alive = alive_;
  bannerView->OnBannerAdLoaded.Add([this, alive, info] {
    if (!alive.expired()) signalBus->Fire(BannerAdLoadedSignal("BANNER", info));
  });
  bannerView->OnBannerAdLoadFailed.Add([this, alive](const admob::LoadAdError& e) {
    if (!alive.expired()) signalBus->Fire(BannerAdLoadFailedSignal("BANNER", e.GetMessage()));
  });
  bannerView->OnAdFullScreenContentOpened.Add([this, alive] {
    if (!alive.expired()) signalBus->Fire(BannerAdPresentedSignal("BANNER"));
  });
  bannerView->OnAdFullScreenContentClosed.Add([this, alive] {
    if (!alive.expired()) signalBus->Fire(BannerAdDismissedSignal("BANNER"));
  });
  bannerView->OnAdClicked.Add([this, alive, info] {
    if (!alive.expired()) signalBus->Fire(BannerAdClickedSignal("BANNER", info));
  });
  bannerView->OnAdPaid.Add([this, alive, unit](const admob::AdValue& v) {
    if (!alive.expired()) TrackAdRevenue("BANNER", "BANNER", unit, v);
  });
  // Requested only after the handlers are attached, so that an immediate answer is not missed.
  bannerView->LoadAd(admob::AdRequest{});
}

// Hiding keeps the view, so ShowBannerAd can bring it back without a new request, which is not
// possible after DestroyBannerAd.
void AdMobAdService::HideBannedAd() {
  if (bannerView) bannerView->Hide();
}

void AdMobAdService::DestroyBannerAd() {
  if (!bannerView) return;
  bannerView->Destroy();
  // Needed in addition to Destroy: a destroyed view left in the pointer would be reused by
  // ShowBannerAd instead of replaced.
  bannerView.reset();
}

// The placement is ignored, because one held interstitial serves all placements. The rewarded
// check works the same way.
bool AdMobAdService::IsInterstitialAdReady(const std::string&) { return interstitialAd && interstitialAd->CanShowAd(); }

// While a showable ad is held this returns without a request, so no loaded or failed signal
// follows such a call.
void AdMobAdService::LoadInterstitialAd(const std::string& place) {
  if (interstitialAd && interstitialAd->CanShowAd()) return;
  // Shared with the callback, which can run after this function has returned. Each request has its
  // own watch, so overlapping loads do not disturb each other's times.
  auto watch = std::make_shared<RealStopwatch>();
  watch->Restart();
  const std::string unit = config().mDefaultInterstitialAdId.Id();
  std::weak_ptr<bool> alive = alive_;
  admob::InterstitialAd::Load(
      unit, admob::AdRequest{},
      [this, alive, watch, place, unit](std::shared_ptr<admob::InterstitialAd> ad,
                                        std::optional<admob::AdError> error) {
        if (alive.expired()) return;
        watch->Stop();
        if (error || !ad) {
          signalBus->Fire(InterstitialAdLoadFailedSignal(place, error ? error->GetMessage() : std::string(),
                                                         watch->ElapsedMilliseconds()));
          return;
        }
        signalBus->Fire(InterstitialAdLoadedSignal(place, watch->ElapsedMilliseconds(), Info(unit, "INTER")));
        // The ad being replaced is released explicitly, because dropping the last pointer is not
        // the same as telling the SDK to destroy it.
        if (interstitialAd) interstitialAd->Destroy();
        interstitialAd = ad;
      });
}

// Without a showable ad this returns with no signal at all, so a caller that waits for one should
// ask IsInterstitialAdReady first.
void AdMobAdService::ShowInterstitialAd(const std::string& place) {
  if (!interstitialAd || !interstitialAd->CanShowAd()) return;
  const std::string unit = config().mDefaultInterstitialAdId.Id();
  // Built per show, together with the place name. An ad loaded for one place may be shown at
  // another, and the display signals name the place of the show.
  AdInfoPtr info = Info(unit, "INTER");
  std::weak_ptr<bool> alive = alive_;
  auto& ad = *interstitialAd;
  // Each show subscribes afresh; the ad is shown once, so its events fire for this show only.
  ad.OnAdFullScreenContentOpened.Add([this, alive, place, info] {
    if (!alive.expired()) signalBus->Fire(InterstitialAdDisplayedSignal(place, info));
  });
  ad.OnAdFullScreenContentClosed.Add([this, alive, place, info] {
    if (!alive.expired()) signalBus->Fire(InterstitialAdClosedSignal(place, info));
  });
  ad.OnAdFullScreenContentFailed.Add([this, alive, place](const admob::AdError&) {
    if (!alive.expired()) signalBus->Fire(InterstitialAdDisplayedFailedSignal(place));
  });
  ad.OnAdClicked.Add([this, alive, place, info] {
    if (!alive.expired()) signalBus->Fire(InterstitialAdClickedSignal(place, info));
  });
  ad.OnAdPaid.Add([this, alive, place, unit](const admob::AdValue& v) {
    if (!alive.expired()) TrackAdRevenue("INTER", place, unit, v);
  });
  ad.Show();
}

bool AdMobAdService::TryGetInterstitialPlacementId(const std::string& place, std::string& id) {
  return AdPlacementHelper::TryGetPlacementId(place, &config().mDefaultInterstitialAdId,
                                              &config().mCustomInterstitialAdIds, id);
}

bool AdMobAdService::IsRewardedAdReady(const std::string&) { return rewardedAd && rewardedAd->CanShowAd(); }

// Follows LoadInterstitialAd with a separately held ad, so loading one format leaves the other
// untouched. The place given here appears only in the load signals.
void AdMobAdService::LoadRewardAds(const std::string& place) {
  if (rewardedAd && rewardedAd->CanShowAd()) return;
  auto watch = std::make_shared<RealStopwatch>();
  watch->Restart();
  const std::string unit = config().mDefaultRewardedAdId.Id();
  std::weak_ptr<bool> alive = alive_;
  admob::RewardedAd::Load(
      unit, admob::AdRequest{},
      [this, alive, watch, place, unit](std::shared_ptr<admob::RewardedAd> ad, std::optional<admob::AdError> error) {
        if (alive.expired()) return;
        watch->Stop();
        if (error || !ad) {
          signalBus->Fire(RewardedAdLoadFailedSignal(place, error ? error->GetMessage() : std::string(),
                                                     static_cast<float>(watch->ElapsedMilliseconds())));
          return;
        }
        signalBus->Fire(RewardedAdLoadedSignal(place, watch->ElapsedMilliseconds(), Info(unit, "REWARDED")));
        if (rewardedAd) rewardedAd->Destroy();
        rewardedAd = ad;
      });
}

// An earned reward fires the completed and closed signals and then runs onCompleted. Closing
// without a reward, or failing to present, fires the skipped signal, runs onFailed and then fires
// the closed or show-failed signal. If no ad is ready, neither callback runs, so ask
// IsRewardedAdReady first.
void AdMobAdService::ShowRewardedAd(const std::string& place, std::function<void()> onCompleted,
                                    std::function<void()> onFailed) {
  if (!rewardedAd || !rewardedAd->CanShowAd()) return;
  const std::string unit = config().mDefaultRewardedAdId.Id();
  AdInfoPtr info = Info(unit, "REWARDED");
  struct ShowState {
    bool earned = false;
    std::function<void()> onFailed;
  };
  // Lives on the heap because the handlers run after this function has returned. Each show gets
  // its own state, so an earlier show cannot affect this one.
  auto state = std::make_shared<ShowState>();
  state->onFailed = std::move(onFailed);
  auto fail = [state] {
    // The callback is moved out and cleared before it runs, so onFailed happens at most once even
    // if both failure and close events arrive. The explicit null matters because a moved-from
    // std::function has an unspecified value.
    if (auto f = std::move(state->onFailed)) {
      state->onFailed = nullptr;
      f();
    }
  };
  std::weak_ptr<bool> alive = alive_;
  auto& ad = *rewardedAd;
  ad.OnAdFullScreenContentOpened.Add([this, alive, place, info] {
    if (!alive.expired()) signalBus->Fire(RewardedAdDisplayedSignal(place, info));
  });
  ad.OnAdFullScreenContentFailed.Add([this, alive, place, info, fail](const admob::AdError& e) {
    if (alive.expired()) return;
    signalBus->Fire(RewardedSkippedSignal(place, info));
    fail();
    signalBus->Fire(RewardedAdShowFailedSignal(place, e.GetMessage(), info));
  });
  ad.OnAdClicked.Add([this, alive, place, info] {
    if (!alive.expired()) signalBus->Fire(RewardedAdClickedSignal(place, info));
  });
  ad.OnAdPaid.Add([this, alive, place](const admob::AdValue&) {
    if (!alive.expired()) signalBus->Fire(RewardedAdEligibleSignal(place));
  });
  ad.OnAdPaid.Add([this, alive, place, unit](const admob::AdValue& v) {
    if (!alive.expired()) TrackAdRevenue("REWARDED", place, unit, v);
  });
  ad.OnAdFullScreenContentClosed.Add([this, alive, place, info, state, fail] {
    // After an earned reward the closed signal has already been sent from the reward callback, so
    // this return prevents a second one. It depends on the reward arriving before the close.
    if (alive.expired() || state->earned) return;
    signalBus->Fire(RewardedSkippedSignal(place, info));
    fail();
    signalBus->Fire(RewardedAdClosedSignal(place, info));
  });
  ad.Show([this, alive, place, info, state, onCompleted = std::move(onCompleted)](const admob::Reward&) {
    if (alive.expired()) return;
    // Set before the signals, so a close event raised while they are being handled is already
    // ignored.
    state->earned = true;
    signalBus->Fire(RewardedAdCompletedSignal(place, info));
    signalBus->Fire(RewardedAdClosedSignal(place, info));
    if (onCompleted) onCompleted();
  });
  // Fired once Show has returned. If the SDK raises events inside Show, their signals come before
  // this one.
  signalBus->Fire(RewardedAdCalledSignal(place, info));
}

bool AdMobAdService::TryGetRewardPlacementId(const std::string& placement, std::string& id) {
  return AdPlacementHelper::TryGetPlacementId(placement, &config().mDefaultRewardedAdId, &config().mCustomRewardedAdIds,
                                              id);
}

// Asks for a new ad on each call once a unit id is configured, unlike ShowBannerAd, which reuses
// what it has loaded. An empty id ends the call before any state changes.
void AdMobAdService::ShowCollapsibleBannerAd(bool useNewGuid, BannerAdsPosition position) {
  const std::string unit = config().mCollapsibleBannerAdId.Id();
  if (unit.empty()) {
    platform::Console::Log(
        "orlavilog: ShowCollapsibleBannerAd - CollapsibleBannerAdId is null or empty. Please check the AdMob "
        "settings.");
    return;
  }
  // AdMob takes this id as the identity of a collapsible request. Repeating the previous id lets a
  // refresh come back without expanding again, while a new one permits another expansion.
  if (useNewGuid) collapsibleBannerGuid = NewGuidString();
  const std::string placement = "COLLAPSIBLE_BANNER";
  // The view and its handlers are created once. Subscribing again on each call would send every
  // signal several times.
  if (!collapsibleBannerView) {
    // The adaptive size spans the full width, with a height the SDK picks for the current
    // orientation; otherwise the standard fixed banner size is used.
    admob::AdSize size =
        config().mIsAdaptiveBannerEnabled
            ? admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(admob::AdSize::FullWidth)
            : admob::AdSize::Banner();
    collapsibleBannerView = std::make_shared<admob::BannerView>(unit, size, ToAdMobAdPosition(position));
    std::weak_ptr<bool> alive = alive_;
    AdInfoPtr info = Info(unit, "COLLAPSIBLE_BANNER");
    auto* view = collapsibleBannerView.get();
    view->OnBannerAdLoaded.Add([this, alive, placement, info] {
      if (alive.expired()) return;
      signalBus->Fire(CollapsibleBannerAdLoadedSignal(placement, info));
      // The view may have been destroyed between the request and this event, so the member is
      // tested again here and the captured state is not relied on.
      if (isAvailableShowCollapsibleBanner && collapsibleBannerView) collapsibleBannerView->Show();
      platform::Console::Log("orlavilog: OnCollapsibleBannerLoaded");
    });
    view->OnBannerAdLoadFailed.Add([this, alive, placement](const admob::LoadAdError& e) {
      if (alive.expired()) return;
      platform::Console::Log("orlavilog: OnCollapsibleBannerLoadFailed " + placement + " - " + e.GetMessage());
      signalBus->Fire(CollapsibleBannerAdLoadFailedSignal(placement, e.GetMessage()));
    });
    view->OnAdFullScreenContentOpened.Add([this, alive, placement] {
      if (alive.expired()) return;
      platform::Console::Log("orlavilog: OnCollapsibleBannerPresented");
      signalBus->Fire(CollapsibleBannerAdPresentedSignal(placement));
    });
    view->OnAdFullScreenContentClosed.Add([this, alive, placement] {
      if (!alive.expired()) signalBus->Fire(CollapsibleBannerAdDismissedSignal(placement));
    });
    view->OnAdClicked.Add([this, alive, placement, info] {
      if (!alive.expired()) signalBus->Fire(CollapsibleBannerAdClickedSignal(placement, info));
    });
    view->OnAdPaid.Add([this, alive, unit](const admob::AdValue& v) {
      if (!alive.expired()) TrackAdRevenue("COLLAPSIBLE_BANNER", "COLLAPSIBLE_BANNER", unit, v);
    });
  }
  // Raised before LoadAd, because the loaded handler tests it and shows nothing while it is false.
  isAvailableShowCollapsibleBanner = true;
  admob::AdRequest request;
  request.Extras["collapsible_request_id"] = collapsibleBannerGuid;
  request.Extras["collapsible"] = position == BannerAdsPosition::Bottom ? "bottom" : "top";
  platform::Console::Log("orlavilog: ShowCollapsibleBannerAd - Load CollapsibleBanner.");
  collapsibleBannerView->LoadAd(request);
}

void AdMobAdService::DestroyCollapsibleBannerAd() {
  if (collapsibleBannerView) {
    collapsibleBannerView->Destroy();
    // Dropping the pointer makes the next ShowCollapsibleBannerAd build a new view and subscribe
    // to it afresh.
    collapsibleBannerView.reset();
  }
  platform::Console::Log("orlavilog: DestroyCollapsibleBannerAd");
}

// ================= IronSourceWrapper =================

int& IronSourceWrapper::ScreenWidthDp() {
  // Returned by reference so that start-up code can store the real width. Until then adaptive
  // banners are requested for 360 density-independent pixels.
  static int width = 360;
  return width;
}

IronSourceWrapper::IronSourceWrapper(std::shared_ptr<analytics::IAnalyticServices> analytics,
                                     std::shared_ptr<AdServicesConfig> adServicesConfig_,
                                     std::shared_ptr<foundation::SignalBus> bus,
                                     std::shared_ptr<ThirdPartiesConfig> thirdParties_,
                                     std::shared_ptr<foundation::ILogService> log_)
    : analyticService(std::move(analytics)),
      adServicesConfig(std::move(adServicesConfig_)),
      signalBus(std::move(bus)),
      thirdParties(std::move(thirdParties_)),
      log(std::move(log_)) {}

// The agent is global and its handlers captured this without a guard, so they have to be removed
// before the object goes away.
IronSourceWrapper::~IronSourceWrapper() { Dispose(); }

// A missing revenue figure is written as 0.0, since these signals describe the ad and do not
// account for income. The impression handler in Subscribe drops such cases instead.
AdInfoPtr IronSourceWrapper::Info(const lp::IronSourceAdInfo& info, const char* format) const {
  return std::make_shared<AdInfo>("ironsource_sdk", info.adUnit, format, info.adNetwork, std::nullopt,
                                  info.revenue.value_or(0.0), "USD");
}

void IronSourceWrapper::Initialize() {
  log->Log("orlaviLog: IronSourceWrapper Initialize");
  // Comes before init so that events raised while the SDK starts already find their handlers.
  Subscribe();
  lp::IronSource::Agent().init(thirdParties->mAdvertisingSettings.mIronSource.AppId());
}

void IronSourceWrapper::Subscribe() {
  lp::IronSourceAgent& agent = lp::IronSource::Agent();
  // Stores a matching remover for each handler, which Dispose runs later. The event is held by
  // reference, so the agent has to outlive this wrapper.
  auto add = [this](auto& event, auto handler) {
    auto id = event.Add(std::move(handler));
    unsubscribe_.push_back([&event, id] { event.Remove(id); });
  };
  add(agent.onImpressionDataReadyEvent, [this](const lp::IronSourceImpressionData& d) {
    // An impression without a revenue figure is skipped and not counted as zero. The amount is
    // already in whole units, so it is not divided as AdMob values are, and the ad unit fills both
    // the unit and the format field.
    if (!d.revenue) return;
    auto e = RevenueEvent("ironsource_sdk", d.adNetwork, d.adUnit, d.adUnit, *d.revenue, "USD");
    e->Placement = d.placement;
    signalBus->Fire(analytics::AdRevenueSignal(e));
    if (analyticService) analyticService->Track(e);
  });
  add(agent.onSdkInitializationCompletedEvent, [] {});
  // Rewarded video.
  add(agent.RewardedVideo.onAdOpenedEvent, [this](const lp::IronSourceAdInfo& i) {
    signalBus->Fire(RewardedAdDisplayedSignal(rewardedPlacement, Info(i, "REWARDED")));
  });
  add(agent.RewardedVideo.onAdClosedEvent, [this](const lp::IronSourceAdInfo& i) {
    if (!isGotRewarded) {
      // Cleared before the call and not after it: the callback may start another show, and
      // clearing afterwards would wipe the callback which that show had just stored.
      if (auto f = std::move(onRewardFailed)) {
        onRewardFailed = nullptr;
        f();
      }
      signalBus->Fire(RewardedSkippedSignal(rewardedPlacement, Info(i, "REWARDED")));
    }
    signalBus->Fire(RewardedAdClosedSignal(rewardedPlacement, Info(i, "REWARDED")));
  });
  add(agent.RewardedVideo.onAdAvailableEvent, [this](const lp::IronSourceAdInfo& i) {
    rewardedStopwatch.Stop();
    // The SDK can report an available video that nobody asked for through LoadRewardAds. Before
    // the first such request the stopwatch has measured nothing, so 0 is reported.
    const long long ms = rewardedRequested_ ? rewardedStopwatch.ElapsedMilliseconds() : 0;
    signalBus->Fire(RewardedAdLoadedSignal("", ms, Info(i, "REWARDED")));
  });
  add(agent.RewardedVideo.onAdUnavailableEvent, [this] {
    log->Log("orlaviLog: IronSourceWrapper RewardedVideoOnAdUnavailable");
    rewardedStopwatch.Stop();
    const long long ms = rewardedRequested_ ? rewardedStopwatch.ElapsedMilliseconds() : 0;
    // This event brings neither a placement nor a reason, so both strings stay empty and only the
    // elapsed time is filled in.
    signalBus->Fire(RewardedAdLoadFailedSignal("", "", static_cast<float>(ms)));
  });
  add(agent.RewardedVideo.onAdShowFailedEvent, [this](const lp::IronSourceError& e, const lp::IronSourceAdInfo& i) {
    if (auto f = std::move(onRewardFailed)) {
      onRewardFailed = nullptr;
      f();
    }
    log->Log("orlaviLog: IronSourceWrapper RewardedVideoOnAdShowFailedEvent. Message: " + e.getDescription());
    signalBus->Fire(RewardedAdShowFailedSignal(rewardedPlacement, e.getDescription(), Info(i, "REWARDED")));
  });
  add(agent.RewardedVideo.onAdRewardedEvent, [this](const lp::IronSourcePlacement&, const lp::IronSourceAdInfo& i) {
    // Set before the callback runs. onRewardFailed stays stored, but the close handler leaves it
    // alone while this flag is true, and the next ShowRewardedAd overwrites it.
    isGotRewarded = true;
    if (auto f = std::move(onRewardComplete)) {
      onRewardComplete = nullptr;
      f();
    }
    signalBus->Fire(RewardedAdCompletedSignal(rewardedPlacement, Info(i, "REWARDED")));
  });
  add(agent.RewardedVideo.onAdClickedEvent, [this](const lp::IronSourcePlacement&, const lp::IronSourceAdInfo& i) {
    signalBus->Fire(RewardedAdClickedSignal(rewardedPlacement, Info(i, "REWARDED")));
  });
  // Interstitial.
  add(agent.Interstitial.onAdReadyEvent, [this](const lp::IronSourceAdInfo& i) {
    stopwatchInterstitial.Stop();
    const long long ms = interstitialRequested_ ? stopwatchInterstitial.ElapsedMilliseconds() : 0;
    signalBus->Fire(InterstitialAdLoadedSignal("", ms, Info(i, "INTER")));
  });
  add(agent.Interstitial.onAdLoadFailedEvent, [this](const lp::IronSourceError& e) {
    stopwatchInterstitial.Stop();
    log->Log("orlaviLog: IronSourceWrapper InterstitialOnAdLoadFailed, Message: " + e.getDescription());
    const long long ms = interstitialRequested_ ? stopwatchInterstitial.ElapsedMilliseconds() : 0;
    signalBus->Fire(InterstitialAdLoadFailedSignal("", e.getDescription(), ms));
  });
  add(agent.Interstitial.onAdOpenedEvent, [this](const lp::IronSourceAdInfo& i) {
    signalBus->Fire(InterstitialAdDisplayedSignal(interstitialPlacement, Info(i, "INTER")));
  });
  add(agent.Interstitial.onAdClickedEvent, [this](const lp::IronSourceAdInfo& i) {
    signalBus->Fire(InterstitialAdClickedSignal(interstitialPlacement, Info(i, "INTER")));
  });
  add(agent.Interstitial.onAdShowSucceededEvent, [](const lp::IronSourceAdInfo&) {});
  add(agent.Interstitial.onAdShowFailedEvent, [this](const lp::IronSourceError& e, const lp::IronSourceAdInfo&) {
    log->Log("orlaviLog: IronSourceWrapper InterstitialOnAdShowFailedEvent, Message: " + e.getDescription());
    signalBus->Fire(InterstitialAdDisplayedFailedSignal(interstitialPlacement));
  });
  add(agent.Interstitial.onAdClosedEvent, [this](const lp::IronSourceAdInfo& i) {
    signalBus->Fire(InterstitialAdClosedSignal(interstitialPlacement, Info(i, "INTER")));
  });
  // Banner.
  add(agent.Banner.onAdLoadedEvent, [this](const lp::IronSourceAdInfo& i) {
    signalBus->Fire(BannerAdLoadedSignal("", Info(i, "BANNER")));
    // From here on ShowBannerAd displays the banner it has and no longer requests one.
    isLoadedBanner = true;
  });
  add(agent.Banner.onAdLoadFailedEvent, [this](const lp::IronSourceError& e) {
    log->Log("orlaviLog: IronSourceWrapper BannerOnAdLoadFailedEvent, Message: " + e.getDescription());
    signalBus->Fire(BannerAdLoadFailedSignal("", e.getDescription()));
    // The retry waits one second of scaled time before it calls ShowBannerAd. A further failure
    // comes back through this handler, so attempts repeat at that pace until a banner loads.
    RetryBanner().Forget();
  });
  add(agent.Banner.onAdClickedEvent,
      [this](const lp::IronSourceAdInfo& i) { signalBus->Fire(BannerAdClickedSignal("", Info(i, "BANNER"))); });
  add(agent.Banner.onAdScreenPresentedEvent,
      [this](const lp::IronSourceAdInfo&) { signalBus->Fire(BannerAdPresentedSignal("")); });
  add(agent.Banner.onAdScreenDismissedEvent,
      [this](const lp::IronSourceAdInfo&) { signalBus->Fire(BannerAdDismissedSignal("")); });
  add(agent.Banner.onAdLeftApplicationEvent, [](const lp::IronSourceAdInfo&) {});
}

// Can run twice, once explicitly and once from the destructor. The list is emptied after use, so
// the second pass removes nothing.
void IronSourceWrapper::Dispose() {
  lifetime_.Cancel();
  for (auto& u : unsubscribe_) u();
  unsubscribe_.clear();
}

platform::Task<void> IronSourceWrapper::RetryBanner() {
  platform::CancellationToken token = lifetime_.Token();
  co_await platform::Delay(1.0f, platform::DelayType::Scaled, token);
  ShowBannerAd(BannerAdsPosition::Bottom);
}

lp::IronSourceBannerSize IronSourceWrapper::GetBannerSize() const {
  if (thirdParties->mAdvertisingSettings.mIronSource.isAdaptiveBanner && !isLoadedAdaptiveBanner) {
    lp::IronSourceBannerSize size(ScreenWidthDp(), 60);
    size.SetAdaptive(true, -1);
    return size;
  }
  return lp::IronSourceBannerSize::BANNER();
}

// The two size arguments are unnamed because GetBannerSize decides the size. Top maps to TOP and
// the other positions to BOTTOM.
void IronSourceWrapper::ShowBannerAd(BannerAdsPosition position, int, int) {
  if (isLoadedBanner) {
    lp::IronSource::Agent().displayBanner();
    return;
  }
  lp::IronSource::Agent().loadBanner(GetBannerSize(), position == BannerAdsPosition::Top
                                                          ? lp::IronSourceBannerPosition::TOP
                                                          : lp::IronSourceBannerPosition::BOTTOM);
  isLoadedAdaptiveBanner = true;
}

void IronSourceWrapper::HideBannedAd() { lp::IronSource::Agent().hideBanner(); }
void IronSourceWrapper::DestroyBannerAd() { lp::IronSource::Agent().destroyBanner(); }

bool IronSourceWrapper::IsInterstitialAdReady(const std::string&) {
  return lp::IronSource::Agent().isInterstitialReady();
}

void IronSourceWrapper::ShowInterstitialAd(const std::string& place) {
  // The interstitial events do not name a placement, so it is remembered for their signals. It is
  // stored before the show call, so an event raised inside that call already reports the right
  // one.
  interstitialPlacement = place;
  lp::IronSource::Agent().showInterstitial(place);
}

void IronSourceWrapper::LoadInterstitialAd(const std::string&) {
  // Restarting makes the time in the next loaded or failed signal count from the latest request.
  stopwatchInterstitial.Restart();
  interstitialRequested_ = true;
  lp::IronSource::Agent().loadInterstitial();
}

bool IronSourceWrapper::TryGetInterstitialPlacementId(const std::string&, std::string& id) {
  // This network resolves no unit id per placement. Clearing the output keeps a caller that
  // ignores the result from using an old value; the rewarded counterpart does the same.
  id.clear();
  return false;
}

bool IronSourceWrapper::IsRewardedAdReady(const std::string&) {
  return lp::IronSource::Agent().isRewardedVideoAvailable();
}

void IronSourceWrapper::ShowRewardedAd(const std::string& place, std::function<void()> onCompleted,
                                       std::function<void()> onFailed) {
  rewardedPlacement = place;
  // Reset for each show. Left over from an earlier reward, it would make the close handler treat a
  // skipped video as a rewarded one.
  isGotRewarded = false;
  lp::IronSource::Agent().showRewardedVideo(place);
  onRewardComplete = std::move(onCompleted);
  onRewardFailed = std::move(onFailed);
}

void IronSourceWrapper::LoadRewardAds(const std::string&) {
  rewardedStopwatch.Restart();
  // Tells the availability handlers that the stopwatch now holds a real measurement.
  rewardedRequested_ = true;
  lp::IronSource::Agent().loadRewardedVideo();
}

bool IronSourceWrapper::TryGetRewardPlacementId(const std::string&, std::string& id) {
  id.clear();
  return false;
}

}  // namespace ads
