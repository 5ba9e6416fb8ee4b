#pragma once
/// The one table of process-wide state that `Engine::Reset()` returns to its start: every singleton that
/// keeps per-run state (frame hooks, parked coroutines, queued input, tweens, sound hooks, ...) joins it
/// once, with how to reset it and how to tell what it still holds. Tests call `Residues()` after a reset
/// to prove nothing leaks from one test into the next.
///
/// Registries filled once at start-up (types, component types, JSON codecs, sequence types) are
/// configuration, not run state: they do not join.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class ResetTable {
 public:
  using Id = std::uint64_t;
  /// What a member still holds after a reset, in words; empty when it holds nothing.
  using ResidueProbe = std::function<std::string()>;

  static ResetTable& Instance();

  /// `reset` runs at every `ResetAll`, in join order (null: the member is reset by the engine itself and
  /// only reports). `residue` (optional) reports what is left.
  Id Join(std::string name, std::function<void()> reset, ResidueProbe residue = {});
  void Leave(Id id);

  /// Runs every member's reset in join order; a member joined or left during the pass is seen from the
  /// next pass. An exception from one is logged and the others still run.
  void ResetAll();

  struct Residue {
    std::string member;
    std::string what;
  };
  /// The members that report state left, in join order.
  [[nodiscard]] std::vector<Residue> Residues() const;
  /// The names of all members, in join order.
  [[nodiscard]] std::vector<std::string> Members() const;

 private:
  struct Entry {
    Id id;
    std::string name;
    std::function<void()> reset;
    ResidueProbe residue;
  };
  std::vector<Entry> Snapshot() const;
  bool IsMember(Id id) const;

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  Id nextId_ = 0;
};

}  // namespace platform
