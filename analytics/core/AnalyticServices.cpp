/*
 * Queues tracked events until the service has started, then sends each over the signal bus with
 * the user properties changed since the previous send. Start puts a launch event at the head of
 * the queue, fills the user properties from the device info and posts PublishHeld to the
 * main-thread scheduler; once that has run, Track publishes directly. The install id, install date
 * and launch marker live in the preference store, and the date and id helpers produce the text
 * kept there.
 */
#include "analytics/core/AnalyticServices.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "analytics/events/AnalyticEvents.h"
#include "foundation/signals/SignalBus.h"
#include "foundation/utils/Text.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/core/Invariant.h"
#include "platform/data/PreferenceStore.h"
#include "platform/sdk/device/DeviceFacts.h"

namespace analytics {

std::string foundation_snake_case(std::string_view name) { return foundation::StringExtension::ToSnakeCase(name); }

void CustomEvent::VisitFields(FieldSink& sink) const {
  sink.Field("EventName", EventName);
  sink.Field("EventProperties", AnalyticValue());
}

// ---- user properties ----

bool UserProperties::Set(AnalyticValue value, std::string_view key) {
  // An empty value is refused, so it cannot erase a property set earlier.
  if (std::holds_alternative<std::monostate>(value)) return false;
  std::string snake = foundation_snake_case(key);
  // An equal value returns before it reaches changedProps, so it is not sent again and no handler
  // runs.
  if (const AnalyticValue* old = store.Find(snake); old && *old == value) return false;
  store.Set(snake, value);
  changedProps.Set(snake, std::move(value));
  // Handlers receive the key as passed in, not its snake-case form; the handler added in Start
  // compares against "UserId" for that reason.
  const std::string name(key);
  for (const auto& handler : PropertyChanged) handler(name);
  return true;
}

void UserProperties::LogWrongType(const std::string& key, const char* typeName) const {
  platform::Console::LogError(platform::Format("attempted to get {0} by wrong type {1}", key, typeName));
}

// ---- dates and ids ----

namespace {
std::tm UtcTm(std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return tm;
}
}  // namespace

std::string FormatInstallDate(std::chrono::system_clock::time_point utc) {
  std::tm tm = UtcTm(utc);
  char buf[48];
  // Zero padding keeps the width fixed: 5 March 2024 becomes 20240305.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

// Writes the month first, as in 03/05/2024 14:07:09 for 5 March, which is the order
// ParseInvariantGeneral reads back. Fractions of a second are lost on the way.
std::string FormatInvariantGeneral(std::chrono::system_clock::time_point utc) {
  std::tm tm = UtcTm(utc);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<std::chrono::system_clock::time_point> ParseInvariantGeneral(std::string_view text) {
  int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
  std::string copy(text);
  if (std::sscanf(copy.c_str(), "%d/%d/%d %d:%d:%d", &mo, &d, &y, &h, &mi, &s) != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
    return std::nullopt;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The range checks above let 02/30/2024 through, since 30 is within 1 to 31; only this calendar
  // check rejects it.
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

std::string NewGuid(bool hyphens) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  unsigned char b[16];
  for (int i = 0; i < 16; i += 8) {
    const auto r = rng();
    for (int j = 0; j < 8; ++j) b[i + j] = static_cast<unsigned char>(r >> (8 * j));
  }
  // Sets the version 4 and variant bits of a random UUID while keeping the other bits: 0xAB in
  // byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 0x0F];
  }
  return out;
}

// ---- device info ----

DeviceInfo::DeviceInfo(std::shared_ptr<platform::IPreferenceStore> preferences, const platform::IClock& clock)
    : preferences_(std::move(preferences)), clock_(clock) {}

void DeviceInfo::SaveStore() {
  if (!preferences_->Save())
    platform::Console::LogError("DeviceInfo: could not save the install entries: " + preferences_->LastError());
}

std::string DeviceInfo::InstallId() {
  // The id and the install date are written together on the first call, so the date records when
  // the id was created. Later calls return the stored id.
  if (!preferences_->HasKey(kInstallIdKey)) {
    preferences_->SetString(kInstallIdKey, NewGuid(true));
    preferences_->SetString(kInstallDateKey, FormatInvariantGeneral(clock_.UtcNow()));
    SaveStore();
  }
  return preferences_->GetString(kInstallIdKey).value_or("");
}

bool DeviceInfo::IsFirstLaunch() {
  // Asking also sets the marker, so only the first call returns true; a second call in the same
  // run already gets false.
  const bool had = preferences_->HasKey(kPreviouslyLaunchedKey);
  if (!had) {
    preferences_->SetString(kPreviouslyLaunchedKey, "1");
    SaveStore();
  }
  return !had;
}

std::optional<std::chrono::system_clock::time_point> DeviceInfo::InstallTime() const {
  auto text = preferences_->GetString(kInstallDateKey);
  if (!text) return std::nullopt;
  return ParseInvariantGeneral(*text);
}

// ---- the service ----

AnalyticServices::AnalyticServices(std::shared_ptr<DeviceInfo> info, std::shared_ptr<foundation::SignalBus> bus)
    : deviceInfo(std::move(info)), signalBus(std::move(bus)), userProperties(this) {}

void AnalyticServices::Start() {
  if (started) return;
  auto launched = std::make_shared<GameLaunched>();
  launched->InstallId = deviceInfo->InstallId();
  launched->FirstLaunch = deviceInfo->IsFirstLaunch();
  // Events tracked before Start are already waiting here, and the launch event has to go out ahead
  // of them.
  held.insert(held.begin(), std::move(launched));
  deviceInfo->Platform = "Android";
  SetupUserProperties();
  userProperties.PropertyChanged.push_back([this](const std::string& name) {
    if (name == "UserId") signalBus->Fire(SetUserIdSignal{userProperties.UserId()});
  });
  started = true;
  // Publishing waits for the posted callback, so events tracked between Start and that moment
  // still join the queue in order.
  platform::MainThreadScheduler::Instance().Post([this] { PublishHeld(); });
}

void AnalyticServices::PublishHeld() {
  if (!started || publishing) return;
  // This stays set, which makes the drain a one-time step and switches Track from queuing to
  // sending directly.
  publishing = true;
  auto events = std::move(held);
  held.clear();
  for (const auto& e : events) Publish(e);
}

void AnalyticServices::SetupUserProperties() {
  const auto& facts = platform::sdk::DeviceFacts::Get();
  auto& p = userProperties;
  p.DeviceLanguage(deviceInfo->Language);
  p.DeviceLocale(facts.systemLanguage);
  p.DeviceCountry(deviceInfo->Country);
  p.DeviceModel(facts.model);
  p.DeviceMake(deviceInfo->Make);
  p.DeviceFamily(deviceInfo->Family);
  p.DeviceVendorId(deviceInfo->AndroidId);
  p.DeviceAdvertisingId(deviceInfo->Gaid);
  p.PlatformName(deviceInfo->Platform);
  p.PlatformVersion(deviceInfo->OSVersion);
  p.GameVersionName(deviceInfo->GameVersion);
  p.GameVersionCode(deviceInfo->GameBuildNumber);
  p.GameBundleId(deviceInfo->BundleId);
  p.GameIsTestflight(deviceInfo->IsTestflightBuild);
  p.GameInstallMode(platform::ToLower(facts.installMode));
  p.InstallId(deviceInfo->InstallId());
  // Read after InstallId, which on a new install writes the date parsed here. With a missing or
  // unreadable date, the three install properties stay unset.
  if (auto installed = deviceInfo->InstallTime()) {
    using namespace std::chrono;
    p.InstallDate(FormatInstallDate(*installed));
    p.InstallTimestamp(static_cast<double>(duration_cast<milliseconds>(installed->time_since_epoch()).count()));
    // Whole days only: 47 hours gives 1.
    p.InstallAge(static_cast<int>(duration_cast<hours>(deviceInfo->Clock().UtcNow() - *installed).count() / 24));
  }
}

void AnalyticServices::Track(std::shared_ptr<const IEvent> trackedEvent) {
  if (!trackedEvent) return;
  if (!publishing) {
    held.push_back(std::move(trackedEvent));
    return;
  }
  Publish(trackedEvent);
}

void AnalyticServices::Publish(const std::shared_ptr<const IEvent>& trackedEvent) {
  eventTrackedSignal.TrackedEvent = trackedEvent;
  auto& changed = userProperties.ChangedProps();
  if (changed.empty()) {
    // The signal object is reused between events, so properties left from the previous one must be
    // dropped.
    eventTrackedSignal.ChangedProps.reset();
  } else {
    eventTrackedSignal.ChangedProps = changed;
  }
  try {
    signalBus->Fire(eventTrackedSignal);
  } catch (const std::exception& e) {
    platform::Console::LogException(std::string("Analytics: tracking ") + std::string(trackedEvent->EventTypeName()) +
                                    " failed: " + e.what());
  }
  // Runs after a caught failure too, so these changes are attached to one event only and are not
  // sent again with the next.
  changed.clear();
  eventTrackedSignal.TrackedEvent.reset();
}

}  // namespace analytics
