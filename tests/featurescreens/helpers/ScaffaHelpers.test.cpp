/*
 * Drives the screen helpers through a simulated engine and checks what a player or caller would
 * notice. Pointer events are queued, the engine is stepped by hand and the service under test is
 * ticked, so each delay becomes a fixed number of frames. The timed item picker reports through
 * callbacks into the fixture's vectors, and the screen-show hooks append to a shared list when a
 * signal is fired on the bus. Both record order and count, which the tests then compare.
 */
#include "featurescreens/helpers/ScaffaHelpers.h"

#include <gtest/gtest.h>

#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/ui/EventSystem.h"
#include "screenflow/screens/ScreenPresenter.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

using FrameTest = ::testsupport::SchedulerFixture;

class CreativeTest : public FrameTest {
 protected:
  /// Presses of the primary button `gap` seconds apart, the service ticked every frame at 60 frames a second.
  int Presses(CreativeService& service, float gap, int count = 3) {
    int toggles = 0;
    // The handler writes to a local by reference, so it has to be removed before this method
    // returns; the service outlives the call.
    auto id = service.OnTripleTap().Add([&] { ++toggles; });
    for (int i = 0; i < count; ++i) {
      // Down and Up are queued together, so both are waiting when the next step runs and one press
      // takes no frames of its own.
      platform::InputEvents::Instance().Enqueue({0, platform::PointerPhase::Down, {10, 10}});
      platform::InputEvents::Instance().Enqueue({0, platform::PointerPhase::Up, {10, 10}});
      // Rounds to the nearest frame instead of truncating: 0.2 s gives 12 frames, 0.3 s gives 18.
      int frames = static_cast<int>(gap * 60 + 0.5f);
      for (int f = 0; f < frames; ++f) {
        // The engine steps first, so the queued input has been taken in by the time the service
        // looks at it.
        platform::Engine::Step(1.0f / 60);
        service.Tick();
      }
    }
    service.OnTripleTap().Remove(id);
    return toggles;
  }
};

TEST_F(CreativeTest, TriplePressToggles) {
  struct Case {
    float gap;
    bool enabled;
    bool toggled;
  } cases[] = {{0.2f, true, true}, {0.3f, true, false}, {0.2f, false, false}};
  // With a gap of 0.2 the third press comes 24 frames (0.4 s) after the first and toggles; with
  // 0.3 it comes 36 frames (0.6 s) after and does not. The last case repeats the quick timing with
  // the feature off.
  for (auto c : cases) {
    // A new service for each case, so neither press history nor a hidden UI carries over.
    CreativeService service(nullptr);
    service.SetEnableTripleTap(c.enabled);
    int toggles = Presses(service, c.gap);
    EXPECT_EQ(toggles, c.toggled ? 1 : 0) << c.gap << " " << c.enabled;
    EXPECT_EQ(service.IsShowUI(), !c.toggled) << c.gap << " " << c.enabled;
  }
}

TEST_F(CreativeTest, AFourthQuickPressDoesNotToggleAgainAndTheEventSystemIsEnabled) {
  auto* events = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
  // Starts disabled, so the closing check can pass only if the run switched it on.
  events->setEnabled(false);
  CreativeService service(events);
  service.SetEnableTripleTap(true);
  // Four presses 6 frames apart: presses 2 to 4 would also make a quick triple, yet just one
  // toggle may be counted.
  EXPECT_EQ(Presses(service, 0.1f, 4), 1);
  EXPECT_FALSE(service.IsShowUI());
  EXPECT_TRUE(events->enabled());
}

TEST_F(CreativeTest, AThreeFingerTouchToggles) {
  CreativeService service(nullptr);
  service.SetEnableTripleTap(true);
  // Three different pointer ids go down with no Up, so all are held in the single frame that
  // follows.
  for (int id = 1; id <= 3; ++id) platform::InputEvents::Instance().Enqueue({id, platform::PointerPhase::Down, {}});
  platform::Engine::Step(0.05f);
  service.Tick();
  EXPECT_FALSE(service.IsShowUI());
}

class GachaTest : public FrameTest {
 protected:
  void Seconds(float s) {
    // Rounds to whole steps of 0.1 s: 0.5 gives 5 steps, 2 gives 20.
    for (int i = 0; i < static_cast<int>(s / 0.1f + 0.5f); ++i) platform::Engine::Step(0.1f);
  }
  std::vector<std::string> items{"a", "b", "c", "d"};
  std::vector<std::string> cycles, completes;
};

