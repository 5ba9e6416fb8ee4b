#pragma once
/// The feature framework's stock in-level screens: the gameplay head-up screen, the win screen with its
/// item-unlock progress and stars, the lose screen, and the base of the alternative end-game screens.
/// Skip, replay and x2 are left to a game's subclass.

#include <memory>
#include <string>

#include "featurescreens/presenters/PresenterServices.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenManager.h"

namespace featurescreens {

// ---- end-game base ---------------------------------------------------------------------------------

class BaseEndGameScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnNext;
};

/// The base of the alternative end-game screens: the next button, the ad and sound services.
template <class TView>
class BaseEndGameScreenPresenter : public ScaffaBaseScreenPresenter<TView> {
  static_assert(std::is_base_of_v<BaseEndGameScreenView, TView>, "TView must be a BaseEndGameScreenView");

 public:
  BaseEndGameScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                             std::shared_ptr<foundation::ILogService> logger,
                             std::shared_ptr<ads::ScaffaAdServiceWrapper> adService,
                             std::shared_ptr<featureservices::ScaffaSoundServices> soundServices)
      : ScaffaBaseScreenPresenter<TView>(std::move(signalBus), std::move(logger)),
        SoundServices(std::move(soundServices)),
        ScaffaAdService(std::move(adService)) {}

  platform::Task<void> BindData() override { co_return; }
  virtual void OnClickNext() {}

 protected:
  void OnViewReady() override {
    ScaffaBaseScreenPresenter<TView>::OnViewReady();
    if (auto* v = this->View(); v && v->btnNext) v->btnNext->onClick().Add([this] { OnClickNext(); });
  }

  std::shared_ptr<featureservices::ScaffaSoundServices> SoundServices;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> ScaffaAdService;
};

// ---- gameplay screen -------------------------------------------------------------------------------

class ScaffaGameplayScreen : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnHome, btnReplay;  // may be absent
  platform::Ref<ScaffaAdsButton> btnSkip;              // may be absent
  platform::Ref<ScaffaCurrencyView> currencyView;      // may be absent
  platform::Ref<platform::Text> levelText;             // may be absent
};

class ScaffaGameplayScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaGameplayScreen> {
 public:
  ScaffaGameplayScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                std::shared_ptr<foundation::ILogService> logger,
                                std::shared_ptr<screenflow::SceneDirector> sceneDirector,
                                std::shared_ptr<screenflow::IScreenManager> screenManager,
                                std::shared_ptr<ads::ScaffaAdServiceWrapper> adService,
                                std::shared_ptr<featureservices::ScaffaSoundServices> soundServices,
                                std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                std::shared_ptr<playerdata::ScaffaLevelDataController> levels);
  platform::Task<void> BindData() override;
  void Dispose() override;

  virtual std::string AdPlacement() const { return "skip_level"; }
  /// Opens the tap-to-play home screen and waits until it is open.
  virtual platform::Task<void> OnOpenHome();
  virtual void OnClickReplay() {}
  virtual void OnClickSkip() {}

 protected:
  void OnViewReady() override;
  std::shared_ptr<screenflow::SceneDirector> sceneDirector;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
};

// ---- lose screen -----------------------------------------------------------------------------------

class ScaffaLoseScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> HomeButton, ReplayButton;  // may be absent
  platform::Ref<ScaffaAdsButton> SkipButton;                 // may be absent
  platform::Ref<ScaffaCurrencyView> CurrencyView;
};

class ScaffaLoseScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaLoseScreenView> {
 public:
  ScaffaLoseScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                            std::shared_ptr<foundation::ILogService> logger,
                            std::shared_ptr<ads::ScaffaAdServiceWrapper> adService,
                            std::shared_ptr<featureservices::ScaffaSoundServices> soundServices,
                            std::shared_ptr<screenflow::IScreenManager> screenManager,
                            std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);
  platform::Task<void> BindData() override;
  void Dispose() override;

  virtual std::string AdPlacement() const { return "replay"; }
  /// Opens the simple home screen without waiting.
  virtual void OnClickHome();
  virtual void OnClickReplay() {}
  virtual void OnClickSkip() {}

 protected:
  void OnViewReady() override;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
};

// ---- win screen ------------------------------------------------------------------------------------

