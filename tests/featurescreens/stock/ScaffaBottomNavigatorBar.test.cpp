/*
 * Drives a bottom navigation bar through screen changes and tab presses, and observes its height,
 * its selected tab and the calls it causes on ads, vibration and audio. A small subclass maps two
 * screens to tabs and records hook calls, while the fixture assembles the bar from bare objects.
 * Opening a mapped screen raises the bar and selects its tab; opening another screen lowers it.
 * The slides and scale changes take time, so the tests advance the engine before reading final
 * values.
 */
#include "featurescreens/stock/ScaffaBottomNavigatorBar.h"

#include <gtest/gtest.h>

#include "featurescreens/stock/ScaffaEndGameScreens.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "foundation/audio/AudioService.h"
#include "platform/ui/RectTransform.h"
#include "tests/featurescreens/support/StockWorld.h"
#include "tests/featureservices/support/RecordingVibration.h"
#include "tests/support/RecordingAudio.h"

namespace featurescreens::testkit {
namespace {

using featureservices::testkit::RecordingVibration;
using testsupport::RecordingAudio;

/// Home is tab 0, level select tab 1; the bar shows on those two screens.
class TestBar : public ScaffaBottomNavigatorBarView {
 public:
  void RegisterScreens() override {
    allcurrentScreen[platform::TypeId::Of<ScaffaHomeSimpleScreenPresenter>()] = 0;
    allcurrentScreen[platform::TypeId::Of<ScaffaLevelSelectScreenPresenter>()] = 1;
  }
  void OnCLickButton(int index) override { clicked.push_back(index); }
  int DefaultActiveIndex() const override { return 0; }
  // A missing manager or no current screen counts as a reason to hide. Otherwise the runtime type
  // of the current screen is looked up in the registered map, so a screen has to be registered
  // under its concrete type.
  bool IsShouldShowBar() override {
    auto current = screenManager ? screenManager->CurrentActiveScreen().Value() : nullptr;
    return current && AllcurrentScreen().count(platform::TypeId(typeid(*current))) > 0;
  }
  std::vector<int> clicked;
};

class BottomBar : public StockWorld {
 protected:
  void SetUp() override {
    // The hook is set before the base SetUp runs, so the recording services are in place when the
    // container is built there.
    moreServices = [this](platform::ContainerBuilder& b) {
      b.RegisterInstance<featureservices::IVibrationService>(vibration);
      b.RegisterInstance<foundation::IAudioService>(audio);
    };
    StockWorld::SetUp();
  }
  TestBar* MakeBar() {
    platform::GameObject* go = platform::GameObject::Create("Bar", canvasObj->transform());
    // The bar object stays inactive while it is put together and is activated last. The bar
    // collects its tabs from buttonParent, so that reference has to be set before activation.
    go->SetActive(false);
    go->AddComponent<platform::RectTransform>()->setSizeDelta({0, 0});
    platform::GameObject* tabs = platform::GameObject::Create("Tabs", go->transform());
    for (int i = 0; i < 3; ++i) {
      platform::GameObject* tab = platform::GameObject::Create("Tab" + std::to_string(i), tabs->transform());
      tab->AddComponent<platform::RectTransform>();
      auto* view = tab->AddComponent<BottomBarNavigatorTabButtonView>();
      view->Button = platform::Ref<platform::Button>(tab->AddComponent<platform::Button>());
      platform::GameObject* icon = platform::GameObject::Create("Icon", tab->transform());
      icon->AddComponent<platform::RectTransform>();
      view->TabIcon = platform::Ref<platform::Image>(icon->AddComponent<platform::Image>());
      platform::GameObject* name = platform::GameObject::Create("Name", tab->transform());
      name->AddComponent<platform::RectTransform>();
      view->TabName = platform::Ref<platform::Text>(name->AddComponent<platform::Text>());
      if (i == 2) tab->SetActive(false);  // an inactive tab is not one of the bar's
    }
    auto* bar = go->AddComponent<TestBar>();
    bar->buttonParent = platform::Ref<platform::Transform>(tabs->transform());
    go->SetActive(true);
    return bar;
  }
  static float HeightOf(TestBar* bar) { return bar->GetComponent<platform::RectTransform>()->sizeDelta().y; }

