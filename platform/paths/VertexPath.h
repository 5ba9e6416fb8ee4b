#pragma once
/// An evenly spaced polyline of a Bézier path. Anchors are always vertices, so corners stay sharp.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/paths/BezierPath.h"

namespace platform {

/// What a distance beyond the ends of a path means.
enum class EndOfPathRule : std::uint8_t {
  Loop,  ///< the distance wraps around
  Stop,  ///< the distance is held at the ends
};

class VertexPath {
 public:
  /// Vertices about `spacing` world units apart along each segment (at least one piece per segment).
  explicit VertexPath(const BezierPath& path, float spacing = 0.05f);
  /// A polyline through the given vertices as they are.
  VertexPath(std::vector<Vector3> vertices, bool isClosedLoop);

  /// Total length, the closing edge included for a closed loop.
  float length() const { return length_; }
  bool isClosedLoop() const { return isClosedLoop_; }
  int NumPoints() const { return static_cast<int>(points_.size()); }
  Vector3 GetPoint(int i) const { return points_[static_cast<std::size_t>(i)]; }
  const std::vector<Vector3>& localPoints() const { return points_; }
  /// Distance along the path of every vertex (one more entry, the total, for a closed loop).
  const std::vector<float>& cumulativeLengthAtEachVertex() const { return cumulative_; }

  /// The point at a distance along the path. An empty path gives the origin.
  Vector3 GetPointAtDistance(float dst, EndOfPathRule rule = EndOfPathRule::Loop) const;
  /// The unit tangent at a distance along the path; zero for a path without length.
  Vector3 GetDirectionAtDistance(float dst, EndOfPathRule rule = EndOfPathRule::Loop) const;

  /// Point and unit tangent at `from`, `from + step`, ... while below `to` (the sum taken in float, as a
  /// caller stepping by hand would): exactly what `GetPointAtDistance` and `GetDirectionAtDistance` give at
  /// each distance, found in one walk along the path instead of a search per sample. A step that is not
  /// positive, or lost in the distance's precision, ends the samples.
  void SampleEvery(float from, float to, float step, EndOfPathRule rule,
                   std::vector<std::pair<Vector3, Vector3>>& out) const;
  /// The last of the samples `SampleEvery` gives for the same arguments, found without the others;
  /// none when it gives none.
  std::optional<std::pair<Vector3, Vector3>> LastSample(float from, float to, float step, EndOfPathRule rule) const;

 private:
  struct Lookup {
    int a, b;
    float t;
  };
  void Finish();
  Lookup Find(float dst, EndOfPathRule rule) const;
  /// `Find` from a hint: the edge of the previous lookup, so increasing distances cost no search.
  Lookup FindFrom(float dst, EndOfPathRule rule, int& edge) const;
  Vector3 PointAt(const Lookup& l) const { return Vector3::LerpUnclamped(points_[l.a], points_[l.b], l.t); }
  Vector3 DirectionAt(const Lookup& l) const;

  std::vector<Vector3> points_;
  std::vector<Vector3> tangents_;
  std::vector<float> cumulative_;
  bool isClosedLoop_ = false;
  float length_ = 0;
};

}  // namespace platform
