/*
 * Replaces the ad service in screen tests and logs the readiness polls, rewarded shows and banner
 * calls that reach it. A rewarded show calls back before ShowRewardedAd returns, so a test sees
 * the reward without stepping frames; `completeShows` chooses between success and failure.
 */
#pragma once
// An ad service wrapper whose readiness and rewarded shows the test decides.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"

namespace featurescreens::testkit {

class FakeAds : public ads::ScaffaAdServiceWrapper {
 public:
  FakeAds() : ads::ScaffaAdServiceWrapper(Dependencies{}) {}
  bool IsRewardedAdReady(const std::string& place) override {
    ++readyPolls[place];
    // Looks the place up before indexing, so that a poll does not add it to `ready`; an unlisted
    // place is not ready.
    return ready.count(place) ? ready[place] : false;
  }
  void ShowRewardedAd(const std::string& place, std::function<void()> onComplete,
                      std::function<void()> onFail) override {
    shows.push_back(place);
    if (completeShows) {
      if (onComplete) onComplete();
    } else if (onFail) {
      onFail();
    }
  }
  void ShowBannerAd(int width, int height, bool forceShowMediation) override {
    banner.push_back("show " + std::to_string(width) + "x" + std::to_string(height) +
                     (forceShowMediation ? " forced" : ""));
  }
  void HideBannerAd() override { banner.push_back("hide"); }
  std::map<std::string, bool> ready;
  std::vector<std::string> banner;
  std::map<std::string, int> readyPolls;
  std::vector<std::string> shows;
  bool completeShows = true;
};

}  // namespace featurescreens::testkit
