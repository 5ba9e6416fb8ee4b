/*
 * Builds small UI widgets from bare game objects, advances the engine in fixed steps and checks
 * what they show at chosen moments. Most checks sit just before or just after a delay or tween
 * ends, so the step lengths are part of the expectation. Tweens and the time scale outlive a
 * single test, and the fixture resets them around it.
 */
#include "featurescreens/widgets/ScaffaWidgets.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "tests/featurescreens/support/FakeAds.h"
#include "tests/playerdata/support/World.h"

namespace featurescreens::testkit {
namespace {

class WidgetTest : public playerdata::testkit::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    platform::TweenManager::Instance().Reset();
  }
  void TearDown() override {
    platform::TweenManager::Instance().Reset();
    platform::Time::setTimeScale(1);
    FrameFixture::TearDown();
  }
  // Without a parent argument the object is created with a null parent; either way it carries a
  // RectTransform.
  static platform::GameObject* Ui(const std::string& name, platform::Transform* parent = nullptr) {
    auto* go = platform::GameObject::Create(name, parent);
    go->AddComponent<platform::RectTransform>();
    return go;
  }
  // Rounds to whole frames, so 0.29 s at the default step is 29 frames and 0.02 s is 2.
  static void Seconds(float s, float dt = 0.01f) { platform::Engine::StepFrames(static_cast<int>(s / dt + 0.5f), dt); }
};

TEST_F(WidgetTest, AdsButtonWaitsForItsPlacementAndDisposingStopsThePoll) {
  auto ads = std::make_shared<FakeAds>();
  auto* button = Ui("Get")->AddComponent<ScaffaAdsButton>();
  button->OnViewReady(ads);
  button->BindData("unlock");
  EXPECT_FALSE(button->interactable());
  Seconds(0.05f);
  EXPECT_FALSE(button->interactable());
  // Five frames have passed, so at least four polls means the button asks about once a frame.
  EXPECT_GE(ads->readyPolls["unlock"], 4);
  ads->ready["unlock"] = true;
  platform::Engine::Step(0.01f);
  EXPECT_TRUE(button->interactable());
  EXPECT_FALSE(button->IsWaiting());

  ads->ready["unlock"] = false;
  // Binding the same placement again starts a new wait and takes back the interactable state left
  // by the first one.
  button->BindData("unlock");
  EXPECT_FALSE(button->interactable());
  button->Dispose();
  // Read after Dispose. One more poll is tolerated, but a loop still running would add about ten
  // over the next ten frames.
  const int polls = ads->readyPolls["unlock"];
  Seconds(0.1f);
  EXPECT_LE(ads->readyPolls["unlock"], polls + 1);
  EXPECT_FALSE(button->interactable());
}

