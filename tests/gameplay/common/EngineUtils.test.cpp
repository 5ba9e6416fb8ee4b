/*
 * Checks the component lookup and transform helpers on live engine objects, then the loading of
 * the global configuration asset. The lookup tests follow a cached reference through being filled,
 * destroyed, refused by a check and filled again. Destruction and layout take effect later, so
 * those tests step the engine or force a rebuild before reading the outcome. The configuration is
 * a process-wide cached instance found under an assets root that can be redirected, and its
 * fixture resets the instance and the root around the tests.
 */
#include "gameplay/common/EngineUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "gameplay/common/GameGlobalConfiguration.h"
#include "platform/assets/AssetPaths.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Renderers.h"
#include "tests/support/EngineFixture.h"

namespace gameplay {
namespace {

class EngineUtilsTest : public ::testsupport::EngineFixture {};

TEST_F(EngineUtilsTest, GosLooksUpAgainOnceTheCachedComponentIsDestroyed) {
  auto* obj = platform::GameObject::Create("Holder");
  auto* first = obj->AddComponent<platform::MeshFilter>();
  // The owner is the transform because it must outlive the mesh filter destroyed below; a lookup
  // needs a living component on the object.
  auto* owner = obj->GetComponent<platform::Transform>();
  // Starts empty, so the first lookup has to search the object and fill it.
  platform::Ref<platform::MeshFilter> field;
  EXPECT_EQ(EngineUtils::GOS(owner, field), first);
  platform::Object::DestroyImmediate(first);
  platform::Engine::Step(0.01f);
  // The destroyed component must read as null, which sends the lookup searching again. Finding
  // nothing is not remembered, so the component added next is found.
  EXPECT_EQ(EngineUtils::GOS(owner, field), nullptr);  // nothing left to find
  auto* second = obj->AddComponent<platform::MeshFilter>();
  EXPECT_EQ(EngineUtils::GOS(owner, field), second);
}

TEST_F(EngineUtilsTest, GosPrefersInitialAndHonoursTheCheck) {
  auto* a = platform::GameObject::Create("A")->AddComponent<platform::MeshFilter>();
  auto* b = platform::GameObject::Create("B")->AddComponent<platform::MeshFilter>();
  // The field already holds a, which is alive and would normally be returned. The check is what
  // forces the replacement.
  platform::Ref<platform::MeshFilter> field(a);
  // The check refuses the cached value: initial gives the new one.
  auto* got = EngineUtils::GOS<platform::MeshFilter>(
      a, field, [&] { return b; }, [&](platform::MeshFilter* f) { return f == b; });
  EXPECT_EQ(got, b);
  // Initial gives nothing: the component on the own object is taken.
  platform::Ref<platform::MeshFilter> empty;
  // The owner is a itself, so the fallback search on its object finds a.
  EXPECT_EQ(EngineUtils::GOS<platform::MeshFilter>(a, empty, [] { return nullptr; }), a);
  // Plain values: replaced only when unset or refused.
  std::shared_ptr<int> value;
  int made = 0;
  auto make = [&] {
    ++made;
    return std::make_shared<int>(3);
  };
  // The first call makes the value and stores it. The second finds it set and does not run the
  // maker, so the count stays at one.
  EngineUtils::GOS<std::shared_ptr<int>>(value, make);
  EngineUtils::GOS<std::shared_ptr<int>>(value, make);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(*value, 3);
}

TEST_F(EngineUtilsTest, ClearChildrenDestroysDirectChildrenAtTheEndOfTheFrame) {
  auto* root = platform::GameObject::Create("Root");
  platform::GameObject::Create("A", root->transform());
  auto* b = platform::GameObject::Create("B", root->transform());
  // A grandchild, there to show that the walk covers direct children: it sees two and not three.
  platform::GameObject::Create("B1", b->transform());
  int seen = 0;
  EngineUtils::ForChildren(*root->transform(), [&](platform::Transform*) { ++seen; });
  EXPECT_EQ(seen, 2);
  EngineUtils::ClearChildren(*root->transform());
  // Destruction is deferred to the end of the frame, so the child count is read after a step.
  platform::Engine::Step(0.01f);
  EXPECT_EQ(root->transform()->childCount(), 0);
  auto* lone = platform::GameObject::Create("Lone");
  // Having no children is a normal case, not an error.
  EXPECT_NO_THROW(EngineUtils::ClearChildren(*lone->transform()));
  EXPECT_EQ(EngineUtils::Parent(*lone->transform()), nullptr);
  auto* c = platform::GameObject::Create("C", root->transform());
  EXPECT_EQ(EngineUtils::Parent(*c->transform()), root->transform());
}

TEST_F(EngineUtilsTest, RectTransformIsFoundAndItsSubtreePlacedAtOnce) {
  auto* plain = platform::GameObject::Create("Plain");
  EXPECT_EQ(EngineUtils::RectTransform(*plain->transform()), nullptr);
  // Null is what the lookup above returns for a plain transform, so the rebuild must accept it and
  // do nothing.
  EXPECT_NO_THROW(EngineUtils::ForceRebuildLayoutImmediate(nullptr));

  auto* panel = platform::GameObject::Create("Panel");
  auto* panelRect = panel->AddComponent<platform::RectTransform>();
  EXPECT_EQ(EngineUtils::RectTransform(*panel->transform()), panelRect);
  panelRect->setSizeDelta({200, 100});
  auto* corner = platform::GameObject::Create("Corner", panel->transform());
  auto* cornerRect = corner->AddComponent<platform::RectTransform>();
  // Both anchors at (1, 1) tie the child to the parent's upper right corner, so its position
  // depends on the parent's size.
  cornerRect->setAnchorMin({1, 1});
  cornerRect->setAnchorMax({1, 1});
  cornerRect->setAnchoredPosition({-10, -5});
  // The panel grows: the corner's transform follows only once the layout is rebuilt.
  panelRect->setSizeDelta({400, 300});
  EngineUtils::ForceRebuildLayoutImmediate(EngineUtils::RectTransform(*panel->transform()));
  // The corner lies at half the new size from the middle: 400 / 2 - 10 = 190 and 300 / 2 - 5 =
  // 145. With the old size it would be 90 and 45.
  EXPECT_FLOAT_EQ(corner->transform()->localPosition().x, 190.f);
  EXPECT_FLOAT_EQ(corner->transform()->localPosition().y, 145.f);
}

class GlobalConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override { GameGlobalConfiguration::ResetInstance(); }
  // The redirected root and the cached instance are global, so both are cleared before the folder
  // they came from is deleted. If a test never called UseResources, the folder path is empty and
  // nothing is removed.
  void TearDown() override {
    platform::SetAssetsRoot({});
    GameGlobalConfiguration::ResetInstance();
    std::filesystem::remove_all(dir_);
  }
  // Writes the given number of configuration assets and points the assets root at them. It does
  // not reset the cached instance, so it takes effect only if none is cached yet.
  void UseResources(int copies) {
    dir_ = std::filesystem::temp_directory_path() / ("p4-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Resources");
    for (int i = 0; i < copies; ++i)
      std::ofstream(dir_ / "Resources" / ("Config" + std::to_string(i) + ".json"))
          << R"({"type":"GameGlobalConfiguration","LineMaterial":{"name":"L","color":[1,0,0,1]}})";
    // An asset of another type is present in each setup and must not be counted as a
    // configuration.
    std::ofstream(dir_ / "Resources" / "Other.json") << R"({"type":"Something"})";
    platform::SetAssetsRoot(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(GlobalConfigurationTest, ShippedAssetHoldsTheDotMeshAndBothMaterials) {
  auto config = GameGlobalConfiguration::Instance();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(config->DotMesh, nullptr);
  EXPECT_GT(config->DotMesh->vertexCount(), 2);
  // Three indices make a triangle, and each vertex needs its own texture coordinate.
  EXPECT_EQ(config->DotMesh->triangles().size() % 3, 0u);
  EXPECT_EQ(config->DotMesh->uv().size(), config->DotMesh->vertices().size());
  ASSERT_NE(config->DotMaterial, nullptr);
  ASSERT_NE(config->LineMaterial, nullptr);
  EXPECT_EQ(GameGlobalConfiguration::Instance(), config);  // cached
  EXPECT_EQ(config->LevelCompleteCoins, 25);
}

TEST_F(GlobalConfigurationTest, LevelCoinsDefaultWhenAbsentAndRejectAnythingButAWholeAmount) {
  EXPECT_EQ(GameGlobalConfiguration::FromJson(nlohmann::json::object())->LevelCompleteCoins,
            GameGlobalConfiguration::kDefaultLevelCompleteCoins);
  // Zero is a valid amount and must not be mistaken for a missing value.
  EXPECT_EQ(GameGlobalConfiguration::FromJson({{"LevelCompleteCoins", 0}})->LevelCompleteCoins, 0);
  // A negative, a fraction, text, and a number beyond the 32-bit limit of 2147483647. The last
  // must be refused, not wrapped into some other amount.
  for (const char* bad : {R"({"LevelCompleteCoins": -5})", R"({"LevelCompleteCoins": 2.5})",
                          R"({"LevelCompleteCoins": "25"})", R"({"LevelCompleteCoins": 5000000000})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(GameGlobalConfiguration::FromJson(nlohmann::json::parse(bad)), std::invalid_argument);
  }
}

TEST_F(GlobalConfigurationTest, NoneOrSeveralGiveNullWithTheirErrorAndAreSearchedAgain) {
  struct Case {
    int copies;
    const char* message;
  } cases[] = {{0, "No instance of gameplay.GameGlobalConfiguration found in Resources folder."},
               {2, "Multiple instances of gameplay.GameGlobalConfiguration found in Resources folder."}};
  for (auto& c : cases) {
    UseResources(c.copies);
    // A new capture for each case starts the error count from zero.
    platform::ConsoleCapture console;
    EXPECT_EQ(GameGlobalConfiguration::Instance(), nullptr);
    EXPECT_EQ(GameGlobalConfiguration::Instance(), nullptr);
    // Two calls give two errors: a failed search is not cached but repeated.
    EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, c.message), 2) << c.copies;
    // Clears the folder so that the next setup holds exactly its own number of copies.
    std::filesystem::remove_all(dir_);
  }
  // No reset is needed here, because the failed searches above left nothing cached.
  UseResources(1);
  auto config = GameGlobalConfiguration::Instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->LineMaterial->color, platform::Color::red());
  // A field missing from the asset stays null and does not make the load fail.
  EXPECT_EQ(config->DotMesh, nullptr);
}

}  // namespace
}  // namespace gameplay
