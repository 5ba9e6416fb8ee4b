// Every shipped level, finished (lines traced, parts painted in their correct colours), drawn by the
// renderer into one contact sheet. With TINTORA_WRITE_CONTACT_SHEET=1 the sheet is written to
// docs/levels-contact-sheet.png; otherwise to the temporary folder. Skips where headless GL is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gameplay/level/Level.h"
#include "platform/assets/PngImage.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "tests/gameplay/world/WorldScene.h"
#include "tests/support/HeadlessGL.h"

namespace gameplay {
namespace {

// Pixels per side of one level's square. The screen is set to the same size, so a frame fills
// exactly one cell of the 3 by 3 sheet.
constexpr int kCell = 240;

class ContactSheet : public testkit::WorldFixture {};

TEST_F(ContactSheet, EveryFinishedLevelDraws) {
  if (!testsupport::HeadlessBackend()) GTEST_SKIP() << "headless GL unavailable";
  platform::Screen::SetResolution(kCell, kCell);
  // The empty deleter keeps the engine from destroying a backend it does not own; the same backend
  // is still asked for frames below.
  platform::Engine::SetRenderBackend(
      std::shared_ptr<platform::IRenderBackend>(testsupport::HeadlessBackend(), [](platform::IRenderBackend*) {}));
  auto sheet = platform::Texture2D::Create(kCell * 3, kCell * 3);
  for (int n = 1; n <= 9; ++n) {
    auto* camObj = platform::GameObject::Create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform()->setPosition({0, 0, -10});
    auto* camera = camObj->AddComponent<platform::Camera>();
    camera->orthographicSize = 4.6f;
    camera->backgroundColor = {1, 1, 1, 1};
    auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>("Level_" + std::to_string(n));
    ASSERT_NE(tpl, nullptr);
    auto* obj = platform::Object::Instantiate(*tpl);
    auto* level = obj->GetComponent<Level>();
    localData->IndexSortingLayer = 1;
    for (auto& part : level->LevelParts) {
      part->ResetPercent();  // as the game manager does once the picture is placed
      part->CorrectLine->setPercent(1);
      part->ShowExtraLine();
      part->CreatePaintingRegion();
      if (!part->CreatePaintRegion) continue;
      part->ResetPainting();
      // One dab hands over the colour, and CompletePainting is relied on to fill the rest of the
      // part.
      part->Paint({0, 0}, part->Colors.at(static_cast<std::size_t>(part->CorrectIndex)));
      auto done = part->CompletePainting();
      part->ShowExtraPaint();
    }
    Frames(2);
    auto frame = testsupport::HeadlessBackend()->ReadFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width(), kCell);
    int inked = 0;
    // Levels run left to right from the top row, with y growing upwards: level 1 starts at (0,
    // 480), level 5 at (240, 240) and level 9 at (480, 0).
    const int ox = ((n - 1) % 3) * kCell, oy = (2 - (n - 1) / 3) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        auto c = frame->GetPixel(x, y);
        // The background is white, so one channel below 200 marks a drawn pixel. Pure yellow still
        // counts, through its blue.
        if (c.r < 200 || c.g < 200 || c.b < 200) ++inked;
        sheet->SetPixel(ox + x, oy + y, c);
      }
    // A tenth of the cell is 240 * 240 / 10 = 5760 pixels.
    EXPECT_GT(inked, kCell * kCell / 10) << "Level_" << n << " draws almost nothing";
    // The level and its camera go before the next round, or the pictures would pile up in one
    // frame.
    platform::Object::DestroyImmediate(obj);
    platform::Object::DestroyImmediate(camObj);
  }
  // Only the presence of the variable counts, not its value. The docs path is relative to the
  // working directory.
  const bool write = std::getenv("TINTORA_WRITE_CONTACT_SHEET") != nullptr;
  auto file = write ? std::filesystem::path("docs") / "levels-contact-sheet.png"
                    : std::filesystem::temp_directory_path() / "tintora-levels-contact-sheet.png";
  EXPECT_TRUE(platform::SavePngFile(*sheet, file));
  // Backend and resolution are engine-wide, so they are put back for the tests that run
  // afterwards.
  platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
  platform::Screen::Reset();
}

}  // namespace
}  // namespace gameplay
