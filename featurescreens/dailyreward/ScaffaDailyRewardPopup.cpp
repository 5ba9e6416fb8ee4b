/*
 * Drives the daily reward popup from the reward table to the claimed cells. BindData builds one
 * shared model per table row, the grid hands models to pack presenters, and a helper paints each
 * view. A click travels back through the model's callback to OnItemClick, which either claims or
 * shows an ad. ClaimRewardAsync pays through the controller first, then updates the models and
 * refreshes the visible cells. The controller holds the real status and the models hold a copy for
 * display, so a change to one must be matched in the other. The registration functions at the end
 * connect the popup to the service's hooks.
 */
#include "featurescreens/dailyreward/ScaffaDailyRewardPopup.h"

#include <stdexcept>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "featurescreens/installers/ScaffaInstallers.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/async/Awaiters.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace featurescreens {

using playerdata::RewardStatus;

namespace {
void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
template <class C>
void Show(const platform::Ref<C>& component, bool shown) {
  // Switches the whole object the component sits on, not just the component; a reference left
  // unset is skipped.
  if (component && component->gameObject()) component->gameObject()->SetActive(shown);
}
}  // namespace

// ---- cell views ------------------------------------------------------------------------------------

void ScaffaDailyRewardItemView::UpdateIconRectTransform(std::optional<platform::Vector2> position,
                                                        std::optional<platform::Vector2> size) {
  if (!objReward) return;
  auto* rect = objReward->GetComponent<platform::RectTransform>();
  if (!rect) return;
  if (position) rect->setAnchoredPosition(*position);
  if (size) rect->setSizeDelta(*size);
}

void ScaffaDailyRewardPackView::Awake() {
  if (btnClaim)
    btnClaim->onClick().Add([this] {
      // The member is looked up at click time, so a bind can replace OnClickClaimButton while this
      // single listener stays in place.
      if (OnClickClaimButton) OnClickClaimButton();
    });
}

// ---- helpers ---------------------------------------------------------------------------------------

platform::Task<void> DailyRewardAnimationHelper::PlayPreClaimRewardAnimation(ScaffaDailyRewardPopupPresenter&) {
  // Completes at once. ClaimRewardAsync awaits this before it pays, so a helper that takes time
  // here delays the payout and not just the visuals.
  co_return;
}
platform::Task<void> DailyRewardAnimationHelper::PlayPostClaimRewardAnimation(ScaffaDailyRewardPopupPresenter&) {
  co_return;
}

ScaffaDailyRewardPackViewHelper::ScaffaDailyRewardPackViewHelper(
    std::shared_ptr<foundation::IGameAssets> assets, std::shared_ptr<ScaffaDailyRewardController> controller)
    : gameAssets(std::move(assets)), dailyRewardController(std::move(controller)) {}

