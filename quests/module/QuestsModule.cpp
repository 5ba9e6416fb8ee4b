/*
 * Starts the quests layer by registering its types, then its components, and by lending its name
 * generator to the leaderboard popup. UseQuests is the entry point and brings up the feature
 * screens first, because this layer's types must be registered after those below it. The two
 * registration functions take their registry as a parameter, so they also serve one other than the
 * shared instance.
 */
#include "quests/module/QuestsModule.h"

#include "featurescreens/module/FeatureScreensModule.h"
#include "featurescreens/stock/ScaffaLeaderboardPopup.h"
#include "platform/all/ComponentModule.h"
#include "quests/data/QuestConditions.h"
#include "quests/data/ScaffaQuestBlueprint.h"
#include "quests/racing/RandomNameGenerator.h"
#include "quests/racing/ScaffaEventRacing.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "quests/screens/ScaffaQuestNotificationView.h"
#include "quests/screens/ScaffaQuestPopup.h"
#include "quests/screens/ScaffaRacingEventScreen.h"

namespace quests {

void RegisterQuestsModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("quests", [](platform::TypeRegistry& r) {
    RegisterQuestRecordTypes(r);
    ScaffaQuestBlueprint::Register(r);
    ScaffaQuestManager::Register(r);
    ScaffaQuestController::Register(r);
    RegisterQuestConditionHandlerTypes(r);
    RegisterRacingTypes(r);
    ScaffaQuestPopupPresenter::Register(r);
    ScaffaRacingEventScreenPresenter::Register(r);
  });
}

namespace {
// Never instantiated; it serves only as the template argument that stands for this module.
struct QuestsModule {};
void RegisterComponents(platform::ComponentRegistry& r) {
  RegisterQuestPopupComponents(r);
  RegisterRacingScreenComponents(r);
  ScaffaQuestNotificationView::Register(r);
}
}  // namespace

void RegisterQuestsModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<QuestsModule>(registry, "module:quests", RegisterComponents);
}

// A repeated call leaves the name source as it was, since the same function is assigned again.
void UseQuests() {
  featurescreens::UseFeatureScreens();
  RegisterQuestsModuleTypes(platform::TypeRegistry::Instance());
  RegisterQuestsModuleComponents(platform::ComponentRegistry::Instance());
  // The stock leaderboard sits below this layer: its rows take their names from the racers' generator.
  featurescreens::ScaffaLeaderBoardPopupPresenter::Names() = &RandomNameGenerator::Generate;
}

}  // namespace quests
