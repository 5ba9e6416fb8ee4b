/*
 * Opens the win, lose and gameplay screens, mostly through the screen manager, steps simulated
 * time and checks what they leave behind: item status, labels, sounds, ad requests, banner calls
 * and the screen reached next. Tests that alter a view first fetch its presenter, change the view
 * and then open the screen, because the bind reads those fields. The manager hands back the same
 * presenter on a later open, so changes to a view carry over to it.
 */
#include "featurescreens/stock/ScaffaEndGameScreens.h"

#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "screenflow/screens/TemplateSprites.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

using Status = playerdata::ScaffaItemData::Status;

class EndGameScreens : public StockWorld {
 protected:
  // Takes the first id in the table, so the table must hold at least one item.
  std::string Item() const { return tables.items->Values().front()->Id; }
  Status ItemStatus() { return data->Inventory()->GetItemData(Item())->CurrentStatus; }

  /// Starts opening the win screen with only the indicators named switched on; `win` is its presenter.
  platform::Task<std::shared_ptr<ScaffaWinScreenPresenter>> OpenWin(
      float last, float next, int stars, bool text, bool image, bool slider, bool starRate,
      std::shared_ptr<ScaffaWinScreenPresenter>* out = nullptr) {
    auto model = std::make_shared<ScaffaWinScreenModel>(ScaffaWinScreenModel{Item(), last, next, stars});
    // The switches are the template's: set them on the loaded view before the first bind.
    auto getting = manager->GetScreen<ScaffaWinScreenPresenter>();
    // GetScreen loads the presenter without binding a model, which leaves a gap to set the
    // switches. Setting them after OpenScreen would be too late for the bind.
    auto win = Await(getting);
    auto* v = win->View();
    v->useItemUnlockProgressText = text;
    v->useItemUnlockProgressImage = image;
    v->useItemUnlockProgressSlider = slider;
    v->useStarRate = starRate;
    // Handed out before opening starts, since the returned task completes only when the bind does,
    // and callers inspect the screen while it is still counting.
    if (out) *out = win;
    return manager->OpenScreen<ScaffaWinScreenPresenter, ScaffaWinScreenModel>(model);
  }
};

TEST_F(EndGameScreens, WinProgressCountsAndSetsTheItemStatus) {
  struct Case {
    const char* name;
    float last, next;
    bool text, image;
    std::vector<std::string> textsAt;  // at 0 s and at 0.5 s
    // Progress below 1 gives InProgress at once. At 1.0 with an image the item stays Locked until
    // the fill ends and then becomes Owned; at 1.0 with no indicator there is nothing to wait for,
    // so it is Owned immediately.
    Status atOnce, atEnd;
  };
  // clang-format off
  const Case cases[] = {
      {"0.4 to 0.7, text only",   0.4f, 0.7f, true,  false, {"40%", "70%"},   Status::InProgress, Status::InProgress},
      {"0.8 to 1.0, all",         0.8f, 1.0f, true,  true,  {"80%", "100%"},  Status::Locked,     Status::Owned},
      {"1.0, no indicator",       0.5f, 1.0f, false, false, {},               Status::Owned,      Status::Owned},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one item. Without this reset the third would start with the Owned status
    // left by the second and prove nothing.
    data->Inventory()->UpdateStatusItemData(Item(), Status::Locked);
    std::shared_ptr<ScaffaWinScreenPresenter> win;
    // The image flag is passed twice, so the slider is switched together with the image.
    auto opening = OpenWin(c.last, c.next, 0, c.text, c.image, c.image, false, &win);
    auto* v = win->View();
    EXPECT_EQ(ItemStatus(), c.atOnce);
    if (c.text) {
      EXPECT_EQ(v->txtItemUnlockProgress->text, c.textsAt[0]);
    }
    // The count takes about half a second: 0.24 s falls in the middle, and the 0.3 s further down
    // bring the total to 0.54 s, just past the end.
    Seconds(0.24f);
    if (c.text) {
      EXPECT_NE(v->txtItemUnlockProgress->text, c.textsAt[1]) << "still counting";
    }
    if (c.image) {
      EXPECT_EQ(ItemStatus(), c.atOnce) << "owned only when the fill ends";
    }
    Seconds(0.3f);
    if (c.text) {
      EXPECT_EQ(v->txtItemUnlockProgress->text, c.textsAt[1]);
    }
    if (c.image) {
      // The literal 1 works because the one case with an image ends at 1.0.
      EXPECT_FLOAT_EQ(v->imgItemUnlockProgress->fillAmount(), 1.f);
      EXPECT_FLOAT_EQ(v->sliderItemUnlockProgress->value(), 1.f);
      EXPECT_TRUE(v->imgItemUnlockProgressBackground->sprite) << "the item's picture on both images";
    }
    EXPECT_EQ(ItemStatus(), c.atEnd);
    // The opening must be finished and the screen closed before the next case binds the same
    // presenter again.
    Await(opening);
    manager->CloseAllScreen();
    Seconds(0.5f);
  }
  // One sound for each of the three openings; none is repeated when the count ends.
  EXPECT_EQ(sounds->played, (std::vector<std::string>{"victory", "victory", "victory"}));
}

