#pragma once
/// Sound output through SDL2's audio device; the device's thread mixes the voices.

#include <memory>

#include "platform/audio/AudioSystem.h"

namespace platform {

class Sdl2AudioBackend final : public IAudioBackend {
 public:
  /// Null when SDL's audio cannot start or no device opens.
  static std::unique_ptr<Sdl2AudioBackend> Open(AudioSystem& system);
  ~Sdl2AudioBackend() override;
  std::string_view name() const override { return "sdl2"; }
  /// The device's thread moves the voices on; nothing to do per frame.
  void Advance(AudioSystem&, float) override {}

 private:
  explicit Sdl2AudioBackend(std::uint32_t device) : device_(device) {}
  std::uint32_t device_;
};

}  // namespace platform
