/*
 * Schedules local reminders from two tables and sends single named ones on request. The
 * blueprint-loaded signal starts the main path: permission, channel registration, then a setup run
 * that prepares a text for each eligible row and schedules it. Requests by id skip that path but
 * join it at ScheduleNotification, so both obey the same hour window before reaching the platform
 * hook. Tasks can outlive the service, so they hold a copy of the shared alive_ flag, and a
 * cancellation token lets a newer setup run replace an older one.
 */
#include "featureservices/notifications/NotificationServices.h"

#include <cstdio>
#include <vector>

#include "analytics/core/Event.h"
#include "datatables/loading/BlueprintSignals.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Format.h"
#include "platform/di/Container.h"
#include "platform/sdk/device/DeviceFacts.h"
#include "platform/sdk/notifications/NotificationSimulator.h"

namespace featureservices {

namespace {
using platform::sdk::NotificationSimulator;
using playerdata::DateTime;

std::string ProductName() { return platform::sdk::DeviceFacts::Get().productName; }

constexpr std::int64_t kTicksPerHour = 3600 * DateTime::kTicksPerSecond;
}  // namespace

// The remainder drops whole days and the integer division drops minutes and below, so 13:45 on any
// day gives 13.
int HourOf(DateTime time) { return static_cast<int>((time.ticks % DateTime::kTicksPerDay) / kTicksPerHour); }

std::string FormatLocalTime(DateTime time) {
  // The round-trip text is "yyyy-MM-ddTHH:mm:ss.fffffff".
  std::string text = time.ToString().substr(0, 19);
  // Index 10 holds the 'T' between date and time. The size check keeps a shorter text from being
  // written out of bounds.
  if (text.size() > 10) text[10] = ' ';
  return text;
}

// The input is taken by value so that the coroutine owns its text. Matches are collected first and
// replaced afterwards, so the scan positions are not disturbed by replacements of another length.
platform::Task<std::string> NotificationMappingHelper::GetFormatString(std::string input) {
  // The notification texts are not localised: the key is the text.
  std::string result = std::move(input);
  // Placeholders are "{...}" up to the first closing brace on the same line.
  std::vector<std::string> matches;
  // In "Hi {name}" the brace opens at 3 and closes at 8, which yields the match "{name}". A brace
  // that meets a newline or the end of the text first is left as plain text, and the scan goes on
  // from the next '{'. An inner '{' does not restart a match: "{a{b}" is taken whole.
  for (std::size_t open = result.find('{'); open != std::string::npos;) {
    const std::size_t close = result.find_first_of("}\n", open + 1);
    if (close != std::string::npos && result[close] == '}') {
      matches.push_back(result.substr(open, close - open + 1));
      open = result.find('{', close + 1);
    } else {
      open = result.find('{', open + 1);
    }
  }
  for (const std::string& match : matches) {
    const std::string replacement = GetReplacement(match);
    // Continuing after the inserted text keeps this loop finite even when a replacement contains
    // its own placeholder, such as "{name}" becoming "{name}!".
    for (std::size_t at = result.find(match); at != std::string::npos; at = result.find(match, at + replacement.size()))
      result.replace(at, match.size(), replacement);
  }
  co_return result;
}

// Strips every brace before the lookup, so "{name}" is looked up as "name" and "{a{b}" as "ab". A
// name without an entry falls back to the product name.
std::string NotificationMappingHelper::GetReplacement(const std::string& id) const {
  std::string name;
  for (char c : id)
    if (c != '{' && c != '}') name += c;
  auto it = ReplacementCustoms.find(name);
  return it != ReplacementCustoms.end() ? it->second : ProductName();
}

BaseEngineNotificationService::BaseEngineNotificationService(
    std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<playerdata::ScaffaNotificationBlueprint> reminders,
    std::shared_ptr<playerdata::ScaffaNotificationDataBlueprint> texts, std::shared_ptr<foundation::ILogService> log,
    std::shared_ptr<analytics::IAnalyticServices> analytics, std::shared_ptr<ads::IPermissionService> permissions,
    std::shared_ptr<NotificationMappingHelper> mapping)
    : ChannelName(ProductName()),
      ChannelDescription(ProductName()),
      signalBus(std::move(bus)),
      notificationBlueprint(std::move(reminders)),
      notificationDataBlueprint(std::move(texts)),
      logService(std::move(log)),
      analyticServices(std::move(analytics)),
      permissionService(std::move(permissions)),
      mappingHelper(std::move(mapping)) {
  // Subscribed in the constructor body, once all members exist, because the handler reads alive_
  // and starts work on them. The handler captures this, so the token is kept for the destructor to
  // unsubscribe with.
  loaded_ =
      signalBus->Subscribe<datatables::LoadBlueprintDataSucceedSignal>([this] { OnBlueprintLoaded(alive_).Forget(); });
}

BaseEngineNotificationService::~BaseEngineNotificationService() {
  *alive_ = false;
  // The source is null until the first setup run has passed its initialization check.
  if (ctsSetupNotification) ctsSetupNotification->Cancel();
  signalBus->TryUnsubscribe<datatables::LoadBlueprintDataSucceedSignal>(loaded_);
}

// The function-local static is returned by reference, so assigning to the result changes the clock
// for every service in the process.
std::function<DateTime()>& BaseEngineNotificationService::LocalNow() {
  static std::function<DateTime()> now = [] { return DateTime::Now(); };
  return now;
}

// The flag comes in by value, so the coroutine holds its own share and can still read it after the
// service is destroyed. Setup follows initialization because SetUpNotification returns at once
// while isInitialized_ is false.
platform::Task<void> BaseEngineNotificationService::OnBlueprintLoaded(std::shared_ptr<bool> alive) {
  platform::Task<void> init = Initialize();
  co_await init;
  if (!*alive) co_return;
  SetUpNotification().Forget();
}

// The channel is registered only after the permission request has ended. The check for an opening
// notification is started without waiting, so it does not delay isInitialized_.
platform::Task<void> BaseEngineNotificationService::Initialize() {
  std::shared_ptr<bool> alive = alive_;
  platform::Task<void> permission = CheckPermission();
  co_await permission;
  if (!*alive) co_return;
  RegisterNotification();
  CheckOpenedByNotification().Forget();
  isInitialized_ = true;
}

// Waits for the request to end but does not use its result, so a refusal does not stop
// initialization.
platform::Task<void> BaseEngineNotificationService::CheckPermission() {
  platform::Task<bool> asking = permissionService->RequestPermission(ads::PermissionRequest::Notification);
  co_await asking;
}

// Adds hours, minutes and seconds: {1, 30, 0} gives 5400 seconds. A row with fewer than three
// parts makes at() throw.
std::chrono::seconds BaseEngineNotificationService::DelayOf(const playerdata::ScaffaNotificationRecord& row) {
  return std::chrono::hours(row.TimeToShow.at(0)) + std::chrono::minutes(row.TimeToShow.at(1)) +
         std::chrono::seconds(row.TimeToShow.at(2));
}

platform::Task<void> BaseEngineNotificationService::SetUpNotification() {
  if (!isInitialized_) co_return;
  // Cancelling the earlier run before making a new source stops it at its check after the waits.
  // The token is copied to a local because the member will point to another source when the next
  // run begins.
  if (ctsSetupNotification) ctsSetupNotification->Cancel();
  ctsSetupNotification = std::make_unique<platform::CancellationTokenSource>();
  const platform::CancellationToken token = ctsSetupNotification->Token();
  std::shared_ptr<bool> alive = alive_;
  try {
    // Clears what earlier runs scheduled, so a repeated load does not double the reminders. On
    // Android this cancels all notifications, including those requested by id.
    CancelNotification();
    std::vector<const playerdata::ScaffaNotificationRecord*> rows;
    // Rows without RandomAble are left out of the automatic run; SetupCustomNotification can still
    // send them by id.
    for (const auto* row : notificationBlueprint->Values())
      if (row->RandomAble) rows.push_back(row);
    std::vector<platform::Task<NotificationContent>> preparing;
    preparing.reserve(rows.size());
    for (const auto* row : rows) preparing.push_back(PrepareRemind(*row));
    std::vector<NotificationContent> contents;
    // Results are awaited in row order, so contents[i] belongs to rows[i]. Nothing is scheduled
    // until all the texts are ready.
    for (auto& task : preparing) {
      NotificationContent content = co_await task;
      contents.push_back(std::move(content));
    }
    // A later run has replaced this one.
    if (!*alive || token.IsCancellationRequested()) co_return;
    for (std::size_t i = 0; i < rows.size(); ++i) ScheduleNotification(*rows[i], DelayOf(*rows[i]), contents[i]);
  } catch (...) {
    // A bad row ends this run quietly; the rows not yet scheduled stay unscheduled.
  }
}

// One random entry is picked per reminder and serves both fields, so a row with "Random" for title
// and body gets a matching pair. A row may also mix "Random" in one field with a fixed text id in
// the other.
platform::Task<NotificationContent> BaseEngineNotificationService::PrepareRemind(
    const playerdata::ScaffaNotificationRecord& row) {
  NotificationContent content;
  std::vector<const playerdata::ScaffaNotificationDataRecord*> candidates;
  for (const auto* text : notificationDataBlueprint->Values())
    if (text->RandomAble) candidates.push_back(text);
  const playerdata::ScaffaNotificationDataRecord* picked = nullptr;
  if (candidates.empty()) {
    logService->Warning("There is no item can random in ScaffaNotificationDataBlueprint, ignore random");
  } else {
    // Both bounds are inclusive, hence size() - 1. With no candidates that subtraction would wrap
    // around, so the empty case is handled apart.
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    picked = candidates[pick(random_)];
  }
  const std::string titleKey = row.Title;
  const std::string bodyKey = row.Body;
  if (titleKey == "Random") {
    if (picked) content.Title = co_await mappingHelper->GetFormatString(picked->Title);
  } else {
    content.Title = co_await mappingHelper->GetFormatString(notificationDataBlueprint->GetDataById(titleKey).Title);
  }
  if (bodyKey == "Random") {
    if (picked) content.Body = co_await mappingHelper->GetFormatString(picked->Body);
  } else {
    content.Body = co_await mappingHelper->GetFormatString(notificationDataBlueprint->GetDataById(bodyKey).Body);
  }
  co_return content;
}

void BaseEngineNotificationService::ScheduleNotification(const playerdata::ScaffaNotificationRecord& row,
                                                         std::chrono::seconds delay,
                                                         const NotificationContent& content) {
  // The delay is in seconds and DateTime counts ticks, so it is converted before being added to
  // the local time.
  const DateTime fireTime{LocalNow()().ticks + delay.count() * DateTime::kTicksPerSecond};
  logService->Log(platform::Format("orlavilog: Notification Schedule: {0} - {1} - {2}", content.Title, content.Body,
                                   FormatLocalTime(fireTime)));
  const int hour = HourOf(fireTime);
  // Both bounds are exclusive. With a range of {8, 22}, a fire time of 21:59 has hour 21 and is
  // sent, while 22:30 has hour 22 and is dropped. The log line above is written in both cases, so
  // it does not prove that a notification was sent.
  if (!(row.HourRangeShow.at(0) < hour && hour < row.HourRangeShow.at(1))) return;
  SendNotification(content.Title, content.Body, fireTime, delay);
}

void BaseEngineNotificationService::SetupCustomNotification(const std::string& notificationId,
                                                            std::optional<std::chrono::seconds> delayTime) {
  SetupCustom(notificationId, delayTime, alive_).Forget();
}

// Needs the id in both tables and otherwise ends without sending or logging. The id is a value
// because the caller's string may be gone when the coroutine resumes.
platform::Task<void> BaseEngineNotificationService::SetupCustom(std::string notificationId,
                                                                std::optional<std::chrono::seconds> delayTime,
                                                                std::shared_ptr<bool> alive) {
  const auto* row = notificationBlueprint->TryGetValue(notificationId);
  const auto* text = notificationDataBlueprint->TryGetValue(notificationId);
  if (!row || !text) co_return;
  NotificationContent content;
  content.Title = co_await mappingHelper->GetFormatString(text->Title);
  content.Body = co_await mappingHelper->GetFormatString(text->Body);
  if (!*alive) co_return;
  // A given delay of zero counts as a delay; only an absent one falls back to the row's time.
  const std::chrono::seconds delay = delayTime ? *delayTime : DelayOf(*row);
  ScheduleNotification(*row, delay, content);
}

void AndroidEngineNotificationService::RegisterNotification() {
  NotificationSimulator::Current().RegisterNotificationChannel({ChannelId, ChannelName, ChannelDescription, 3});
}

// Waits one frame before asking for the intent and ends quietly when there is none.
platform::Task<void> AndroidEngineNotificationService::CheckOpenedByNotification() {
  std::shared_ptr<bool> alive = alive_;
  co_await platform::NextFrame();
  if (!*alive) co_return;
  auto intent = NotificationSimulator::Current().GetLastNotificationIntent();
  if (!intent) co_return;
  analytics::ParamMap properties;
  // The notification's title becomes the parameter name and its text the value, so the event's
  // parameter names vary with the texts.
  properties.Add(intent->Title, analytics::AnalyticValue(intent->Text));
  analyticServices->Track(std::make_shared<analytics::CustomEvent>("LocalNotificationOpened", std::move(properties)));
  logService->Log("orlavilog: Notification Opened: " + intent->Title + " - " + intent->Text);
}

void AndroidEngineNotificationService::CancelNotification() {
  NotificationSimulator::Current().CancelAllNotifications();
}

// The simulator receives the absolute fire time as text; the delay is used only for the log.
void AndroidEngineNotificationService::SendNotification(const std::string& title, const std::string& body,
                                                        DateTime fireTime, std::chrono::seconds delay) {
  const std::string when = FormatLocalTime(fireTime);
  logService->Log(platform::Format("orlavilog: Notification SendNotification: {0} - {1} - {2} - {3}", title, body, when,
                                   platform::Format("{0}s", static_cast<long long>(delay.count()))));
  platform::sdk::ScheduledNotification n;
  n.ChannelId = ChannelId;
  n.Title = title;
  n.Text = body;
  n.SmallIcon = SmallIcon;
  n.LargeIcon = LargeIcon;
  n.FireTime = when;
  NotificationSimulator::Current().SendNotification(std::move(n));
}

DummyNotificationService::DummyNotificationService(std::shared_ptr<foundation::ILogService> log)
    : logService(std::move(log)) {}

void DummyNotificationService::SetupCustomNotification(const std::string& notificationId,
                                                       std::optional<std::chrono::seconds> delayTime) {
  // An absent delay is logged as an empty text, while 90 seconds is logged as "90s".
  const std::string delay = delayTime ? platform::Format("{0}s", static_cast<long long>(delayTime->count())) : "";
  logService->Log(platform::Format("Notify: Id - {0}, delay - {1}", notificationId, delay));
}

void NotificationServiceInstaller::RegisterNotificationService(platform::ContainerBuilder& builder) {
  builder.Register<AndroidEngineNotificationService>(platform::Lifetime::Singleton).AsImplementedInterfaces();
  // As a singleton, the helper shares its ReplacementCustoms between the service and any other
  // code that resolves it.
  builder.Register<NotificationMappingHelper>(platform::Lifetime::Singleton);
}

}  // namespace featureservices
