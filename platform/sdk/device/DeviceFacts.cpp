/*
 * Caches one set of device facts behind a mutex. The first Get fills the cache from the host,
 * unless Set has filled it already. FromHost works on locals only, which lets Get call it while
 * holding the non-recursive mutex.
 */
#include "platform/sdk/device/DeviceFacts.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace platform::sdk {

namespace {
std::mutex gMutex;
std::optional<DeviceFactsValues> gValues;

std::string LanguageName(std::string code) {
  static const std::map<std::string, std::string> names{
      {"en", "English"},    {"fr", "French"},     {"de", "German"},   {"es", "Spanish"},  {"it", "Italian"},
      {"pt", "Portuguese"}, {"ru", "Russian"},    {"ja", "Japanese"}, {"ko", "Korean"},   {"zh", "Chinese"},
      {"vi", "Vietnamese"}, {"tr", "Turkish"},    {"nl", "Dutch"},    {"pl", "Polish"},   {"ar", "Arabic"},
      {"th", "Thai"},       {"id", "Indonesian"}, {"sv", "Swedish"},  {"uk", "Ukrainian"}};
  // "fr_CA.UTF-8" becomes "fr"; with no separator find_first_of gives npos and the whole code
  // stays.
  code = code.substr(0, code.find_first_of("_.@"));
  auto it = names.find(code);
  return it == names.end() ? std::string("Unknown") : it->second;
}
}  // namespace

DeviceFactsValues DeviceFacts::FromHost() {
  DeviceFactsValues v;
  utsname u{};
  // If uname fails the model stays empty.
  if (uname(&u) == 0) v.model = std::string(u.machine) + " " + u.sysname;
  const char* lang = std::getenv("LC_ALL");
  // An empty LC_ALL counts as unset, so LANG decides.
  if (!lang || !*lang) lang = std::getenv("LANG");
  v.systemLanguage =
      (lang && *lang && std::string(lang) != "C" && std::string(lang) != "POSIX") ? LanguageName(lang) : "English";
  v.installMode = "DeveloperBuild";
  v.productName = "Tintora";
  return v;
}

const DeviceFactsValues& DeviceFacts::Get() {
  std::lock_guard lock(gMutex);
  if (!gValues) gValues = FromHost();
  return *gValues;
}

void DeviceFacts::Set(DeviceFactsValues values) {
  std::lock_guard lock(gMutex);
  gValues = std::move(values);
}

}  // namespace platform::sdk
