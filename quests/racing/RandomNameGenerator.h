#pragma once
/// Made-up player names for the simulated racers, in seven kinds (first names, first name and initial,
/// handles, handles with a number, animal pairs, two-word tags, short caps).

#include <random>
#include <string>

namespace quests {

class RandomNameGenerator {
 public:
  static constexpr int kKinds = 7;
  /// A name of `kind` (1 to 7; others are read as 1), drawn with `random`.
  [[nodiscard]] static std::string Generate(int kind, std::mt19937_64& random);
};

}  // namespace quests
