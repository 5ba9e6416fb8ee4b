/*
 * Turns WAV bytes into clips of interleaved float samples, and makes silent clips without a file.
 * DecodeWav walks the file's chunks to collect the format fields and the sample bytes, validates
 * them together, then converts every sample to float. Load is the asset path into it: it reads the
 * file, names the clip after the entry's address and turns a decode failure into an
 * AssetLoadError. DecodeWav itself reports failure through a null result and the optional error
 * text.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

AudioClip::AudioClip(std::string name_, int frequency, int channels, std::vector<float> samples)
    : name(std::move(name_)), frequency_(frequency), channels_(channels), data_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float lengthSeconds, int frequency) {
  // Adding 0.5 before the cast rounds to the nearest frame: 0.0001 s at 8000 Hz is 0.8 frames and
  // gives 1. A negative length gives an empty clip.
  auto frames = static_cast<std::size_t>(std::max(0.f, lengthSeconds) * static_cast<float>(frequency) + 0.5f);
  return std::make_shared<AudioClip>(std::move(name), frequency, 1, std::vector<float>(frames, 0.f));
}

std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
  const std::uint8_t* b = bytes.data();
  std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF WAVE file");
    return nullptr;
  }
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmSize = 0;
  for (std::size_t at = 12; at + 8 <= n;) {
    std::uint32_t size = U32(b + at + 4);
    const std::uint8_t* body = b + at + 8;
    std::size_t avail = n - at - 8;
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) {
        Fail(error, "truncated fmt chunk");
        return nullptr;
      }
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(body + 24);  // extensible: sub-format tag
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      pcm = body;
      pcmSize = std::min<std::size_t>(size, avail);  // a short last chunk keeps what is there
    }
    if (size > avail) break;
    // Chunk bodies are padded to an even length, so a 5-byte body moves the cursor by 8 + 5 + 1 =
    // 14.
    at += 8 + size + (size & 1);
  }
  bool intPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool floatPcm = format == 3 && bits == 32;
  // Checked only after the walk, so the format and data chunks may come in either order.
  if (!pcm || channels < 1 || channels > 8 || rate < 1000 || rate > 192000 || !(intPcm || floatPcm)) {
    Fail(error, "unsupported or missing WAVE format or data");
    return nullptr;
  }
  std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames. The
  // length test below comes before the sample buffer is allocated.
  std::size_t frames = pcmSize / (bytesPerSample * static_cast<std::size_t>(channels));
  if (static_cast<double>(frames) / rate > kMaxClipSeconds) {
    Fail(error, "clip longer than the accepted maximum");
    return nullptr;
  }
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::uint8_t* p = pcm + i * bytesPerSample;
    float v = 0;
    if (floatPcm) {
      std::uint32_t u = U32(p);
      std::memcpy(&v, &u, 4);
    } else if (bits == 8) {
      v = (static_cast<int>(p[0]) - 128) / 128.f;
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(U16(p)) / 32768.f;
    } else if (bits == 24) {
      // The three bytes go into the top of the word so that the shift back by 8 extends the sign:
      // 00 00 80 becomes -8388608, which scales to -1.
      std::int32_t s = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (std::uint32_t(p[2]) << 24)) >> 8;
      v = static_cast<float>(s) / 8388608.f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.f;
    }
    samples[i] = v;
  }
  return std::make_shared<AudioClip>(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const CatalogueEntry& e) {
  std::string text = ReadAssetFile(e.file);
  std::string error;
  auto clip = DecodeWav({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, e.address, &error);
  if (!clip) throw AssetLoadError(e.file.string() + ": " + error);
  return clip;
}

}  // namespace platform
