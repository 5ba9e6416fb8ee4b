#pragma once
/// The signals of table loading: download progress, table-reading progress and the end of loading.

namespace datatables {

/// A share of work done, 0 to 1 (1 meaning done).
class IProgressPercent {
 public:
  virtual ~IProgressPercent() = default;
  [[nodiscard]] virtual float Percent() const = 0;
};

/// Fired with 1 in resource mode, and with 0 and then the received share of the archive while downloading.
struct LoadBlueprintDataProgressSignal : IProgressPercent {
  float percent = 0;
  [[nodiscard]] float Percent() const override { return percent; }
};

/// Tables read so far out of all tables. Fired from worker threads, one subscriber call at a time.
struct ReadBlueprintProgressSignal : IProgressPercent {
  int MaxBlueprint = 0;
  int CurrentProgress = 0;
  /// With no tables at all, loading is complete.
  [[nodiscard]] float Percent() const override {
    return MaxBlueprint <= 0 ? 1.0f : static_cast<float>(CurrentProgress) / static_cast<float>(MaxBlueprint);
  }
};

/// Table loading has ended, also when some table failed to read.
struct LoadBlueprintDataSucceedSignal {};

}  // namespace datatables
