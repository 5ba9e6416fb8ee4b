/*
 * Keeps a mutex-guarded list of entries that callers add and remove by id, and walks it to run
 * their reset and residue callbacks. Each walk works on a copy taken under the lock and calls out
 * with the lock released, so a callback may itself join or leave. New entries go to the end, which
 * makes list order the join order.
 */
#include "platform/core/ResetTable.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/Console.h"

namespace platform {

ResetTable& ResetTable::Instance() {
  // Never destroyed: singletons destroyed at exit (the ad simulator, the tween manager) still leave the
  // table, in any order.
  static ResetTable* table = new ResetTable;
  return *table;
}

ResetTable::Id ResetTable::Join(std::string name, std::function<void()> reset, ResidueProbe residue) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and count up, so an id of zero matches no entry.
  Id id = ++nextId_;
  entries_.push_back(Entry{id, std::move(name), std::move(reset), std::move(residue)});
  return id;
}

void ResetTable::Leave(Id id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

std::vector<ResetTable::Entry> ResetTable::Snapshot() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool ResetTable::IsMember(Id id) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

void ResetTable::ResetAll() {
  // The mutex is not recursive: holding it across the callbacks would deadlock as soon as a reset
  // called Join or Leave.
  for (const Entry& e : Snapshot()) {
    if (!e.reset || !IsMember(e.id)) continue;  // left during this pass
    try {
      e.reset();
    } catch (const std::exception& ex) {
      Console::LogException(e.name + ": " + ex.what());
    } catch (...) {
      Console::LogException(e.name + ": unknown exception");
    }
  }
}

std::vector<ResetTable::Residue> ResetTable::Residues() const {
  std::vector<Residue> out;
  for (const Entry& e : Snapshot()) {
    if (!e.residue) continue;
    std::string what = e.residue();
    if (!what.empty()) out.push_back(Residue{e.name, std::move(what)});
  }
  return out;
}

std::vector<std::string> ResetTable::Members() const {
  std::vector<std::string> names;
  for (const Entry& e : Snapshot()) names.push_back(e.name);
  return names;
}

}  // namespace platform
