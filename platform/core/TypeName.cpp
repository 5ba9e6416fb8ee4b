/*
 * Demangles a type_info name and splits it at its outermost "::" separators: what stands before
 * the last one becomes the dotted namespace, the rest the simple name.
 */
#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {

QualifiedTypeName SplitTypeName(const std::type_info& info) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                   std::free);
  const std::string full = status == 0 && demangled ? demangled.get() : info.name();
  // Split at the "::" outside template arguments and parentheses.
  QualifiedTypeName result;
  std::size_t depth = 0;
  std::size_t start = 0;
  auto addScope = [&result](std::string_view scope) {
    if (scope.empty() || scope == "(anonymous namespace)") return;
    if (!result.nameSpace.empty()) result.nameSpace += '.';
    result.nameSpace += scope;
  };
  // For a::b::Box<c::D> the splits at offsets 1 and 4 give "a.b" and "Box<c::D>"; the "::" between
  // the angle brackets is at depth 1 and is passed over.
  for (std::size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if ((c == '>' || c == ')') && depth > 0) {
      --depth;
    } else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
      addScope(std::string_view(full).substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  result.name = full.substr(start);
  return result;
}

}  // namespace platform
