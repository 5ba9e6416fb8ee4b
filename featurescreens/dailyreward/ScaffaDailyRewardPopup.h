#pragma once
/// The daily reward popup: a grid of day packs (each a picture or a small list of reward cells), one button
/// that claims every unlocked day, and, under the configured strategy, locked days claimed early for a
/// rewarded ad. The cycle's rules are the controller's; the popup mirrors the saved statuses in its cells.
/// Three helpers, registered as the most derived class found, let a game restyle cells and animate claims.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "featurescreens/presenters/PresenterServices.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "screenflow/lists/ListAdapters.h"
#include "screenflow/screens/BaseView.h"

namespace featurescreens {

class ScaffaDailyRewardPackPresenter;
class ScaffaDailyRewardItemPresenter;
class ScaffaDailyRewardPopupPresenter;
class ScaffaDailyRewardPackViewHelper;
class ScaffaDailyRewardItemViewHelper;

// ---- models ----------------------------------------------------------------------------------------

struct ScaffaDailyRewardPackModel {
  ScaffaDailyRewardPackModel() = default;
  ScaffaDailyRewardPackModel(playerdata::ScaffaDailyRewardRecord record, playerdata::RewardStatus status,
                             std::function<void(ScaffaDailyRewardPackPresenter&)> onClick)
      : OnClick(std::move(onClick)), RewardStatus(status), DailyRewardRecord(std::move(record)) {}

  std::function<void(ScaffaDailyRewardPackPresenter&)> OnClick;
  playerdata::RewardStatus RewardStatus = playerdata::RewardStatus::Locked;
  playerdata::ScaffaDailyRewardRecord DailyRewardRecord;
  /// This locked day may be claimed now for a rewarded ad.
  bool IsGetWithAds = false;
};
/// Shared, so a status the popup sets is the one its cells show.
using ScaffaDailyRewardPackModelPtr = std::shared_ptr<ScaffaDailyRewardPackModel>;

struct ScaffaDailyRewardItemModel {
  playerdata::ScaffaDailyRewardRecord DailyRewardRecord;
  playerdata::ScaffaRewardRecord RewardRecord;
  playerdata::RewardStatus RewardStatus = playerdata::RewardStatus::Locked;
  bool IsGetWithAds = false;
};

// ---- cell views ------------------------------------------------------------------------------------

class ScaffaDailyRewardItemView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::GameObject> objReward;
  platform::Ref<platform::Image> imgReward;
  platform::Ref<platform::Text> txtValue;
  platform::Ref<platform::GameObject> objLock;

  /// A given position becomes the reward picture's anchored position, a given size its size.
  void UpdateIconRectTransform(std::optional<platform::Vector2> position, std::optional<platform::Vector2> size);
};

// ---- cell presenters -------------------------------------------------------------------------------

class ScaffaDailyRewardItemPresenter
    : public screenflow::BaseUIItemPresenter<ScaffaDailyRewardItemView, ScaffaDailyRewardItemModel> {
 public:
  ScaffaDailyRewardItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                 std::shared_ptr<ScaffaDailyRewardItemViewHelper> helper);
  void BindData(const ScaffaDailyRewardItemModel& model) override;
  void Dispose() override;
  [[nodiscard]] const ScaffaDailyRewardItemModel& Model() const { return model_; }

 private:
  std::shared_ptr<ScaffaDailyRewardItemViewHelper> helper_;
  ScaffaDailyRewardItemModel model_;
};

class ScaffaDailyRewardItemAdapter
    : public screenflow::BasicListAdapter<ScaffaDailyRewardItemModel, ScaffaDailyRewardItemView,
                                          ScaffaDailyRewardItemPresenter> {};

class ScaffaDailyRewardPackView : public screenflow::TViewMono {
 public:
  platform::Ref<ScaffaDailyRewardItemAdapter> dailyRewardItemAdapter;
  platform::Ref<platform::Button> btnClaim;  // optional
  platform::Ref<platform::Text> txtDayLabel;
  platform::Ref<platform::GameObject> objClaimed;
  platform::Ref<platform::GameObject> objClaimedCheckIcon;
  platform::Ref<platform::GameObject> objClaimByAds;  // optional
  platform::Ref<platform::Image> imgBackground;       // optional
  std::string sprBgNormal, sprBgCurrentDay;           // sprite addresses
  platform::Ref<platform::Image> packImg;             // optional
  bool coverPackWhenAllItemsHidden = false;
  platform::Ref<platform::Image> coverImg;
  std::function<void()> OnClickClaimButton;

  void Awake() override;
};

class ScaffaDailyRewardPackPresenter
    : public screenflow::BaseUIItemPresenter<ScaffaDailyRewardPackView, ScaffaDailyRewardPackModelPtr> {
 public:
  ScaffaDailyRewardPackPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                 std::shared_ptr<ScaffaDailyRewardPackViewHelper> helper);
  void BindData(const ScaffaDailyRewardPackModelPtr& model) override;
  /// With `coverPackWhenAllItemsHidden`: hidden once claimed, else shown when no reward is a spoiler.
  void CoverPack(const std::vector<ScaffaDailyRewardItemModel>& items);
  void ClaimReward();
  void Dispose() override;
  [[nodiscard]] const ScaffaDailyRewardPackModelPtr& Model() const { return model_; }
  /// The day this cell shows became claimed since its last bind (the check icon pops in then).
  [[nodiscard]] bool WasJustClaimed() const { return justClaimed_; }

 private:
  std::shared_ptr<ScaffaDailyRewardPackViewHelper> helper_;
  ScaffaDailyRewardPackModelPtr model_;
  playerdata::RewardStatus lastStatus_ = playerdata::RewardStatus::Locked;
  bool justClaimed_ = false;
};

