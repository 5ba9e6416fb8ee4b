#pragma once
/// A scripted player: plays levels and galleries to the end through the pointer alone. Each frame it looks
/// at the game state and queues pointer events on the input queue, the same route a mouse takes: it
/// presses on the brush and holds it while each stroke grows, releases near the end, picks a colour, drags
/// the brush over the region until the complete button shows, taps it, and goes on to the next level.
/// Buttons are pressed through `IAutoplayButtons`; `PointerButtons` presses them as pointer taps at the
/// points a locator gives (the real screens' buttons).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gameplay {

class Brush;
class GameManager;
class GameStateMachine;

enum class AutoplayButton { Start, Color, Complete, Next, GalleryComplete };

/// Presses one of the game's buttons (`index`: the colour button's index); false when it is not shown.
class IAutoplayButtons {
 public:
  virtual ~IAutoplayButtons() = default;
  virtual bool Press(AutoplayButton button, int index) = 0;
};

/// Presses a button with a pointer tap (down, then up on the next frame) at the screen point the locator
/// gives (pixels, origin bottom-left).
class PointerButtons : public IAutoplayButtons {
 public:
  using Locator = std::function<std::optional<platform::Vector2>(AutoplayButton, int)>;
  explicit PointerButtons(Locator locator) : locator_(std::move(locator)) {}
  bool Press(AutoplayButton button, int index) override;

 private:
  Locator locator_;
};

struct AutoplayOptions {
  std::uint32_t seed = 1;
  /// How fast the pointer moves while painting, in world units per second.
  float speed = 12;
  /// Mistakes, each at most once per level: lift the finger halfway along a line, pick a wrong colour
  /// first (and undo it), undo once while tracing.
  bool releaseEarly = false;
  bool wrongColorFirst = false;
  bool undoOnce = false;
  /// Levels to finish before the player stops playing levels (0: no limit); a gallery it is put into after
  /// that is still coloured to its end.
  int levels = 0;
};

struct AutoplayReport {
  int levelsCompleted = 0;
  int galleriesCompleted = 0;
  int strokes = 0;
  int earlyReleases = 0;
  int wrongColors = 0;
  int undos = 0;
  int taps = 0;
  long frames = 0;
  std::vector<std::string> events;
  std::string Summary() const;
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(GameStateMachine& machine, std::shared_ptr<IAutoplayButtons> buttons, AutoplayOptions options = {});

  /// Looks at the game once and queues this frame's pointer events. Call once per frame, before the step.
  void Update();
  /// True once `options.levels` levels are done (never without a limit), or a gallery is complete.
  bool Finished() const;
  const AutoplayReport& Report() const { return report_; }
  /// Fires the home screen's undo; set by the app to press the undo button (the tests fire the signal).
  std::function<void()> PressUndo;

 private:
  enum class Phase { Idle, Holding };
  void Trace();
  void Paint();
  void PaintGallery();
  void Tap(AutoplayButton button, int index = 0);
  void Press(platform::Vector3 world);
  void MoveTo(platform::Vector3 world);
  /// One frame's move of the pointer towards `target` at the player's speed.
  void MoveTowards(platform::Vector2 target);
  void Release();
  platform::Vector2 ToScreen(platform::Vector3 world) const;
  void Note(std::string text);
  void NewLevel();

  GameStateMachine& machine_;
  std::shared_ptr<IAutoplayButtons> buttons_;
  AutoplayOptions options_;
  AutoplayReport report_;
  std::mt19937 random_;
  Phase phase_ = Phase::Idle;
  platform::Vector3 pointer_{};
  platform::Vector3 pressOffset_{};
  int cooldown_ = 0;
  int heldFrames_ = 0;
  int lastLevelPart_ = -1;
  const void* lastState_ = nullptr;
  const void* lastPicture_ = nullptr;
  bool releasedEarly_ = false, pickedWrong_ = false, undone_ = false, galleryDone_ = false;
  int colorAskedFor_ = -1;
};

}  // namespace gameplay
