/*
 * Batches textured, coloured triangles on the CPU and sends them to OpenGL ES 3 in few draw calls.
 * Draw copies vertices and indices into one queue; a changed DrawState or a full queue makes Flush
 * upload it and issue a single draw. Calls that would alter what queued triangles see, such as a
 * new matrix, viewport or texture upload, flush first. Those that disturb bindings or masks set by
 * Apply clear haveState_, so the next Draw applies its state again. Init has to succeed on a
 * current context first; until then Draw does nothing.
 */
#include "platform/render/GlDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform::render {

namespace {
// A soft limit: Draw flushes before passing it, but a single mesh larger than this still goes out
// whole in its own batch, which the 32-bit indices allow.
constexpr std::size_t kMaxBatchVertices = 65536;

// The layout locations here must match the attribute indices that Init sets up.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The default: texture times vertex colour; a stencil pass discards below the mask's alpha cutoff.
const char* kDefaultFragment = R"(
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  if (c.a <= uCutoff) discard;
  oColor = c;
}
)";

const char* kFragmentPrelude = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uCutoff;
out vec4 oColor;
)";

// Returns 0 on failure with the shader already deleted, so the caller has nothing to free. The log
// is cut to 1023 characters, and a fixed text stands in for an empty one.
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = log[0] ? log : "unknown compile error";
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlDevice::~GlDevice() = default;

// A second call does nothing. The texture limit is read first because CreateTexture checks sizes
// against it: with the limit still 0, even the 1x1 white texture would be refused.
bool GlDevice::Init(std::string* error) {
  if (ready_) return true;
  GLint maxTex = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  maxTextureSize_ = maxTex;
  defaultProgram_ = CreateProgram(kDefaultFragment, error);
  if (!defaultProgram_) return false;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  // The vertex array records these attributes together with vbo_, and the index buffer binding
  // too, so Flush can bring back the whole layout by binding vao_.
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Stands in for a missing texture: sampling it gives 1, so the default shader outputs the plain
  // vertex colour.
  white_ = CreateTexture(1, 1, white, false, false);
  glEnable(GL_BLEND);
  // Colour blends over; the target's alpha accumulates coverage so a read-back frame is opaque where drawn.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Sized for quads, which use 4 vertices and 6 indices: 65536 vertices make 16384 quads and 98304
  // indices.
  vertices_.reserve(kMaxBatchVertices);
  indices_.reserve(kMaxBatchVertices * 3 / 2);
  ready_ = true;
  return true;
}

// The default program is in programs_ like the others, so the loop frees it as well. Of the
// textures, just the white one is deleted here; those made for callers are not tracked. Zeroing
// the target size and fbo_ makes a later ResizeTarget build the target anew.
void GlDevice::Shutdown() {
  if (!ready_) return;
  for (ProgramHandle p : programs_) glDeleteProgram(p);
  programs_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
  white_ = vbo_ = ibo_ = vao_ = fbo_ = colorRb_ = depthRb_ = 0;
  targetW_ = targetH_ = 0;
  ready_ = false;
}

ProgramHandle GlDevice::CreateProgram(const std::string& fragmentSource, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string(kFragmentPrelude) + fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL keeps an attached shader alive until its program is deleted, so both can be released now,
  // whether or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = log[0] ? log : "unknown link error";
    glDeleteProgram(p);
    return 0;
  }
  // Uniforms are stored per program and set on the one in use. uTex stays at unit 0, the unit
  // Apply binds to, while the matrix still has to be uploaded for this program, hence the dirty
  // flag.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uTex"), 0);
  boundProgram_ = p;
  matrixDirty_ = true;
  programs_.push_back(p);
  return p;
}

// Queued triangles are drawn first because binding the new texture replaces the one they sample.
TextureHandle GlDevice::CreateTexture(int width, int height, const void* rgba, bool linear, bool mipmaps) {
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return 0;
  Flush();
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The filter has to be set even without mipmaps: GL's default minifying filter expects them, and
  // a texture lacking them would count as incomplete. Mipmaps are sampled only when `linear` is
  // also set.
  GLint minFilter = linear ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  haveState_ = false;
  return t;
}

// An empty range is ignored. Flushing first lets queued triangles sample the old rows. For y0 = 64
// and y1 = 96, 32 rows are replaced, and mipmaps are then rebuilt from the whole base level.
void GlDevice::UpdateRows(TextureHandle t, int width, int y0, int y1, const void* rows, bool mipmaps) {
  if (!t || y1 <= y0) return;
  Flush();
  glBindTexture(GL_TEXTURE_2D, t);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rows);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  haveState_ = false;
}

// Queued triangles may still use the texture, so they are drawn before it goes.
void GlDevice::DeleteTexture(TextureHandle t) {
  if (!t) return;
  Flush();
  glDeleteTextures(1, &t);
  haveState_ = false;
}

// An unchanged size returns early, so this can be called each frame without reallocating.
// Otherwise the same GL names get new storage, the old contents are lost and the target is left
// bound.
bool GlDevice::ResizeTarget(int width, int height) {
  if (width == targetW_ && height == targetH_ && fbo_) return true;
  if (width <= 0 || height <= 0) return false;
  Flush();
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthRb_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  // The stored size changes only on success, so after a failure the same request is tried again
  // instead of taking the early return.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  targetW_ = width;
  targetH_ = height;
  return true;
}

