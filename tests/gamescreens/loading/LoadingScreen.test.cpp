/*
 * Checks how the loading screen preloads its assets and how its scene is laid out and drawn. The
 * asset tests build a presenter over a trimmed catalogue, call Preload, and then step the engine
 * so that the loads it started can finish and count as progress. A recording asset service sits
 * between the presenter and the loader and keeps the order of requests. The scene test needs no
 * presenter: it builds the scene from its template, checks the references, and compares a rendered
 * frame with a stored picture.
 */
#include "gamescreens/loading/LoadingScreen.h"

#include <gtest/gtest.h>

#include "featurescreens/module/FeatureScreensModule.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/log/LogService.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/assets/PngImage.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/Canvas.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/support/EngineFixture.h"

namespace gamescreens {
namespace {

/// Counts every load the presenter asks for and finishes it through a loader over the given catalogue.
class CountingAssets : public foundation::GameAssets {
 public:
  using GameAssets::GameAssets;
  platform::AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request,
                                                  bool autoUnload, const std::string& scene) override {
    // The key is noted before the base class runs, so a load that fails is still listed.
    asked.push_back(key);
    return GameAssets::LoadAssetAsync(key, request, autoUnload, scene);
  }
  std::vector<std::string> asked;
};

// The presenter is not built in SetUp: a test that wants one calls Make, and the scene test leaves
// both pointers null.
class LoadingScreenTest : public testsupport::EngineFixture {
 protected:
  // The registries are shared singletons, so the types are registered once for the suite and not
  // before each test.
  static void SetUpTestSuite() {
    featurescreens::UseFeatureScreens();
    gameplay::UseGameplay();
    RegisterLoadingScreenTypes(platform::TypeRegistry::Instance(), platform::ComponentRegistry::Instance());
  }
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // The shared instance is replaced for each test and cleared in TearDown, so no test sees the
    // one before.
    featurescreens::ScaffaBaseScreenUtils::Instance() =
        std::make_shared<featurescreens::ScaffaBaseScreenUtils>(nullptr, nullptr);
  }
  void TearDown() override {
    // The presenter goes first, while the shared screen utils and the engine are still there for
    // its destructor.
    presenter.reset();
    featurescreens::ScaffaBaseScreenUtils::Instance() = nullptr;
    EngineFixture::TearDown();
  }
  /// The presenter over the shipped content, less the addresses in `missing`.
  void Make(const std::vector<std::string>& missing = {}) {
    auto full = platform::AssetCatalogue::Build(platform::AssetsRoot());
    platform::AssetCatalogue some;
    auto keys = LoadingScreenPresenter::LevelIconKeys();
    keys.push_back(LoadingScreenPresenter::MaskMaterialKey);
    for (const auto& k : keys) {
      // The key is looked up in the full catalogue even when it is in `missing`, so a key left out
      // on purpose is still known to exist in the content. The fatal assertion needs Make to
      // return void.
      ASSERT_NE(full.Find(k), nullptr) << k << " is not shipped";
      if (std::find(missing.begin(), missing.end(), k) == missing.end()) some.Add(*full.Find(k));
    }
    assets = std::make_shared<CountingAssets>(std::make_shared<platform::AddressLoader>(std::move(some)));
    auto bus = std::make_shared<foundation::SignalBus>(
        foundation::SignalBus::BrokerLookup([](platform::TypeId) { return std::shared_ptr<void>(); }));
    // Five of the constructor's arguments are null. A Preload that came to use one of them would
    // need a real object here.
    presenter = std::make_shared<LoadingScreenPresenter>(bus, std::make_shared<foundation::LogService>(), nullptr,
                                                         nullptr, nullptr, assets, nullptr, nullptr);
  }
  std::shared_ptr<CountingAssets> assets;
  std::shared_ptr<LoadingScreenPresenter> presenter;
};

TEST_F(LoadingScreenTest, PreloadAsksForTheNineIconsAndTheMaskOneStepEachAndReturnsAtOnce) {
  Make();
  platform::Task<void> preload = presenter->Preload();
  EXPECT_TRUE(preload.IsCompletedSuccessfully());
  // The whole list is compared, so a changed order or a repeated request fails as well as a
  // missing one.
  EXPECT_EQ(assets->asked,
            (std::vector<std::string>{"Level_1.icon", "Level_2.icon", "Level_3.icon", "Level_4.icon", "Level_5.icon",
                                      "Level_6.icon", "Level_7.icon", "Level_8.icon", "Level_9.icon", "maskSptire"}));
  EXPECT_EQ(presenter->LoadingSteps(), 10);
  // The loads complete in engine steps and not inside Preload. Progress counts finished steps, so
  // ten loads read as 10 and not as 1.
  for (int i = 0; i < 5; ++i) platform::Engine::Step(1.0f / 60);
  EXPECT_FLOAT_EQ(presenter->LoadingProgress(), 10.0f);
}

