#include "app/main/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/main/ButtonLocator.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "gameplay/autoplay/ScriptedPlayer.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/states/GameStates.h"
#include "gamescreens/gallery/GallerySelectScreen.h"
#include "gamescreens/shop/ShopScreen.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Invariant.h"
#include "platform/di/Container.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaSettingDataController.h"

namespace app {
namespace {

/// The button of each press, by the names the screens' templates give them. `settled`: the home screen has come
/// to rest (its brush has slid in), as a player waits for before tapping to start.
std::optional<platform::Vector2> Locate(gameplay::AutoplayButton button, int index, bool settled) {
  using B = gameplay::AutoplayButton;
  switch (button) {
    case B::Start:
      if (!settled) return std::nullopt;
      return FindPressableButton("BtnTapToStart", "HomeScreenView");
    case B::Color:
      return FindPressableButton("BtnColor" + std::to_string(index + 1), "HomeScreenView");
    case B::Complete:
      if (auto home = FindPressableButton("BtnComplete", "HomeScreenView")) return home;
      return FindPressableButton("BtnComplete", "GalleryScreenView");
    case B::Next:
      if (auto next = FindPressableButton("BtnNextLevel", "LevelCompleteScreenView")) return next;
      return FindPressableButton("BtnClose", "ProgressScreenView");
    case B::GalleryComplete:
      // Each part of a gallery asks through the gallery screen's complete button; the last leads to its end.
      if (auto step = FindPressableButton("BtnComplete", "GalleryScreenView")) return step;
      return FindPressableButton("BtnNextLevel", "GalleryCompleteScreenView");
  }
  return std::nullopt;
}

void TapAt(platform::Vector2 at) {
  for (auto phase : {platform::PointerPhase::Down, platform::PointerPhase::Up}) {
    platform::PointerEvent e;
    e.phase = phase;
    e.position = at;
    platform::InputEvents::Instance().Enqueue(e);
  }
}

bool Shown(const platform::GameObject* obj) { return obj && obj->activeInHierarchy(); }
template <class T>
bool Shown(const platform::Ref<T>& ref) {
  return ref.get() && Shown(ref->gameObject());
}
bool Shown(const platform::Ref<platform::GameObject>& ref) { return Shown(ref.get()); }

/// Controls in reading order: top row first, then left to right.
template <class T>
void SortByPlace(std::vector<std::pair<T*, platform::Vector2>>& items) {
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    if (std::abs(a.second.y - b.second.y) > 4) return a.second.y > b.second.y;
    return a.second.x < b.second.x;
  });
}

/// The screens that stand between the tour and the home screen, and the button that leaves each.
constexpr std::pair<const char*, const char*> kWaysHome[] = {
    {"BtnNextLevel", "LevelCompleteScreenView"},
    {"BtnClose", "ProgressScreenView"},
    {"BtnNextLevel", "GalleryCompleteScreenView"},
    {"BtnBack", "GallerySelectScreenView"},
    {"BtnBack", "ShopScreenView"},
    {"BtnClose", "SettingsPopupView"},
    {"BtnClose", "SpecialLevelPopupView"},
    {"BtnClose", "CreativePopupView"},
};

class ScriptedAutoPlayer final : public AutoPlayer {
 public:
  ScriptedAutoPlayer(platform::Container& scope, std::shared_ptr<gameplay::GameStateMachine> machine,
                     const AutoPlayerOptions& options)
      : options_(options), machine_(std::move(machine)) {
    gameplay::AutoplayOptions play;
    play.seed = options.seed;
    // A touring player stops at its levels and lets the tour lead; otherwise the run ends them.
    if (options.tour) play.levels = options.levels;
    auto locate = [this](gameplay::AutoplayButton button, int index) {
      return Locate(button, index, brushStill_ >= kBrushRestFrames);
    };
    player_ =
        std::make_unique<gameplay::ScriptedPlayer>(*machine_, std::make_shared<gameplay::PointerButtons>(locate), play);
    if (options.tour) {
      scope.TryResolve(inventory_);
      scope.TryResolve(settings_);
      scope.TryResolve(items_);
    }
    // Before input delivery, so this frame's presses reach the screens this frame.
    hook_ = platform::FrameHooks::Instance().Add(platform::FramePoint::Initialization, [this] { Update(); });
  }
  ~ScriptedAutoPlayer() override { platform::FrameHooks::Instance().Remove(hook_); }

