/*
 * Separates deciding what to show and when, done in a base service, from touching the device, done
 * in hooks that a platform class overrides. The base starts itself through the subscription made
 * in its constructor, so callers need only INotificationService for requests by id. Title and body
 * travel together as a NotificationContent from text preparation to scheduling. A logging
 * implementation of the same interface can stand in where no notification should appear.
 */
#pragma once
/// Local reminder notifications from two tables, scheduled once every table is loaded, and single named
/// notifications on request.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "ads/permissions/PermissionServices.h"
#include "analytics/core/AnalyticServices.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/DateTime.h"

namespace platform {
class ContainerBuilder;
}

namespace featureservices {

// The finished texts of one notification, with placeholders already filled. A field stays empty
// when its row asks for "Random" and no text is eligible.
struct NotificationContent {
  std::string Title;
  std::string Body;
};

// Callers depend on this interface alone, so the sending service and the logging one are
// interchangeable.
class INotificationService {
 public:
  virtual ~INotificationService() = default;
  /// Schedules the notification of that id (a row of both tables); without a delay, the row's own.
  virtual void SetupCustomNotification(const std::string& notificationId,
                                       std::optional<std::chrono::seconds> delayTime = std::nullopt) = 0;
};

/// Fills "{name}" placeholders: a custom text when one is set, else the product name.
class NotificationMappingHelper {
 public:
  // Keys are names without braces: an entry "player" fills "{player}". A key that contains braces
  // is never found, because GetReplacement strips them from the placeholder.
  std::map<std::string, std::string> ReplacementCustoms;
  platform::Task<std::string> GetFormatString(std::string input);
  [[nodiscard]] std::string GetReplacement(const std::string& id) const;
};

// Holds the scheduling rules shared by platforms. A derived class supplies the device calls by
// overriding the protected hooks, most of which do nothing here.
class BaseEngineNotificationService : public INotificationService, public platform::IDisposable {
 public:
  BaseEngineNotificationService(std::shared_ptr<foundation::SignalBus> signalBus,
                                std::shared_ptr<playerdata::ScaffaNotificationBlueprint> notificationBlueprint,
                                std::shared_ptr<playerdata::ScaffaNotificationDataBlueprint> notificationDataBlueprint,
                                std::shared_ptr<foundation::ILogService> logService,
                                std::shared_ptr<analytics::IAnalyticServices> analyticServices,
                                std::shared_ptr<ads::IPermissionService> permissionService,
                                std::shared_ptr<NotificationMappingHelper> mappingHelper);
  ~BaseEngineNotificationService() override;

  void SetupCustomNotification(const std::string& notificationId,
                               std::optional<std::chrono::seconds> delayTime = std::nullopt) override;
  // Does nothing: cancelling and unsubscribing happen in the destructor, so the service goes on
  // reacting to table loads until it is destroyed.
  void Dispose() override {}

  // Registration and sending must use the same id, since each notification names its channel by
  // it.
  const std::string ChannelId = "default_channel_id";
  const std::string ChannelName;
  const std::string ChannelDescription;
  const std::string SmallIcon = "icon_0";
  const std::string LargeIcon = "icon_1";
  // Becomes true once the permission request has ended and the channel is registered; it does not
  // say that any reminder is scheduled.
  [[nodiscard]] bool IsInitialized() const { return isInitialized_; }

  /// The local wall clock the fire times are read from; tests replace it.
  static std::function<playerdata::DateTime()>& LocalNow();
  // Fixes the sequence of random picks, which makes the chosen texts repeatable for the same
  // tables and order of calls.
  void Seed(std::uint32_t seed) { random_.seed(seed); }

 protected:
  // Runs once per initialization, before any reminder of the setup run is sent.
  virtual void RegisterNotification() {}
  virtual platform::Task<void> CheckOpenedByNotification() { co_return; }
  virtual platform::Task<void> CheckPermission();
  virtual platform::Task<void> SetUpNotification();
  // Called at the start of each setup run that gets past the initialization check, so an override
  // must expect to find nothing scheduled.
  virtual void CancelNotification() {}
  virtual void SendNotification(const std::string& title, const std::string& body, playerdata::DateTime fireTime,
                                std::chrono::seconds delay) {
    (void)title, (void)body, (void)fireTime, (void)delay;
  }

  platform::Task<NotificationContent> PrepareRemind(const playerdata::ScaffaNotificationRecord& row);
  // The last step shared by automatic and requested notifications: it turns the delay into a fire
  // time, applies the row's hour range and calls SendNotification.
  void ScheduleNotification(const playerdata::ScaffaNotificationRecord& row, std::chrono::seconds delay,
                            const NotificationContent& content);
  static std::chrono::seconds DelayOf(const playerdata::ScaffaNotificationRecord& row);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<playerdata::ScaffaNotificationBlueprint> notificationBlueprint;
  std::shared_ptr<playerdata::ScaffaNotificationDataBlueprint> notificationDataBlueprint;
  std::shared_ptr<foundation::ILogService> logService;
  std::shared_ptr<analytics::IAnalyticServices> analyticServices;
  std::shared_ptr<ads::IPermissionService> permissionService;
  std::shared_ptr<NotificationMappingHelper> mappingHelper;
  // Belongs to the latest setup run and is replaced by the next one.
  std::unique_ptr<platform::CancellationTokenSource> ctsSetupNotification;
  /// False once the service is gone; its tasks check it after every wait.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 private:
  platform::Task<void> OnBlueprintLoaded(std::shared_ptr<bool> alive);
  platform::Task<void> Initialize();
  platform::Task<void> SetupCustom(std::string notificationId, std::optional<std::chrono::seconds> delayTime,
                                   std::shared_ptr<bool> alive);

  // Set at the end of Initialize and never reset, so later loads keep it true while they
  // initialize again.
  bool isInitialized_ = false;
  // Seeded from the random device, so picks differ between runs unless Seed is called.
  std::mt19937 random_{std::random_device{}()};
  // Identifies the load subscription, which must end before this object does because its handler
  // holds a raw this.
  foundation::SubscriptionToken loaded_;
};

/// Android's local notifications over the device's notification facility.
class AndroidEngineNotificationService : public BaseEngineNotificationService {
 public:
  using BaseEngineNotificationService::BaseEngineNotificationService;

 protected:
  void RegisterNotification() override;
  platform::Task<void> CheckOpenedByNotification() override;
  void CancelNotification() override;
  void SendNotification(const std::string& title, const std::string& body, playerdata::DateTime fireTime,
                        std::chrono::seconds delay) override;
};

/// Only logs.
class DummyNotificationService : public INotificationService {
 public:
  explicit DummyNotificationService(std::shared_ptr<foundation::ILogService> logService);
  void SetupCustomNotification(const std::string& notificationId,
                               std::optional<std::chrono::seconds> delayTime = std::nullopt) override;

 private:
  std::shared_ptr<foundation::ILogService> logService;
};

// Keeps the choice of the concrete service in one place, away from the code that uses the
// interface.
class NotificationServiceInstaller {
 public:
  /// `AndroidEngineNotificationService` under its interfaces and `NotificationMappingHelper`.
  static void RegisterNotificationService(platform::ContainerBuilder& builder);
};

/// "yyyy-MM-dd HH:mm:ss".
[[nodiscard]] std::string FormatLocalTime(playerdata::DateTime time);
// Gives 0 to 23 for a time with non-negative ticks.
[[nodiscard]] int HourOf(playerdata::DateTime time);

}  // namespace featureservices
