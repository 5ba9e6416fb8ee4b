/*
 * Pins four small helpers to fixed expected values: a file digest, scene paths, a frame-rate
 * overlay and a version label. The digest tests run without an engine, on files in the temp folder
 * and on a path that does not exist. The others use the engine fixture: they build objects, step
 * the engine so that the components get to act, and then read the result. Both visual components
 * deactivate their own object during the first step, so the overlay test has to switch its object
 * on again before a label can be expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/utils/ExtensionMethod.h"
#include "foundation/utils/Fps.h"
#include "foundation/utils/GameInfoMono.h"
#include "foundation/utils/GameVersion.h"
#include "foundation/utils/MD5Utils.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using foundation::MD5Utils;

class SmallComponentsTest : public testsupport::EngineFixture {};

TEST(Md5UtilsTest, FileDigestIsTheStandardOneInUpperCase) {
  struct Case {
    std::string content, digest;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  // The process id in the folder name keeps two test runs on one machine from overwriting each
  // other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("md5utils-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  int i = 0;
  for (const auto& c : cases) {
    const auto file = folder / ("case" + std::to_string(i++));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is hashed. Binary mode keeps the bytes exactly as given.
    std::ofstream(file, std::ios::binary) << c.content;
    EXPECT_EQ(MD5Utils::GetMD5HashFromFile(file.string()), c.digest) << c.content;
  }
  std::filesystem::remove_all(folder);
}

TEST(Md5UtilsTest, MissingFileGivesEmptyTextAndOneExceptionLine) {
  platform::ConsoleCapture capture;
  EXPECT_EQ(MD5Utils::GetMD5HashFromFile("/nonexistent/folder/archive.zip"), "");
  // One exception line in total and one matching the path together mean that the single line names
  // the file.
  EXPECT_EQ(capture.Count(platform::ConsoleLevel::Exception), 1);
  EXPECT_EQ(capture.Count(platform::ConsoleLevel::Exception, "/nonexistent/folder/archive.zip"), 1);
}

TEST_F(SmallComponentsTest, HierarchyPathsJoinNamesFromTheRoot) {
  auto* canvas = platform::GameObject::Create("Canvas");
  auto* popup = platform::GameObject::Create("Popup", canvas->transform());
  // A slash inside a name is not escaped, so this one object looks like two levels in its path.
  auto* odd = platform::GameObject::Create("a/b", popup->transform());
  EXPECT_EQ(foundation::ExtensionMethod::Path(canvas), "Canvas");
  EXPECT_EQ(foundation::ExtensionMethod::Path(popup), "Canvas/Popup");
  EXPECT_EQ(foundation::ExtensionMethod::GetPath(odd->transform()), "Canvas/Popup/a/b");
}

TEST_F(SmallComponentsTest, FpsHidesItselfAndConvergesToTheFrameTime) {
  platform::Screen::SetResolution(1080, 1920);
  auto* object = platform::GameObject::Create("Fps");
  auto* fps = object->AddComponent<foundation::Fps>();
  platform::Engine::Step(1.0f / 60);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_TRUE(foundation::ImmediateGui::Draw().empty());

  object->SetActive(true);
  // Five seconds of equal frames give the displayed time room to settle within 1e-5 of 1/60 s. The
  // label then reads 1000 / 60 = 16.67, rounded to 16.7 ms.
  platform::Engine::StepFrames(300, 1.0f / 60);
  EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-5);
  auto labels = foundation::ImmediateGui::Draw();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(labels[0].fontSize, 38);
  EXPECT_EQ(labels[0].rect, (platform::Rect{0, 0, 1080, 38}));
  EXPECT_EQ(labels[0].color, (platform::Color{1, 0, 0, 1}));

  platform::Object::Destroy(object);
  platform::Engine::Step(1.0f / 60);
  EXPECT_TRUE(foundation::ImmediateGui::Draw().empty());
}

TEST_F(SmallComponentsTest, GameInfoWritesTheVersionAndHides) {
  auto* object = platform::GameObject::Create("Version");
  auto* text = object->AddComponent<platform::Text>();
  auto* info = object->AddComponent<foundation::GameInfoMono>();
  platform::Engine::Step(0.016f);
  EXPECT_EQ(text->text, "v1.1.2 - Build: 369 - 10/25/2024 14:09:00");
  // The test never assigns this field, so the component must have found the text on its own
  // object.
  EXPECT_EQ(info->gameInfoText.get(), text);
  EXPECT_FALSE(object->activeSelf());
}

}  // namespace
