/*
 * Drives custom sequencer tracks from small JSON sequences and checks what they write to the bound
 * label, slider, animation or global time scale. A test binds a target to the track named T, sets
 * the frame delta and the sequence time, evaluates the director once and reads the target back, so
 * no engine loop is needed for most checks. Track and component types must be registered first,
 * since the JSON refers to them by name. The frame delta is global state, and it matters to the UI
 * counter, which looks half a frame ahead.
 */
#include "foundation/sequencer/SequencerTracks.h"

#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/sequencer/PlayableDirector.h"
#include "platform/sequencer/WorldText.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

using namespace foundation;
using platform::Time;

namespace {

class TracksTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterSequencerTracks(platform::SequenceTypeRegistry::Instance());
    platform::RegisterSequencerComponents(platform::ComponentRegistry::Instance());
  }

  /// A director playing `json` (one track named "T"), bound to `target`.
  platform::PlayableDirector* Director(const std::string& json, platform::Object* target) {
    auto* d = platform::GameObject::Create("Director")->AddComponent<platform::PlayableDirector>();
    d->playableAsset = platform::SequenceAsset::Parse(json, "test");
    d->SetGenericBinding("T", target);
    return d;
  }
  /// Evaluates at sequence time `t` inside a frame of scaled length `dt`.
  static void EvaluateAt(platform::PlayableDirector* d, double t, float dt) {
    // Written straight into the time state because no engine step runs here to compute it.
    Time::state().deltaTime = dt;
    d->setTime(t);
    d->Evaluate();
  }
  // Builds a one-track, one-clip sequence. The clip starts at 1, so local time is sequence time
  // minus 1, and the fields text must already be a complete JSON object.
  static std::string Clip(const std::string& track, const std::string& clip, double duration,
                          const std::string& fields) {
    return R"({"tracks": [{"type": ")" + track + R"(", "name": "T", "clips": [{"type": ")" + clip +
           R"(", "start": 1, "duration": )" + std::to_string(duration) + R"(, "fields": )" + fields + "}]}]}";
  }
};

TEST_F(TracksTest, UiCounterAddsHalfAFrameRoundsToThousandthsAndReportsTheValue) {
  struct Case {
    const char* fields;
    double localTime;
    float dt;
    const char* text;
    float reported;
  };
  // Progress is (local time + dt / 2) / 2 for the 2 s clip. At 1.99 that is 2.00667 / 2 = 1.00333,
  // hence 100.333. At 1 it is 0.50833, reported as 50.833 while the format shows 51. With a zero
  // delta, 10 falling to 0 gives exactly 5 at the midpoint.
  const Case cases[] = {
      // 100 x (1/60) / 2 = 0.8333..., shown with three decimals.
      {R"({"startValue": 0, "endValue": 100})", 0, 1 / 30.f, "0.833", 0.833f},
      // Not clamped: the last frames pass the end value.
      {R"({"startValue": 0, "endValue": 100})", 1.99, 1 / 30.f, "100.333", 100.333f},
      {R"({"startValue": 0, "endValue": 100, "format": "{0:0} pts"})", 1, 1 / 30.f, "51 pts", 50.833f},
      {R"({"startValue": 10, "endValue": 0})", 1, 0, "5", 5},
      // Custom progress ignores the clip's time.
      {R"({"startValue": 0, "endValue": 8, "curveType": 1, "curve": 0.25})", 1.5, 1 / 30.f, "2", 2},
      // Halves to even at the third decimal: 0.0625 x 1 -> 0.062.
      {R"({"startValue": 0, "endValue": 1, "curveType": 1, "curve": 0.0625})", 0, 0, "0.062", 0.062f},
  };
  for (const auto& c : cases) {
    auto* label = platform::GameObject::Create("Label")->AddComponent<platform::Text>();
    auto* d = Director(Clip("UITextCounterTrack", "UITextCounterClip", 2, c.fields), label);
    d->Evaluate();  // build, then listen on the built copy of the template
    // The listener has to go on the behaviour inside the built graph; one put on the clip's
    // template after building would not be the instance that runs.
    auto* clip = d->GetTrackPlayable("T")->GetInput(0)->GetBehaviour<UITextCounterBehaviour>();
    ASSERT_NE(nullptr, clip);
    clip->onUpdate = std::make_shared<TextCounterEvent>();
    std::vector<float> reported;
    clip->onUpdate->Add([&](float v) { reported.push_back(v); });
    EvaluateAt(d, 1 + c.localTime, c.dt);
    EXPECT_EQ(c.text, label->text) << c.fields << " at " << c.localTime;
    // The first evaluation ran at time 0, before the clip and before the listener existed, so
    // exactly one report is expected.
    ASSERT_EQ(1u, reported.size()) << c.fields;
    EXPECT_FLOAT_EQ(c.reported, reported[0]) << c.fields;
  }
}

