/*
 * Lets the player paint a gallery picture part by part and stores the step reached. Enter takes
 * the brush, restores the stored step, opens the gallery screen and then starts painting; Tick
 * paints at the brush tip, and OnBrushUp asks for completion once enough is filled. A confirmed
 * answer leads to the next part or to LevelEnded. OpenScreenThenPaint and AskComplete compare
 * generation_ after waiting, and since Enter, LevelEnded and Exit raise it, a task from an earlier
 * visit ends without effect.
 */
#include <algorithm>

#include "analytics/connectivity/InternetService.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/gallery/Gallery.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"

namespace gameplay {

gameplay::Gallery* GameGalleryModeState::Gallery() const {
  auto* manager = services_.GameManager.get();
  return manager ? manager->CurrentGallery.get() : nullptr;
}

GalleryPart* GameGalleryModeState::CurrentPart() const {
  auto* gallery = Gallery();
  return gallery ? PartAt(gallery->GalleryParts(), currentPartIdx) : nullptr;
}

// The id is the key of the stored progress, so a missing gallery throws instead of giving a
// default id that could file the progress under the wrong picture.
int GameGalleryModeState::GalleryID() const {
  auto* gallery = Gallery();
  if (!gallery) throw std::runtime_error("GameGalleryModeState: no gallery on the board");
  return gallery->Id();
}

void GameGalleryModeState::Enter() {
  services_.TakeBrush(
      BrushType::Soft, [this] { OnBrushDown(); }, [this] { OnBrushDrag(); }, [this] { OnBrushUp(); });
  isDragging = false;
  auto* manager = services_.GameManager.get();
  if (manager && manager->BgmAudioSource) manager->BgmAudioSource->Stop();
  if (manager && manager->BGMGalleryAudioSource && settingDataController && settingDataController->IsMusicOn())
    manager->BGMGalleryAudioSource->Play();
  // Throws when there is no gallery, which is why Gallery() is used without a check a few lines
  // down.
  const int id = GalleryID();
  auto found = UserLocalData->GalleryProgress.find(id);
  currentPartIdx = found == UserLocalData->GalleryProgress.end() ? 0 : found->second;
  const auto& parts = Gallery()->GalleryParts();
  // A saved step past the parts (a stale save) resumes at the last part rather than indexing past the end.
  const int count = static_cast<int>(parts.size());
  // With 5 parts, a stored 5, which LevelEnded writes for a finished gallery, becomes 4. With no
  // parts the upper bound is held at 0, because clamp needs a range that is not reversed.
  currentPartIdx = std::clamp(currentPartIdx, 0, std::max(count - 1, 0));
  // Parts before the resumed one were finished on an earlier visit and are shown complete again.
  for (int i = 0; i < currentPartIdx; ++i)
    if (auto& p = parts[static_cast<std::size_t>(i)]) p->CompletePainting();
  CancelAsk();
  ++generation_;
  OpenScreenThenPaint(generation_).Forget();
  // Runs beside the opening of the screen: neither task waits for the other.
  CheckInternetStatus().Forget();
}

platform::Task<void> GameGalleryModeState::OpenScreenThenPaint(int generation) {
  std::weak_ptr<GameStateBase> alive = weak_from_this();
  if (FlowScreens) {
    // The flow screens keep the callback: a strong capture would make them own themselves.
    std::weak_ptr<IGameFlowScreens> flow = FlowScreens;
    std::function<void()> onClosed = [flow] {
      if (auto screens = flow.lock()) screens->OpenGallerySelectScreen().Forget();
    };
    platform::Task<void> opening = FlowScreens->OpenGalleryScreen(std::move(onClosed));
    co_await opening;
  }
  // The state may be gone after the wait. The weak pointer is tested first because generation_ is
  // a member and can be read only while the state lives.
  if (alive.expired() || generation != generation_) co_return;
  StartPainting();
}

platform::Task<void> GameGalleryModeState::CheckInternetStatus() {
  if (!internetService || internetService->IsInternetAvailable() || !screens) co_return;
  auto opening = screens->OpenNoInternetPopup();
  co_await opening;
}

void GameGalleryModeState::StartPainting() {
  auto* part = CurrentPart();
  if (!part) return;
  if (services_.CameraManager && part->SpriteRenderer()) services_.CameraManager->Focus({part->SpriteRenderer()}, 0.1f);
  // Stored when a part starts, not when it ends, so leaving halfway resumes at this same part.
  UserLocalData->GalleryProgress[GalleryID()] = currentPartIdx;
  if (HighlightController && part->SpriteRenderer())
    HighlightController->EnableHighlightAsync({part->SpriteRenderer()}).Forget();
  if (auto* brush = services_.Brush.get()) brush->SetBrushColor(part->Color);
}

void GameGalleryModeState::Tick() {
  auto* part = CurrentPart();
  auto* brush = services_.Brush.get();
  if (!part || !brush) return;
  // Paint follows the tip of the brush and not the pointer, so it lands where the brush is while
  // it is still catching up.
  const platform::Vector3 tip = brush->DrawPosition();
  part->Paint({tip.x, tip.y});
}

void GameGalleryModeState::OnBrushDown() {
  if (auto* part = CurrentPart(); part && part->PaintingPoint) part->PaintingPoint->setEnableEmitter(true);
  // The offset taken at the press is what OnBrushDrag hands on with every move, until the release
  // clears it.
  if (auto* brush = services_.Brush.get()) dragOffset = HoldBrush(*brush);
  isDragging = true;
}

void GameGalleryModeState::OnBrushDrag() {
  if (!isDragging) return;
  auto* brush = services_.Brush.get();
  if (!brush) return;
  DragBrushTowardsPointer(*brush, dragOffset);
}

void GameGalleryModeState::OnBrushUp() {
  auto* part = CurrentPart();
  if (part && part->PaintingPoint) part->PaintingPoint->setEnableEmitter(false);
  if (auto* brush = services_.Brush.get()) brush->IsIdle = true;
  dragOffset = {};
  isDragging = false;
  if (!part || part->FillRate() < 0.7) return;
  // Repeated releases on one part share this source, so a single CancelAsk reaches all their
  // requests.
  if (!askForCompleteCts) askForCompleteCts = std::make_unique<platform::CancellationTokenSource>();
  AskComplete(generation_).Forget();
}

platform::Task<void> GameGalleryModeState::AskComplete(int generation) {
  auto* manager = services_.GameManager.get();
  auto* part = CurrentPart();
  if (!manager || !part || !askForCompleteCts) co_return;
  std::weak_ptr<GameStateBase> alive = weak_from_this();
  platform::Task<bool> asking = manager->AskForCompletePaintingGalleryAsync(part->Index(), askForCompleteCts->Token());
  const bool confirmed = co_await asking;
  if (!confirmed || alive.expired() || generation != generation_) co_return;
  // generation_ stays the same from part to part, so requests left from earlier releases have to
  // be cancelled here; a second yes would otherwise complete the next part too.
  CancelAsk();
  auto* now = CurrentPart();
  if (!now) co_return;
  now->CompletePainting();
  ++currentPartIdx;
  if (currentPartIdx < static_cast<int>(Gallery()->GalleryParts().size()))
    StartPainting();
  else
    LevelEnded();
}

void GameGalleryModeState::LevelEnded() {
  ++generation_;
  auto* gallery = Gallery();
  if (!gallery) return;
  if (services_.CameraManager) services_.CameraManager->Review(gallery->AllRenderers(), 0);
  // The part count, one past the last index, marks the gallery as finished: 5 for 5 parts.
  UserLocalData->GalleryProgress[GalleryID()] = static_cast<int>(gallery->GalleryParts().size());
  if (StateMachine()) StateMachine()->TransitionTo<GameGalleryCompletedState>();
}

void GameGalleryModeState::Exit() {
  // Raised first, so a screen opening or a completion request that ends after this point finds a
  // newer number and stops.
  ++generation_;
  CancelAsk();
  services_.ReleaseBrush();
  if (auto* manager = services_.GameManager.get()) {
    if (manager->BGMGalleryAudioSource) manager->BGMGalleryAudioSource->Stop();
    if (manager->BgmAudioSource) manager->BgmAudioSource->Play();
  }
  if (HighlightController) HighlightController->DisableHighlightAsync().Forget();
}

}  // namespace gameplay
