/*
 * Runs tweens in simulated time and checks the values they write, the callbacks they fire and when
 * they end. A tween reads its start through a getter, writes through a setter and is run by the
 * TweenManager singleton, which advances either with engine frames or through a direct Step. The
 * lambdas hold references to test locals, so a tween may run only while those exist. Most tests
 * choose linear easing, so expected values are plain proportions of the elapsed time.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ResetTable.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class TweenTest : public testsupport::EngineFixture {
 protected:
  static void Frames(int n, float dt = 0.1f) { Engine::StepFrames(n, dt); }
};

TEST_F(TweenTest, FloatRunsToItsEndAndReportsCompleteThenKill) {
  float value = 0;
  std::vector<std::string> events;
  auto t = Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 10.f, 1.f);
  t->SetEase(Ease::Linear).OnStart([&] { events.push_back("start"); });
  t->OnComplete([&] { events.push_back("complete"); }).OnKill([&] { events.push_back("kill"); });
  Frames(5);
  EXPECT_NEAR(value, 5.f, 1e-3);
  EXPECT_TRUE(t->IsPlaying());
  // Eleven frames make 1.1 s: the spare frame makes sure that rounding in the summed 0.1 s steps
  // cannot leave the tween short of its end.
  Frames(6);
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "kill"}));
  EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);
}

TEST_F(TweenTest, TweensAreAResetTableMemberLeftEmptyByAReset) {
  float value = 0;
  bool killed = false;
  auto t = Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 10.f);
  t->OnKill([&] { killed = true; });
  auto reportsTweens = [] {
    for (const auto& r : ResetTable::Instance().Residues())
      if (r.member == "tweens") return true;
    return false;
  };
  // A running tween counts as residue in the table; without this check, the false result after the
  // reset would prove little.
  EXPECT_TRUE(reportsTweens());
  Engine::Reset();
  EXPECT_FALSE(reportsTweens());
  EXPECT_FALSE(killed) << "a reset drops tweens without callbacks";
  EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
  float value = 0;
  auto t = Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 10.f, 1.f);
  t->SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(3);  // 0.3 s: still waiting
  EXPECT_FLOAT_EQ(value, 0.f);
  value = 4;  // changed during the delay: the tween starts from here
  Frames(7);  // 1.0 s: 0.5 s into the tween
  // Half of the way from 4 to 10 is 7; a start value read at creation would give 5.
  EXPECT_NEAR(value, 7.f, 1e-3);
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    float at1_25;  // after 1.25 s of two 1 s loops, 0 -> 1
    float atEnd;
  };
  // After 1.25 s the second loop is 0.25 in: Restart gives 0.25, Yoyo runs backwards from 1 to
  // 0.75, and Incremental adds to the first loop's end for 1.25.
  const Case cases[] = {
      {LoopType::Restart, 0.25f, 1.f}, {LoopType::Yoyo, 0.75f, 0.f}, {LoopType::Incremental, 1.25f, 2.f}};
  for (const auto& c : cases) {
    // Each case starts again from the fixture's setup, since all three share one manager.
    SetUp();
    float value = 0;
    int steps = 0;
    auto t = Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f);
    t->SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    // One step crosses the loop boundary, so the remaining 0.25 s must carry over into the second
    // loop.
    TweenManager::Instance().Step(1.25f, 1.25f);
    EXPECT_NEAR(value, c.at1_25, 1e-4) << static_cast<int>(c.type);
    TweenManager::Instance().Step(1.f, 1.f);
    EXPECT_NEAR(value, c.atEnd, 1e-4) << static_cast<int>(c.type);
    // The step callback fires at the change from loop one to loop two, and not at the final end.
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilled) {
  float value = 0;
  auto t = Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f);
  t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // Ten loops bring the value back to 0, and the eleventh runs forwards for 0.5 s.
  TweenManager::Instance().Step(10.5f, 10.5f);
  EXPECT_NEAR(value, 0.5f, 1e-4);
  EXPECT_TRUE(t->IsActive());
  t->Kill();
  TweenManager::Instance().Step(0.25f, 0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-4);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScaleZero) {
  float scaled = 0, unscaled = 0;
  Tweens::To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.f, 1.f)->SetEase(Ease::Linear);
  Tweens::To<float>([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1.f, 1.f)
      ->SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::setTimeScale(0);
  Frames(5);
  EXPECT_FLOAT_EQ(scaled, 0.f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-3);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  int a = 0, b = 0;
  float va = 0, vb = 0;
  int completes = 0, kills = 0;
  // Two tweens share the target &a, so the kill below returns 2. The ints serve only as addresses;
  // their values are not used.
  for (int i = 0; i < 2; ++i)
    Tweens::To<float>([&] { return va; }, [&](const float& v) { va = v; }, 1.f, 1.f)
        ->SetTarget(&a)
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
  Tweens::To<float>([&] { return vb; }, [&](const float& v) { vb = v; }, 1.f, 1.f)->SetTarget(&b);
  EXPECT_TRUE(TweenManager::Instance().IsTweening(&a));
  EXPECT_EQ(TweenManager::Instance().Kill(&a), 2);
  EXPECT_FALSE(TweenManager::Instance().IsTweening(&a));
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 2);
  Frames(11);
  EXPECT_FLOAT_EQ(va, 0.f);
  EXPECT_FLOAT_EQ(vb, 1.f);
}

TEST_F(TweenTest, KillWithCompleteWritesTheEndValue) {
  float value = 0;
  int completes = 0;
  auto t = Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 3.f, 2.f);
  t->OnComplete([&] { ++completes; });
  Frames(1);
  // Only 0.1 s of 2 s has passed, so the 3 comes from the kill itself.
  t->Kill(true);
  EXPECT_FLOAT_EQ(value, 3.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, TweenDiesWithItsTargetObject) {
  GameObject* go = GameObject::Create("Target");
  int completes = 0, kills = 0;
  auto t = Tweens::LocalMove(go->transform(), {10, 0, 0}, 1.f);
  t->SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Frames(3);
  EXPECT_NEAR(go->transform()->localPosition().x, 3.f, 1e-3);
  Object::Destroy(go);
  Frames(10);  // no write into the destroyed object (ASan would catch it)
  EXPECT_FALSE(t->IsActive());
  // Losing the target counts as a kill and not as a completion.
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, TargetHelpersWriteTheirProperty) {
  GameObject* go = GameObject::Create("Ui");
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0;
  Tweens::Fade(group, 1.f, 1.f)->SetEase(Ease::Linear);
  Tweens::Scale(go->transform(), 2.f, 1.f)->SetEase(Ease::Linear);
  Tweens::LocalRotate(go->transform(), {0, 0, 90}, 1.f)->SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-3);
  EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-3);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 45.f, 1e-2);
  // Scale and LocalRotate both have the transform as their target, Fade has the group, and all
  // three are still running at 0.5 s.
  EXPECT_EQ(TweenManager::Instance().Kill(go->transform()), 2);
  EXPECT_EQ(TweenManager::Instance().Kill(group), 1);
}

TEST_F(TweenTest, UiTargetsYoyoAndDieWithTheirObject) {
  GameObject* go = GameObject::Create("Bar");
  auto* slider = go->AddComponent<Slider>();
  auto* image = go->AddComponent<Image>();
  std::vector<float> heard;
  slider->onValueChanged().Add([&](float v) { heard.push_back(v); });
  Tweens::SliderValue(slider, 1.f, 1.f)->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Tweens::FillAmount(image, 0.f, 1.f)->SetEase(Ease::Linear);
  Tweens::ColorTo(image, Color::black(), 1.f)->SetEase(Ease::Linear);
  // At 1.5 s the fill and the colour have been finished for 0.5 s, while the slider has gone up to
  // 1 and halfway back.
  Frames(15);
  EXPECT_NEAR(slider->value(), 0.5f, 1e-3);  // on its way back
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.f);
  EXPECT_EQ(image->color, Color::black());
  // The value differs in each of the 15 frames, so the slider reports each one.
  EXPECT_EQ(heard.size(), 15u);
  // A loop count of -1 is endless, so here only the destruction can end the slider tween.
  Object::Destroy(go);
  Frames(3);
  EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);
}

TEST_F(TweenTest, PunchSwingsAndReturnsToTheStart) {
  GameObject* go = GameObject::Create("Punch");
  go->transform()->setPosition({5, 5, 0});
  auto t = Tweens::PunchPosition(go->transform(), {10, 0, 0}, 1.f, 2, 0.5f);
  TweenManager::Instance().Step(0.125f, 0.125f);  // first swing, towards the punch
  float first = go->transform()->position().x - 5;
  EXPECT_GT(first, 0.f);
  TweenManager::Instance().Step(0.25f, 0.25f);  // 0.375 s: the swing back, damped by the elasticity
  float back = go->transform()->position().x - 5;
  EXPECT_LT(back, 0.f);
  EXPECT_LT(-back, first);
  // Past the full second, the position is back at the start and not at start plus punch.
  TweenManager::Instance().Step(1.f, 1.f);
  EXPECT_NEAR(go->transform()->position().x, 5.f, 1e-4);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacks) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
  // The inner lambdas capture the variable behind v, not the parameter, so they stay valid after
  // make returns.
  auto make = [](float& v) {
    auto t = Tweens::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.f, 1.f);
    t->SetEase(Ease::Linear);
    return t;
  };
  auto seq = Tweens::NewSequence();
  // a and b fill 0 to 1 s together and c follows from 1 to 2 s, hence the duration of 2 for three
  // tweens of one second.
  seq->Append(make(a)).Join(make(b)).Append(make(c));
  seq->InsertCallback(0.5f, [&] { calls.push_back("half"); });
  seq->AppendCallback([&] { calls.push_back("end"); });
  seq->OnComplete([&] { calls.push_back("complete"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 2.f);
  EXPECT_EQ(TweenManager::Instance().PlayingCount(), 1);  // the children are stepped by the sequence
  Frames(5);
  EXPECT_NEAR(a, 0.5f, 1e-3);
  EXPECT_NEAR(b, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(c, 0.f);
  EXPECT_EQ(calls, std::vector<std::string>{"half"});
  Frames(10);
  EXPECT_NEAR(a, 1.f, 1e-4);
  EXPECT_NEAR(c, 0.5f, 1e-3);
  Frames(6);
  EXPECT_FLOAT_EQ(c, 1.f);
  // The callback appended at 2 s runs before the sequence's own completion.
  EXPECT_EQ(calls, (std::vector<std::string>{"half", "end", "complete"}));
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, RestartingSequenceReplaysItsChildren) {
  float a = 0;
  int half = 0;
  auto child = Tweens::To<float>([&] { return a; }, [&](const float& x) { a = x; }, 1.f, 1.f);
  child->SetEase(Ease::Linear);
  auto seq = Tweens::NewSequence();
  seq->Append(child).InsertCallback(0.5f, [&] { ++half; });
  seq->SetLoops(3, LoopType::Restart);
  // The steps end at 1.25, 2.25 and 3.25 s. The first two lie 0.25 into a loop, so the child must
  // have been rewound; the third passes the end at 3 s and leaves a at 1. Each step crosses one
  // half-second mark: 0.5, 1.5 and 2.5.
  TweenManager::Instance().Step(1.25f, 1.25f);
  EXPECT_NEAR(a, 0.25f, 1e-4);
  TweenManager::Instance().Step(1.f, 1.f);
  EXPECT_NEAR(a, 0.25f, 1e-4);
  TweenManager::Instance().Step(1.f, 1.f);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_EQ(half, 3);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsTime) {
  int calls = 0;
  // 0.35 s falls between the third frame at 0.3 and the fourth at 0.4, so rounding cannot shift
  // the result.
  Tweens::DelayedCall(0.35f, [&] { ++calls; });
  Frames(3);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(5);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ColourTweenReachesItsEnd) {
  Color col = Color::black();
  Tweens::To<Color>([&] { return col; }, [&](const Color& v) { col = v; }, Color::white(), 1.f)->SetEase(Ease::Linear);
  TweenManager::Instance().Step(0.5f, 0.5f);
  EXPECT_NEAR(col.r, 0.5f, 1e-4);
  EXPECT_NEAR(col.a, 1.f, 1e-4);
}

TEST_F(TweenTest, EngineResetDropsRunningTweensAndLaterOnesStillRun) {
  float before = 0, after = 0;
  auto old = Tweens::To<float>([&] { return before; }, [&](const float& v) { before = v; }, 10.f, 1.f);
  old->SetEase(Ease::Linear);
  Frames(2);
  // Kept to show that frames after the reset write nothing more into before.
  const float reached = before;
  Engine::Reset();  // also clears the frame hooks the manager runs on
  EXPECT_FALSE(old->IsActive());
  auto t = Tweens::To<float>([&] { return after; }, [&](const float& v) { after = v; }, 10.f, 1.f);
  t->SetEase(Ease::Linear);
  Frames(5);
  EXPECT_FLOAT_EQ(before, reached);
  EXPECT_NEAR(after, 5.f, 1e-3);
  // The new tween is halfway and still playing; the dropped one no longer counts.
  EXPECT_EQ(TweenManager::Instance().PlayingCount(), 1);
}

}  // namespace
}  // namespace platform
