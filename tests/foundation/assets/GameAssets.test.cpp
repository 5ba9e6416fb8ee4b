/*
 * Follows a key through GameAssets from loading to loaded to released, then checks the sprite
 * fallback that LoadImageHelper builds on it. A CountingLoader stands between GameAssets and the
 * real loader, so the call counts show whether a request reused a stored handle or started a new
 * load, and its flags make a start or a release throw. Ordinary loads complete on an engine step,
 * which is why tests call Frame between a request and the checks on its outcome; forced loads
 * complete inside the call.
 */
#include "foundation/assets/GameAssets.h"

#include <gtest/gtest.h>

#include "foundation/assets/LoadImageHelper.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace foundation {
namespace {

using platform::AsyncOperationHandle;
using platform::ConsoleCapture;
using platform::ConsoleLevel;
using platform::Engine;
using platform::Sprite;

/// The real loader, counting calls; it can be told to throw when a load starts.
class CountingLoader : public platform::IAssetLoader {
 public:
  // A private loader with its own catalogue, so a test can empty the catalogue without touching
  // the shared instance.
  platform::AddressLoader inner{platform::AssetCatalogue::Build(platform::AssetsRoot())};
  int loads = 0, releases = 0;
  bool throwOnStart = false, throwOnRelease = false;

  AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request) override {
    // Counted before the throw, so a load that fails to start is included. Scene loads add to the
    // same counter; instantiations do not.
    ++loads;
    if (throwOnStart) throw std::runtime_error("disk on fire");
    return inner.LoadAssetAsync(key, request);
  }
  AsyncOperationHandle<> LoadSceneAsync(const std::string& key, platform::LoadSceneMode mode, bool activate,
                                        int priority) override {
    ++loads;
    return inner.LoadSceneAsync(key, mode, activate, priority);
  }
  AsyncOperationHandle<> InstantiateAsync(const std::string& key, platform::Vector3 p, platform::Quaternion r,
                                          platform::Transform* parent, bool track) override {
    return inner.InstantiateAsync(key, p, r, parent, track);
  }
  void Release(const AsyncOperationHandle<>& handle) override {
    ++releases;
    // Throws before forwarding, so the release is counted but the inner loader still holds the
    // asset.
    if (throwOnRelease) throw std::runtime_error("no");
    inner.Release(handle);
  }
  using IAssetLoader::LoadAssetAsync;
};

class GameAssetsTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    loader = std::make_shared<CountingLoader>();
    assets = std::make_shared<GameAssets>(loader);
  }
  void TearDown() override {
    // The assets object goes before the loader it was built on, and both go while the engine is
    // still running.
    assets.reset();
    loader.reset();
    EngineFixture::TearDown();
  }
  void Frame() { Engine::Step(1 / 60.f); }
  std::shared_ptr<CountingLoader> loader;
  std::shared_ptr<GameAssets> assets;
};

TEST_F(GameAssetsTest, RequestsForOneKeyShareOneLoadAndMoveToLoadedOnCompletion) {
  auto a = assets->LoadAssetAsync<Sprite>("None_Texture");
  auto b = assets->LoadAssetAsync<Sprite>("None_Texture");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(loader->loads, 1);
  EXPECT_TRUE(assets->IsLoading("None_Texture"));
  Frame();
  EXPECT_FALSE(assets->IsLoading("None_Texture"));
  EXPECT_TRUE(assets->IsLoaded("None_Texture"));
  // A request after completion gets the stored handle back, already done, so the load count stays
  // at 1.
  auto c = assets->LoadAssetAsync<Sprite>("None_Texture");
  EXPECT_TRUE(c == a);
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(loader->loads, 1);
  // Automatic release records the key for the active scene.
  auto keys = assets->AutoUnloadKeys(platform::SceneManager::GetActiveScene().name());
  // Three requests were made for the key, yet it is listed once.
  EXPECT_EQ(keys, std::vector<std::string>{"None_Texture"});
}

TEST_F(GameAssetsTest, AFailedLoadStaysStoredUntilReleased) {
  auto a = assets->LoadAssetAsync<Sprite>("no_such_sprite");
  Frame();
  EXPECT_EQ(a.Status(), platform::AsyncOperationStatus::Failed);
  // Loaded here means finished, not usable: a failed handle is kept like a good one and handed to
  // later callers. Only a release clears it, so the load count is 1 until then and 2 after the
  // retry.
  EXPECT_TRUE(assets->IsLoaded("no_such_sprite"));
  EXPECT_TRUE(assets->LoadAssetAsync<Sprite>("no_such_sprite") == a);
  assets->ReleaseAsset("no_such_sprite");
  auto b = assets->LoadAssetAsync<Sprite>("no_such_sprite");
  EXPECT_FALSE(b == a);
  EXPECT_EQ(loader->loads, 2);
}

TEST_F(GameAssetsTest, ReleaseTwiceWarnsWithTheKey) {
  (void)assets->ForceLoadAsset<Sprite>("None_Texture");
  // Capturing starts after the load, so only output from the two releases is compared.
  ConsoleCapture capture;
  assets->ReleaseAsset("None_Texture");
  EXPECT_EQ(loader->releases, 1);
  // The key is already gone, so this call warns and stops before reaching the loader; the release
  // count stays at 1.
  assets->ReleaseAsset("None_Texture");
  EXPECT_EQ(loader->releases, 1);
  EXPECT_EQ(capture.Texts(ConsoleLevel::Warning),
            std::vector<std::string>{
                "[GameAssets] Cannot ReleaseAsset RuntimeKey 'None_Texture': It is not loading or loaded."});
}

