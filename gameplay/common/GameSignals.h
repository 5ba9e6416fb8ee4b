#pragma once
/// The game's own signals, declared in the main scene's scope.

#include <string>
#include <utility>

namespace gameplay {

/// Shows the brush item with this id.
struct ChangeBrushSignal {
  std::string BrushID;
};

/// The player (or the waiting state after the first start) starts the level.
struct TapToStartSignal {};

/// Whether a level picture is in place for the colour picker.
struct ChangeStatusColorPickerSignal {
  explicit ChangeStatusColorPickerSignal(bool picked) : Picked(picked) {}
  bool Picked = false;
};

/// Loading of a level or a gallery begins.
struct EnterVoidStateSignal {};

/// A gallery picture is in place.
struct GalleryStartedSignal {
  int ID = 0;
};

/// The player asked to undo the current part.
struct UndoSignal {};

}  // namespace gameplay
