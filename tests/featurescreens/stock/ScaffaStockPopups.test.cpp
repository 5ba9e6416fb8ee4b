/*
 * Drives the stock popups on the StockWorld screens, pressing their buttons or calling a
 * presenter's handler and then reading the view, the player data and the recording doubles. Time
 * moves on when a test steps frames, so effects that run inside a press are checked at once, while
 * tweens, ad readiness and closing are checked after a wait. The doubles belong to the fixture and
 * are new for every test; a test that opens popups in a loop has to reset a counter itself.
 */
#include "featurescreens/stock/ScaffaStockPopups.h"

#include <gtest/gtest.h>

#include "platform/engine/FieldTraits.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

using Status = playerdata::ScaffaItemData::Status;

// Adds nothing to the fixture; the name gives these tests a suite of their own.
class StockPopups : public StockWorld {};

// Follows a reconnect that succeeds. The popup is offline when it opens, and the exact number of
// checks shows that polling stops at the first positive answer.
TEST_F(StockPopups, ConnectErrorChecksOnceASecondAndClosesWhenOnline) {
  auto popup = Open<ScaffaConnectErrorPresenter>();
  auto* v = popup->View();
  EXPECT_EQ(v->Message->text, "Your connection has been lost!\nCheck your internet connection and try again");
  EXPECT_EQ(v->ButtonText->text, "Reconnect");
  EXPECT_TRUE(v->ConnectErrorImage->gameObject()->activeSelf());

  const float clicked = platform::Time::realtimeSinceStartup();
  // The connection returns 2.0 s after the press, so the checks near 0.9 s and 1.9 s fail and the
  // one near 2.9 s succeeds.
  internet->onlineFrom = clicked + 2.0f;
  v->Reconnect->Press();
  EXPECT_EQ(v->Message->text, "Trying to reconnect...\nPlease wait...");
  EXPECT_EQ(v->ButtonText->text, "Reconnecting");
  EXPECT_FALSE(v->Reconnect->interactable());
  EXPECT_TRUE(v->ConnectingImage->gameObject()->activeSelf());
  // 3.5 s is 175 frames of 0.02 s: past the third check, with about 0.6 s left for the popup to
  // close.
  Seconds(3.5f);
  // An assertion that ends the test, because the loop below indexes three entries.
  ASSERT_EQ(internet->checkTimes.size(), 3u);
  const float expected[] = {0.9f, 1.9f, 2.9f};
  // The tolerance of 0.03 s is one and a half frames, as a check can land just on the frame after
  // its due time.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(internet->checkTimes[i] - clicked, expected[i], 0.03f) << i;
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
}

// FakeInternet stays offline here, so every check fails. 4.96 s is 248 frames and still
// connecting; five more frames reach 5.06 s, past the limit. One check a second gives five in that
// span, and the popup stays open with its button usable for another try.
TEST_F(StockPopups, ConnectErrorTimesOutJustAfterFiveSeconds) {
  auto popup = Open<ScaffaConnectErrorPresenter>();
  auto* v = popup->View();
  v->Reconnect->Press();
  Seconds(4.96f);
  EXPECT_TRUE(popup->IsConnecting());
  Seconds(0.1f);
  EXPECT_FALSE(popup->IsConnecting());
  EXPECT_EQ(internet->checks, 5);
  EXPECT_EQ(v->ButtonText->text, "Reconnect");
  EXPECT_TRUE(v->Reconnect->interactable());
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Opened);
}

