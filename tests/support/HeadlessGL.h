#pragma once
/// The offscreen renderer the drawing tests share: made once per process, null (with the reason on stderr)
/// where the machine has no headless OpenGL ES 3, in which case those tests skip.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace testsupport {

inline platform::render::HeadlessRenderBackend* HeadlessBackend() {
  static std::shared_ptr<platform::render::HeadlessRenderBackend> backend = [] {
    std::string error;
    auto b = platform::render::HeadlessRenderBackend::Create(&error);
    if (!b) std::fprintf(stderr, "headless GL unavailable: %s\n", error.c_str());
    return b;
  }();
  return backend.get();
}

}  // namespace testsupport
