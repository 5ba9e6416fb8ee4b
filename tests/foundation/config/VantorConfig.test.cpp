/*
 * Checks how a JSON config asset becomes a config object and how its entries are then found by
 * class. Each fixture test writes assets into a temporary resources folder that TINTORA_ASSETS
 * points to, loads one and queries it, with the console captured where log lines matter. The
 * "$type" names in the JSON are resolved through the process-wide type registry, so the entry
 * classes have to be registered before loading. The last test runs without the fixture and loads
 * whatever asset the process normally sees.
 */
#include "foundation/config/VantorConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Console.h"
#include "platform/data/SettingsAssets.h"

namespace foundation {
namespace {

using platform::ConsoleCapture;
using platform::ConsoleLevel;

struct BlueprintConfig : IGameConfig {
  std::string currentBlueprintVersion = "0.0.1";
  bool isResourceMode = true;
};
// Adds nothing to its base, so it differs from BlueprintConfig by class alone; that is what the
// exact-class lookup is tested with.
struct SpecialBlueprintConfig : BlueprintConfig {};
// Deliberately left out of the registry, to show that a lookup and its log line also work for a
// class the registry does not know.
struct AnalyticConfig : IGameConfig {};

// The namespace lets the JSON name an entry as "cfgtest.BlueprintConfig" or by its simple name;
// the tests use both forms.
void RegisterConfigs(platform::TypeRegistry& r) {
  platform::JsonType(r.Register<BlueprintConfig>("BlueprintConfig").Namespace("cfgtest").Interface<IGameConfig>())
      .Member("currentBlueprintVersion", &BlueprintConfig::currentBlueprintVersion)
      .Member("isResourceMode", &BlueprintConfig::isResourceMode);
  r.Register<SpecialBlueprintConfig>("SpecialBlueprintConfig").Namespace("cfgtest").Base<BlueprintConfig>();
}

// The registry lives as long as the process while the fixture calls this for each test, so the
// module name serves as the guard against registering twice.
void RegisterOnce() {
  if (!platform::TypeRegistry::Instance().HasModule("vantor-config-test"))
    platform::TypeRegistry::Instance().RegisterModule("vantor-config-test", [](platform::TypeRegistry& r) {
      // Another module in the same process may already have registered VantorConfig, in which case
      // these types must not be added a second time.
      if (!r.Find<VantorConfig>()) RegisterLogTypes(r);
      RegisterConfigs(r);
    });
}

/// A resources folder of its own, pointed at by TINTORA_ASSETS for the test's life.
class VantorConfigTest : public ::testing::Test {
 protected:
  std::filesystem::path root;
  // The variable's value before the test. It stays empty both when the variable was unset and when
  // it was set to nothing, and TearDown unsets it in either case.
  std::string previous;
  void SetUp() override {
    if (const char* a = std::getenv("TINTORA_ASSETS")) previous = a;
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer rather than
    // a literal. The unique folder keeps test runs from seeing each other's assets.
    std::string pattern = (std::filesystem::temp_directory_path() / "tintora-assets-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "Resources" / "GameConfigs");
    setenv("TINTORA_ASSETS", root.c_str(), 1);
    RegisterOnce();
  }
  void TearDown() override {
    if (previous.empty())
      unsetenv("TINTORA_ASSETS");
    else
      setenv("TINTORA_ASSETS", previous.c_str(), 1);
    std::filesystem::remove_all(root);
  }
  // Writes an asset that Load can find as "GameConfigs/" plus the name. The stream is a temporary,
  // so it is flushed and closed at the end of the statement, before any Load that follows; an
  // asset of the same name is replaced.
  void Asset(const std::string& name, const std::string& text) {
    std::ofstream(root / "Resources" / "GameConfigs" / (name + ".json")) << text;
  }
};

TEST_F(VantorConfigTest, FindsConfigsByExactClass) {
  Asset("VantorConfig", R"({"configVersion":"2","gameConfigs":[
      {"$type":"cfgtest.BlueprintConfig","currentBlueprintVersion":"1.2.3"},
      {"$type":"SpecialBlueprintConfig"}]})");
  // Without an argument Load reads GameConfigs/VantorConfig, the asset written just above.
  auto config = VantorConfig::Load();
  EXPECT_EQ(config->ConfigVersion(), "2");
  auto blueprint = config->GetGameConfig<BlueprintConfig>();
  ASSERT_TRUE(blueprint);
  EXPECT_EQ(blueprint->currentBlueprintVersion, "1.2.3");
  EXPECT_EQ(typeid(*blueprint), typeid(BlueprintConfig)) << "a subclass entry does not match";
  EXPECT_TRUE(config->HasGameConfig<SpecialBlueprintConfig>());
  EXPECT_FALSE(config->HasGameConfig<AnalyticConfig>());
}

TEST_F(VantorConfigTest, MissingConfigGivesItsFixedLineAndNothing) {
  Asset("Empty", R"({"gameConfigs":[]})");
  auto config = VantorConfig::Load("GameConfigs/Empty");
  // Capturing starts after the load, so the exact comparison below covers the lookups alone. Two
  // lookups but one line also shows that HasGameConfig reports absence silently while
  // GetGameConfig logs it.
  ConsoleCapture capture;
  EXPECT_EQ(config->GetGameConfig<BlueprintConfig>(), nullptr);
  EXPECT_FALSE(config->HasGameConfig<BlueprintConfig>());
  EXPECT_EQ(capture.Texts(ConsoleLevel::Log),
            std::vector<std::string>{"Don't find any game config with type = BlueprintConfig"});
  // A class that no subsystem registered is still named by its simple name.
  capture.Clear();
  EXPECT_EQ(config->GetGameConfig<AnalyticConfig>(), nullptr);
  EXPECT_EQ(capture.Texts(ConsoleLevel::Log),
            std::vector<std::string>{"Don't find any game config with type = AnalyticConfig"});
}

TEST_F(VantorConfigTest, SetUpErrors) {
  // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees the exception
  // and can check its type.
  EXPECT_THROW(
      {
        try {
          (void)VantorConfig::Load("GameConfigs/Missing");
        } catch (const platform::ResourceNotFoundError& e) {
          EXPECT_STREQ(e.what(), "GameConfigs/Missing not found");
          throw;
        }
      },
      platform::ResourceNotFoundError);
  // A path that climbs out, an absolute path and one that starts inside the folder before climbing
  // out are all refused with the same error type as a missing asset.
  for (const char* outside : {"../GameConfigs/VantorConfig", "/etc/passwd", "GameConfigs/../../x"})
    EXPECT_THROW((void)VantorConfig::Load(outside), platform::ResourceNotFoundError) << outside;
  // Lookup goes by exact class, so two entries of one class would be ambiguous; loading fails
  // instead of picking one. The truncated JSON after it gives a different error type, so the two
  // causes can be told apart.
  Asset("Twice", R"({"gameConfigs":[{"$type":"BlueprintConfig"},{"$type":"BlueprintConfig"}]})");
  EXPECT_THROW((void)VantorConfig::Load("GameConfigs/Twice"), std::logic_error);
  Asset("Broken", R"({"gameConfigs":[)");
  EXPECT_THROW((void)VantorConfig::Load("GameConfigs/Broken"), platform::JsonReadError);
}

// A single unresolvable entry costs one error line, and the load goes on to the entries after it.
TEST_F(VantorConfigTest, UnknownEntryIsAnErrorLineAndTheOthersStay) {
  Asset("Mixed", R"({"gameConfigs":[{"$type":"NotAConfig"},{"$type":"BlueprintConfig"}]})");
  ConsoleCapture capture;
  auto config = VantorConfig::Load("GameConfigs/Mixed");
  EXPECT_TRUE(config->HasGameConfig<BlueprintConfig>());
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "NotAConfig"), 1);
}