platform::Task<void> ScaffaDailyRewardPackViewHelper::BindDataItem(ScaffaDailyRewardPackModelPtr model,
                                                                   ScaffaDailyRewardPackView& viewRef,
                                                                   ScaffaDailyRewardPackPresenter& presenter) {
  platform::Ref<ScaffaDailyRewardPackView> view(&viewRef);
  const int day = model->DailyRewardRecord.Day;
  // Turns the 0-based index into a day number: with [Claimed, Unlocked, Locked] the index is 1, so
  // day 2 reads TODAY and its neighbours read DAY 1 and DAY 3.
  const int today = dailyRewardController->GetCurrentDayIndex() + 1;
  const bool claimed = model->RewardStatus == RewardStatus::Claimed;
  if (view->txtDayLabel) view->txtDayLabel->text = day == today ? std::string("TODAY") : "DAY " + std::to_string(day);
  if (view->imgBackground && gameAssets)
    ShowSpriteAt(*gameAssets, *view->imgBackground, day == today ? view->sprBgCurrentDay : view->sprBgNormal);
  Show(view->objClaimedCheckIcon, claimed);
  Show(view->objClaimed, claimed);
  // Held weakly so the view does not keep a replaced model alive; a click whose model is gone does
  // nothing.
  std::weak_ptr<ScaffaDailyRewardPackModel> weakModel = model;
  view->OnClickClaimButton = [weakModel, &presenter] {
    auto m = weakModel.lock();
    if (m && m->OnClick) m->OnClick(presenter);
  };
  // The ad flag is not cleared when a day is unlocked, so the status has to be tested with it.
  Show(view->objClaimByAds, model->RewardStatus == RewardStatus::Locked && model->IsGetWithAds);
  // The check pops in on a day claimed while the cell shows it; a day already claimed shows it at once.
  if (claimed && view->objClaimedCheckIcon && presenter.WasJustClaimed()) {
    platform::Transform* icon = view->objClaimedCheckIcon->transform();
    // Shrunk to nothing first so that the tween has the full range from 0 to 1 to grow through.
    // For a cell claimed this way, the picture below is handled after the wait.
    icon->setLocalScale({0, 0, 0});
    platform::Tweens::Scale(icon, 1.f, kCheckPopDuration)->SetEase(platform::Ease::OutBounce);
    auto wait = platform::Delay(kCheckPopDuration, platform::DelayType::Scaled);
    co_await wait;
    if (!view || presenter.Model() != model) co_return;  // the cell shows another day now
  } else if (view->objClaimedCheckIcon) {
    // A recycled view may still have the zero or partial scale of an earlier pop-in.
    view->objClaimedCheckIcon->transform()->setLocalScale({1, 1, 1});
  }
  if (view->packImg) {
    // A recycled cell may have shown a day with a picture: only a day with one shows it.
    const std::string& picture = model->DailyRewardRecord.PackImage;
    Show(view->packImg, !picture.empty());
    if (!picture.empty() && gameAssets) ShowSpriteAt(*gameAssets, *view->packImg, picture);
  }
}

ScaffaDailyRewardItemViewHelper::ScaffaDailyRewardItemViewHelper(
    std::shared_ptr<foundation::IGameAssets> assets, std::shared_ptr<ScaffaDailyRewardController> controller)
    : gameAssets(std::move(assets)), dailyRewardController(std::move(controller)) {}

void ScaffaDailyRewardItemViewHelper::BindDataItem(const ScaffaDailyRewardItemModel& model,
                                                   ScaffaDailyRewardItemView& view, ScaffaDailyRewardItemPresenter&) {
  const playerdata::ScaffaRewardRecord& reward = model.RewardRecord;
  if (view.imgReward) {
    Show(view.imgReward, !reward.RewardImage.empty());
    if (!reward.RewardImage.empty() && gameAssets) ShowSpriteAt(*gameAssets, *view.imgReward, reward.RewardImage);
  }
  if (view.txtValue) {
    view.txtValue->text = std::to_string(reward.RewardValue);
    Show(view.txtValue, reward.ShowValue);
  }
  view.UpdateIconRectTransform(reward.Position, reward.Size);
  // A Locked reward without SpoilReward shows the lock; a Locked one with it, or one past Locked,
  // shows the reward. The two objects are never switched on together.
  const bool shown = model.RewardStatus != RewardStatus::Locked || reward.SpoilReward;
  Show(view.objReward, shown);
  Show(view.objLock, !shown);
}

// ---- cell presenters -------------------------------------------------------------------------------

ScaffaDailyRewardItemPresenter::ScaffaDailyRewardItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                                               std::shared_ptr<ScaffaDailyRewardItemViewHelper> helper)
    : BaseUIItemPresenter(std::move(gameAssets)), helper_(std::move(helper)) {}

void ScaffaDailyRewardItemPresenter::BindData(const ScaffaDailyRewardItemModel& model) {
  model_ = model;
  if (auto* v = View(); v && helper_) helper_->BindDataItem(model_, *v, *this);
}

void ScaffaDailyRewardItemPresenter::Dispose() {
  if (helper_) helper_->DisposeItem(*this);
}

