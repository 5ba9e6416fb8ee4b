#pragma once
/// The quest popup: the quests of one tab as rows with their reward, texts, progress and claim and go
/// buttons, a chest strip above them showing the tab's "Chest" quests over one slider, and claim-all.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "screenflow/lists/ListAdapters.h"
#include "screenflow/screens/BaseView.h"

namespace quests {

class ScaffaQuestPopupPresenter;
using QuestControllers = std::vector<std::shared_ptr<ScaffaQuestController>>;

/// Shows `objects` exactly when `active`.
void SetObjectsActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active);
/// The reward a row or toast shows: a quest's single reward, or null (logged) when it has none or several.
[[nodiscard]] std::shared_ptr<IReward> SingleReward(const ScaffaQuestController& quest);
/// A floating-point progress value in its shortest text ("3", "2.5").
[[nodiscard]] std::string ShortNumber(float value);

class ScaffaQuestPopupTabButton : public platform::Behaviour {
 public:
  std::string Tab;
  std::vector<platform::Ref<platform::GameObject>> activeObjects;
  std::vector<platform::Ref<platform::GameObject>> inactiveObjects;

  void AddOnLick(std::function<void()> action);
  void SetActive(bool selected);
  static void Register(platform::ComponentRegistry& registry);
};

class ScaffaQuestListItemView : public platform::Behaviour, public screenflow::IUIView {
 public:
  platform::Ref<platform::Image> ImgReward;
  platform::Ref<platform::Text> TxtReward, TxtName, TxtDesc, TxtProgress;
  platform::Ref<platform::Slider> SldProgress;
  platform::Ref<platform::Button> BtnGo, BtnClaim;
  std::vector<platform::Ref<platform::GameObject>> NormalObjects, CompletedObjects, CollectedObjects;
  static void Register(platform::ComponentRegistry& registry);
};

struct ScaffaQuestListItemModel {
  ScaffaQuestPopupPresenter* Parent = nullptr;
  std::shared_ptr<ScaffaQuestController> Quest;
};

/// One row: made once per row view by the list adapter and re-bound to the quest the row shows.
class ScaffaQuestListItemPresenter
    : public screenflow::BaseUIItemPresenter<ScaffaQuestListItemView, ScaffaQuestListItemModel> {
 public:
  ScaffaQuestListItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                               std::shared_ptr<foundation::IAudioService> audioService,
                               std::shared_ptr<featurescreens::GameFeaturesSetting> settings,
                               std::shared_ptr<foundation::SignalBus> signalBus);
  ~ScaffaQuestListItemPresenter() override;

  [[nodiscard]] const ScaffaQuestListItemModel& Model() const { return model_; }

  void BindData(const ScaffaQuestListItemModel& model) override;
  void SetItemStatus(QuestStatus status);
  void OnClickGo();
  void OnClickClaim();
  /// Shows the row collected at once, collects, then rebuilds the popup.
  platform::Task<void> ClaimQuestItem();
  /// Ends the binding: the claim-all subscription and the two click actions.
  void Dispose() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  void InitView();

  std::shared_ptr<foundation::IAudioService> audioService;
  std::shared_ptr<featurescreens::GameFeaturesSetting> settings;
  std::shared_ptr<foundation::SignalBus> signalBus;
  ScaffaQuestListItemModel model_;
  foundation::SubscriptionToken claimAll_;
  bool subscribed_ = false;
  std::uint64_t goListener_ = 0, claimListener_ = 0;
  platform::Ref<platform::Button> go_, claim_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ScaffaQuestListItemAdapter
    : public screenflow::BasicListAdapter<ScaffaQuestListItemModel, ScaffaQuestListItemView,
                                          ScaffaQuestListItemPresenter> {
 public:
  static void Register(platform::ComponentRegistry& registry);
};

/// The rows of the shown quests, through the recycling list adapter.
class ScaffaQuestListView : public platform::Behaviour {
 public:
  platform::Ref<ScaffaQuestListItemAdapter> listItemAdapter;

  ScaffaQuestPopupPresenter* Parent = nullptr;
  struct ListModel {
    QuestControllers Quests;
  } Model;

  /// Shown quests only: exactly 7 first, then exactly 3, then the rest, each group in its order.
  [[nodiscard]] static QuestControllers Order(const QuestControllers& quests);
  /// Loads the row models into the adapter (not awaited: the adapter waits for its own start).
  void BindData();
  /// The presenters of the rows now bound, in item order (rows scrolled out of view have none).
  [[nodiscard]] std::vector<std::shared_ptr<ScaffaQuestListItemPresenter>> Rows() const;

  static void Register(platform::ComponentRegistry& registry);
};

class ScaffaQuestChestItemView : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> btn;
  platform::Ref<platform::Image> img;
  platform::Ref<platform::Text> txt;
  /// Enabled to shake.
  platform::Ref<platform::Behaviour> animShake;
  platform::Ref<platform::GameObject> tick;
  struct ItemModel {
    std::shared_ptr<ScaffaQuestController> Quest;
  } Model;

  std::shared_ptr<foundation::IGameAssets> gameAssets;

  void BindData();
  void SetStatus();
  void OnClick();
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
};

class ScaffaQuestChestView : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> itemViewContainer;
  platform::ObjectTemplatePtr itemViewTemplate;
  platform::Ref<platform::Slider> sld;
  struct ChestModel {
    QuestControllers Quests;
  } Model;

  std::shared_ptr<foundation::ObjectPoolManager> pool;
  std::shared_ptr<foundation::IGameAssets> gameAssets;

  /// 1 when every quest has Completed; otherwise current / maximum of the last quest's last complete handler
  /// (0 when it has none to read).
  [[nodiscard]] static float SliderValue(const QuestControllers& quests);
  void BindData();
  void Dispose();
  [[nodiscard]] const std::vector<platform::Ref<ScaffaQuestChestItemView>>& Items() const { return items_; }
  static void Register(platform::ComponentRegistry& registry);

 private:
  std::vector<platform::Ref<ScaffaQuestChestItemView>> items_;
};

class ScaffaQuestPopupView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> BtnClose;
  platform::Ref<platform::Button> BtnClaimAll;
  platform::Ref<ScaffaQuestListView> ListView;
  platform::Ref<ScaffaQuestChestView> ChestView;
  std::vector<platform::Ref<ScaffaQuestPopupTabButton>> TabButtons;
  static void Register(platform::ComponentRegistry& registry);
};

class ScaffaQuestPopupPresenter : public featurescreens::ScaffaBasePopupPresenter<ScaffaQuestPopupView> {
 public:
  ScaffaQuestPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                            std::shared_ptr<foundation::ILogService> logger,
                            std::shared_ptr<ScaffaQuestManager> questManager,
                            std::shared_ptr<foundation::IDependencyContainer> container);

  platform::Task<void> BindData() override;
  void SetTag(const std::string& tag);
  void Refresh();
  void Dispose() override;
  [[nodiscard]] const std::string& CurrentTag() const { return currentTag_; }

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  std::shared_ptr<ScaffaQuestManager> questManager;
  std::shared_ptr<foundation::IDependencyContainer> container_;
  std::string currentTag_;
};

void RegisterQuestPopupComponents(platform::ComponentRegistry& registry);

}  // namespace quests
