/*
 * Holds a flat path of cubic Bezier segments in one point list, with z forced to 0. Anchors sit at
 * indices divisible by 3 with two control points between neighbours: three anchors take 7 points
 * when open and 9 when closed, the last two leading back to the start. In Automatic mode
 * RebuildAutoControls derives the controls from the anchors, so edits that could make them stale
 * run it again. Edits that take effect raise version_.
 */
#include "platform/paths/BezierPath.h"

#include <stdexcept>
#include <string>

namespace platform {
namespace {

Vector3 Flat(Vector3 p) { return {p.x, p.y, 0}; }

}  // namespace

BezierPath::BezierPath(std::span<const Vector3> anchors, bool isClosed, float autoControlLength) {
  std::vector<Vector3> a;
  a.reserve(anchors.size());
  for (auto p : anchors) a.push_back(Flat(p));
  Init(std::move(a), isClosed, autoControlLength);
}

BezierPath::BezierPath(std::span<const Vector2> anchors, bool isClosed, float autoControlLength) {
  std::vector<Vector3> a;
  a.reserve(anchors.size());
  for (auto p : anchors) a.emplace_back(p.x, p.y, 0.f);
  Init(std::move(a), isClosed, autoControlLength);
}

void BezierPath::Init(std::vector<Vector3> anchors, bool isClosed, float autoControlLength) {
  if (anchors.empty()) throw std::invalid_argument("BezierPath: a path needs at least one anchor");
  // A lone anchor is doubled so that an open path still has one segment, of zero length.
  if (anchors.size() == 1) anchors.push_back(anchors.front());
  isClosed_ = isClosed;
  autoControlLength_ = std::max(0.f, autoControlLength);
  mode_ = BezierControlMode::Automatic;
  points_.clear();
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    points_.push_back(anchors[i]);
    if (i + 1 < anchors.size() || isClosed_) {
      // These two copies only reserve the control slots; RebuildAutoControls overwrites them
      // below.
      points_.push_back(anchors[i]);
      points_.push_back(anchors[i]);
    }
  }
  RebuildAutoControls();
}

// Keeps the given controls as they are, hence Free mode. Valid counts are 4, 7, 10 and so on when
// open, and 6, 9, 12 and so on when closed.
BezierPath BezierPath::FromPoints(std::span<const Vector3> points, bool isClosed) {
  std::size_t n = points.size();
  bool ok = isClosed ? (n >= 6 && n % 3 == 0) : (n >= 4 && n % 3 == 1);
  if (!ok)
    throw std::invalid_argument("BezierPath.FromPoints: " + std::to_string(n) + " points do not make " +
                                (isClosed ? "a closed" : "an open") + " path");
  BezierPath path;
  path.isClosed_ = isClosed;
  path.mode_ = BezierControlMode::Free;
  for (auto p : points) path.points_.push_back(Flat(p));
  return path;
}

int BezierPath::NumAnchorPoints() const {
  int n = NumPoints();
  return isClosed_ ? n / 3 : (n + 2) / 3;
}

int BezierPath::NumSegments() const { return isClosed_ ? NumAnchorPoints() : NumAnchorPoints() - 1; }

// The remainder of a negative number is negative in C++, so n is added before the second one: with
// 9 points, -1 becomes 8 and 9 becomes 0.
int BezierPath::Wrap(int i) const {
  int n = NumPoints();
  return ((i % n) + n) % n;
}

// Closing appends the two controls of the segment from the last anchor to the first, placed on
// those anchors so that it runs straight until they are moved or rebuilt. Opening drops those two
// points.
void BezierPath::SetClosed(bool closed) {
  if (closed == isClosed_) return;
  if (closed) {
    Vector3 last = points_.back(), first = points_.front();
    points_.push_back(last);
    points_.push_back(first);
  } else {
    points_.resize(points_.size() - 2);
  }
  isClosed_ = closed;
  if (mode_ == BezierControlMode::Automatic) RebuildAutoControls();
  ++version_;
}

