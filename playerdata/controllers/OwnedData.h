#pragma once
/// How a controller's one saved-data field is made known to the user-data manager: a registered member
/// marked with the saved class it holds.

#include <any>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/di/TypeRegistry.h"

namespace playerdata {

/// Counters and levels stop at the largest int instead of wrapping to a negative number.
inline void SaturatingIncrement(int& value) {
  if (value < std::numeric_limits<int>::max()) ++value;
}

/// On a controller's member: it holds the container's instance of `dataType`.
struct OwnedDataFieldAttribute {
  platform::TypeId dataType;
  /// The member's value (as `MemberInfo::get` gives it) as the saved data object.
  std::function<std::shared_ptr<foundation::ILocalData>(const std::any&)> read;
};

/// Registers `field` (a `std::shared_ptr<Data>` of the controller) as its non-public owned-data member.
template <class C, class Data>
void OwnedDataField(platform::TypeBuilder<C>& builder, std::string name, std::shared_ptr<Data> C::*field) {
  builder.Member(std::move(name), field)
      .NonPublic()
      .MemberAttribute(OwnedDataFieldAttribute{platform::TypeId::Of<Data>(),
                                               [](const std::any& value) -> std::shared_ptr<foundation::ILocalData> {
                                                 return std::any_cast<const std::shared_ptr<Data>&>(value);
                                               }});
}

}  // namespace playerdata