  std::string Summary() const override {
    std::string s = player_->Report().Summary() + ", ads closed " + std::to_string(adsClosed_);
    if (options_.tour)
      s += ", tour " +
           (step_ == Step::Done ? (problem_.empty() ? "done" : "stopped: " + problem_) : std::string("unfinished"));
    return s;
  }
  bool TourFinished() const override { return step_ == Step::Done; }
  std::string TourProblem() const override { return problem_; }

 private:
  enum class Step {
    Levels,
    LeaveLevelEnd,
    OpenShop,
    Buy,
    LeaveShop,
    OpenGallery,
    PickGallery,
    PaintGallery,
    LeaveGallery,
    OpenSettings,
    ToggleSettings,
    LeaveSettings,
    Done
  };

  /// A simulated ad card in a window waits for a person: the player looks at it for a second, then closes it
  /// with a tap on its close button, as anyone would; the game waits behind it meanwhile.
  void Update() {
    auto* brush = platform::Object::FindObjectOfType<gameplay::Brush>();
    const platform::Vector3 at = brush ? brush->transform()->position() : platform::Vector3{};
    brushStill_ = lastBrushAt_ && (at - *lastBrushAt_).magnitude() < 1e-4f ? brushStill_ + 1 : 0;
    lastBrushAt_ = at;
    if (auto close = FindPressableButton("Close", "SimulatedAds")) {
      if (++adFrames_ % kAdLookFrames == 0) {
        TapAt(*close);
        ++adsClosed_;
        platform::Console::Log("Scripted player: closes the ad");
      }
      return;
    }
    adFrames_ = 0;
    if (!options_.tour) {
      player_->Update();
      return;
    }
    Tour();
  }

  void Say(const std::string& line) {
    if (options_.say)
      options_.say("tour: " + line);
    else
      platform::Console::Log("tour: " + line);
  }

  void Next(Step step) {
    step_ = step;
    stepFrames_ = 0;
    settle_ = kSettleFrames;
  }

  void GiveUp(const std::string& why) {
    problem_ = why;
    Say("stopped: " + why);
    step_ = Step::Done;
  }

  /// The home screen between levels, its menu ready.
  static bool AtHome() { return FindPressableButton("BtnShop", "HomeScreenView").has_value(); }

  /// One press towards the home screen; false when there is none to make.
  static bool PressTowardsHome() {
    for (const auto& [button, view] : kWaysHome)
      if (auto at = FindPressableButton(button, view)) {
        TapAt(*at);
        return true;
      }
    return false;
  }

  void Tap(platform::Vector2 at) {
    TapAt(at);
    settle_ = kSettleFrames;
  }

  void Tour() {
    if (step_ == Step::Done) return;
    if (step_ == Step::Levels || step_ == Step::PaintGallery) {
      player_->Update();
    } else if (settle_ > 0) {
      // Screens slide in and out over a few tenths of a second: look again once they have.
      --settle_;
      return;
    }
    const int limit = step_ == Step::PaintGallery ? kPaintFrameLimit : kLookFrameLimit;
    if (step_ != Step::Levels && ++stepFrames_ > limit) {
      GiveUp("no progress in " + std::string(StepName(step_)));
      return;
    }
    switch (step_) {
      case Step::Levels:
        if (player_->Report().levelsCompleted >= options_.levels) Next(Step::LeaveLevelEnd);
        break;
      case Step::LeaveLevelEnd:
      case Step::LeaveShop:
      case Step::LeaveGallery:
      case Step::LeaveSettings:
        if (AtHome()) {
          Next(step_ == Step::LeaveLevelEnd  ? Step::OpenShop
               : step_ == Step::LeaveShop    ? Step::OpenGallery
               : step_ == Step::LeaveGallery ? Step::OpenSettings
                                             : Step::Done);
          if (step_ == Step::Done) Say("done");
        } else if (PressTowardsHome()) {
          settle_ = kSettleFrames;
        }
        break;
      case Step::OpenShop:
        if (auto at = FindPressableButton("BtnShop", "HomeScreenView")) {
          Tap(*at);
          Next(Step::Buy);
        }
        break;
      case Step::Buy:
        Buy();
        break;
      case Step::OpenGallery:
        if (auto at = FindPressableButton("BtnGallery", "HomeScreenView")) {
          Tap(*at);
          Next(Step::PickGallery);
        }
        break;
      case Step::PickGallery:
        PickGallery();
        break;
      case Step::PaintGallery:
        if (player_->Report().galleriesCompleted > 0) {
          Say("gallery " + std::to_string(galleryCell_) + " coloured and done");
          Next(Step::LeaveGallery);
        }
        break;
      case Step::OpenSettings:
        if (auto at = FindPressableButton("BtnSetting", "HomeScreenView")) {
          Tap(*at);
          Next(Step::ToggleSettings);
          toggled_ = 0;
        }
        break;
      case Step::ToggleSettings:
        ToggleSettings();
        break;
      case Step::Done:
        break;
    }
  }

