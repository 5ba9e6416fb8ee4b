/*
 * Opens an SDL audio device whose callback thread pulls mixed stereo samples from the AudioSystem.
 * The system passed to Open must outlive the backend, since the callback keeps a plain pointer to
 * it.
 */
#include "platform/backends/sdl2/Sdl2AudioBackend.h"

#include <SDL.h>

namespace platform {
namespace {

void Callback(void* user, Uint8* stream, int len) {
  auto* system = static_cast<AudioSystem*>(user);
  // Two float channels take 8 bytes per frame, so an 8192-byte buffer holds 1024 frames.
  int frames = len / static_cast<int>(sizeof(float) * 2);
  system->Mix(reinterpret_cast<float*>(stream), frames, 2, 48000);
}

}  // namespace

std::unique_ptr<Sdl2AudioBackend> Sdl2AudioBackend::Open(AudioSystem& system) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Callback;
  want.userdata = &system;
  // No changes allowed: the callback mixes exactly this format.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(dev, 0);
  return std::unique_ptr<Sdl2AudioBackend>(new Sdl2AudioBackend(dev));
}

Sdl2AudioBackend::~Sdl2AudioBackend() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