TEST_F(EndGameScreens, WinShowsOnceTheThreeStarsAreIn) {
  std::shared_ptr<ScaffaWinScreenPresenter> win;
  auto opening = OpenWin(0, 0.5f, 3, false, false, false, true, &win);
  // The last star lands between 0.84 s and 0.94 s. Until then the bind is pending and the screen
  // may not report Opened.
  Seconds(0.84f);
  EXPECT_NE(win->GetScreenStatus(), screenflow::ScreenStatus::Opened) << "the bind waits for the last star";
  Seconds(0.1f);
  EXPECT_EQ(win->GetScreenStatus(), screenflow::ScreenStatus::Opened);
  Await(opening);
  auto* v = opening.Result()->View();
  for (auto& on : v->starRateView->StarOnList) EXPECT_TRUE(on->activeSelf());
  EXPECT_TRUE(opening.Result()->GlowTween() && opening.Result()->GlowTween()->IsActive()) << "the glow spins";

  // Without the stars the screen is open at once.
  manager->CloseAllScreen();
  Seconds(0.5f);
  EXPECT_FALSE(opening.Result()->GlowTween()) << "closing kills the spin";
  // Still three stars in the model, but the switch is off. The status is read with no time
  // stepped, so the bind must finish within the call.
  auto again = OpenWin(0, 0.5f, 3, false, false, false, false, &win);
  EXPECT_EQ(win->GetScreenStatus(), screenflow::ScreenStatus::Opened) << "no star wait";
  Await(again);
}

TEST_F(EndGameScreens, WinX2ShowsTheAdAndGrantsNothing) {
  // Readiness is keyed by placement name, so the flag must match the name the button waits for.
  // The 0.05 s after opening give the button time to notice it.
  adsService->ready["x2_reward"] = true;
  const int coins = data->Inventory()->GetCurrencyValue();
  auto win = Await(OpenWin(0, 0.5f, 0, false, false, false, false));
  Seconds(0.05f);
  auto* ads = win->View()->btnAds.get();
  EXPECT_TRUE(ads->interactable());
  ads->Press();
  EXPECT_EQ(adsService->shows, std::vector<std::string>{"x2_reward"});
  // The stock screen shows the ad but adds no coins, so the balance equals the one taken before
  // opening.
  EXPECT_EQ(data->Inventory()->GetCurrencyValue(), coins);
  win->View()->btnNext->Press();
  Seconds(0.6f);
  EXPECT_EQ(manager->CurrentActiveScreen().Value()->ScreenId(),
            screenflow::ScreenHelper::GetScreenId<ScaffaHomeSimpleScreenView>());
}

TEST_F(EndGameScreens, WinFailsItsBindWhenASwitchedIndicatorIsMissing) {
  auto win = Await(manager->GetScreen<ScaffaWinScreenPresenter>());
  win->View()->useStarRate = true;
  // The switch is on while the reference it needs is empty. The error has to end up in the
  // returned task as a fault, and the screen must not reach Opened.
  win->View()->starRateView = {};
  auto opening = manager->OpenScreen<ScaffaWinScreenPresenter, ScaffaWinScreenModel>(
      std::make_shared<ScaffaWinScreenModel>(ScaffaWinScreenModel{Item(), 0, 0.5f, 1}));
  Seconds(0.1f);
  ASSERT_TRUE(opening.IsCompleted());
  EXPECT_TRUE(opening.IsFaulted());
  EXPECT_NE(win->GetScreenStatus(), screenflow::ScreenStatus::Opened);
}

TEST_F(EndGameScreens, GameplayShowsTheLevelAndWaitsForTheSkipAd) {
  // The level is selected before opening because the label is filled during the bind.
  data->Levels()->SelectLevel(4);
  auto play = Open<ScaffaGameplayScreenPresenter>();
  auto* v = play->View();
  EXPECT_EQ(v->levelText->text, "Level 4");
  EXPECT_FALSE(v->btnSkip->interactable());
  // Readiness arrives after the screen is open, so the button must keep checking; it becomes
  // clickable within 0.05 s.
  adsService->ready["skip_level"] = true;
  Seconds(0.05f);
  EXPECT_TRUE(v->btnSkip->interactable());

  // Without the optional parts the bind only completes.
  manager->CloseAllScreen();
  Seconds(0.5f);
  // These references are emptied on the view that will be reused. The second open returns the same
  // presenter, so its bind meets the gaps and must skip them.
  v->levelText = {};
  v->btnSkip = {};
  auto again = Open<ScaffaGameplayScreenPresenter>();
  EXPECT_EQ(again, play);

  v->btnHome->Press();
  Seconds(0.6f);
  EXPECT_EQ(manager->CurrentActiveScreen().Value()->ScreenId(),
            screenflow::ScreenHelper::GetScreenId<ScaffaHomeTapToPlayScreenView>());
}

