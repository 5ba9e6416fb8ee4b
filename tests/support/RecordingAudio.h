#pragma once
/// An audio service that only records the names of the sounds it is asked to play.

#include <string>
#include <vector>

#include "foundation/audio/AudioService.h"

namespace testsupport {

class RecordingAudio : public foundation::IAudioService {
 public:
  void PlaySound(const std::string& name, bool, float, float, bool) override { played.push_back(name); }
  void PauseEverything() override {}
  void ResumeEverything() override {}
  std::vector<std::string> played;
};

}  // namespace testsupport
