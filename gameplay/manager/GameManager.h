#pragma once
/// Owns what is on the board: loads and places the picture of a level or a gallery, disposes the previous
/// one, announces the new one; asks the game's screens for colours and confirmations; owns the gameplay's
/// sound sources; checks connectivity; builds gallery thumbnails.

#include <memory>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/common/DisposableAction.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/gallery/Gallery.h"
#include "gameplay/level/Level.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gameplay/screens/ScreenHandler.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Disposable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace foundation {
class IGameAssets;
class SignalBus;
class SoundSetting;
}  // namespace foundation
namespace playerdata {
class ScaffaLevelDataController;
class ScaffaLevelBlueprint;
}  // namespace playerdata
namespace screenflow {
class IScreenManager;
}

namespace gameplay {

class GameManager : public platform::Behaviour {
 public:
  platform::Ref<Level> CurrentLevel;
  platform::Ref<Gallery> CurrentGallery;
  bool IsLoadingLevel = false;

  platform::Ref<platform::AudioSource> DrawingAudioSource;
  platform::Ref<platform::AudioSource> BgmAudioSource;
  platform::Ref<platform::AudioSource> PaintingAudioSource;
  platform::Ref<platform::AudioSource> BGMGalleryAudioSource;

  std::shared_ptr<foundation::IGameAssets> GameAssets;
  std::shared_ptr<foundation::SignalBus> SignalBus;
  platform::Ref<gameplay::CameraManager> CameraManager;
  std::shared_ptr<playerdata::ScaffaLevelDataController> LevelDataController;
  std::shared_ptr<screenflow::IScreenManager> IScreenManager;
  std::shared_ptr<playerdata::ScaffaLevelBlueprint> LevelBlueprint;
  std::shared_ptr<UserLocalData> userLocalData;
  std::shared_ptr<gameplay::ScreenHandler> ScreenHandler;
  std::shared_ptr<analytics::IInternetService> InternetService;
  std::shared_ptr<IGameplayScreens> Screens;

  ~GameManager() override;

  void Inject(std::shared_ptr<foundation::IGameAssets> gameAssets, std::shared_ptr<foundation::SignalBus> signalBus,
              std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
              std::shared_ptr<screenflow::IScreenManager> screenManager, gameplay::CameraManager* cameraManager,
              std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint,
              std::shared_ptr<foundation::SoundSetting> soundSetting,
              std::shared_ptr<analytics::IInternetService> internetService,
              std::shared_ptr<gameplay::ScreenHandler> screenHandler, std::shared_ptr<UserLocalData> userLocalData,
              std::shared_ptr<IGameplayScreens> screens);

  /// The table key used for level n: ((n − 1) mod count) + 1.
  static int RecordKeyFor(int level, int count);

  platform::Task<void> StartCurrentLevelAsync();
  /// Faults (with an error line naming the level and its template) when the record, the template or
  /// its Level is missing; the board is then empty and the start button works again.
  platform::Task<void> StartLevelAsync(int level);
  platform::Task<void> StartGalleryAsync(int id);
  /// Destroys the level and the gallery on the board, then fires one LevelEndedSignal in every case.
  void DisposeLevel();

  /// False at once while a request is pending.
  platform::Task<bool> AskForCompletePaintingAsync(platform::CancellationToken token = {});
  platform::Task<bool> AskForCompletePaintingGalleryAsync(int index, platform::CancellationToken token = {});
  platform::Task<platform::Color> WaitForColorAsync(std::vector<platform::Color> colors, int correctIndex,
                                                    platform::CancellationToken token = {});
  bool IsAskingForCompletePainting() const { return askingNormal_; }
  bool IsAskingForCompleteGallery() const { return askingGallery_; }

  /// Plays the looping tracing sound until the handle is disposed.
  std::shared_ptr<DisposableAction> UseDrawingHaptic();
  /// Plays the looping painting sound until the handle is disposed.
  std::shared_ptr<DisposableAction> UsePaintingHaptic();

  /// Builds the thumbnail of gallery `id` under `parent` with its first `step` parts shown.
  void SpawnGalleryUI(int id, int step, platform::Transform* parent);
  void CheckInternetStatus();

 protected:
  void Update() override;

 private:
  platform::Task<void> FocusFirstPartLater(platform::Ref<Level> level);
  platform::Task<void> OpenNoInternet();

  bool askingNormal_ = false;
  bool askingGallery_ = false;
  // Bumped by every level or gallery start: a load that finds it moved on was superseded while it waited for
  // its template, and must not put its picture on the board beside the newer one.
  unsigned loadGeneration_ = 0;
  std::vector<platform::DisposablePtr> volumeSubscriptions_;
  platform::CancellationTokenSource lifetime_;
};

}  // namespace gameplay
