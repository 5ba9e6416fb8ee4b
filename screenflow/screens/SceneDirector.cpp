/*
 * Holds one process-wide scene name and derives short type names, the two halves of a screen id.
 */
#include "screenflow/screens/SceneDirector.h"

#include <cxxabi.h>

#include <cstdlib>

namespace screenflow {

std::string& SceneDirector::CurrentSceneName() {
  static std::string name;
  return name;
}

std::string SimpleTypeName(const std::type_info& type) {
  if (const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(platform::TypeId(type)))
    return info->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // "ns::Outer<ns::Arg>" -> "Outer"
  if (auto lt = full.find('<'); lt != std::string::npos) full.erase(lt);
  // Template arguments are cut first, so a "::" inside them is not taken for the last separator:
  // "a::B<c::D>" becomes "a::B", then "B".
  if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}

}  // namespace screenflow