  /// The first brush in the shop that the coins buy, tapped as a player would; then what the counter says.
  void Buy() {
    if (bought_) {
      const int coins = inventory_ ? inventory_->GetCurrencyValue() : 0;
      std::string shown = "?";
      for (auto* view : platform::Object::FindObjectsOfType<gamescreens::ShopScreenView>())
        if (auto* counter = view->currencyView.get(); counter && counter->currencyValueText)
          shown = counter->currencyValueText->text;
      const std::string brush = CurrentBrushName();
      if (brush != brushBefore_ && coins == coinsBefore_ - price_)
        Say("bought " + brush + " for " + std::to_string(price_) + " coins, balance " + std::to_string(coins) +
            ", the shop shows " + shown);
      else
        Say("the purchase of a " + std::to_string(price_) + "-coin brush did not go through (coins " +
            std::to_string(coins) + ", brush " + brush + ")");
      Next(Step::LeaveShop);
      return;
    }
    std::vector<std::pair<gamescreens::ShopItemView*, platform::Vector2>> cells;
    for (auto* cell : platform::Object::FindObjectsOfType<gamescreens::ShopItemView>()) {
      if (!IsUnderView(cell->gameObject(), "ShopScreenView") || !Shown(cell->normalView)) continue;
      auto* button = cell->button.get();
      if (!button) continue;
      if (auto at = PressPoint(*button)) cells.emplace_back(cell, *at);
    }
    if (cells.empty()) return;  // the grid is still being built
    SortByPlace(cells);
    const int coins = inventory_ ? inventory_->GetCurrencyValue() : 0;
    for (auto& [cell, at] : cells) {
      // What the cell shows: a coin price, and the frame colour of an item not owned yet.
      if (!Shown(cell->imageCoin) || !cell->textInfo || !cell->frame) continue;
      int price = 0;
      if (!TryParsePrice(cell->textInfo->text, price) || price > coins) continue;
      if (!NotOwnedColour(cell->frame->color)) continue;
      coinsBefore_ = coins;
      price_ = price;
      brushBefore_ = CurrentBrushName();
      bought_ = true;
      Tap(at);
      return;
    }
    Say("no brush in the shop for " + std::to_string(coins) + " coins");
    Next(Step::LeaveShop);
  }

