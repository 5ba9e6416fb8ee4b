/*
 * Drives gallery play through two screens. The overlay reports each step, waits on its complete
 * button for the caller, and on back shows an interstitial, closes itself and then tells its owner
 * through `OnScreenClosed`. The completion screen spawns the finished picture into its holder and
 * requests an interstitial whose callback plays the win sound. Both put up a banner when they are
 * bound, and callbacks that may outlast a screen capture weak references or just the service they
 * use.
 */
#include "gamescreens/gallery/GalleryScreens.h"

#include <limits>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "foundation/audio/AudioService.h"
#include "gameplay/manager/GameManager.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Format.h"
#include "platform/engine/FieldTraits.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/TemplateSprites.h"

namespace gamescreens {

void GalleryScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<GalleryScreenView>(registry)
      .Field("btnBack", &GalleryScreenView::btnBack)
      .Field("btnComplete", &GalleryScreenView::btnComplete);
}

GalleryScreenPresenter::GalleryScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                               std::shared_ptr<foundation::ILogService> logger,
                                               std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_,
                                               std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      analyticHandler(std::move(analyticHandler_)),
      adServiceWrapper(std::move(adServiceWrapper_)) {}

// Only the back button is bound here. The complete button is handed to `AskForCompleteAsync` for
// each step instead, so its clicks count only for the step being asked about.
void GalleryScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  BindClick(this, View()->btnBack, &GalleryScreenPresenter::OnBtnBackClicked);
}

platform::Task<void> GalleryScreenPresenter::BindData() {
  adServiceWrapper->ShowBannerAd(320, 50, true);
  co_return;
}

namespace {
// Takes both arguments by value, so the coroutine owns them: the presenter stays alive until the
// closing has ended and `after` has run. If the closing throws, `after` is not called.
platform::Task<void> CloseThen(std::shared_ptr<screenflow::IScreenPresenter> presenter, std::function<void()> after) {
  platform::Task<void> closing = presenter->CloseViewAsync();
  co_await closing;
  if (after) after();
}
}  // namespace

// The sequence is ad, close, notify. The owner hears of it only after the view has finished
// closing, so it can open something else without two screens overlapping.
void GalleryScreenPresenter::OnBtnBackClicked() {
  std::weak_ptr<IScreenPresenter> weak = weak_from_this();
  adServiceWrapper->ShowInterstitialAd(
      "quit_gallery",
      [this, weak](bool) {
        auto self = weak.lock();
        // The presenter may have been destroyed while the ad was up; then there is nothing left to
        // close or notify.
        if (!self) return;
        CloseThen(self, [this, weak] {
          if (weak.lock() && OnScreenClosed) OnScreenClosed();
        }).Forget();
      },
      false);
}

// The result comes from `AskForCompleteAsync`, or is false at once when there is no view to ask
// on. The analytics step is sent before the player answers, so it is counted even if the wait is
// cancelled.
platform::Task<bool> GalleryScreenPresenter::ShowAskForCompleteGalleryAsync(
    int galleryId, platform::CancellationToken cancellationToken, int index) {
  // Holds the presenter for as long as the player takes to answer.
  auto self = shared_from_this();
  Logger->Log(platform::Format("Check gallery/special complete: {0}", index + 1));
  analytics::ParamMap p;
  p.Add("gallery_id", galleryId);
  // `index` counts from zero and the reported step from one: index 2 is sent as step 3.
  p.Add("step", index + 1);
  p.Add("correct", true);
  TrackCustom(*analyticHandler, "gallery_step", std::move(p));
  GalleryScreenView* v = View();
  if (!v) co_return false;
  platform::Task<bool> asking =
      AskForCompleteAsync(v->btnComplete, adServiceWrapper, "done_gallery", {}, cancellationToken);
  co_return co_await asking;
}

void GalleryScreenPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<GalleryScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, analytics::ScaffaAnalyticHandler,
                   ads::ScaffaAdServiceWrapper>()
      .Attribute(screenflow::ScreenInfoAttribute("GalleryScreenView"));
}

void GalleryCompleteScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<GalleryCompleteScreenView>(registry)
      .Field("btnNextLevel", &GalleryCompleteScreenView::btnNextLevel)
      .Field("imageHolder", &GalleryCompleteScreenView::imageHolder);
}

GalleryCompleteScreenPresenter::GalleryCompleteScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<foundation::IAudioService> audioService_,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_,
    std::shared_ptr<gameplay::GameManager> gameManager_)
    : EndScreenPresenter(std::move(signalBus), std::move(logger), std::move(audioService_),
                         std::move(adServiceWrapper_), std::move(analyticHandler_)),
      gameManager(std::move(gameManager_)) {}

// The base step runs first, then this screen adds its own button.
void GalleryCompleteScreenPresenter::OnViewReady() {
  EndScreenPresenter::OnViewReady();
  BindClick(this, View()->btnNextLevel, &GalleryCompleteScreenPresenter::OnClickNextLevel);
}

// Tolerates a missing model: the event then carries gallery 0 and no picture is spawned, but the
// ad and its sound still come.
platform::Task<void> GalleryCompleteScreenPresenter::BindData(std::shared_ptr<GalleryCompleteScreenModel> screenModel) {
  adServiceWrapper->ShowBannerAd(320, 50, true);
  analytics::ParamMap p;
  p.Add("gallery_id", screenModel ? screenModel->GalleryId : 0);
  TrackCustom(*analyticHandler, "gallery_complete", std::move(p));
  GalleryCompleteScreenView* v = View();
  if (screenModel && gameManager && v && v->imageHolder) {
    try {
      // The step is the number of parts already painted; the largest int lies beyond any real
      // count, so the whole picture appears coloured whatever its number of parts.
      gameManager->SpawnGalleryUI(screenModel->GalleryId, std::numeric_limits<int>::max(), v->imageHolder->transform());
      // Has to follow the spawn, because it works on the objects that now hang below the holder.
      screenflow::ResolveTemplateSprites(v->imageHolder->gameObject());
    } catch (const std::exception& e) {
      // The screen works without the picture.
      Logger->Warning(
          platform::Format("GalleryComplete: no picture of gallery {0}: {1}", screenModel->GalleryId, e.what()));
    }
  }
  // The closure captures the audio service alone and not the presenter, so the sound plays even if
  // the screen was closed during the ad.
  auto audio = audioService;
  adServiceWrapper->ShowInterstitialAd(
      "gallery_passed", [audio](bool) { audio->PlaySound("lvl_won"); }, false);
  co_return;
}

// The base class owns the path from the ad to the model's `OnNextLevel`; only the placement name
// is specific to this screen.
void GalleryCompleteScreenPresenter::OnClickNextLevel() { NextAfterInterstitial("next_gallery"); }

void GalleryCompleteScreenPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<GalleryCompleteScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, foundation::IAudioService,
                   ads::ScaffaAdServiceWrapper, analytics::ScaffaAnalyticHandler, gameplay::GameManager>()
      .Attribute(screenflow::ScreenInfoAttribute("GalleryCompleteScreenView"));
}

}  // namespace gamescreens
