#pragma once
/// Sound data: interleaved float samples with their rate and channel count. Loadable by address from WAV.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/AssetTraits.h"

namespace platform {

class AudioClip {
 public:
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
  /// A silent clip of `lengthSeconds`, for tests and placeholders.
  static std::shared_ptr<AudioClip> CreateSilent(std::string name, float lengthSeconds, int frequency = 8000);

  /// Length in seconds.
  float length() const {
    return frequency_ > 0 ? static_cast<float>(samplesPerChannel()) / static_cast<float>(frequency_) : 0.f;
  }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  /// Frames (one sample per channel each).
  std::int64_t samplesPerChannel() const {
    return channels_ > 0 ? static_cast<std::int64_t>(data_.size()) / channels_ : 0;
  }
  std::span<const float> data() const { return data_; }

  std::string name;

 private:
  int frequency_;
  int channels_;
  std::vector<float> data_;
};

/// Longest clip accepted from a file, so that a hostile header cannot ask for gigabytes.
inline constexpr double kMaxClipSeconds = 600;

/// A RIFF WAVE file (PCM 8, 16, 24 or 32 bit, or 32-bit float). Null with `error` set when it is not one.
[[nodiscard]] std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string name,
                                                   std::string* error = nullptr);

template <>
struct AssetTraits<AudioClip> {
  static constexpr std::string_view kName = "AudioClip";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".wav"};
  static bool Accepts(AssetType t) { return t == AssetType::AudioClip; }
  static std::shared_ptr<AudioClip> Load(const CatalogueEntry& e);
};

}  // namespace platform
