#pragma once
/// A text or binary file shipped with the game.

#include <memory>
#include <string>

namespace platform {

class TextAsset {
 public:
  TextAsset(std::string name_, std::string text_) : name(std::move(name_)), text(std::move(text_)) {}
  std::string name;
  /// The file's bytes as they are.
  std::string text;
};

}  // namespace platform
