/*
 * Keeps the service's state in one function-local object, which the static methods reach through
 * S(). Events and attributes only go to the journal; remote configs are stored in a map and
 * announced through Deliver, which posts the registered callbacks to the main-thread scheduler. A
 * callback must be registered before InitializeByteBrew to hear the first announcement, because
 * Deliver takes the list as it stands when called.
 */
#include "platform/sdk/bytebrew/ByteBrew.h"

#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"

namespace platform::sdk {

namespace {
struct State {
  Journal journal{"analytics_bytebrew"};
  bool initialised = false;
  std::map<std::string, std::string> remote;
  std::vector<std::function<void()>> callbacks;
};
State& S() {
  static State s;
  return s;
}
void Deliver() {
  // Copied, so callbacks registered or cleared before the post runs don't change this delivery.
  auto callbacks = S().callbacks;
  MainThreadScheduler::Instance().Post([callbacks] {
    for (const auto& c : callbacks) c();
  });
}
}  // namespace

Journal& ByteBrew::journal() { return S().journal; }

void ByteBrew::InitializeByteBrew() {
  if (Object::FindObjectOfType<ByteBrewComponent>(true) == nullptr) {
    Console::LogError("ByteBrew: no ByteBrew component in the scene; initialising without it");
  }
  S().initialised = true;
  S().journal.Record("InitializeByteBrew");
  Deliver();
}

bool ByteBrew::IsByteBrewInitialized() { return S().initialised; }

void ByteBrew::NewCustomEvent(const std::string& name) { S().journal.Record("NewCustomEvent", {{"name", name}}); }

void ByteBrew::NewCustomEvent(const std::string& name, const Parameters& parameters) {
  nlohmann::json params = nlohmann::json::object();
  // A parameter without a value is journalled as null; a repeated key keeps the last one.
  for (const auto& [k, v] : parameters) params[k] = v ? nlohmann::json(*v) : nlohmann::json(nullptr);
  S().journal.Record("NewCustomEvent", {{"name", name}, {"parameters", std::move(params)}});
}

void ByteBrew::SetCustomUserDataAttribute(const std::string& key, const std::string& value) {
  S().journal.Record("SetCustomUserDataAttribute", {{"key", key}, {"value", value}});
}
void ByteBrew::SetCustomUserDataAttribute(const std::string& key, int value) {
  S().journal.Record("SetCustomUserDataAttribute", {{"key", key}, {"value", value}});
}
void ByteBrew::SetCustomUserDataAttribute(const std::string& key, double value) {
  S().journal.Record("SetCustomUserDataAttribute", {{"key", key}, {"value", value}});
}
void ByteBrew::SetCustomUserDataAttribute(const std::string& key, bool value) {
  S().journal.Record("SetCustomUserDataAttribute", {{"key", key}, {"value", value}});
}

void ByteBrew::RemoteConfigsUpdated(std::function<void()> callback) {
  S().journal.Record("RemoteConfigsUpdated");
  S().callbacks.push_back(std::move(callback));
}

std::string ByteBrew::GetRemoteConfigForKey(const std::string& key, const std::string& defaultValue) {
  auto it = S().remote.find(key);
  // A stored empty string is returned as it is; only a missing key gives the default.
  return it == S().remote.end() ? defaultValue : it->second;
}

void ByteBrew::PushRemoteConfigs(std::map<std::string, std::string> values) {
  // Replaces the whole map, so keys absent from `values` fall back to their defaults. Before
  // initialisation the values wait here, and InitializeByteBrew announces them.
  S().remote = std::move(values);
  if (S().initialised) Deliver();
}

void ByteBrew::ResetForTests() {
  S().initialised = false;
  S().remote.clear();
  S().callbacks.clear();
  S().journal.Clear();
}

}  // namespace platform::sdk
