/*
 * Plain data holders for analytics: a caller fills an event's public fields, and kEventName
 * together with the name and member-pointer pairs in Fields() describes the event to generic code.
 * Classes with parameters define Fields(); the rest declare just a name. Defaults sit on the
 * members, so an unset number stays zero and an unset string stays empty. ScaffaAnalyticHandler
 * turns game signals into events through a factory, and reads AdsRevenueEvent directly. Adding a
 * parameter takes both a member and an entry in Fields().
 */
#pragma once
/// The analytics event classes. Each declares its fields once (see `Event`); the parameter names are the
/// field names through the trackers' naming rule. Common events sit in `analytics`, the partner's own in
/// `analytics::vadrix` and the `Quib` set in `analytics::quib` (two classes share the names LevelStart and
/// LevelSkipped).

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "analytics/core/Event.h"

namespace analytics {

// The class passes itself to Event so that the base can name kEventName and Fields(). The base is
// instantiated while this class is still incomplete, so base code can use the two inside its
// member functions but not in its own class-level declarations.
class GameLaunched : public Event<GameLaunched> {
 public:
  static constexpr std::string_view kEventName = "GameLaunched";
  std::string InstallId;
  bool FirstLaunch = false;
  // Holds member pointers rather than values, so one constexpr list serves every instance and the
  // values are read from the object at hand. The return type is deduced, so the body must be
  // visible before a use compiles; keep the definition in the header.
  static constexpr auto Fields() {
    // Literal and member are linked by hand: renaming the member alone leaves the parameter name
    // unchanged, and a member left out of the tuple compiles but is missing from the list.
    return std::tuple{Field("InstallId", &GameLaunched::InstallId), Field("FirstLaunch", &GameLaunched::FirstLaunch)};
  }
};

// Names GameLaunched as Event's second argument, the one class here to do so, and adds no Fields()
// of its own. Check this event too when GameLaunched's fields change.
class SessionStarted : public Event<SessionStarted, GameLaunched> {
 public:
  static constexpr std::string_view kEventName = "SessionStarted";
};

// With no Fields() declared here, a lookup of that name on the class goes to the base. FocusOut
// and Heartbeat work the same way.
class FocusIn : public Event<FocusIn> {
 public:
  static constexpr std::string_view kEventName = "FocusIn";
};

class FocusOut : public Event<FocusOut> {
 public:
  static constexpr std::string_view kEventName = "FocusOut";
};

class Heartbeat : public Event<Heartbeat> {
 public:
  static constexpr std::string_view kEventName = "Heartbeat";
};

class BannerShown : public Event<BannerShown> {
 public:
  static constexpr std::string_view kEventName = "BannerShown";
};

// The text fields are optional so that an unset value stays distinct from an empty string; Revenue
// is a plain double, so unset and a real 0.0 look the same. ScaffaAnalyticHandler picks a custom
// event name from AdFormat and forwards AdNetwork and Placement.
class AdsRevenueEvent : public Event<AdsRevenueEvent> {
 public:
  static constexpr std::string_view kEventName = "AdsRevenueEvent";
  std::optional<std::string> AdsRevenueSourceId;
  std::optional<std::string> AdNetwork;
  std::optional<std::string> AdUnit;
  std::optional<std::string> AdFormat;
  std::optional<std::string> NetworkPlacement;
  std::optional<std::string> Placement;
  std::optional<std::string> Currency;
  double Revenue = 0.0;
  static constexpr auto Fields() {
    return std::tuple{Field("AdsRevenueSourceId", &AdsRevenueEvent::AdsRevenueSourceId),
                      Field("AdNetwork", &AdsRevenueEvent::AdNetwork),
                      Field("AdUnit", &AdsRevenueEvent::AdUnit),
                      Field("AdFormat", &AdsRevenueEvent::AdFormat),
                      Field("NetworkPlacement", &AdsRevenueEvent::NetworkPlacement),
                      Field("Placement", &AdsRevenueEvent::Placement),
                      Field("Currency", &AdsRevenueEvent::Currency),
                      Field("Revenue", &AdsRevenueEvent::Revenue)};
  }
};

class GameStarted : public Event<GameStarted> {
 public:
  static constexpr std::string_view kEventName = "GameStarted";
};

class BannerLoad : public Event<BannerLoad> {
 public:
  static constexpr std::string_view kEventName = "BannerLoad";
};

class BannerLoadFail : public Event<BannerLoadFail> {
 public:
  static constexpr std::string_view kEventName = "BannerLoadFail";
  std::string errormsg;
  static constexpr auto Fields() { return std::tuple{Field("errormsg", &BannerLoadFail::errormsg)}; }
};

class InterstitialAdEligible : public Event<InterstitialAdEligible> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdEligible";
  // The interstitial and rewarded classes in this namespace share this spelling, and the Fields()
  // literals repeat it, so it is part of the parameter name. Changing the literal would start a
  // new parameter in the reports. The vadrix events use `placement`.
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &InterstitialAdEligible::placememt)}; }
};

