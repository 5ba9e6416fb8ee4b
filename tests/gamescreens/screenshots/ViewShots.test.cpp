// Draws every game screen headless at 540 x 960 and writes it to the temp folder, or to TINTORA_SCREENSHOT_DIR
// (docs/screenshots/README.md refreshes the docs' pictures so): the pictures a person looks at, and a check that
// each view draws what it names.

#include <cstdlib>
#include <filesystem>

#include "ads/adtime/AdTimeServices.h"
#include "ads/installer/AdServiceInstaller.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "gamescreens/complete/LevelEndScreens.h"
#include "gamescreens/gallery/GalleryScreens.h"
#include "gamescreens/gallery/GallerySelectScreen.h"
#include "gamescreens/home/HomeScreen.h"
#include "gamescreens/popups/GamePopups.h"
#include "gamescreens/shop/ShopScreen.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "tests/gamescreens/support/ScreensWorld.h"
#include "tests/support/HeadlessGL.h"

namespace gamescreens::testkit {
namespace {

// An empty variable counts as unset, so both cases fall back to a folder under the system's temp
// directory.
std::filesystem::path ShotDir() {
  const char* env = std::getenv("TINTORA_SCREENSHOT_DIR");
  // A test run never writes into the source tree; the docs' folder is asked for by name.
  return env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "tintora-screenshots";
}

// Adds a real offscreen backend, a main camera and the ad registrations to the screens world, so
// that the screens can be drawn and saved.
class ViewShots : public ScreensWorld {
 protected:
  void SetUp() override {
    // The skip returns before the world is built. TearDown still runs after a skipped SetUp, so it
    // tests the same condition and leaves early.
    if (!testsupport::HeadlessBackend()) GTEST_SKIP() << "no headless OpenGL ES 3; screenshots skipped";
    // Set before the base SetUp, so that the container built there includes the ad signals and the
    // helper that the break popup needs.
    extra = [](platform::ContainerBuilder& b) {
      ads::AdServiceInstaller::DeclareAdSignals(b);
      b.Register<ads::BreakAdsViewHelper>(platform::Lifetime::Singleton).AsSelf();
    };
    ScreensWorld::SetUp();
    // The backend belongs to testsupport and is used again by later tests, so the shared pointer
    // gets a deleter that does nothing.
    platform::Engine::SetRenderBackend(
        std::shared_ptr<platform::IRenderBackend>(testsupport::HeadlessBackend(), [](platform::IRenderBackend*) {}));
    auto* cam = platform::GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    cam->gameObject()->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    // In bytes this is about 237, 232, 219, the numbers Shoot compares each pixel with. Change the
    // two together, or the background itself will count as drawn content.
    cam->backgroundColor = {0.93f, 0.91f, 0.86f, 1};
  }
  void TearDown() override {
    if (!testsupport::HeadlessBackend()) return;
    ScreensWorld::TearDown();
    platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
  }
  /// Draws a few frames, writes `<name>.png` and returns the frame.
  std::shared_ptr<platform::Texture2D> Shoot(const std::string& name) {
    // Gives opening animations time to end, so the picture shows the screen at rest.
    Run(0.6f);
    std::filesystem::create_directories(ShotDir());
    auto file = ShotDir() / (name + ".png");
    // This only asks for a capture. The file is written while the next frames are drawn, so they
    // must run before it is looked for.
    platform::render::ScreenCapture::CaptureScreenshot(file);
    Frames(2);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    auto frame = testsupport::HeadlessBackend()->ReadFrame();
    // Something besides the background is drawn.
    std::size_t differing = 0;
    // A pixel counts when at least one channel is more than 12 away from the background: 230, 232,
    // 219 does not, 220, 232, 219 does.
    const auto px = frame->GetPixelData();
    for (const auto& p : px)
      if (std::abs(int(p.r) - 237) > 12 || std::abs(int(p.g) - 232) > 12 || std::abs(int(p.b) - 219) > 12) ++differing;
    // More than one pixel in fifty must differ. At 540 x 960 that is over 10368 of 518400.
    EXPECT_GT(differing, px.size() / 50) << name << " draws almost nothing";
    return frame;
  }
};

// All the pictures come from one world, so coins, levels and owned items set for one screen are
// still there for the next. Each screen is closed before another opens, which keeps it out of the
// following picture.
TEST_F(ViewShots, EveryScreenAndPopup) {
  auto home = Get<HomeScreenPresenter>();
  Frames(2);
  bus->Fire(playerdata::LevelStartedSignal(1));
  Frames(3);
  Shoot("home");
  // The task is held and not awaited, because the picker stays open until a colour is pressed.
  // Awaiting it here would wait for a tap that comes later.
  auto pick =
      home->OpenColorPickerAsync({{0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.75f, 0.4f, 1}, {0.3f, 0.5f, 0.95f, 1}}, 1, {});
  home->View()->btnTapToStart->Press();
  Shoot("home_color_picker");
  home->BtnColors()[1]->Button->Press();
  Frames(2);

  auto complete = std::make_shared<LevelCompleteScreenModel>();
  complete->Progress = 0.6f;
  inventory->UpdateCurrency(315, "Coin");
  levels->PassCurrentLevel(0);  // a first win: the screen pays its coins
  auto levelComplete = Open<LevelCompleteScreenPresenter>(complete);
  Run(1.5f);
  EXPECT_TRUE(levelComplete->View()->coinReward->activeSelf());
  Shoot("level_complete");
  Await(levelComplete->CloseViewAsync());

  auto brush = std::make_shared<ProgressScreenModel>();
  brush->BrushID = "Brush_2";
  auto progress = Open<ProgressScreenPresenter>(brush);
  Run(2.5f);
  Shoot("reward_brush");
  Await(progress->CloseViewAsync());

  // The returned data is dropped; the call is made for what it does in the inventory, and it comes
  // before the shop opens.
  for (const auto* record : data.items->Values()) inventory->GetItemData(record->Id);
  inventory->SetOwnedItemData(inventory->GetItemData("Brush_1"), true);
  nativeAds->fill = true;  // the ad cells as a player sees them, with the network's ad in them
  auto shop = Open<ShopScreenPresenter>();
  Run(1.1f);
  Shoot("shop");
  Await(shop->CloseViewAsync());

  // Sets up a mix for the list: gallery 2 is finished and gallery 1 is only part of the way.
  data.levelData->CurrentLevel = 4;
  data.localData->IdToStatus[2] = gameplay::UserLocalData::GalleryStatusTypes::Done;
  data.localData->GalleryProgress[2] = 99;  // a finished gallery has every part coloured
  data.localData->GalleryProgress[1] = 3;
  auto galleries = Open<GallerySelectScreenPresenter>();
  Run(1.1f);
  Shoot("gallery_select");
  Await(galleries->CloseViewAsync());

  auto gallery = Open<GalleryScreenPresenter>();
  // Held like the colour picker's task: the question stays on screen for the picture until the
  // complete button is pressed.
  auto ask = gallery->ShowAskForCompleteGalleryAsync(1, {}, 0);
  Shoot("gallery_painting");
  gallery->View()->btnComplete->Press();
  Frames(2);
  Await(gallery->CloseViewAsync());

  auto doneModel = std::make_shared<GalleryCompleteScreenModel>();
  doneModel->GalleryId = 1;
  auto galleryDone = Open<GalleryCompleteScreenPresenter>(doneModel);
  Shoot("gallery_complete");
  Await(galleryDone->CloseViewAsync());

  auto settingsPopup = Open<SettingsPopupPresenter>();
  // One toggle is switched off so that the picture shows both states.
  settingsPopup->View()->tglSound->setIsOn(false);
  Shoot("settings");
  Await(settingsPopup->CloseViewAsync());

  auto special = Open<SpecialLevelPopupPresenter>();
  Shoot("special_level");
  Await(special->CloseViewAsync());

  auto creative = Open<CreativeScreenPresenter>();
  Shoot("creative");
  Await(creative->CloseViewAsync());

  auto offline = Open<NoInternetPopupPresenter>();
  Shoot("no_internet");
  Await(offline->CloseViewAsync());

  // The ad wrapper's break before an interstitial, and its toast when no rewarded ad is ready.
  auto breakAds = Open<ads::BreakAdsPopupPresenter>();
  EXPECT_EQ(breakAds->CurrentTransform()->parent(), overlay) << "an overlay popup";
  Shoot("break_ads");
  Await(breakAds->CloseViewAsync());

  auto* toast = platform::GameObject::Create("ToastHost")->AddComponent<ads::ToastController>();
  // The component was added to a bare object, so its panel has to be built before a toast can be
  // shown.
  toast->BuildDefaultLayout();
  ASSERT_TRUE(toast->toastObj && toast->toastObj->GetComponent<platform::Image>()) << "the template's panel";
  toast->ShowToast("There is no Ads!", 0, 0, ads::ToastPosition::Center);
  Shoot("toast");
}

TEST_F(ViewShots, TheHomeScreenHoldsAtAWideAspect) {
  // The size is set before the presenter is fetched, so the home screen is laid out at 4:3 from
  // the start.
  platform::Screen::SetResolution(960, 720);
  Get<HomeScreenPresenter>();
  Frames(2);
  bus->Fire(playerdata::LevelStartedSignal(2));
  Shoot("home_landscape");
}

}  // namespace
}  // namespace gamescreens::testkit