TEST_F(GameAssetsTest, ReleaseDuringLoadingIsNotUndoneByTheCompletion) {
  auto old = assets->LoadAssetAsync<Sprite>("None_Texture");
  assets->ReleaseAsset("None_Texture");
  EXPECT_FALSE(assets->IsLoading("None_Texture"));
  // The load was released while in flight. Its completion must not put the key back among the
  // loaded ones.
  Frame();
  EXPECT_FALSE(assets->IsLoaded("None_Texture"));

  // A newer load of the key, started while an older one is still running, is not disturbed by the old one.
  auto first = assets->LoadAssetAsync<Sprite>("None_Texture");
  assets->ReleaseAsset("None_Texture");
  auto second = assets->LoadAssetAsync<Sprite>("None_Texture");
  EXPECT_FALSE(first == second);
  // Both loads of the key can complete in this frame. The older completion must leave the entry
  // alone, because the stored handle now belongs to the second load.
  Frame();
  EXPECT_TRUE(assets->IsLoaded("None_Texture"));
  EXPECT_TRUE(assets->LoadAssetAsync<Sprite>("None_Texture") == second);
  EXPECT_NE(second.Result(), nullptr);
}

TEST_F(GameAssetsTest, ALoadThatThrowsAtStartLogsAndGivesAnEmptyHandle) {
  loader->throwOnStart = true;
  ConsoleCapture capture;
  // The exception stays inside GameAssets: the caller gets an invalid handle, and the key is not
  // left marked as loading.
  auto h = assets->LoadAssetAsync<Sprite>("None_Texture");
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(assets->IsLoading("None_Texture"));
  EXPECT_EQ(capture.Texts(ConsoleLevel::Error),
            std::vector<std::string>{"Unable to load load assets None_Texture, error: disk on fire"});
}

TEST_F(GameAssetsTest, AReleaseThatThrowsIsLogged) {
  (void)assets->ForceLoadAsset<Sprite>("None_Texture");
  loader->throwOnRelease = true;
  ConsoleCapture capture;
  // The loader's exception does not reach the caller; it becomes one error line naming the key.
  assets->ReleaseAsset("None_Texture");
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "[GameAssets] Unable to Release None_Texture"), 1);
}

TEST_F(GameAssetsTest, PreloadChecksItsKeysAndStartsEveryLoad) {
  // The cast selects the pointer overload, which a bare nullptr would not name clearly. A null
  // list and an empty one are both rejected.
  EXPECT_THROW(assets->PreloadAsync<Sprite>("", static_cast<const std::vector<std::string>*>(nullptr)),
               std::invalid_argument);
  try {
    assets->PreloadAsync<Sprite>("", std::vector<std::string>{});
    FAIL();
  } catch (const std::invalid_argument& e) {
    // The exception carries just the argument's name, not a sentence.
    EXPECT_STREQ(e.what(), "keys");
  }
  auto handles = assets->PreloadAsync<Sprite>("Level", {"None_Texture"});
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_FALSE(handles[0].IsDone()) << "preloading awaits nothing";
  Frame();
  // The key is filed under the scene name passed to the preload, not under the active scene.
  EXPECT_EQ(assets->AutoUnloadKeys("Level"), std::vector<std::string>{"None_Texture"});
}

TEST_F(GameAssetsTest, ForceLoadFinishesInlineWithoutAFrame) {
  // Passing false opts out of automatic release, so the active scene's list stays empty even
  // though the sprite is loaded.
  auto sprite = assets->ForceLoadAsset<Sprite>("None_Texture", false);
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(assets->IsLoaded("None_Texture"));
  EXPECT_TRUE(assets->AutoUnloadKeys(platform::SceneManager::GetActiveScene().name()).empty());
  // A missing asset yields null from a forced load instead of an exception.
  EXPECT_EQ(assets->ForceLoadAsset<Sprite>("missing"), nullptr);
}

TEST_F(GameAssetsTest, LoadLocalSpriteFallsBackToNoneTexture) {
  LoadImageHelper helper(assets);
  auto missing = helper.LoadLocalSprite("no_such_icon");
  auto present = helper.LoadLocalSprite("None_Texture");
  // The missing icon needs two loads in turn, its own and then the fallback, so several frames are
  // allowed for the tasks to settle.
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(missing.IsCompleted());
  ASSERT_NE(missing.Result(), nullptr);
  EXPECT_EQ(missing.Result()->name, "None_Texture");
  // The fallback and the direct request use the same key, so both tasks end with the same sprite
  // object.
  EXPECT_EQ(present.Result(), missing.Result()) << "one load per key";
}

TEST_F(GameAssetsTest, LoadLocalSpriteFailsWhenTheFallbackIsMissingToo) {
  // With an empty catalogue None_Texture cannot be found either, so the fallback fails as well.
  loader->inner.catalogue() = platform::AssetCatalogue();
  LoadImageHelper helper(assets);
  auto task = helper.LoadLocalSprite("no_such_icon");
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Status(), platform::TaskStatus::Faulted);
  // The task stores the load error and throws it when the result is read, so callers need to check
  // the status or be ready to catch.
  EXPECT_THROW((void)task.Result(), platform::AssetLoadError);
}

}  // namespace
}  // namespace foundation
