// The feature services' shipped templates ("CountryFlags", "HighlightController", "HighlightHand") load
// through the catalogue and work; the highlight and the flags are drawn headless as a developer sees them
// (docs/gallery/; TINTORA_GALLERY_DIR=<folder> writes the PNGs there, else the temp folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "featureservices/flags/CountryFlags.h"
#include "featureservices/tutorial/TutorialHighlight.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/featureservices/support/ServicesWorld.h"
#include "tests/support/FakeScreenManager.h"
#include "tests/support/HeadlessGL.h"

namespace featureservices::testkit {
namespace {

using namespace featureservices::tutorial;
using platform::GameObject;
using platform::Ref;
using platform::Transform;

// Reaches the shipped content by address alone, as a running game would, so a missing asset or a
// component dropped from a template surfaces here as a null.
class ShippedContentTest : public HighlightFixture {
 protected:
  /// Makes the template's object at the root, through the catalogue.
  static GameObject* Make(const std::string& address) {
    // Waits for the load on the spot, so a test can use the object on its next line without
    // running frames first.
    auto tpl =
        platform::AddressLoader::Instance().LoadAssetAsync<platform::ObjectTemplate>(address).WaitForCompletion();
    // A failed load becomes a null object, which the calling test can report with its own
    // ASSERT_NE.
    if (!tpl) return nullptr;
    return platform::Object::Instantiate(*tpl);
  }
};

TEST_F(ShippedContentTest, TheFlagLibraryHoldsThePreferredFlagsWithUsAsTheDefault) {
  GameObject* go = Make("CountryFlags");
  ASSERT_NE(go, nullptr);
  auto* flags = go->GetComponent<CountryFlags>();
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags->listCountryCode(), CountryFlags::ListPreferCountry()) << "every preferred code, in order";
  ASSERT_NE(flags->spFlagDefault(), nullptr);
  EXPECT_EQ(flags->spFlagDefault()->name, "us");
  // The sprite's name has to equal its code: a library with two pictures swapped would still
  // return something for both codes, and only the name gives that away.
  for (const std::string& code : CountryFlags::ListPreferCountry()) {
    auto sprite = flags->GetFlag(code);
    ASSERT_NE(sprite, nullptr) << code;
    EXPECT_EQ(sprite->name, code);
    EXPECT_EQ(sprite->rect().width, 64.f) << code;
    EXPECT_EQ(sprite->rect().height, 48.f) << "4:3, the frame ApplyFlagToImage keeps";
  }
  // Upper-case "US" must give the very sprite that is the default. This holds whether the lookup
  // ignores case or falls back, so the lower-case "kr" below checks a code that is not the
  // default.
  EXPECT_EQ(flags->GetFlag("US"), flags->spFlagDefault());
  EXPECT_EQ(flags->GetFlag("kr")->name, "kr");
}

TEST_F(ShippedContentTest, TheOverlayTemplateHighlightsWithTheShippedHand) {
  auto screens = std::make_shared<testsupport::FakeScreenManager>();
  screenflow::RootUICanvas* root = screens->MakeRootCanvas();

  GameObject* overlayObj = Make("HighlightController");
  ASSERT_NE(overlayObj, nullptr);
  auto* controller = overlayObj->GetComponent<HighlightController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(overlayObj->activeSelf()) << "off until a highlight shows";
  ASSERT_TRUE(controller->btnCompleteStep);
  ASSERT_NE(controller->highlightHand, nullptr);
  // The controller works with these two signals on the world's bus, so both are declared while the
  // container is being built, before Construct and Fire use them.
  ServicesWorld world([](platform::ContainerBuilder& b) {
    foundation::SignalBusInstaller::DeclareSignal<screenflow::StartLoadingNewSceneSignal>(b);
    foundation::SignalBusInstaller::DeclareSignal<screenflow::FinishLoadingNewSceneSignal>(b);
  });
  controller->Construct(screens, world.bus);
  // Fired after Construct, since it is this signal that moves the overlay from the root of the
  // scene to the canvas's overlay transform.
  world.bus->Fire(screenflow::FinishLoadingNewSceneSignal{});
  EXPECT_EQ(overlayObj->transform()->parent(), root->RootUIOverlayTransform());

  GameObject* play = GameObject::Create("Play", root->RootUIShowTransform());
  auto* rect = play->AddComponent<platform::RectTransform>();
  rect->setSizeDelta({240, 90});
  rect->setAnchoredPosition({0, -120});
  play->AddComponent<platform::Image>()->color = {0.30f, 0.69f, 0.31f, 1};
  play->AddComponent<platform::Button>();
  play->AddComponent<HighlightElement>();
  GameObject* caption = GameObject::Create("Caption", play->transform());
  caption->AddComponent<platform::RectTransform>()->setSizeDelta({240, 90});
  auto* text = caption->AddComponent<platform::Text>();
  text->text = "PLAY";
  text->fontSize = 40;
  text->alignment = platform::TextAnchor::MiddleCenter;

  // False means that the button itself need not be clicked, which is why btnCompleteStep is
  // expected to be active below. The task must end before ConfigHand, because hands are placed on
  // the objects the search has found.
  auto task = controller->SetHighlight("RootUICanvas|Play", false, {});
  ASSERT_TRUE(RunUntilDone(task));
  controller->ConfigHand(TypeConfigHand::AllAppear, {96, 120}, 60, "Bottom", {});
  ASSERT_EQ(controller->ActiveHands().size(), 1u);
  HighlightHand* hand = controller->ActiveHands()[0].get();
  auto* icon = hand->iconHand->gameObject()->GetComponent<platform::Image>();
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->sprite, nullptr) << "the hand's picture is loaded by its address";
  EXPECT_EQ(icon->sprite->name, "tutorial_hand");
  EXPECT_TRUE(controller->btnCompleteStep->gameObject()->activeSelf());

