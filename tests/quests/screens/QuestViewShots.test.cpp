// Draws the quest popup and the racing popup headless at 540 x 960 into the temp folder, or into
// TINTORA_SCREENSHOT_DIR (see docs/screenshots/README.md): the pictures a person looks at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/Canvas.h"
#include "quests/screens/ScaffaQuestPopup.h"
#include "quests/screens/ScaffaRacingEventScreen.h"
#include "tests/quests/support/QuestTestWorld.h"
#include "tests/support/EngineFixture.h"

namespace quests::testkit {
namespace {

// Creates the headless backend on first use and keeps it for the whole process. A failed attempt
// is kept as null too, so the error is printed once and later calls return null without trying
// again.
platform::render::HeadlessRenderBackend* Backend() {
  static std::shared_ptr<platform::render::HeadlessRenderBackend> backend = [] {
    std::string error;
    auto b = platform::render::HeadlessRenderBackend::Create(&error);
    if (!b) std::fprintf(stderr, "headless GL unavailable: %s\n", error.c_str());
    return b;
  }();
  return backend.get();
}

// An unset and an empty variable are treated alike: both lead to the temp folder.
std::filesystem::path ShotDir() {
  const char* env = std::getenv("TINTORA_SCREENSHOT_DIR");
  // A test run never writes into the source tree; the docs' folder is asked for by name.
  return env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "tintora-screenshots";
}

// Sets up a camera and a canvas for drawing at 540 x 960. Without a backend the tests skip, and
// since googletest still calls TearDown after a skipped SetUp, TearDown makes the same check
// before undoing anything.
class QuestViewShots : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Backend()) GTEST_SKIP() << "no headless OpenGL ES 3; screenshots skipped";
    ::testsupport::ResetEngine();
    platform::Screen::SetResolution(540, 960);
    featurescreens::ScaffaBaseScreenUtils::Instance() = std::make_shared<featurescreens::ScaffaBaseScreenUtils>(
        std::make_shared<featurescreens::testkit::RecordingAnalytics>(),
        std::make_shared<featurescreens::testkit::RecordingClickSound>());
    // The deleter does nothing because the static in Backend() owns the object. The engine can
    // drop its pointer without destroying a backend that the next test needs.
    platform::Engine::SetRenderBackend(
        std::shared_ptr<platform::IRenderBackend>(Backend(), [](platform::IRenderBackend*) {}));
    auto* cam = platform::GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    cam->gameObject()->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    // In bytes this is about 237, 232, 219, the values Shoot compares against. Change both
    // together.
    cam->backgroundColor = {0.93f, 0.91f, 0.86f, 1};
    canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
  }
  void TearDown() override {
    if (!Backend()) return;
    featurescreens::ScaffaBaseScreenUtils::Instance().reset();
    ::testsupport::ResetEngine();
    // Puts the null backend back so that tests running later in this process do not draw through
    // OpenGL.
    platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
  }
  // Parents the view to the canvas so that it is laid out and drawn. The group's alpha is set to 1
  // by hand because no screen manager opens the view here.
  template <class TView>
  TView* Spawn(QuestWorld& world, const std::string& address) {
    auto tpl = world.scope->Resolve<foundation::IGameAssets>()->ForceLoadAsset<platform::ObjectTemplate>(address);
    platform::GameObject* made = tpl ? platform::Object::Instantiate(*tpl, canvas->transform()) : nullptr;
    TView* view = made ? made->GetComponent<TView>() : nullptr;
    EXPECT_NE(view, nullptr) << address;
    if (auto* group = made ? made->GetComponent<platform::CanvasGroup>() : nullptr) group->alpha = 1;  // shown
    return view;
  }
  /// Draws a few frames and writes `<name>.png`; checks that more than the background is drawn.
  void Shoot(const std::string& name) {
    Frames(0.3f);
    std::filesystem::create_directories(ShotDir());
    auto file = ShotDir() / (name + ".png");
    platform::render::ScreenCapture::CaptureScreenshot(file);
    // The capture is only requested above; the file is written while frames run, so two more pass
    // before it is looked for.
    Frames(2.0f / 60);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    auto frame = Backend()->ReadFrame();
    std::size_t differing = 0;
    const auto px = frame->GetPixelData();
    // A pixel counts as drawn when one channel is more than 12 away from the background, which
    // ignores small rounding differences. More than a tenth must count: at 540 x 960 that is over
    // 51,840 of 518,400 pixels.
    for (const auto& p : px)
      if (std::abs(int(p.r) - 237) > 12 || std::abs(int(p.g) - 232) > 12 || std::abs(int(p.b) - 219) > 12) ++differing;
    EXPECT_GT(differing, px.size() / 10) << name << " draws almost nothing";
  }
  platform::GameObject* canvas = nullptr;
};

// Uses the shipped quest table, so the picture follows changes in the game's data.
TEST_F(QuestViewShots, TheQuestPopupWithRowsInEveryStateAndTheChestStrip) {
  QuestWorld world(playerdata::testkit::ShippedCsv("ScaffaQuest"));
  auto manager = world.StartQuests();
  manager->Tick();
  // Enough coins for the coin quest: its row is ready to claim, the others still to play.
  auto earn = world.Inventory()->AddCurrency(60, "Coin");
  QuestWorld::Finish(earn);
  // The second tick lets the manager notice the 60 coins before the popup binds; without it the
  // coin quest could still be drawn as unfinished.
  manager->Tick();
  auto* view = Spawn<ScaffaQuestPopupView>(world, "ScaffaQuestPopupView");
  ASSERT_NE(view, nullptr);
  auto presenter = world.scope->Resolve<foundation::IDependencyContainer>()->Instantiate<ScaffaQuestPopupPresenter>();
  presenter->SetView(view);
  auto binding = presenter->BindData();
  QuestWorld::Finish(binding);
  Shoot("quest_popup");
}

// Both random sources have fixed seeds, so repeated runs draw the same race.
TEST_F(QuestViewShots, TheRacingPopupMidRace) {
  QuestWorld world(QuestCsv({}));
  auto racing = world.scope->Resolve<ScaffaEventRacingDataController>();
  racing->SetClock(world.clock);
  racing->Seed(3);
  std::mt19937_64 random{5};
  world.scope->Resolve<ScaffaEventRacingData>()->Init(playerdata::DateTime::Now(*world.clock), random);
  world.Inventory()->UpdateCurrency(420, "Coin");
  auto* view = Spawn<ScaffaRacingEventScreenView>(world, "ScaffaRacingEventScreenView");
  ASSERT_NE(view, nullptr);
  auto presenter =
      world.scope->Resolve<foundation::IDependencyContainer>()->Instantiate<ScaffaRacingEventScreenPresenter>();
  presenter->SetView(view);
  // The race was initialised at the earlier time. Moving the clock afterwards, and before
  // BindData, creates the thirty hours in which opponents score.
  world.clock->Advance(std::chrono::hours(30));  // the opponents have raced a while
  auto binding = presenter->BindData();
  QuestWorld::Finish(binding);
  // Lets the bars finish their opening animation, so the picture shows final values.
  Frames(1.2f);
  Shoot("racing_event");
  presenter->Dispose();
}

}  // namespace
}  // namespace quests::testkit
