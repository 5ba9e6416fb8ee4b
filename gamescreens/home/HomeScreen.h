/*
 * Keeps scene references in the view and behaviour in the presenter, with a small component for
 * each colour button that tolerates a missing image or hint. Level signals lead to SetLevel, and
 * the gameplay side awaits the picker and the completion question. The picker's state is split
 * between colorPicked, which lasts across picks, and an optional made anew for each pick.
 * OnViewReady has to run before the buttons and signals have any effect.
 */
#pragma once
/// The screen over the picture for the whole of a level: the level title and requirement row with the
/// tap-to-start button before tracing, then the in-game overlay with the menu buttons, the three colour
/// buttons of the picker and the complete button.

#include <memory>
#include <optional>
#include <vector>

#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/async/Cancellation.h"
#include "platform/sequencer/PlayableDirector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"

namespace ads {
class ScaffaAdServiceWrapper;
}
namespace analytics {
class ScaffaAnalyticHandler;
}
namespace foundation {
class IAudioService;
class IGameAssets;
}  // namespace foundation
namespace gameplay {
class GameManager;
struct ChangeStatusColorPickerSignal;
}  // namespace gameplay
namespace playerdata {
class ScaffaLevelBlueprint;
class ScaffaLevelDataController;
struct LevelStartedSignal;
}  // namespace playerdata
namespace screenflow {
class IScreenManager;
}

namespace gamescreens {

/// One colour of the picker: the button, the image showing the colour, the pointing-hand hint.
class ButtonColor : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> Button;
  platform::Ref<platform::Image> Image;
  platform::Ref<platform::GameObject> handHint;

  // Without an image this is white, the same colour that closing the picker gives back to the
  // button.
  platform::Color Color() const { return Image ? Image->color : platform::Color::white(); }
  void SetColor(platform::Color c) {
    if (Image) Image->color = c;
  }
  // Also serves as the record of the correct answer: OnSelectColor reads it to tell whether the
  // hinted button was pressed.
  bool IsHandHintActive() const { return handHint && handHint->activeSelf(); }
  void SetHandHintActive(bool active) {
    if (handHint) handHint->SetActive(active);
  }
  // Reads Button without a test, so callers check it first, as both picker methods do.
  platform::Event<>& OnClick() { return Button->onClick(); }
  // Null when there is no hint object, so the result must be tested before playing.
  platform::PlayableDirector* HandTutorial() const {
    return handHint ? handHint->GetComponent<platform::PlayableDirector>() : nullptr;
  }
  static void Register(platform::ComponentRegistry& registry);
};

// Holds references and registration but no behaviour. The presenter tests most references before
// use, so a layout without some of the parts still works.
class HomeScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Text> txtLevel;
  platform::Ref<platform::Image> imgEmojiLevel;
  platform::Ref<platform::Text> txtDescriptionLevel;
  platform::Ref<platform::Image> imgDescriptionLevel;
  // Laid out again by SetLevel after the requirement picture and text change.
  platform::Ref<platform::HorizontalLayoutGroup> requirementLayoutGroup;
  platform::Ref<platform::Button> btnTapToStart;
  platform::Ref<platform::Button> btnSetting;
  platform::Ref<platform::Button> btnShop;
  platform::Ref<platform::Button> btnGallery;
  platform::Ref<platform::Button> btnReplay;
  // Used in two ways: the presenter passes it to the completion question, and GameplayScreens
  // gives out its game object.
  platform::Ref<platform::Button> btnComplete;
  platform::Ref<platform::Button> btnCreative;
  // The order of these three is the colour index: btnColor1 takes colour 0, btnColor2 colour 1 and
  // btnColor3 colour 2.
  platform::Ref<ButtonColor> btnColor1;
  platform::Ref<ButtonColor> btnColor2;
  platform::Ref<ButtonColor> btnColor3;
  std::vector<platform::Ref<platform::GameObject>> creativeUIs;

  static void Register(platform::ComponentRegistry& registry);
};

// Must be owned by a shared pointer, because its coroutines, click handlers and subscriptions call
// shared_from_this or weak_from_this.
class HomeScreenPresenter : public featurescreens::ScaffaBaseScreenPresenter<HomeScreenView> {
 public:
  HomeScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
                      std::shared_ptr<screenflow::IScreenManager> screenManager,
                      std::shared_ptr<foundation::IAudioService> audioService,
                      std::shared_ptr<IVibrationService> vibrationService,
                      std::shared_ptr<foundation::IGameAssets> gameAssets,
                      std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint,
                      std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                      std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                      std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                      std::shared_ptr<gameplay::GameManager> gameManager);

  // Requests the banner that OnViewReady hid, and closes a picker whose colour is already chosen.
  platform::Task<void> BindData() override;

  /// One button per colour (at most three); the chosen colour. A cancellation reaches the caller.
  platform::Task<platform::Color> OpenColorPickerAsync(std::vector<platform::Color> colors, int correctIndex,
                                                       platform::CancellationToken cancellationToken);
  /// True once the player confirmed through the complete button's ad callback; false when cancelled.
  platform::Task<bool> ShowAskForCompletePaintingAsync(platform::CancellationToken cancellationToken);

  void OnLevelStarted(const playerdata::LevelStartedSignal& signal);
  void OnChangeStatusColorPicker(const gameplay::ChangeStatusColorPickerSignal& signal);

  void OnClickBtnTapToStart();
  void OnClickBtnSetting();
  void OnClickBtnShop();
  void OnClickBtnGallery();
  void OnClickBtnReplay();
  void OnClickBtnCreative();

  // Can be called again for a new level; without a view it does nothing.
  platform::Task<void> SetLevel(int level);

  // Raw pointers owned by the view, to be used at once and not kept across a wait.
  std::vector<ButtonColor*> BtnColors() const;
  bool ColorPicked() const { return colorPicked; }
  // Starts at 0 and grows by one with each pick.
  int CurrentColorStep() const { return currentColorStep; }

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  // Writes the choice into selectedColor, which is what ends the wait in OpenColorPickerAsync.
  void OnSelectColor(int index, platform::Color color, std::shared_ptr<std::optional<platform::Color>> selectedColor);
  void CloseColorPicker();
  int CurrentLevel() const;

  // The screen manager, audio, assets, ad and analytics services are used without a test and must
  // be supplied. The vibration service, level table, level data controller and game manager are
  // tested first and may be null.
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::IAudioService> audioService;
  std::shared_ptr<IVibrationService> vibrationService;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<gameplay::GameManager> gameManager;

  // Set by a pick or by the status signal, and cleared when the view becomes ready or a new picker
  // opens.
  bool colorPicked = false;
  int currentColorStep = 0;
  // Never goes back to false, so the signal subscriptions are made once per presenter even if the
  // view is readied again.
  bool subscribed_ = false;
};

}  // namespace gamescreens
