/*
 * Checks how a PlayableDirector turns a sequence and a time into calls on clip behaviours. Probe
 * clips and the track mixer write lines to a journal, and Take hands over the lines gathered since
 * the last call and empties it, so a test can discard setup output before the step it cares about.
 * Some tests set the time and call Evaluate directly; others call Play and let engine frames move
 * the clock. Within a frame, pause and play lines come first, then the processing of active clips,
 * then the mix.
 */
#include "platform/sequencer/PlayableDirector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SequencerFixture.h"
#include "platform/core/Console.h"
#include "tests/support/EngineFixture.h"

using namespace platform;
using sequencertest::ProbeClip;
using sequencertest::SequencerTest;
using Lines = std::vector<std::string>;

namespace {

class DirectorTest : public SequencerTest {};

TEST_F(DirectorTest, EvaluateActivatesPausesAndProcessesClipsInOrder) {
  // Two overlapping clips and a gap: the pause and play steps fire only on changes of activity.
  auto* d = MakeDirector(Sequence({{"A", 0, 1}, {"B", 0.5, 1}}));
  struct Case {
    double time;
    Lines expected;
  };
  const Case cases[] = {
      {0.25, {"play A 0.25", "process A 0.25 bound", "mix 1"}},
      {0.75, {"play B 0.25", "process A 0.75 bound", "process B 0.25 bound", "mix 2"}},
      {1.25, {"pause A w0", "process B 0.75 bound", "mix 1"}},
      {1.5, {"pause B w0", "mix 0"}},  // a clip ends at start + duration
      {0.1, {"play A 0.10", "process A 0.10 bound", "mix 1"}},
  };
  for (const auto& c : cases) {
    d->setTime(c.time);
    d->Evaluate();
    EXPECT_EQ(c.expected, Take()) << "at " << c.time;
  }
  // A is still active at 0.1, so stopping has to pause it before the graph goes away.
  d->Stop();
  EXPECT_EQ(Lines{"pause A w0"}, Take());
  EXPECT_FALSE(d->isGraphBuilt());
  EXPECT_DOUBLE_EQ(0, d->time());
}

TEST_F(DirectorTest, PlaybackFollowsTheClockAndEndsAsItsWrapModeSays) {
  struct Case {
    DirectorWrapMode wrap;
    DirectorUpdateMode mode;
    double timeAfter;  // after 6 frames of 0.25 s real time at time scale 0.5
    PlayState stateAfter;
  };
  // Scaled frames are 0.125 s; unscaled 0.25 s over a 1 s sequence (the first frame shows the start).
  const Case cases[] = {
      {DirectorWrapMode::None, DirectorUpdateMode::GameTime, 0.625, PlayState::Playing},
      {DirectorWrapMode::None, DirectorUpdateMode::UnscaledGameTime, 0, PlayState::Paused},
      {DirectorWrapMode::Hold, DirectorUpdateMode::UnscaledGameTime, 1, PlayState::Playing},
      {DirectorWrapMode::Loop, DirectorUpdateMode::UnscaledGameTime, 0.25, PlayState::Playing},
      {DirectorWrapMode::Loop, DirectorUpdateMode::Manual, 0, PlayState::Playing},
  };
  for (const auto& c : cases) {
    ::testsupport::ResetEngine();
    Time::setTimeScale(0.5f);
    auto* d = MakeDirector(Sequence({{"A", 0, 1}}));
    d->extrapolationMode = c.wrap;
    d->timeUpdateMode = c.mode;
    d->Play();
    Engine::StepFrames(6, 0.25f);
    EXPECT_DOUBLE_EQ(c.timeAfter, d->time()) << static_cast<int>(c.wrap) << "/" << static_cast<int>(c.mode);
    EXPECT_EQ(c.stateAfter, d->state()) << static_cast<int>(c.wrap) << "/" << static_cast<int>(c.mode);
  }
}

TEST_F(DirectorTest, FirstFrameAfterPlayShowsTheStartAndTheEndPausesTheClip) {
  auto* d = MakeDirector(Sequence({{"A", 0, 0.5}}));
  int stops = 0;
  d->stopped().Add([&] { ++stops; });
  d->Play();
  Engine::StepFrames(3, 0.25f);
  // The three frames land on 0, 0.25 and 0.5. The last one reaches the end, so it only pauses the
  // clip, with no process or mix line.
  EXPECT_EQ((Lines{"play A 0.00", "process A 0.00 bound", "mix 1", "process A 0.25 bound", "mix 1", "pause A w0"}),
            Take());
  EXPECT_EQ(1, stops);
  EXPECT_EQ(PlayState::Paused, d->state());
}

TEST_F(DirectorTest, PauseStepsActiveClipsAndPlayResumesWhereItWas) {
  auto* d = MakeDirector(Sequence({{"A", 0, 2}}));
  d->Play();
  Engine::StepFrames(2, 0.25f);
  Take();
  d->Pause();
  EXPECT_EQ(Lines{"pause A w0"}, Take());
  Engine::StepFrames(2, 0.25f);
  EXPECT_TRUE(Take().empty());
  d->Play();
  Engine::Step(0.25f);
  // The pause came at 0.25, and the first frame after resuming advances at once to 0.50. Showing
  // the current time without advancing applies to a fresh start, not to a resume.
  EXPECT_EQ((Lines{"play A 0.50", "process A 0.50 bound", "mix 1"}), Take());
}

TEST_F(DirectorTest, DisablingOrDestroyingTheDirectorStopsItsClips) {
  auto* d = MakeDirector(Sequence({{"A", 0, 2}}));
  d->Play();
  Engine::Step(0.1f);
  Take();
  d->setEnabled(false);
  EXPECT_EQ(Lines{"pause A w0"}, Take());
  d->setEnabled(true);
  d->Play();
  Engine::Step(0.1f);
  Take();
  // Destruction must pause the active clip too. The director pointer is dead afterwards, so only
  // the journal is read.
  Object::DestroyImmediate(d->gameObject());
  EXPECT_EQ(Lines{"pause A w0"}, Take());
}

TEST_F(DirectorTest, ABindingReadsEmptyOnceItsObjectIsDestroyed) {
  auto* d = MakeDirector(Sequence({{"A", 0, 2}}));
  auto* target = GameObject::Create("Other")->AddComponent<sequencertest::Target>();
  // Replaces the binding on the Probe track, whose target is then destroyed while the director
  // still refers to it. The clip goes on running and sees no target.
  d->SetGenericBinding("Probe", target);
  Object::DestroyImmediate(target->gameObject());
  d->Evaluate();
  EXPECT_EQ((Lines{"play A 0.00", "process A 0.00 unbound", "mix 1"}), Take());
  EXPECT_EQ(nullptr, d->GetGenericBinding("Probe"));
}

TEST_F(DirectorTest, AThrowingBehaviourIsLoggedAndTheOthersStillRun) {
  auto seq = Sequence({{"A", 0, 1}, {"B", 0, 1}});
  auto* first = static_cast<ProbeClip*>(seq->tracks[0]->clips[0].asset.get());
  // The callback is put on the clip's template before the director evaluates, so the behaviour
  // made from it carries the throw.
  first->template_.onProcess = std::make_shared<std::function<void()>>([] { throw std::runtime_error("boom"); });
  auto* d = MakeDirector(seq);
  ConsoleCapture console;
  d->Evaluate();
  EXPECT_EQ(1, console.Count(ConsoleLevel::Exception, "ProcessFrame in the sequence of 'Director': boom"));
  // A's line is present because the probe logs before its callback throws, and the mix still
  // counts A as active.
  EXPECT_EQ((Lines{"play A 0.00", "play B 0.00", "process A 0.00 bound", "process B 0.00 bound", "mix 2"}), Take());
}

TEST_F(DirectorTest, StopFromInsideABehaviourWaitsForTheFrameToEnd) {
  auto seq = Sequence({{"A", 0, 1}, {"B", 0, 1}});
  PlayableDirector* d = nullptr;
  auto* first = static_cast<ProbeClip*>(seq->tracks[0]->clips[0].asset.get());
  // Captures d by reference because the director does not exist yet; it is assigned before the
  // first frame can run the callback.
  first->template_.onProcess = std::make_shared<std::function<void()>>([&] {
    d->Stop();
    d->Evaluate();  // nested evaluation is ignored
  });
  d = MakeDirector(seq);
  d->Play();
  Engine::Step(0.1f);
  // B and the mix still run after A asks for the stop, and the pauses follow once the frame is
  // complete. Had the nested call run, process lines would appear twice.
  EXPECT_EQ((Lines{"play A 0.00", "play B 0.00", "process A 0.00 bound", "process B 0.00 bound", "mix 2", "pause A w0",
                   "pause B w0"}),
            Take());
  EXPECT_FALSE(d->isGraphBuilt());
  EXPECT_EQ(PlayState::Paused, d->state());
}

TEST_F(DirectorTest, ClipCurvesSetAnimatedFieldsAtTheClipsLocalTime) {
  auto seq = Sequence({{"A", 1, 2}});
  auto& clip = seq->tracks[0]->clips[0];
  ClipCurve curve;
  // Keys are given as time, then value, and may be added out of time order. The curve rises from 0
  // at local time 0 to 1 at 2, so local 0.5 gives 0.25 and 1.5 gives 0.75.
  curve.AddKey(2, 1);
  curve.AddKey(0, 0);
  clip.curves.emplace_back("level", curve);
  auto* d = MakeDirector(seq);
  for (double t : {1.5, 2.5}) {
    d->setTime(t);
    d->Evaluate();
  }
  auto lines = Take();
  // Index 0 is the play line and 2 the first mix; the clip stays active, so the second evaluation
  // adds no play line and its process line is at 3.
  EXPECT_EQ("process A 0.50 bound level 0.25", lines[1]);
  EXPECT_EQ("process A 1.50 bound level 0.75", lines[3]);
}

TEST_F(DirectorTest, MutedTracksAreLeftOut) {
  auto seq = Sequence({{"A", 0, 1}});
  seq->tracks[0]->muted = true;
  auto* d = MakeDirector(seq);
  d->Evaluate();
  EXPECT_TRUE(Take().empty());
  // A muted track gets no playable at all, which is why not even an empty mix is logged.
  EXPECT_EQ(nullptr, d->GetTrackPlayable("Probe"));
}

TEST_F(DirectorTest, ATemplateBindsTracksInsideItsOwnCopy) {
  auto tpl = ObjectTemplate::Parse(R"({
    "name": "Intro",
    "components": [{"type": "PlayableDirector", "fields": {
      "playOnAwake": true, "extrapolationMode": 0,
      "playableAsset": {"tracks": [{"type": "ProbeTrack", "name": "Probe",
                                    "clips": [{"type": "ProbeClip", "duration": 1, "fields": {"label": "Hi"}}]}]},
      "bindings": [{"track": "Probe", "object": {"$ref": "Label", "component": "Target"}}]}}],
    "children": [{"name": "Label", "components": [{"type": "Target"}]}]
  })",
                                   "intro");
  auto* a = Object::Instantiate(*tpl);
  auto* b = Object::Instantiate(*tpl);
  auto* da = a->GetComponent<PlayableDirector>();
  auto* db = b->GetComponent<PlayableDirector>();
  ASSERT_TRUE(da && db);
  // The reference to Label resolves within each instance, so the two directors hold different
  // targets although they come from one template.
  EXPECT_EQ(a->transform()->Find("Label")->GetComponent<sequencertest::Target>(), da->GetGenericBinding("Probe"));
  EXPECT_EQ(b->transform()->Find("Label")->GetComponent<sequencertest::Target>(), db->GetGenericBinding("Probe"));
  EXPECT_EQ(PlayState::Playing, da->state());
  Engine::Step(0.1f);
  // Both directors write to the same journal, so counting the line avoids depending on which one
  // runs first. The clip gives no start time and begins at 0.
  EXPECT_EQ(2, std::count(sequencertest::Journal().begin(), sequencertest::Journal().end(), "process Hi 0.00 bound"));
}

}  // namespace
