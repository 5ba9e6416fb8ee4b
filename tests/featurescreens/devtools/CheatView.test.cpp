// The shipped cheat panel "OrlaviCheatView": made from its template in a scene, opened by the secret
// gesture, and its controls at work; drawn headless as docs/gallery/OrlaviCheatView.png shows it
// (TINTORA_GALLERY_DIR=<folder> writes the PNG there, else the temp folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "featurescreens/devtools/CheatTools.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "foundation/di/SceneScope.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HeadlessGL.h"

namespace featurescreens::testkit {
namespace {

/// What the panel takes from the scene's container.
struct Services {
  // Inventory and levels are filled in by CheatScope's factories when they are first resolved and
  // are null until then; settings and currencies must be set before the scope is created.
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory;
  std::shared_ptr<GameFeaturesSetting> settings;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levels;
  std::shared_ptr<playerdata::ScaffaCurrencyBlueprint> currencies;
};
// AddComponent passes no arguments to CheatScope, so the scope finds its services through this
// pointer. SetUp sets it before adding the component.
Services* g_services = nullptr;

class CheatScope : public foundation::SceneScope {
 protected:
  void Configure(platform::ContainerBuilder& b) override {
    playerdata::testkit::DeclareSignals(b);
    b.RegisterInstance(g_services->settings);
    b.RegisterInstance(g_services->currencies);
    // The assignment hands the same object to the container and to the test. As a singleton it is
    // made once, so the balance the test reads is the one the panel changes.
    b.Register<playerdata::ScaffaInventoryDataController>(
         std::function<std::shared_ptr<playerdata::ScaffaInventoryDataController>(platform::Container&)>(
             [](platform::Container& c) {
               return g_services->inventory = std::make_shared<playerdata::ScaffaInventoryDataController>(
                          std::make_shared<playerdata::ScaffaInventoryData>(), nullptr, g_services->currencies, nullptr,
                          c.Resolve<foundation::SignalBus>(), nullptr, nullptr, nullptr);
             }),
         platform::Lifetime::Singleton)
        .AsSelf();
    // Built the same way, so that the test can read the level the panel selects.
    b.Register<playerdata::ScaffaLevelDataController>(
         std::function<std::shared_ptr<playerdata::ScaffaLevelDataController>(platform::Container&)>(
             [](platform::Container& c) {
               return g_services->levels = std::make_shared<playerdata::ScaffaLevelDataController>(
                          nullptr, std::make_shared<playerdata::ScaffaUserLevelData>(),
                          c.Resolve<foundation::SignalBus>(), nullptr);
             }),
         platform::Lifetime::Singleton)
        .AsSelf();
  }
};

class CheatViewTest : public ::testsupport::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    UseDevTools();
    platform::TypeRegistry::Instance().RegisterModule("tests.featurescreens.devtools", [](platform::TypeRegistry& r) {
      r.Register<CheatScope>().Namespace("tests");
    });
  }
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // Time, tweens and the asset loader are shared by the whole process, so each test starts by
    // clearing what an earlier one left.
    platform::Time::Reset();
    platform::TweenManager::Instance().Reset();
    platform::AddressLoader::SetInstance(nullptr);
    // The tap position and the pixel read in the drawing test are given for this screen size.
    platform::Screen::SetResolution(540, 960);
    services.settings = std::make_shared<GameFeaturesSetting>();
    // The default is the circle gesture, so three taps must be chosen before the panel is made and
    // picks its detector.
    services.settings->cheatActiveBy = OrlaviCheatActiveType::TripleTap;
    services.currencies = playerdata::testkit::ShippedTable<playerdata::ScaffaCurrencyBlueprint>("ScaffaCurrency");
    // Must come before the scope is created below, because Configure reads it.
    g_services = &services;
    GameObject* scopeObj = platform::GameObject::Create("SceneScope");
    scope = scopeObj->AddComponent<CheatScope>();
    bus = scope->GetContainer()->Resolve<foundation::SignalBus>();
    bus->Subscribe<playerdata::ChangeLevelCreativeSignal>(
        [this](const playerdata::ChangeLevelCreativeSignal& s) { levelsFired.push_back(s.Level); });

