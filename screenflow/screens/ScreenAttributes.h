#pragma once
/// Per-class screen information, attached to presenter types in the type registry:
///   registry.Register<HomeScreenPresenter>()...Attribute(ScreenInfoAttribute{"HomeScreenView"});
///   registry.Register<P>()...Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute{...});
/// (a popup's attribute is also found as a ScreenInfoAttribute).

#include <string>

namespace screenflow {

struct ScreenInfoAttribute {
  ScreenInfoAttribute() = default;
  explicit ScreenInfoAttribute(std::string addressableScreenPath)
      : AddressableScreenPath(std::move(addressableScreenPath)) {}
  virtual ~ScreenInfoAttribute() = default;
  /// The view template's address; also the object name a manually set-up view has under the show root.
  std::string AddressableScreenPath;
};

struct PopupInfoAttribute : ScreenInfoAttribute {
  PopupInfoAttribute() = default;
  PopupInfoAttribute(std::string addressableScreenPath, bool isEnableBlur, bool isCloseWhenTapOutside, bool isOverlay)
      : ScreenInfoAttribute(std::move(addressableScreenPath)),
        IsEnableBlur(isEnableBlur),
        IsCloseWhenTapOutside(isCloseWhenTapOutside),
        IsOverlay(isOverlay) {}
  bool IsEnableBlur = false;
  bool IsCloseWhenTapOutside = false;
  /// The view lives under the canvas's overlay root instead of the show root.
  bool IsOverlay = false;
};

}  // namespace screenflow
