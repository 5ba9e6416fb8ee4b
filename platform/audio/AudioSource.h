#pragma once
/// A component that plays audio clips through the engine's audio output.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  /// Clamped to 0..1; applies to what is playing at once.
  void setVolume(float v);
  float pitch() const { return pitch_; }
  void setPitch(float p) { pitch_ = p; }

  /// Plays `clip` from the start (restarting it), looping when `loop` is set.
  void Play();
  /// Plays `c` once beside whatever plays, at volume × `volumeScale`.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
  /// Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  /// The clip or a one-shot is playing (a paused source counts as not playing).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  /// Seconds into the clip started by Play.
  float time() const;

  /// Registers "AudioSource" (fields "loop", "playOnAwake", "volume", "pitch") for templates.
  static void Register(ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Prune() const;
  std::uint64_t voice_ = 0;
  mutable std::vector<std::pair<std::uint64_t, float>> oneShots_;  // voice, volume scale
  float volume_ = 1;
  float pitch_ = 1;
  bool paused_ = false;
};

}  // namespace platform
