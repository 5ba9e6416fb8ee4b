/*
 * Takes one tutorial step from screen display to completion inside a scope filled by
 * TutorialInstaller::RegisterTutorial. The fixture supplies what the step's table row names: a
 * button under the root canvas, a screen presenter type and a condition type. The test then works
 * through signals on the scope's bus: the scene-loaded signal puts the overlay under the root
 * canvas, the screen-shown signal starts the step, and a press on the button finishes it. The
 * finished step's id lands in the shared save object, which is what keeps the step from starting a
 * second time.
 */
#include "featureservices/tutorial/TutorialInstaller.h"

#include <gtest/gtest.h>

#include "featureservices/tutorial/ScaffaFTUE.h"
#include "featureservices/tutorial/TutorialHighlight.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/featureservices/support/ServicesWorld.h"
#include "tests/support/FakeScreenManager.h"
#include "tests/support/FakeScreenPresenter.h"

namespace featureservices::testkit {
namespace {

using namespace featureservices::tutorial;
using platform::GameObject;
using platform::Ref;
using platform::Transform;

class TutorialShopScreenPresenter : public testsupport::FakeScreenPresenter {
 public:
  TutorialShopScreenPresenter() : FakeScreenPresenter("shop") {}
};
// Compares text, not numbers: the row's ConditionDetail "2" passes, while "02" or "3" would hold
// the step back.
class PassedLevel : public IFtueCondition {
 public:
  std::string Id() const override { return "PassedLevel"; }
  bool IsPassedCondition(const std::string& data) override { return data == "2"; }
};

class TutorialInstallerTest : public HighlightFixture {
 protected:
  static void SetUpTestSuite() {
    HighlightFixture::SetUpTestSuite();
    // The table row refers to the presenter by its class name as plain text, so renaming either
    // class here means changing the CSV below as well.
    platform::TypeRegistry::Instance().RegisterModule(
        "tests.featureservices.tutorialinstaller", [](platform::TypeRegistry& r) {
          r.Register<TutorialShopScreenPresenter>().Namespace("tests").Interface<screenflow::IScreenPresenter>();
          r.Register<PassedLevel>().Namespace("tests").Interface<IFtueCondition>();
        });
  }
  void SetUp() override {
    HighlightFixture::SetUp();
    GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    screenflow::RootUICanvas* root = screens->MakeRootCanvas();
    // Name and parent are test data: the row's HighLightPath is RootUICanvas|Buy, so the object
    // has to sit under the root canvas and be called Buy.
    GameObject* buy = GameObject::Create("Buy", root->RootUIShowTransform());
    buy->AddComponent<platform::RectTransform>()->setSizeDelta({200, 80});
    buy->AddComponent<platform::Image>();
    buy->AddComponent<platform::Button>();
    buy->AddComponent<HighlightElement>();
    button = buy->GetComponent<platform::Button>();
    // The adjacent literals join into one header line and one row of 13 columns. Doubled quotes
    // are CSV escaping, so RequireCondition reads as
    // [{"RequireId":"PassedLevel","ConditionDetail":"2"}]. The empty NextStepId and PreviousSteps
    // leave the step without neighbours.
    table->DeserializeFromCsv(
        "Id,EnableTrigger,NextStepId,PreviousSteps,ScreenLocation,RequireTriggerComplete,RequireCondition,"
        "HighLightPath,"
        "ButtonCanClick,Radius,HandAnchor,HandRotation,HandSizeDelta\n"
        "Buy,true,,,TutorialShopScreenPresenter,,"
        "\"[{\"\"RequireId\"\":\"\"PassedLevel\"\",\"\"ConditionDetail\"\":\"\"2\"\"}]\",RootUICanvas|Buy,true,70,Top,"
        "0|0|0,96|120\n");
  }
  void TearDown() override {
    // The scope is disposed while the engine is still up; left to the member's destructor, that
    // would happen after the base class had torn everything down.
    world.reset();
    HighlightFixture::TearDown();
  }

  std::shared_ptr<testsupport::FakeScreenManager> screens = std::make_shared<testsupport::FakeScreenManager>();
  std::shared_ptr<playerdata::ScaffaFTUEBlueprint> table = std::make_shared<playerdata::ScaffaFTUEBlueprint>();
  // Shared with the data controller, so the test can read FinishedStep directly after the press.
  std::shared_ptr<playerdata::ScaffaFTUEData> saved = std::make_shared<playerdata::ScaffaFTUEData>();
  std::unique_ptr<ServicesWorld> world;
  platform::Button* button = nullptr;
};

TEST_F(TutorialInstallerTest, AGameThatSwitchesTheTutorialOnGetsItsStepsHighlightedFromTheShippedOverlay) {
  auto overlay = platform::AddressLoader::Instance()
                     .LoadAssetAsync<platform::ObjectTemplate>("HighlightController")
                     .WaitForCompletion();
  ASSERT_NE(overlay, nullptr);
  // The callback runs while the container is still being built, so these signals and instances are
  // in place before the world resolves its bus.
  world = std::make_unique<ServicesWorld>([&](platform::ContainerBuilder& b) {
    foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
    foundation::SignalBusInstaller::DeclareSignal<screenflow::StartLoadingNewSceneSignal>(b);
    foundation::SignalBusInstaller::DeclareSignal<screenflow::FinishLoadingNewSceneSignal>(b);
    b.RegisterInstance<screenflow::IScreenManager>(screens);
    b.RegisterInstance(table);
    b.RegisterInstance(std::make_shared<ScaffaFTUEDataController>(saved));
    b.Register<PassedLevel>(platform::Lifetime::Singleton).As<IFtueCondition>();
    TutorialInstaller::RegisterTutorial(b, overlay);
  });
  auto highlight = world->scope->Resolve<HighlightController>();
  // Both sides become void pointers to compare addresses. The controller is first cast to
  // ITutorialHighlight, because an interface base can sit at a different address from the whole
  // object.
  EXPECT_EQ(std::static_pointer_cast<void>(world->scope->Resolve<ITutorialHighlight>()),
            std::static_pointer_cast<void>(std::dynamic_pointer_cast<ITutorialHighlight>(highlight)))
      << "one overlay under both keys";
  world->bus->Fire(screenflow::FinishLoadingNewSceneSignal{});
  EXPECT_EQ(highlight->transform()->parent(), screens->root->RootUIOverlayTransform())
      << "injected with the scope's bus";

  world->bus->Fire(screenflow::ScreenShowSignal{std::make_shared<TutorialShopScreenPresenter>()});
  auto step = world->scope->Resolve<ScaffaFTUEController>();
  EXPECT_EQ(step->CurrentActiveStepId(), "Buy") << "the condition registered by the game passed";
  Frames(2);
  // An assertion that stops the test, since pressing the button proves nothing if no hand was
  // shown.
  ASSERT_EQ(highlight->ActiveHands().size(), 1u);
  EXPECT_TRUE(highlight->gameObject()->activeSelf());
  button->Press();
  // No frame runs between the press and these checks, so saving the step and hiding the overlay
  // have to happen within the press itself.
  EXPECT_EQ(saved->FinishedStep, (std::vector<std::string>{"Buy"}));
  EXPECT_FALSE(highlight->gameObject()->activeSelf());
  world->bus->Fire(screenflow::ScreenShowSignal{std::make_shared<TutorialShopScreenPresenter>()});
  EXPECT_FALSE(step->ThereIsFTUEActive()) << "a finished step does not start again";
}

}  // namespace
}  // namespace featureservices::testkit