class ScaffaDailyRewardPackAdapter
    : public screenflow::BasicGridAdapter<ScaffaDailyRewardPackModelPtr, ScaffaDailyRewardPackView,
                                          ScaffaDailyRewardPackPresenter> {
 public:
  /// The pack presenter showing list index `index` now, or null when that cell is not bound (scrolled off).
  std::shared_ptr<ScaffaDailyRewardPackPresenter> BoundPresenterAt(int index) const;
};

// ---- helpers ---------------------------------------------------------------------------------------

/// The claim animations; the stock hooks complete at once.
class DailyRewardAnimationHelper {
 public:
  virtual ~DailyRewardAnimationHelper() = default;
  virtual platform::Task<void> PlayPreClaimRewardAnimation(ScaffaDailyRewardPopupPresenter& popup);
  virtual platform::Task<void> PlayPostClaimRewardAnimation(ScaffaDailyRewardPopupPresenter& popup);
};

/// Shows a day on its pack cell.
class ScaffaDailyRewardPackViewHelper {
 public:
  static constexpr float kCheckPopDuration = 1.f;

  ScaffaDailyRewardPackViewHelper(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                  std::shared_ptr<ScaffaDailyRewardController> dailyRewardController);
  virtual ~ScaffaDailyRewardPackViewHelper() = default;
  /// Fire-and-forget: the label, background, marks, click, check-icon pop-in and pack picture.
  virtual platform::Task<void> BindDataItem(ScaffaDailyRewardPackModelPtr model, ScaffaDailyRewardPackView& view,
                                            ScaffaDailyRewardPackPresenter& presenter);
  virtual void DisposeItem(ScaffaDailyRewardPackPresenter& /*presenter*/) {}
  virtual void OnClaimReward(ScaffaDailyRewardPackPresenter& /*presenter*/) {}

 protected:
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<ScaffaDailyRewardController> dailyRewardController;
};

/// Shows one reward of a day on its item cell.
class ScaffaDailyRewardItemViewHelper {
 public:
  ScaffaDailyRewardItemViewHelper(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                  std::shared_ptr<ScaffaDailyRewardController> dailyRewardController);
  virtual ~ScaffaDailyRewardItemViewHelper() = default;
  virtual void BindDataItem(const ScaffaDailyRewardItemModel& model, ScaffaDailyRewardItemView& view,
                            ScaffaDailyRewardItemPresenter& presenter);
  virtual void DisposeItem(ScaffaDailyRewardItemPresenter& /*presenter*/) {}

 protected:
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<ScaffaDailyRewardController> dailyRewardController;
};

// ---- popup -----------------------------------------------------------------------------------------

class ScaffaDailyRewardPopupView : public screenflow::BaseView {
 public:
  platform::Ref<ScaffaDailyRewardPackAdapter> dailyRewardPackAdapter;
  platform::Ref<platform::Button> btnClaim;
  platform::Ref<platform::Button> btnClose;
  std::string claimSoundKey;
};

class ScaffaDailyRewardPopupPresenter
    : public ScaffaBasePopupPresenter<ScaffaDailyRewardPopupView, ScaffaDailyRewardPopupModel> {
 public:
  static constexpr float kAutoCloseDelay = 1.5f;

  ScaffaDailyRewardPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                  std::shared_ptr<foundation::ILogService> logger,
                                  std::shared_ptr<ScaffaDailyRewardController> dailyRewardController,
                                  std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> dailyRewardBlueprint,
                                  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                                  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService,
                                  std::shared_ptr<DailyRewardAnimationHelper> animationHelper,
                                  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting);
  ~ScaffaDailyRewardPopupPresenter() override;

  platform::Task<void> BindData(std::shared_ptr<ScaffaDailyRewardPopupModel> model) override;
  virtual void OnItemClick(ScaffaDailyRewardPackPresenter& pack);
  /// The main claim button: starts the claim.
  virtual void ClaimReward();
  virtual platform::Task<void> ClaimRewardAsync();
  /// Claims one locked day early through a rewarded ad.
  virtual void ClaimAdsReward(const ScaffaDailyRewardPackModelPtr& model);
  /// std::out_of_range for a strategy outside None, NextDay and Custom.
  virtual void SetUpItemCanPreReceiveWithAds();
  virtual void InitListDailyReward(const std::vector<ScaffaDailyRewardPackModelPtr>& models);
  virtual void RefreshAdapter();
  virtual void AutoClosePopup();
  void Dispose() override;

  [[nodiscard]] const std::vector<ScaffaDailyRewardPackModelPtr>& ListRewardModel() const { return listRewardModel; }
  [[nodiscard]] bool IsAutoClosePending() const { return closeViewCts != nullptr; }

 protected:
  void OnViewReady() override;
  [[nodiscard]] PreReceiveDailyRewardStrategy Strategy() const;

  std::shared_ptr<ScaffaDailyRewardController> dailyRewardController;
  std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> dailyRewardBlueprint;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  std::shared_ptr<DailyRewardAnimationHelper> animationHelper;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
  std::shared_ptr<ScaffaDailyRewardPopupModel> popupModel;
  std::vector<ScaffaDailyRewardPackModelPtr> listRewardModel;
  std::shared_ptr<platform::CancellationTokenSource> closeViewCts;

 private:
  platform::Task<void> CloseLater(std::shared_ptr<platform::CancellationTokenSource> cts);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

void RegisterDailyRewardPopupTypes(platform::TypeRegistry& r);
void RegisterDailyRewardPopupComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
