/*
 * Stages a climb up a ranking list after a level. BindData starts PlayAnimation and returns; that
 * coroutine turns the previous and the current level into two ranks, fills the list adapter with
 * the rows around them, copies the player's cell into a floating clone, and scrolls the list
 * beneath it while tweens count the numbers. The item presenter hides the player's own rows, so
 * the clone is what the user follows. The coroutine shares its cancel token, tween list and clone
 * with Dispose, and tests the token after its timed waits before it goes on.
 */
#include "featurescreens/stock/ScaffaLeaderboardPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featureservices/feedback/Feedback.h"
#include "featureservices/flags/CountryFlags.h"
#include "platform/async/Awaiters.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Canvas.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace featurescreens {

// ---- rows ------------------------------------------------------------------------------------------

void ScaffaLeaderboardItemView::SetRank(int rank) {
  if (RankText) RankText->text = "#" + std::to_string(rank);
}
void ScaffaLeaderboardItemView::SetRankUp(int n) {
  if (RankUpText) RankUpText->text = std::to_string(n);
}
void ScaffaLeaderboardItemView::ShowRankUP() {
  if (RankUpObject) platform::Tweens::Scale(RankUpObject->transform(), 1.f, 0.3f)->SetEase(platform::Ease::OutBack);
}

// Cells are recycled, so both outcomes of IsYou are written for each property: a cell that showed
// the player must get its small font, flag, background and alpha back when it is bound to someone
// else.
void ScaffaLeaderboardItemPresenter::BindData(const ScaffaLeaderboardItemModel& model) {
  auto* v = View();
  if (!v) return;
  v->SetRank(model.Rank);
  if (v->NameText) {
    v->NameText->text = model.Name;
    v->NameText->fontSize = model.IsYou ? 50.f : 30.f;
  }
  if (v->FlagImage) {
    v->FlagImage->sprite = model.CountryFlag;
    v->FlagImage->gameObject()->SetActive(!model.IsYou);
  }
  if (v->RankUpObject) {
    v->RankUpObject->SetActive(model.IsYou);
    // Active but at scale zero: the clone made from this cell starts in that state, and ShowRankUP
    // grows the mark from there.
    v->RankUpObject->transform()->setLocalScale({0, 0, 0});
  }
  if (v->BackGround && GameAssets)
    ShowSpriteAt(*GameAssets, *v->BackGround, model.IsYou ? v->YourSpriteBg : v->OtherSpriteBg);
  // The player's rows in the list stay invisible: the floating copy stands for them.
  platform::Transform* cell = v->transform()->parent() ? v->transform()->parent() : v->transform();
  // PlayAnimation sets the clone's alpha back to 1, as it is copied from a cell hidden here.
  if (auto* group = cell->gameObject()->GetComponent<platform::CanvasGroup>()) group->alpha = model.IsYou ? 0.f : 1.f;
}

// ---- popup -----------------------------------------------------------------------------------------

ScaffaLeaderBoardPopupPresenter::NameGenerator& ScaffaLeaderBoardPopupPresenter::Names() {
  // Starts empty; until a generator is assigned, PlayAnimation makes up numbered names.
  static NameGenerator generator;
  return generator;
}

ScaffaLeaderBoardPopupPresenter::ScaffaLeaderBoardPopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levels,
    std::shared_ptr<featureservices::ScaffaSoundServices> sounds)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      levelDataController(std::move(levels)),
      soundServices(std::move(sounds)) {}

// Repeats part of Dispose for a presenter that goes away without it, so that no listed tween is
// left running.
ScaffaLeaderBoardPopupPresenter::~ScaffaLeaderBoardPopupPresenter() {
  if (animationCancelTokenSource) animationCancelTokenSource->Cancel();
  for (auto& t : animationTweenList)
    if (t) t->Kill();
}

void ScaffaLeaderBoardPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  if (auto* v = View(); v->CloseButton) v->CloseButton->onClick().Add([this] { CloseView(); });
}