class InterstitialAdDisplayed : public Event<InterstitialAdDisplayed> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdDisplayed";
  std::string placememt;
  // Of the interstitial classes, this one alone has a level. The handler passes CurrentLevel()
  // when an interstitial is shown, and that is 0 when there is no level data, so 0 can mean an
  // unknown level.
  int level = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("placememt", &InterstitialAdDisplayed::placememt),
                      Field("level", &InterstitialAdDisplayed::level)};
  }
};

class InterstitialAdClosed : public Event<InterstitialAdClosed> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdClosed";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &InterstitialAdClosed::placememt)}; }
};

class InterstitialAdClicked : public Event<InterstitialAdClicked> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdClicked";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &InterstitialAdClicked::placememt)}; }
};

class InterstitialAdDownloaded : public Event<InterstitialAdDownloaded> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdDownloaded";
  std::string placememt;
  // A 32-bit count of milliseconds would run out at 2,147,483,647, a little under 25 days; long
  // long removes that limit.
  long long loadingMilis = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("placememt", &InterstitialAdDownloaded::placememt),
                      Field("loadingMilis", &InterstitialAdDownloaded::loadingMilis)};
  }
};

class InterstitialAdLoadFailed : public Event<InterstitialAdLoadFailed> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdLoadFailed";
  std::string placememt;
  std::string message;
  long long loadingMilis = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("placememt", &InterstitialAdLoadFailed::placememt),
                      Field("message", &InterstitialAdLoadFailed::message),
                      Field("loadingMilis", &InterstitialAdLoadFailed::loadingMilis)};
  }
};

class InterstitialAdCalled : public Event<InterstitialAdCalled> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdCalled";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &InterstitialAdCalled::placememt)}; }
};

class RewardedAdEligible : public Event<RewardedAdEligible> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdEligible";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedAdEligible::placememt)}; }
};

class RewardedAdOffer : public Event<RewardedAdOffer> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdOffer";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedAdOffer::placememt)}; }
};

class RewardedAdLoaded : public Event<RewardedAdLoaded> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdLoaded";
  std::string placememt;
  long long loadingMilis = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("placememt", &RewardedAdLoaded::placememt),
                      Field("loadingMilis", &RewardedAdLoaded::loadingMilis)};
  }
};

class RewardedAdCalled : public Event<RewardedAdCalled> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdCalled";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedAdCalled::placememt)}; }
};

class RewardedAdDisplayed : public Event<RewardedAdDisplayed> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdDisplayed";
  std::string placememt;
  int level = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("placememt", &RewardedAdDisplayed::placememt), Field("level", &RewardedAdDisplayed::level)};
  }
};

// Differs from InterstitialAdLoadFailed in two ways: the text is `msg` rather than `message`, and
// loadingMilis comes before it in the tuple. Code that handles both by parameter name or by
// position must allow for this.
class RewardedAdLoadFailed : public Event<RewardedAdLoadFailed> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdLoadFailed";
  std::string placememt;
  long long loadingMilis = 0;
  std::string msg;
  static constexpr auto Fields() {
    return std::tuple{Field("placememt", &RewardedAdLoadFailed::placememt),
                      Field("loadingMilis", &RewardedAdLoadFailed::loadingMilis),
                      Field("msg", &RewardedAdLoadFailed::msg)};
  }
};

// Skipped and completed rewarded ads have classes of their own, so the event name tells them apart
// and not a parameter. The handler, by contrast, reports both through one factory call with a true
// or false flag.
class RewardedSkipped : public Event<RewardedSkipped> {
 public:
  static constexpr std::string_view kEventName = "RewardedSkipped";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedSkipped::placememt)}; }
};

class RewardedAdCompleted : public Event<RewardedAdCompleted> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdCompleted";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedAdCompleted::placememt)}; }
};

class RewardedAdLoadClicked : public Event<RewardedAdLoadClicked> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdLoadClicked";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedAdLoadClicked::placememt)}; }
};

class RewardedAdShowFail : public Event<RewardedAdShowFail> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdShowFail";
  std::string placememt;
  static constexpr auto Fields() { return std::tuple{Field("placememt", &RewardedAdShowFail::placememt)}; }
};

