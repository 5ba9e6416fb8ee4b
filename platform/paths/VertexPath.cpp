#include "platform/paths/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace platform {
namespace {

// Enough pieces for any outline a level holds, and a cap so a tiny spacing cannot exhaust memory.
constexpr int kMaxPiecesPerSegment = 1 << 16;

// Loading a picture samples every outline finely; four samples go at a time. Each lane does the very
// operations, in the very order, that `BezierPath::EvaluateSegment` and `Vector3::magnitude` do one sample
// at a time, so the vertices (and the keys of the rasters stored with them) are the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

Lanes Load(const std::vector<float>& v, std::size_t at) {
  Lanes out;
  std::memcpy(&out, v.data() + at, sizeof out);
  return out;
}

Lanes SquareRoot(Lanes v) {
#if defined(__SSE__)
  return _mm_sqrt_ps(v);
#else
  for (int k = 0; k < 4; ++k) v[k] = std::sqrt(v[k]);
  return v;
#endif
}

// The points at t = j / count, j = 0 .. count, of one segment, and the polyline's length up to each.
class SegmentSampler {
 public:
  void Sample(const Vector3 (&q)[4], int count, std::vector<float>& arc) {
    const std::size_t n = static_cast<std::size_t>(count) + 1;
    // Grown only: every entry below n is written before it is read.
    for (auto* v : {&x_, &y_, &z_, &steps_})
      if (v->size() < n) v->resize(n);
    arc.resize(n);
    const float c = static_cast<float>(count);
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
      const float f = static_cast<float>(j);  // exact: a count stays far below 2^24
      const Lanes t = Lanes{f, f + 1, f + 2, f + 3} / c;
      const Lanes u = 1 - t;
      const Lanes a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      const Lanes px = q[0].x * a + q[1].x * b + q[2].x * d + q[3].x * e;
      const Lanes py = q[0].y * a + q[1].y * b + q[2].y * d + q[3].y * e;
      const Lanes pz = q[0].z * a + q[1].z * b + q[2].z * d + q[3].z * e;
      std::memcpy(x_.data() + j, &px, sizeof px);
      std::memcpy(y_.data() + j, &py, sizeof py);
      std::memcpy(z_.data() + j, &pz, sizeof pz);
    }
    for (; j < n; ++j) {
      const Vector3 p = BezierPath::EvaluateSegment(q, static_cast<float>(j) / c);
      x_[j] = p.x;
      y_[j] = p.y;
      z_[j] = p.z;
    }
    // Each step's length, then their running sum in order.
    std::size_t k = 1;
    for (; k + 4 <= n; k += 4) {
      const Lanes dx = Load(x_, k) - Load(x_, k - 1), dy = Load(y_, k) - Load(y_, k - 1);
      const Lanes dz = Load(z_, k) - Load(z_, k - 1);
      const Lanes m = SquareRoot(dx * dx + dy * dy + dz * dz);
      std::memcpy(steps_.data() + k, &m, sizeof m);
    }
    for (; k < n; ++k) steps_[k] = (first(k) - first(k - 1)).magnitude();
    arc[0] = 0;
    for (std::size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + steps_[i];
  }
  Vector3 first(std::size_t j = 0) const { return {x_[j], y_[j], z_[j]}; }

 private:
  std::vector<float> x_, y_, z_, steps_;
};

}  // namespace

VertexPath::VertexPath(const BezierPath& path, float spacing) : isClosedLoop_(path.IsClosed()) {
  int segments = path.NumSegments();
  std::vector<float> arc;
  thread_local SegmentSampler fine;  // its buffers outlive one path: a level samples dozens
  for (int s = 0; s < segments; ++s) {
    Vector3 q[4];
    path.GetSegment(s, q);  // once: every sample below is on this segment
    // Arc length by fine sampling first, then pieces of equal arc length.
    int samples = 32;
    auto sample = [&](int count) { fine.Sample(q, count, arc); };
    sample(samples);
    float segLen = arc.back();
    int pieces = 1;
    if (spacing > 0 && std::isfinite(spacing) && segLen > 0) {
      double want = std::round(static_cast<double>(segLen) / spacing);
      pieces = static_cast<int>(std::clamp(want, 1.0, static_cast<double>(kMaxPiecesPerSegment)));
    }
    if (pieces * 16 > samples) {
      samples = std::min(pieces * 16, kMaxPiecesPerSegment * 16);
      sample(samples);
      segLen = arc.back();
    }
    points_.push_back(fine.first());
    std::size_t k = 0;
    for (int j = 1; j < pieces; ++j) {
      float target = segLen * static_cast<float>(j) / static_cast<float>(pieces);
      while (k + 1 < arc.size() && arc[k + 1] < target) ++k;
      float span = arc[k + 1] - arc[k];
      float f = span > 0 ? (target - arc[k]) / span : 0.f;
      float t = (static_cast<float>(k) + f) / static_cast<float>(samples);
      points_.push_back(BezierPath::EvaluateSegment(q, t));
    }
  }
  if (!isClosedLoop_) {
    Vector3 q[4];
    path.GetSegment(std::max(0, segments - 1), q);
    points_.push_back(q[3]);
  }
  Finish();
}

