/*
 * Keeps registered channels, scheduled notifications and the intent the app was opened with, all
 * in the current simulator. Nothing fires here: FireTime is stored as text, and a scheduled entry
 * stays until CancelAllNotifications or Reset. Reset also starts ids at 1 again and ends
 * references taken from Current().
 */
#include "platform/sdk/notifications/NotificationSimulator.h"

#include <algorithm>

namespace platform::sdk {

namespace {
std::unique_ptr<NotificationSimulator>& Slot() {
  static std::unique_ptr<NotificationSimulator> sim = std::make_unique<NotificationSimulator>();
  return sim;
}
}  // namespace

NotificationSimulator& NotificationSimulator::Current() { return *Slot(); }
void NotificationSimulator::Reset() { Slot() = std::make_unique<NotificationSimulator>(); }

void NotificationSimulator::RegisterNotificationChannel(NotificationChannel channel) {
  // Journalled first, because the channel is moved from below.
  journal_->Record("RegisterNotificationChannel", {{"id", channel.Id},
                                                   {"name", channel.Name},
                                                   {"description", channel.Description},
                                                   {"importance", channel.Importance}});
  auto same = [&](const NotificationChannel& c) { return c.Id == channel.Id; };
  auto it = std::find_if(channels_.begin(), channels_.end(), same);
  // A known Id is replaced in place, so Channels() holds one entry per Id.
  if (it != channels_.end())
    *it = std::move(channel);
  else
    channels_.push_back(std::move(channel));
}

int NotificationSimulator::SendNotification(ScheduledNotification n) {
  // Overwrites the caller's Id; the counter keeps rising after a cancel, so ids don't repeat
  // within one simulator.
  n.Id = nextId_++;
  const bool known = std::any_of(channels_.begin(), channels_.end(),
                                 [&](const NotificationChannel& c) { return c.Id == n.ChannelId; });
  journal_->Record("SendNotification", {{"id", n.Id},
                                        {"channel", n.ChannelId},
                                        {"channelRegistered", known},
                                        {"title", n.Title},
                                        {"text", n.Text},
                                        {"smallIcon", n.SmallIcon},
                                        {"largeIcon", n.LargeIcon},
                                        {"fireTime", n.FireTime}});
  scheduled_.push_back(std::move(n));
  return scheduled_.back().Id;
}

void NotificationSimulator::CancelAllNotifications() {
  ++cancels_;
  // Counted before clear(), or the entry would show 0.
  journal_->Record("CancelAllNotifications", {{"cancelled", scheduled_.size()}});
  scheduled_.clear();
}

std::optional<NotificationIntent> NotificationSimulator::GetLastNotificationIntent() {
  journal_->Record("GetLastNotificationIntent", {{"opened", intent_.has_value()}});
  // Returns a copy and keeps the intent, so asking does not use it up.
  return intent_;
}

void NotificationSimulator::ReadCommandLine(int argc, const char* const* argv) {
  const std::string prefix = "--notification-intent=";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg.rfind(prefix, 0) != 0) continue;
    std::string value = arg.substr(prefix.size());
    // Splits at the first bar: "Sale|Now|Here" gives "Sale" and "Now|Here". Without a bar find
    // gives npos, so the whole value is the title and the text stays empty.
    const auto bar = value.find('|');
    NotificationIntent intent;
    intent.Title = value.substr(0, bar);
    if (bar != std::string::npos) intent.Text = value.substr(bar + 1);
    intent_ = std::move(intent);
  }
}

}  // namespace platform::sdk