ScaffaDailyRewardPackPresenter::ScaffaDailyRewardPackPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                                               std::shared_ptr<ScaffaDailyRewardPackViewHelper> helper)
    : BaseUIItemPresenter(std::move(gameAssets)), helper_(std::move(helper)) {}

void ScaffaDailyRewardPackPresenter::BindData(const ScaffaDailyRewardPackModelPtr& model) {
  // Has to run before the two assignments below. The popup changes the shared model in place, so
  // the old status survives only in lastStatus_: the same model going from Unlocked to Claimed
  // counts as just claimed, whereas a different model scrolled into this cell does not.
  justClaimed_ =
      model == model_ && lastStatus_ != RewardStatus::Claimed && model->RewardStatus == RewardStatus::Claimed;
  model_ = model;
  lastStatus_ = model->RewardStatus;
  auto* v = View();
  if (!v) return;
  // Not awaited: the item list below is filled while the check icon is still popping in.
  if (helper_) helper_->BindDataItem(model, *v, *this).Forget();
  const auto& record = model->DailyRewardRecord;
  // A day with its own picture shows that and skips the item list and the cover.
  if (!record.PackImage.empty()) return;
  std::vector<ScaffaDailyRewardItemModel> items;
  if (record.Reward)
    for (const playerdata::ScaffaRewardRecord* reward : record.Reward->Values())
      items.push_back(ScaffaDailyRewardItemModel{record, *reward, model->RewardStatus, model->IsGetWithAds});
  if (v->dailyRewardItemAdapter) v->dailyRewardItemAdapter->InitItemAdapter(items).Forget();
  CoverPack(items);
}

void ScaffaDailyRewardPackPresenter::CoverPack(const std::vector<ScaffaDailyRewardItemModel>& items) {
  auto* v = View();
  if (!v || !v->coverPackWhenAllItemsHidden) return;
  if (model_ && model_->RewardStatus == RewardStatus::Claimed) {
    Show(v->coverImg, false);
    return;
  }
  bool spoiler = false;
  // One item with SpoilReward is enough to lift the cover; with no such item, or no items, it
  // stays on until the day is claimed.
  for (const auto& item : items) spoiler = spoiler || item.RewardRecord.SpoilReward;
  Show(v->coverImg, !spoiler);
}

void ScaffaDailyRewardPackPresenter::ClaimReward() {
  if (helper_) helper_->OnClaimReward(*this);
}

void ScaffaDailyRewardPackPresenter::Dispose() {
  BaseUIItemPresenter::Dispose();
  if (helper_) helper_->DisposeItem(*this);
}

// Answers whether the presenter at this index really owns the cell now on screen. Views are
// recycled, so a presenter can exist while its view shows another day; comparing the visible
// holder's view with the presenter's own catches that. Null also covers an index that is off
// screen or out of range.
std::shared_ptr<ScaffaDailyRewardPackPresenter> ScaffaDailyRewardPackAdapter::BoundPresenterAt(int index) const {
  platform::ItemViewsHolder* holder = GetItemViewsHolderIfVisible(index);
  if (!holder || !holder->Root()) return nullptr;
  auto* view = holder->Root()->GetComponentInChildren<ScaffaDailyRewardPackView>(true);
  std::shared_ptr<ScaffaDailyRewardPackPresenter> presenter;
  try {
    presenter = GetPresenterAtIndex(index);
  } catch (const std::out_of_range&) {
    return nullptr;
  }
  return presenter && presenter->View() == view ? presenter : nullptr;
}

// ---- popup -----------------------------------------------------------------------------------------

ScaffaDailyRewardPopupPresenter::ScaffaDailyRewardPopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<ScaffaDailyRewardController> controller,
    std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> table,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levels, std::shared_ptr<ads::ScaffaAdServiceWrapper> ads,
    std::shared_ptr<DailyRewardAnimationHelper> animation, std::shared_ptr<GameFeaturesSetting> settings)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      dailyRewardController(std::move(controller)),
      dailyRewardBlueprint(std::move(table)),
      levelDataController(std::move(levels)),
      adService(std::move(ads)),
      animationHelper(std::move(animation)),
      gameFeaturesSetting(std::move(settings)) {}

