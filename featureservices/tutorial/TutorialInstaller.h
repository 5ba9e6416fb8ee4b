#pragma once
/// What a game calls to switch the dormant tutorial layer on; nothing in this game calls it.

#include "platform/engine/ObjectTemplate.h"

namespace platform {
class ContainerBuilder;
}

namespace featureservices::tutorial {

class TutorialInstaller {
 public:
  /// The step engine and the screen-show trigger source (initialisable singletons), the controller of the
  /// active step, and the highlight overlay made from `highlightOverlay` (the shipped "HighlightController"
  /// template, or a game's own) as the tutorial's `ITutorialHighlight`. The step engine takes every
  /// registered `IFtueCondition`; the saved progress controller comes with the other data controllers, and
  /// the scope must hold the tutorial table and the screen manager.
  static void RegisterTutorial(platform::ContainerBuilder& builder, platform::ObjectTemplatePtr highlightOverlay);
};

}  // namespace featureservices::tutorial
