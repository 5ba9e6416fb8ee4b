#pragma once
/// Fired around every runtime permission request, so that the ad wrapper can tell that the next resume comes
/// from the permission dialog.

namespace ads {

struct OnRequestPermissionStartSignal {};
struct OnRequestPermissionCompleteSignal {
  bool IsGranted = false;
};

}  // namespace ads
