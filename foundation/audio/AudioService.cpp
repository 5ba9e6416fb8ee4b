/*
 * Plays sounds by key and carries the saved volumes to the sound manager. A play request runs as a
 * detached coroutine that loads the clip, spawns a pooled source and either records it as a loop
 * or returns it to the pool after the clip's length. Volumes take another path: Initialize
 * subscribes to the user-data signal, whose handler binds the two volume properties to the
 * setters. Since coroutines can outlive the service, they hold their own pointers to what they
 * need.
 */
#include "foundation/audio/AudioService.h"

#include <algorithm>

#include "foundation/signals/FoundationSignals.h"
#include "platform/async/Awaiters.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Console.h"

namespace foundation {

using platform::AudioSource;
using platform::Ref;
using platform::SoundManager;

namespace {
// Returns a reference to the static pointer so that the constructor and destructor can assign
// through it.
AudioService*& audioServiceSlot() {
  static AudioService* instance = nullptr;
  return instance;
}
}  // namespace

AudioService* AudioService::Instance() { return audioServiceSlot(); }

AudioService::AudioService(std::shared_ptr<SignalBus> signalBus_, std::shared_ptr<SoundSetting> soundSetting_,
                           std::shared_ptr<IGameAssets> gameAssets_,
                           std::shared_ptr<ObjectPoolManager> objectPoolManager_,
                           std::shared_ptr<ILogService> logService_)
    : signalBus(std::move(signalBus_)),
      soundSetting(std::move(soundSetting_)),
      gameAssets(std::move(gameAssets_)),
      objectPoolManager(std::move(objectPoolManager_)),
      logService(std::move(logService_)) {
  audioServiceSlot() = this;
}

AudioService::~AudioService() {
  // Ends the volume bindings first, because their lambdas capture a raw `this`.
  Dispose();
  // The bus may outlive us; it must not call into a destroyed service.
  if (subscribed_ && signalBus)
    (void)signalBus->TryUnsubscribe<UserDataLoadedSignal>(this, &AudioService::OnUserDataLoaded);
  *alive_ = false;
  // Clears the slot only if it still points here. If A is made and then B, destroying A leaves B
  // as the instance.
  if (audioServiceSlot() == this) audioServiceSlot() = nullptr;
}

void AudioService::Initialize() {
  // A second call does nothing, so the handler is not subscribed twice.
  if (!signalBus || subscribed_) return;
  signalBus->Subscribe<UserDataLoadedSignal>(this, &AudioService::OnUserDataLoaded);
  subscribed_ = true;
}

void AudioService::OnUserDataLoaded() {
  if (!soundSetting) return;
  // The signal may arrive again. Dropping the earlier bindings keeps each volume change from being
  // applied more than once.
  if (compositeDisposable) compositeDisposable->Dispose();
  compositeDisposable = std::make_shared<platform::CompositeDisposable>();
  compositeDisposable->Add(soundSetting->MusicValue.Subscribe([this](const float& v) { SetMusicValue(v); }));
  compositeDisposable->Add(soundSetting->SoundValue.Subscribe([this](const float& v) { SetSoundValue(v); }));
  // Pushes the current values explicitly, so the stored volumes apply without waiting for a
  // change.
  SetMusicValue(soundSetting->MusicValue.Value());
  SetSoundValue(soundSetting->SoundValue.Value());
}

// Ends the volume bindings but leaves the bus subscription, which the destructor removes; a later
// signal would bind the volumes anew.
void AudioService::Dispose() {
  if (compositeDisposable) compositeDisposable->Dispose();
}

void AudioService::Warn(const std::string& text) const {
  if (logService)
    logService->Warning(text);
  else
    platform::Console::LogWarning(text);
}

void AudioService::PlaySound(const std::string& name, bool isLoop, float volumeScale, float fadeSeconds,
                             bool /*isAverage*/) {
  // Nobody awaits the task, so callers learn nothing of a failed load or a missing source from
  // this call.
  PlaySoundAsync(name, isLoop, volumeScale, fadeSeconds).Forget();
}

platform::Task<void> AudioService::PlaySoundAsync(std::string name, bool isLoop, float volumeScale, float fadeSeconds) {
  // The service may be gone when a wait ends: keep what the task needs, and check `alive` before touching `this`.
  std::weak_ptr<bool> alive = alive_;
  auto assets = gameAssets;
  auto pools = objectPoolManager;
  auto clip = co_await assets->LoadAssetAsync<platform::AudioClip>(name, true, "");
  auto obj =
      co_await pools->Spawn(AudioSourceKey, nullptr, platform::Vector3::zero(), platform::Quaternion::identity());
  AudioSource* source = obj ? obj->GetComponent<AudioSource>() : nullptr;
  if (!source) {
    // Hands the object back before throwing, otherwise it would stay spawned with no owner.
    if (obj) pools->Recycle(obj);
    throw std::runtime_error("The \"AudioSource\" template has no AudioSource component.");
  }
  // Both waits are over. From here the loop branch uses members of `this`, so a vanished service
  // means giving the source back and stopping.
  if (alive.expired()) {
    pools->Recycle(obj);
    co_return;
  }
  // A pooled source may still carry the clip and volume of its last use.
  source->clip = nullptr;
  source->setVolume(1);
  if (isLoop) {
    // Checked and recorded in one step, so of two loop requests for one name only the first plays.
    auto it = loopingSoundNameToSources.find(name);
    // An entry whose reference is empty does not block, so a loop whose source is gone can be
    // started again under the same name.
    if (it != loopingSoundNameToSources.end() && it->second) {
      Warn("You already played  looping - " + name + "!!!!, do you want to play it again?");
      pools->Recycle(obj);
      co_return;
    }
    source->clip = clip;
    SoundManager::Instance().PlayLoopingSound(source, volumeScale, fadeSeconds);
    // This record is what makes a second request for the name stop above, and what lets
    // StopAllSound find the source.
    loopingSoundNameToSources[name] = Ref<AudioSource>(source);
    co_return;
  }
  SoundManager::Instance().PlaySound(clip, source, 1);
  // Holds the source for the clip's length in scaled time. Nothing after this wait touches `this`,
  // so the service may be destroyed meanwhile.
  co_await platform::Delay(clip->length(), platform::DelayType::Scaled);
  // The object may have been destroyed or recycled during the wait, and it must not go back to the
  // pool twice.
  if (obj && pools->IsSpawned(obj.get())) pools->Recycle(obj);
}

// Silences everything before giving loop sources back to the pool. One-shot sources are not in the
// map; their own coroutines recycle them when their delay ends.
void AudioService::StopAllSound() {
  SoundManager::Instance().StopAllLoopingSounds();
  SoundManager::Instance().StopAllSounds();
  for (auto& [name, source] : loopingSoundNameToSources)
    if (auto* s = source.get())
      if (objectPoolManager && objectPoolManager->IsSpawned(s->gameObject()))
        objectPoolManager->Recycle(s->gameObject());
  loopingSoundNameToSources.clear();
}

void AudioService::PauseEverything() {
  SoundManager::Instance().PauseAll();
  platform::AudioSystem::Instance().SetPaused(true);
}

// Undoes PauseEverything in reverse order: the audio system first, then the sound manager.
void AudioService::ResumeEverything() {
  platform::AudioSystem::Instance().SetPaused(false);
  SoundManager::Instance().ResumeAll();
}

void AudioService::SetSoundValue(float value) {
  // Limits the value to 0..1, so 1.4 becomes 1 and -0.2 becomes 0.
  SoundManager::Instance().SetGlobalSoundVolume(std::clamp(value, 0.f, 1.f));
}

void AudioService::SetMusicValue(float value) {
  SoundManager::Instance().SetGlobalMusicVolume(std::clamp(value, 0.f, 1.f));
}

// Null covers both an unknown name and a recorded source that no longer exists.
AudioSource* AudioService::LoopingSource(const std::string& name) const {
  auto it = loopingSoundNameToSources.find(name);
  return it == loopingSoundNameToSources.end() ? nullptr : it->second.get();
}

}  // namespace foundation
