#include "screenflow/lists/ListAdapters.h"

namespace screenflow::detail {

void ThrowMissingCellView(const std::string& adapter, const std::string& view, int index) {
  throw std::logic_error(adapter + ": the cell of item " + std::to_string(index) + " has no " + view);
}

}  // namespace screenflow::detail