  // The checks above have already run, so a machine without the backend still tests the template
  // and loses just the picture.
  if (!testsupport::HeadlessBackend()) GTEST_SKIP() << "no headless OpenGL ES 3; the highlight is not drawn";
  // The deleter does nothing because the test support keeps the backend; the engine letting go of
  // its pointer must not destroy it.
  platform::Engine::SetRenderBackend(
      std::shared_ptr<platform::IRenderBackend>(testsupport::HeadlessBackend(), [](platform::IRenderBackend*) {}));
  // A row of flags along the top, under the overlay.
  GameObject* flagsObj = Make("CountryFlags");
  auto* flags = flagsObj->GetComponent<CountryFlags>();
  // Six flags to a row, 90 apart from -225 to 225, with rows 70 apart. Flag 7, for example, is in
  // column 1 of row 1, at (-135, 330).
  for (std::size_t i = 0; i < flags->listCountryCode().size(); ++i) {
    GameObject* f = GameObject::Create("Flag", root->RootUIShowTransform());
    auto* fr = f->AddComponent<platform::RectTransform>();
    // The height of 10 is wrong on purpose: ApplyFlagToImage has to replace it with 80 * 48 / 64 =
    // 60.
    fr->setSizeDelta({80, 10});
    fr->setAnchoredPosition({-225.f + 90.f * static_cast<float>(i % 6), 400.f - 70.f * static_cast<float>(i / 6)});
    auto* image = f->AddComponent<platform::Image>();
    CountryFlags::ApplyFlagToImage(image, flags->GetFlag(flags->listCountryCode()[i]));
    EXPECT_EQ(fr->sizeDelta().y, 60.f);
  }
  overlayObj->transform()->SetAsLastSibling();
  Frames(3);
  auto frame = testsupport::HeadlessBackend()->ReadFrame();
  const char* dir = std::getenv("TINTORA_GALLERY_DIR");
  // A variable that is set but empty counts as unset.
  const std::filesystem::path folder =
      dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  EXPECT_TRUE(testsupport::HeadlessBackend()->SaveScreenshot(folder / "HighlightController.png"));
  // The null backend goes back in before the pixel checks; they read the frame already captured,
  // so they no longer need the real one.
  platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());

  // The dim layer darkens the corner; the highlighted button shows in its own green above it.
  const platform::Color32 corner = frame->GetPixel(5, 5);
  EXPECT_LT(corner.r + corner.g + corner.b, 150);
  // The button's centre is at (270, 360) on the 540 x 960 screen. The sample lies 100 to its left,
  // within the half width of 120 and clear of the centred caption.
  const platform::Color32 button = frame->GetPixel(270 - 100, 480 - 120);
  // 0.69 * 255 is about 176 and 0.30 * 255 about 77, the colour given to the image above. A dim
  // layer drawn over the button would pull both below the tolerance.
  EXPECT_NEAR(button.g, 176, 12) << int(button.r) << "," << int(button.g) << "," << int(button.b);
  EXPECT_NEAR(button.r, 77, 12);
}

}  // namespace
}  // namespace featureservices::testkit
