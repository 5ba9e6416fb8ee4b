#pragma once
/// Names of C++ types as written in code, for registries that take a type's name from the type itself.

#include <string>
#include <typeinfo>

namespace platform {

/// A type's name split the way the registries store it.
struct QualifiedTypeName {
  std::string name;       ///< the simple name, template arguments included ("Widget", "Box<int>")
  std::string nameSpace;  ///< enclosing namespaces and classes joined by "." ("foundation", "a.b.Outer"); anonymous
                          ///< ones left out
};

/// The demangled name of `info`, split into namespace and simple name.
[[nodiscard]] QualifiedTypeName SplitTypeName(const std::type_info& info);

}  // namespace platform
