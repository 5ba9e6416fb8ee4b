#include "app/main/AutoPlayer.h"

#include "app/main/ButtonLocator.h"
#include "gameplay/autoplay/ScriptedPlayer.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/FrameLoop.h"
#include "platform/di/Container.h"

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
    hook_ = platform::FrameHooks::Instance().Add(platform::FramePoint::Initialization, [this] { player_->Update(); });
  }
  ~ScriptedAutoPlayer() override { platform::FrameHooks::Instance().Remove(hook_); }
  std::string Summary() const override { return player_->Report().Summary(); }

 private:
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