TEST_F(TracksTest, WorldCounterRoundsHalvesToEvenAndSpansTheWholeRange) {
  struct Case {
    int start, end;
    float curve;
    const char* format;
    const char* text;
  };
  // A curve type of 1 takes progress from the curve value, so the time used below only has to fall
  // inside the clip. Raw 4.5 in the fourth case rounds to the even 4 and is padded to 04. In the
  // last one the difference is 4000000000, which would overflow if taken as a 32-bit int.
  const Case cases[] = {
      {0, 5, 0.5f, "{0}", "2"},    // raw 2.5
      {0, 5, 0.7f, "{0}", "4"},    // raw 3.5
      {0, -5, 0.5f, "{0}", "-2"},  // raw -2.5
      {0, 5, 0.9f, "x{0:00}", "x04"},
      {-2000000000, 2000000000, 1, "{0}", "2000000000"},  // the span does not fit 32 bits
  };
  for (const auto& c : cases) {
    auto* text = platform::GameObject::Create("Sign")->AddComponent<platform::WorldText>();
    auto fields = R"({"curveType": 1, "startValue": )" + std::to_string(c.start) + R"(, "endValue": )" +
                  std::to_string(c.end) + R"(, "curve": )" + std::to_string(c.curve) + R"(, "format": ")" + c.format +
                  R"("})";
    auto* d = Director(Clip("WorldTextCounterTrack", "WorldTextCounterClip", 2, fields), text);
    EvaluateAt(d, 1.5, 0.1f);
    EXPECT_EQ(c.text, text->text) << fields;
  }
  // Calling the formatter directly reaches values outside the int range: they are held at the
  // nearest int limit, where a plain float-to-int cast would be undefined.
  WorldTextCounterBehaviour b;
  const std::pair<float, const char*> texts[] = {{2.5f, "2"},   {3.5f, "4"},           {-2.5f, "-2"},
                                                 {-3.5f, "-4"}, {1e10f, "2147483647"}, {-1e10f, "-2147483648"}};
  for (auto [v, t] : texts) EXPECT_EQ(t, b.GetText(v)) << v;
}

TEST_F(TracksTest, SliderFollowsLocalTimeWithoutTheHalfFrameAndKeepsItsRange) {
  struct Case {
    const char* fields;
    double localTime;
    float value;
  };
  // At 2 s of 4 s the value is 10 + 10 x 0.5 = 15; half a frame ahead, as in the UI counter, would
  // give about 15.04. The last case reads 50 x 0.5 = 25 although the clip is almost over.
  const Case cases[] = {
      {R"({"startValue": 10, "endValue": 20})", 2, 15},  // half of a 4 s clip: the midpoint exactly
      {R"({"startValue": 10, "endValue": 20})", 0, 10},
      {R"({"startValue": 0, "endValue": 200})", 3, 100},  // 150 held at the slider's maximum
      {R"({"startValue": 0, "endValue": 50, "curveType": 1, "curve": 0.5})", 3.9, 25},
  };
  for (const auto& c : cases) {
    auto* slider = platform::GameObject::Create("Slider")->AddComponent<platform::Slider>();
    slider->setMaxValue(100);
    auto* d = Director(Clip("SliderTrack", "SliderClip", 4, c.fields), slider);
    EvaluateAt(d, 1 + c.localTime, 1 / 30.f);
    EXPECT_FLOAT_EQ(c.value, slider->value()) << c.fields << " at " << c.localTime;
  }
}