TEST_F(EndGameScreens, LosePlaysItsSoundAndDisposeStopsTheSkipWait) {
  auto lose = Open<ScaffaLoseScreenPresenter>();
  EXPECT_EQ(sounds->played, std::vector<std::string>{"lose"});
  // This raw pointer is read again after the screen has closed, so the view has to outlive the
  // close.
  auto* skip = lose->View()->SkipButton.get();
  EXPECT_TRUE(skip->IsWaiting());
  EXPECT_GT(adsService->readyPolls["replay"], 0);
  lose->View()->HomeButton->Press();
  Seconds(0.6f);
  EXPECT_FALSE(skip->IsWaiting()) << "the closed screen released its wait";
  EXPECT_EQ(manager->CurrentActiveScreen().Value()->ScreenId(),
            screenflow::ScreenHelper::GetScreenId<ScaffaHomeSimpleScreenView>());
}

TEST_F(EndGameScreens, TemplateSpriteAddressesBecomeSpritesAndAMissingOneIsOneErrorLine) {
  auto win = Await(manager->GetScreen<ScaffaWinScreenPresenter>());
  auto* v = win->View();
  EXPECT_EQ(v->imgLightGlow->sprite, assets->sprites.at("Win_Glow"));
  for (auto& star : v->starRateView->StarOnList)
    EXPECT_EQ(star->GetComponent<platform::Image>()->sprite, assets->sprites.at("Star"));

  platform::GameObject* odd = platform::GameObject::Create("Odd", canvasObj->transform());
  auto* image = odd->AddComponent<platform::Image>();
  image->spriteAddress = "No_Such_Sprite";
  platform::ConsoleCapture console;
  // The return value counts newly reported failures: 1 on the first call and 0 on the second,
  // though the sprite is still empty. The capture is created beforehand so that it covers both
  // calls.
  EXPECT_EQ(screenflow::ResolveTemplateSprites(odd, *assets), 1);
  EXPECT_EQ(screenflow::ResolveTemplateSprites(odd, *assets), 0) << "reported once";
  EXPECT_FALSE(image->sprite);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "No_Such_Sprite"), 1);
}

TEST_F(EndGameScreens, Op2WinHidesTheBannerWhileShownAndItsAdCallsTheHookOnce) {
  auto win = Open<ScafFaWinOp2ScreenPresenter>();
  EXPECT_EQ(sounds->played, std::vector<std::string>{"victory"});
  EXPECT_EQ(adsService->banner, std::vector<std::string>{"hide"});
  win->View()->btnNext->Press();  // does nothing on the stock screen
  win->View()->btnX2Reward->Press();
  // This placement is spelled differently from the other win screen's "x2_reward"; the two are
  // separate keys.
  EXPECT_EQ(adsService->shows, std::vector<std::string>{"x2Reward"});
  // Opening another screen replaces the win screen, and its disposal brings the banner back.
  Open<ScaffaHomeSimpleScreenPresenter>();
  Seconds(0.5f);
  EXPECT_EQ(adsService->banner, (std::vector<std::string>{"hide", "show 320x50"})) << "disposed: the banner again";
}

TEST_F(EndGameScreens, Op2LoseContinuesOnlyAfterACompletedAd) {
  struct Continuing : ScaffaLoseOp2Presenter {
    using ScaffaLoseOp2Presenter::ScaffaLoseOp2Presenter;
    void AfterWatchAd() override { ++continued; }
    int continued = 0;
  };
  // A game's subclass gets the hook.
  auto lose = std::make_shared<Continuing>(bus, log, adsService, sounds);
  // This presenter is built by hand with no view, so OnContinue is called directly instead of
  // through a button.
  lose->OnContinue();
  EXPECT_EQ(lose->continued, 1);
  // A show that does not complete is still recorded, which is why the list holds two entries while
  // the hook ran once.
  adsService->completeShows = false;
  lose->OnContinue();
  EXPECT_EQ(lose->continued, 1) << "a failed ad calls nothing";
  EXPECT_EQ(adsService->shows, (std::vector<std::string>{"Lose_Continue", "Lose_Continue"}));

  auto stock = Open<ScaffaLoseOp2Presenter>();
  EXPECT_EQ(sounds->played, std::vector<std::string>{"lose"});
  EXPECT_TRUE(adsService->banner.empty()) << "the lose screen leaves the banner alone";
  stock->View()->btnContinue->Press();
  // Two requests from the hand-built presenter plus one from the button, all on the same ad
  // service.
  EXPECT_EQ(adsService->shows.size(), 3u);
}

// The ratio is multiplied by 100, rounded to a whole number and grouped in thousands: 0.996 gives
// 99.6 and so 100%, and 12.5 gives 1,250%.
TEST(WinProgressText, FormatsLikeTheNumberFormat) {
  EXPECT_EQ(ScaffaWinScreenPresenter::FormatProgress(0.4f), "40%");
  EXPECT_EQ(ScaffaWinScreenPresenter::FormatProgress(0.996f), "100%");
  EXPECT_EQ(ScaffaWinScreenPresenter::FormatProgress(12.5f), "1,250%");
  EXPECT_EQ(ScaffaWinScreenPresenter::FormatProgress(0), "0%");
}

}  // namespace
}  // namespace featurescreens::testkit
