/*
 * Supplies the container, console capture and fixtures that feature service tests build on. A
 * ServicesWorld creates its container on construction and disposes it on destruction, leaving the
 * bus, log and preferences public for tests to use. The simulators, clock and tweens are reached
 * through static calls and outlive a world, so the fixtures reset them before each test instead.
 * HighlightFixture extends ServicesFixture, and each derived SetUp calls its base first.
 */
#pragma once
// A root scope for the feature services over the device simulators: the bus with the framework's signals,
// a recording log, an in-memory preference store and whatever the test registers besides.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featureservices/module/FeatureServicesModule.h"
#include "featureservices/tutorial/TutorialHighlight.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerWrapper.h"
#include "platform/assets/AddressLoader.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/sdk/deeplinks/DeepLinkSimulator.h"
#include "platform/sdk/haptics/HapticsSimulator.h"
#include "platform/sdk/notifications/NotificationSimulator.h"
#include "platform/sdk/permissions/PermissionSimulator.h"
#include "platform/tween/Tween.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace featureservices::testkit {

using playerdata::testkit::RecordingLog;

/// Console lines written while it lives.
class ConsoleLines {
 public:
  ConsoleLines() {
    // The sink captures this, so the object has to stay at the address where it was built until
    // the destructor removes the sink.
    sink_ = platform::Console::AddSink([this](const platform::ConsoleLine& l) { lines.push_back(l.text); });
  }
  ~ConsoleLines() { platform::Console::RemoveSink(sink_); }
  // Counts whole lines equal to the text; a line that merely contains it does not count.
  [[nodiscard]] int Count(const std::string& text) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  std::vector<std::string> lines;

 private:
  int sink_ = 0;
};

class ServicesWorld {
 public:
  using Extra = std::function<void(platform::ContainerBuilder&)>;
  // The extra registrations run last, after the adapter, signals, log and preferences. An empty
  // function is accepted and skipped.
  explicit ServicesWorld(const Extra& extra = {}) {
    scope = platform::Container::CreateRoot([&](platform::ContainerBuilder& b) {
      b.Register<foundation::ContainerAdapter>(platform::Lifetime::Scoped).AsImplementedInterfaces();
      playerdata::testkit::DeclareSignals(b);
      b.RegisterInstance<foundation::ILogService>(log);
      b.RegisterInstance<platform::IPreferenceStore>(preferences);
      if (extra) extra(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
  }
  // Disposes explicitly because the scope is a shared pointer: a test still holding a copy would
  // otherwise keep the services running.
  ~ServicesWorld() { scope->Dispose(); }

  [[nodiscard]] bool Logged(const std::string& text) const {
    // Held in a local so that begin and end come from the same vector.
    auto t = log->Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  // Searching backwards from position 0 can match only at the start, so "abc" counts "abcd" but
  // not "xabc". An empty prefix counts every entry.
  [[nodiscard]] int CountLogged(const std::string& prefix) const {
    int n = 0;
    for (const auto& t : log->Texts())
      if (t.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences =
      std::make_shared<platform::InMemoryPreferenceStore>();
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
};

class ServicesFixture : public ::testsupport::SchedulerFixture {
 protected:
  // A derived fixture that declares its own SetUpTestSuite hides this one and has to call it, or
  // the feature services are not set up for its suite.
  static void SetUpTestSuite() { UseFeatureServices(); }
  void SetUp() override {
    SchedulerFixture::SetUp();
    platform::Time::Reset();
    platform::sdk::PermissionSimulator::Reset();
    platform::sdk::NotificationSimulator::Reset();
    platform::sdk::DeepLinkSimulator::Reset();
    platform::sdk::HapticsSimulator::Reset();
  }
  // Tests for completion before each step, so a finished task costs no frame. The default of 120
  // frames at 1/60 s gives up after two simulated seconds and returns false. True means the task
  // ended, which includes ending in a fault.
  template <class T>
  static bool RunUntilDone(platform::Task<T>& task, int maxFrames = 120) {
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) platform::Engine::Step(1.f / 60.f);
    return task.IsCompleted();
  }
};

/// For tests of the tutorial's highlight: no tweens left over, the default asset loader, a 540 x 960 screen and
/// the sorting layer the highlighted canvases need.
class HighlightFixture : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    platform::TweenManager::Instance().Reset();
    platform::AddressLoader::SetInstance(nullptr);
    platform::Screen::SetResolution(540, 960);
    platform::SortingLayer::NameToID(tutorial::HighlightElement::CanvasSortingLayerName);
  }
  void TearDown() override {
    // Tweens go first, before the base class tears down the objects they may still be driving.
    platform::TweenManager::Instance().Reset();
    ServicesFixture::TearDown();
  }
};

}  // namespace featureservices::testkit
