/*
 * Builds sequences, tracks and directors whose playback leaves a text trace. ProbeTrack supplies a
 * ProbeMixer and each ProbeClip a copy of its ProbeBehaviour; their callbacks append lines to the
 * shared Journal, which tests read through Take. SequencerTest registers the types and empties the
 * journal around every test, and Sequence with MakeDirector gives a director that has its asset
 * and binding but has not been told to play.
 */
#pragma once
// A clean engine per test and a probe track whose clips and mixer write what the director asks of them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/engine/Engine.h"
#include "platform/sequencer/PlayableDirector.h"
#include "platform/sequencer/SequenceAsset.h"
#include "platform/sequencer/WorldText.h"
#include "tests/support/EngineFixture.h"

namespace sequencertest {

// A static inside an inline function is one object for the whole program, so lines survive from
// test to test unless they are cleared.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

/// A component to bind tracks to.
class Target : public platform::Behaviour {};

class ProbeBehaviour : public platform::PlayableBehaviour {
 public:
  std::string label = "clip";
  float level = 0;
  /// Runs inside ProcessFrame, for tests that misbehave there.
  std::shared_ptr<std::function<void()>> onProcess;

  void OnBehaviourPlay(platform::Playable& p, const platform::FrameData&) override {
    Journal().push_back("play " + label + " " + platform::Format("{0:0.00}", p.GetTime()));
  }
  void OnBehaviourPause(platform::Playable&, const platform::FrameData& info) override {
    Journal().push_back("pause " + label + " w" + platform::Format("{0}", info.weight));
  }
  void ProcessFrame(platform::Playable& p, const platform::FrameData&, platform::Object* bound) override {
    // A behaviour labelled a, at time 0.5 with a target and level 3, writes "process a 0.50 bound
    // level 3.00"; a level of 0 is left out.
    Journal().push_back("process " + label + " " + platform::Format("{0:0.00}", p.GetTime()) +
                        (bound ? " bound" : " unbound") +
                        (level != 0 ? platform::Format(" level {0:0.00}", level) : ""));
    // Runs after the line is written, so a callback that throws still leaves its entry in the
    // journal.
    if (onProcess) (*onProcess)();
  }
  // The pointer leads into this behaviour, so animated values land in the playing copy and not in
  // the clip's template.
  float* AnimatedFloat(std::string_view field) override { return field == "level" ? &level : nullptr; }
};

class ProbeMixer : public platform::PlayableBehaviour {
 public:
  void ProcessFrame(platform::Playable& p, const platform::FrameData&, platform::Object*) override {
    int active = 0;
    for (int i = 0; i < p.GetInputCount(); ++i)
      if (p.GetInputWeight(i) > 0) ++active;
    Journal().push_back("mix " + std::to_string(active));
  }
};

class ProbeClip : public platform::PlayableAsset {
 public:
  ProbeBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override {
    // The copy also copies onProcess, a shared pointer, so every behaviour made from one clip
    // calls the same function.
    return std::make_unique<ProbeBehaviour>(template_);
  }
};

class ProbeTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int) const override {
    return std::make_unique<ProbeMixer>();
  }
};

inline void RegisterProbeTypes() {
  auto& r = platform::SequenceTypeRegistry::Instance();
  r.RegisterTrack<ProbeTrack>("ProbeTrack");
  r.RegisterClip("ProbeClip", &ProbeClip::template_)
      .Field("label", &ProbeBehaviour::label)
      .Field("level", &ProbeBehaviour::level);
  platform::ComponentRegistry::Instance().Register<Target>("Target");
  platform::RegisterSequencerComponents(platform::ComponentRegistry::Instance());
}

class SequencerTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Journal().clear();
    RegisterProbeTypes();
  }
  void TearDown() override {
    // The engine goes down first, so lines written while it does are cleared as well.
    EngineFixture::TearDown();
    Journal().clear();
  }
  // Reading empties the journal, so each call returns just the lines added since the last one.
  static std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
  /// One probe track "Probe" with clips (label, start, duration).
  static std::shared_ptr<platform::SequenceAsset> Sequence(std::vector<std::tuple<std::string, double, double>> clips) {
    auto seq = std::make_shared<platform::SequenceAsset>();
    auto track = std::make_shared<ProbeTrack>();
    track->name = "Probe";
    for (auto& [label, start, duration] : clips) {
      auto asset = std::make_shared<ProbeClip>();
      asset->template_.label = label;
      platform::SequenceClip c;
      c.start = start;
      c.duration = duration;
      c.asset = asset;
      track->clips.push_back(c);
    }
    seq->tracks.push_back(track);
    return seq;
  }
  /// A director (not playing on enable) on a new object, with the track "Probe" bound to a Target.
  static platform::PlayableDirector* MakeDirector(platform::SequenceAssetPtr seq) {
    auto* go = platform::GameObject::Create("Director");
    auto* target = go->AddComponent<Target>();
    // The batch lives until the return, so the director is added and all its fields are set within
    // its scope.
    platform::AwakeBatch batch;
    auto* d = go->AddComponent<platform::PlayableDirector>();
    d->playOnAwake = false;
    d->playableAsset = std::move(seq);
    // The binding key must equal the track name that Sequence sets.
    d->SetGenericBinding("Probe", target);
    return d;
  }
};

}  // namespace sequencertest
