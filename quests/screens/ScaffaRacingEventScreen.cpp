/*
 * Fills a race popup with one row per racer and animates bars and scores from the last shown
 * values to the current ones. OnViewReady wires the close button, starts the countdown and hands
 * each row the shared racing controller; BindData then reads old and new scores, sets the starting
 * positions and starts the tweens. A row's position in playerSliders doubles as the racer index
 * used with the controller. Running tweens are kept in tweens_, so that Dispose and the destructor
 * can stop them.
 */
#include "quests/screens/ScaffaRacingEventScreen.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "quests/screens/QuestViewHelpers.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/TemplateSprites.h"
#include "screenflow/widgets/FormatNumberHelper.h"

namespace quests {

// The row's controller has to be set before this call: without one, IsPlayer becomes false, which
// hides the chest, and the flag is left alone.
void ScaffaRacingRowView::InitView(const ScaffaRacingPlayerData& racer, int index, std::function<void()> chestAction) {
  IsPlayer = controller && controller->IsPlayer(index);
  SetText(nameText, racer.Name);
  SetText(scoreText, std::to_string(racer.Score));
  if (auto* flag = flagImage.get(); flag && controller) {
    // When no sprite comes back for the country code, the image keeps the one it already has.
    if (auto sprite = controller->GetCountryFlagSprite(racer.CountryCode)) flag->sprite = std::move(sprite);
  }
  if (auto* chest = buttonChest.get()) {
    chest->setEnabled(IsPlayer);
    // Only the player races for the chest: the others' rows do not show one.
    chest->gameObject()->SetActive(IsPlayer);
    // Drops the action of an earlier InitView, so a row initialised twice runs one chest action
    // per tap. Zero means nothing has been added yet.
    if (chestListener_) chest->onClick().Remove(chestListener_);
    chestListener_ = chest->onClick().Add(std::move(chestAction));
  }
}

// Switches the chest animation on only in the player's own row, and only while the controller
// reports the race complete; in other cases it switches it off.
void ScaffaRacingRowView::CheckStatus() {
  if (auto* animation = animatorButtonChest.get())
    animation->setEnabled(IsPlayer && controller && controller->RacingEventComplete());
}

ScaffaRacingEventScreenPresenter::ScaffaRacingEventScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<ScaffaEventRacingDataController> racing, std::shared_ptr<screenflow::AutoCooldownTimer> timer)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      racing(std::move(racing)),
      timer(std::move(timer)) {}

// Tweens may already be gone through Dispose; a second KillTweens then finds an empty list and
// does nothing.
ScaffaRacingEventScreenPresenter::~ScaffaRacingEventScreenPresenter() {
  KillTweens();
  if (timer) timer->Dispose();
}

void ScaffaRacingEventScreenPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  auto* view = View();
  if (!view) return;
  // A view made outside the screen manager still gets its template's pictures (the chest).
  screenflow::ResolveTemplateSprites(view->gameObject());
  if (auto* close = view->closeButton.get()) close->onClick().Add([this] { OnClickClose(); });
  if (timer) {
    platform::Ref<platform::Text> countdown = view->countDownText;
    auto controller = racing;
    // Ignores the timer's argument and asks the controller for the remaining seconds on each call,
    // so the text follows the race's own clock. It captures copies, not the presenter.
    auto show = [countdown, controller](std::int64_t) {
      SetText(countdown,
              screenflow::FormatNumberHelper::ToShortTimeString(std::chrono::seconds(controller->RemainSecond())));
    };
    timer->CountDown(racing->RemainSecond(), show, [] {});
    // Writes the text once now, so it doesn't depend on the timer's first callback.
    show(0);
  }
  for (size_t i = 0; i < view->playerSliders.size(); ++i) {
    auto* row = view->playerSliders[i].get();
    // An empty slot is skipped without shifting the indexes of the rows after it.
    if (!row) continue;
    // Must come before InitView, which uses the controller to find the player's row and the flag.
    row->controller = racing;
    const int index = static_cast<int>(i);
    auto racer = racing->GetPlayerData(index);
    row->InitView(*racer, index, [this] { CheckRacingEventComplete(); });
  }
}

