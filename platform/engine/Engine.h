#pragma once
/// The frame loop (a deterministic stepper for tests and a real-time runner for the app), the render
/// backend seam and the application events. Including this header brings the whole engine core.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace platform {

/// Draws a frame; called once per frame after the Render hooks.
class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;
  virtual void RenderFrame() = 0;
};

/// Draws nothing; counts frames.
class NullRenderBackend final : public IRenderBackend {
 public:
  void RenderFrame() override { ++frames_; }
  long frames() const { return frames_; }

 private:
  long frames_ = 0;
};

/// One frame: AdvanceFrameTime, Initialization hooks, scene loads due, input delivery, EarlyUpdate hooks,
/// fixed steps (FixedUpdate then FixedUpdate hooks, as many as scaled time needs, capped), Start of new
/// behaviours, PreUpdate hooks, Update, Update hooks, PreLateUpdate hooks, LateUpdate, PostLateUpdate
/// hooks, LastPostLateUpdate hooks, Render hooks, the render backend, EndOfFrame hooks, deferred destroys.
class Engine {
 public:
  /// One frame of `dt` real seconds.
  static void Step(float dt);
  /// `count` frames of `dt` each.
  static void StepFrames(int count, float dt);
  /// Real-time loop until Application::Quit() is called (or `keepRunning` answers false); frames are paced
  /// to Application::targetFrameRate() when it is positive. Ends with Shutdown().
  static void Run(std::function<bool()> keepRunning = {});
  /// Quit callbacks (components, then listeners), then every loaded object destroyed.
  static void Shutdown();
  /// For test isolation: destroys every object, unloads all scenes (a fresh empty "Untitled" scene is
  /// active), forgets registered scenes, clears frame hooks, input, application listeners, time and screen;
  /// then runs the reset listeners.
  static void Reset();

  using ResetListenerId = std::uint64_t;
  /// Joins `listener` to the `ResetTable`: it runs at the end of every Reset(), after the frame hooks were
  /// cleared, in registration order;
  /// for singletons that hook into frames and must hook again. Listeners are kept across resets; one
  /// added while a reset runs is first called at the next one.
  static ResetListenerId AddResetListener(std::function<void()> listener);
  static void RemoveResetListener(ResetListenerId id);

  static void SetRenderBackend(std::shared_ptr<IRenderBackend> backend);
  static IRenderBackend& renderBackend();
  /// Fixed steps per frame at most; the rest of the accumulated time is dropped.
  static int maxFixedStepsPerFrame();
  static void setMaxFixedStepsPerFrame(int steps);
  /// True while a frame is running.
  static bool inFrame();
};

class Application {
 public:
  /// Asks the real-time loop to end after the current frame.
  static void Quit();
  static bool isQuitRequested();
  static bool isPaused();
  static bool isFocused();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static const std::string& version();
  static void setVersion(std::string version);
  /// The user's data folder: $TINTORA_DATA_DIR, else $TINTORA_DATA_HOME, else $XDG_DATA_HOME/tintora, else
  /// ~/.local/share/tintora (the preference store's folder reads the same two variables).
  static std::string persistentDataPath();

  /// Backend side: the app went to the background (true) or came back (false). Behaviours' OnApplicationPause
  /// first, then listeners. A repeat of the current state is ignored.
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);
  /// OnApplicationQuit on behaviours, then the quitting listeners; once per run.
  static void NotifyQuit();

  static Event<bool>& pauseChanged();
  static Event<bool>& focusChanged();
  static Event<>& quitting();
};

}  // namespace platform
