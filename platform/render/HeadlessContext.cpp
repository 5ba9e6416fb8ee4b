/*
 * Creates an OpenGL ES 3 context that has no window or surface, for rendering into framebuffer
 * objects. Create leaves the context current on the calling thread, and the object owns it until
 * destroyed. Software rendering is just a default here: a value already set in the environment is
 * kept.
 */
#include "platform/render/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

namespace platform::render {

std::unique_ptr<HeadlessContext> HeadlessContext::Create(std::string* error) {
  // Gives the message the error code of the last EGL call on this thread, in hex: EGL_BAD_ALLOC
  // shows as 0x3003.
  auto fail = [error](const char* what) -> std::unique_ptr<HeadlessContext> {
    if (error)
      *error = std::string(what) + " (EGL error 0x" + [] {
        char b[16];
        std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(eglGetError()));
        return std::string(b);
      }() + ")";
    return nullptr;
  };
  // Tests and CI must not depend on a GPU driver: Mesa's software rasteriser gives the same pixels everywhere.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // Without a display this asks for client extensions, which can be read before anything is
  // initialised; null means EGL cannot answer that.
  const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!exts || !std::strstr(exts, "EGL_MESA_platform_surfaceless"))
    return fail("EGL has no surfaceless platform (is Mesa's libegl-mesa0 installed?)");
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT missing");
  EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) return fail("eglInitialize failed");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    eglTerminate(dpy);
    return fail("eglBindAPI(GLES) failed");
  }
  // A surface type of 0 asks for no surface support. Left out, EGL would default to window
  // configs, which a surfaceless display need not have.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(dpy, configAttribs, &config, 1, &count);
  const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // With no matching config the context is requested without one.
  EGLContext ctx = eglCreateContext(dpy, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    eglTerminate(dpy);
    return fail("no GLES 3.0 context");
  }
  // With no surfaces there is no usable default framebuffer, so drawing needs a framebuffer
  // object.
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    return fail("eglMakeCurrent failed");
  }
  std::unique_ptr<HeadlessContext> c(new HeadlessContext());
  c->display_ = dpy;
  c->context_ = ctx;
  // Needs the current context; a null answer leaves the name empty.
  if (auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) c->renderer_ = r;
  return c;
}

HeadlessContext::~HeadlessContext() {
  if (!display_) return;
  // A context that is still current is only marked for deletion, so it is released first. This
  // releases whatever context the thread has current, so another one needs MakeCurrent before
  // further GL calls.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  // The display is shared per process by EGL; terminating it would break a second context.
}

void HeadlessContext::MakeCurrent() {
  if (display_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace platform::render
