#pragma once
/// Checks a level or gallery picture template before it is built, so that broken content fails with an
/// error naming the template and the part, not with a half-built picture.

#include "platform/engine/Template.h"

namespace gameplay {

/// Throws std::invalid_argument("Level picture '<name>': ...") when the root has no Level, there is no
/// part, a part's outline is missing or open while it asks for a painting region, it offers fewer than
/// three colours, its correct index is out of range, or a reference names no object of the template.
void CheckLevelPicture(const platform::ObjectTemplate& tpl);
/// Throws std::invalid_argument("Gallery picture '<name>': ...") when the root has no Gallery, its
/// container reference is missing or broken, or there is no part with a sprite.
void CheckGalleryPicture(const platform::ObjectTemplate& tpl);

}  // namespace gameplay
