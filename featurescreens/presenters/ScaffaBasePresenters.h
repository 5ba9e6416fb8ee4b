#pragma once
/// The bases of every feature-framework and game screen and popup: the screen-flow presenters, plus one
/// shared click handler on each button of the view (click sound first, then a `ButtonClick` event naming the
/// scene, the view class and the button).

#include <memory>
#include <string>
#include <vector>

#include "featurescreens/contracts/FeatureContracts.h"
#include "featureservices/feedback/Feedback.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace featurescreens {

/// One per process: made by the first feature presenter constructed, with the services of the scene scope
/// current at that moment (both root-scope singletons).
class ScaffaBaseScreenUtils : public std::enable_shared_from_this<ScaffaBaseScreenUtils> {
 public:
  ScaffaBaseScreenUtils();
  ScaffaBaseScreenUtils(std::shared_ptr<IFeatureAnalytics> analytics,
                        std::shared_ptr<featureservices::ScaffaSoundServices> sounds);

  static std::shared_ptr<ScaffaBaseScreenUtils>& Instance();
  /// Makes the instance when there is none.
  static void Init();

  /// Adds one click listener per button; the scene name is read at the click, `screenName` now.
  void BindOnClickButton(const std::string& screenName, const std::vector<platform::Button*>& buttons);
  void OnClickButton(const std::string& screenName, platform::Button* button);

 private:
  std::shared_ptr<IFeatureAnalytics> analyticService;
  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices;
};

namespace detail {
/// The view's own class name and its active buttons, handed to the shared handler.
inline void BindViewButtons(screenflow::IUIView* view) {
  auto* behaviour = dynamic_cast<platform::Component*>(view);
  if (!behaviour || !behaviour->gameObject()) return;
  auto buttons = behaviour->gameObject()->GetComponentsInChildren<platform::Button>(false);
  if (buttons.empty()) return;
  ScaffaBaseScreenUtils::Instance()->BindOnClickButton(screenflow::RuntimeTypeName(*view), buttons);
}
}  // namespace detail

/// Adds the button binding to a screen-flow presenter base.
template <class Base>
class ScaffaPresenterMixin : public Base {
 public:
  ScaffaPresenterMixin(std::shared_ptr<foundation::SignalBus> signalBus,
                       std::shared_ptr<foundation::ILogService> logger)
      : Base(std::move(signalBus), std::move(logger)) {
    ScaffaBaseScreenUtils::Init();
  }

 protected:
  void OnViewReady() override {
    Base::OnViewReady();
    if (auto* v = this->View()) detail::BindViewButtons(v);
  }
};

template <class TView, class TModel = void>
class ScaffaBaseScreenPresenter : public ScaffaPresenterMixin<screenflow::BaseScreenPresenter<TView, TModel>> {
 public:
  using ScaffaPresenterMixin<screenflow::BaseScreenPresenter<TView, TModel>>::ScaffaPresenterMixin;
};

template <class TView, class TModel = void>
class ScaffaBasePopupPresenter : public ScaffaPresenterMixin<screenflow::BasePopupPresenter<TView, TModel>> {
 public:
  using ScaffaPresenterMixin<screenflow::BasePopupPresenter<TView, TModel>>::ScaffaPresenterMixin;
};

}  // namespace featurescreens