// The AppOpen classes hold no placement or error text, so a load failure differs from a
// full-screen content failure by event name alone.
class AppOpenCalled : public Event<AppOpenCalled> {
 public:
  static constexpr std::string_view kEventName = "AppOpenCalled";
};

class AppOpenEligible : public Event<AppOpenEligible> {
 public:
  static constexpr std::string_view kEventName = "AppOpenEligible";
};

class AppOpenLoadFailed : public Event<AppOpenLoadFailed> {
 public:
  static constexpr std::string_view kEventName = "AppOpenLoadFailed";
};

class AppOpenLoaded : public Event<AppOpenLoaded> {
 public:
  static constexpr std::string_view kEventName = "AppOpenLoaded";
};

class AppOpenFullScreenContentClosed : public Event<AppOpenFullScreenContentClosed> {
 public:
  static constexpr std::string_view kEventName = "AppOpenFullScreenContentClosed";
};

class AppOpenFullScreenContentFailed : public Event<AppOpenFullScreenContentFailed> {
 public:
  static constexpr std::string_view kEventName = "AppOpenFullScreenContentFailed";
};

class AppOpenClicked : public Event<AppOpenClicked> {
 public:
  static constexpr std::string_view kEventName = "AppOpenClicked";
};

class AppOpenFullScreenContentOpened : public Event<AppOpenFullScreenContentOpened> {
 public:
  static constexpr std::string_view kEventName = "AppOpenFullScreenContentOpened";
};

// LevelWin, LevelLose and FirstWin have the same two fields but are separate types because the
// event name belongs to the type. The handler also gives the factory a win or loss count for the
// first two; these classes have no field for it.
class LevelWin : public Event<LevelWin> {
 public:
  static constexpr std::string_view kEventName = "LevelWin";
  int level = 0;
  int timeSpent = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelWin::level), Field("timeSpent", &LevelWin::timeSpent)};
  }
};

class LevelLose : public Event<LevelLose> {
 public:
  static constexpr std::string_view kEventName = "LevelLose";
  int level = 0;
  int timeSpent = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelLose::level), Field("timeSpent", &LevelLose::timeSpent)};
  }
};

// The handler asks for a first-win event in addition to the win event, when the level's win count
// is 1. Adding the two totals together would count that win twice.
class FirstWin : public Event<FirstWin> {
 public:
  static constexpr std::string_view kEventName = "FirstWin";
  int level = 0;
  int timeSpent = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &FirstWin::level), Field("timeSpent", &FirstWin::timeSpent)};
  }
};

class TutorialCompletion : public Event<TutorialCompletion> {
 public:
  static constexpr std::string_view kEventName = "TutorialCompletion";
  bool success = false;
  std::string tutorialId;
  static constexpr auto Fields() {
    return std::tuple{Field("success", &TutorialCompletion::success),
                      Field("tutorialId", &TutorialCompletion::tutorialId)};
  }
};

namespace common {

// The nested namespace keeps this apart from vadrix::LevelStart. As `common` is not inline, code
// in analytics has to write common::LevelStart; inside vadrix the bare name means the vadrix
// class.
class LevelStart : public Event<LevelStart> {
 public:
  static constexpr std::string_view kEventName = "LevelStart";
  int level = 0;
  int gold = 0;
  int worldId = 0;
  long long timeStamp = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelStart::level), Field("gold", &LevelStart::gold),
                      Field("worldId", &LevelStart::worldId), Field("timeStamp", &LevelStart::timeStamp)};
  }
};

// Has the same event name as quib::LevelSkipped but reports `level` and `timeSpent` where that
// class has `Level` and `Time`. Choosing the other class changes the parameter names and not the
// event name.
class LevelSkipped : public Event<LevelSkipped> {
 public:
  static constexpr std::string_view kEventName = "LevelSkipped";
  int level = 0;
  int timeSpent = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelSkipped::level), Field("timeSpent", &LevelSkipped::timeSpent)};
  }
};

}  // namespace common
namespace vadrix {

class ButtonClick : public Event<ButtonClick> {
 public:
  static constexpr std::string_view kEventName = "ButtonClick";
  std::string screen_name;
  std::string name;
  static constexpr auto Fields() {
    return std::tuple{Field("screen_name", &ButtonClick::screen_name), Field("name", &ButtonClick::name)};
  }
};

class InterstitialAdsSuccess : public Event<InterstitialAdsSuccess> {
 public:
  static constexpr std::string_view kEventName = "InterstitialAdsSuccess";
  std::string placement;
  static constexpr auto Fields() { return std::tuple{Field("placement", &InterstitialAdsSuccess::placement)}; }
};

// LevelFailed and LevelPassed carry the same facts as LevelLose and LevelWin, with time_spent in
// place of timeSpent. The types are unrelated, so a change to one pair does not reach the other.
class LevelFailed : public Event<LevelFailed> {
 public:
  static constexpr std::string_view kEventName = "LevelFailed";
  int level = 0;
  int time_spent = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelFailed::level), Field("time_spent", &LevelFailed::time_spent)};
  }
};

