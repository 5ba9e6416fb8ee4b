#pragma once
// An ad service wrapper whose readiness and rewarded shows the test decides.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"

namespace featurescreens::testing {

class FakeAds : public ads::ScaffaAdServiceWrapper {
 public:
  FakeAds() : ads::ScaffaAdServiceWrapper(Dependencies{}) {}
  bool IsRewardedAdReady(const std::string& place) override {
    ++readyPolls[place];
    return ready.count(place) ? ready[place] : false;
  }
  void ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail) override {
    shows.push_back(place);
    if (completeShows) {
      if (onComplete) onComplete();
    } else if (onFail) {
      onFail();
    }
  }
  std::map<std::string, bool> ready;
  std::map<std::string, int> readyPolls;
  std::vector<std::string> shows;
  bool completeShows = true;
};

}  // namespace featurescreens::testing
