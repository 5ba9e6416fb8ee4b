/*
 * Runs the colouring phase of a level, going through the parts that have a paint region.
 * StartPainting clears the part, aims the camera and starts WaitColor; until a colour arrives
 * selectedColor is empty, and neither Tick nor OnBrushDrag does anything. OnBrushUp asks for
 * completion when enough is filled, and AskComplete moves on to the next region or ends the level.
 * generation_ rises with each started part, at the level's end and on Exit, so late answers are
 * dropped.
 */
#include <algorithm>
#include <exception>

#include "foundation/audio/AudioService.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"

namespace gameplay {

void GamePaintingState::Enter() {
  services_.TakeBrush(
      BrushType::Soft, [this] { OnBrushDown(); }, [this] { OnBrushDrag(); }, [this] { OnBrushUp(); });
  isDragging = false;
  dragOffset = {};
  auto* manager = services_.GameManager.get();
  std::vector<platform::Ref<LevelPart>> parts;
  if (manager && manager->CurrentLevel) parts = manager->CurrentLevel->LevelParts;
  // Every region at once: their rasters are made side by side on the worker pool.
  if (manager && manager->CurrentLevel) manager->CurrentLevel->CreatePaintingRegions();
  // Parts without a paint region are passed over: if only the third part has one, the index is 2.
  // With none at all it is -1.
  auto first = std::find_if(parts.begin(), parts.end(), [](auto& p) { return p && p->CreatePaintRegion; });
  currentPartIdx = first == parts.end() ? -1 : static_cast<int>(first - parts.begin());
  if (!subscribed_) {
    services_.SignalBus->Subscribe<UndoSignal>(this, &GamePaintingState::OnUndo);
    subscribed_ = true;
  }
  CancelAsk();
  if (UserLocalData) UserLocalData->IndexSortingLayer = 1;
  // Nothing to paint: the level is finished as it is.
  if (currentPartIdx < 0) {
    LevelEnded();
    return;
  }
  StartPainting();
}

void GamePaintingState::StartPainting() {
  auto* part = CurrentPart();
  if (!part) return;
  // Raised before the old colour request is cancelled, so a WaitColor that the cancel wakes
  // already sees a newer number and can't set a colour for this part.
  ++generation_;
  if (colorCts_) colorCts_->Cancel();
  colorCts_ = std::make_unique<platform::CancellationTokenSource>();
  part->ResetPainting();
  // The camera frames the live regions of the whole level, while the highlight below goes to the
  // current part alone.
  std::vector<platform::Renderer*> regions;
  if (auto* manager = services_.GameManager.get(); manager && manager->CurrentLevel)
    for (auto& p : manager->CurrentLevel->LevelParts)
      if (p && p->HasLiveRegion()) regions.push_back(p->PaintingRegion->AsRenderer());
  if (services_.CameraManager && !regions.empty()) services_.CameraManager->Focus(regions, 0.5f);
  // Emptied before the new request, so the colour of the part before can't be painted into this
  // one.
  selectedColor.reset();
  if (HighlightController && part->HasLiveRegion())
    HighlightController->EnableHighlightAsync({part->PaintingRegion->SpriteRenderer()}).Forget();
  WaitColor(generation_).Forget();
}

platform::Task<void> GamePaintingState::WaitColor(int generation) {
  auto* manager = services_.GameManager.get();
  auto* part = CurrentPart();
  if (!manager || !part) co_return;
  std::weak_ptr<GameStateBase> alive = weak_from_this();
  platform::Task<platform::Color> waiting =
      manager->WaitForColorAsync(part->Colors, part->CorrectIndex, colorCts_->Token());
  platform::Color colour = co_await waiting;
  // A restarted part, an undo or a left state drops the answer: it belongs to a part no longer asked.
  if (alive.expired() || generation != generation_) co_return;
  selectedColor = colour;
  if (auto* brush = services_.Brush.get()) brush->SetBrushColor(colour);
  if (HighlightController) HighlightController->DisableHighlightAsync().Forget();
  // Looked up again because the pointer taken before the wait may no longer be valid.
  auto* now = CurrentPart();
  if (auto* brush = services_.Brush.get(); brush && now && now->StartPainting) {
    brush->SetTargetPosition(now->StartPainting->position());
    brush->IsIdle = false;
  }
}

void GamePaintingState::Tick() {
  if (!selectedColor) return;
  auto* part = CurrentPart();
  auto* brush = services_.Brush.get();
  if (!part || !brush) return;
  const platform::Vector3 tip = brush->DrawPosition();
  part->Paint({tip.x, tip.y}, *selectedColor);
}

// A press is accepted before a colour is chosen; the test for a colour is in OnBrushDrag and Tick.
void GamePaintingState::OnBrushDown() {
  auto* part = CurrentPart();
  if (part && part->HasLiveRegion())
    if (auto* point = part->PaintingRegion->paintingPoint()) point->setEnableEmitter(true);
  if (auto* manager = services_.GameManager.get()) hapticDisposable = manager->UsePaintingHaptic();
  if (auto* brush = services_.Brush.get()) dragOffset = HoldBrush(*brush);
  isDragging = true;
}

void GamePaintingState::OnBrushDrag() {
  if (!selectedColor || !isDragging) return;
  if (auto* brush = services_.Brush.get()) DragBrushTowardsPointer(*brush, dragOffset);
}

void GamePaintingState::OnBrushUp() {
  auto* part = CurrentPart();
  if (part && part->HasLiveRegion())
    if (auto* point = part->PaintingRegion->paintingPoint()) point->setEnableEmitter(false);
  StopFeedback(hapticDisposable);
  if (auto* brush = services_.Brush.get()) brush->IsIdle = false;
  // The emitter and the haptic are stopped above this test, so a press made before a colour was
  // chosen ends them as well.
  if (!selectedColor) return;
  isDragging = false;
  dragOffset = {};
  // Reaching kCompleteFillRate exactly is enough to ask.
  if (!part || part->FillRate() < kCompleteFillRate) return;
  if (!askForCompleteCts) askForCompleteCts = std::make_unique<platform::CancellationTokenSource>();
  AskComplete(generation_).Forget();
}

platform::Task<void> GamePaintingState::AskComplete(int generation) {
  auto* manager = services_.GameManager.get();
  if (!manager || !askForCompleteCts) co_return;
  std::weak_ptr<GameStateBase> alive = weak_from_this();
  platform::Task<bool> asking = manager->AskForCompletePaintingAsync(askForCompleteCts->Token());
  const bool confirmed = co_await asking;
  if (!confirmed || alive.expired() || generation != generation_) co_return;
  // The next part makes its own source at its first full release. Other requests from earlier
  // releases fail the generation_ test above, once StartPainting or LevelEnded has raised the
  // number.
  askForCompleteCts.reset();
  auto* now = services_.GameManager.get();
  if (!now || !now->CurrentLevel) co_return;
  const int count = static_cast<int>(now->CurrentLevel->LevelParts.size());
  // Parts without a region need nothing from the player and are completed in passing. With regions
  // on parts 0 and 3, confirming part 0 completes 0, 1 and 2 and then starts 3. When no region
  // follows, the index reaches the count and the level ends. An empty slot is counted and skipped.
  do {
    platform::Console::Log("Check complete part " + std::to_string(currentPartIdx + 1));
    services_.Track("color_complete", "color", currentPartIdx + 1);
    if (auto* part = CurrentPart()) {
      part->ShowExtraPaint();
      part->CompletePainting().Forget();
    }
    ++currentPartIdx;
    if (currentPartIdx >= count) {
      LevelEnded();
      co_return;
    }
  } while (!CurrentPart() || !CurrentPart()->CreatePaintRegion);
  StartPainting();
}

void GamePaintingState::LevelEnded() {
  // Drops colour and completion answers still on their way before the state changes.
  ++generation_;
  auto* manager = services_.GameManager.get();
  if (services_.CameraManager && manager && manager->CurrentLevel)
    services_.CameraManager->Review(manager->CurrentLevel->AllRenderers(), 0);
  if (StateMachine()) StateMachine()->TransitionTo<GameLevelCompletedState>();
}

// Restarts the current part, or steps back when it is untouched. An error is held until
// StartPainting has run, so a failed undo still leaves a restarted part that asks for a colour.
void GamePaintingState::OnUndo() {
  std::exception_ptr failure;
  try {
    CancelAsk();
    if (auto* part = CurrentPart()) {
      const double f = part->FillRate();
      part->ResetPainting();
      // The fill is read before the reset clears it. Stepping back needs both an empty part and no
      // chosen colour, so the first undo after choosing a colour just asks for the colour again.
      if (!(f > 1e-6) && !selectedColor) {
        auto* manager = services_.GameManager.get();
        auto& parts = manager->CurrentLevel->LevelParts;
        // Looks for the nearest earlier part with a region: from part 3, with regions on 0 and 3,
        // it lands on 0. If there is none, the index stays.
        for (int i = currentPartIdx - 1; i >= 0; --i)
          if (auto& p = parts[static_cast<std::size_t>(i)]; p && p->CreatePaintRegion) {
            currentPartIdx = i;
            break;
          }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  StartPainting();
  if (failure) std::rethrow_exception(failure);
}

void GamePaintingState::Exit() {
  // Comes before the cancels, so a task they wake finds its number outdated and leaves the state
  // alone.
  ++generation_;
  CancelRequest(colorCts_);
  StopFeedback(hapticDisposable);
  services_.ReleaseBrush();
  CancelAsk();
  if (subscribed_) {
    subscribed_ = false;
    services_.SignalBus->Unsubscribe<UndoSignal>(this, &GamePaintingState::OnUndo);
  }
}

}  // namespace gameplay
