/*
 * Declares two presenters with their views. The overlay's presenter works for an outside caller,
 * which awaits one answer per painted step and sets a callback for the moment the player has left.
 * The completion presenter is fed by a model that names the gallery and says how to go on.
 */
#pragma once
/// Gallery play: the overlay with the back and complete buttons while a gallery is painted, and the
/// screen after its last part.

#include <functional>
#include <memory>

#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "gamescreens/common/EndScreenPresenter.h"
#include "platform/async/Cancellation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"

namespace gameplay {
class GameManager;
}

namespace gamescreens {

class GalleryScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnBack;
  platform::Ref<platform::Button> btnComplete;
  static void Register(platform::ComponentRegistry& registry);
};

// Has no model: the gallery and step come in with each call of `ShowAskForCompleteGalleryAsync`.
class GalleryScreenPresenter : public featurescreens::ScaffaBaseScreenPresenter<GalleryScreenView> {
 public:
  GalleryScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                         std::shared_ptr<foundation::ILogService> logger,
                         std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                         std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper);

  platform::Task<void> BindData() override;
  void OnBtnBackClicked();
  // `index` is the zero-based step. Gives false without asking when the view is gone; otherwise it
  // ends when the request on the complete button is settled.
  platform::Task<bool> ShowAskForCompleteGalleryAsync(int galleryId, platform::CancellationToken cancellationToken,
                                                      int index);
  // Called after the back button's ad and the closing of the view, in that order. Closing the
  // screen in another way does not call it from here. May be left empty.
  std::function<void()> OnScreenClosed;

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
};

// Handed to `BindData`, which also accepts a null pointer and then shows no picture.
struct GalleryCompleteScreenModel {
  int GalleryId = 0;
  std::function<void()> OnNextLevel;
};

class GalleryCompleteScreenView : public screenflow::BaseView {
 public:
  // Bound in `OnViewReady` without a test of the view, so the view must exist by then.
  platform::Ref<platform::Button> btnNextLevel;
  /// Holds the finished gallery's picture, every part coloured.
  platform::Ref<platform::RectTransform> imageHolder;
  static void Register(platform::ComponentRegistry& registry);
};

class GalleryCompleteScreenPresenter
    : public EndScreenPresenter<GalleryCompleteScreenView, GalleryCompleteScreenModel> {
 public:
  GalleryCompleteScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                 std::shared_ptr<foundation::ILogService> logger,
                                 std::shared_ptr<foundation::IAudioService> audioService,
                                 std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                                 std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                                 std::shared_ptr<gameplay::GameManager> gameManager);

  platform::Task<void> BindData(std::shared_ptr<GalleryCompleteScreenModel> screenModel) override;
  void OnClickNextLevel();

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  // Spawns the picture into `imageHolder`. When it is null the screen opens without a picture.
  std::shared_ptr<gameplay::GameManager> gameManager;
};

}  // namespace gamescreens
