#pragma once
/// Runtime permissions: one request at a time per caller, announced on the signal bus before and after.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "ads/permissions/PermissionSignals.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Task.h"

namespace platform {
class TypeRegistry;
class ContainerBuilder;
}  // namespace platform

namespace ads {

enum class PermissionRequest : std::int32_t {
  Camera = 0,
  Microphone = 1,
  Notification = 2,
  FineLocation = 3,
  CoarseLocation = 4,
  ExternalStorageRead = 5,
  ExternalStorageWrite = 6,
};

/// The enumeration's name, or its number for a value it does not define.
[[nodiscard]] std::string ToString(PermissionRequest request);

/// A value outside what an operation handles: the parameter's name and a message.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  ArgumentOutOfRangeError(std::string paramName, const std::string& message)
      : std::out_of_range(message + " (Parameter '" + paramName + "')"), ParamName(std::move(paramName)) {}
  std::string ParamName;
};

class PermissionHelper {
 public:
  /// The Android permission string; ArgumentOutOfRangeError ("permission", "Permission Not Implemented")
  /// for a value the table does not map.
  static std::string ToPermissionString(PermissionRequest permission);
  /// The device's SDK level.
  static int GetSDKVersionInt();
};

class IPermissionService {
 public:
  virtual ~IPermissionService() = default;
  /// True when the permission is held at the end.
  virtual platform::Task<bool> RequestPermission(PermissionRequest request) = 0;
};

class BaseEnginePermissionService : public IPermissionService {
 public:
  BaseEnginePermissionService(std::shared_ptr<foundation::ILogService> logService,
                              std::shared_ptr<foundation::SignalBus> signalBus);
  /// The complete signal always follows the start signal, also when the request fails (then with
  /// `IsGranted` false, and the failure goes on to the caller).
  platform::Task<bool> RequestPermission(PermissionRequest request) override;

 protected:
  virtual platform::Task<bool> InternalRequestPermission(PermissionRequest request) = 0;
  virtual platform::Task<bool> InternalRequestNotificationPermission() = 0;

  std::shared_ptr<foundation::ILogService> LOGService;
  std::shared_ptr<foundation::SignalBus> signalBus;
};

/// Android runtime permissions over the device's permission facility.
class AndroidPermissionService : public BaseEnginePermissionService {
 public:
  using BaseEnginePermissionService::BaseEnginePermissionService;

 protected:
  platform::Task<bool> InternalRequestPermission(PermissionRequest request) override;
  platform::Task<bool> InternalRequestNotificationPermission() override;
};

/// The engine's user authorisation on iOS: only the microphone is one of its kinds here.
class IOSPermissionService : public BaseEnginePermissionService {
 public:
  using BaseEnginePermissionService::BaseEnginePermissionService;

 protected:
  platform::Task<bool> InternalRequestPermission(PermissionRequest request) override;
  platform::Task<bool> InternalRequestNotificationPermission() override;
};

/// Logs and refuses.
class DummyPermissionService : public BaseEnginePermissionService {
 public:
  using BaseEnginePermissionService::BaseEnginePermissionService;

 protected:
  platform::Task<bool> InternalRequestPermission(PermissionRequest request) override;
  platform::Task<bool> InternalRequestNotificationPermission() override;
};

class PermissionServiceInstaller {
 public:
  /// `AndroidPermissionService` under its interfaces, and both permission signals.
  static void RegisterPermissionService(platform::ContainerBuilder& builder);
};

void RegisterPermissionTypes(platform::TypeRegistry& registry);

}  // namespace ads
