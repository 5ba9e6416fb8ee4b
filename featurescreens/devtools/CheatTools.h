#pragma once
/// Developer tools a shipped game must not carry: the creative mode's triple tap that hides the interface,
/// the level picker, and the hidden cheat panel with its secret gestures.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "featurescreens/config/FeatureSettings.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/core/Disposable.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace platform {
class Button;
class Text;
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace featurescreens {

class ScaffaOnOffButton;

/// The primary pointer in one frame, as the gestures read it.
struct PointerFrame {
  bool down = false;           ///< pressed in this frame
  bool held = false;           ///< held at the end of this frame
  bool up = false;             ///< released in this frame
  platform::Vector2 position;  ///< screen pixels
  float unscaledTime = 0;
};

/// Collects the pointer events of each frame from the input queue.
class PointerTracker {
 public:
  PointerTracker();
  ~PointerTracker();
  PointerTracker(const PointerTracker&) = delete;
  PointerTracker& operator=(const PointerTracker&) = delete;
  /// This frame's state; the per-frame marks clear after the read.
  PointerFrame Take();

 private:
  PointerFrame frame_;
  std::size_t listener_ = 0;
};

class ICheatDetector {
 public:
  virtual ~ICheatDetector() = default;
  /// Once per frame; true in the frame the gesture completes.
  virtual bool Check(const PointerFrame& frame) = 0;
};

class TripleTapCheatDetector : public ICheatDetector {
 public:
  explicit TripleTapCheatDetector(float threshold) : tapThreshold(threshold) {}
  bool Check(const PointerFrame& frame) override;
  int tapCount = 0;
  float lastTapTime = -1e9f;
  float tapThreshold;
};

class CircleDrawCheatDetector : public ICheatDetector {
 public:
  /// Screen to world; the default uses the main camera and gives nothing without one.
  using ToWorld = std::function<std::optional<platform::Vector2>(platform::Vector2 screen)>;
  CircleDrawCheatDetector();
  explicit CircleDrawCheatDetector(ToWorld toWorld) : toWorld_(std::move(toWorld)) {}
  bool Check(const PointerFrame& frame) override;
  static bool CheckCircleCompletion(const std::vector<platform::Vector2>& points);

  std::vector<platform::Vector2> points;
  int circleCount = 0;
  bool isDrawing = false;

 private:
  ToWorld toWorld_;
};

/// Three quick presses anywhere hide or show the whole interface canvas.
class NewCreativeService : public foundation::IInitializable, public foundation::ITickable {
 public:
  static constexpr float kTapGap = 0.4f;
  void Initialize() override {}
  void Tick() override;
  /// The press handler, with the unscaled time of the press.
  void OnPointerDown(float unscaledTime);
  void OnTripleClick();

  bool EnableTripleTap = true;
  float lastTimeCheck = -1e9f;
  int tapCheckCount = 0;
  int TripleClicks = 0;

 private:
  PointerTracker pointer_;
};

/// Parses a whole level number; on success selects it and fires `ChangeLevelCreativeSignal`.
bool JumpToLevel(const std::string& text, playerdata::ScaffaLevelDataController& levels, foundation::SignalBus& bus);
/// Flips (or sets) the enabled state of the first canvas on or under the scene's root interface canvas.
void SetInterfaceCanvas(std::optional<bool> enabled);

class CreativeSelectLevelView : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> inputField;
  platform::Ref<platform::Button> btnSubmit;
  void OnSubmit();

 protected:
  void Awake() override;
  void OnEnable() override;
};

class OrlaviCheatView : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> goContainer;
  platform::Ref<platform::Button> btnClose;
  platform::Ref<ScaffaOnOffButton> onOffUI;
  /// The currency dropdown: its options and the selected one (the interface kit has no dropdown yet), shown
  /// in `ddCurrencyLabel`; a click on `btnCurrency` selects the next option.
  std::vector<std::string> ddCurrencyOptions;
  int ddCurrencyValue = 0;
  platform::Ref<platform::Text> ddCurrencyLabel;
  platform::Ref<platform::Button> btnCurrency;
  platform::Ref<platform::Text> inputCurrencyValue;
  platform::Ref<platform::Button> btnAddCurrency;
  platform::Ref<platform::Text> inputLevel;
  platform::Ref<platform::Button> btnChangeLevel;

  void OnOnOffUIClick();
  void OnAddCurrencyClick();
  void OnCloseView();
  void OnChangeLevelClick();
  virtual void SetOnOffUI(bool isOn);
  void SetupDropdown();
  /// Selects the next currency option (the last wraps to the first).
  void OnCurrencyClick();
  /// The services, taken from the current scene's container when it is made.
  void Construct(std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                 std::shared_ptr<GameFeaturesSetting> settings,
                 std::shared_ptr<playerdata::ScaffaLevelDataController> levels,
                 std::shared_ptr<foundation::SignalBus> bus,
                 std::shared_ptr<playerdata::ScaffaCurrencyBlueprint> currencies);
  ICheatDetector* Detector() const { return cheatDetector.get(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::unique_ptr<ICheatDetector> cheatDetector;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory_;
  std::shared_ptr<GameFeaturesSetting> settings_;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levels_;
  std::shared_ptr<foundation::SignalBus> bus_;
  std::shared_ptr<playerdata::ScaffaCurrencyBlueprint> currencies_;
  std::unique_ptr<PointerTracker> pointer_;
};

/// Makes the cheat panel from its template at start.
class OrlaviCheatGenerate : public foundation::IInitializable {
 public:
  explicit OrlaviCheatGenerate(std::shared_ptr<foundation::IGameAssets> gameAssets)
      : gameAssets(std::move(gameAssets)) {}
  void Initialize() override;

 private:
  std::shared_ptr<foundation::IGameAssets> gameAssets;
};

class OrlaviCheatInstaller {
 public:
  /// Registers nothing: the game places no cheat panel.
  static void RegisterCheatView(platform::ContainerBuilder& builder);
};

void RegisterDevToolTypes(platform::TypeRegistry& registry);
void RegisterDevToolComponents(platform::ComponentRegistry& registry);
/// Idempotent: the feature screens, then the tools' types and component types.
void UseDevTools();

}  // namespace featurescreens
