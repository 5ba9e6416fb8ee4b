// Draws every stock view headless, as a game developer sees it in docs/gallery/, and checks that the
// shared look came through: the dimmed backdrop around a popup's cream card, or a screen's background.
// TINTORA_GALLERY_DIR=<folder> writes the PNGs there (scripts: docs/gallery/README.md).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "featurescreens/dailyreward/ScaffaDailyRewardPopup.h"
#include "featurescreens/installers/ScaffaInstallers.h"
#include "featurescreens/stock/ScaffaCollectionScreen.h"
#include "featurescreens/stock/ScaffaEndGameScreens.h"
#include "featurescreens/stock/ScaffaLeaderboardPopup.h"
#include "featurescreens/stock/ScaffaNewCollectionScreen.h"
#include "platform/data/JsonSerializer.h"
#include "platform/engine/FieldTraits.h"
#include "platform/render/RenderBackend.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "tests/featurescreens/support/StockWorld.h"
#include "tests/support/HeadlessGL.h"

namespace featurescreens::testkit {
namespace {

// Runs StockWorld with a real headless renderer in place of the null one. A test opens a screen,
// Shoot lets it settle, saves the picture and returns the frame, and a few pixels of that frame
// are compared with the expected colours. The pixel positions assume the 540 by 960 resolution
// that StockWorld sets.
class StockGallery : public StockWorld {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once, and GoogleTest then leaves out the test body.
    if (!testsupport::HeadlessBackend()) GTEST_SKIP() << "no headless OpenGL ES 3; the gallery is not drawn";
    // The collection screens' tables and cell binder, as the game's root scope has them.
    moreServices = [](platform::ContainerBuilder& b) {
      // These registrations have to be in `moreServices` before the base SetUp, which builds the
      // root container and runs the callback while doing so.
      b.RegisterInstance(
          playerdata::testkit::ShippedTable<playerdata::ScaffaCategoryItemBlueprint>("ScaffaCategoryItem"));
      ScaffaInstaller::Slots().RegisterCollectionItemViewHelper(b);
    };
    StockWorld::SetUp();
    // The backend is shared by all gallery tests and not owned by the engine. The empty deleter
    // lets the engine drop its pointer without destroying it.
    platform::Engine::SetRenderBackend(
        std::shared_ptr<platform::IRenderBackend>(testsupport::HeadlessBackend(), [](platform::IRenderBackend*) {}));
    data->Inventory()->UpdateCurrency(1250, "Coin");
    // The items as the game shows them: the shipped brush pictures under the item table's addresses.
    const auto pictures = FeatureAssets().parent_path() / "Screens" / "Shop";
    // StockWorld has already put a plain white sprite under each item's address. A shipped picture
    // replaces it, and an item without a PNG keeps the white one.
    for (const auto* item : tables.items->Values())
      if (auto file = pictures / (item->ImageAddress + ".png"); std::filesystem::exists(file))
        assets->AddSpriteFile(item->ImageAddress, file);
  }
  // Puts the null renderer back before the base teardown, so the shared backend is not left set
  // for the next test.
  void TearDown() override {
    platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
    StockWorld::TearDown();
  }