ScaffaDailyRewardPopupPresenter::~ScaffaDailyRewardPopupPresenter() {
  if (closeViewCts) closeViewCts->Cancel();
}

PreReceiveDailyRewardStrategy ScaffaDailyRewardPopupPresenter::Strategy() const {
  // Missing settings behave like None: no ad offers, and the popup closes itself after a claim.
  return gameFeaturesSetting ? gameFeaturesSetting->DailyRewardConfig().preReceiveDailyRewardStrategy
                             : PreReceiveDailyRewardStrategy::None;
}

void ScaffaDailyRewardPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  levelDataController->UnlockFeature(playerdata::ScaffaUnlockType::DailyReward);
  auto* v = View();
  // Listeners are added here and not in BindData, where a second bind would add them again.
  if (v->btnClaim) v->btnClaim->onClick().Add([this] { ClaimReward(); });
  if (v->btnClose) {
    v->btnClose->onClick().Add([this] { CloseView(); });
    // Hides the button after a press so that it cannot ask for another close; the view is looked
    // up afresh because closing has already been requested.
    v->btnClose->onClick().Add([this] {
      if (auto* view = View(); view && view->btnClose) view->btnClose->gameObject()->SetActive(false);
    });
  }
}

platform::Task<void> ScaffaDailyRewardPopupPresenter::BindData(std::shared_ptr<ScaffaDailyRewardPopupModel> model) {
  popupModel = std::move(model);
  listRewardModel.clear();
  // The models copy the status out of the controller. A row's Day must lie within the saved cycle,
  // or GetDateRewardStatus throws.
  for (const playerdata::ScaffaDailyRewardRecord* row : dailyRewardBlueprint->Values())
    listRewardModel.push_back(std::make_shared<ScaffaDailyRewardPackModel>(
        *row, dailyRewardController->GetDateRewardStatus(row->Day),
        [this](ScaffaDailyRewardPackPresenter& pack) { OnItemClick(pack); }));
  // Must come before the cells are built, since binding a cell reads IsGetWithAds.
  SetUpItemCanPreReceiveWithAds();
  InitListDailyReward(listRewardModel);
  auto* v = View();
  // Claim and close are shown in turn, never together: while a reward is waiting, the close button
  // is hidden.
  const bool canClaim = dailyRewardController->CanClaimReward();
  if (v->btnClaim) v->btnClaim->gameObject()->SetActive(canClaim);
  if (v->btnClose) v->btnClose->gameObject()->SetActive(!canClaim);
  co_return;
}

void ScaffaDailyRewardPopupPresenter::SetUpItemCanPreReceiveWithAds() {
  switch (Strategy()) {
    case PreReceiveDailyRewardStrategy::None:
      return;
    case PreReceiveDailyRewardStrategy::NextDay:
      // Offers the first Locked day and stops: [Claimed, Locked, Locked] marks day 2 and leaves
      // day 3.
      for (auto& model : listRewardModel)
        if (model->RewardStatus == RewardStatus::Locked) {
          model->IsGetWithAds = true;
          return;
        }
      return;
    case PreReceiveDailyRewardStrategy::Custom: {
      const auto& config = gameFeaturesSetting->DailyRewardConfig().preReceiveConfig;
      for (auto& model : listRewardModel) {
        if (model->RewardStatus != RewardStatus::Locked) continue;
        // An entry sets the flag either way, so a stored false withdraws an offer; a day without
        // an entry is left alone.
        if (auto entry = config.TryGet(model->DailyRewardRecord.Day)) model->IsGetWithAds = *entry;
      }
      return;
    }
  }
  // Reached when the setting holds a number outside the enum.
  throw std::out_of_range(
      "Specified argument was out of the range of valid values. (Parameter 'preReceiveDailyRewardStrategy')");
}