int ScaffaLeaderBoardPopupPresenter::GetRankWithLevel(int level) const {
  const auto* v = View();
  // The fallbacks equal the view's defaults and serve calls made without a view. A MaxLevel of
  // zero or less leads to ratio 0 and so to the lowest rank, not to a division by zero.
  const int lowest = v ? v->LowestRank : 68365, highest = v ? v->HighestRank : 156, maxLevel = v ? v->MaxLevel : 200;
  // No rank below level 0: a fourth root of a negative number has none.
  const float ratio = maxLevel > 0 ? static_cast<float>(std::max(level, 0)) / static_cast<float>(maxLevel) : 0.f;
  const float rank = static_cast<float>(lowest) - std::sqrt(std::sqrt(ratio)) * static_cast<float>(lowest - highest);
  return static_cast<int>(rank);
}

// Measures against one and a half times LowestRank, so the lowest rank still beats a third of the
// people: with 102547.5 as the base, rank 68365 gives 33.33 and rank 156 gives 99.85.
std::string ScaffaLeaderBoardPopupPresenter::GetBetterThanText(int rank) const {
  const float lowest = static_cast<float>(View() ? View()->LowestRank : 68365) * 1.5f;
  const float percent = (lowest - static_cast<float>(rank)) / lowest * 100.f;
  char number[32];
  std::snprintf(number, sizeof number, "%.2f", static_cast<double>(percent));
  return std::string("you are better than <color=#2DF2FF><size=120%>") + number + "%</size ></color > of people";
}

platform::Task<void> ScaffaLeaderBoardPopupPresenter::BindData() {
  // Not awaited: a caller of BindData would otherwise wait through the whole run, at least seven
  // seconds.
  PlayAnimation().Forget();
  co_return;
}

