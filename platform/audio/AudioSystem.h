#pragma once
/// The engine's audio output: voices (a clip playing at a position) mixed by a backend. SDL2 plays them when
/// a sound device is there; otherwise the silent backend advances them with the same timing and keeps a
/// journal of what it played. Voices advance in real (unscaled) time.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/FrameLoop.h"

namespace platform {

struct AudioVoice {
  std::uint64_t id = 0;
  std::shared_ptr<const AudioClip> clip;
  double position = 0;  ///< seconds into the clip
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool paused = false;
};

class AudioSystem;

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  virtual std::string_view name() const = 0;
  /// Called every frame with the real time passed while output is not paused.
  virtual void Advance(AudioSystem& system, float unscaledDt) = 0;
  virtual void OnVoiceStarted(const AudioVoice& /*voice*/) {}
};

/// What the silent backend was asked to play.
struct PlayedSound {
  std::string clip;
  float volume = 1;
  bool loop = false;
  /// `Time::realtimeSinceStartup` when it started.
  double startedAt = 0;
};

class SilentAudioBackend final : public IAudioBackend {
 public:
  std::string_view name() const override { return "silent"; }
  void Advance(AudioSystem& system, float unscaledDt) override;
  void OnVoiceStarted(const AudioVoice& voice) override;
  std::vector<PlayedSound> Played() const;
  void ClearJournal();

 private:
  mutable std::mutex mutex_;
  std::vector<PlayedSound> played_;
};

class AudioSystem {
 public:
  /// The process-wide output, on the silent backend until another is set.
  static AudioSystem& Instance();
  /// Hooks into the frame loop again after FrameHooks was cleared; each instance does so itself after an
  /// engine reset.
  void Rehook();
  AudioSystem();
  ~AudioSystem();

  /// Replaces the backend (null goes back to a new silent one); voices keep playing.
  void SetBackend(std::unique_ptr<IAudioBackend> backend);
  IAudioBackend& backend() { return *backend_; }
  /// The silent backend when it is the current one, else null.
  SilentAudioBackend* silent() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }
  /// The device backend from the registered factory (SDL2's, set by the window backend folder) when one
  /// opens and TINTORA_AUDIO is not "silent"; else the silent backend.
  void UseDefaultBackend();
  /// Makes a device backend, or null when no device opens.
  using DeviceFactory = std::function<std::unique_ptr<IAudioBackend>(AudioSystem&)>;
  static void SetDeviceFactory(DeviceFactory factory);

  std::uint64_t StartVoice(std::shared_ptr<const AudioClip> clip, float volume, bool loop, float pitch = 1,
                           double startAt = 0);
  void StopVoice(std::uint64_t id);
  void SetVoiceVolume(std::uint64_t id, float volume);
  void SetVoicePaused(std::uint64_t id, bool paused);
  /// Playing (or paused) and not at its end.
  bool IsVoiceActive(std::uint64_t id) const;
  double VoicePosition(std::uint64_t id) const;
  std::size_t VoiceCount() const;
  /// Stops every voice; for tests between cases.
  void StopAll();

  /// The whole output paused (app in background, system pause); voices hold their positions.
  void SetPaused(bool paused);
  bool paused() const;

  /// Moves every unpaused voice on by `seconds` × its pitch; ended one-shots are dropped.
  void AdvanceVoices(double seconds);
  /// Adds the voices into `out` (interleaved, `channels` per frame, at `rate`) and moves them on; SDL's thread.
  void Mix(float* out, int frames, int channels, int rate);

 private:
  void Frame();

  mutable std::mutex mutex_;
  std::vector<AudioVoice> voices_;
  std::uint64_t nextId_ = 0;
  bool paused_ = false;
  std::unique_ptr<IAudioBackend> backend_;
  FrameHooks::Id hookId_ = 0;
  std::uint64_t resetListener_ = 0;
};

}  // namespace platform