void ScaffaDailyRewardPopupPresenter::InitListDailyReward(const std::vector<ScaffaDailyRewardPackModelPtr>& models) {
  if (auto* v = View(); v && v->dailyRewardPackAdapter) v->dailyRewardPackAdapter->InitItemAdapter(models).Forget();
}

void ScaffaDailyRewardPopupPresenter::OnItemClick(ScaffaDailyRewardPackPresenter& pack) {
  const auto& model = pack.Model();
  if (!model) return;
  // A click on one unlocked day claims every unlocked day. A Claimed day, or a Locked one without
  // an ad offer, ignores the click.
  if (model->RewardStatus == RewardStatus::Unlocked)
    ClaimRewardAsync().Forget();
  else if (model->RewardStatus == RewardStatus::Locked && model->IsGetWithAds)
    ClaimAdsReward(model);
}

void ScaffaDailyRewardPopupPresenter::ClaimReward() { ClaimRewardAsync().Forget(); }

void ScaffaDailyRewardPopupPresenter::ClaimAdsReward(const ScaffaDailyRewardPackModelPtr& model) {
  if (!adService || !model) return;
  // The ad can end after the popup is gone. The callback checks this token before it touches the
  // presenter, whose raw pointer alone would not show that.
  std::weak_ptr<int> alive = alive_;
  ScaffaDailyRewardPackModelPtr target = model;
  adService->ShowRewardedAd(
      gameFeaturesSetting ? gameFeaturesSetting->DailyRewardConfig().dailyRewardAdPlacementId
                          : std::string("DailyReward"),
      [this, alive, target] {
        if (alive.expired()) return;
        const int day = target->DailyRewardRecord.Day;
        // The controller goes first: it throws for a day outside the cycle, and the models then
        // stay unchanged.
        dailyRewardController->UnlockDailyReward(day);
        // BindData may have rebuilt the list during the ad, so the current entry is updated as
        // well as the captured one. The position assumes rows in day order starting at 1: day 3 is
        // entry 2.
        const auto index = static_cast<std::size_t>(day - 1);
        if (day >= 1 && index < listRewardModel.size()) listRewardModel[index]->RewardStatus = RewardStatus::Unlocked;
        target->RewardStatus = RewardStatus::Unlocked;
        ClaimRewardAsync().Forget();
      },
      nullptr);
}

platform::Task<void> ScaffaDailyRewardPopupPresenter::ClaimRewardAsync() {
  auto self = shared_from_this();
  auto* v = View();
  // Swapped before the first await, so the claim button cannot be pressed again during the
  // animation.
  if (v->btnClaim) v->btnClaim->gameObject()->SetActive(false);
  if (v->btnClose) v->btnClose->gameObject()->SetActive(true);
  platform::Task<void> before = animationHelper->PlayPreClaimRewardAnimation(*this);
  co_await before;

  // A day whose cell is scrolled off gets its rewards without a start rectangle: it is never skipped.
  v = View();
  // The view was fetched again because it may have gone during the animation; without it the
  // rewards are still paid, just with no start cells or sound key.
  ScaffaDailyRewardPackAdapter* grid = v && v->dailyRewardPackAdapter ? v->dailyRewardPackAdapter.get() : nullptr;
  std::map<int, platform::Ref<platform::RectTransform>> dayToView;
  std::vector<std::shared_ptr<ScaffaDailyRewardPackPresenter>> claimed;
  for (std::size_t i = 0; i < listRewardModel.size(); ++i) {
    if (listRewardModel[i]->RewardStatus != RewardStatus::Unlocked) continue;
    auto presenter = grid ? grid->BoundPresenterAt(static_cast<int>(i)) : nullptr;
    platform::RectTransform* rect =
        presenter && presenter->View() ? presenter->View()->template GetComponent<platform::RectTransform>() : nullptr;
    if (rect) dayToView[listRewardModel[i]->DailyRewardRecord.Day] = platform::Ref<platform::RectTransform>(rect);
    if (presenter) claimed.push_back(presenter);
  }
  dailyRewardController->ClaimAllAvailableReward(dayToView, v ? v->claimSoundKey : std::string());
  // Brings the models in line with the controller, which has just marked the same days. The
  // visible cells notice this change at the refresh and play the check animation.
  for (auto& model : listRewardModel)
    if (model->RewardStatus == RewardStatus::Unlocked) model->RewardStatus = RewardStatus::Claimed;

  platform::Task<void> after = animationHelper->PlayPostClaimRewardAnimation(*this);
  co_await after;
  // Moves the ad offer on before the cells redraw: once day 2 has been unlocked by an ad and
  // claimed, NextDay marks day 3.
  SetUpItemCanPreReceiveWithAds();
  RefreshAdapter();
  for (auto& presenter : claimed) presenter->ClaimReward();
  AutoClosePopup();
}