  std::shared_ptr<RecordingVibration> vibration = std::make_shared<RecordingVibration>();
  std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
};

TEST_F(BottomBar, SlidesWithTheScreensAndTradesPlacesWithTheBanner) {
  struct Case {
    bool withBanner;
    float up;
    std::vector<std::string> banner;  // after creation, a bar screen and a screen without the bar
  };
  const Case cases[] = {
      {false, 250, {"show 320x50", "hide", "show 320x50"}},
      {true, 480, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withBanner);
    featureSettings->showBottomBarWithBanner = c.withBanner;
    // The ads recorder is shared by both cases, so it is emptied before the new bar makes its
    // first banner calls.
    adsService->banner.clear();
    manager->CloseAllScreen();
    Seconds(0.5f);
    auto* bar = MakeBar();
    // Three tabs are built and the third is inactive, which leaves two.
    ASSERT_EQ(bar->Buttons.size(), 2u);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(HeightOf(bar), -200) << "no screen wants it at creation";
    // Height reports the raised height even while the bar is still down at -200.
    EXPECT_EQ(bar->Height(), static_cast<int>(c.up));

    Open<ScaffaHomeSimpleScreenPresenter>();
    Seconds(0.25f);
    EXPECT_GT(HeightOf(bar), -200) << "on its way up";
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(HeightOf(bar), c.up);

    Open<ScaffaGameplayScreenPresenter>();
    // Gameplay is not in the map, so the bar goes back down. Without the banner setting, the
    // banner was hidden while the bar was up and is shown again now; with it, the bar rises to 480
    // and makes no banner call.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(HeightOf(bar), -200);
    EXPECT_EQ(adsService->banner, c.banner);
    // The bar is destroyed and the engine stepped before the next case, otherwise the old bar
    // would react to the same screens and add its own banner calls.
    platform::Object::Destroy(bar->gameObject());
    Seconds(0.05f);
  }
}

TEST_F(BottomBar, TheDefaultTabSkipsItsHookAndARegisteredScreenSelectsItsTab) {
  auto* bar = MakeBar();
  EXPECT_EQ(bar->CurrentActiveIndex, 0);
  EXPECT_TRUE(bar->Buttons[0]->IsActive);
  EXPECT_TRUE(bar->clicked.empty()) << "the default tab at creation runs no hook";

  // Pressing the tab that is already active still runs the hook, and a press also vibrates and
  // plays the click sound once.
  bar->Buttons[0]->Button->Press();
  EXPECT_EQ(bar->clicked, std::vector<int>{0});
  EXPECT_EQ(vibration->played.size(), 1u);
  EXPECT_EQ(audio->played, std::vector<std::string>{"click_button"});

  // Opened from elsewhere: its tab lights up and the hook runs too.
  Open<ScaffaLevelSelectScreenPresenter>();
  EXPECT_EQ(bar->CurrentActiveIndex, 1);
  EXPECT_TRUE(bar->Buttons[1]->IsActive);
  EXPECT_FALSE(bar->Buttons[0]->IsActive);
  EXPECT_EQ(bar->clicked, (std::vector<int>{0, 1}));
  Seconds(0.6f);
  // After the animation the active tab's icon is enlarged to 1.3 and the inactive tab's name is
  // shrunk to nothing.
  EXPECT_NEAR(bar->Buttons[1]->TabIcon->transform()->localScale().x, 1.3f, 1e-3f);
  EXPECT_NEAR(bar->Buttons[0]->TabName->transform()->localScale().x, 0.f, 1e-3f);

  // Two bar screens in a row move it once: it is already up.
  const auto banners = adsService->banner.size();
  Open<ScaffaHomeSimpleScreenPresenter>();
  EXPECT_EQ(adsService->banner.size(), banners);
}

TEST_F(BottomBar, ADestroyedBarNoLongerFollowsTheScreens) {
  auto* bar = MakeBar();
  platform::Object::Destroy(bar->gameObject());
  Seconds(0.05f);
  // Creating the bar already made a banner call, so the record is cleared to leave just what
  // happens after the destruction.
  adsService->banner.clear();
  Open<ScaffaLevelSelectScreenPresenter>();  // would select tab 1 and hide the banner
  Seconds(0.6f);
  EXPECT_TRUE(adsService->banner.empty());
}

}  // namespace
}  // namespace featurescreens::testkit