TEST_F(GachaTest, DefaultsTickThreeTimesAndEndWithTheChosenItem) {
  // A duration of 1.0 with a 0.5 interval ticks at 0, 0.5 and 1.0; index 2 makes "c" the final
  // item.
  auto handle = ScaffaExtension::GachaItemWithTimer<std::string>(
      items, nullptr, [&](const std::string& i) { completes.push_back(i); },
      [&](const std::string& i) { cycles.push_back(i); }, 1.0f, 0.5f, 2);
  EXPECT_EQ(cycles.size(), 1u);  // the first tick comes at once
  Seconds(0.5f);
  EXPECT_EQ(cycles.size(), 2u);
  EXPECT_TRUE(completes.empty());
  Seconds(0.5f);
  EXPECT_EQ(cycles.size(), 3u);
  EXPECT_EQ(completes, (std::vector<std::string>{"c"}));
  Seconds(2);
  EXPECT_EQ(cycles.size(), 3u);
  // The test does not fix which items the ticks show, so it checks membership only.
  for (auto& c : cycles) EXPECT_NE(std::find(items.begin(), items.end(), c), items.end());
}

TEST_F(GachaTest, TheHandleStopsItAndAnEmptyListStartsNothing) {
  auto handle = ScaffaExtension::GachaItemWithTimer<std::string>(
      items, nullptr, [&](const std::string& i) { completes.push_back(i); },
      [&](const std::string& i) { cycles.push_back(i); });
  // The first tick has already run inside the call, so the count stays at 1.
  handle->Dispose();
  Seconds(2);
  EXPECT_EQ(cycles.size(), 1u);
  EXPECT_TRUE(completes.empty());

  auto none = ScaffaExtension::GachaItemWithTimer<std::string>(
      {}, nullptr, [&](const std::string& i) { completes.push_back(i); },
      [&](const std::string& i) { cycles.push_back(i); });
  // Even with nothing to pick from, the caller gets a handle it can use without a null check.
  ASSERT_NE(none, nullptr);
  Seconds(2);
  EXPECT_EQ(cycles.size(), 1u);
  EXPECT_TRUE(completes.empty());
}

TEST_F(GachaTest, NoCooldownEndsOnTheFirstTickWithARandomItem) {
  auto handle = ScaffaExtension::GachaItemWithTimer<std::string>(
      items, nullptr, [&](const std::string& i) { completes.push_back(i); }, nullptr, 0.0f, 0.5f, -1);
  // No step is taken: the zero cooldown completes within the call, and index -1 leaves the item
  // open.
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_NE(std::find(items.begin(), items.end(), completes[0]), items.end());
}

TEST(LocalizationHelperTest, AnswersTheKeyItself) {
  auto task = LocalizationHelper::GetLocalizationString("Notification", "daily_reward_title");
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result(), "daily_reward_title");
}

class HomeView : public screenflow::BaseView {};
class HomePresenter : public screenflow::BaseScreenPresenter<HomeView> {
 public:
  using BaseScreenPresenter::BaseScreenPresenter;
  platform::Task<void> BindData() override { co_return; }
};
// Adds nothing; its different class name is what the hook matching is tested with.
class FancyHomePresenter : public HomePresenter {
 public:
  using HomePresenter::HomePresenter;
};

class Hook : public IScaffaScreenShow {
 public:
  Hook(std::string presenter, std::string tag, std::vector<std::string>* calls)
      : presenter_(std::move(presenter)), tag_(std::move(tag)), calls_(calls) {}
  std::string ScreenPresenter() const override { return presenter_; }
  void OnProcessScreenShow() override { calls_->push_back(tag_); }

 private:
  std::string presenter_, tag_;
  // Borrowed from the test, so the vector must outlive the hook.
  std::vector<std::string>* calls_;
};

TEST(ScreenShowServicesTest, HooksForTheShownClassRunInOrderAndSubclassesDoNotMatch) {
  RegisterModules();
  auto scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
    foundation::SignalBusInstaller::RegisterSignalBus(b);
    foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
  });
  auto bus = scope->Resolve<foundation::SignalBus>();
  std::vector<std::string> calls;
  ScaffaScreenShowServices service({std::make_shared<Hook>("HomePresenter", "first", &calls),
                                    std::make_shared<Hook>("ShopPresenter", "shop", &calls),
                                    std::make_shared<Hook>("HomePresenter", "second", &calls)},
                                   bus);
  service.Initialize();
  auto log = std::make_shared<playerdata::testkit::RecordingLog>();
  bus->Fire(screenflow::ScreenShowSignal{std::make_shared<HomePresenter>(bus, log)});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  bus->Fire(screenflow::ScreenShowSignal{std::make_shared<FancyHomePresenter>(bus, log)});
  EXPECT_TRUE(calls.empty());
  scope->Dispose();
}

}  // namespace
}  // namespace featurescreens::testkit