void ScaffaDailyRewardPopupPresenter::RefreshAdapter() {
  auto* v = View();
  if (!v || !v->dailyRewardPackAdapter) return;
  ScaffaDailyRewardPackAdapter& grid = *v->dailyRewardPackAdapter;
  // Cells off screen are left out; they read the shared models when they are next bound.
  for (platform::ItemViewsHolder* holder : grid.VisibleItems())
    grid.ForceUpdateViewsHolderIfVisible(holder->ItemIndex());
}

void ScaffaDailyRewardPopupPresenter::AutoClosePopup() {
  // With the other strategies a locked day may still be on offer for an ad, so the popup stays
  // open.
  if (Strategy() != PreReceiveDailyRewardStrategy::None) return;
  // A later claim restarts the countdown: the earlier one is cancelled, and a fresh source is
  // needed because a cancelled one stays cancelled.
  if (closeViewCts) closeViewCts->Cancel();
  closeViewCts = std::make_shared<platform::CancellationTokenSource>();
  CloseLater(closeViewCts).Forget();
}

platform::Task<void> ScaffaDailyRewardPopupPresenter::CloseLater(
    std::shared_ptr<platform::CancellationTokenSource> cts) {
  auto self = shared_from_this();
  // Unscaled time, so a paused game does not hold the popup open.
  auto wait = platform::Delay(kAutoCloseDelay, platform::DelayType::Unscaled, cts->Token());
  co_await wait;
  // Tests the source passed in, not closeViewCts, which may already point to a newer countdown.
  if (cts->IsCancellationRequested()) co_return;
  platform::Task<void> closing = CloseViewAsync();
  co_await closing;
}

