/*
 * Drives the permission services against a simulated device and checks the answer, the dialogs
 * shown, the log lines and the start and complete signals. The fixture wires a container with a
 * recording log and notes each signal as text, so a test can compare the whole sequence at once.
 * Requests are tasks that may need engine steps to finish, so tests set up the simulator first,
 * then ask, then step until the task is done. The table covers the container's service; the dummy
 * and iOS services are built by hand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/module/AdsModule.h"
#include "ads/permissions/PermissionServices.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Time.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/permissions/PermissionSimulator.h"
#include "tests/ads/support/AdsWorld.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace ads::testkit {
namespace {

using platform::sdk::NotificationPostingStatus;
using platform::sdk::PermissionAnswer;
using platform::sdk::PermissionSimulator;

class PermissionsTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    // The simulator is reached through a static accessor, so answers and dialog counts from an
    // earlier test would remain without this reset.
    PermissionSimulator::Reset();
    scope = platform::Container::CreateRoot([this](platform::ContainerBuilder& b) {
      playerdata::testkit::DeclareSignals(b);
      b.RegisterInstance<foundation::ILogService>(log);
      PermissionServiceInstaller::RegisterPermissionService(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
    // Subscribed before any request is made, so the start signal is recorded too.
    bus->Subscribe<OnRequestPermissionStartSignal>([this] { signals.push_back("start"); });
    bus->Subscribe<OnRequestPermissionCompleteSignal>([this](const OnRequestPermissionCompleteSignal& s) {
      signals.push_back(s.IsGranted ? "complete:true" : "complete:false");
    });
    service = scope->Resolve<IPermissionService>();
  }
  void TearDown() override {
    // The container goes first, while the engine set up by the base fixture is still there.
    scope->Dispose();
    AdsFixture::TearDown();
  }

  /// Runs the request to its end; nullopt when it failed.
  std::optional<bool> Ask(PermissionRequest request) {
    platform::Task<bool> task = service->RequestPermission(request);
    // Bounded to 30 steps, half a second of game time, so a request that never finishes fails the
    // check below instead of hanging the run.
    for (int i = 0; i < 30 && !task.IsCompleted(); ++i) platform::Engine::Step(1.f / 60.f);
    EXPECT_TRUE(task.IsCompleted());
    // Result would throw for a failed task, so the failure is turned into nullopt first.
    if (!task.IsCompletedSuccessfully()) return std::nullopt;
    return task.Result();
  }
  bool Logged(const std::string& text) const {
    auto t = log->Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }

  std::shared_ptr<playerdata::testkit::RecordingLog> log = std::make_shared<playerdata::testkit::RecordingLog>();
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<IPermissionService> service;
  std::vector<std::string> signals;
};

// One row of the table: the device's state and prepared answer, followed by what the request must
// return, show and log.
struct Case {
  const char* name;
  PermissionRequest request;
  PermissionAnswer answer;
  int sdk;
  NotificationPostingStatus posting;
  bool expected;
  // Dialogs the device must have shown by the end; 0 means the answer came without asking the
  // user.
  int dialogs;
  const char* line;  // a line that must be logged, or empty
};

class PermissionTable : public PermissionsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PermissionTable, AnswersAndAlwaysPairsTheSignals) {
  const Case& c = GetParam();
  PermissionSimulator& device = PermissionSimulator::Current();
  device.SdkLevel = c.sdk;
  device.PostingStatus = c.posting;
  // The simulator keys its answers by Android permission string, so the request is mapped before
  // the answer is stored.
  device.SetAnswer(PermissionHelper::ToPermissionString(c.request), c.answer);

  std::optional<bool> granted = Ask(c.request);

  // Stops here when the request failed, since the next line reads the optional's value.
  ASSERT_TRUE(granted.has_value());
  EXPECT_EQ(*granted, c.expected);
  EXPECT_EQ(device.DialogsShown(), c.dialogs);
  // Comparing the whole list also catches a signal fired twice or a complete without its start.
  EXPECT_EQ(signals, (std::vector<std::string>{"start", c.expected ? "complete:true" : "complete:false"}));
  const std::string name = ToString(c.request);
  EXPECT_TRUE(Logged("orlaviLog: CheckPermission Start: " + name));
  // The log writes the result as True or False with a capital, unlike the lower-case text the
  // fixture records for signals.
  EXPECT_TRUE(
      Logged("orlavilog: CheckPermission Complete: " + name + " - isGranted: " + (c.expected ? "True" : "False")));
  if (*c.line) {
    EXPECT_TRUE(Logged(c.line));
  }
}

constexpr const char* kSymbolLine =
    "orlaviLog: You must add ORLAVI_NOTIFICATION symbol to request notification permission!";
using P = PermissionRequest;
using A = PermissionAnswer;
using N = NotificationPostingStatus;

// Notification rows never reach a dialog, although their prepared answer is Granted. At SDK 28 and
// 34 the request is refused with the symbol line even when posting is allowed; at 27 the posting
// status alone decides, so Allowed gives true and the other three statuses give false. The
// remaining rows follow the prepared answer, and only AlreadyHeld skips the dialog.
INSTANTIATE_TEST_SUITE_P(
    Requests, PermissionTable,
    ::testing::Values(
        Case{"AlreadyHeldAsksNothing", P::Camera, A::AlreadyHeld, 34, N::NotRequested, true, 0, ""},
        Case{"Granted", P::Microphone, A::Granted, 34, N::NotRequested, true, 1, ""},
        Case{"Denied", P::FineLocation, A::Denied, 34, N::NotRequested, false, 1, ""},
        Case{"DeniedForGood", P::ExternalStorageWrite, A::DeniedAndDontAskAgain, 34, N::NotRequested, false, 1, ""},
        Case{"NotificationAtSdk28", P::Notification, A::Granted, 28, N::Allowed, false, 0, kSymbolLine},
        Case{"NotificationAtSdk34", P::Notification, A::Granted, 34, N::Allowed, false, 0, kSymbolLine},
        Case{"OlderSdkPostingAllowed", P::Notification, A::Granted, 27, N::Allowed, true, 0, ""},
        Case{"OlderSdkPostingDenied", P::Notification, A::Granted, 27, N::Denied, false, 0, ""},
        Case{"OlderSdkBlocked", P::Notification, A::Granted, 27, N::NotificationsBlockedForApp, false, 0, ""},
        Case{"OlderSdkNotRequested", P::Notification, A::Granted, 27, N::NotRequested, false, 0, ""}),
    [](const ::testing::TestParamInfo<Case>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PermissionsTest, AnUnmappedValueFailsWithItsMessageAfterBothSignals) {
  // 9 matches no mapped permission, so the request faults; the start line then logs the bare
  // number in place of a name.
  platform::Task<bool> task = service->RequestPermission(static_cast<PermissionRequest>(9));
  for (int i = 0; i < 10 && !task.IsCompleted(); ++i) platform::Engine::Step(1.f / 60.f);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Status(), platform::TaskStatus::Faulted);
  // Reading the result of a faulted task rethrows its stored exception, which is how the type and
  // parameter name are checked.
  try {
    (void)task.Result();
    FAIL() << "the request should fail";
  } catch (const ArgumentOutOfRangeError& e) {
    EXPECT_EQ(e.ParamName, "permission");
    EXPECT_NE(std::string(e.what()).find("Permission Not Implemented"), std::string::npos);
  }
  // The failure still sends a complete signal with false, so a listener that reacted to the start
  // is released.
  EXPECT_EQ(signals, (std::vector<std::string>{"start", "complete:false"}));
  EXPECT_TRUE(Logged("orlaviLog: CheckPermission Start: 9"));
}

TEST_F(PermissionsTest, TheDialogAnswersOnALaterFrameAndTwoRequestsRunSideBySide) {
  // With three dialog frames the single step below must leave the camera request pending.
  PermissionSimulator::Current().DialogFrames = 3;
  PermissionSimulator::Current().SetAnswer("android.permission.CAMERA", A::Granted);
  PermissionSimulator::Current().SetAnswer("android.permission.RECORD_AUDIO", A::Denied);
  platform::Task<bool> camera = service->RequestPermission(P::Camera);
  // Started while the first request is still open; neither waits for the other to be answered.
  platform::Task<bool> microphone = service->RequestPermission(P::Microphone);
  EXPECT_FALSE(camera.IsCompleted());
  platform::Engine::Step(1.f / 60.f);
  EXPECT_FALSE(camera.IsCompleted());
  for (int i = 0; i < 10 && !(camera.IsCompleted() && microphone.IsCompleted()); ++i)
    platform::Engine::Step(1.f / 60.f);
  EXPECT_TRUE(camera.Result());
  EXPECT_FALSE(microphone.Result());
  // Both starts come before either complete, and the completes follow the order of the requests.
  EXPECT_EQ(signals, (std::vector<std::string>{"start", "start", "complete:true", "complete:false"}));
  // Granted once, held from then on: no second dialog.
  EXPECT_EQ(Ask(P::Camera), std::optional<bool>(true));
  // The two dialogs are the first camera and the microphone requests; the repeated camera request
  // added none.
  EXPECT_EQ(PermissionSimulator::Current().DialogsShown(), 2);
}

TEST_F(PermissionsTest, TheDummyAndTheIosFormsRefuseWithTheirLines) {
  DummyPermissionService dummy(log, bus);
  platform::Task<bool> a = dummy.RequestPermission(P::Camera);
  platform::Task<bool> b = dummy.RequestPermission(P::Notification);
  // Read without a single engine step: the dummy has finished by the time the call returns.
  EXPECT_FALSE(a.Result());
  EXPECT_FALSE(b.Result());
  EXPECT_TRUE(Logged("orlaviLog: DummyPermissionService InternalRequestPermission: Camera"));
  EXPECT_TRUE(Logged("orlaviLog: DummyPermissionService InternalRequestNotificationPermission"));

  IOSPermissionService ios(log, bus);
  platform::Task<bool> notification = ios.RequestPermission(P::Notification);
  EXPECT_FALSE(notification.Result());
  platform::Task<bool> microphone = ios.RequestPermission(P::Microphone);
  // The microphone request gets frames to finish in, while the notification one above was already
  // refused on return.
  for (int i = 0; i < 10 && !microphone.IsCompleted(); ++i) platform::Engine::Step(1.f / 60.f);
  EXPECT_TRUE(microphone.Result());
}

TEST(PermissionHelperTest, MapsEveryRequestToItsAndroidString) {
  EXPECT_EQ(PermissionHelper::ToPermissionString(P::Camera), "android.permission.CAMERA");
  EXPECT_EQ(PermissionHelper::ToPermissionString(P::Notification), "android.permission.POST_NOTIFICATIONS");
  EXPECT_EQ(PermissionHelper::ToPermissionString(P::ExternalStorageRead), "android.permission.READ_EXTERNAL_STORAGE");
  // A value outside the mapping throws instead of giving an empty string that would be sent on to
  // the device.
  EXPECT_THROW((void)PermissionHelper::ToPermissionString(static_cast<P>(-1)), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace ads::testkit
