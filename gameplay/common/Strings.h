/*
 * Derives asset addresses by putting a fixed prefix before a number or a fixed suffix after a
 * text, so gallery 3 becomes "Gallery_3" and level "a" becomes "a.icon". The input is not checked:
 * an empty text gives the bare suffix.
 */
#pragma once
/// Asset addresses the game builds from ids.

#include <string>
#include <string_view>

namespace gameplay {

struct Strings {
  /// The item category of brushes.
  static constexpr std::string_view BrushCategoryID = "Brush";

  static std::string ToGalleryAddress(int id) { return "Gallery_" + std::to_string(id); }
  static std::string ToGalleryImageAddress(int id) { return "GalleryImage_" + std::to_string(id); }
  static std::string ToSpecialAddress(int id) { return "Special_" + std::to_string(id); }
  // The view is copied into a string first, so that the suffix can be appended with +.
  static std::string ToColoredBrushAddress(std::string_view address) { return std::string(address) + ".colored"; }
  static std::string ToBaseBrushAddress(std::string_view address) { return std::string(address) + ".base"; }
  static std::string ToIconLevelAddress(std::string_view levelId) { return std::string(levelId) + ".icon"; }
  static std::string ToEmojiLevelAddress(std::string_view levelId) { return std::string(levelId) + ".emoji"; }
};

}  // namespace gameplay
