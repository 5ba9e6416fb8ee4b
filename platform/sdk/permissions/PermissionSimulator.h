#pragma once
/// The device's runtime permissions, simulated: which permissions the user already holds, what the dialog
/// answers, the system's SDK level and the notification-posting status. Dialog answers arrive on the main
/// thread from the frame loop, never inside the request. Every call is journalled ("permissions").

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

/// What the permission dialog answers (or that it is never shown because the permission is held).
enum class PermissionAnswer { AlreadyHeld, Granted, Denied, DeniedAndDontAskAgain };

/// The notifications package's permission-to-post status.
enum class NotificationPostingStatus {
  NotRequested = 0,
  Allowed = 1,
  Denied = 2,
  DeniedAndDontAskAgain = 3,
  RequestPending = 4,
  NotificationsBlockedForApp = 5,
};

struct PermissionCallbacks {
  std::function<void(const std::string&)> PermissionGranted;
  std::function<void(const std::string&)> PermissionDenied;
  std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class PermissionSimulator : public std::enable_shared_from_this<PermissionSimulator> {
 public:
  /// The process-wide device; `Reset` puts back the defaults (nothing held, dialogs grant, SDK 34).
  static PermissionSimulator& Current();
  static void Reset();

  int SdkLevel = 34;
  NotificationPostingStatus PostingStatus = NotificationPostingStatus::NotRequested;
  /// The answer for permissions without their own entry.
  PermissionAnswer DefaultAnswer = PermissionAnswer::Granted;
  /// Frames the dialog stays up before it answers (at least 1).
  int DialogFrames = 1;

  void SetAnswer(const std::string& permission, PermissionAnswer answer);
  [[nodiscard]] PermissionAnswer AnswerFor(const std::string& permission) const;

  [[nodiscard]] bool HasUserAuthorizedPermission(const std::string& permission);
  /// Shows the dialog; its answer comes from a later frame. A granted answer makes the permission held.
  void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks);
  [[nodiscard]] int SdkInt();
  [[nodiscard]] NotificationPostingStatus NotificationPermissionStatus();

  Journal& GetJournal() { return *journal_; }
  [[nodiscard]] int DialogsShown() const { return dialogs_; }

 private:
  std::map<std::string, PermissionAnswer> answers_;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>("permissions");
  int dialogs_ = 0;
};

}  // namespace platform::sdk