  void PickGallery() {
    std::vector<std::pair<gamescreens::GalleryItemView*, platform::Vector2>> cells;
    for (auto* cell : platform::Object::FindObjectsOfType<gamescreens::GalleryItemView>()) {
      if (!IsUnderView(cell->gameObject(), "GallerySelectScreenView") || !Shown(cell->normalView)) continue;
      auto* button = cell->btn.get();
      if (!button) continue;
      if (auto at = PressPoint(*button)) cells.emplace_back(cell, *at);
    }
    if (cells.empty()) return;
    SortByPlace(cells);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto* cell = cells[i].first;
      // Open: neither locked (by level or by an ad) nor done already.
      if (Shown(cell->icoLock) || Shown(cell->icoAds) || Shown(cell->icoDone)) continue;
      galleryCell_ = static_cast<int>(i) + 1;
      Say("opens the gallery in cell " + std::to_string(galleryCell_));
      Tap(cells[i].second);
      Next(Step::PaintGallery);
      return;
    }
    Say("no open gallery to colour");
    Next(Step::LeaveGallery);
  }

  void ToggleSettings() {
    static constexpr const char* kRows[] = {"Music", "Sound", "Haptic"};
    if (toggled_ >= 3) {
      if (settings_)
        Say(std::string("settings music ") + (settings_->IsMusicOn() ? "on" : "off") + ", sound " +
            (settings_->IsSoundOn() ? "on" : "off") + ", vibration " + (settings_->IsVibrationOn() ? "on" : "off"));
      Next(Step::LeaveSettings);
      return;
    }
    for (auto* toggle : platform::Object::FindObjectsOfType<platform::Toggle>()) {
      auto* row = toggle->transform()->parent();
      if (!row || row->gameObject()->name() != kRows[toggled_]) continue;
      if (!IsUnderView(toggle->gameObject(), "SettingsPopupView")) continue;
      if (auto at = PressPoint(*toggle)) {
        Tap(*at);
        ++toggled_;
        return;
      }
    }
  }

  std::string CurrentBrushName() const {
    if (!inventory_) return "None";
    auto chosen = inventory_->GetCurrentItemSelected("Brush");
    if (!chosen || chosen->empty()) return "None";
    if (items_ && items_->ContainsKey(*chosen) && !items_->GetDataById(*chosen).Name.empty())
      return items_->GetDataById(*chosen).Name;
    return *chosen;
  }

  static bool TryParsePrice(const std::string& text, int& price) {
    if (text.empty() || text.size() > 9) return false;
    price = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      price = price * 10 + (c - '0');
    }
    return true;
  }

  /// The shop frames an item not owned yet in blue (63, 155, 200).
  static bool NotOwnedColour(const platform::Color& c) {
    auto near = [](float v, int byte) { return std::abs(v * 255.0f - static_cast<float>(byte)) < 3.0f; };
    return near(c.r, 63) && near(c.g, 155) && near(c.b, 200);
  }

  static const char* StepName(Step s) {
    switch (s) {
      case Step::Levels:
        return "the levels";
      case Step::LeaveLevelEnd:
        return "leaving the level's end";
      case Step::OpenShop:
        return "opening the shop";
      case Step::Buy:
        return "the shop";
      case Step::LeaveShop:
        return "leaving the shop";
      case Step::OpenGallery:
        return "opening the galleries";
      case Step::PickGallery:
        return "picking a gallery";
      case Step::PaintGallery:
        return "colouring the gallery";
      case Step::LeaveGallery:
        return "leaving the gallery";
      case Step::OpenSettings:
        return "opening the settings";
      case Step::ToggleSettings:
        return "the settings";
      case Step::LeaveSettings:
        return "closing the settings";
      case Step::Done:
        return "the end";
    }
    return "?";
  }

  static constexpr int kAdLookFrames = 60;
  /// Frames the brush stays put before the player taps to start (longer than the runner waits for the home
  /// screen's shot, so the shot comes first).
  static constexpr int kBrushRestFrames = 20;
  /// Frames between a tap and the next look: the screens' 0.3 s transitions and a little more.
  static constexpr int kSettleFrames = 30;
  /// A step that has not moved on in this many frames is given up: a minute for a screen, ten for the gallery.
  static constexpr int kLookFrameLimit = 60 * 60;
  static constexpr int kPaintFrameLimit = 60 * 600;

  AutoPlayerOptions options_;
  std::shared_ptr<gameplay::GameStateMachine> machine_;
  std::unique_ptr<gameplay::ScriptedPlayer> player_;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory_;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settings_;
  std::shared_ptr<playerdata::ScaffaItemBlueprint> items_;
  platform::FrameHooks::Id hook_ = 0;
  int adFrames_ = 0;
  std::optional<platform::Vector3> lastBrushAt_;
  int brushStill_ = 0;
  int adsClosed_ = 0;

  Step step_ = Step::Levels;
  int stepFrames_ = 0;
  int settle_ = 0;
  bool bought_ = false;
  int coinsBefore_ = 0, price_ = 0;
  std::string brushBefore_;
  int galleryCell_ = 0;
  int toggled_ = 0;
  std::string problem_;
};

}  // namespace

std::unique_ptr<AutoPlayer> StartAutoPlayer(platform::Container& mainScope, const AutoPlayerOptions& options,
                                            std::string* error) {
  std::shared_ptr<gameplay::GameStateMachine> machine;
  if (!mainScope.TryResolve(machine) || !machine) {
    if (error) *error = "the main scene's scope has no GameStateMachine";
    return nullptr;
  }
  return std::make_unique<ScriptedAutoPlayer>(mainScope, std::move(machine), options);
}

}  // namespace app