platform::Task<void> ScaffaLeaderBoardPopupPresenter::PlayAnimation() {
  // Held in the coroutine frame, so the presenter outlives the awaits below.
  auto self = shared_from_this();
  auto* v = View();
  if (!v || !v->Adapter) co_return;
  // At least 1, so the climb can start from level - 1 = 0.
  const int level = std::max(levelDataController->GetCurrentLevelData()->Level, 1);
  const int oldRank = GetRankWithLevel(level - 1), newRank = GetRankWithLevel(level);
  // Four rows above the new rank to three below the old one. From level 199 to 200, ranks 241 and
  // 156 give rows 152 to 244, which is 93 rows.
  const int firstRank = newRank - kMargin, lastRank = oldRank + kMargin - 1;
  featureservices::CountryFlags* flags = v->CountryFlags.get();
  auto flag = [flags]() -> std::shared_ptr<platform::Sprite> {
    if (!flags) return nullptr;
    try {
      return flags->GetRandomFlag();
    } catch (const std::exception&) {
      return flags->spFlagDefault();
    }
  };
  std::uniform_int_distribution<int> kind(1, 7);
  std::vector<ScaffaLeaderboardItemModel> rows;
  rows.reserve(static_cast<std::size_t>(std::max(lastRank - firstRank + 1, 0)));
  for (int rank = firstRank; rank <= lastRank; ++rank) {
    const int k = kind(random_);
    // The fallback depends on the rank alone: 156 * 7919 = 1235364, modulo 9000 is 2364, so rank
    // 156 becomes Player 3364.
    std::string name = Names() ? Names()(k, random_) : "Player " + std::to_string(1000 + (rank * 7919) % 9000);
    rows.emplace_back(rank, flag(), std::move(name), false);
  }
  // An index is the rank less firstRank: in the example 156 sits at 4 and 241 at 89. With equal
  // ranks both indexes name the same row.
  const std::size_t newIndex = kMargin, oldIndex = static_cast<std::size_t>(oldRank - newRank + kMargin);
  rows[newIndex].IsYou = true;
  rows[oldIndex].IsYou = true;
  // Only the old row needs the name, because the clone is made from its cell. The row at the new
  // rank is just hidden, as the gap the clone ends up over.
  rows[oldIndex].Name = "You";
  rows[oldIndex].CountryFlag = flags ? flags->GetLocalDeviceFlagByDeviceLang() : nullptr;
  if (soundServices) soundServices->PlaySound(kSound);

  animating_ = true;
  platform::Ref<ScaffaLeaderboardAdapter> list = v->Adapter;
  platform::Task<void> init = list->InitItemAdapter(std::move(rows));
  co_await init;
  // The view may have gone during the await, so it is fetched again.
  v = View();
  if (!v || !list) co_return;
  // Leaves four rows before the player's old row. The smooth scroll below uses the same margin
  // before newIndex, so the new rank's row arrives where the old one was.
  list->ScrollTo(static_cast<int>(oldIndex) - kMargin, 0);

  platform::ItemViewsHolder* holder = list->GetItemViewsHolderIfVisible(static_cast<int>(oldIndex));
  if (!holder || !holder->Root() || !v->YourRankerParentTransform) co_return;
  if (yourClone) platform::Object::Destroy(yourClone.get());
  yourClone = platform::Ref<platform::GameObject>(
      platform::Object::Instantiate(holder->Root()->gameObject(), v->YourRankerParentTransform.get(), true));
  if (auto* group = yourClone->GetComponent<platform::CanvasGroup>()) group->alpha = 1;
  platform::Ref<ScaffaLeaderboardItemView> you(yourClone->GetComponentInChildren<ScaffaLeaderboardItemView>(true));
  platform::Ref<platform::Text> betterThan = v->BetterThanText;
  if (betterThan) betterThan->text = GetBetterThanText(oldRank);

  // Dispose cancels and resets this member; the coroutine keeps its own token, so the checks after
  // the waits still see the cancellation.
  animationCancelTokenSource = std::make_shared<platform::CancellationTokenSource>();
  auto token = animationCancelTokenSource->Token();
  animationTweenList.clear();
  platform::Transform* clone = yourClone->transform();
  animationTweenList.push_back(platform::Tweens::Scale(clone, 1.1f, kScaleTime));
  animationTweenList.back()->SetEase(platform::Ease::InOutBack).SetUpdate(true);
  auto grow = platform::Delay(kScaleTime, platform::DelayType::Unscaled, token);
  co_await grow;
  if (token.IsCancellationRequested() || !you) co_return;
  you->ShowRankUP();

  // Counts the places gained. It needs the item view alone and so captures no presenter.
  auto counter = platform::Tweens::Virtual(0.f, static_cast<float>(oldRank - newRank), kScrollTime, [you](float value) {
    if (you) you->SetRankUp(static_cast<int>(std::lround(value)));
  });
  counter->SetUpdate(true);
  // Weak, because the presenter owns the tween list: a shared pointer in the callback would tie
  // the two in a cycle. The callback touches this only after the lock succeeds.
  std::weak_ptr<screenflow::IScreenPresenter> weak = self;
  auto ranks = platform::Tweens::Virtual(static_cast<float>(oldRank), static_cast<float>(newRank), kScrollTime,
                                         [this, weak, you, betterThan](float value) {
                                           if (!weak.lock()) return;
                                           const int rank = static_cast<int>(std::lround(value));
                                           if (you) you->SetRank(rank);
                                           if (betterThan) betterThan->text = GetBetterThanText(rank);
                                         });
  ranks->SetUpdate(true);
  animationTweenList.push_back(counter);
  animationTweenList.push_back(ranks);
  list->SmoothScrollTo(static_cast<int>(newIndex) - kMargin, kScrollTime, 0);
  auto count = platform::Delay(kScrollTime, platform::DelayType::Unscaled, token);
  co_await count;
  if (token.IsCancellationRequested() || !yourClone) co_return;

  animationTweenList.push_back(platform::Tweens::Scale(yourClone->transform(), 1.f, kScaleTime));
  animationTweenList.back()->SetEase(platform::Ease::InOutBack).SetUpdate(true);
  // Longer than the one-second shrink started above, so the final rank stays in view for about two
  // seconds before the popup closes itself.
  auto rest = platform::Delay(kScrollTime, platform::DelayType::Unscaled, token);
  co_await rest;
  if (token.IsCancellationRequested()) co_return;
  animating_ = false;
  CloseView();
}

