/*
 * Keeps a process-wide list of label drawers behind a mutex, which a draw pass copies and then
 * runs in order.
 */
#include "foundation/utils/ImmediateGui.h"

#include <mutex>
#include <utility>

namespace foundation {

namespace {
struct Drawers {
  std::mutex mutex;
  std::vector<std::pair<ImmediateGui::Id, ImmediateGui::Drawer>> list;
  // Incremented before use, so the first id is 1 and 0 stays free to mean no drawer.
  ImmediateGui::Id next = 0;
};
Drawers& State() {
  static Drawers drawers;
  return drawers;
}
}  // namespace

ImmediateGui::Id ImmediateGui::AddDrawer(Drawer drawer) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.list.emplace_back(++s.next, std::move(drawer));
  return s.next;
}

void ImmediateGui::RemoveDrawer(Id id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.list, [id](const auto& e) { return e.first == id; });
}

std::vector<GuiLabel> ImmediateGui::Draw() {
  decltype(State().list) snapshot;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Drawers run after the lock is released, so they can add or remove drawers without
    // deadlocking; such changes show from the next pass.
    snapshot = s.list;
  }
  std::vector<GuiLabel> labels;
  for (auto& [id, drawer] : snapshot)
    if (drawer) drawer(labels);
  return labels;
}

}  // namespace foundation
