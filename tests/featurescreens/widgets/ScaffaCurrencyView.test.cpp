/*
 * Drives a currency label through the signal bus and checks the number, colour and icon scale it
 * shows while counting. Each test starts from a fresh world that holds 120 Coin and a view
 * injected with that world's bus and inventory. Firing OnFinishCurrencyAnimationSignal starts a
 * count tween, and stepping the engine moves it on. Tweens and the time scale live outside the
 * fixture, so tweens are reset before and after a test and the scale is put back to 1 at the end.
 */
#include "featurescreens/widgets/ScaffaCurrencyView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/playerdata/support/World.h"

namespace featurescreens::testkit {
namespace {

using playerdata::OnFinishCurrencyAnimationSignal;

class CurrencyViewTest : public playerdata::testkit::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    platform::TweenManager::Instance().Reset();
    world = std::make_unique<playerdata::testkit::World>(std::make_shared<platform::InMemoryPreferenceStore>(), tables);
    world->Launch();
    world->Inventory()->UpdateCurrency(120, "Coin");

    auto* root = platform::GameObject::Create("Coins");
    root->AddComponent<platform::RectTransform>();
    // The root stays inactive until the text and icon references are assigned, so activation finds
    // a complete view.
    root->SetActive(false);
    view = root->AddComponent<ScaffaCurrencyView>();
    auto* textObj = platform::GameObject::Create("Value", root->transform());
    text = textObj->AddComponent<platform::Text>();
    // Differs from the red and green of a running count, so the checks can tell that the original
    // colour came back.
    text->color = {0.2f, 0.3f, 0.4f, 1};
    auto* icon = platform::GameObject::Create("Icon", root->transform());
    icon->AddComponent<platform::RectTransform>();
    view->currencyValueText = platform::Ref<platform::Text>(text);
    view->currencyIcon = platform::Ref<platform::GameObject>(icon);
    root->SetActive(true);  // outside a scene scope: nothing wired yet
    view->Inject(world->bus, world->Inventory());
  }
  void TearDown() override {
    world.reset();
    platform::TweenManager::Instance().Reset();
    platform::Time::setTimeScale(1);
    FrameFixture::TearDown();
  }
  static void Frames(float seconds) {
    // Rounds to the nearest whole number of 0.05 s steps: 0.75 s gives 15 frames. Plain truncation
    // could lose a frame when the division lands just below an integer.
    const int n = static_cast<int>(seconds / 0.05f + 0.5f);
    platform::Engine::StepFrames(n, 0.05f);
  }

  playerdata::testkit::Tables tables;
  std::unique_ptr<playerdata::testkit::World> world;
  ScaffaCurrencyView* view = nullptr;
  platform::Text* text = nullptr;
};

TEST_F(CurrencyViewTest, ShowsTheCurrentValueAndIsTheCoinCounter) {
  EXPECT_EQ(text->text, "120");
  EXPECT_EQ(view->CurrencyKey(), "Coin");
  EXPECT_EQ(view->TargetFlyingAnimation(), view->transform());
  EXPECT_EQ(view->CurrencyIcon(), view->currencyIcon->GetComponent<platform::RectTransform>());
}

TEST_F(CurrencyViewTest, CountsInColourOverItsDurationOnUnscaledTime) {
  struct Case {
    int amount;
    platform::Color colour;
  };
  // The signal carries the change and the final value, so a count starts at final minus change:
  // -20 runs from 120 down to 100 in red, 30 runs from 70 up to 100 in green. A change of zero
  // also takes the green branch.
  for (const Case& c : {Case{-20, {1, 0, 0, 1}}, Case{30, {0, 1, 0, 1}}, Case{0, {0, 1, 0, 1}}}) {
    SCOPED_TRACE(c.amount);
    platform::Time::setTimeScale(0);  // a paused game still counts
    world->bus->Fire(OnFinishCurrencyAnimationSignal("Coin", c.amount, 100));
    EXPECT_EQ(text->color, c.colour);
    Frames(0.75f);
    const int shown = std::stoi(text->text);  // part way, on the library's default ease
    if (c.amount != 0) {
      // Part way, the distance left must lie strictly between zero and the full change; for -20
      // that is 1 to 19.
      EXPECT_GT(std::abs(100 - shown), 0);
      EXPECT_LT(std::abs(100 - shown), std::abs(c.amount));
    }
    EXPECT_GT(view->currencyIcon->transform()->localScale().x, 1.0f - 1e-4f);
    Frames(0.8f);
    EXPECT_EQ(text->text, "100");
    EXPECT_EQ(text->color, (platform::Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_FLOAT_EQ(view->currencyIcon->transform()->localScale().x, 1.0f);
  }
}

TEST_F(CurrencyViewTest, ASecondChangeRestartsTheCountAndOtherCurrenciesAreIgnored) {
  world->bus->Fire(OnFinishCurrencyAnimationSignal("Gem", 50, 60));
  EXPECT_EQ(view->CountTween(), nullptr);
  world->bus->Fire(OnFinishCurrencyAnimationSignal("Coin", 100, 200));
  Frames(0.5f);
  // Holds on to the first tween, because the view's own handle is replaced by the next signal.
  auto first = view->CountTween();
  world->bus->Fire(OnFinishCurrencyAnimationSignal("Coin", -50, 150));
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(text->color, (platform::Color{1, 0, 0, 1}));
  platform::Engine::Step(0.0001f);
  EXPECT_EQ(text->text, "200");  // the new count starts from its own start value
  Frames(1.5f);
  EXPECT_EQ(text->text, "150");
}

TEST_F(CurrencyViewTest, ShowCurrentValueStopsTheCountAtTheStoredAmount) {
  // The signal alone leaves the inventory at 120, so ShowCurrentValue has to drop the count
  // towards 620 and read the stored amount.
  world->bus->Fire(OnFinishCurrencyAnimationSignal("Coin", 500, 620));
  Frames(0.3f);
  EXPECT_TRUE(view->IsCounting());
  view->ShowCurrentValue();
  EXPECT_FALSE(view->IsCounting());
  EXPECT_EQ(text->text, "120");
  EXPECT_EQ(text->color, (platform::Color{0.2f, 0.3f, 0.4f, 1}));
  // With no icon assigned, the view offers its own RectTransform instead.
  view->currencyIcon = {};
  EXPECT_EQ(view->CurrencyIcon(), view->GetComponent<platform::RectTransform>());
}

TEST_F(CurrencyViewTest, ADestroyedViewUnsubscribesAndAMissingTextIsLoggedNotACrash) {
  platform::Object::Destroy(view->gameObject());
  platform::Engine::Step(0.05f);
  world->bus->Fire(OnFinishCurrencyAnimationSignal("Coin", 1, 2));  // would reach a dead view

  auto* bare = platform::GameObject::Create("Bare")->AddComponent<ScaffaCurrencyView>();
  // Neither text nor icon is assigned here; injecting and running a count to its end must still
  // return normally.
  bare->Inject(world->bus, world->Inventory());
  world->bus->Fire(OnFinishCurrencyAnimationSignal("Coin", 1, 2));
  Frames(2);
}

}  // namespace
}  // namespace featurescreens::testkit