void BezierPath::MovePoint(int i, Vector3 p) {
  if (i < 0 || i >= NumPoints()) throw std::out_of_range("BezierPath.MovePoint: no point " + std::to_string(i));
  // Derived controls would be overwritten by the next rebuild, so moving one is ignored and
  // version_ stays unchanged.
  if (mode_ == BezierControlMode::Automatic && i % 3 != 0) return;
  points_[static_cast<std::size_t>(i)] = Flat(p);
  if (mode_ == BezierControlMode::Automatic) RebuildAutoControls();
  ++version_;
}

// Leaving Automatic keeps the last derived controls as a starting point; returning to it replaces
// any edited by hand.
void BezierPath::SetControlMode(BezierControlMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  if (mode_ == BezierControlMode::Automatic) RebuildAutoControls();
  ++version_;
}

void BezierPath::SetAutoControlLength(float length) {
  autoControlLength_ = std::max(0.f, length);
  if (mode_ == BezierControlMode::Automatic) RebuildAutoControls();
  ++version_;
}

// The caller must keep s from 0 to NumSegments() - 1. Only the end anchor can wrap: in a closed
// path of 9 points, segment 2 uses points 6, 7, 8 and 0.
void BezierPath::GetSegment(int s, Vector3 out[4]) const {
  int i = s * 3;
  out[0] = points_[static_cast<std::size_t>(i)];
  out[1] = points_[static_cast<std::size_t>(i + 1)];
  out[2] = points_[static_cast<std::size_t>(i + 2)];
  out[3] = points_[static_cast<std::size_t>(Wrap(i + 3))];
}

// Reads only anchors and writes only controls, so the visiting order does not matter. For an
// anchor at (0,0) between (-10,0) and (10,0), dir is (1,0), and a control length of 0.3 puts the
// controls at (-3,0) and (3,0).
void BezierPath::RebuildAutoControls() {
  int anchors = NumAnchorPoints();
  for (int a = 0; a < anchors; ++a) {
    Vector3 p = points_[static_cast<std::size_t>(a) * 3];
    bool hasPrev = isClosed_ || a > 0, hasNext = isClosed_ || a < anchors - 1;
    // At an open end the anchor stands in for the missing neighbour, so that side adds no
    // direction, and its control is not written.
    Vector3 prev = hasPrev ? points_[static_cast<std::size_t>(Wrap(a * 3 - 3))] : p;
    Vector3 next = hasNext ? points_[static_cast<std::size_t>(Wrap(a * 3 + 3))] : p;
    float dPrev = (p - prev).magnitude(), dNext = (next - p).magnitude();
    // The tangent bisects the corner: the sum of the unit directions towards the neighbours.
    Vector3 dir = ((next - p).normalized() - (prev - p).normalized()).normalized();
    // Each control's distance scales with its own side, so a short segment next to a long one gets
    // a short handle.
    if (hasPrev) points_[static_cast<std::size_t>(Wrap(a * 3 - 1))] = p - dir * (dPrev * autoControlLength_);
    if (hasNext) points_[static_cast<std::size_t>(a * 3 + 1)] = p + dir * (dNext * autoControlLength_);
  }
}

Vector3 BezierPath::Evaluate(int s, float t) const {
  Vector3 q[4];
  GetSegment(s, q);
  return EvaluateSegment(q, t);
}

// The change of position per unit of t, not a unit vector: at t = 0 it is three times q[1] - q[0],
// so it is zero there when the first control lies on its anchor.
Vector3 BezierPath::Derivative(int s, float t) const {
  Vector3 q[4];
  GetSegment(s, q);
  float u = 1 - t;
  return (q[1] - q[0]) * (3 * u * u) + (q[2] - q[1]) * (6 * u * t) + (q[3] - q[2]) * (3 * t * t);
}

}  // namespace platform
