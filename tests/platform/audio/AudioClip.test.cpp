/*
 * Builds small WAV files in memory and checks what DecodeWav makes of them: sample scaling, frame
 * counts, refusals with an error text, and a data size that overstates the file. A last test loads
 * sounds by address and compares their decoded length with the loader's catalogue.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/assets/AddressLoader.h"
#include "platform/assets/AssetPaths.h"

namespace platform {
namespace {

// Assembles a RIFF header, a 16-byte fmt chunk and one data chunk. The default dataSizeField
// stands for the real payload size; another value is written as given, which lets a test make the
// header lie.
std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& data,
                              std::uint32_t dataSizeField = 0xFFFFFFFF) {
  std::vector<std::uint8_t> out;
  // Appends the bytes as they lie in memory. WAV fields are little-endian, so the integers come
  // out right on a little-endian host.
  auto put = [&](const void* p, std::size_t n) {
    out.insert(out.end(), (const std::uint8_t*)p, (const std::uint8_t*)p + n);
  };
  auto u32 = [&](std::uint32_t v) { put(&v, 4); };
  auto u16 = [&](std::uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  u32(36 + static_cast<std::uint32_t>(data.size()));
  put("WAVE", 4);
  put("fmt ", 4);
  u32(16);
  u16(static_cast<std::uint16_t>(format));
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 8000 Hz mono at 16 bits gives 16000 and 2.
  u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(static_cast<std::uint16_t>(bits));
  put("data", 4);
  u32(dataSizeField == 0xFFFFFFFF ? static_cast<std::uint32_t>(data.size()) : dataSizeField);
  put(data.data(), data.size());
  return out;
}

TEST(DecodeWav, SampleFormatsAndLength) {
  struct Case {
    const char* what;
    int format, channels, bits;
    std::vector<std::uint8_t> data;
    float first;
    std::int64_t frames;
  };
  // Samples are little-endian and scaled by half their range: 00 80 is -32768, and -32768 / 32768
  // = -1, while 24-bit 0x400000 / 0x800000 = 0.5. Unsigned 8-bit audio is centred on 128. Eight
  // bytes of 16-bit stereo make two frames, not four.
  const Case cases[] = {
      {"8-bit mid is silence", 1, 1, 8, {128, 255, 0, 128}, 0.f, 4},
      {"16-bit min", 1, 1, 16, {0x00, 0x80, 0xff, 0x7f}, -1.f, 2},
      {"16-bit stereo frames", 1, 2, 16, {0x00, 0x40, 0, 0, 0, 0, 0, 0}, 0.5f, 2},
      {"24-bit half", 1, 1, 24, {0x00, 0x00, 0x40}, 0.5f, 1},
      {"float", 3, 1, 32, {0x00, 0x00, 0x80, 0x3f}, 1.f, 1},
  };
  for (const auto& c : cases) {
    std::string error;
    auto clip = DecodeWav(Wav(c.format, c.channels, 8000, c.bits, c.data), "t", &error);
    ASSERT_NE(clip, nullptr) << c.what << ": " << error;
    EXPECT_FLOAT_EQ(clip->data()[0], c.first) << c.what;
    EXPECT_EQ(clip->samplesPerChannel(), c.frames) << c.what;
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / 8000) << c.what;
  }
}

TEST(DecodeWav, RefusesWhatIsNotAPlayableWave) {
  std::vector<std::uint8_t> pcm(16, 0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Rows built by Wav share the same 16 zero bytes, so the refusal has to come from their header
  // fields.
  const Case cases[] = {
      {"empty", {}},
      {"not RIFF", std::vector<std::uint8_t>(64, 'x')},
      {"compressed", Wav(2, 1, 8000, 4, pcm)},
      {"no channels", Wav(1, 0, 8000, 16, pcm)},
      {"absurd rate", Wav(1, 1, 5, 16, pcm)},
      {"twelve bits", Wav(1, 1, 8000, 12, pcm)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(DecodeWav(c.bytes, "t", &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A data chunk that claims more than the file holds keeps what is there.
  auto clip = DecodeWav(Wav(1, 1, 8000, 16, {0, 0, 0, 0}, 1000000), "t");
  ASSERT_NE(clip, nullptr);
  // Four bytes are present, which is two 16-bit mono samples, although the header claims 1000000
  // bytes.
  EXPECT_EQ(clip->samplesPerChannel(), 2);
}

TEST(DecodeWav, ShippedSoundsLoadByAddressWithTheirCatalogueLength) {
  AddressLoader loader;
  for (const char* key :
       {"click_button", "pen_change", "step_won", "lvl_won", "lvl_next", "victory", "lose", "sfx_amazing"}) {
    auto clip = loader.LoadAssetAsync<AudioClip>(key).WaitForCompletion();
    ASSERT_NE(clip, nullptr) << key;
    const CatalogueEntry* e = loader.catalogue().Find(key);
    ASSERT_TRUE(e->length.has_value()) << key;
    // One millisecond of tolerance absorbs rounding in the catalogue's length.
    EXPECT_NEAR(clip->length(), *e->length, 1e-3) << key;
  }
}

}  // namespace
}  // namespace platform
