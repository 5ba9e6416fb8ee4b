#pragma once
/// A path of cubic Bézier segments in the xy plane, open or closed.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// How the control points of a path are kept.
enum class BezierControlMode : std::uint8_t {
  Free,       ///< control points as given
  Automatic,  ///< derived from the neighbouring anchors, scaled by the auto control length
};

class BezierPath {
 public:
  /// A path through `anchors` (z is dropped: the path lies in the xy plane) with automatic control
  /// points. An auto control length of 0 gives straight segments.
  BezierPath(std::span<const Vector3> anchors, bool isClosed = false, float autoControlLength = 0.3f);
  BezierPath(std::span<const Vector2> anchors, bool isClosed = false, float autoControlLength = 0.3f);

  /// A path from the full point list: anchor, control, control, anchor, ... For a closed path the list ends
  /// with the two controls of the closing segment. Throws std::invalid_argument on a wrong count.
  static BezierPath FromPoints(std::span<const Vector3> points, bool isClosed);

  bool IsClosed() const { return isClosed_; }
  void SetClosed(bool closed);
  int NumPoints() const { return static_cast<int>(points_.size()); }
  int NumAnchorPoints() const;
  int NumSegments() const;
  /// Point i of the full list (anchors at multiples of 3).
  Vector3 GetPoint(int i) const { return points_[static_cast<std::size_t>(i)]; }
  Vector3 GetAnchor(int a) const { return points_[static_cast<std::size_t>(a) * 3]; }
  /// Moves point i; with automatic controls only anchors may move, and the controls follow.
  void MovePoint(int i, Vector3 p);
  /// The four points of segment s: anchor, control, control, anchor.
  void GetSegment(int s, Vector3 out[4]) const;

  BezierControlMode ControlMode() const { return mode_; }
  void SetControlMode(BezierControlMode mode);
  float AutoControlLength() const { return autoControlLength_; }
  void SetAutoControlLength(float length);

  /// Point on segment s at parameter t in [0, 1].
  Vector3 Evaluate(int s, float t) const;
  /// The cubic through the four points of one segment at t; `Evaluate` is this on the segment's points.
  static Vector3 EvaluateSegment(const Vector3 (&q)[4], float t) {
    float u = 1 - t;
    return q[0] * (u * u * u) + q[1] * (3 * u * u * t) + q[2] * (3 * u * t * t) + q[3] * (t * t * t);
  }
  /// First derivative on segment s at t.
  Vector3 Derivative(int s, float t) const;

  /// Grows by one on every change; holders of derived data rebuild when it differs.
  std::uint64_t Version() const { return version_; }

 private:
  BezierPath() = default;
  void Init(std::vector<Vector3> anchors, bool isClosed, float autoControlLength);
  void RebuildAutoControls();
  int Wrap(int i) const;

  std::vector<Vector3> points_;
  bool isClosed_ = false;
  BezierControlMode mode_ = BezierControlMode::Automatic;
  float autoControlLength_ = 0.3f;
  std::uint64_t version_ = 0;
};

}  // namespace platform
