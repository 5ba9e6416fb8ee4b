/*
 * Declares each popup as a pair: a view that only holds references to its widgets, and a presenter
 * that receives its services through the constructor and acts on that view. Presenters override
 * OnViewReady and BindData, and the unlock and suggest popups also take a model that says which
 * item to present. Clicks and outcomes go through virtual hooks, several of which just close the
 * popup by default, so a subclass can replace one step and keep the rest. The two functions at the
 * end register the popups with the type and component registries.
 */
#pragma once
/// The feature framework's ready-made popups: settings (plain and with blend switches), connect error,
/// item unlock, rate the game and suggest an item. A game opens them through the screen manager, or
/// subclasses one and overrides its hooks.

#include <memory>
#include <string>
#include <vector>

#include "featurescreens/contracts/FeatureContracts.h"
#include "featurescreens/presenters/PresenterServices.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenManager.h"

namespace featurescreens {

// ---- blend-button setting popup --------------------------------------------------------------------

class ScaffaBlendButtonSettingPopupView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> BtnClose;
  platform::Ref<ScaffaBlendButton> BtnMusic, BtnSound, BtnVibration;
};

/// A plain popup: its buttons play no click sound and send no analytics.
class ScaffaBlendButtonSettingPopupPresenter
    : public screenflow::BasePopupPresenter<ScaffaBlendButtonSettingPopupView> {
 public:
  ScaffaBlendButtonSettingPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                         std::shared_ptr<foundation::ILogService> logger,
                                         std::shared_ptr<playerdata::ScaffaSettingDataController> settings);
  // This popup takes no model, so there is nothing to pass when binding. The using declaration
  // beside it puts CloseView in the public section, which lets code outside the class close the
  // popup.
  platform::Task<void> BindData() override;
  using BasePopupPresenter::CloseView;

 protected:
  void OnViewReady() override;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController;

 private:
  bool closeBound_ = false;
};

// ---- setting popup ---------------------------------------------------------------------------------

class ScaffaSettingPopupView : public screenflow::BaseView {
 public:
  platform::Ref<ScaffaOnOffButton> SoundButton, MusicButton, VibrationButton;
  /// Left for a game to wire.
  platform::Ref<platform::Button> ReplayButton, HomeButton;
};

// Built on ScaffaBasePopupPresenter, whereas the blend-button popup derives straight from the
// screenflow base. A change to the feature framework's popup base therefore reaches this popup but
// not the other one.
class ScaffaSettingPopupPresenter : public ScaffaBasePopupPresenter<ScaffaSettingPopupView> {
 public:
  ScaffaSettingPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                              std::shared_ptr<foundation::ILogService> logger,
                              std::shared_ptr<playerdata::ScaffaSettingDataController> settings);
  platform::Task<void> BindData() override;
  void RefreshToggles();

 protected:
  /// Wires only the three toggles: no click sound, no button analytics.
  void OnViewReady() override;
  // Shared with whoever else holds the controller, so the popup keeps no settings copy of its own
  // in this class.
  std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController;
};

// ---- connect-error popup ---------------------------------------------------------------------------

class ScaffaConnectErrorPopupView : public screenflow::BaseView {
 public:
  // A single button serves the popup. Its caption is the separate ButtonText reference, since the
  // presenter has different captions for idle and for reconnecting.
  platform::Ref<platform::Button> Reconnect;
  platform::Ref<platform::Text> Message, ButtonText;
  platform::Ref<platform::Image> ConnectErrorImage, ConnectingImage;
};

