#pragma once
/// The device's local notifications, simulated: channels, scheduled sends with their fire time, cancelling
/// all, and the notification intent the app was opened with (set by a test, or by the command-line option
/// "--notification-intent=<title>|<text>"). Every call is journalled ("notifications").

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

struct NotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  int Importance = 3;
};

struct ScheduledNotification {
  int Id = 0;
  std::string ChannelId;
  std::string Title;
  std::string Text;
  std::string SmallIcon;
  std::string LargeIcon;
  /// Local wall-clock time, "yyyy-MM-ddTHH:mm:ss".
  std::string FireTime;
};

struct NotificationIntent {
  std::string Title;
  std::string Text;
};

class NotificationSimulator {
 public:
  static NotificationSimulator& Current();
  static void Reset();

  void RegisterNotificationChannel(NotificationChannel channel);
  /// Returns the notification's id. A channel that was never registered is journalled as such; the send
  /// still goes through, as the platform posts it on a default channel.
  int SendNotification(ScheduledNotification notification);
  void CancelAllNotifications();
  [[nodiscard]] std::optional<NotificationIntent> GetLastNotificationIntent();

  void SetOpenedBy(std::optional<NotificationIntent> intent) { intent_ = std::move(intent); }
  /// Reads "--notification-intent=<title>|<text>" from the command line.
  void ReadCommandLine(int argc, const char* const* argv);

  [[nodiscard]] const std::vector<NotificationChannel>& Channels() const { return channels_; }
  [[nodiscard]] const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
  [[nodiscard]] int CancelCount() const { return cancels_; }
  Journal& GetJournal() { return *journal_; }

 private:
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::optional<NotificationIntent> intent_;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>("notifications");
  int nextId_ = 1;
  int cancels_ = 0;
};

}  // namespace platform::sdk
