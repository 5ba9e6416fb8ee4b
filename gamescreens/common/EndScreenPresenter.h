#pragma once
/// The base of the screens that end a level or a gallery: the services they share and the "next" step, which
/// runs after an interstitial and closes the screen.

#include <functional>
#include <memory>
#include <string>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "foundation/audio/AudioService.h"

namespace analytics {
class ScaffaAnalyticHandler;
}

namespace gamescreens {

/// `TModel` has `std::function<void()> OnNextLevel`.
template <class TView, class TModel>
class EndScreenPresenter : public featurescreens::ScaffaBaseScreenPresenter<TView, TModel> {
  using Base = featurescreens::ScaffaBaseScreenPresenter<TView, TModel>;

 protected:
  EndScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
                     std::shared_ptr<foundation::IAudioService> audioService_,
                     std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
                     std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_)
      : Base(std::move(signalBus), std::move(logger)),
        audioService(std::move(audioService_)),
        adServiceWrapper(std::move(adServiceWrapper_)),
        analyticHandler(std::move(analyticHandler_)) {}

  /// After the interstitial at `placement`: the model's next step, the "lvl_next" sound, and the screen
  /// closes (while it still lives).
  void NextAfterInterstitial(const std::string& placement) {
    std::weak_ptr<screenflow::IScreenPresenter> weak = this->weak_from_this();
    auto model = this->Model;
    auto audio = audioService;
    adServiceWrapper->ShowInterstitialAd(
        placement,
        [this, weak, model, audio](bool) {
          if (model && model->OnNextLevel) model->OnNextLevel();
          audio->PlaySound("lvl_next");
          if (weak.lock()) this->CloseView();
        },
        false);
  }

  std::shared_ptr<foundation::IAudioService> audioService;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
};

}  // namespace gamescreens