// Before the first ResizeTarget fbo_ is 0, which binds the default framebuffer.
void GlDevice::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void GlDevice::Viewport(int x, int y, int w, int h) {
  Flush();
  glViewport(x, y, w, h);
}

void GlDevice::Clear(Color c, bool color, bool depthStencil) {
  Flush();
  glDisable(GL_SCISSOR_TEST);  // a clipped draw before must not narrow a whole-target clear
  ClearBits(c, color, depthStencil);
}

// Leaves the scissor as the caller set it; ClearRect depends on that to confine the clear, while
// Clear turns it off beforehand.
void GlDevice::ClearBits(Color c, bool color, bool depthStencil) {
  GLbitfield bits = 0;
  if (color) {
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depthStencil) {
    glClearStencil(0);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  // glClear obeys the write masks, and an earlier stencil mode may have switched off colour or
  // stencil writes. Since the masks change here, the cached state is dropped.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  if (bits) glClear(bits);
  haveState_ = false;
}

void GlDevice::ClearStencil() {
  Flush();
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  haveState_ = false;
}

void GlDevice::ClearRect(int x, int y, int w, int h, Color c) {
  Flush();
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  ClearBits(c, true, true);
  glDisable(GL_SCISSOR_TEST);
}

// The queue was built for the old matrix and must be drawn with it. The new one is uploaded later,
// by Apply or Flush.
void GlDevice::SetMatrix(const float m[16]) {
  Flush();
  std::memcpy(matrix_, m, sizeof matrix_);
  matrixDirty_ = true;
}

// Sets all GL state a batch depends on, so the queue must be empty of triangles from another
// state. Outside stencil mode 3 the cutoff is -1, which no alpha reaches, so nothing is discarded.
void GlDevice::Apply(const DrawState& s) {
  ProgramHandle p = s.program ? s.program : defaultProgram_;
  if (p != boundProgram_) {
    glUseProgram(p);
    boundProgram_ = p;
    matrixDirty_ = true;
  }
  if (matrixDirty_) {
    glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, matrix_);
    matrixDirty_ = false;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white_);
  // Sprite masks cut at a low alpha, like the usual sprite-mask default.
  glUniform1f(glGetUniformLocation(p, "uCutoff"), s.stencil == 3 ? 0.2f : -1.f);
  // Modes 1 and 2 test against 1 with stencil writes masked off, so drawing cannot alter the mask.
  // Mode 3 writes 1 wherever a fragment survives the cutoff and hides colour, leaving only the
  // mask's shape.
  switch (s.stencil) {
    case 0:
      glDisable(GL_STENCIL_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      break;
    case 1:
    case 2:
      glEnable(GL_STENCIL_TEST);
      glStencilMask(0x00);
      glStencilFunc(s.stencil == 1 ? GL_EQUAL : GL_NOTEQUAL, 1, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      break;
    default:
      glEnable(GL_STENCIL_TEST);
      glStencilMask(0xFF);
      glStencilFunc(GL_ALWAYS, 1, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      break;
  }
  if (s.clip) {
    glEnable(GL_SCISSOR_TEST);
    // GL rejects a negative size and would keep the previous rectangle. Clamped to 0, a clip width
    // of -5 draws nothing.
    glScissor(s.clipX, s.clipY, std::max(s.clipW, 0), std::max(s.clipH, 0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  current_ = s;
  haveState_ = true;
}

void GlDevice::Draw(const DrawState& state, const Vertex* vertices, std::size_t vertexCount,
                    const std::uint32_t* indices, std::size_t indexCount) {
  if (!ready_ || vertexCount == 0 || indexCount == 0) return;
  // Flush comes before Apply: the queued triangles belong to the state still set in GL.
  if (!haveState_ || !(state == current_)) {
    Flush();
    Apply(state);
  }
  if (vertices_.size() + vertexCount > kMaxBatchVertices) Flush();
  // Taken after a possible flush, so it matches the vertex's place in the queue. With 4 vertices
  // queued, the next mesh's indices 0, 1, 2 become 4, 5, 6.
  auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (std::size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void GlDevice::Flush() {
  if (indices_.empty()) {
    vertices_.clear();
    return;
  }
  // Covers SetMatrix followed by a Draw with an unchanged state, where Apply does not run.
  if (matrixDirty_) {
    glUniformMatrix4fv(glGetUniformLocation(boundProgram_, "uViewProj"), 1, GL_FALSE, matrix_);
    matrixDirty_ = false;
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
               indices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  vertices_.clear();
  indices_.clear();
}

void GlDevice::Finish() {
  Flush();
  glFinish();
}

// Four bytes per pixel without row padding: a 640x360 target gives 921600 bytes.
void GlDevice::ReadPixels(std::vector<std::uint8_t>& out) {
  Flush();
  glFinish();
  out.resize(static_cast<std::size_t>(targetW_) * static_cast<std::size_t>(targetH_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, targetW_, targetH_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

// Clears the whole window to opaque black, then stretches the target into the given rectangle, so
// the area around it stays black. The viewport is left at the window's size.
void GlDevice::BlitToDefault(int x, int y, int w, int h, int windowW, int windowH) {
  Flush();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowW, windowH);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);  // the blit obeys the scissor too
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, targetW_, targetH_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Rebinds the target for both reading and drawing, so later draws do not land in the window.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  haveState_ = false;
}

}  // namespace platform::render