void ScaffaDailyRewardPopupPresenter::Dispose() {
  ScaffaBasePopupPresenter::Dispose();
  // A pending CloseLater holds a shared pointer to this presenter; cancelling lets it finish
  // without closing a disposed popup.
  if (closeViewCts) {
    closeViewCts->Cancel();
    closeViewCts.reset();
  }
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterDailyRewardPopupTypes(platform::TypeRegistry& r) {
  using screenflow::PopupInfoAttribute;
  using screenflow::ScreenInfoAttribute;
  r.Register<DailyRewardAnimationHelper>();
  r.Register<ScaffaDailyRewardPackViewHelper>().Constructor<foundation::IGameAssets, ScaffaDailyRewardController>();
  r.Register<ScaffaDailyRewardItemViewHelper>().Constructor<foundation::IGameAssets, ScaffaDailyRewardController>();
  r.Register<ScaffaDailyRewardPackPresenter>().Constructor<foundation::IGameAssets, ScaffaDailyRewardPackViewHelper>();
  r.Register<ScaffaDailyRewardItemPresenter>().Constructor<foundation::IGameAssets, ScaffaDailyRewardItemViewHelper>();
  // The constructor types follow the presenter's parameter order and have to change with it.
  r.Register<ScaffaDailyRewardPopupPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, ScaffaDailyRewardController,
                   playerdata::ScaffaDailyRewardBlueprint, playerdata::ScaffaLevelDataController,
                   ads::ScaffaAdServiceWrapper, DailyRewardAnimationHelper, GameFeaturesSetting>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaDailyRewardPopupView", false, true, true));
  // The installer registers the most derived of each helper found.
  auto& helpers = ScaffaInstaller::Slots().DailyRewardViewHelperTypes;
  // Filled in only when empty, so a list set earlier by other code is kept.
  if (helpers.empty())
    helpers = {platform::TypeId::Of<DailyRewardAnimationHelper>(),
               platform::TypeId::Of<ScaffaDailyRewardPackViewHelper>(),
               platform::TypeId::Of<ScaffaDailyRewardItemViewHelper>()};
  // The service queues this popup and treats the stock home screens as its triggers.
  if (!ScaffaDailyRewardService::QueuePopup())
    ScaffaDailyRewardService::QueuePopup() = [](screenflow::GameQueueActionContext& queue,
                                                std::shared_ptr<ScaffaDailyRewardPopupModel> model) {
      queue.AddScreenToQueueAction<ScaffaDailyRewardPopupPresenter, ScaffaDailyRewardPopupModel>(std::move(model));
    };
  if (!ScaffaDailyRewardService::IsStockHomeScreen())
    ScaffaDailyRewardService::IsStockHomeScreen() = [](const screenflow::IScreenPresenter& p) {
      // dynamic_cast also accepts screens derived from these two.
      return dynamic_cast<const ScaffaHomeSimpleScreenPresenter*>(&p) != nullptr ||
             dynamic_cast<const ScaffaHomeTapToPlayScreenPresenter*>(&p) != nullptr;
    };
}

void RegisterDailyRewardPopupComponents(platform::ComponentRegistry& registry) {
  // The strings are the names the fields are registered under, so renaming a C++ member does not
  // rename its field.
  screenflow::RegisterViewType<ScaffaDailyRewardPopupView>(registry)
      .Field("dailyRewardPackAdapter", &ScaffaDailyRewardPopupView::dailyRewardPackAdapter)
      .Field("btnClaim", &ScaffaDailyRewardPopupView::btnClaim)
      .Field("btnClose", &ScaffaDailyRewardPopupView::btnClose)
      .Field("claimSoundKey", &ScaffaDailyRewardPopupView::claimSoundKey);
  registry.Register<ScaffaDailyRewardPackView>()
      .Field("dailyRewardItemAdapter", &ScaffaDailyRewardPackView::dailyRewardItemAdapter)
      .Field("btnClaim", &ScaffaDailyRewardPackView::btnClaim)
      .Field("txtDayLabel", &ScaffaDailyRewardPackView::txtDayLabel)
      .Field("objClaimed", &ScaffaDailyRewardPackView::objClaimed)
      .Field("objClaimedCheckIcon", &ScaffaDailyRewardPackView::objClaimedCheckIcon)
      .Field("objClaimByAds", &ScaffaDailyRewardPackView::objClaimByAds)
      .Field("imgBackground", &ScaffaDailyRewardPackView::imgBackground)
      .Field("sprBgNormal", &ScaffaDailyRewardPackView::sprBgNormal)
      .Field("sprBgCurrentDay", &ScaffaDailyRewardPackView::sprBgCurrentDay)
      .Field("packImg", &ScaffaDailyRewardPackView::packImg)
      .Field("coverPackWhenAllItemsHidden", &ScaffaDailyRewardPackView::coverPackWhenAllItemsHidden)
      .Field("coverImg", &ScaffaDailyRewardPackView::coverImg);
  registry.Register<ScaffaDailyRewardItemView>()
      .Field("objReward", &ScaffaDailyRewardItemView::objReward)
      .Field("imgReward", &ScaffaDailyRewardItemView::imgReward)
      .Field("txtValue", &ScaffaDailyRewardItemView::txtValue)
      .Field("objLock", &ScaffaDailyRewardItemView::objLock);
  screenflow::RegisterListAdapterType<ScaffaDailyRewardPackAdapter>(registry);
  screenflow::RegisterListAdapterType<ScaffaDailyRewardItemAdapter>(registry);
}

}  // namespace featurescreens
