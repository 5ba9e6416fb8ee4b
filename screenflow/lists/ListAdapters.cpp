/*
 * Supplies the non-template parts of the list adapters: the error for a cell without its view, and
 * the name-keyed template and size tables that a multiple-template list looks up when it makes and
 * sizes cells.
 */
#include "screenflow/lists/ListAdapters.h"

namespace screenflow::detail {

void ThrowMissingCellView(const std::string& adapter, const std::string& view, int index) {
  throw std::logic_error(adapter + ": the cell of item " + std::to_string(index) + " has no " + view);
}

}  // namespace screenflow::detail

namespace screenflow {

void MultipleTemplatesParams::InitIfNeeded(const platform::RecyclingScrollView& adapter) {
  for (auto& ref : itemTemplates) {
    platform::RectTransform* tpl = ref.get();
    if (!tpl) throw platform::ScrollViewError("MultipleTemplatesParams: an item template is missing");
    platform::Rect r = tpl->rect();
    const std::string& name = tpl->gameObject()->name();
    if (r.width <= 0 || r.height <= 0)
      throw platform::ScrollViewError("MultipleTemplatesParams: item template '" + name +
                                      "' needs a width and a height above 0");
    ItemTemplates[name] = ref;
    // For a 120 by 80 template, a horizontal list stores 120 and a vertical one 80; with the flag
    // off, both store the adapter's default.
    ItemSizes[name] =
        templateControlsDefaultItemSize ? (adapter.horizontal ? r.width : r.height) : adapter.defaultItemSize;
  }
}

}  // namespace screenflow
