/*
 * Plays one main clip and any number of one-shots by holding ids of voices that live in
 * AudioSystem. Play replaces the main voice, while PlayOneShot adds an id together with its own
 * volume scale. Volume, pause and stop are forwarded to each held id. Voices end inside
 * AudioSystem without notice, so the source asks it whether an id is still active.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/ObjectTemplate.h"

namespace platform {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  auto& sys = AudioSystem::Instance();
  if (voice_) sys.SetVoiceVolume(voice_, volume_);
  // Each one-shot keeps its own scale, so source volume 0.5 with scale 0.4 gives 0.2.
  for (auto& [id, scale] : oneShots_) sys.SetVoiceVolume(id, volume_ * scale);
}

void AudioSource::Play() {
  auto& sys = AudioSystem::Instance();
  if (voice_) sys.StopVoice(voice_);
  voice_ = 0;
  paused_ = false;
  if (!clip) return;
  // Volume and pitch are copied into the voice here. A later setVolume reaches it, but setPitch
  // affects only voices started afterwards.
  voice_ = sys.StartVoice(clip, volume_, loop, pitch_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) return;
  Prune();
  auto id = AudioSystem::Instance().StartVoice(std::move(c), volume_ * volumeScale, false, pitch_);
  // A one-shot started on a paused source waits with the others until UnPause.
  if (paused_) AudioSystem::Instance().SetVoicePaused(id, true);
  oneShots_.emplace_back(id, volumeScale);
}

void AudioSource::Stop() {
  auto& sys = AudioSystem::Instance();
  if (voice_) sys.StopVoice(voice_);
  voice_ = 0;
  for (auto& [id, scale] : oneShots_) sys.StopVoice(id);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  paused_ = true;
  auto& sys = AudioSystem::Instance();
  if (voice_) sys.SetVoicePaused(voice_, true);
  for (auto& [id, scale] : oneShots_) sys.SetVoicePaused(id, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  auto& sys = AudioSystem::Instance();
  if (voice_) sys.SetVoicePaused(voice_, false);
  for (auto& [id, scale] : oneShots_) sys.SetVoicePaused(id, false);
}

void AudioSource::Prune() const {
  auto& sys = AudioSystem::Instance();
  // Const because isPlaying calls it; the list is mutable for this reason.
  std::erase_if(oneShots_, [&](const auto& p) { return !sys.IsVoiceActive(p.first); });
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  auto& sys = AudioSystem::Instance();
  if (voice_ && sys.IsVoiceActive(voice_)) return true;
  Prune();
  return !oneShots_.empty();
}

float AudioSource::time() const {
  // The id stays set after the clip ends; AudioSystem then finds no such voice and returns 0.
  return voice_ ? static_cast<float>(AudioSystem::Instance().VoicePosition(voice_)) : 0.f;
}

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Register(ComponentRegistry& registry) {
  registry.Register<AudioSource>()
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_);
}

}  // namespace platform