// Nothing is awaited here, so the task finishes once the tweens are started, not when they end.
platform::Task<void> ScaffaRacingEventScreenPresenter::BindData() {
  auto* view = View();
  if (!view) co_return;
  // Read before UpdateUserOldShowScore, because this value is the starting point of the animation
  // below.
  const int oldShow = racing->YourOldShowScore();
  racing->UpdateUserOldShowScore();
  const int newScore = racing->YourNewScore();
  const float max = static_cast<float>(racing->RacingScoreMax);
  // Scores become fractions of the finish score: with a maximum of 1000, going from 200 to 500
  // moves the bar from 0.2 to 0.5. A maximum of 0 gives 0 for both, so no player tween starts.
  const float oldProgress = max > 0 ? static_cast<float>(oldShow) / max : 0;
  const float newProgress = max > 0 ? static_cast<float>(newScore) / max : 0;
  // Upper limit for the clamped row bars. It must not be negative, since std::clamp needs its
  // lower bound of 0 to be no greater than this.
  const float cap = racing->RacingMaxProgression();
  // The amount text shows the new score at once, while the bar and the row's score catch up over
  // the tween.
  SetText(view->userCurrentAmountText, std::to_string(newScore) + "/" + std::to_string(racing->RacingScoreMax));

  const int you = racing->YourIndex();
  // Stays null when the player's index is negative or has no row; the overall bar is still set and
  // animated.
  ScaffaRacingRowView* playerRow = you >= 0 && static_cast<size_t>(you) < view->playerSliders.size()
                                       ? view->playerSliders[static_cast<size_t>(you)].get()
                                       : nullptr;
  SetSlider(view->progressSlider, oldProgress);
  if (playerRow) SetSlider(playerRow->progressSlider, std::clamp(oldProgress, 0.0f, cap));
  if (newProgress > oldProgress) {
    platform::Ref<platform::Slider> overall = view->progressSlider;
    platform::Ref<platform::Slider> own = playerRow ? playerRow->progressSlider : platform::Ref<platform::Slider>();
    platform::Ref<platform::Text> ownScore = playerRow ? playerRow->scoreText : platform::Ref<platform::Text>();
    auto bar = platform::Tweens::Virtual(oldProgress, newProgress, 1.0f, [overall, own](float v) {
      SetSlider(overall, v);
      SetSlider(own, v);
    });
    bar->SetUpdate(true);
    tweens_.push_back(bar);
    // Tweens the raw score instead of the fraction; the cast cuts decimals, so 249.8 shows as 249.
    auto score =
        platform::Tweens::Virtual(static_cast<float>(oldShow), static_cast<float>(newScore), 1.0f,
                                  [ownScore](float v) { SetText(ownScore, std::to_string(static_cast<int>(v))); });
    score->SetUpdate(true);
    tweens_.push_back(score);
  }

  // Each entry pairs a racer index with a from score and a to score. Indexes without a row are
  // ignored.
  for (const auto& [index, scores] : racing->SimulatePlayerScore()) {
    if (index < 0 || static_cast<size_t>(index) >= view->playerSliders.size()) continue;
    auto* row = view->playerSliders[static_cast<size_t>(index)].get();
    if (!row) continue;
    // With a maximum of 200, the pair 50 and 120 moves the bar from 0.25 to 0.6 while the text
    // counts from 50 to 120.
    const float from = max > 0 ? static_cast<float>(scores.first) / max : 0;
    const float to = max > 0 ? static_cast<float>(scores.second) / max : 0;
    SetSlider(row->progressSlider, from);
    if (from < to) {
      platform::Ref<platform::Slider> slider = row->progressSlider;
      platform::Ref<platform::Text> text = row->scoreText;
      // The clamp holds the bar at the cap: with a cap of 0.8, a progress of 0.95 is drawn at 0.8,
      // though the score text still runs to its full value.
      auto bar = platform::Tweens::Virtual(from, to, 1.0f,
                                           [slider, cap](float v) { SetSlider(slider, std::clamp(v, 0.0f, cap)); });
      bar->SetUpdate(true);
      tweens_.push_back(bar);
      auto score = platform::Tweens::Virtual(static_cast<float>(scores.first), static_cast<float>(scores.second), 1.0f,
                                             [text](float v) { SetText(text, std::to_string(static_cast<int>(v))); });
      score->SetUpdate(true);
      tweens_.push_back(score);
    }
  }
  for (const auto& row : view->playerSliders)
    if (auto* r = row.get()) r->CheckStatus();
  CheckRacingEventComplete();
}

void ScaffaRacingEventScreenPresenter::OnClickClose() { CloseView(); }

// Runs at the end of BindData and on a tap on the player's chest. The result is dropped, so the
// screen itself changes nothing here.
void ScaffaRacingEventScreenPresenter::CheckRacingEventComplete() { (void)racing->RacingEventComplete(); }

// Clearing the list afterwards makes repeated calls harmless.
void ScaffaRacingEventScreenPresenter::KillTweens() {
  for (auto& tween : tweens_)
    if (tween) tween->Kill(false);
  tweens_.clear();
}

void ScaffaRacingEventScreenPresenter::Dispose() {
  ScaffaBasePopupPresenter::Dispose();
  KillTweens();
}

// The constructor types are listed in the same order as the constructor's parameters; change both
// together.
void ScaffaRacingEventScreenPresenter::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaRacingEventScreenPresenter>()
      .Interface<screenflow::IScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, ScaffaEventRacingDataController,
                   screenflow::AutoCooldownTimer>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("ScaffaRacingEventScreenView", true, true, false));
}

// The controller and the chest listener id are not registered as fields, because they are set at
// run time.
void ScaffaRacingRowView::Register(platform::ComponentRegistry& r) {
  r.Register<ScaffaRacingRowView>()
      .Field("nameText", &ScaffaRacingRowView::nameText)
      .Field("scoreText", &ScaffaRacingRowView::scoreText)
      .Field("progressSlider", &ScaffaRacingRowView::progressSlider)
      .Field("yourIcon", &ScaffaRacingRowView::yourIcon)
      .Field("flagImage", &ScaffaRacingRowView::flagImage)
      .Field("buttonChest", &ScaffaRacingRowView::buttonChest)
      .Field("animatorButtonChest", &ScaffaRacingRowView::animatorButtonChest)
      .Field("IsPlayer", &ScaffaRacingRowView::IsPlayer);
}

void ScaffaRacingEventScreenView::Register(platform::ComponentRegistry& r) {
  screenflow::RegisterViewType<ScaffaRacingEventScreenView>(r)
      .Field("progressSlider", &ScaffaRacingEventScreenView::progressSlider)
      .Field("closeButton", &ScaffaRacingEventScreenView::closeButton)
      .Field("playerSliders", &ScaffaRacingEventScreenView::playerSliders)
      .Field("userCurrentAmountText", &ScaffaRacingEventScreenView::userCurrentAmountText)
      .Field("countDownText", &ScaffaRacingEventScreenView::countDownText);
}

void RegisterRacingScreenComponents(platform::ComponentRegistry& r) {
  ScaffaRacingRowView::Register(r);
  ScaffaRacingEventScreenView::Register(r);
}

}  // namespace quests