// Can run at any step of the animation or with none started, since each part is tested first. The
// handles are cleared, so a later call or the destructor finds no token, tween or clone to end.
void ScaffaLeaderBoardPopupPresenter::Dispose() {
  ScaffaBasePopupPresenter::Dispose();
  animating_ = false;
  if (soundServices) soundServices->StopSound(kSound);
  if (animationCancelTokenSource) {
    animationCancelTokenSource->Cancel();
    animationCancelTokenSource.reset();
  }
  if (auto* v = View(); v && v->Adapter && v->Adapter->IsSmoothScrolling())
    v->Adapter->SetNormalizedPosition(v->Adapter->GetNormalizedPosition());  // stops the scroll where it is
  for (auto& t : animationTweenList)
    if (t) t->Kill();
  animationTweenList.clear();
  if (yourClone) platform::Object::Destroy(yourClone.get());
  yourClone = {};
}

// The constructor arguments are listed in the order of the constructor's parameters; a change
// there has to be repeated here.
void RegisterLeaderboardTypes(platform::TypeRegistry& r) {
  using screenflow::PopupInfoAttribute;
  using screenflow::ScreenInfoAttribute;
  r.Register<ScaffaLeaderboardItemPresenter>().Constructor<foundation::IGameAssets>();
  r.Register<ScaffaLeaderBoardPopupPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, playerdata::ScaffaLevelDataController,
                   featureservices::ScaffaSoundServices>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaLeaderboardPopupView", false, true, false));
}

// MaxLevel, LowestRank and HighestRank are registered as fields as well, so a template's values
// can reshape the curve in GetRankWithLevel.
void RegisterLeaderboardComponents(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ScaffaLeaderboardPopupView>(registry)
      .Field("Adapter", &ScaffaLeaderboardPopupView::Adapter)
      .Field("CloseButton", &ScaffaLeaderboardPopupView::CloseButton)
      .Field("YourRankerParentTransform", &ScaffaLeaderboardPopupView::YourRankerParentTransform)
      .Field("CountryFlags", &ScaffaLeaderboardPopupView::CountryFlags)
      .Field("BetterThanText", &ScaffaLeaderboardPopupView::BetterThanText)
      .Field("MaxLevel", &ScaffaLeaderboardPopupView::MaxLevel)
      .Field("LowestRank", &ScaffaLeaderboardPopupView::LowestRank)
      .Field("HighestRank", &ScaffaLeaderboardPopupView::HighestRank);
  registry.Register<ScaffaLeaderboardItemView>()
      .Field("RankText", &ScaffaLeaderboardItemView::RankText)
      .Field("NameText", &ScaffaLeaderboardItemView::NameText)
      .Field("FlagImage", &ScaffaLeaderboardItemView::FlagImage)
      .Field("BackGround", &ScaffaLeaderboardItemView::BackGround)
      .Field("RankUpText", &ScaffaLeaderboardItemView::RankUpText)
      .Field("RankUpObject", &ScaffaLeaderboardItemView::RankUpObject)
      .Field("OtherSpriteBg", &ScaffaLeaderboardItemView::OtherSpriteBg)
      .Field("YourSpriteBg", &ScaffaLeaderboardItemView::YourSpriteBg);
  screenflow::RegisterListAdapterType<ScaffaLeaderboardAdapter>(registry);
}

}  // namespace featurescreens
