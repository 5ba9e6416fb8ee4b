/*
 * Holds the shared behaviour of UI graphics, namely hit testing and effective opacity, together
 * with image fill and sizing and the removal of rich-text tags. Hit tests and opacity combine the
 * graphic's own state with the canvas groups above it, so changing a parent group affects them
 * without touching the graphic. The Register functions bind the fields by name, with the common
 * ones added through one helper.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Graphic::AddRequiredComponents(GameObject& obj) { obj.GetOrAddComponent<RectTransform>(); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

// The graphic's own flags and rectangle are tested before the mask and the group walk. Alpha plays
// no part, so a fully transparent graphic can still be hit.
bool Graphic::IsRaycastHit(Vector2 screenPoint) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  RectTransform* rt = rectTransform();
  if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
  if (!RectMask2D::IsVisibleAt(gameObject(), screenPoint)) return false;  // clipped away
  return CanvasGroup::AllowsRaycasts(gameObject());
}

// A colour alpha of 0.5 inside a group of 0.5 gives 0.25.
float Graphic::visibleAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

void Image::setFillAmount(float v) { fillAmount_ = std::clamp(v, 0.f, 1.f); }

void Image::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = rectTransform()) {
    Rect r = sprite->rect();
    // With both anchors at one point sizeDelta is the size itself; with stretched anchors it would
    // be added to the parent's span.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({r.width, r.height});
  }
}

namespace {
template <class T>
void GraphicFields(ComponentTypeBuilder<T>& b) {
  b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
}  // namespace

void Image::Register(ComponentRegistry& registry) {
  auto b = registry.Register<Image>();
  GraphicFields(b);
  // Two fields need their own functions. fillAmount goes through the setter so that a loaded
  // number is clamped, and spriteObject refuses JSON and serves only to carry the sprite over when
  // one Image is copied to another.
  b.Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .Field(
          "fillAmount",
          [](Image& img, const nlohmann::json& v, const FieldContext&) {
            if (!v.is_number()) return false;
            img.setFillAmount(v.get<float>());
            return true;
          },
          [](const Image& s, Image& d) { d.fillAmount_ = s.fillAmount_; })
      .Field("sprite", &Image::spriteAddress)
      .Field(
          "spriteObject", [](Image&, const nlohmann::json&, const FieldContext&) { return false; },
          [](const Image& s, Image& d) { d.sprite = s.sprite; });
}

// Removes known tags and keeps everything else: "<b>Hi</b> <x>" becomes "Hi <x>". Tags are not
// paired, so a lone "</b>" is removed too, and names are case-sensitive, so "<B>" stays.
std::string Text::VisibleText() const {
  if (!supportRichText || text.find('<') == std::string::npos) return text;
  static const char* const kTags[] = {"color", "size", "b", "i"};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        // Steps past '<' and an optional '/', so opening and closing tags share the name check. A
        // '<' with no '>' after it is plain text.
        std::size_t n = i + 1 + (text[i + 1] == '/' ? 1 : 0);
        std::size_t end = n;
        while (end < close && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
        const std::string name = text.substr(n, end - n);
        const char next = text[end];
        bool known = false;
        for (const char* tag : kTags) known = known || name == tag;
        // The character after the name must end it or begin a value: "<color=red>" is removed,
        // while "<b2>" stays because '2' follows the name "b".
        if (known && (next == '>' || next == '=' || next == ' ')) {
          // The loop's increment then moves past the '>'.
          i = close;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

void Text::Register(ComponentRegistry& registry) {
  auto b = registry.Register<Text>();
  GraphicFields(b);
  b.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("supportRichText", &Text::supportRichText);
}

}  // namespace platform