// The last tap decides the result: after 5 and then 2, two stars stay lit and Yes does not launch
// the store rating, while a single tap on 5 does. A count of 9 has no button, so it goes straight
// to the presenter and leaves all five stars at scale 0.
TEST_F(StockPopups, RateStarsAndYes) {
  struct Case {
    std::vector<int> taps;
    std::vector<float> scales;  // of the five star images once the tweens end
    int launches;
  };
  // clang-format off
  const Case cases[] = {
      {{3},    {1, 1, 1, 0, 0}, 0},
      {{5},    {1, 1, 1, 1, 1}, 1},
      {{5, 2}, {1, 1, 0, 0, 0}, 0},
      {{9},    {0, 0, 0, 0, 0}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Names the failing case in the output by its last tap.
    SCOPED_TRACE(c.taps.back());
    // The rating double is shared by all cases, so without this reset the launch after five stars
    // would be counted again in the later cases.
    rating->launches = 0;
    auto popup = Open<ScaffaRateGamePopupPresenter>();
    auto* v = popup->View();
    for (int n : c.taps) {
      if (n <= 5)
        v->StarButtons[static_cast<std::size_t>(n - 1)]->Press();
      else
        popup->OnClickStar(n);
      // Lets the star tweens end before the next tap or the scale check.
      Seconds(0.6f);
    }
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_NEAR(v->StarImages[i]->transform()->localScale().x, c.scales[i], 1e-3f) << i;
    // The remembered star count is compared just for taps that have a button, so the case of 9 is
    // left out.
    if (c.taps.back() <= 5) {
      EXPECT_EQ(popup->LastStarCount(), c.taps.back());
    }
    v->YesButton->Press();
    EXPECT_EQ(rating->launches, c.launches);
    Seconds(0.5f);
    EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  }
  EXPECT_GT(clicks->clicks, 0);  // the base step plays the click on every button
}

// Compares with the value read at the start, so the test holds whichever way the sound setting
// begins.
TEST_F(StockPopups, SettingToggledTwiceIsUnchangedAndShown) {
  auto settings = data->Settings();
  const bool before = settings->IsSoundOn();
  auto popup = Open<ScaffaSettingPopupPresenter>();
  auto* sound = popup->View()->SoundButton.get();
  EXPECT_EQ(sound->isOn, before);
  sound->Button()->Press();
  EXPECT_EQ(settings->IsSoundOn(), !before);
  EXPECT_EQ(sound->isOn, !before);
  EXPECT_EQ(sound->onObjects->activeSelf(), !before);
  sound->Button()->Press();
  EXPECT_EQ(settings->IsSoundOn(), before);
  EXPECT_EQ(sound->isOn, before);
  EXPECT_EQ(clicks->clicks, 0);  // this popup binds no click sound
}

// Covers the popup before and after its ad is ready. FakeAds runs the completion callback inside
// the show, so the item is already Owned when Press returns, before a frame is stepped.
TEST_F(StockPopups, ItemUnlockGetsUnderItsOwnPlacementAndGrants) {
  const std::string item = tables.items->Values().front()->Id;
  auto popup = Open<ScaffaItemUnlockPopupPresenter>(
      std::make_shared<ScaffaItemUnlockPopupModel>(ScaffaItemUnlockPopupModel{item}));
  auto* get = popup->View()->btnGet.get();
  EXPECT_FALSE(get->interactable());
  get->Press();  // not interactable: nothing happens
  // Calls the handler past the disabled button, to show that the presenter itself also refuses
  // while no ad is ready.
  popup->OnClickGet();
  EXPECT_TRUE(adsService->shows.empty());

  adsService->ready["unlock"] = true;
  // Readiness is picked up as frames run, so the button needs a few of them to become
  // interactable.
  Seconds(0.05f);
  EXPECT_TRUE(get->interactable());
  // readyPolls gains a key when that place is polled, so a zero count means the popup did not ask
  // under this one.
  EXPECT_EQ(adsService->readyPolls.count(""), 0u);
  get->Press();
  // Comparing the whole list also proves that the two earlier attempts left no show behind.
  ASSERT_EQ(adsService->shows, std::vector<std::string>{"unlock"});
  EXPECT_EQ(data->Inventory()->GetItemData(item)->CurrentStatus, Status::Owned);
  // The item's picture shows in its own colours, not tinted by the card.
  platform::Image* picture = popup->View()->imgItem.get();
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->sprite);
  EXPECT_EQ(picture->color, platform::Color::white());
  Seconds(0.5f);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
}

TEST_F(StockPopups, ItemUnlockWithAnUnknownItemFailsItsBind) {
  // Opened through the manager and not through Open, since the expected result is a faulted task
  // and not a presenter to wait for.
  auto opening = manager->OpenScreen<ScaffaItemUnlockPopupPresenter, ScaffaItemUnlockPopupModel>(
      std::make_shared<ScaffaItemUnlockPopupModel>(ScaffaItemUnlockPopupModel{"no-such-item"}));
  // Gives the bind at most 20 frames, 0.4 s, to end.
  for (int i = 0; i < 20 && !opening.IsCompleted(); ++i) platform::Engine::Step(0.02f);
  EXPECT_TRUE(opening.IsFaulted());
}

// The setting flips inside the press, but the slider travels to its new end over time, so the
// slider is read after 0.6 s.
TEST_F(StockPopups, BlendSettingInitsFromTheSettingsAndClosesOnce) {
  auto settings = data->Settings();
  auto popup = Open<ScaffaBlendButtonSettingPopupPresenter>();
  auto* v = popup->View();
  EXPECT_FLOAT_EQ(v->BtnMusic->slider->value(), settings->IsMusicOn() ? 1.f : 0.f);
  const bool music = settings->IsMusicOn();
  v->BtnMusic->Button()->Press();
  EXPECT_EQ(settings->IsMusicOn(), !music);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(v->BtnMusic->slider->value(), music ? 0.f : 1.f);
  v->BtnClose->Press();
  Seconds(0.5f);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  EXPECT_EQ(clicks->clicks, 0);
}

// No readiness is set for this placement, yet the show is recorded, because FakeAds logs a show
// without looking at `ready`. The popup's status is read in the same frame as the press.
TEST_F(StockPopups, SuggestShowsTheItemAndClaimsUnderSuggest) {
  auto popup = Open<ScaffaSuggestPopupPresenter>(
      std::make_shared<ScaffaSuggestPopupModel>(ScaffaSuggestPopupModel{"None_Texture", "Rainbow brush"}));
  EXPECT_EQ(popup->View()->ItemName(), "Rainbow brush");
  platform::Image* icon = popup->View()->imageItemIcon.get();
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->sprite);
  EXPECT_EQ(icon->color, platform::Color::white()) << "the item's picture is not tinted";
  popup->View()->ButtonClaim()->Press();
  EXPECT_EQ(adsService->shows, std::vector<std::string>{"Suggest"});
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Opened);
}

}  // namespace
}  // namespace featurescreens::testkit
