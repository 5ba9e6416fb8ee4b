/*
 * Turns quest status signals into toasts that play one at a time. Services arrive through
 * Construct or, failing that, from the scene's container in Awake; Start then subscribes if there
 * is a bus. A signal that passes the filters is shown at once or queued while running_ is set, and
 * the end of each slide starts the next queued toast. A quest ready to collect gets a second
 * sequence, completing_, that plays alongside the slide.
 */
#include "quests/screens/ScaffaQuestNotificationView.h"

#include "foundation/di/DIExtensions.h"
#include "platform/core/Console.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/TweenTargets.h"
#include "quests/screens/ScaffaQuestPopup.h"

namespace quests {

void ScaffaQuestNotificationView::Construct(std::shared_ptr<foundation::SignalBus> signalBus,
                                            std::shared_ptr<screenflow::IScreenManager> screenManager,
                                            std::shared_ptr<foundation::IGameAssets> gameAssets,
                                            std::shared_ptr<foundation::IAudioService> audioService,
                                            std::shared_ptr<featurescreens::GameFeaturesSetting> settings,
                                            std::shared_ptr<playerdata::ScaffaGameSessionDataController> session) {
  signalBus_ = std::move(signalBus);
  screenManager_ = std::move(screenManager);
  gameAssets_ = std::move(gameAssets);
  audioService_ = std::move(audioService);
  settings_ = std::move(settings);
  session_ = std::move(session);
}

void ScaffaQuestNotificationView::Awake() {
  // The slide runs between these two points. They are read once, before any tween has moved the
  // popup.
  if (popup.get()) startPosition_ = popup->position();
  if (destination.get()) stopPosition_ = destination->position();
  if (signalBus_) return;
  try {
    auto c = foundation::DIExtensions::GetCurrentContainer();
    std::shared_ptr<foundation::IAudioService> audio;
    std::shared_ptr<foundation::IGameAssets> assets;
    c->TryResolve(audio);
    c->TryResolve(assets);
    // Audio and assets may be missing, the other four must resolve. If one of them throws,
    // Construct is not entered, signalBus_ stays null and Start does not subscribe.
    Construct(c->Resolve<foundation::SignalBus>(), c->Resolve<screenflow::IScreenManager>(), assets, audio,
              c->Resolve<featurescreens::GameFeaturesSetting>(),
              c->Resolve<playerdata::ScaffaGameSessionDataController>());
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("ScaffaQuestNotificationView: no quest services in this scene: ") +
                                e.what());
  }
}

void ScaffaQuestNotificationView::Start() {
  if (auto* b = btn.get()) {
    b->onClick().Add([this] {
      if (screenManager_) screenManager_->OpenScreen<ScaffaQuestPopupPresenter>().Forget();
    });
  }
  if (signalBus_) {
    signalBus_->Subscribe<QuestStatusChangedSignal>(this, &ScaffaQuestNotificationView::OnQuestStatusChanged);
    subscribed_ = true;
  }
}

void ScaffaQuestNotificationView::OnDestroy() {
  if (subscribed_)
    signalBus_->TryUnsubscribe<QuestStatusChangedSignal>(this, &ScaffaQuestNotificationView::OnQuestStatusChanged);
  subscribed_ = false;
  pending_.clear();
  // Both sequences hold callbacks that capture this view, so they must not outlive it.
  if (running_) running_->Kill(false);
  if (completing_) completing_->Kill(false);
  running_ = completing_ = nullptr;
}

void ScaffaQuestNotificationView::OnQuestStatusChanged(const QuestStatusChangedSignal& signal) {
  const auto& quest = signal.QuestController;
  if (!quest || !quest->Record) return;
  // Without settings the threshold is 0. With a threshold of 2, an OpenTime of 1 drops the signal
  // and 2 lets it through.
  const int after = settings_ ? settings_->QuestSystemConfig().showNotificationAfterSession : 0;
  if (session_ && session_->OpenTime() < after) return;
  if (quest->Record->HasTag("Chest")) return;
  const QuestStatus status = quest->Status();
  if (status != QuestStatus::NotCompleted && status != QuestStatus::NotCollected) return;
  if (running_) {
    // The status is captured now, so a waiting toast shows the step it was raised for even if the
    // quest has moved on by then.
    pending_.push_back([this, quest, status] { Show(quest, status); });
    return;
  }
  Show(quest, status);
}

