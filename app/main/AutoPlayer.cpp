#include "app/main/AutoPlayer.h"

#include "app/main/ButtonLocator.h"
#include "gameplay/autoplay/ScriptedPlayer.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Console.h"
#include "platform/di/Container.h"
#include "platform/engine/Input.h"

namespace app {
namespace {

/// The button of each press, by the names the screens' templates give them.
std::optional<platform::Vector2> Locate(gameplay::AutoplayButton button, int index) {
  using B = gameplay::AutoplayButton;
  switch (button) {
    case B::Start: return FindPressableButton("BtnTapToStart", "HomeScreenView");
    case B::Color: return FindPressableButton("BtnColor" + std::to_string(index + 1), "HomeScreenView");
    case B::Complete:
      if (auto home = FindPressableButton("BtnComplete", "HomeScreenView")) return home;
      return FindPressableButton("BtnComplete", "GalleryScreenView");
    case B::Next:
      if (auto next = FindPressableButton("BtnNextLevel", "LevelCompleteScreenView")) return next;
      return FindPressableButton("BtnClose", "ProgressScreenView");
    case B::GalleryComplete: return FindPressableButton("BtnNextLevel", "GalleryCompleteScreenView");
  }
  return std::nullopt;
}

class ScriptedAutoPlayer final : public AutoPlayer {
 public:
  ScriptedAutoPlayer(std::shared_ptr<gameplay::GameStateMachine> machine, std::uint32_t seed)
      : machine_(std::move(machine)) {
    gameplay::AutoplayOptions options;
    options.seed = seed;
    player_ = std::make_unique<gameplay::ScriptedPlayer>(*machine_, std::make_shared<gameplay::PointerButtons>(Locate),
                                                         options);
    // Before input delivery, so this frame's presses reach the screens this frame.
    hook_ = platform::FrameHooks::Instance().Add(platform::FramePoint::Initialization, [this] { Update(); });
  }
  ~ScriptedAutoPlayer() override { platform::FrameHooks::Instance().Remove(hook_); }
  std::string Summary() const override {
    return player_->Report().Summary() + ", ads closed " + std::to_string(adsClosed_);
  }

 private:
  /// A simulated ad card in a window waits for a person: the player looks at it for a second, then closes it
  /// with a tap on its close button, as anyone would; the game waits behind it meanwhile.
  void Update() {
    if (auto close = FindPressableButton("Close", "SimulatedAds")) {
      if (++adFrames_ % kAdLookFrames == 0) {
        for (auto phase : {platform::PointerPhase::Down, platform::PointerPhase::Up}) {
          platform::PointerEvent e;
          e.phase = phase;
          e.position = *close;
          platform::InputEvents::Instance().Enqueue(e);
        }
        ++adsClosed_;
        platform::Console::Log("Scripted player: closes the ad");
      }
      return;
    }
    adFrames_ = 0;
    player_->Update();
  }

  static constexpr int kAdLookFrames = 60;
  int adFrames_ = 0;
  int adsClosed_ = 0;
  std::shared_ptr<gameplay::GameStateMachine> machine_;
  std::unique_ptr<gameplay::ScriptedPlayer> player_;
  platform::FrameHooks::Id hook_ = 0;
};

}  // namespace

std::unique_ptr<AutoPlayer> StartAutoPlayer(platform::Container& mainScope, std::uint32_t seed, std::string* error) {
  std::shared_ptr<gameplay::GameStateMachine> machine;
  if (!mainScope.TryResolve(machine) || !machine) {
    if (error) *error = "the main scene's scope has no GameStateMachine";
    return nullptr;
  }
  return std::make_unique<ScriptedAutoPlayer>(std::move(machine), seed);
}

}  // namespace app
