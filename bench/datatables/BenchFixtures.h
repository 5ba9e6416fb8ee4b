#pragma once
/// Generated table texts for the benchmarks: deterministic, with quoted cells, doubled quotes and lists.

#include <string>

namespace bench_tables {

/// A level-like table of `rows` rows: Id, TemplateName, Reward, Colors, Position, Note, Weight.
inline std::string GenerateLevelTable(int rows) {
  std::string text = "Id,TemplateName,Reward,Colors,Position,Note,Weight\n";
  text.reserve(static_cast<size_t>(rows) * 90);
  for (int i = 1; i <= rows; ++i) {
    text += std::to_string(i);
    text += ",Level_";
    text += std::to_string(i % 97);
    text += ",Coin:";
    text += std::to_string(i * 10 % 1000);
    text += ",\"1,2,";
    text += std::to_string(i % 7);
    text += "\",";
    text += std::to_string(i % 13);
    text += ".5|-";
    text += std::to_string(i % 5);
    text += ".25,";
    if (i % 4 == 0) {
      text += "\"a \"\"quoted\"\" note, with comma\"";
    } else {
      text += "plain note ";
      text += std::to_string(i);
    }
    text += ",";
    text += std::to_string(i % 100);
    text += ".125\n";
  }
  return text;
}

}  // namespace bench_tables
