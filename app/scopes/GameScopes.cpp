/*
 * Composes the game's two dependency containers. The root scope registers the preference store,
 * the framework installers, an event system under its own transform and the analytics event names;
 * the main scene's scope adds the signal bus, quests, the gameplay scene and the adapters through
 * which gameplay opens screens and vibrates. Those adapters are registered as lambdas that resolve
 * from the container passed to them, so their dependencies are looked up on resolution and not
 * during Configure. UseScopes runs the registration of the layers beneath first, then makes both
 * scopes known as component types.
 */
#include "app/scopes/GameScopes.h"

#include <functional>
#include <vector>

#include "ads/contracts/AdServices.h"
#include "ads/module/AdsModule.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/module/AnalyticsModule.h"
#include "analytics/trackers/EventCustomization.h"
#include "app/scopes/GameFlowScreens.h"
#include "datatables/installers/PlintheInstaller.h"
#include "featurescreens/installers/ScaffaInstallers.h"
#include "featurescreens/module/FeatureScreensModule.h"
#include "featureservices/feedback/Feedback.h"
#include "featureservices/module/FeatureServicesModule.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerExtensions.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/log/LogService.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/screens/ScreenHandler.h"
#include "gameplay/states/GameSceneInstaller.h"
#include "gameplay/states/GameStates.h"
#include "gamescreens/home/GameplayScreens.h"
#include "gamescreens/home/HomeScreen.h"
#include "gamescreens/loading/LoadingScreen.h"
#include "gamescreens/module/GameScreensModule.h"
#include "platform/all/ComponentModule.h"
#include "platform/assets/Resources.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "quests/module/QuestsModule.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"
#include "screenflow/screens/ScreenSignals.h"

