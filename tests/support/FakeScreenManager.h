#pragma once
/// The one screen manager double of the tests: a current screen the test sets, a root canvas when the test
/// gives one, and a record of the presenter types asked for. What a request gets is the test's `answer`
/// (none: null); with `throwIfAsked` a request is a test fault. Opens, closes and shows nothing itself.
/// Needs screenflow: for tests of screenflow and the layers above it.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Reactive.h"
#include "platform/async/Task.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "screenflow/screens/RootUICanvas.h"
#include "screenflow/screens/ScreenManager.h"

namespace testsupport {

class FakeScreenManager : public screenflow::IScreenManager {
 public:
  platform::ReactiveProperty<screenflow::ScreenPresenterPtr>& CurrentActiveScreen() override { return current; }
  screenflow::RootUICanvas* RootUICanvas() override { return root.get(); }
  platform::Transform* CurrentRootScreen() override { return root ? root->RootUIShowTransform() : nullptr; }
  platform::Transform* CurrentHiddenRoot() override { return nullptr; }
  platform::Transform* CurrentOverlayRoot() override { return root ? root->RootUIOverlayTransform() : nullptr; }
  // Not a coroutine, so a refused request throws at the call, not when the task is awaited.
  platform::Task<screenflow::ScreenPresenterPtr> GetScreen(platform::TypeId key, PresenterFactory) override {
    if (throwIfAsked) throw std::logic_error("not expected");
    asked.push_back(key);
    return Answer(key);
  }
  platform::Task<void> CloseCurrentScreen() override { co_return; }
  void CloseAllScreen() override {}
  platform::Task<void> CloseAllScreenAsync() override { co_return; }
  void CleanUpAllScreen() override {}
  bool CheckScreenIsPopup(const screenflow::IScreenPresenter&) const override { return false; }
  bool CheckPopupIsOverlay(const screenflow::IScreenPresenter&) const override { return false; }

  /// A root canvas ("Canvas", raycast, with its own show and overlay roots), then the one this manager reports.
  screenflow::RootUICanvas* MakeRootCanvas() {
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<platform::GraphicRaycaster>();
    canvas->SetActive(false);
    auto* made = canvas->AddComponent<screenflow::RootUICanvas>();
    canvas->SetActive(true);
    root = platform::Ref<screenflow::RootUICanvas>(made);
    return made;
  }
  /// How many requests were for a type of this registered name.
  [[nodiscard]] int AskedCount(const std::string& name) const {
    return static_cast<int>(std::count_if(asked.begin(), asked.end(), [&](platform::TypeId t) {
      const auto* info = platform::TypeRegistry::Instance().Find(t);
      return info && info->name == name;
    }));
  }

  platform::ReactiveProperty<screenflow::ScreenPresenterPtr> current;
  platform::Ref<screenflow::RootUICanvas> root;
  std::vector<platform::TypeId> asked;
  std::function<screenflow::ScreenPresenterPtr(platform::TypeId)> answer;
  bool throwIfAsked = false;

 private:
  platform::Task<screenflow::ScreenPresenterPtr> Answer(platform::TypeId key) {
    co_return answer ? answer(key) : nullptr;
  }
};

}  // namespace testsupport