// Has two faces, connection lost and reconnecting, with a message and a button caption for each.
// The texts and the timeout are virtual functions, so a game can translate or tune them without
// touching the reconnect logic.
class ScaffaConnectErrorPresenter : public ScaffaBasePopupPresenter<ScaffaConnectErrorPopupView> {
 public:
  ScaffaConnectErrorPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                              std::shared_ptr<foundation::ILogService> logger,
                              std::shared_ptr<screenflow::IScreenManager> screenManager,
                              std::shared_ptr<analytics::IInternetService> internetService);
  ~ScaffaConnectErrorPresenter() override;
  platform::Task<void> BindData() override;
  /// One reconnect attempt: checks once a second until connected or `CheckTimeout` has passed.
  platform::Task<void> ReconnectAsync();
  void ShowContent(bool isConnecting);
  // Reads the flag only, so it can be polled from outside without starting or disturbing an
  // attempt.
  [[nodiscard]] bool IsConnecting() const { return connecting_; }

  // In seconds. With one check a second, the default of 5 gives an attempt room for about five
  // checks before it gives up.
  virtual float CheckTimeout() const { return 5; }
  virtual std::string ConnectingMessage() const { return "Trying to reconnect...\nPlease wait..."; }
  virtual std::string ConnectErrorMessage() const {
    return "Your connection has been lost!\nCheck your internet connection and try again";
  }
  virtual std::string ReconnectButtonMessage() const { return "Reconnect"; }
  virtual std::string ReconnectingButtonMessage() const { return "Reconnecting"; }

 protected:
  void OnViewReady() override;
  // Closing is the whole default reaction to a restored connection. An override that still wants
  // the popup to go away has to call CloseView itself.
  virtual void OnConnectSuccess() { CloseView(); }

  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<analytics::IInternetService> internetService;

 private:
  // Held by value, so each presenter has its own source, and cancelling it does not touch another
  // popup's work.
  platform::CancellationTokenSource lifetime_;
  bool connecting_ = false;
};

// ---- item-unlock popup -----------------------------------------------------------------------------

struct ScaffaItemUnlockPopupModel {
  // Only the id travels with the model. Name, sprite and ownership are not in it, which is why the
  // presenter holds the blueprint, the assets and the inventory.
  std::string ItemId;
};

class ScaffaItemUnlockPopupView : public screenflow::BaseView {
 public:
  platform::Ref<ScaffaCurrencyView> currencyView;
  platform::Ref<platform::Image> imgItem;
  platform::Ref<platform::Button> btnHome, btnSkip;
  platform::Ref<ScaffaAdsButton> btnGet;
};

// Passing the model as the second template argument changes the binding call: BindData takes a
// shared pointer to the model here, where the popups without a model take nothing.
class ScaffaItemUnlockPopupPresenter
    : public ScaffaBasePopupPresenter<ScaffaItemUnlockPopupView, ScaffaItemUnlockPopupModel> {
 public:
  ScaffaItemUnlockPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                 std::shared_ptr<foundation::ILogService> logger,
                                 std::shared_ptr<screenflow::IScreenManager> screenManager,
                                 std::shared_ptr<foundation::IGameAssets> gameAssets,
                                 std::shared_ptr<ads::ScaffaAdServiceWrapper> adService,
                                 std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint,
                                 std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);
  platform::Task<void> BindData(std::shared_ptr<ScaffaItemUnlockPopupModel> model) override;
  void Dispose() override;

  // Virtual, so a subclass can name another placement without replacing OnClickGet.
  virtual std::string AdPlacement() const { return "unlock"; }
  virtual void OnClickHome();
  virtual void OnClickGet();
  // Skipping closes the popup and leaves the inventory and the ad service alone.
  virtual void OnClickSkip() { CloseView(); }

 protected:
  void OnViewReady() override;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;

 private:
  // The number stored here means nothing; what counts is the ownership. A callback holding a
  // weak_ptr to it can tell whether the presenter still exists, because that pointer expires with
  // the last owner. Capturing the shared_ptr itself would keep the token alive and defeat the
  // test.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// ---- rate-game popup -------------------------------------------------------------------------------

class ScaffaRateGamePopupView : public screenflow::BaseView {
 public:
  std::vector<platform::Ref<platform::Button>> StarButtons;
  std::vector<platform::Ref<platform::Image>> StarImages;
  platform::Ref<platform::Button> YesButton, LaterButton;
};

