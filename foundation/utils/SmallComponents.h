#pragma once
/// Small pieces of the base framework: the frame-time overlay, the version label, file digests and
/// hierarchy paths.

#include <string>

#include "foundation/utils/ImmediateGui.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"

namespace foundation {

/// A debugging overlay of the smoothed frame time and rate, top-left. Hides its object when it starts.
class Fps : public platform::Behaviour {
 public:
  float deltaTime = 0;
  platform::Color c{1, 0, 0, 1};

  /// The label this overlay draws now (what `OnGUI` adds).
  [[nodiscard]] GuiLabel Label() const;

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ImmediateGui::Id drawer_ = 0;
};

/// The build's version text.
class GameVersion {
 public:
  static const std::string& FullInfo();
};

/// Writes the version text into the UI text label on its own object, then hides the object.
class GameInfoMono : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> gameInfoText;

 protected:
  void Start() override;
};

class MD5Utils {
 public:
  /// The file's MD5 digest as 32 upper-case hex digits; the empty string (and an exception line in the
  /// engine's log) when the file cannot be read.
  static std::string GetMD5HashFromFile(const std::string& fileName);
};

class ExtensionMethod {
 public:
  /// The names from the root down to `current`, joined by "/".
  static std::string GetPath(const platform::Transform* current);
  static std::string Path(const platform::GameObject* gameObject);
};

}  // namespace foundation
