/*
 * Tracks which audio sources are playing one-shots, loops or music and sets their volumes from two
 * global levels. Starting a sound sets the source's volume first, then plays it and records an
 * entry. A frame hook runs Update, which drops finished or destroyed entries and moves fades
 * along. Stop, pause and volume changes work by going through the entries, so they reach only
 * sources started here. Entries do not own their source, so each use checks the handle for null.
 */
#include "platform/audio/SoundManager.h"

#include <algorithm>

#include "platform/core/ResetTable.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

namespace platform {

SoundManager& SoundManager::Instance() {
  static SoundManager manager;
  return manager;
}

SoundManager::SoundManager() {
  hookId_ = FrameHooks::Instance().Add(FramePoint::PreLateUpdate, [this] { Update(); });
  // The reset clears every frame hook.
  resetListener_ = ResetTable::Instance().Join("sound manager", [this] { Rehook(); });
}

void SoundManager::Rehook() {
  // Removing first avoids a second registration, so Update runs once per frame.
  FrameHooks::Instance().Remove(hookId_);
  hookId_ = FrameHooks::Instance().Add(FramePoint::PreLateUpdate, [this] { Update(); });
}

SoundManager::~SoundManager() {
  ResetTable::Instance().Leave(resetListener_);
  FrameHooks::Instance().Remove(hookId_);
}

void SoundManager::PlaySound(const std::shared_ptr<AudioClip>& clip, AudioSource* source, float volumeScale) {
  if (!clip || !source) return;
  Playing p{Ref<AudioSource>(source), Kind::OneShot, volumeScale, 0, Time::realtimeAsDouble()};
  // The volume must be set before the start, because the one-shot takes the source's volume at
  // that moment.
  Apply(p);
  source->PlayOneShot(clip, volumeScale);
  if (paused_) source->Pause();
  playing_.push_back(std::move(p));
}

void SoundManager::PlayLoopingSound(AudioSource* source, float volumeScale, float fadeSeconds) {
  StartLoop(source, volumeScale, fadeSeconds, Kind::Loop);
}

void SoundManager::PlayLoopingMusic(AudioSource* source, float volumeScale, float fadeSeconds) {
  StartLoop(source, volumeScale, fadeSeconds, Kind::Music);
}

void SoundManager::StartLoop(AudioSource* source, float volumeScale, float fadeSeconds, Kind kind) {
  if (!source || !source->clip) return;
  Ref<AudioSource> ref(source);
  // A source has one main voice, so its earlier loop or music entry is replaced; two entries would
  // both set its volume. One-shot entries stay.
  std::erase_if(playing_, [&](const Playing& p) { return p.source == ref && p.kind != Kind::OneShot; });
  Playing p{ref, kind, volumeScale, std::max(0.f, fadeSeconds), Time::realtimeAsDouble()};
  source->loop = true;
  // With a fade this sets volume 0 before Play, so the loop does not start with a loud burst.
  Apply(p);
  source->Play();
  // Play clears the source's own pause, so a global pause has to be applied again afterwards.
  if (paused_) source->Pause();
  playing_.push_back(std::move(p));
}

void SoundManager::Apply(Playing& p) const {
  AudioSource* s = p.source.get();
  if (!s) return;
  if (p.kind == Kind::OneShot) {
    // The one-shot's own scale was given at its start; the source carries the global volume.
    s->setVolume(soundVolume_);
    return;
  }
  float global = p.kind == Kind::Music ? musicVolume_ : soundVolume_;
  float fade = 1;
  if (p.fadeSeconds > 0)
    fade = static_cast<float>(std::clamp((Time::realtimeAsDouble() - p.startedAt) / p.fadeSeconds, 0.0, 1.0));
  // Music volume 0.5, scale 0.8 and 1 s into a 2 s fade give 0.5 × 0.8 × 0.5 = 0.2. The fade is
  // computed from the start time, not accumulated, so extra calls do no harm.
  s->setVolume(global * p.volumeScale * fade);
}

void SoundManager::StopKind(Kind kind) {
  for (auto& p : playing_)
    if (p.kind == kind)
      if (auto* s = p.source.get()) s->Stop();
  std::erase_if(playing_, [kind](const Playing& p) { return p.kind == kind; });
}

void SoundManager::StopAllLoopingSounds() { StopKind(Kind::Loop); }
void SoundManager::StopAllSounds() { StopKind(Kind::OneShot); }
void SoundManager::StopAllMusic() { StopKind(Kind::Music); }

void SoundManager::PauseAll() {
  // The flag also makes sounds started during the pause begin paused.
  paused_ = true;
  for (auto& p : playing_)
    if (auto* s = p.source.get()) s->Pause();
}

void SoundManager::ResumeAll() {
  paused_ = false;
  for (auto& p : playing_)
    if (auto* s = p.source.get()) s->UnPause();
}

void SoundManager::SetGlobalSoundVolume(float v) {
  soundVolume_ = std::clamp(v, 0.f, 1.f);
  for (auto& p : playing_) Apply(p);
}

void SoundManager::SetGlobalMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.f, 1.f);
  for (auto& p : playing_) Apply(p);
}

int SoundManager::ActiveSoundCount() const { return static_cast<int>(playing_.size()); }

void SoundManager::Reset() {
  // Only the records go; the sources are neither stopped nor unpaused.
  playing_.clear();
  soundVolume_ = musicVolume_ = 1;
  paused_ = false;
}

void SoundManager::Update() {
  std::erase_if(playing_, [this](const Playing& p) {
    AudioSource* s = p.source.get();
    if (!s) return true;
    // A paused one-shot still holds its place; an ended one is done.
    return p.kind == Kind::OneShot && !paused_ && !s->isPlaying() && !s->isPaused();
  });
  for (auto& p : playing_)
    if (p.kind != Kind::OneShot && p.fadeSeconds > 0) Apply(p);
}

}  // namespace platform