// Keeps the chosen star count between the click on a star and the click on Yes, so the two
// handlers work together through lastStarCount.
class ScaffaRateGamePopupPresenter : public ScaffaBasePopupPresenter<ScaffaRateGamePopupView> {
 public:
  ScaffaRateGamePopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                               std::shared_ptr<foundation::ILogService> logger,
                               std::shared_ptr<screenflow::IScreenManager> screenManager,
                               std::shared_ptr<featureservices::ScaffaStoreRatingHandler> storeRating);
  ~ScaffaRateGamePopupPresenter() override;
  platform::Task<void> BindData() override;
  /// The player chose `count` stars (1-based); out of range is ignored.
  void OnClickStar(int count);
  [[nodiscard]] int LastStarCount() const { return lastStarCount; }

  // Closes without calling the rating handler, and leaves lastStarCount as it was.
  virtual void OnClickLater() { CloseView(); }
  virtual void OnClickYes();

 protected:
  void OnViewReady() override;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<featureservices::ScaffaStoreRatingHandler> storeRating;
  // Zero means no star has been chosen yet. It cannot be confused with a choice, because valid
  // counts start at 1.
  int lastStarCount = 0;

 private:
  // Kept as a member so that code running after the tween was started can still reach it.
  platform::TweenPtr pulse_;
};

// ---- suggest popup ---------------------------------------------------------------------------------

struct ScaffaSuggestPopupModel {
  // A string, while the view's SetItemIcon takes a loaded sprite. The presenter stands between the
  // two and holds the asset service for that.
  std::string ItemIcon;
  std::string ItemName;
};

class ScaffaSuggestPopupView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Text> textItemName;
  platform::Ref<platform::Image> imageItemIcon;
  platform::Ref<platform::Button> buttonClaim, buttonClose;

  // The accessors tolerate a template that leaves a widget unset. An empty result can therefore
  // mean either a missing text widget or an empty name.
  [[nodiscard]] std::string ItemName() const { return textItemName ? textItemName->text : std::string(); }
  void SetItemName(const std::string& name) {
    if (textItemName) textItemName->text = name;
  }
  [[nodiscard]] std::shared_ptr<platform::Sprite> ItemIcon() const {
    return imageItemIcon ? imageItemIcon->sprite : nullptr;
  }
  // Replaces the sprite only and leaves the image's spriteAddress alone. Passing null clears the
  // picture; with no image set the call does nothing.
  void SetItemIcon(std::shared_ptr<platform::Sprite> sprite) {
    if (imageItemIcon) imageItemIcon->sprite = std::move(sprite);
  }
  // A borrowed pointer: the caller must not delete it, and must check it, since it is null when
  // the template sets no button.
  [[nodiscard]] platform::Button* ButtonClaim() const { return buttonClaim.get(); }
  [[nodiscard]] platform::Button* ButtonClose() const { return buttonClose.get(); }
};

class ScaffaSuggestPopupPresenter : public ScaffaBasePopupPresenter<ScaffaSuggestPopupView, ScaffaSuggestPopupModel> {
 public:
  ScaffaSuggestPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                              std::shared_ptr<foundation::ILogService> logger,
                              std::shared_ptr<foundation::IGameAssets> gameAssets,
                              std::shared_ptr<ads::ScaffaAdServiceWrapper> adService);
  platform::Task<void> BindData(std::shared_ptr<ScaffaSuggestPopupModel> model) override;
  // Returns a reference to the presenter's own pointer, not a copy. Copy the shared_ptr if the
  // model has to outlive the presenter or a later binding.
  [[nodiscard]] const std::shared_ptr<ScaffaSuggestPopupModel>& PopupModel() const { return Model; }

  virtual void OnCloseButtonClicked() { CloseView(); }
  virtual void OnClaimButtonClicked();
  /// The stock popup grants nothing and stays open.
  virtual void OnClaimSuccess() {}

 protected:
  void OnViewReady() override;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
};

void RegisterStockPopupTypes(platform::TypeRegistry& r);
void RegisterStockPopupComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