TEST_F(TracksTest, TimeScaleClipHoldsItsScaleAndLeavesOneBehind) {
  // Scale 0.5 over [1, 2) of a 3 s sequence; the game ran at 0.8 before the clip.
  auto* d = Director(Clip("TimeScaleTrack", "TimeScaleClip", 1, R"({"timeScale": 0.5})"), nullptr);
  // Replaces the asset just built with one that lasts 3 s, so that the steps at 2.1 and 2.5 are
  // past the clip but still inside the sequence.
  d->playableAsset = platform::SequenceAsset::Parse(
      R"({"duration": 3, "tracks": [{"type": "TimeScaleTrack", "clips": [
           {"type": "TimeScaleClip", "start": 1, "duration": 1, "fields": {"timeScale": 0.5}}]}]})");
  struct Step {
    double time;
    float scale;
  };
  // Before the clip the game's 0.8 is untouched. After it the scale is 1 and not the earlier 0.8:
  // the previous value is not restored.
  const Step steps[] = {{0.5, 0.8f}, {1.2, 0.5f}, {1.9, 0.5f}, {2.1, 1}, {2.5, 1}};
  Time::setTimeScale(0.8f);
  for (auto s : steps) {
    EvaluateAt(d, s.time, 0.1f);
    EXPECT_FLOAT_EQ(s.scale, Time::timeScale()) << "at " << s.time;
  }
  // Pausing or stopping while the clip plays also leaves 1.
  for (bool stop : {false, true}) {
    d->Play();
    EvaluateAt(d, 1.5, 0.1f);
    // A change from outside lasts only until the next evaluation, which shows that the clip writes
    // its scale repeatedly and not just on entry.
    Time::setTimeScale(0.3f);
    EvaluateAt(d, 1.6, 0.1f);
    EXPECT_FLOAT_EQ(0.5f, Time::timeScale());
    stop ? d->Stop() : d->Pause();
    EXPECT_FLOAT_EQ(1, Time::timeScale()) << (stop ? "stop" : "pause");
  }
}

// Adds nothing to its base; it exists to show that a binding of a derived type is not accepted as
// an animation.
class DerivedAnimation : public platform::Animation {};