    // The interface the panel switches off and on.
    ui = platform::GameObject::Create("RootUICanvas");
    ui->AddComponent<platform::Canvas>();
    ui->AddComponent<screenflow::RootUICanvas>();

    // Waiting for completion turns the asynchronous load into a plain call, so SetUp needs no
    // frames here.
    auto tpl = platform::AddressLoader::Instance()
                   .LoadAssetAsync<platform::ObjectTemplate>("OrlaviCheatView")
                   .WaitForCompletion();
    ASSERT_NE(tpl, nullptr);
    // Made after the scope and the interface canvas, since the panel draws its services from the
    // scene's container.
    view = platform::Object::Instantiate(*tpl)->GetComponent<OrlaviCheatView>();
    ASSERT_NE(view, nullptr);
  }
  // The scene is torn down first and the pointer cleared last, because CheatScope's factories go
  // through it.
  void TearDown() override {
    EngineFixture::TearDown();
    platform::TweenManager::Instance().Reset();
    g_services = nullptr;
  }
  using GameObject = platform::GameObject;

  static void Frames(int n = 1) {
    // Steps of a tenth of a second make tap timing easy to count in frames.
    for (int i = 0; i < n; ++i) platform::Engine::Step(0.1f);
  }
  // Down and up fall in separate frames, so a tap lasts two frames and the presses of successive
  // taps are 0.2 seconds apart.
  static void Tap() {
    platform::InputEvents::Instance().Enqueue({0, platform::PointerPhase::Down, {500, 900}});
    Frames();
    platform::InputEvents::Instance().Enqueue({0, platform::PointerPhase::Up, {500, 900}});
    Frames();
  }
  // The view object itself stays in the scene; open or closed is the active state of its
  // container.
  bool Open() const { return view->goContainer->activeSelf(); }

  Services services;
  CheatScope* scope = nullptr;
  std::shared_ptr<foundation::SignalBus> bus;
  GameObject* ui = nullptr;
  OrlaviCheatView* view = nullptr;
  std::vector<int> levelsFired;
};

TEST_F(CheatViewTest, TheTemplateBindsEveryControlAndStartsClosed) {
  EXPECT_TRUE(view->goContainer);
  EXPECT_TRUE(view->btnClose);
  EXPECT_TRUE(view->onOffUI);
  EXPECT_TRUE(view->ddCurrencyLabel);
  EXPECT_TRUE(view->btnCurrency);
  EXPECT_TRUE(view->inputCurrencyValue);
  EXPECT_TRUE(view->btnAddCurrency);
  EXPECT_TRUE(view->inputLevel);
  EXPECT_TRUE(view->btnChangeLevel);
  EXPECT_FALSE(Open());
  // The detector's concrete type shows that the panel took cheatActiveBy from the settings made in
  // SetUp.
  EXPECT_NE(dynamic_cast<TripleTapCheatDetector*>(view->Detector()), nullptr) << "the setting chose three taps";
}

