/*
 * Builds made-up player names by drawing words from fixed lists and joining them in the pattern
 * that the kind selects. Generate is the only entry point; it keeps no state of its own, and its
 * draws advance the caller's random engine, so making a name also shifts whatever the caller draws
 * next.
 */
#include "quests/racing/RandomNameGenerator.h"

#include <array>
#include <string_view>

namespace quests {

namespace {

constexpr std::array<std::string_view, 24> kFirst{"Mia",   "Leo",   "Ava",  "Noah",  "Yuki", "Lucas", "Sofia", "Arjun",
                                                  "Emma",  "Kenji", "Lina", "Mateo", "Zara", "Omar",  "Nina",  "Ivan",
                                                  "Chloe", "Minh",  "Aiko", "Diego", "Hana", "Tariq", "Elif",  "Jonas"};
constexpr std::array<std::string_view, 16> kAdjective{"Happy",  "Swift",  "Bright", "Lucky",  "Brave", "Calm",
                                                      "Sunny",  "Clever", "Bold",   "Gentle", "Quick", "Merry",
                                                      "Cosmic", "Pastel", "Vivid",  "Golden"};
constexpr std::array<std::string_view, 16> kNoun{"Brush",   "Palette", "Crayon", "Canvas", "Pixel", "Sketch",
                                                 "Rainbow", "Doodle",  "Easel",  "Marker", "Ink",   "Color",
                                                 "Stroke",  "Shade",   "Tint",   "Hue"};
constexpr std::array<std::string_view, 12> kAnimal{"Fox",   "Otter", "Panda",  "Koala", "Tiger", "Owl",
                                                   "Bunny", "Whale", "Kitten", "Puppy", "Hawk",  "Lynx"};

// Both bounds of the distribution are inclusive, hence size() - 1. The list must not be empty, or
// that subtraction would wrap round to a huge index.
template <class A>
std::string_view Pick(const A& list, std::mt19937_64& random) {
  return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
}

int Number(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

}  // namespace

std::string RandomNameGenerator::Generate(int kind, std::mt19937_64& random) {
  switch (kind) {
    case 2: {
      std::string name(Pick(kFirst, random));
      name += ' ';
      // Number includes both ends, so 0 to 25 covers A to Z; a draw of 10 after Mia gives "Mia K."
      name += static_cast<char>('A' + Number(random, 0, 25));
      name += '.';
      return name;
    }
    case 3:
      return std::string(Pick(kAdjective, random)) + std::string(Pick(kNoun, random));
    case 4:
      // The number has two or three digits, as in Pixel42.
      return std::string(Pick(kNoun, random)) + std::to_string(Number(random, 10, 999));
    case 5:
      return std::string(Pick(kAdjective, random)) + std::string(Pick(kAnimal, random));
    case 6:
      return std::string(Pick(kFirst, random)) + "_" + std::string(Pick(kAnimal, random));
    case 7: {
      std::string name(Pick(kNoun, random));
      // Only a to z are shifted, so Ink becomes INK; the capital passes through unchanged.
      for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      return name;
    }
    // Kind 1 lands here together with any value outside 2 to 7.
    default:
      return std::string(Pick(kFirst, random));
  }
}

}  // namespace quests
