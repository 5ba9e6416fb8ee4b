/*
 * Carries tracked events from the signal bus to the hooks of a concrete tracker. `Initialize` runs
 * the tracker's setup and subscribes; `EventTracked` then queues, drops or handles an event
 * according to `readiness`. `Handle` applies the customisation and passes a final name and
 * parameters to `OnEvent`. Readiness leaves Pending once, by `SetReady` or `SetFailed`, and does
 * not change again.
 */
#include "analytics/trackers/BaseTracker.h"

#include <typeinfo>

#include "foundation/signals/SignalBus.h"
#include "platform/core/Console.h"

namespace analytics {

BaseTracker::BaseTracker(std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<AnalyticConfig> config)
    : signalBus(std::move(bus)), analyticConfig(std::move(config)) {}

BaseTracker::~BaseTracker() {
  if (subscribed) {
    signalBus->TryUnsubscribe<EventTrackedSignal>(this, &BaseTracker::EventTracked);
    signalBus->TryUnsubscribe<SetUserIdSignal>(this, &BaseTracker::OnUserId);
  }
}

void BaseTracker::Initialize() {
  TrackerSetup();
  // Setup runs on every call, but the subscriptions are made once; a second pair would deliver
  // each event twice.
  if (subscribed) return;
  subscribed = true;
  signalBus->Subscribe<EventTrackedSignal>(this, &BaseTracker::EventTracked);
  signalBus->Subscribe<SetUserIdSignal>(this, &BaseTracker::OnUserId);
}

void BaseTracker::SetReady() {
  if (readiness != Readiness::Pending) return;
  readiness = Readiness::Ready;
  while (!waiting.empty()) {
    // The entry is moved out before it is handled, so `p` keeps the event alive after the queue
    // has let go of it.
    Pending p = std::move(waiting.front());
    waiting.pop_front();
    Handle(*p.event, p.changedProps);
  }
}

void BaseTracker::SetFailed() {
  if (readiness != Readiness::Pending) return;
  readiness = Readiness::Failed;
  // Events that waited are discarded, and `EventTracked` drops the later ones.
  waiting.clear();
}

void BaseTracker::OnUserId(const SetUserIdSignal& signal) { SetUserId(signal.UserId); }

void BaseTracker::EventTracked(const EventTrackedSignal& signal) {
  if (!signal.TrackedEvent || readiness == Readiness::Failed) return;
  if (readiness == Readiness::Pending) {
    // The signal is only borrowed, so the queue keeps a shared pointer to the event and its own
    // copy of the properties.
    waiting.push_back({signal.TrackedEvent, signal.ChangedProps});
    return;
  }
  Handle(*signal.TrackedEvent, signal.ChangedProps);
}

void BaseTracker::Handle(const IEvent& event, const std::optional<ParamMap>& changedProps) {
  try {
    // Changed properties go out first, even when the event itself is then ignored or filtered out.
    if (changedProps) OnChangedProps(*changedProps);
    const std::type_index type(typeid(event));
    if (const EventDelegates* delegates = CustomEventDelegates()) {
      // A registered handler replaces the normal path and is looked up before the ignore list. An
      // entry with an empty function swallows the event.
      if (auto it = delegates->find(type); it != delegates->end()) {
        if (it->second) it->second(event, changedProps);
        return;
      }
    }
    if (const auto* ignore = IgnoreEvents(); ignore && ignore->count(type)) return;
    std::string name;
    std::optional<ParamMap> data;
    if (type == std::type_index(typeid(CustomEvent))) {
      // The exact type was compared above, so the static cast is valid. The name and properties of
      // a `CustomEvent` are used as given, without renaming.
      const auto& custom = static_cast<const CustomEvent&>(event);
      name = custom.EventName;
      data = custom.EventProperties;
    } else {
      name = GetCorrectName(event.EventTypeName());
      data = ConvertObjectToDic(event);
    }
    if (name.empty()) return;
    const auto* include = IncludeEvents();
    // The allow list is matched against the final name, after mapping or snake_case. A null or
    // empty list lets every name through.
    if (!include || include->empty() || include->count(name)) OnEvent(name, data);
  } catch (const std::exception& e) {
    // A failure is logged here and costs this one event; the loop in `SetReady` goes on with the
    // next.
    platform::Console::LogException(std::string("Tracker: handling ") + std::string(event.EventTypeName()) +
                                    " failed: " + e.what());
  }
}

std::string BaseTracker::GetCorrectName(std::string_view rawName) {
  // The custom mapping is consulted on every call and its results are not cached, so the cache
  // holds snake_case forms only.
  if (const auto* keys = CustomEventKeys()) {
    if (auto it = keys->find(rawName); it != keys->end()) return it->second;
  }
  std::string raw(rawName);
  auto it = nameCache.find(raw);
  if (it == nameCache.end()) it = nameCache.emplace(raw, foundation_snake_case(rawName)).first;
  return it->second;
}

ParamMap BaseTracker::ConvertObjectToDic(const IEvent& event) {
  struct Sink : FieldSink {
    BaseTracker& tracker;
    ParamMap map;
    explicit Sink(BaseTracker& t) : tracker(t) {}
    void Field(std::string_view name, AnalyticValue value) override {
      map.Add(tracker.GetCorrectName(name), std::move(value));
    }
  } sink(*this);
  event.VisitFields(sink);
  // A member of a local object is not moved implicitly, so without `std::move` the map would be
  // copied.
  return std::move(sink.map);
}

// ---- name and value rules ----

std::string FirebaseExtension::IsNameValid(const std::optional<std::string>& text) {
  if (!text) return "Name is null";
  const std::string& s = *text;
  // Length is counted in bytes: 40 pass and 41 fail. The checks run in order and the first failure
  // is returned, so "2nd_level" is reported for its first character.
  if (s.size() > 40) return "Name is too long";
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (s.empty() || !isLetter(s[0])) return "Name does not start with letter";
  for (char c : s)
    if (!(isLetter(c) || (c >= '0' && c <= '9') || c == '_')) return "Name contains special characters";
  if (s == "firebase_" || s == "google_" || s == "ga_") return "Name is reserved from google";
  return "Valid";
}

std::string FirebaseExtension::IsParameterValueValid(const AnalyticValue& value) {
  // A null value has no text to measure. For the others the text form may have up to 100 bytes.
  if (std::holds_alternative<std::monostate>(value)) return "Valid";
  if (ToTextForm(value).size() > 100) return "Parameter too long";
  return "Valid";
}

}  // namespace analytics
