/*
 * Checks that a view's alpha decides whether it takes input, that missing components are reported
 * as soon as the view is added, and that destroying a view raises its event. Each view is put on
 * an object whose canvas group and transition can be left out separately. No screen manager takes
 * part.
 */
#include "screenflow/screens/BaseView.h"

#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/support/EngineFixture.h"

namespace screenflow {
namespace {

struct ProbeView : BaseView {
  using BaseView::UpdateAlpha;
  // Not owned and optional. A vector set here must outlive the view, which writes to it while
  // being destroyed.
  std::vector<std::string>* log = nullptr;
  void OnDestroyViewEvent() override {
    if (log) log->push_back("OnDestroyViewEvent");
  }
};

class BaseViewTest : public testsupport::EngineFixture {
 protected:
  // Adds the parts before the caller adds the ProbeView, because the view looks for them when it
  // is added.
  static platform::GameObject* ViewObject(const std::string& name, bool group, bool transition) {
    platform::GameObject* go = platform::GameObject::Create(name);
    go->AddComponent<platform::RectTransform>();
    if (group) go->AddComponent<platform::CanvasGroup>();
    if (transition) go->AddComponent<UIScreenTransition>();
    return go;
  }
};

TEST_F(BaseViewTest, AlphaDecidesWhetherTheViewTakesInput) {
  auto* view = ViewObject("View", true, true)->AddComponent<ProbeView>();
  auto* group = view->ViewRoot();
  EXPECT_TRUE(view->IsReadyToUse());
  EXPECT_FLOAT_EQ(group->alpha, 0.f);  // new views are transparent and let touches through
  EXPECT_FALSE(group->blocksRaycasts);
  struct Case {
    float alpha;
    bool blocks;
  };
  // Only full alpha blocks: 0.99 still lets touches through, while 1 and 1.5 stop them. 1.5 is
  // also stored as given, not clamped to 1.
  for (const Case& c : {Case{0.99f, false}, Case{1.f, true}, Case{0.f, false}, Case{1.5f, true}}) {
    view->UpdateAlpha(c.alpha);
    EXPECT_FLOAT_EQ(group->alpha, c.alpha);
    EXPECT_EQ(group->blocksRaycasts, c.blocks) << c.alpha;
  }
  view->Show();
  EXPECT_TRUE(group->blocksRaycasts);
  view->Hide();
  EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(BaseViewTest, MissingPartsAreReported) {
  platform::ConsoleCapture console;
  auto* noTransition = ViewObject("Bare", true, false)->AddComponent<ProbeView>();
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "Can not find UIScreenTransition component in Bare screen"),
            1);
  EXPECT_TRUE(noTransition->IsReadyToUse());  // still ready; its open and close fail
  auto open = noTransition->Open();
  // Open itself doesn't throw; the failure is kept in the task and comes out of Result.
  EXPECT_TRUE(open.IsFaulted());
  EXPECT_THROW(open.Result(), std::logic_error);

  auto* noGroup = ViewObject("NoGroup", false, true)->AddComponent<ProbeView>();
  EXPECT_FALSE(noGroup->IsReadyToUse());  // it can never be shown
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "NoGroup"), 1);
}

TEST_F(BaseViewTest, DestroyRaisesTheEventAfterTheHook) {
  std::vector<std::string> log;
  auto* view = ViewObject("View", true, true)->AddComponent<ProbeView>();
  view->log = &log;
  view->ViewDidDestroy().Add([&] { log.push_back("ViewDidDestroy"); });
  platform::Object::Destroy(view->gameObject());
  // Gives the engine the frame in which it carries out the destroy.
  platform::Engine::Step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"OnDestroyViewEvent", "ViewDidDestroy"}));
}

TEST_F(BaseViewTest, RootCanvasRootsDefaultToItsOwnTransform) {
  // No root is assigned, so a bare canvas still offers a parent for shown, closed and overlay
  // screens.
  auto* canvas = platform::GameObject::Create("Canvas")->AddComponent<RootUICanvas>();
  EXPECT_EQ(canvas->RootUIShowTransform(), canvas->transform());
  EXPECT_EQ(canvas->RootUIClosedTransform(), canvas->transform());
  EXPECT_EQ(canvas->RootUIOverlayTransform(), canvas->transform());
}

}  // namespace
}  // namespace screenflow