TEST_F(LoadingScreenTest, AMissingIconStillReturnsAtOnceAndTheOthersLoad) {
  platform::ConsoleCapture console;
  Make({"Level_5.icon"});
  platform::Task<void> preload = presenter->Preload();
  EXPECT_TRUE(preload.IsCompletedSuccessfully());
  // A step is counted when its load is asked for, so the missing fifth icon still makes ten.
  EXPECT_EQ(presenter->LoadingSteps(), 10);
  for (int i = 0; i < 5; ++i) platform::Engine::Step(1.0f / 60);
  // The failed handle is the base's concern: its step stays open, the nine others are done.
  EXPECT_FLOAT_EQ(presenter->LoadingProgress(), 9.0f);
}

TEST_F(LoadingScreenTest, TheShippedScenesBuildWithEveryReferenceFound) {
  platform::ConsoleCapture console;
  auto tpl = platform::ObjectTemplate::LoadFile(platform::AssetsRoot() / "App" / "LoadingScene.json");
  ASSERT_TRUE(tpl);
  // LoadScene finds the template by this name, so it has to be registered first.
  platform::SceneManager::RegisterSceneTemplate("0.LoadingScene", tpl);
  // Only the layout is checked here: with no root scope around, the scene's scope cannot build.
  platform::Scene scene = platform::SceneManager::LoadScene("0.LoadingScene");
  ASSERT_TRUE(scene.IsValid());
  auto* view = platform::Object::FindObjectOfType<featurescreens::ScaffaLoadingScreenView>(true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->name(), "LoadingScreenView");
  EXPECT_TRUE(view->LoadingSlider);
  EXPECT_TRUE(view->loadingProgressTxt);
  EXPECT_EQ(view->LoadingText, "Loading {0}%");
  auto* canvas = platform::Object::FindObjectOfType<screenflow::RootUICanvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(view->transform()->parent(), canvas->RootUIShowTransform());
  EXPECT_NE(platform::Object::FindObjectOfType<LoadingSceneScope>(), nullptr);
  // The capture was created before the template was read, so problems logged while loading or
  // building the scene are counted.
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning, "Template"), 0);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "Template"), 0);

  // What a player sees first: drawn offscreen at the default window size, half-way through loading.
  std::string error;
  auto backend = platform::render::HeadlessRenderBackend::Create(&error);
  // The layout checks have already run here, so a machine without OpenGL still gets them.
  if (!backend) GTEST_SKIP() << "no offscreen GL: " << error;
  platform::Screen::SetResolution(540, 960);
  platform::Engine::SetRenderBackend(backend);
  // The view shows itself when its presenter opens it; here it is shown by hand.
  if (auto* group = view->gameObject()->GetComponent<platform::CanvasGroup>()) group->alpha = 1;
  view->gameObject()->SetActive(true);
  // Both values are set to one half, leaving no gap between them that could change the picture
  // from step to step.
  view->Progress = 0.5f;
  view->visibleProgress = 0.5f;
  for (int i = 0; i < 3; ++i) platform::Engine::Step(1.0f / 60);
  auto frame = backend->ReadFrame();
  ASSERT_TRUE(frame);
  const auto golden = platform::AssetsRoot().parent_path() / "docs" / "screenshots" / "loading.png";
  // Setting the variable to anything, even an empty string, rewrites the picture. The frame is
  // then compared with the file just written.
  if (std::getenv("TINTORA_UPDATE_GOLDENS")) {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(platform::SavePngFile(*frame, golden));
  }
  auto expected = platform::LoadPngFile(golden, &error);
  ASSERT_TRUE(expected) << error;
  // The loop below indexes both pixel arrays with one counter, so the sizes must match first.
  ASSERT_EQ(expected->width(), frame->width());
  ASSERT_EQ(expected->height(), frame->height());
  auto a = frame->GetPixelData();
  auto b = expected->GetPixelData();
  // Keeps the largest difference of a single colour channel; alpha is ignored. A pixel of 200,
  // 100, 50 against 202, 100, 46 gives 4, and that one pixel is enough to fail the limit of 3.
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
  EXPECT_LE(worst, 3) << "the loading screen differs from docs/screenshots/loading.png";
  platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
}

}  // namespace
}  // namespace gamescreens
