/*
 * Exercises the audio service with the audio system's backend set to null: volume binding, looping
 * sounds, one-shots, unknown names and pausing. The fixture builds the service on a loader, an
 * asset cache and a pool manager, and adds a generated two-second clip to the loader's catalogue.
 * A test calls the service, steps a few frames so that clips and sources can arrive, then reads
 * the sound manager, the captured console or the two lists of the object pool. The sound manager
 * and audio system are shared by the whole process, so set-up resets them before the service is
 * built.
 */
#include "foundation/audio/AudioService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/assets/GameAssets.h"
#include "foundation/signals/FoundationSignals.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"
#include "tests/support/EngineFixture.h"

namespace foundation {
namespace {

using platform::AudioClip;
using platform::ConsoleCapture;
using platform::ConsoleLevel;
using platform::Engine;
using platform::SoundManager;

class AudioServiceTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // The component registry outlives a single test, so the type is added only when an earlier
    // test or fixture has not done so.
    if (!platform::ComponentRegistry::Instance().Find("AudioSource"))
      platform::AudioSource::Register(platform::ComponentRegistry::Instance());
    platform::AudioSystem::Instance().SetBackend(nullptr);
    platform::AudioSystem::Instance().StopAll();
    SoundManager::Instance().Reset();

    loader = std::make_shared<platform::AddressLoader>();
    // A 2 s clip beside the shipped sounds.
    twoSeconds = std::filesystem::temp_directory_path() / ("tintora_two_" + std::to_string(::getpid()) + ".wav");
    WriteSilentWav(twoSeconds, 2.0);
    platform::CatalogueEntry e;
    e.address = "two_seconds";
    e.type = platform::AssetType::AudioClip;
    e.file = twoSeconds;
    loader->catalogue().Add(e);

    // The lambda reads the broker member when it is called, not here, which is why the bus can be
    // made one line before the broker. It ignores the type id and returns the same broker each
    // time; that broker is made for UserDataLoadedSignal, so a test that needs another signal type
    // must extend this resolver.
    bus = std::make_shared<SignalBus>([this](platform::TypeId) { return broker; });
    broker = std::make_shared<MessageBroker<UserDataLoadedSignal>>();
    setting = std::make_shared<SoundSetting>();
    assets = std::make_shared<GameAssets>(loader);
    pools = std::make_shared<ObjectPoolManager>(assets);
    service = std::make_shared<AudioService>(bus, setting, assets, pools, nullptr);
    service->Initialize();
  }
  void TearDown() override {
    // References are dropped in the reverse of the order they were built in, the service before
    // the pools and assets it was given, and all of them before the engine fixture goes down.
    service.reset();
    pools.reset();
    assets.reset();
    loader.reset();
    std::filesystem::remove(twoSeconds);
    SoundManager::Instance().Reset();
    EngineFixture::TearDown();
  }
  // Writes a 44-byte header followed by zero samples: PCM, one channel, 16 bits, 8000 Hz. For 2.0
  // seconds that is 16000 frames and 32000 data bytes. Integers go out in the machine's own byte
  // order, which agrees with the WAV format on little-endian machines.
  static void WriteSilentWav(const std::filesystem::path& p, double seconds) {
    std::uint32_t rate = 8000, frames = static_cast<std::uint32_t>(rate * seconds), bytes = frames * 2;
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, so it is the other 36 header bytes plus the
    // data: 32036 for the two-second clip.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two-byte samples, so 16000 at this rate. The next field, 2,
    // is the size of one frame.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string zeros(bytes, '\0');
    out.write(zeros.data(), bytes);
  }
  // With the default step ten frames make one second of unscaled time, which is how the frame
  // counts in the tests relate to clip lengths.
  void Frames(int n, float dt = 0.1f) { Engine::StepFrames(n, dt); }
  // Idle sources in the pool, or -1 when no pool exists, so that "no pool" and "empty pool" can be
  // told apart. The loop keeps the last pool it finds, so the number is meaningful only while a
  // test uses a single pool.
  int PooledAudioSources() {
    ObjectPool* pool = nullptr;
    for (auto* p : platform::Object::FindObjectsOfType<ObjectPool>(true)) pool = p;
    return pool ? static_cast<int>(pool->pooledObjects.size()) : -1;
  }
  // Sources now handed out, or -1 without a pool. It returns from the first pool found, so it
  // agrees with PooledAudioSources only while there is one pool.
  int SpawnedAudioSources() {
    for (auto* p : platform::Object::FindObjectsOfType<ObjectPool>(true))
      return static_cast<int>(p->spawnedObjects.size());
    return -1;
  }

  std::filesystem::path twoSeconds;
  std::shared_ptr<platform::AddressLoader> loader;
  std::shared_ptr<void> broker;
  std::shared_ptr<SignalBus> bus;
  std::shared_ptr<SoundSetting> setting;
  std::shared_ptr<GameAssets> assets;
  std::shared_ptr<ObjectPoolManager> pools;
  std::shared_ptr<AudioService> service;
};

