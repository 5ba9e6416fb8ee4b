#pragma once
/// Plays one-shot and looping sounds (and looping music) on given audio sources under global sound and
/// music volumes, with fade-in, pause and resume. Sources are held by handle: a destroyed one is dropped.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Ref.h"

namespace platform {

class SoundManager {
 public:
  static SoundManager& Instance();
  /// Hooks into the frame loop again after FrameHooks was cleared; each instance does so itself after an
  /// engine reset.
  void Rehook();
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  /// Plays `clip` once on `source` at the sound volume × `volumeScale`.
  void PlaySound(const std::shared_ptr<AudioClip>& clip, AudioSource* source, float volumeScale = 1);
  /// Loops the source's clip at the sound volume × `volumeScale`, fading in over `fadeSeconds` (real time).
  void PlayLoopingSound(AudioSource* source, float volumeScale = 1, float fadeSeconds = 1);
  /// The same under the music volume.
  void PlayLoopingMusic(AudioSource* source, float volumeScale = 1, float fadeSeconds = 1);

  void StopAllLoopingSounds();
  void StopAllSounds();
  void StopAllMusic();
  void PauseAll();
  void ResumeAll();

  float GetGlobalSoundVolume() const { return soundVolume_; }
  float GetGlobalMusicVolume() const { return musicVolume_; }
  /// Clamped to 0..1; applies to what is playing at once.
  void SetGlobalSoundVolume(float v);
  void SetGlobalMusicVolume(float v);

  /// Sources currently held (one-shots still playing, loops, music).
  int ActiveSoundCount() const;
  /// Forgets every source and goes back to volumes 1; for tests.
  void Reset();

  /// Fades and drops finished or destroyed sources; the frame hook calls it.
  void Update();

 private:
  enum class Kind { OneShot, Loop, Music };
  struct Playing {
    Ref<AudioSource> source;
    Kind kind;
    float volumeScale;
    float fadeSeconds;
    double startedAt;  // realtime
  };
  void StartLoop(AudioSource* source, float volumeScale, float fadeSeconds, Kind kind);
  void Apply(Playing& p) const;
  void StopKind(Kind kind);

  std::vector<Playing> playing_;
  float soundVolume_ = 1;
  float musicVolume_ = 1;
  bool paused_ = false;
  FrameHooks::Id hookId_ = 0;
  std::uint64_t resetListener_ = 0;
};

}  // namespace platform
