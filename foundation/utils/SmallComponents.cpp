/*
 * Gathers small helpers: a frame-time overlay, a version label, file digests and hierarchy paths.
 * The overlay smooths the frame time on each update and feeds a label to ImmediateGui through a
 * drawer registered while it is enabled. The version label takes its text from GameVersion; the
 * digest and path helpers keep no state.
 */
#include "foundation/utils/SmallComponents.h"

#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/net/Md5.h"

namespace foundation {

void Fps::Start() { gameObject()->SetActive(false); }

// An exponential average: each frame contributes a tenth of its difference, so a single spike of
// 0.1 over a steady 0.02 shows as 0.028.
void Fps::Update() { deltaTime += (platform::Time::deltaTime() - deltaTime) * 0.1f; }

GuiLabel Fps::Label() const {
  // Two percent of the screen height in whole pixels: 1080 gives 21.
  const int h = platform::Screen::height() * 2 / 100;
  GuiLabel label;
  label.rect = platform::Rect{0, 0, static_cast<float>(platform::Screen::width()), static_cast<float>(h)};
  label.fontSize = h;
  label.color = c;
  label.alignment = platform::TextAnchor::UpperLeft;
  const float ms = deltaTime * 1000.0f;
  const float fps = 1.0f / deltaTime;
  label.text = platform::Format("{0:0.0} ms ({1:0.} fps)", ms, fps);
  return label;
}

void Fps::OnEnable() {
  // The drawer holds a Ref instead of the raw pointer and resolves it on each pass, adding no
  // label when it yields null or the component is inactive.
  platform::Ref<Fps> self(this);
  drawer_ = ImmediateGui::AddDrawer([self](std::vector<GuiLabel>& labels) {
    if (Fps* fps = self.get(); fps && fps->isActiveAndEnabled()) labels.push_back(fps->Label());
  });
}

void Fps::OnDisable() {
  if (drawer_) ImmediateGui::RemoveDrawer(drawer_);
  // Resetting the id makes repeated calls harmless, since OnDestroy runs this too.
  drawer_ = 0;
}

void Fps::OnDestroy() { OnDisable(); }

const std::string& GameVersion::FullInfo() {
  static const std::string text = "v1.1.2 - Build: 369 - 10/25/2024 14:09:00";
  return text;
}

void GameInfoMono::Start() {
  gameInfoText = platform::Ref<platform::Text>(GetComponent<platform::Text>());
  if (platform::Text* text = gameInfoText.get()) text->text = GameVersion::FullInfo();
  gameObject()->SetActive(false);
}

std::string MD5Utils::GetMD5HashFromFile(const std::string& fileName) {
  auto digest = platform::Md5FileHex(fileName, platform::HexCase::Upper);
  if (!digest) {
    platform::Console::LogException("MD5Utils: could not read file '" + fileName + "'");
    return {};
  }
  return *digest;
}

std::string ExtensionMethod::GetPath(const platform::Transform* current) {
  if (!current) return {};
  // The root ends the recursion, so a path has no leading slash.
  if (!current->parent()) return current->name();
  return GetPath(current->parent()) + "/" + current->name();
}

std::string ExtensionMethod::Path(const platform::GameObject* gameObject) {
  return gameObject ? GetPath(gameObject->transform()) : std::string{};
}

}  // namespace foundation
