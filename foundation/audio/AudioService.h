#pragma once
/// Sounds by asset key: clip loaded by address, source taken from the pool, played once or as a loop through
/// the sound manager; the saved volumes reach the sound manager once saved data is loaded.

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/signals/SignalBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Disposable.h"

namespace foundation {

class IAudioService {
 public:
  virtual ~IAudioService() = default;
  /// Returns at once; the sound starts when its clip and source are ready.
  virtual void PlaySound(const std::string& name, bool isLoop = false, float volumeScale = 1, float fadeSeconds = 1,
                         bool isAverage = false) = 0;
  virtual void PauseEverything() = 0;
  virtual void ResumeEverything() = 0;
};

class AudioService : public IAudioService, public IInitializable, public platform::IDisposable {
 public:
  /// The asset key of the pooled audio source's template.
  static constexpr const char* AudioSourceKey = "AudioSource";
  /// The last service made, while it lives.
  static AudioService* Instance();

  AudioService(std::shared_ptr<SignalBus> signalBus, std::shared_ptr<SoundSetting> soundSetting,
               std::shared_ptr<IGameAssets> gameAssets, std::shared_ptr<ObjectPoolManager> objectPoolManager,
               std::shared_ptr<ILogService> logService);
  ~AudioService() override;

  /// Binds the volumes when UserDataLoadedSignal arrives.
  void Initialize() override;
  void Dispose() override;

  void PlaySound(const std::string& name, bool isLoop = false, float volumeScale = 1, float fadeSeconds = 1,
                 bool isAverage = false) override;
  void PauseEverything() override;
  void ResumeEverything() override;
  virtual void StopAllSound();
  virtual void SetSoundValue(float value);
  virtual void SetMusicValue(float value);

  /// The source of the loop playing under `name`, or null.
  platform::AudioSource* LoopingSource(const std::string& name) const;

 private:
  platform::Task<void> PlaySoundAsync(std::string name, bool isLoop, float volumeScale, float fadeSeconds);
  void OnUserDataLoaded();
  void Warn(const std::string& text) const;

  std::shared_ptr<SignalBus> signalBus;
  std::shared_ptr<SoundSetting> soundSetting;
  std::shared_ptr<IGameAssets> gameAssets;
  std::shared_ptr<ObjectPoolManager> objectPoolManager;
  std::shared_ptr<ILogService> logService;
  std::shared_ptr<platform::CompositeDisposable> compositeDisposable;
  std::unordered_map<std::string, platform::Ref<platform::AudioSource>> loopingSoundNameToSources;

  bool subscribed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace foundation
