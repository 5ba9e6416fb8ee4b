/*
 * Keeps the list of playing voices and moves them on through an exchangeable backend. StartVoice
 * adds a voice and returns its id, by which callers later change, query or stop it. Time advances
 * by one of two routes: a frame hook calls the backend's Advance, which for the silent backend
 * leads to AdvanceVoices, or a device thread calls Mix, which also renders the samples. Both
 * routes and the voice controls share the voice list under one mutex. That mutex is not recursive,
 * so it must not be held when calling something that locks it again.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/ResetTable.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

namespace platform {

void SilentAudioBackend::Advance(AudioSystem& system, float unscaledDt) { system.AdvanceVoices(unscaledDt); }

void SilentAudioBackend::OnVoiceStarted(const AudioVoice& voice) {
  // The journal has its own mutex and grows with each started voice until ClearJournal.
  std::lock_guard lock(mutex_);
  played_.push_back(
      {voice.clip ? voice.clip->name : std::string(), voice.volume, voice.loop, Time::realtimeAsDouble()});
}

std::vector<PlayedSound> SilentAudioBackend::Played() const {
  std::lock_guard lock(mutex_);
  return played_;
}

void SilentAudioBackend::ClearJournal() {
  std::lock_guard lock(mutex_);
  played_.clear();
}

AudioSystem& AudioSystem::Instance() {
  static AudioSystem system;
  return system;
}

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {
  hookId_ = FrameHooks::Instance().Add(FramePoint::PreLateUpdate, [this] { Frame(); });
  // The reset clears every frame hook.
  resetListener_ = ResetTable::Instance().Join("audio system", [this] { Rehook(); });
}

void AudioSystem::Rehook() {
  // Removing the old id first keeps a single registration even if the hooks were not cleared; two
  // would advance the voices twice per frame.
  FrameHooks::Instance().Remove(hookId_);
  hookId_ = FrameHooks::Instance().Add(FramePoint::PreLateUpdate, [this] { Frame(); });
}

AudioSystem::~AudioSystem() {
  // Both callbacks capture this, so they are withdrawn before the object goes.
  ResetTable::Instance().Leave(resetListener_);
  FrameHooks::Instance().Remove(hookId_);
  backend_.reset();  // closes a device before the voices go
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
  // The old backend may be mixing on its own thread; it is stopped outside our lock.
  std::unique_ptr<IAudioBackend> old = std::move(backend_);
  // Destroying a device backend can wait for its thread, and that thread may be waiting for our
  // mutex inside Mix. Holding the mutex here could therefore deadlock.
  old.reset();
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

namespace {
AudioSystem::DeviceFactory& deviceFactory() {
  static AudioSystem::DeviceFactory f;
  return f;
}
}  // namespace

void AudioSystem::SetDeviceFactory(DeviceFactory factory) { deviceFactory() = std::move(factory); }

void AudioSystem::UseDefaultBackend() {
  const char* mode = std::getenv("TINTORA_AUDIO");
  if (!(mode && std::strcmp(mode, "silent") == 0) && deviceFactory()) {
    // A factory that returns null falls through to the silent backend.
    if (auto device = deviceFactory()(*this)) {
      SetBackend(std::move(device));
      return;
    }
  }
  SetBackend(nullptr);
}

std::uint64_t AudioSystem::StartVoice(std::shared_ptr<const AudioClip> clip, float volume, bool loop, float pitch,
                                      double startAt) {
  if (!clip) return 0;
  AudioVoice v;
  {
    std::lock_guard lock(mutex_);
    // Ids count up from 1 and are not reused, so 0 can mean no voice and a stale id simply matches
    // nothing.
    v.id = ++nextId_;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    v.pitch = pitch;
    v.position = std::clamp(startAt, 0.0, static_cast<double>(v.clip->length()));
    voices_.push_back(v);
  }
  // Called with the mutex released, on the local copy, so a backend may call back into the system
  // and the stored voice may already have changed.
  backend_->OnVoiceStarted(v);
  return v.id;
}

void AudioSystem::StopVoice(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const AudioVoice& v) { return v.id == id; });
}

void AudioSystem::SetVoiceVolume(std::uint64_t id, float volume) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.id == id) v.volume = volume;
}

void AudioSystem::SetVoicePaused(std::uint64_t id, bool paused) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.id == id) v.paused = paused;
}

bool AudioSystem::IsVoiceActive(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [id](const AudioVoice& v) { return v.id == id; });
}

double AudioSystem::VoicePosition(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.id == id) return v.position;
  return 0;
}

std::size_t AudioSystem::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioSystem::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioSystem::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool AudioSystem::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioSystem::AdvanceVoices(double seconds) {
  std::lock_guard lock(mutex_);
  if (paused_ || seconds <= 0) return;
  for (auto& v : voices_) {
    if (v.paused) continue;
    double len = v.clip->length();
    v.position += seconds * v.pitch;
    // The remainder keeps the overshoot: a 2 s loop at 1.9 s advanced by 0.2 s lands at 0.1 s. The
    // length test avoids a remainder by zero, which would be NaN.
    if (v.loop && len > 0) v.position = std::fmod(v.position, len);
  }
  std::erase_if(voices_, [](const AudioVoice& v) { return !v.loop && v.position >= v.clip->length(); });
}

void AudioSystem::Mix(float* out, int frames, int channels, int rate) {
  // Cleared before the early return, so paused output is silence and not old buffer contents.
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  std::lock_guard lock(mutex_);
  if (paused_ || rate <= 0) return;
  for (auto& v : voices_) {
    if (v.paused) continue;
    const auto& clip = *v.clip;
    auto data = clip.data();
    std::int64_t clipFrames = clip.samplesPerChannel();
    if (clipFrames == 0) continue;
    // Source frames per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz output steps by
    // 0.5, so each source frame is used twice. There is no interpolation.
    double step = static_cast<double>(clip.frequency()) * v.pitch / rate;
    double at = v.position * clip.frequency();
    for (int f = 0; f < frames; ++f) {
      auto i = static_cast<std::int64_t>(at);
      if (i >= clipFrames) {
        if (!v.loop) break;
        at = std::fmod(at, static_cast<double>(clipFrames));
        i = static_cast<std::int64_t>(at);
      }
      for (int c = 0; c < channels; ++c) {
        // A mono clip feeds every output channel; otherwise output channels beyond the clip's
        // repeat its last one.
        int src = clip.channels() == 1 ? 0 : std::min(c, clip.channels() - 1);
        out[f * channels + c] += data[static_cast<std::size_t>(i * clip.channels() + src)] * v.volume;
      }
      at += step;
    }
    v.position = at / clip.frequency();
    if (v.loop) v.position = std::fmod(v.position, static_cast<double>(clip.length()));
  }
  std::erase_if(voices_, [](const AudioVoice& v) { return !v.loop && v.position >= v.clip->length(); });
  // Clamped once after all voices are summed, so that opposite signals can cancel first: 0.8 + 0.8
  // - 0.8 stays 0.8.
  for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioSystem::Frame() {
  // paused() releases the mutex before Advance runs, which the silent backend needs because
  // AdvanceVoices takes it again.
  if (paused()) return;
  backend_->Advance(*this, Time::unscaledDeltaTime());
}

}  // namespace platform
