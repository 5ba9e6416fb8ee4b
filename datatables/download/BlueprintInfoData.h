#pragma once
/// The record of the last table archive taken, saved with the user data under "LD-BlueprintInfoData".

#include <string>

#include "foundation/userdata/HandleUserDataServices.h"

namespace datatables {

class BlueprintInfoData : public foundation::ILocalData {
 public:
  /// MD5 of the archive, upper-case hexadecimal.
  std::string Hash;
  /// Where the archive is downloaded from.
  std::string Url;

  void Init() override {}
  /// An empty hash or address cannot name an archive: it counts as no info.
  [[nodiscard]] bool IsUsable() const { return !Hash.empty() && !Url.empty(); }
};

}  // namespace datatables