void ScaffaQuestNotificationView::Show(std::shared_ptr<ScaffaQuestController> quest, QuestStatus status) {
  // Null unless the quest has exactly one reward; the toast then still plays, but its reward
  // picture and text are not set.
  auto reward = SingleReward(*quest);
  if (auto* t = txtName.get()) t->text = quest->Record->Name;
  if (auto* s = slider.get()) s->setValue(0);
  if (reward) {
    if (auto* image = imgReward.get(); image && gameAssets_ && !reward->Image().empty()) {
      try {
        image->sprite = gameAssets_->ForceLoadAsset<platform::Sprite>(reward->Image());
      } catch (const std::exception& e) {
        platform::Console::LogError("Quest toast: reward sprite \"" + reward->Image() +
                                    "\" could not be loaded: " + e.what());
      }
    }
    if (auto* t = txtReward.get()) t->text = std::to_string(reward->Value());
  }
  // A previous toast may have left the completed look on, so each one starts from the normal look.
  SetObjectsActive(normalObjects, true);
  SetObjectsActive(completedObjects, false);

  if (status == QuestStatus::NotCollected) {
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of this block.
    const std::string& sound = settings_ ? settings_->QuestSystemConfig().questNotificationSoundKey : std::string();
    if (!sound.empty() && audioService_) audioService_->PlaySound(sound);
    auto completing = platform::Tweens::NewSequence();
    // Timed against the slide: wait until 1 s, fill the slider until 1.5 s, swap to the completed
    // look, then punch the scale for 0.75 s, ending at 2.25 s. The popup starts to leave at 4 s,
    // so all of this happens while it stands still.
    completing->AppendInterval(1.0f);
    if (auto* s = slider.get()) completing->Append(platform::Tweens::SliderValue(s, 1.0f, 0.5f));
    completing->AppendCallback([this] {
      SetObjectsActive(normalObjects, false);
      SetObjectsActive(completedObjects, true);
    });
    if (auto* p = popup.get())
      completing->Append(platform::Tweens::PunchScale(p, platform::Vector3{1, 1, 1} * (1.0f / 3.0f), 0.75f, 0, 0));
    completing->SetUpdate(true);
    completing_ = completing;
  }

  auto slide = platform::Tweens::NewSequence();
  if (auto* p = popup.get()) {
    auto in = platform::Tweens::Move(p, stopPosition_, 1.0f);
    in->SetEase(platform::Ease::OutBack);
    slide->Append(in);
    slide->AppendInterval(3.0f);
    auto out = platform::Tweens::Move(p, startPosition_, 1.0f);
    out->SetEase(platform::Ease::InBack);
    slide->Append(out);
  } else {
    // With no popup to move, the same 1 + 3 + 1 = 5 seconds pass before the next toast.
    slide->AppendInterval(5.0f);
  }
  slide->SetUpdate(true);
  slide->OnComplete([this] {
    // Cleared before RunNext, because Show stores the next slide in running_; clearing it
    // afterwards would make that toast look finished.
    running_ = nullptr;
    RunNext();
  });
  running_ = slide;
}

void ScaffaQuestNotificationView::RunNext() {
  if (pending_.empty()) return;
  auto next = std::move(pending_.front());
  // Taken off the queue before it runs, so PendingCount covers waiting toasts and not the one
  // being shown.
  pending_.pop_front();
  next();
}

void ScaffaQuestNotificationView::Register(platform::ComponentRegistry& r) {
  r.Register<ScaffaQuestNotificationView>()
      .Field("btn", &ScaffaQuestNotificationView::btn)
      .Field("popup", &ScaffaQuestNotificationView::popup)
      .Field("destination", &ScaffaQuestNotificationView::destination)
      .Field("txtName", &ScaffaQuestNotificationView::txtName)
      .Field("slider", &ScaffaQuestNotificationView::slider)
      .Field("imgReward", &ScaffaQuestNotificationView::imgReward)
      .Field("txtReward", &ScaffaQuestNotificationView::txtReward)
      .Field("normalObjects", &ScaffaQuestNotificationView::normalObjects)
      .Field("completedObjects", &ScaffaQuestNotificationView::completedObjects);
}

}  // namespace quests
