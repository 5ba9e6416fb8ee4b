/*
 * Registers the tutorial layer's singletons with the container builder. The highlight controller
 * comes from instantiating a template, the step system from a factory that pulls its five
 * dependencies out of the container, and the other two are left to the container to construct. The
 * signal bus, the data controller and the blueprint are resolved here but not registered here, so
 * the caller's scope must supply them.
 */
#include "featureservices/tutorial/TutorialInstaller.h"

#include <functional>
#include <memory>

#include "featureservices/tutorial/ScaffaFTUE.h"
#include "featureservices/tutorial/TutorialHighlight.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"

namespace featureservices::tutorial {

void TutorialInstaller::RegisterTutorial(platform::ContainerBuilder& builder,
                                         platform::ObjectTemplatePtr highlightOverlay) {
  platform::RegisterComponentInNewTemplate<HighlightController>(
      builder,
      [tpl = std::move(highlightOverlay)](platform::Transform* under) -> platform::GameObject* {
        // A null template yields a null object instead of being dereferenced.
        return tpl ? platform::Object::Instantiate(*tpl, under) : nullptr;
      },
      platform::Lifetime::Singleton, "TutorialInstaller: the highlight template has no HighlightController")
      .As<ITutorialHighlight>()
      .AsSelf();
  builder.Register<ScaffaFTUEController>(platform::Lifetime::Singleton).AsSelf();
  builder
      .Register<ScaffaFTUESystem>(
          std::function<std::shared_ptr<ScaffaFTUESystem>(platform::Container&)>([](platform::Container& c) {
            // Written as a factory because the last argument is a collection: ResolveAll gathers
            // the registered conditions, while the other four are single resolves.
            return std::make_shared<ScaffaFTUESystem>(
                c.Resolve<foundation::SignalBus>(), c.Resolve<ScaffaFTUEDataController>(),
                c.Resolve<playerdata::ScaffaFTUEBlueprint>(), c.Resolve<ScaffaFTUEController>(),
                c.ResolveAll<IFtueCondition>());
          }),
          platform::Lifetime::Singleton)
      .As<foundation::IInitializable>()
      .AsSelf();
  builder.Register<FTUEListenScreenShow>(platform::Lifetime::Singleton).As<foundation::IInitializable>().AsSelf();
}

}  // namespace featureservices::tutorial
