/*
 * Keeps one process-wide list of layer names in which a layer's id is its index. Names are only
 * appended, so an id stays valid once given, and a single mutex covers both lookup and insertion.
 */
#include "platform/graphics/SortingLayer.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Layers {
  std::mutex mutex;
  std::vector<std::string> names{"Default"};
};

Layers& layers() {
  static Layers l;
  return l;
}

}  // namespace

int SortingLayer::NameToID(std::string_view name) {
  auto& l = layers();
  std::lock_guard lock(l.mutex);
  for (std::size_t i = 0; i < l.names.size(); ++i)
    if (l.names[i] == name) return static_cast<int>(i);
  l.names.emplace_back(name);
  return static_cast<int>(l.names.size() - 1);
}

std::string SortingLayer::IDToName(int id) {
  auto& l = layers();
  std::lock_guard lock(l.mutex);
  if (id < 0 || id >= static_cast<int>(l.names.size())) return "";
  return l.names[static_cast<std::size_t>(id)];
}

}  // namespace platform