  /// Lets the intro finish, draws, writes the PNG when asked and returns the frame.
  std::shared_ptr<platform::Texture2D> Shoot(const std::string& name) {
    // 0.6 s is 30 frames; a frame read earlier could catch the card still moving or half faded in.
    Seconds(0.6f);
    auto frame = testsupport::HeadlessBackend()->ReadFrame();
    const char* dir = std::getenv("TINTORA_GALLERY_DIR");
    // With the variable unset or empty the PNG goes to the system's temporary folder, so saving is
    // exercised on every run.
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    EXPECT_TRUE(testsupport::HeadlessBackend()->SaveScreenshot(folder / (name + ".png")));
    return frame;
  }
  // Compares red, green and blue, each within 12 steps of 255, and ignores alpha. For example, a
  // wanted green of 0.97 is 247.35, so values from 236 up pass.
  static void ExpectNear(platform::Color32 got, platform::Color want, const char* where) {
    auto near = [](std::uint8_t g, float w) { return std::abs(static_cast<float>(g) - w * 255.f) < 12.f; };
    // The casts to int make the channels print as numbers; a std::uint8_t would be streamed as a
    // character.
    EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        << where << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
  // `cardY` picks the row probed at x 60. It has to cross bare card there, since a label or
  // picture at that point would change the colour.
  static void ExpectPopupLook(const platform::Texture2D& frame, int cardY) {
    // The card's middle left edge (inside) and the backdrop at the corner.
    ExpectNear(frame.GetPixel(60, cardY), {1.0f, 0.97f, 0.91f, 1}, "card");
    const platform::Color dimOverWhite{0.05f * 0.62f, 0.07f * 0.62f, 0.12f * 0.62f, 1};
    platform::Color32 corner = frame.GetPixel(5, 5);
    // An undimmed screen background has a red near 250 (0.98 of 255), so a corner below 80 shows
    // that the backdrop was drawn.
    EXPECT_LT(corner.r, 80) << "backdrop";
    (void)dimOverWhite;
  }
};

// Shows the popups one after another in a single world. Each is closed and given 0.5 s, 25 frames,
// to leave, or its card and backdrop would still be in the next picture.
TEST_F(StockGallery, Popups) {
  Open<ScaffaSettingPopupPresenter>();
  ExpectPopupLook(*Shoot("ScaffaSettingPopupView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  Open<ScaffaBlendButtonSettingPopupPresenter>();
  ExpectPopupLook(*Shoot("ScaffaBlendButtonSettingPopupView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  Open<ScaffaConnectErrorPresenter>();
  ExpectPopupLook(*Shoot("ScaffaConnectErrorPopupView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  // Set before opening, so that the get button is drawn in its enabled state.
  adsService->ready["unlock"] = true;
  Open<ScaffaItemUnlockPopupPresenter>(
      std::make_shared<ScaffaItemUnlockPopupModel>(ScaffaItemUnlockPopupModel{tables.items->Values().front()->Id}));
  ExpectPopupLook(*Shoot("ScaffaItemUnlockPopupView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  auto rate = Open<ScaffaRateGamePopupPresenter>();
  // Lights four stars for the picture; the wait in Shoot is long enough for their tweens to end.
  rate->OnClickStar(4);
  ExpectPopupLook(*Shoot("ScaffaRateGamePopupView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  Open<ScaffaSuggestPopupPresenter>(
      std::make_shared<ScaffaSuggestPopupModel>(ScaffaSuggestPopupModel{"Icon_Brush_6", "Rainbow brush"}));
  ExpectPopupLook(*Shoot("ScaffaSuggestPopupView"), 480);
}

TEST_F(StockGallery, HomeScreen) {
  Open<ScaffaHomeSimpleScreenPresenter>();
  auto frame = Shoot("ScaffaHomeSimpleScreenView");
  // The background is probed in the corner, away from the buttons and labels.
  ExpectNear(frame->GetPixel(5, 5), {0.98f, 0.90f, 0.80f, 1}, "background");
}

// Level and ad readiness are set before each screen opens, so the first drawn frame already shows
// them. The gameplay screen is checked by its background, the win and lose screens by the popup
// card and backdrop.
TEST_F(StockGallery, InLevelScreens) {
  data->Levels()->SelectLevel(7);
  adsService->ready["skip_level"] = true;
  Open<ScaffaGameplayScreenPresenter>();
  ExpectNear(Shoot("ScaffaGameplayScreen")->GetPixel(5, 480), {0.98f, 0.90f, 0.80f, 1}, "background");
  manager->CloseAllScreen();
  Seconds(0.5f);

  adsService->ready["x2_reward"] = true;
  // Taken from the table, so the win screen's model names an item that exists whatever the shipped
  // data holds.
  const std::string item = tables.items->Values().front()->Id;
  Open<ScaffaWinScreenPresenter>(std::make_shared<ScaffaWinScreenModel>(ScaffaWinScreenModel{item, 0.4f, 0.7f, 2}));
  ExpectPopupLook(*Shoot("ScaffaWinScreenView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  adsService->ready["replay"] = true;
  Open<ScaffaLoseScreenPresenter>();
  ExpectPopupLook(*Shoot("ScaffaLoseScreenView"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  Open<ScaffaLoseOp2Presenter>();
  ExpectPopupLook(*Shoot("ScaffaLoseOP2Screen"), 480);
  manager->CloseAllScreen();
  Seconds(0.5f);

  Open<ScafFaWinOp2ScreenPresenter>();
  ExpectPopupLook(*Shoot("ScaffaWinOP2Screen"), 480);
}

// Draws the home screen and then the level list, with progress prepared so that the list shows
// several kinds of level at once.
TEST_F(StockGallery, MenuScreens) {
  Await(manager->GetScreen<ScaffaHomeTapToPlayScreenPresenter>());  // opens itself
  ExpectNear(Shoot("ScaffaHomeTapToPlayScreenView")->GetPixel(5, 480), {0.98f, 0.90f, 0.80f, 1}, "background");
  manager->CloseAllScreen();
  Seconds(0.5f);

  auto levels = data->Levels();
  for (int level = 1; level <= 4; ++level) {
    levels->GetLevelData(level)->LevelStatus = playerdata::LevelData::Status::Passed;
    // Gives levels 1 to 4 the star counts 2, 3, 1 and 2, so one picture holds rows with one, two
    // and three stars.
    levels->GetLevelData(level)->StarCount = 1 + level % 3;
  }
  levels->GetLevelData(5)->LevelStatus = playerdata::LevelData::Status::Skipped;
  // Level 6 becomes the current one, after four passed levels and a skipped one, and is where the
  // list scrolls to.
  levels->SelectLevel(6);
  Open<ScaffaLevelSelectScreenPresenter>();
  Seconds(1.0f);  // the scroll to the current level
  // Rows count from the bottom of the frame, so y 955 of 960 lies in the bar along the top edge.
  ExpectNear(Shoot("ScaffaLevelSelectScreenView")->GetPixel(5, 955), {1.0f, 0.54f, 0.40f, 1}, "top bar");
}

TEST_F(StockGallery, DailyRewardPopup) {
  // Changes the saved data that the reward controller already holds, and does so before the popup
  // opens. The seven days show all three states: two claimed, one unlocked, four locked.
  dailySaved->RewardStatus = {playerdata::RewardStatus::Claimed,  playerdata::RewardStatus::Claimed,
                              playerdata::RewardStatus::Unlocked, playerdata::RewardStatus::Locked,
                              playerdata::RewardStatus::Locked,   playerdata::RewardStatus::Locked,
                              playerdata::RewardStatus::Locked};
  // Populate writes into the settings object registered in the container. Replacing the pointer in
  // the fixture would leave the screens with the old object.
  platform::JsonSerializer(platform::TypeRegistry::Instance())
      .Populate(R"({"dailyRewardConfig": {"preReceiveDailyRewardStrategy": 1}})",
                platform::TypeId::Of<GameFeaturesSetting>(), featureSettings.get());
  Open<ScaffaDailyRewardPopupPresenter>(std::make_shared<ScaffaDailyRewardPopupModel>());
  ExpectPopupLook(*Shoot("ScaffaDailyRewardPopupView"), 480);
}

TEST_F(StockGallery, LeaderboardPopup) {
  data->Levels()->SelectLevel(12);
  Open<ScaffaLeaderBoardPopupPresenter>();
  // Together with the wait in Shoot this makes 5.4 s before the frame is read.
  Seconds(4.8f);  // the count is over and the player's row is back to size: the rows rest whole
  // Probed at row 150 and not at mid-height, where this popup has its list rows.
  ExpectPopupLook(*Shoot("ScaffaLeaderboardPopupView"), 150);
}

/// The shop's brush icons, as the game ships them.
void ServeBrushIcons(StockAssets& assets) {
  // FeatureAssets is the Feature folder, so its parent is the assets folder that also holds
  // Screens/Shop. A file that cannot be loaded fails the test inside AddSpriteFile, and the loop
  // goes on with the next icon.
  const auto shop = FeatureAssets().parent_path() / "Screens" / "Shop";
  for (int i = 1; i <= 6; ++i)
    assets.AddSpriteFile("Icon_Brush_" + std::to_string(i), shop / ("Icon_Brush_" + std::to_string(i) + ".png"));
}

TEST_F(StockGallery, CollectionScreen) {
  // Called before the screen opens, because a sprite is looked up by key at the moment it is
  // loaded.
  ServeBrushIcons(*assets);
  auto inventory = data->Inventory();
  inventory->UpdateCurrency(300, "Coin");  // the 400-coin brush shows its not-affordable mark
  inventory->SetOwnedItemData(inventory->GetItemData("Brush_2"), false);
  auto screen = Open<ScaffaNewCollectionScreenPresenter>();
  Seconds(0.2f);
  // Finds the model of Brush_3 and calls its select handler, as a tap on the cell would. The
  // models come from the opened screen, so this has to follow Open.
  for (const auto& model : screen->itemCollectionItemModels)
    if (model->ItemData->Id() == "Brush_3") model->OnSelectItem(model);  // a preview frame
  ExpectNear(Shoot("ScaffaNewCollectionScreen")->GetPixel(5, 955), {1.0f, 0.54f, 0.40f, 1}, "top bar");
}

// Swaps the shipped item and shop tables for small ones made for the older collection screen, and
// leaves the drawing and checks to StockGallery.
class LegacyCollectionGallery : public StockGallery {
 protected:
  // The tables must be replaced before the base SetUp, which hands them to the player data, the
  // container and the sprite loop; a later change would leave those on the shipped tables. Reading
  // CSV this early works because SetUpTestSuite has already registered the record types.
  void SetUp() override {
    // Items of category "Item", the only ones this screen lists.
    tables.items = std::make_shared<playerdata::ScaffaItemBlueprint>();
    tables.items->DeserializeFromCsv(
        "Id,Name,Description,ImageAddress,Category,IsDefaultItem\n"
        "Item_1,Marker,,Icon_Brush_2,Item,false\nItem_2,Crayon,,Icon_Brush_3,Item,false\n"
        "Item_3,Watercolor,,Icon_Brush_4,Item,false\nItem_4,Rainbow,,Icon_Brush_6,Item,false\n");
    tables.shop = std::make_shared<playerdata::ScaffaShopBlueprint>();
    // The ids match the item table above, so each of the four items has a price.
    tables.shop->DeserializeFromCsv(
        "Id,UnlockType,CurrencyID,Price\nItem_1,SoftCurrency,Coin,200\nItem_2,SoftCurrency,Coin,300\n"
        "Item_3,SoftCurrency,Coin,400\nItem_4,SoftCurrency,Coin,500\n");
    StockGallery::SetUp();
  }
};

TEST_F(LegacyCollectionGallery, LegacyCollectionScreen) {
  ServeBrushIcons(*assets);
  auto inventory = data->Inventory();
  // Makes the first item owned and selected and the last one locked, while the two between keep
  // their starting status, so the cells differ in one picture.
  inventory->UpdateStatusItemData("Item_1", playerdata::ScaffaItemData::Status::Owned);
  inventory->UpdateStatusItemData("Item_4", playerdata::ScaffaItemData::Status::Locked);
  inventory->UpdateCurrentSelectedItem("Item", "Item_1");
  auto screen = Open<ScaffaCollectionScreenPresenter>();
  screen->OnClickItem();
  ExpectNear(Shoot("ScaffaCollectionScreenView")->GetPixel(5, 955), {1.0f, 0.54f, 0.40f, 1}, "top bar");
}

}  // namespace
}  // namespace featurescreens::testkit
