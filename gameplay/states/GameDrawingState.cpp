/*
 * Runs the line-drawing phase of a level: dragging extends the current part's line, and releasing
 * the brush near the end completes it. Enter subscribes to undo, takes the brush and starts the
 * first part; OnBrushUp goes on to the next part or, after the last one, to GamePaintingState.
 * Handlers and the delayed camera focus share currentPartIdx, while partCts_ ties that focus to
 * the part that asked for it. Exit gives back what Enter took.
 */
#include <exception>

#include "foundation/audio/AudioService.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/states/GameStates.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Time.h"

namespace gameplay {

void GameDrawingState::Enter() {
  if (!subscribed_) {
    services_.SignalBus->Subscribe<UndoSignal>(this, &GameDrawingState::OnUndo);
    subscribed_ = true;
  }
  services_.TakeBrush(
      BrushType::Hard, [this] { OnBrushDown(); }, [this] { OnBrushDrag(); }, [this] { OnBrushUp(); });
  ResetDrawing();
  StartDrawing();
  if (auto* brush = services_.Brush.get()) brush->SetBrushColor({0, 0, 0, 1});
}

// Goes back to part 0 and resets the percent of every part, so entering the state again starts the
// level's lines afresh. Without a level only the index is reset.
void GameDrawingState::ResetDrawing() {
  CurrentPartIdx(0);
  auto* manager = services_.GameManager.get();
  if (!manager || !manager->CurrentLevel) return;
  for (auto& part : manager->CurrentLevel->LevelParts)
    if (part) part->ResetPercent();
}

void GameDrawingState::StartDrawing() {
  auto* part = CurrentPart();
  if (!part) return;
  part->ResetDrawing();
  part->CreateDotLine();
  // Cancelled before it is replaced, so a focus still waiting for the part before does not act on
  // this one.
  partCts_.Cancel();
  partCts_ = platform::CancellationTokenSource();
  FocusLater(2).Forget();
}

platform::Task<void> GameDrawingState::FocusLater(int frames) {
  // The coroutine holds its own token, so replacing partCts_ later leaves this wait tied to the
  // part that started it.
  platform::CancellationToken token = partCts_.Token();
  auto delay = platform::DelayFrame(frames, token);
  co_await delay;
  auto* manager = services_.GameManager.get();
  if (!manager || !manager->CurrentLevel) co_return;
  std::vector<platform::Renderer*> renderers;
  auto& parts = manager->CurrentLevel->LevelParts;
  // The camera frames the dotted lines up to and including the current part: at index 2, those of
  // parts 0, 1 and 2.
  for (int i = 0; i <= currentPartIdx && i < static_cast<int>(parts.size()); ++i)
    if (auto& p = parts[static_cast<std::size_t>(i)]; p && p->DotLine) renderers.push_back(p->DotLine->MeshRenderer());
  if (services_.CameraManager && !renderers.empty()) services_.CameraManager->Focus(renderers, 0.5f);
  if (auto* part = CurrentPart(); part && MarkManager_) {
    const platform::Vector3 first = part->GetFirstPoint();
    MarkManager_->SpawnMark({first.x, first.y}, true);
  }
}

void GameDrawingState::OnBrushDown() {
  if (auto* manager = services_.GameManager.get()) hapticDisposable = manager->UseDrawingHaptic();
  if (auto* brush = services_.Brush.get()) brush->IsIdle = false;
  auto* part = CurrentPart();
  // The end mark is placed on the first press after a part change; further presses on the same
  // part skip it.
  if (part && isCurrentPartChanged) {
    services_.SoftImpact();
    const platform::Vector3 last = part->GetLastPoint();
    if (MarkManager_) MarkManager_->SpawnMark({last.x, last.y}, false);
    isCurrentPartChanged = false;
  }
}

void GameDrawingState::OnBrushDrag() {
  auto* part = CurrentPart();
  if (!part || !part->CorrectLine) return;
  if (part->WrongPercent() >= 1) return;
  const float length = part->CorrectLine->LimitedLength();
  // Dividing by the length turns a speed into a share of the line, so long and short lines grow at
  // the same pace. With a speed of 5, a frame of 0.02 s and a length of 10, the step is 0.01. A
  // zero length is skipped, as it can't be divided by.
  if (length > 0) part->IncreasePercent(DrawingSpeed * platform::Time::deltaTime() / length);
  if (auto* brush = services_.Brush.get()) brush->SetTargetPosition(part->GetCurrentDrawingPoint());
}

void GameDrawingState::OnBrushUp() {
  StopFeedback(hapticDisposable);
  if (auto* brush = services_.Brush.get()) brush->IsIdle = true;
  auto* part = CurrentPart();
  if (!part || !part->CorrectLine) return;
  const float d = part->RemainingDistance();
  // A short gap is closed for the player. A distance of 0 skips this, so a line already at its end
  // gets no sound or effect here.
  if (d > 0 && d < AutoCompleteDistance) {
    part->CorrectLine->setPercent(1);
    if (services_.AudioService) services_.AudioService->PlaySound("sfx_amazing", false, 1);
    if (VFXManager_) VFXManager_->PlayEncourageVFX(part->GetLastPoint()).Forget();
  }
  // Tested after the gap is closed, so a line completed just above counts in the same release.
  // With 3 parts, finishing index 2 makes the index 3 and leads to painting.
  if (part->CorrectPercent() >= 1) {
    services_.Track("line_complete", "line", currentPartIdx + 1);
    services_.SoftImpact();
    part->ShowExtraLine();
    CurrentPartIdx(currentPartIdx + 1);
    auto* manager = services_.GameManager.get();
    const int count = manager && manager->CurrentLevel ? static_cast<int>(manager->CurrentLevel->LevelParts.size()) : 0;
    if (currentPartIdx < count)
      StartDrawing();
    else if (StateMachine())
      StateMachine()->TransitionTo<GamePaintingState>();
  }
}

void GameDrawingState::OnUndo() {
  // The current part restarts also when taking it back failed; the error is passed on after.
  std::exception_ptr failure;
  try {
    if (auto* part = CurrentPart()) {
      const float p = part->CorrectPercent();
      part->ResetDrawing();
      // The percent is read before the reset clears it. A line with progress is just restarted; an
      // empty one steps back. At index 2 with 0.4 drawn the first undo stays at 2, and a second
      // one goes to 1. Part 0 has nothing before it.
      if (!(p > 1e-6f) && currentPartIdx > 0) CurrentPartIdx(currentPartIdx - 1);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  StartDrawing();
  if (failure) std::rethrow_exception(failure);
}

void GameDrawingState::Exit() {
  partCts_.Cancel();
  StopFeedback(hapticDisposable);
  services_.ReleaseBrush();
  if (MarkManager_) MarkManager_->DespawnMark();
  if (subscribed_) {
    subscribed_ = false;
    services_.SignalBus->Unsubscribe<UndoSignal>(this, &GameDrawingState::OnUndo);
  }
}

}  // namespace gameplay