class LevelPassed : public Event<LevelPassed> {
 public:
  static constexpr std::string_view kEventName = "LevelPassed";
  int level = 0;
  int time_spent = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelPassed::level), Field("time_spent", &LevelPassed::time_spent)};
  }
};

// The bare name LevelStart in the base argument and the member pointers below means this class. It
// shares `level` with common::LevelStart, adds `restart`, and has no gold, worldId or timeStamp.
class LevelStart : public Event<LevelStart> {
 public:
  static constexpr std::string_view kEventName = "LevelStart";
  int level = 0;
  bool restart = false;
  static constexpr auto Fields() {
    return std::tuple{Field("level", &LevelStart::level), Field("restart", &LevelStart::restart)};
  }
};

class RewardedAdsSuccess : public Event<RewardedAdsSuccess> {
 public:
  static constexpr std::string_view kEventName = "RewardedAdsSuccess";
  std::string placement;
  std::string result;
  static constexpr auto Fields() {
    return std::tuple{Field("placement", &RewardedAdsSuccess::placement), Field("result", &RewardedAdsSuccess::result)};
  }
};

class ShowInterstitialAds : public Event<ShowInterstitialAds> {
 public:
  static constexpr std::string_view kEventName = "ShowInterstitialAds";
  // Stored with the placement so that offline and online requests can be told apart. It starts as
  // false, so a caller that does not set it reports the device as offline.
  bool internet_available = false;
  std::string placement;
  static constexpr auto Fields() {
    return std::tuple{Field("internet_available", &ShowInterstitialAds::internet_available),
                      Field("placement", &ShowInterstitialAds::placement)};
  }
};

class ShowRewardedAds : public Event<ShowRewardedAds> {
 public:
  static constexpr std::string_view kEventName = "ShowRewardedAds";
  bool internet_available = false;
  std::string placement;
  static constexpr auto Fields() {
    return std::tuple{Field("internet_available", &ShowRewardedAds::internet_available),
                      Field("placement", &ShowRewardedAds::placement)};
  }
};

}  // namespace vadrix
namespace quib {

class LevelSkipped : public Event<LevelSkipped> {
 public:
  static constexpr std::string_view kEventName = "LevelSkipped";
  int Level = 0;
  int Time = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("Level", &LevelSkipped::Level), Field("Time", &LevelSkipped::Time)};
  }
};

class AdsRewardEligible : public Event<AdsRewardEligible> {
 public:
  static constexpr std::string_view kEventName = "AdsRewardEligible";
  std::string placement;
  static constexpr auto Fields() { return std::tuple{Field("placement", &AdsRewardEligible::placement)}; }
};

// The name is `Placement` here, `placement` in AdsRewardEligible and `place` in
// AdsRewardedDownloaded. These are three distinct strings, so a lookup needs the spelling of the
// event at hand.
class AdsRewardOffer : public Event<AdsRewardOffer> {
 public:
  static constexpr std::string_view kEventName = "AdsRewardOffer";
  std::string Placement;
  static constexpr auto Fields() { return std::tuple{Field("Placement", &AdsRewardOffer::Placement)}; }
};

class AdsRewardedDownloaded : public Event<AdsRewardedDownloaded> {
 public:
  static constexpr std::string_view kEventName = "AdsRewardedDownloaded";
  std::string place;
  long long loadingMilis = 0;
  static constexpr auto Fields() {
    return std::tuple{Field("place", &AdsRewardedDownloaded::place),
                      Field("loadingMilis", &AdsRewardedDownloaded::loadingMilis)};
  }
};

// This and the remaining quib events have no parameters, so a click or failure is reported without
// a placement or reason.
class AdsRewardedCalled : public Event<AdsRewardedCalled> {
 public:
  static constexpr std::string_view kEventName = "AdsRewardedCalled";
};

class AdInterClick : public Event<AdInterClick> {
 public:
  static constexpr std::string_view kEventName = "AdInterClick";
};

class AdInterFail : public Event<AdInterFail> {
 public:
  static constexpr std::string_view kEventName = "AdInterFail";
};

class AdsRewardFail : public Event<AdsRewardFail> {
 public:
  static constexpr std::string_view kEventName = "AdsRewardFail";
};

}  // namespace quib
}  // namespace analytics