class CustomAnimationTest : public TracksTest {
 protected:
  template <class A = platform::Animation>
  A* MakeAnimation() {
    auto* go = platform::GameObject::Create("Hero");
    platform::AwakeBatch batch;
    auto* anim = go->AddComponent<A>();
    // Automatic play is off so that whatever plays later was started by the test or by the clip.
    anim->playAutomatically = false;
    for (const char* name : {"Walk", "Jump"}) {
      auto clip = std::make_shared<platform::AnimationClip>();
      clip->name = name;
      clip->length = 1;
      anim->clips.push_back(clip);
    }
    return anim;
  }
  // Start time 0.25 and speed 2 are unlike a fresh state's usual values, so finding them on a
  // state proves that the clip applied them.
  static std::string Fields(const char* name, bool crossFade, int wrapMode = 1) {
    return std::string(R"({"animationName": ")") + name + R"(", "startTime": 0.25, "speed": 2, "wrapMode": )" +
           std::to_string(wrapMode) + R"(, "crossFade": )" + (crossFade ? "true" : "false") + "}";
  }
};

TEST_F(CustomAnimationTest, StartsTheNamedStateOncePerActivation) {
  auto* anim = MakeAnimation();
  anim->Play("Walk");
  // Disabled on purpose: the clip has to enable the component itself before its state can play.
  anim->setEnabled(false);
  auto* d = Director(Clip("CustomAnimationTrack", "CustomAnimationClip", 2, Fields("Jump", false)), anim);
  EvaluateAt(d, 1, 0.1f);
  auto* jump = anim->GetState("Jump");
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(anim->IsPlaying("Jump"));
  EXPECT_FALSE(anim->IsPlaying("Walk"));
  EXPECT_FLOAT_EQ(0.25f, jump->time);
  EXPECT_FLOAT_EQ(2, jump->speed);
  EXPECT_EQ(platform::WrapMode::Once, jump->wrapMode);

  jump->time = 0.9f;  // already playing: left alone
  EvaluateAt(d, 1.5, 0.1f);
  EXPECT_FLOAT_EQ(0.9f, jump->time);

  anim->Stop("Jump");  // ended while its clip is still active: starts again from the start time
  EvaluateAt(d, 1.6, 0.1f);
  EXPECT_TRUE(anim->IsPlaying("Jump"));
  EXPECT_FLOAT_EQ(0.25f, jump->time);

  // The clip covers 1 to 3, so 3.5 lies beyond its end.
  EvaluateAt(d, 3.5, 0.1f);  // the clip ended: nothing is stopped
  EXPECT_TRUE(anim->IsPlaying("Jump"));
}

TEST_F(CustomAnimationTest, CrossFadeFadesInAndOthersOut) {
  auto* anim = MakeAnimation();
  anim->Play("Walk");
  // Wrap mode 2 replaces the default because a state that plays once from 0.25 at speed 2 would
  // reach its 1 s end after 0.375 s, before the 0.5 s fade is over.
  auto* d = Director(Clip("CustomAnimationTrack", "CustomAnimationClip", 2, Fields("Jump", true, 2)), anim);
  EvaluateAt(d, 1, 0.1f);
  EXPECT_TRUE(anim->IsPlaying("Walk"));
  EXPECT_TRUE(anim->IsPlaying("Jump"));
  // The fade has only begun: the new state plays at zero weight beside the old one, and the
  // weights move as the engine steps.
  EXPECT_FLOAT_EQ(0, anim->GetState("Jump")->weight);
  platform::Engine::StepFrames(6, 0.1f);  // past the 0.5 s fade
  EXPECT_FALSE(anim->IsPlaying("Walk"));
  EXPECT_FLOAT_EQ(1, anim->GetState("Jump")->weight);
}

TEST_F(CustomAnimationTest, AnUnknownNameOnlyEnablesAndOtherBindingsDoNothing) {
  auto* anim = MakeAnimation();
  anim->setEnabled(false);
  // No clip is called Run, so there is no state to start, yet the component is still switched on.
  auto* d = Director(Clip("CustomAnimationTrack", "CustomAnimationClip", 2, Fields("Run", false)), anim);
  EvaluateAt(d, 1, 0.1f);
  EXPECT_TRUE(anim->enabled());
  EXPECT_FALSE(anim->isPlaying());

  // Here the name is valid, so the binding's type is the only reason for the component to stay
  // disabled and silent.
  auto* derived = MakeAnimation<DerivedAnimation>();
  derived->setEnabled(false);
  auto* d2 = Director(Clip("CustomAnimationTrack", "CustomAnimationClip", 2, Fields("Jump", false)), derived);
  EvaluateAt(d2, 1, 0.1f);
  EXPECT_FALSE(derived->enabled());
  EXPECT_FALSE(derived->isPlaying());
}

TEST_F(TracksTest, TracksBoundToTheWrongKindOrNothingStaySilent) {
  const std::pair<const char*, const char*> kinds[] = {{"UITextCounterTrack", "UITextCounterClip"},
                                                       {"WorldTextCounterTrack", "WorldTextCounterClip"},
                                                       {"SliderTrack", "SliderClip"},
                                                       {"CustomAnimationTrack", "CustomAnimationClip"},
                                                       {"MarkerTrack", "MarkerClip"}};
  // Captures the console so that a warning about a bad binding would fail the test as well.
  platform::ConsoleCapture console;
  for (auto [track, clip] : kinds) {
    auto* wrong = platform::GameObject::Create("Wrong")->AddComponent<platform::WorldText>();
    wrong->text = "untouched";
    auto* label = platform::GameObject::Create("Label")->AddComponent<platform::Text>();
    // The world text counter would accept the WorldText, so it gets the UI label as its wrong
    // target; the other tracks get the WorldText.
    auto* d = Director(Clip(track, clip, 2, "{}"), std::string(track) == "WorldTextCounterTrack"
                                                       ? static_cast<platform::Object*>(label)
                                                       : static_cast<platform::Object*>(wrong));
    EvaluateAt(d, 1.5, 0.1f);
    // Clears the binding on a director that has already been evaluated, so the second evaluation
    // meets a null target after a wrong one.
    d->SetGenericBinding("T", nullptr);
    EvaluateAt(d, 1.6, 0.1f);
    EXPECT_EQ("untouched", wrong->text) << track;
    EXPECT_EQ("", label->text) << track;
  }
  EXPECT_TRUE(console.Lines().empty());
}

}  // namespace
