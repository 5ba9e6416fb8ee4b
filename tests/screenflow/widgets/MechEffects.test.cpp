/*
 * Moves and clicks a simulated pointer over a button on a canvas and checks which particle objects
 * MechButton switches on, and what is logged when a sound key is empty. Events go through the
 * EventSystem rather than straight to the component, so the button's place on the screen decides
 * whether they reach it. Particle state is read from the active flag of one placeholder object per
 * list.
 */
#include "screenflow/widgets/MechEffects.h"

#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace screenflow {
namespace {

class MechButtonTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::Screen::SetResolution(1000, 1000);
    auto* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<platform::GraphicRaycaster>();
    events = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    go = platform::GameObject::Create("Play", canvas->transform());
    auto* rt = go->AddComponent<platform::RectTransform>();
    // Anchors, pivot and position at zero put the 200 x 200 button in a corner of the 1000 x 1000
    // screen, so (50, 50) is over it and (900, 900) is well clear.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta({200, 200});
    rt->setAnchoredPosition({0, 0});
    go->AddComponent<platform::Image>();
    button = go->AddComponent<platform::Button>();
    mech = go->AddComponent<MechButton>();
    // Each list gets one object that starts inactive, so an active one later must have been
    // switched on by the component.
    for (auto* list : {&mech->defaultParticles, &mech->appearParticles, &mech->hoverParticles, &mech->pressParticles}) {
      auto* fx = platform::GameObject::Create("fx", go->transform());
      fx->SetActive(false);
      list->emplace_back(fx);
    }
  }
  void TearDown() override { EngineFixture::TearDown(); }
  static bool On(const std::vector<platform::Ref<platform::GameObject>>& list) { return list[0]->activeSelf(); }

  platform::EventSystem* events = nullptr;
  platform::GameObject* go = nullptr;
  platform::Button* button = nullptr;
  MechButton* mech = nullptr;
};

TEST_F(MechButtonTest, HoverNeedsTheSwitchAndAnInteractableButtonAndClickFiresThePressParticles) {
  EXPECT_EQ(mech->sfxName, "btn_team_menu_select");
  EXPECT_EQ(mech->Btn(), button);
  events->PointerMove({50, 50});
  EXPECT_FALSE(On(mech->hoverParticles));  // hover is off until the default particles are on
  // The pointer has to leave before the next move to (50, 50) can count as a new enter.
  events->PointerMove({900, 900});
  mech->SetDefaultParticleActive(true);
  EXPECT_TRUE(On(mech->defaultParticles));
  button->setInteractable(false);
  events->PointerMove({50, 50});
  EXPECT_FALSE(On(mech->hoverParticles));
  events->PointerMove({900, 900});
  button->setInteractable(true);
  events->PointerMove({50, 50});
  EXPECT_TRUE(On(mech->hoverParticles));
  events->PointerMove({900, 900});
  EXPECT_FALSE(On(mech->hoverParticles));

  platform::ConsoleCapture log;
  events->Click({50, 50});
  EXPECT_TRUE(On(mech->pressParticles));
  EXPECT_EQ(log.Count(platform::ConsoleLevel::Error, "missing sfx"), 0);

  mech->EnableAppearParticle();
  // Also turns the hover switch off, so hovering stays without particles until it is enabled
  // again.
  mech->SetDisableAllFx();
  EXPECT_FALSE(On(mech->appearParticles));
  EXPECT_FALSE(On(mech->defaultParticles));
  EXPECT_FALSE(On(mech->pressParticles));
  EXPECT_FALSE(mech->isActiveHover);
}

TEST_F(MechButtonTest, AnEmptyKeyIsLoggedWithTheObjectsNameOnEachEvent) {
  auto* enter = go->AddComponent<MechPointerEvent>();
  platform::ConsoleCapture log;
  events->PointerMove({50, 50});
  events->PointerMove({900, 900});
  events->PointerMove({50, 50});
  // Three moves make two enters and one exit. Only the enters log, and the text begins with the
  // name of the object, Play.
  EXPECT_EQ(log.Count(platform::ConsoleLevel::Error, "Play missing sfx"), 2);
  auto* picked = platform::GameObject::Create("whoosh");
  enter->obj = platform::Ref<platform::GameObject>(picked);
  // Takes the name of the referenced object as the sound key, then clears the reference.
  enter->ConvertClipToString();
  EXPECT_EQ(enter->sfxName, "whoosh");
  EXPECT_FALSE(enter->obj);
}

}  // namespace
}  // namespace screenflow