TEST_F(VantorConfigTest, SecretsComeOnlyFromTheAssetAndAreNeverLogged) {
  VantorConfig fresh;
  EXPECT_EQ(fresh.APIKey(), "");
  EXPECT_EQ(fresh.GameId(), "");
  Asset("VantorConfig", R"({"apiKey":"QWERTYUIOPASDF","gameId":"0f8fad5b-d9cb-469f-a165-70867728950e",
      "gameConfigs":[{"$type":"Nope"}]})");
  // The unknown entry in the asset and the lookup of an absent class are there to produce log
  // lines, so the loop at the end has text to search.
  ConsoleCapture capture;
  auto config = VantorConfig::Load();
  (void)config->GetGameConfig<AnalyticConfig>();
  EXPECT_EQ(config->APIKey(), "QWERTYUIOPASDF");
  for (const auto& line : capture.Lines()) {
    EXPECT_EQ(line.text.find("QWERTYUIOPASDF"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("0f8fad5b"), std::string::npos) << line.text;
  }
}

// Without the fixture TINTORA_ASSETS has the value the process started with, which depends on the
// fixture's TearDown having restored it after earlier tests.
TEST(ShippedVantorConfig, HasNoBuiltInKeyOrGameId) {
  // Reads the shipped asset as it is (its entries may name classes this test does not register).
  RegisterOnce();
  ConsoleCapture capture;
  auto config = VantorConfig::Load();
  EXPECT_EQ(config->APIKey(), "");
  EXPECT_EQ(config->GameId(), "");
}

}  // namespace
}  // namespace foundation