TEST_F(CheatViewTest, ThreeQuickTapsOpenThePanelWhoseControlsAddCurrencyAndJumpLevels) {
  Tap();
  Tap();
  // Two taps must not be enough, so the third one is what opens the panel.
  EXPECT_FALSE(Open());
  Tap();
  ASSERT_TRUE(Open());
  ASSERT_FALSE(view->ddCurrencyOptions.empty());
  EXPECT_EQ(view->ddCurrencyOptions, services.currencies->Keys()) << "the currency table's ids, in table order";
  EXPECT_EQ(view->ddCurrencyLabel->text, view->ddCurrencyOptions.front());

  const std::string first = view->ddCurrencyOptions.front();
  // Later checks compare against this value, so they do not depend on the balance a new inventory
  // starts with.
  const int before = services.inventory->GetCurrencyValue(first);
  view->inputCurrencyValue->text = "250";
  view->btnAddCurrency->Press();
  // The addition is read after a few frames, not straight after the press.
  Frames(3);
  EXPECT_EQ(services.inventory->GetCurrencyValue(first), before + 250);
  view->inputCurrencyValue->text = "lots";
  view->btnAddCurrency->Press();
  Frames(3);
  EXPECT_EQ(services.inventory->GetCurrencyValue(first), before + 250) << "an amount that does not parse adds nothing";

  // Stepping to another currency can be tested only if the shipped table has more than one.
  if (view->ddCurrencyOptions.size() > 1) {
    // One press moves the selection from the first option to the second, and the label follows at
    // once.
    view->btnCurrency->Press();
    EXPECT_EQ(view->ddCurrencyLabel->text, view->ddCurrencyOptions[1]);
    const std::string second = view->ddCurrencyOptions[1];
    const int had = services.inventory->GetCurrencyValue(second);
    view->inputCurrencyValue->text = "5";
    view->btnAddCurrency->Press();
    Frames(3);
    // Proves that the amount goes to the currency now selected and not to the first one.
    EXPECT_EQ(services.inventory->GetCurrencyValue(second), had + 5);
  }

  view->inputLevel->text = "12";
  view->btnChangeLevel->Press();
  // Read with no frame in between: the level and its signal change within the press itself.
  EXPECT_EQ(services.levels->CurrentLevel(), 12);
  EXPECT_EQ(levelsFired, (std::vector<int>{12}));
  view->inputLevel->text = "twelve";
  view->btnChangeLevel->Press();
  // Still the single entry from before, so text that is not a number fired no second signal.
  EXPECT_EQ(levelsFired, (std::vector<int>{12}));

  auto* uiCanvas = ui->GetComponent<platform::Canvas>();
  // The toggle disables the canvas component and leaves its object alone. A second press brings it
  // back, so the switch works both ways.
  view->onOffUI->Button()->Press();
  EXPECT_FALSE(uiCanvas->enabled()) << "the interface is switched off";
  EXPECT_FALSE(view->onOffUI->isOn);
  view->onOffUI->Button()->Press();
  EXPECT_TRUE(uiCanvas->enabled());

  view->btnClose->Press();
  EXPECT_FALSE(Open());
}

TEST_F(CheatViewTest, TheOpenPanelIsDrawnAsShipped) {
  // Drawing needs an OpenGL context, which a machine may lack; the test is then skipped, not
  // failed.
  if (!testsupport::HeadlessBackend()) GTEST_SKIP() << "no headless OpenGL ES 3; the panel is not drawn";
  // The empty deleter keeps the engine from destroying a backend that belongs to the test support
  // code and is used again below.
  platform::Engine::SetRenderBackend(
      std::shared_ptr<platform::IRenderBackend>(testsupport::HeadlessBackend(), [](platform::IRenderBackend*) {}));
  Tap();
  Tap();
  Tap();
  ASSERT_TRUE(Open());
  // Further frames after opening, so that the image read next shows the open panel.
  Frames(2);
  auto frame = testsupport::HeadlessBackend()->ReadFrame();
  const char* dir = std::getenv("TINTORA_GALLERY_DIR");
  // A variable that is set but empty counts as unset and falls back to the temp folder.
  const std::filesystem::path folder =
      dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  EXPECT_TRUE(testsupport::HeadlessBackend()->SaveScreenshot(folder / "OrlaviCheatView.png"));
  // Put back before the colour checks, so later tests do not draw through the headless backend.
  // The frame has already been read by then.
  platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
  // The amber header band across the panel's top, left of its title.
  const platform::Color32 header = frame->GetPixel(80, 480 + 280);
  // Bounds in place of an exact colour leave room for small differences in rendering: strong red,
  // fairly strong green and little blue make amber.
  EXPECT_GT(header.r, 230);
  EXPECT_GT(header.g, 160);
  EXPECT_LT(header.b, 90);
}

}  // namespace
}  // namespace featurescreens::testkit