struct ScaffaWinScreenModel {
  std::string ItemId;
  /// Progress of the item being unlocked before this win (0..1) and after it (1 or more: unlocked).
  float ItemUnlockLastValue = 0;
  float ItemUnlockNewValue = 0;
  int StarRate = 0;
};

class ScaffaWinScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnHome, btnReplay, btnNext;  // may be absent
  platform::Ref<ScaffaAdsButton> btnAds;
  platform::Ref<ScaffaCurrencyView> currencyView;
  // Optional indicators: each switch requires its objects.
  bool useItemUnlockProgressText = false;
  platform::Ref<platform::Text> txtItemUnlockProgress;
  bool useItemUnlockProgressImage = false;
  platform::Ref<platform::Image> imgItemUnlockProgress, imgItemUnlockProgressBackground;
  bool useItemUnlockProgressSlider = false;
  platform::Ref<platform::Slider> sliderItemUnlockProgress;
  bool useLightGlow = false;
  platform::Ref<platform::Image> imgLightGlow;
  bool useStarRate = false;
  platform::Ref<ScaffaStarRateView> starRateView;
};

class ScaffaWinScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaWinScreenView, ScaffaWinScreenModel> {
 public:
  static constexpr float kProgressDuration = 0.5f;
  static constexpr float kGlowSpinDuration = 5.f;

  ScaffaWinScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                           std::shared_ptr<foundation::ILogService> logger,
                           std::shared_ptr<screenflow::IScreenManager> screenManager,
                           std::shared_ptr<foundation::IGameAssets> gameAssets,
                           std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                           std::shared_ptr<featureservices::ScaffaSoundServices> soundServices,
                           std::shared_ptr<ads::ScaffaAdServiceWrapper> adService);
  ~ScaffaWinScreenPresenter() override;
  platform::Task<void> BindData(std::shared_ptr<ScaffaWinScreenModel> model) override;
  void Dispose() override;

  virtual std::string AdPlacement() const { return "x2_reward"; }
  virtual void OnClickHome();
  virtual void OnClickReplay();
  virtual void OnClickNext();
  /// Shows the x2 rewarded ad; the stock screen grants nothing.
  virtual void OnClickAds();
  /// Makes the model's item owned.
  virtual void OnItemUnlock();

  /// The progress text: the value × 100, no decimals, group separators, a percent sign ("1,250%").
  static std::string FormatProgress(float value);
  [[nodiscard]] const platform::TweenPtr& GlowTween() const { return tweenSpin; }

 protected:
  void OnViewReady() override;
  /// Fire-and-forget: shows and tweens the indicators, then marks the item in progress or owned.
  platform::Task<void> ItemUnlockProgress(float lastValue, float newValue);

  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  platform::TweenPtr tweenSpin;
};

// ---- second-option (OP2) end-game screens --------------------------------------------------------

class ScaffaLoseOP2Screen : public BaseEndGameScreenView {
 public:
  platform::Ref<platform::Button> btnContinue;
};

/// Offers to continue the level for a rewarded ad; what continuing gives is the game's `AfterWatchAd`.
class ScaffaLoseOp2Presenter : public BaseEndGameScreenPresenter<ScaffaLoseOP2Screen> {
 public:
  using BaseEndGameScreenPresenter::BaseEndGameScreenPresenter;
  platform::Task<void> BindData() override;
  void OnClickNext() override {}
  virtual void OnContinue();
  virtual void AfterWatchAd() {}

 protected:
  void OnViewReady() override;
};

class ScaffaWinOP2Screen : public BaseEndGameScreenView {
 public:
  platform::Ref<platform::Button> btnX2Reward;
  platform::Ref<ScaffaCurrencyView> currencyView;
};

/// Offers a doubled reward for a rewarded ad and keeps the banner hidden while it is shown.
class ScafFaWinOp2ScreenPresenter : public BaseEndGameScreenPresenter<ScaffaWinOP2Screen> {
 public:
  using BaseEndGameScreenPresenter::BaseEndGameScreenPresenter;
  platform::Task<void> BindData() override;
  void Dispose() override;
  void OnClickNext() override {}
  virtual void OnX2Reward();
  virtual void AfterWatchAdsX2Reward() {}

 protected:
  void OnViewReady() override;
};

void RegisterEndGameScreenTypes(platform::TypeRegistry& r);
void RegisterEndGameScreenComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
