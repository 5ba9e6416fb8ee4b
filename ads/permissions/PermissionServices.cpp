/*
 * Answers whether the app holds a runtime permission and, where the platform service supports it,
 * asks the user first. The shared RequestPermission fires a start signal, takes the notification
 * or the general path, and fires the complete signal before it returns the result or rethrows the
 * failure. The Android and iOS services put the question to PermissionSimulator and wait in a
 * coroutine for the dialog's answer, while the dummy service logs and refuses. The functions at
 * the end register the Android service, the two signals and the type descriptions.
 */
#include "ads/permissions/PermissionServices.h"

#include <exception>

#include "platform/async/Awaiters.h"
#include "platform/core/Format.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"
#include "platform/sdk/permissions/PermissionSimulator.h"

namespace ads {

namespace {
using platform::sdk::NotificationPostingStatus;
using platform::sdk::PermissionSimulator;

// Indexed by the enumeration's numeric value, as is kAndroid below, so both tables must keep the
// enumerators' order: value 3 gives "FineLocation" here and the ACCESS_FINE_LOCATION string there.
const char* const kNames[] = {"Camera",         "Microphone",          "Notification",        "FineLocation",
                              "CoarseLocation", "ExternalStorageRead", "ExternalStorageWrite"};
const char* const kAndroid[] = {"android.permission.CAMERA",
                                "android.permission.RECORD_AUDIO",
                                "android.permission.POST_NOTIFICATIONS",
                                "android.permission.ACCESS_FINE_LOCATION",
                                "android.permission.ACCESS_COARSE_LOCATION",
                                "android.permission.READ_EXTERNAL_STORAGE",
                                "android.permission.WRITE_EXTERNAL_STORAGE"};

// Guards the lookups in both tables. The limit 6 is the last enumerator, so a new permission needs
// this limit and both tables extended together.
bool Mapped(PermissionRequest r) {
  const auto v = static_cast<std::int32_t>(r);
  return v >= 0 && v <= 6;
}

/// The dialog's answer as the Android service notes it.
struct DialogState {
  // Set by each of the three callbacks, whatever the answer was, because this is what ends the
  // wait.
  bool answered = false;
  bool granted = false;
};
}  // namespace

std::string ToString(PermissionRequest request) {
  // An undefined value such as 9 comes back as "9", so logging a request cannot read past the
  // table.
  if (!Mapped(request)) return std::to_string(static_cast<std::int32_t>(request));
  return kNames[static_cast<std::int32_t>(request)];
}

std::string PermissionHelper::ToPermissionString(PermissionRequest permission) {
  if (!Mapped(permission)) throw ArgumentOutOfRangeError("permission", "Permission Not Implemented");
  return kAndroid[static_cast<std::int32_t>(permission)];
}

int PermissionHelper::GetSDKVersionInt() { return PermissionSimulator::Current().SdkInt(); }

BaseEnginePermissionService::BaseEnginePermissionService(std::shared_ptr<foundation::ILogService> logService,
                                                         std::shared_ptr<foundation::SignalBus> bus)
    : LOGService(std::move(logService)), signalBus(std::move(bus)) {}

platform::Task<bool> BaseEnginePermissionService::RequestPermission(PermissionRequest request) {
  signalBus->Fire(OnRequestPermissionStartSignal{});
  const std::string name = ToString(request);
  LOGService->Log(platform::Format("orlaviLog: CheckPermission Start: {0}", name));
  bool isGranted = false;
  // Keeps the failure beyond the catch block, so that one complete signal is fired on both paths
  // before the exception goes on.
  std::exception_ptr failure;
  try {
    // Both calls are virtual, so the derived service decides how to ask. Notification has its own
    // hook and does not reach InternalRequestPermission from here.
    platform::Task<bool> asking = request == PermissionRequest::Notification ? InternalRequestNotificationPermission()
                                                                             : InternalRequestPermission(request);
    isGranted = co_await asking;
  } catch (...) {
    failure = std::current_exception();
  }
  // Listeners that wait for the dialog to end are released even when the request failed.
  signalBus->Fire(OnRequestPermissionCompleteSignal{isGranted});
  // The completion line below is therefore logged only for requests that ended without an
  // exception.
  if (failure) std::rethrow_exception(failure);
  LOGService->Log(platform::Format("orlavilog: CheckPermission Complete: {0} - isGranted: {1}", name, isGranted));
  co_return isGranted;
}

platform::Task<bool> AndroidPermissionService::InternalRequestPermission(PermissionRequest request) {
  const std::string permission = PermissionHelper::ToPermissionString(request);
  PermissionSimulator& device = PermissionSimulator::Current();
  // A permission that is already held ends the request without a dialog.
  if (device.HasUserAuthorizedPermission(permission)) co_return true;
  // Shared between the callbacks and the waiting coroutine, so it lives as long as any of them
  // still holds it.
  auto state = std::make_shared<DialogState>();
  platform::sdk::PermissionCallbacks callbacks;
  callbacks.PermissionGranted = [state](const std::string&) {
    // Set before `answered`, so that a waiter that sees an answer also sees the grant.
    state->granted = true;
    state->answered = true;
  };
  callbacks.PermissionDenied = [state](const std::string&) { state->answered = true; };
  callbacks.PermissionDeniedAndDontAskAgain = [state](const std::string&) { state->answered = true; };
  device.RequestUserPermission(permission, std::move(callbacks));
  // Either a callback or the device reporting the permission as held ends the wait, so a grant
  // that comes without a callback is noticed too.
  auto done = [state, permission] {
    return state->answered || PermissionSimulator::Current().HasUserAuthorizedPermission(permission);
  };
  co_await platform::WaitUntil(done);
  // After a denial `granted` is still false, and the device's own state then decides the result.
  co_return state->granted || PermissionSimulator::Current().HasUserAuthorizedPermission(permission);
}

platform::Task<bool> AndroidPermissionService::InternalRequestNotificationPermission() {
  const int sdk = PermissionHelper::GetSDKVersionInt();
  // Level 27 and below read the posting status; from 28 up the answer is false without asking the
  // device.
  if (sdk >= 28) {
    LOGService->Log("orlaviLog: You must add ORLAVI_NOTIFICATION symbol to request notification permission!");
    co_return false;
  }
  // Only a posting status of allowed means the app may post; denied or blocked is no permission.
  co_return PermissionSimulator::Current().NotificationPermissionStatus() == NotificationPostingStatus::Allowed;
}

platform::Task<bool> IOSPermissionService::InternalRequestPermission(PermissionRequest request) {
  // The microphone is the one kind that can open a dialog here. Other mapped kinds only read the
  // current state at the end of the method.
  if (request == PermissionRequest::Microphone) {
    // The engine's microphone authorisation, asked through the same device facility.
    const std::string permission = PermissionHelper::ToPermissionString(request);
    PermissionSimulator& device = PermissionSimulator::Current();
    if (!device.HasUserAuthorizedPermission(permission)) {
      auto state = std::make_shared<DialogState>();
      platform::sdk::PermissionCallbacks callbacks;
      // All three callbacks do the same, since the result is read from the device after the wait
      // and not from the callback.
      callbacks.PermissionGranted = [state](const std::string&) { state->answered = true; };
      callbacks.PermissionDenied = [state](const std::string&) { state->answered = true; };
      callbacks.PermissionDeniedAndDontAskAgain = [state](const std::string&) { state->answered = true; };
      device.RequestUserPermission(permission, std::move(callbacks));
      // Unlike the Android wait, this one ends on a callback alone.
      auto answered = [state] { return state->answered; };
      co_await platform::WaitUntil(answered);
    }
    co_return PermissionSimulator::Current().HasUserAuthorizedPermission(permission);
  }
  if (!Mapped(request)) throw ArgumentOutOfRangeError("permission", "Permission Not Implemented");
  co_return PermissionSimulator::Current().HasUserAuthorizedPermission(PermissionHelper::ToPermissionString(request));
}

platform::Task<bool> IOSPermissionService::InternalRequestNotificationPermission() { co_return false; }

platform::Task<bool> DummyPermissionService::InternalRequestPermission(PermissionRequest request) {
  // ToString accepts undefined values, so this service refuses them with false where the other two
  // throw.
  LOGService->Log(
      platform::Format("orlaviLog: DummyPermissionService InternalRequestPermission: {0}", ToString(request)));
  co_return false;
}

platform::Task<bool> DummyPermissionService::InternalRequestNotificationPermission() {
  LOGService->Log("orlaviLog: DummyPermissionService InternalRequestNotificationPermission");
  co_return false;
}

void PermissionServiceInstaller::RegisterPermissionService(platform::ContainerBuilder& builder) {
  builder.Register<AndroidPermissionService>(platform::Lifetime::Singleton).AsImplementedInterfaces();
  // The signals are declared together with the service that fires them. Subscribing to an
  // undeclared signal raises SignalNotDeclaredError, which the ad wrapper catches.
  foundation::SignalBusInstaller::DeclareSignal<OnRequestPermissionStartSignal>(builder);
  foundation::SignalBusInstaller::DeclareSignal<OnRequestPermissionCompleteSignal>(builder);
}

void RegisterPermissionTypes(platform::TypeRegistry& r) {
  using foundation::ILogService;
  using foundation::SignalBus;
  r.Register<IPermissionService>().AsInterface();
  r.Register<BaseEnginePermissionService>().Abstract().Interface<IPermissionService>();
  // The constructor arguments are listed in the order of the inherited base constructor: log
  // service first, then signal bus. The two services below follow the same order.
  r.Register<AndroidPermissionService>()
      .Base<BaseEnginePermissionService>()
      .Interface<IPermissionService>()
      .Constructor<ILogService, SignalBus>();
  r.Register<IOSPermissionService>()
      .Base<BaseEnginePermissionService>()
      .Interface<IPermissionService>()
      .Constructor<ILogService, SignalBus>();
  r.Register<DummyPermissionService>()
      .Base<BaseEnginePermissionService>()
      .Interface<IPermissionService>()
      .Constructor<ILogService, SignalBus>();
  r.Register<OnRequestPermissionStartSignal>();
  r.Register<OnRequestPermissionCompleteSignal>();
}

}  // namespace ads
