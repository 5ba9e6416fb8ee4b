#pragma once
/// The one screen presenter double of the tests: a presenter without a view object of its own, known by its
/// class (tests derive empty classes named as the code under test looks for them), with the id, status and
/// transform the test gives, and a count of its opens. Needs screenflow.

#include <string>
#include <utility>

#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace testsupport {

class FakeScreenPresenter : public screenflow::IScreenPresenter {
 public:
  explicit FakeScreenPresenter(std::string id = {}, bool withView = true)
      : screenId(std::move(id)), hasView(withView) {}

  void SetView(screenflow::IUIView*) override {}
  std::string ScreenId() const override { return screenId; }
  bool IsClosePrevious() const override { return false; }
  screenflow::ScreenStatus GetScreenStatus() const override { return status; }
  void SetViewParent(platform::Transform*) override {}
  platform::Transform* CurrentTransform() const override { return view.get(); }
  platform::Task<void> BindData() override { co_return; }
  platform::Task<void> OpenViewAsync() override {
    ++opened;
    co_return;
  }
  platform::Task<void> CloseViewAsync() override { co_return; }
  void HideView() override {}
  void OnOverlap() override {}
  bool HasView() const override { return hasView; }
  void Dispose() override {}

  std::string screenId;
  bool hasView;
  screenflow::ScreenStatus status{};
  platform::Ref<platform::Transform> view;
  int opened = 0;
};

}  // namespace testsupport
