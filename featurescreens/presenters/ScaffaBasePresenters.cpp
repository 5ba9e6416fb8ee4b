/*
 * Gives the buttons of feature screens one shared click reaction, a sound followed by a tracked
 * event. The presenter bases call `Init` when constructed and pass their view's buttons to
 * `BindOnClickButton` once the view is ready; each click then ends in `OnClickButton`.
 */
#include "featurescreens/presenters/ScaffaBasePresenters.h"

#include "foundation/di/DIExtensions.h"
#include "screenflow/screens/SceneDirector.h"

namespace featurescreens {

// Needs a current container, so it must not run before a scope exists; the other constructor takes
// the services directly.
ScaffaBaseScreenUtils::ScaffaBaseScreenUtils() {
  auto container = foundation::DIExtensions::GetCurrentContainer();
  analyticService = container->Resolve<IFeatureAnalytics>();
  soundServices = container->Resolve<featureservices::ScaffaSoundServices>();
}

ScaffaBaseScreenUtils::ScaffaBaseScreenUtils(std::shared_ptr<IFeatureAnalytics> analytics,
                                             std::shared_ptr<featureservices::ScaffaSoundServices> sounds)
    : analyticService(std::move(analytics)), soundServices(std::move(sounds)) {}

std::shared_ptr<ScaffaBaseScreenUtils>& ScaffaBaseScreenUtils::Instance() {
  static std::shared_ptr<ScaffaBaseScreenUtils> instance;
  return instance;
}

void ScaffaBaseScreenUtils::Init() {
  if (!Instance()) Instance() = std::make_shared<ScaffaBaseScreenUtils>();
}

void ScaffaBaseScreenUtils::BindOnClickButton(const std::string& screenName,
                                              const std::vector<platform::Button*>& buttons) {
  for (platform::Button* button : buttons) {
    if (!button) continue;
    platform::Ref<platform::Button> ref(button);
    // The listener stays on the button, so it holds the helper weakly and does nothing once the
    // helper or the button is gone.
    std::weak_ptr<ScaffaBaseScreenUtils> weak = weak_from_this();
    button->onClick().Add([weak, screenName, ref] {
      auto self = weak.lock();
      if (platform::Button* b = ref.get(); self && b)
        self->OnClickButton(screenflow::SceneDirector::CurrentSceneName() + "/" + screenName, b);
    });
  }
}

void ScaffaBaseScreenUtils::OnClickButton(const std::string& screenName, platform::Button* button) {
  Init();
  // Either service may be null, and the other still does its part.
  if (soundServices) soundServices->PlaySoundClick();
  if (analyticService) analyticService->TrackButtonClick(screenName, button->gameObject()->name());
}

}  // namespace featurescreens