VertexPath::VertexPath(std::vector<Vector3> vertices, bool isClosedLoop)
    : points_(std::move(vertices)), isClosedLoop_(isClosedLoop) {
  Finish();
}

void VertexPath::Finish() {
  std::size_t n = points_.size();
  std::size_t edges = n == 0 ? 0 : (isClosedLoop_ ? n : n - 1);
  cumulative_.assign(edges + 1, 0.f);
  for (std::size_t e = 0; e < edges; ++e)
    cumulative_[e + 1] = cumulative_[e] + (points_[(e + 1) % n] - points_[e]).magnitude();
  length_ = cumulative_.back();
  tangents_.assign(n, Vector3{});
  for (std::size_t i = 0; i < n; ++i) {
    bool first = i == 0, last = i + 1 == n;
    Vector3 prev = (first && !isClosedLoop_) ? points_[i] : points_[(i + n - 1) % n];
    Vector3 next = (last && !isClosedLoop_) ? points_[i] : points_[(i + 1) % n];
    Vector3 t = ((next - points_[i]).normalized() + (points_[i] - prev).normalized()).normalized();
    tangents_[i] = t;
  }
}

VertexPath::Lookup VertexPath::Find(float dst, EndOfPathRule rule) const {
  int edge = -1;
  return FindFrom(dst, rule, edge);
}

VertexPath::Lookup VertexPath::FindFrom(float dst, EndOfPathRule rule, int& edge) const {
  int n = NumPoints();
  if (n <= 1 || !(length_ > 0)) return {0, 0, 0};
  if (!std::isfinite(dst)) dst = 0;
  if (rule == EndOfPathRule::Loop) {
    if (!(dst >= 0 && dst < length_)) {  // fmod would give dst itself
      dst = std::fmod(dst, length_);
      if (dst < 0) dst += length_;
    }
  } else {
    dst = std::clamp(dst, 0.f, length_);
  }
  // e: the last vertex whose distance is at most dst (what upper_bound finds, less one).
  const int size = static_cast<int>(cumulative_.size());
  int e;
  if (edge >= 0 && edge < size && !(dst < cumulative_[static_cast<std::size_t>(edge)])) {
    e = edge;
    while (e + 1 < size && !(dst < cumulative_[static_cast<std::size_t>(e + 1)])) ++e;
  } else {
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), dst);
    e = static_cast<int>(it - cumulative_.begin()) - 1;
  }
  edge = std::max(e, 0);
  int edges = size - 1;
  e = std::clamp(e, 0, edges - 1);
  float span = cumulative_[e + 1] - cumulative_[e];
  float t = span > 0 ? std::clamp((dst - cumulative_[e]) / span, 0.f, 1.f) : 0.f;
  return {e, (e + 1) % n, t};
}

Vector3 VertexPath::DirectionAt(const Lookup& l) const {
  Vector3 d = Vector3::LerpUnclamped(tangents_[l.a], tangents_[l.b], l.t).normalized();
  if (d == Vector3{}) d = (points_[l.b] - points_[l.a]).normalized();
  return d;
}

Vector3 VertexPath::GetPointAtDistance(float dst, EndOfPathRule rule) const {
  if (points_.empty()) return {};
  return PointAt(Find(dst, rule));
}

Vector3 VertexPath::GetDirectionAtDistance(float dst, EndOfPathRule rule) const {
  if (points_.size() < 2 || !(length_ > 0)) return {};
  return DirectionAt(Find(dst, rule));
}

std::optional<std::pair<Vector3, Vector3>> VertexPath::LastSample(float from, float to, float step,
                                                                  EndOfPathRule rule) const {
  if (!(step > 0)) return std::nullopt;
  // The distances summed exactly as SampleEvery sums them, so the last one is the same float.
  std::optional<float> last;
  for (float d = from; d < to;) {
    last = d;
    const float next = d + step;
    if (next == d) break;
    d = next;
  }
  if (!last) return std::nullopt;
  if (points_.empty()) return std::pair<Vector3, Vector3>{};
  const Lookup l = Find(*last, rule);
  const bool hasDirection = points_.size() >= 2 && length_ > 0;
  return std::pair<Vector3, Vector3>{PointAt(l), hasDirection ? DirectionAt(l) : Vector3{}};
}

void VertexPath::SampleEvery(float from, float to, float step, EndOfPathRule rule,
                             std::vector<std::pair<Vector3, Vector3>>& out) const {
  if (!(step > 0)) return;
  const bool hasDirection = points_.size() >= 2 && length_ > 0;
  if (const double span = static_cast<double>(to) - static_cast<double>(from); span > 0 && span / step < 1e7)
    out.reserve(out.size() + static_cast<std::size_t>(span / step) + 2);
  int edge = -1;
  for (float d = from; d < to;) {
    if (points_.empty()) {
      out.emplace_back(Vector3{}, Vector3{});
    } else {
      const Lookup l = FindFrom(d, rule, edge);
      out.emplace_back(PointAt(l), hasDirection ? DirectionAt(l) : Vector3{});
    }
    const float next = d + step;
    if (next == d) break;
    d = next;
  }
}

}  // namespace platform
