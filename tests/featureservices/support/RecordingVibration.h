#pragma once
/// A vibration service that only records the presets it is asked to play.

#include <vector>

#include "featureservices/feedback/Feedback.h"

namespace featureservices::testkit {

class RecordingVibration : public IVibrationService {
 public:
  void PlayPresetType(VibrationPresetType type) override { played.push_back(type); }
  std::vector<VibrationPresetType> played;
};

}  // namespace featureservices::testkit