namespace app {
namespace {

// Serves both as the resource path to look up and, when no template loads, as the name of the
// object created instead.
constexpr const char* kEventSystemPath = "EventSystem";

/// A new instance of the template resource at `path`, given an event system when it has none, so the game
/// still takes input with a missing or bare template.
platform::GameObject* InstantiateEventSystem(const std::string& path, platform::Transform* parent) {
  // Stays null after a missing file, a load that gives nothing and an exception, so the single
  // fallback below covers all three.
  platform::GameObject* go = nullptr;
  if (auto file = platform::Resources::FindFile(path, {".json"})) {
    try {
      if (auto tpl = platform::ObjectTemplate::LoadFile(file->string()))
        go = platform::Object::Instantiate(*tpl, parent);
    } catch (const std::exception& e) {
      // A broken template is logged and not rethrown, because the container build would otherwise
      // fail over something the fallback can replace.
      platform::Console::LogError(path + ": " + e.what());
    }
  }
  if (!go) go = platform::GameObject::Create(path, parent);
  // Runs for a loaded template and for the bare fallback alike: a template that brings its own
  // event system keeps it, and one without gets it on its top object.
  if (!go->GetComponentInChildren<platform::EventSystem>(true)) go->AddComponent<platform::EventSystem>();
  return go;
}

}  // namespace

void GameLifeTimeScope::Configure(platform::ContainerBuilder& builder) {
  // The store is constructed while Configure runs, not at the first resolve, so PreferencesFile
  // has to hold its final path by then.
  builder.RegisterInstance<platform::IPreferenceStore>(
      std::make_shared<platform::SqlitePreferenceStore>(PreferencesFile));
  foundation::PlintheInstaller::RegisterPlinthe(builder, transform());
  featurescreens::ScaffaInstaller::RegisterScaffa(builder, transform(), toastControllerTemplate);
  // The function is passed in to build the object when the container needs it. This scope's
  // transform becomes the parent, so the event system belongs to the root scope's object and not
  // to a scene that is loaded and unloaded.
  foundation::ContainerExtensions::RegisterComponentInNewTemplateResource<platform::EventSystem>(
      builder, kEventSystemPath, platform::Lifetime::Singleton, InstantiateEventSystem,
      platform::Ref<platform::Transform>(transform()));
  // Registering alone creates nothing, and input needs the event system even if no service ever
  // injects it, so its creation is requested here.
  foundation::ContainerExtensions::AutoResolve<platform::EventSystem>(builder);
  // Comes after the installers, so the game's event names are the last registration made in this
  // method.
  RebindAnalyticsConfig(builder);
}

// Builds a fresh config that maps event names to the names to send. AnalyticsConfigs() is virtual,
// so a derived scope can supply other names without touching this mapping.
void GameLifeTimeScope::RebindAnalyticsConfig(platform::ContainerBuilder& builder) {
  auto config = std::make_shared<analytics::AnalyticsEventCustomizationConfig>();
  const AnalyticsConfig& names = AnalyticsConfigs();
  config->CustomEventKeys.emplace("LevelStart", names.levelStart);
  // The two sides use different words: with the defaults, a "LevelPassed" event maps to
  // "level_complete".
  config->CustomEventKeys.emplace("LevelPassed", names.levelComplete);
  config->CustomEventKeys.emplace("LevelFailed", names.levelFailed);
  builder.RegisterInstance(config);
}

void GameLifeTimeScope::Register(platform::ComponentRegistry& registry) { registry.Register<GameLifeTimeScope>(); }

void MainSceneScope::Configure(platform::ContainerBuilder& b) {
  using platform::Container;
  using platform::Lifetime;
  using namespace gameplay;
  // The scoped lifetime gives this scope its own wrapper instead of one shared with its parent.
  b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
  // The bus is registered in the scene's scope, as are the signals declared at the end of this
  // method, so both go when the scene's container does.
  foundation::SignalBusInstaller::RegisterSignalBus(b);
  b.Register<foundation::ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
  quests::ScaffaQuestInstaller::RegisterQuestManager(b);
  screenflow::ExtensionMethod::InitScreenManually<gamescreens::HomeScreenPresenter>(b, false);
  // The state machine, the scene's components, their services and the build step that hands them over.
  InstallGameScene(b, gameObject()->scene());
  // The game screens the states and the scene's components ask for.
  b.Register<IGameplayScreens>(
      std::function<std::shared_ptr<IGameplayScreens>(Container&)>([](Container& c) {
        // IScreenManager is not registered directly in this method, so it has to come from the
        // parent scope or from an installer called above.
        return std::make_shared<gamescreens::GameplayScreens>(c.Resolve<screenflow::IScreenManager>());
      }),
      Lifetime::Singleton);
  b.Register<IGameFlowScreens>(std::function<std::shared_ptr<IGameFlowScreens>(Container&)>([](Container& c) {
                                 // Both dependencies are fetched with Resolve, as required ones,
                                 // unlike the vibration service below.
                                 return std::make_shared<GameFlowScreens>(
                                     c.Resolve<screenflow::IScreenManager>(),
                                     c.Resolve<screenflow::GameQueueActionContext>());
                               }),
                               Lifetime::Singleton);
  b.Register<IGameVibration>(std::function<std::shared_ptr<IGameVibration>(Container&)>([](Container& c) {
                               // Vibration is optional: the pointer starts null and the lookup's
                               // result is discarded, so a container without the service still
                               // yields an IGameVibration for the states.
                               std::shared_ptr<featureservices::IVibrationService> vibration;
                               (void)c.TryResolve(vibration);
                               return std::make_shared<GameVibration>(vibration);
                             }),
                             Lifetime::Singleton);
  // The game's own signals, only while the main scene is loaded.
  foundation::SignalList<UndoSignal, TapToStartSignal, GalleryStartedSignal, ChangeBrushSignal, EnterVoidStateSignal,
                         ChangeStatusColorPickerSignal>::Declare(b);
}

void MainSceneScope::Register(platform::ComponentRegistry& registry) { registry.Register<MainSceneScope>(); }

namespace {
// An empty tag. Its type alone identifies this module's registration, and the unnamed namespace
// keeps it distinct from a tag of the same name elsewhere.
struct ScopesModule {};
}  // namespace

void UseScopes() {
  // Every layer the two scopes compose, from the top one down; each entry is idempotent.
  gamescreens::UseGameScreens();
  gameplay::UseGameplay();
  quests::UseQuests();
  featurescreens::UseFeatureScreens();
  featureservices::UseFeatureServices();
  ads::UseAds();
  analytics::UseAnalytics();
  // The loading screen's types need both registries, for plain types and for components, and are
  // registered by a call of their own.
  gamescreens::RegisterLoadingScreenTypes(platform::TypeRegistry::Instance(), platform::ComponentRegistry::Instance());
  // The two scopes are registered through a named module and not by direct calls, which is what
  // lets UseScopes be called again.
  platform::RegisterComponentModule<ScopesModule>(platform::ComponentRegistry::Instance(), "module:app.scopes",
                                                  [](platform::ComponentRegistry& r) {
                                                    GameLifeTimeScope::Register(r);
                                                    MainSceneScope::Register(r);
                                                  });
}

}  // namespace app