// The setting is changed before the signal to show that it has no effect yet: the manager stays at
// 1. Firing the signal copies the current 0.4 over, and from then on each change follows at once
// without another signal.
TEST_F(AudioServiceTest, VolumesReachTheSoundManagerOnlyAfterUserDataIsLoaded) {
  setting->SoundValue = 0.4f;
  EXPECT_FLOAT_EQ(SoundManager::Instance().GetGlobalSoundVolume(), 1.f);
  bus->Fire(UserDataLoadedSignal{});
  EXPECT_FLOAT_EQ(SoundManager::Instance().GetGlobalSoundVolume(), 0.4f);
  setting->SoundValue = 0.3f;
  EXPECT_FLOAT_EQ(SoundManager::Instance().GetGlobalSoundVolume(), 0.3f);
  // Stored values outside 0..1 are clamped on the way.
  setting->MusicValue = 7.f;
  EXPECT_FLOAT_EQ(SoundManager::Instance().GetGlobalMusicVolume(), 1.f);
  setting->SoundValue = -2.f;
  EXPECT_FLOAT_EQ(SoundManager::Instance().GetGlobalSoundVolume(), 0.f);
  service->Dispose();
  setting->SoundValue = 0.9f;
  EXPECT_FLOAT_EQ(SoundManager::Instance().GetGlobalSoundVolume(), 0.f) << "disposal ends the binding";
}

TEST_F(AudioServiceTest, ASecondLoopOfOneNameWarnsAndKeepsTheFirstSource) {
  ConsoleCapture capture;
  service->PlaySound("click_button", true);
  Frames(3);
  auto* first = service->LoopingSource("click_button");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isPlaying());
  // The repeat is noticed only after a source has been taken: the pool ends with one idle source,
  // which it would not have if the call had stopped earlier. The first loop must go on playing
  // throughout.
  service->PlaySound("click_button", true);
  Frames(3);
  EXPECT_EQ(service->LoopingSource("click_button"), first);
  EXPECT_EQ(capture.Texts(ConsoleLevel::Warning),
            std::vector<std::string>{"You already played  looping - click_button!!!!, do you want to play it again?"});
  EXPECT_EQ(PooledAudioSources(), 1) << "the second source went back to the pool";
  EXPECT_TRUE(first->isPlaying());

  service->StopAllSound();
  EXPECT_EQ(service->LoopingSource("click_button"), nullptr);
  service->PlaySound("click_button", true);
  Frames(3);
  EXPECT_NE(service->LoopingSource("click_button"), nullptr) << "after StopAllSound the loop can start again";
}

TEST_F(AudioServiceTest, AOneShotReturnsItsSourceAfterItsLengthOfScaledTime) {
  service->PlaySound("two_seconds");
  Frames(3);  // clip and source ready
  ASSERT_EQ(SpawnedAudioSources(), 1);
  auto played = platform::AudioSystem::Instance().silent()->Played();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().clip, "two_seconds");

  // Fifty frames of 0.1 s are 5 s of unscaled time, well past the clip's 2 s, so a wait on
  // unscaled time would already have returned the source.
  platform::Time::setTimeScale(0);
  Frames(50);
  EXPECT_EQ(SpawnedAudioSources(), 1) << "no game time passed";
  platform::Time::setTimeScale(1);
  // Fifteen frames add 1.5 s, and with at most 0.3 s from the first three frames the total is
  // still below 2 s. Six more bring the time since resuming to 2.1 s, past the end of the clip.
  Frames(15);
  EXPECT_EQ(SpawnedAudioSources(), 1);
  Frames(6);
  EXPECT_EQ(SpawnedAudioSources(), 0);
  EXPECT_EQ(PooledAudioSources(), 1);
}

// The clip is looked up before a source is requested: the failure appears once on the exception
// line, and the count of -1 shows that the pool was not created.
TEST_F(AudioServiceTest, AnUnknownSoundEndsItsTaskWithAnErrorAndTakesNoSource) {
  ConsoleCapture capture;
  service->PlaySound("no_such_sound");
  Frames(3);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "no_such_sound"), 1);
  EXPECT_EQ(SpawnedAudioSources(), -1) << "no pool was even made";
}

TEST_F(AudioServiceTest, PauseEverythingHoldsTheOutput) {
  service->PlaySound("click_button", true);
  Frames(3);
  service->PauseEverything();
  EXPECT_TRUE(platform::AudioSystem::Instance().paused());
  // A paused loop stays registered under its name, so the lookup still returns the source while it
  // reports that it is not playing.
  EXPECT_FALSE(service->LoopingSource("click_button")->isPlaying());
  service->ResumeEverything();
  EXPECT_FALSE(platform::AudioSystem::Instance().paused());
  EXPECT_TRUE(service->LoopingSource("click_button")->isPlaying());
}

}  // namespace
}  // namespace foundation