TEST_F(WidgetTest, StarRateShowsEarnedStarsOnePerDelay) {
  auto* row = Ui("Stars");
  auto* view = row->AddComponent<ScaffaStarRateView>();
  for (int i = 0; i < 3; ++i) {
    view->StarOnList.emplace_back(Ui("On" + std::to_string(i), row->transform()));
    view->StarOffList.emplace_back(Ui("Off" + std::to_string(i), row->transform()));
  }
  // Runs on as a task while the frames below advance it. With 0.3 s between stars, the row is
  // empty at 0.29 s, shows one star at 0.31 s and two at 0.61 s.
  auto task = view->SetStarRate(2);
  auto shown = [&] {
    std::string s;
    for (int i = 0; i < 3; ++i) s += view->StarOnList[static_cast<std::size_t>(i)]->activeSelf() ? "*" : ".";
    return s;
  };
  EXPECT_EQ(shown(), "...");
  Seconds(0.29f);
  EXPECT_EQ(shown(), "...");
  Seconds(0.02f);
  EXPECT_EQ(shown(), "*..");
  Seconds(0.3f);
  EXPECT_EQ(shown(), "**.");
  // Both earned stars are visible, yet the task has not finished; it completes within the next 0.3
  // s without lighting the third star.
  EXPECT_FALSE(task.IsCompleted());
  Seconds(0.3f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(shown(), "**.");
  // The unearned slot keeps its off picture, while an earned slot hides it.
  EXPECT_TRUE(view->StarOffList[2]->activeSelf());
  EXPECT_FALSE(view->StarOffList[0]->activeSelf());
  // Gives the star's scale animation time to settle at its normal size.
  Seconds(1.6f);
  EXPECT_NEAR(view->StarOnList[0]->transform()->localScale().x, 1.f, 1e-3f);
}

TEST(LuckyBar, CoinPeaksInTheMiddle) {
  struct Case {
    float v, coin;
  };
  // The value climbs linearly from 10 at either end to 50 in the middle: 0.25 is half way up, so
  // 10 + 40 * 0.5 = 30, and 0.75 mirrors it.
  for (Case c : {Case{0.5f, 50}, Case{0, 10}, Case{1, 10}, Case{0.25f, 30}, Case{0.75f, 30}})
    EXPECT_FLOAT_EQ(LuckyBarCoin(c.v, 0, 1, 10, 50, 5), c.coin) << c.v;
}

TEST_F(WidgetTest, LuckyBarSwingsAndShowsTheCoinText) {
  auto* bar = Ui("Lucky");
  auto* view = bar->AddComponent<ScaffaLuckyBarView>();
  view->pointer = platform::Ref<platform::Slider>(Ui("Pointer", bar->transform())->AddComponent<platform::Slider>());
  view->txtCoin = platform::Ref<platform::Text>(Ui("Coin", bar->transform())->AddComponent<platform::Text>());
  // With a one-second swing, half a second puts the pointer in the middle, where the coin value
  // peaks at 50.
  view->duration = 1;
  view->BindData(10, 50, 5);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(view->Coin(), 50);
  EXPECT_EQ(view->txtCoin->text, "+50");
  view->Pause();
  // Paused, the same half second leaves the value at its peak; after Resume another half second
  // carries the pointer to the end, where the coin is 10.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(view->Coin(), 50);
  view->Resume();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(view->Coin(), 10);
  view->Dispose();
}

TEST_F(WidgetTest, BlendButtonSlidesOffWithAlphaDippingHalfWay) {
  auto* root = Ui("Switch");
  // Kept inactive until the references and sprite names are set, so that activation sees them.
  root->SetActive(false);
  auto* blend = root->AddComponent<ScaffaBlendButton>();
  blend->button = platform::Ref<platform::Button>(root->AddComponent<platform::Button>());
  blend->slider = platform::Ref<platform::Slider>(Ui("Slider", root->transform())->AddComponent<platform::Slider>());
  blend->handle = platform::Ref<platform::Image>(Ui("Knob", root->transform())->AddComponent<platform::Image>());
  blend->slideBackgroundImage =
      platform::Ref<platform::Image>(Ui("Track", root->transform())->AddComponent<platform::Image>());
  blend->OnSprite = "knob_on";
  blend->OffSprite = "knob_off";
  blend->BgOnSprite = "track_on";
  blend->BgOffSprite = "track_off";
  root->SetActive(true);
  blend->Init(true);
  EXPECT_EQ(blend->handle->spriteAddress, "knob_on");
  EXPECT_FLOAT_EQ(blend->slider->value(), 1);

  // Called directly to look at the midpoint: the knob is at half alpha and both sprites are
  // already the off ones, so 0.5 itself counts as off.
  blend->OnValueChanged(0.5f);
  EXPECT_FLOAT_EQ(blend->handle->color.a, 0.5f);
  EXPECT_EQ(blend->handle->spriteAddress, "knob_off");
  EXPECT_EQ(blend->slideBackgroundImage->spriteAddress, "track_off");
  // Puts the on state back, since the direct call above left the off sprites showing.
  blend->Init(true);

  platform::Time::setTimeScale(0);  // the slide runs on unscaled time
  blend->button->Press();
  // The button locks as soon as it is pressed and unlocks after the slide, so a second press
  // cannot start while the first is moving.
  EXPECT_FALSE(blend->button->interactable());
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(blend->slider->value(), 0);
  EXPECT_FLOAT_EQ(blend->handle->color.a, 1);
  EXPECT_EQ(blend->handle->spriteAddress, "knob_off");
  EXPECT_TRUE(blend->button->interactable());
}

TEST_F(WidgetTest, OnOffButtonShowsOneSide) {
  auto* root = Ui("Toggle");
  auto* toggle = root->AddComponent<ScaffaOnOffButton>();
  // Added after the toggle, so Button() must find a component that did not exist when the toggle
  // was created.
  root->AddComponent<platform::Button>();
  toggle->onObjects = platform::Ref<platform::GameObject>(Ui("On", root->transform()));
  toggle->offObjects = platform::Ref<platform::GameObject>(Ui("Off", root->transform()));
  // Each pass checks both sides, because switching one on must also switch the other off.
  for (bool on : {true, false}) {
    toggle->SetOnOff(on);
    EXPECT_EQ(toggle->onObjects->activeSelf(), on);
    EXPECT_EQ(toggle->offObjects->activeSelf(), !on);
  }
  EXPECT_NE(toggle->Button(), nullptr);
}

}  // namespace
}  // namespace featurescreens::testkit
