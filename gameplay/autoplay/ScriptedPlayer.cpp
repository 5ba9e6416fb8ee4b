/*
 * Plays by turning what it reads from the game into queued pointer events. Update first settles
 * state changes, lost presses and waiting frames, then hands over to the method for the current
 * state: tracing, painting, gallery or a button tap. Those methods share a small machine in which
 * Press goes from idle to holding, MoveTo records the pointer's place, and Release lifts there and
 * starts a pause. Since events are only queued, steps that depend on each other are spread over
 * several frames.
 */
#include "gameplay/autoplay/ScriptedPlayer.h"

#include <algorithm>
#include <limits>

#include "gameplay/brush/Brush.h"
#include "gameplay/gallery/Gallery.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/Time.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/ui/EventSystem.h"

namespace gameplay {

using platform::Vector2;
using platform::Vector3;

namespace {
constexpr int kPointerId = 0;

Vector2 ToScreenPoint(Vector3 world) {
  auto* cam = platform::Camera::main();
  if (!cam) return {world.x, world.y};
  Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

/// Where a finger holds the brush: a point well inside its collider (the transform's origin may sit on the
/// collider's edge, where a press can miss) that no UI covers and no other collider tops, as a player
/// grabs the part of the brush they can see; else the collider's middle, else the brush's origin.
Vector3 GripPoint(Brush& brush) {
  const float z = brush.transform()->position().z;
  auto* collider = brush.gameObject()->GetComponent<platform::Collider2D>();
  if (!collider || !collider->enabled()) return brush.transform()->position();
  const platform::Bounds b = collider->bounds();
  const Vector3 e = b.extents;
  // Fractions of the collider's half size, middle first: with centre (2, 1) and extents (0.5, 2),
  // the second offset gives (2, 2.2). None goes beyond 0.6, which keeps the tries off the edge.
  const Vector2 offsets[] = {{0, 0},       {0, 0.6f},     {0, -0.6f},    {0.5f, 0},     {-0.5f, 0},
                             {0.4f, 0.4f}, {-0.4f, 0.4f}, {0.4f, -0.4f}, {-0.4f, -0.4f}};
  auto* events = platform::EventSystem::current();
  for (const Vector2& o : offsets) {
    const Vector2 at{b.center.x + o.x * e.x, b.center.y + o.y * e.y};
    if (platform::Physics2D::OverlapPoint(at) != collider) continue;
    if (events && !events->RaycastAll(ToScreenPoint({at.x, at.y, z})).empty()) continue;
    return {at.x, at.y, z};
  }
  return {b.center.x, b.center.y, z};
}

void Enqueue(platform::PointerPhase phase, Vector2 screen) {
  platform::PointerEvent e;
  e.pointerId = kPointerId;
  e.phase = phase;
  e.position = screen;
  platform::InputEvents::Instance().Enqueue(e);
}
}  // namespace

// Queues nothing and returns false when there is no locator or it gives no point, so the caller
// can try again later.
bool PointerButtons::Press(AutoplayButton button, int index) {
  auto point = locator_ ? locator_(button, index) : std::nullopt;
  if (!point) return false;
  Enqueue(platform::PointerPhase::Down, *point);
  Enqueue(platform::PointerPhase::Up, *point);
  return true;
}

std::string AutoplayReport::Summary() const {
  return "levels " + std::to_string(levelsCompleted) + ", galleries " + std::to_string(galleriesCompleted) +
         ", strokes " + std::to_string(strokes) + ", early releases " + std::to_string(earlyReleases) +
         ", wrong colours " + std::to_string(wrongColors) + ", undos " + std::to_string(undos) + ", taps " +
         std::to_string(taps) + ", frames " + std::to_string(frames);
}

ScriptedPlayer::ScriptedPlayer(GameStateMachine& machine, std::shared_ptr<IAutoplayButtons> buttons,
                               AutoplayOptions options)
    : machine_(machine), buttons_(std::move(buttons)), options_(options), random_(options.seed) {}

bool ScriptedPlayer::Finished() const {
  return galleryDone_ || (options_.levels > 0 && report_.levelsCompleted >= options_.levels);
}

void ScriptedPlayer::Note(std::string text) { report_.events.push_back(std::move(text)); }

Vector2 ScriptedPlayer::ToScreen(Vector3 world) const { return ToScreenPoint(world); }

void ScriptedPlayer::Press(Vector3 world) {
  pointer_ = world;
  Enqueue(platform::PointerPhase::Down, ToScreen(world));
  phase_ = Phase::Holding;
  heldFrames_ = 0;
  ++report_.strokes;
}

void ScriptedPlayer::MoveTo(Vector3 world) {
  pointer_ = world;
  Enqueue(platform::PointerPhase::Move, ToScreen(world));
}

// Lifts at the last place sent, then pauses so that the game can act on the lift before the next
// decision.
void ScriptedPlayer::Release() {
  Enqueue(platform::PointerPhase::Up, ToScreen(pointer_));
  phase_ = Phase::Idle;
  cooldown_ = 2;
}

// The pause follows only a press that went out; a button not shown yet can be tried again on the
// next frame.
void ScriptedPlayer::Tap(AutoplayButton button, int index) {
  if (buttons_ && buttons_->Press(button, index)) {
    ++report_.taps;
    cooldown_ = 3;
  }
}

void ScriptedPlayer::NewLevel() {
  releasedEarly_ = pickedWrong_ = undone_ = false;
  colorAskedFor_ = -1;
  lastLevelPart_ = -1;
}

void ScriptedPlayer::Update() {
  ++report_.frames;
  const auto& state = machine_.CurrentState();
  // Past its level limit the player still colours a gallery it is put into, to the gallery's end.
  const bool inGallery =
      dynamic_cast<GameGalleryModeState*>(state.get()) || dynamic_cast<GameGalleryCompletedState*>(state.get());
  if (galleryDone_ || (Finished() && !inGallery)) return;
  if (state.get() != lastState_) {
    // A new state: any press of the old one is over.
    if (phase_ == Phase::Holding) Release();
    lastState_ = state.get();
    if (dynamic_cast<GameLevelCompletedState*>(state.get())) {
      ++report_.levelsCompleted;
      Note("level complete");
    }
    if (dynamic_cast<GameGalleryCompletedState*>(state.get())) {
      ++report_.galleriesCompleted;
      galleryDone_ = true;
      Note("gallery complete");
      return;
    }
  }
  // A press the game lost (a cancelled pointer, an app pause) is over: start again from a fresh press.
  if (phase_ == Phase::Holding && ++heldFrames_ > 2 && !platform::WorldPointer::Instance().pressed(kPointerId)) {
    // The check starts on the third Update after the press, which gives the queued Down time to
    // arrive. The phase is set without Release because no press is left to lift, so no pause is
    // added.
    phase_ = Phase::Idle;
    Note("press lost");
  }
  // Placed after the checks above so that a new state or a lost press is noticed even while
  // waiting. A value of 2 makes two passes return here and lets the third act.
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  auto* manager = machine_.GameManager();
  const void* picture = manager ? (manager->CurrentLevel ? static_cast<const void*>(manager->CurrentLevel.get())
                                                         : static_cast<const void*>(manager->CurrentGallery.get()))
                                : nullptr;
  // Only addresses are compared, the level's if there is one, else the gallery's. A different one
  // means a new picture, so each mistake may be made again.
  if (picture != lastPicture_) {
    lastPicture_ = picture;
    NewLevel();
  }
  if (dynamic_cast<GameWaitingStateState*>(state.get())) {
    Tap(AutoplayButton::Start);
  } else if (dynamic_cast<GameDrawingState*>(state.get())) {
    Trace();
  } else if (dynamic_cast<GamePaintingState*>(state.get())) {
    Paint();
  } else if (dynamic_cast<GameGalleryModeState*>(state.get())) {
    PaintGallery();
  } else if (dynamic_cast<GameLevelCompletedState*>(state.get())) {
    // With a limit of 1, the pass that counts the first level can still get here, and this test
    // keeps it from starting a second.
    if (!Finished()) Tap(AutoplayButton::Next);
  }
}

void ScriptedPlayer::Trace() {
  auto* drawing = dynamic_cast<GameDrawingState*>(machine_.CurrentState().get());
  auto* part = drawing ? drawing->CurrentPart() : nullptr;
  if (!part) return;
  auto* theBrush = platform::Object::FindObjectOfType<Brush>();
  if (!theBrush) return;
  const int idx = drawing->CurrentPartIdx();
  if (phase_ == Phase::Idle) {
    // Undo once, on the second line, after tracing a little of it: that line restarts.
    if (options_.undoOnce && !undone_ && idx == 1 && part->CorrectPercent() > 0.2f && PressUndo) {
      undone_ = true;
      ++report_.undos;
      Note("undo on line " + std::to_string(idx + 1));
      PressUndo();
      cooldown_ = 2;
      return;
    }
    const Vector3 grip = GripPoint(*theBrush);
    Press(grip);
    // Press only queues, so the brush has not moved yet. With the brush at (1, 1) and the grip at
    // (1.2, 1.5) the offset is (0.2, 0.5); when the brush is pulled to (3, 1), the pointer goes to
    // (3.2, 1.5).
    pressOffset_ = grip - theBrush->transform()->position();
    lastLevelPart_ = idx;
    return;
  }
  // Holding: the line grows on its own; keep the pointer on the brush as it is pulled along.
  MoveTo(theBrush->transform()->position() + pressOffset_);
  const float remaining = part->RemainingDistance();
  const float length = part->CorrectLine ? part->CorrectLine->LimitedLength() : 0;
  // A line of length 4 is let go once less than 2 remains; after the pause the idle branch presses
  // again and carries on. Without a CorrectLine the length is 0, so a remaining distance of 0 or
  // more never passes the test.
  if (options_.releaseEarly && !releasedEarly_ && remaining < 0.5f * length) {
    releasedEarly_ = true;
    ++report_.earlyReleases;
    Note("released early on line " + std::to_string(idx + 1));
    Release();
    return;
  }
  // Only lifts; the idle branch tests the same line and percentage and does the undo once the
  // pause is over.
  if (options_.undoOnce && !undone_ && idx == 1 && part->CorrectPercent() > 0.2f) {
    Release();
    return;
  }
  // Lift near the end: the last bit completes itself.
  if (remaining < 0.5f * GameDrawingState::AutoCompleteDistance) Release();
}

void ScriptedPlayer::Paint() {
  auto* painting = dynamic_cast<GamePaintingState*>(machine_.CurrentState().get());
  auto* part = painting ? painting->CurrentPart() : nullptr;
  auto* manager = machine_.GameManager();
  auto* theBrush = platform::Object::FindObjectOfType<Brush>();
  if (!part || !manager || !theBrush) return;
  if (!painting->SelectedColor()) {
    if (phase_ == Phase::Holding) Release();
    int index = part->CorrectIndex;
    if (options_.wrongColorFirst && !pickedWrong_) {
      // With three colours and the correct one at 2, the sum is 3 or 4 and wraps to 0 or 1. The
      // lower bound of 1 keeps the remainder defined when Colors is empty.
      index = (part->CorrectIndex + 1 + static_cast<int>(random_() % 2)) %
              std::max<int>(1, static_cast<int>(part->Colors.size()));
      pickedWrong_ = true;
      ++report_.wrongColors;
      Note("wrong colour " + std::to_string(index) + " on part " + std::to_string(painting->CurrentPartIdx() + 1));
    }
    // Ties a wrong pick to its part, so the take-back below does not fire on a later one.
    colorAskedFor_ = painting->CurrentPartIdx();
    Tap(AutoplayButton::Color, index);
    return;
  }
  // A wrong colour was picked for this part: take it back and pick again.
  if (pickedWrong_ && colorAskedFor_ == painting->CurrentPartIdx() && painting->SelectedColor() &&
      *painting->SelectedColor() != part->Colors[static_cast<std::size_t>(part->CorrectIndex)] && PressUndo) {
    if (phase_ == Phase::Holding) {
      Release();
      return;
    }
    ++report_.undos;
    Note("undo the wrong colour");
    PressUndo();
    cooldown_ = 2;
    return;
  }
  // A pointer tap uses the same pointer id as the stroke, so the brush is let go first and the
  // button is pressed after the pause.
  if (manager->IsAskingForCompletePainting()) {
    if (phase_ == Phase::Holding) {
      Release();
      return;
    }
    Tap(AutoplayButton::Complete);
    return;
  }
  const float fill = part->FillRate();
  if (phase_ == Phase::Idle) {
    // Held by its grip: the tip follows the pointer at the grip's distance from it.
    const Vector3 grip = GripPoint(*theBrush), tip = theBrush->DrawPosition();
    Press(grip);
    // Taken from the tip, not from the brush's origin as in Trace, because here the tip has to
    // reach a point. Grip (1, 2) and tip (0.5, 0.5) give (0.5, 1.5), so aiming the tip at (3, 3)
    // sends the pointer to (3.5, 4.5).
    pressOffset_ = {grip.x - tip.x, grip.y - tip.y, 0};
    // Filled but not offered yet: this press and its release ask again.
    return;
  }
  if (fill >= 0.8f || part->RequiredPoints.empty()) {
    Release();
    return;
  }
  // A covering path: head for the nearest point still to paint.
  const Vector3 tip = theBrush->DrawPosition();
  Vector2 best{tip.x, tip.y};
  float bestD = std::numeric_limits<float>::max();
  for (const Vector2& p : part->RequiredPoints) {
    const float d = (p.x - tip.x) * (p.x - tip.x) + (p.y - tip.y) * (p.y - tip.y);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  MoveTowards({best.x + pressOffset_.x, best.y + pressOffset_.y});
}

// Like Paint, but with no colour to pick and no fill limit: it goes on until RequiredPoints is
// empty or the manager asks for completion.
void ScriptedPlayer::PaintGallery() {
  auto* gallery = dynamic_cast<GameGalleryModeState*>(machine_.CurrentState().get());
  auto* part = gallery ? gallery->CurrentPart() : nullptr;
  auto* manager = machine_.GameManager();
  auto* theBrush = platform::Object::FindObjectOfType<Brush>();
  if (!part || !manager || !theBrush) return;
  if (manager->IsAskingForCompleteGallery()) {
    if (phase_ == Phase::Holding) {
      Release();
      return;
    }
    Tap(AutoplayButton::GalleryComplete);
    return;
  }
  if (phase_ == Phase::Idle) {
    const Vector3 grip = GripPoint(*theBrush), tip = theBrush->DrawPosition();
    Press(grip);
    pressOffset_ = {grip.x - tip.x, grip.y - tip.y, 0};
    return;
  }
  if (part->RequiredPoints.empty()) {
    Release();
    return;
  }
  const Vector3 tip = theBrush->DrawPosition();
  auto* t = part->transform();
  Vector2 best{tip.x, tip.y};
  float bestD = std::numeric_limits<float>::max();
  for (const Vector2& local : part->RequiredPoints) {
    // Points here are local to the part, unlike those in Paint, so each goes through the transform
    // before it is compared with the tip.
    const Vector3 w = t->TransformPoint({local.x, local.y, 0});
    const float d = (w.x - tip.x) * (w.x - tip.x) + (w.y - tip.y) * (w.y - tip.y);
    if (d < bestD) {
      bestD = d;
      best = {w.x, w.y};
    }
  }
  MoveTowards({best.x + pressOffset_.x, best.y + pressOffset_.y});
}

void ScriptedPlayer::MoveTowards(Vector2 target) {
  // At speed 12 a frame of 1/60 s gives 0.2 units. The floor of 1 ms keeps the pointer moving, by
  // 0.012 units, when the frame time is 0.
  const float step = options_.speed * std::max(platform::Time::deltaTime(), 1e-3f);
  Vector3 to{target.x - pointer_.x, target.y - pointer_.y, 0};
  const float len = to.magnitude();
  // A target within one step is reached exactly, with no overshoot; this also covers a length of
  // 0, which would otherwise be a divisor. The pointer keeps the z of its grip.
  MoveTo(len <= step ? Vector3{target.x, target.y, pointer_.z} : pointer_ + to * (step / len));
}

}  // namespace gameplay
