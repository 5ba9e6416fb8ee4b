/*
 * Builds a flat ribbon mesh along a path, with optional discs at its ends or at each sample.
 * Setters only store a value and raise flags: isDirty for the mesh, isCacheDirty for the samples
 * it is built from. Update notices path edits, then rebuilds a stale mesh, and UpdateMesh pulls
 * samples through EnsureCache only when something is to be drawn. The samples cover the whole
 * stretch between the two limits, so a change of percent reuses them and just draws fewer or more.
 */
#include "gameplay/level/MeshFromPath.h"

#include <algorithm>
#include <cmath>

#include "gameplay/common/EngineUtils.h"
#include "platform/core/Console.h"

namespace gameplay {

using platform::EndOfPathRule;
using platform::Vector3;

namespace {

constexpr int kCapVertices = 16;
// A fan over 16 rim vertices has 14 triangles; each is stored in both windings, so 14 × 2 × 3 = 84
// indices.
constexpr int kCapIndices = 84;

}  // namespace

void MeshFromPath::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::PathComponent>();
  obj.GetOrAddComponent<platform::MeshFilter>();
  obj.GetOrAddComponent<platform::MeshRenderer>();
}

platform::PathComponent* MeshFromPath::PathSource() { return EngineUtils::GOS(this, pathSource_); }
platform::MeshRenderer* MeshFromPath::MeshRenderer() { return EngineUtils::GOS(this, meshRenderer_); }
platform::MeshFilter* MeshFromPath::MeshFilter() { return EngineUtils::GOS(this, meshFilter_); }

// A path of length 10 with limits 0.2 and 0.7 gives 5. The setters don't order the limits, so the
// result can be negative; UpdateMesh draws only when it is above 0.
float MeshFromPath::LimitedLength() {
  auto* source = PathSource();
  return source ? source->path().length() * (highLimit_ - lowLimit_) : 0.f;
}

void MeshFromPath::setMaterial(std::shared_ptr<platform::Material> m) {
  material_ = std::move(m);
  isDirty = true;
}
void MeshFromPath::setWidth(float w) {
  width_ = std::max(0.f, w);
  isDirty = true;
}
// Leaves the sample cache alone, which keeps animating a stroke cheap.
void MeshFromPath::setPercent(float p) {
  percent_ = std::clamp(p, 0.f, 1.f);
  isDirty = true;
}
// The samples are spaced by this step, so they go stale too. Clearing the flag lets the new value
// be warned about once.
void MeshFromPath::setDelta(float d) {
  delta_ = std::clamp(d, 0.f, 0.1f);
  warnedDelta_ = false;
  MarkDirty(true);
}
void MeshFromPath::setRoundedCap(bool on) {
  roundedCap_ = on;
  isDirty = true;
}
void MeshFromPath::setSmoothRounded(bool on) {
  smoothRounded_ = on;
  isDirty = true;
}
void MeshFromPath::setLowLimit(float v) {
  lowLimit_ = std::clamp(v, 0.f, 1.f);
  MarkDirty(true);
}
void MeshFromPath::setHighLimit(float v) {
  highLimit_ = std::clamp(v, 0.f, 1.f);
  MarkDirty(true);
}

Vector3 MeshFromPath::GetPoint(float dst) {
  auto* source = PathSource();
  if (!source) return {};
  const auto& path = source->path();
  return path.GetPointAtDistance(dst, path.isClosedLoop() ? EndOfPathRule::Loop : EndOfPathRule::Stop);
}

Vector3 MeshFromPath::GetDirection(float dst) {
  auto* source = PathSource();
  if (!source) return {};
  const auto& path = source->path();
  return path.GetDirectionAtDistance(dst, path.isClosedLoop() ? EndOfPathRule::Loop : EndOfPathRule::Stop);
}

// Blends the limits: with limits 0.2 and 0.6, p = 0.5 gives share 0.4 of the path's length.
Vector3 MeshFromPath::GetPointAtPercent(float p) {
  auto* source = PathSource();
  float length = source ? source->path().length() : 0.f;
  return GetPoint(length * (p * highLimit_ + lowLimit_ * (1 - p)));
}

// A step of 0.0005 becomes 0.001, but 0 is passed on as it is, and callers must test for a step
// above 0 before dividing by it or sampling.
float MeshFromPath::UsedDelta() {
  const bool tooSmall = delta_ > 0 && delta_ < kMinDelta;
  if ((tooSmall || !(delta_ > 0)) && !warnedDelta_) {
    warnedDelta_ = true;
    platform::Console::LogWarning(
        tooSmall ? "MeshFromPath on '" + gameObject()->name() + "': sampling step " + std::to_string(delta_) +
                       " is below " + std::to_string(kMinDelta) + "; using " + std::to_string(kMinDelta)
                 : "MeshFromPath on '" + gameObject()->name() + "': sampling step 0 draws nothing");
  }
  return tooSmall ? kMinDelta : delta_;
}

void MeshFromPath::GenerateCacheData() {
  CachedPoints_.clear();
  auto* source = PathSource();
  const float delta = UsedDelta();
  if (!source || !(delta > 0)) return;  // a step of 0 has no finite set of samples
  // One walk along the path: a level load samples every stroke at once.
  const auto& path = source->path();
  const float length = path.length();
  path.SampleEvery(length * lowLimit_, length * highLimit_, delta,
                   path.isClosedLoop() ? EndOfPathRule::Loop : EndOfPathRule::Stop, CachedPoints_);
}

// The path is checked first because a changed outline sets isCacheDirty, and the test below would
// otherwise serve old samples.
void MeshFromPath::EnsureCache() {
  WatchPath();
  if (!isCacheDirty) return;
  GenerateCacheData();
  isCacheDirty = false;
}

const std::vector<MeshFromPath::Sample>& MeshFromPath::CachedPoints() {
  EnsureCache();
  return CachedPoints_;
}

// A fresh cache answers directly. A stale one is left stale, and the path is asked for just the
// final sample.
std::optional<MeshFromPath::Sample> MeshFromPath::LastSample() {
  WatchPath();
  if (!isCacheDirty) return CachedPoints_.empty() ? std::nullopt : std::optional<Sample>(CachedPoints_.back());
  auto* source = PathSource();
  const float delta = UsedDelta();
  if (!source || !(delta > 0)) return std::nullopt;
  const auto& path = source->path();
  const float length = path.length();
  return path.LastSample(length * lowLimit_, length * highLimit_, delta,
                         path.isClosedLoop() ? EndOfPathRule::Loop : EndOfPathRule::Stop);
}

void MeshFromPath::UpdateMesh() {
  auto* filter = MeshFilter();
  if (!filter) return;
  if (!filter->sharedMesh()) filter->setSharedMesh(platform::Mesh::Create());
  auto& mesh = filter->sharedMesh();
  std::vector<Vector3> centres, vertices;
  std::vector<int> triangles;
  auto* source = PathSource();
  float pathLength = source ? source->path().length() : 0.f;
  float L = LimitedLength();
  // A step of 0 or a path without length draws nothing at all.
  const float delta = UsedDelta();
  if (delta > 0 && L > 0 && pathLength > 0) {
    // Number of steps in the painted part: L = 5, percent 0.5 and delta 0.01 give about 250. At
    // percent 0 it is 0, and the path isn't sampled.
    float n = L * percent_ / delta;
    if (n > 0) EnsureCache();
    const float wanted = std::min(static_cast<float>(CachedPoints_.size()), std::max(0.f, std::ceil(n)));
    const auto samples = static_cast<std::size_t>(wanted);
    vertices.reserve(2 * samples + 2 * kCapVertices);
    triangles.reserve(12 * samples + 2 * kCapIndices);
    // Caps sit at the exact start and end distances, not at samples, so the tip moves smoothly
    // between two samples.
    if (roundedCap_) {
      centres.push_back(GetPoint(lowLimit_ * pathLength));
      centres.push_back(GetPoint(L * percent_ + lowLimit_ * pathLength));
    }
    for (std::size_t i = 0; static_cast<float>(i) < n && i < CachedPoints_.size(); ++i) {
      auto [p, d] = CachedPoints_[i];
      if (smoothRounded_) centres.push_back(p);
      // The direction turned a quarter in the xy plane; with a vertex on both sides, the ribbon is
      // twice width_ across.
      Vector3 side = Vector3{-d.y, d.x, 0} * width_;
      vertices.push_back(p + side);
      vertices.push_back(p - side);
      if (i >= 1) {
        int s = static_cast<int>(vertices.size());
        // Joins the last two vertex pairs into a quad. With s = 4 the triangles are 0-1-2 and
        // 2-1-3, then both again in reverse winding, so the ribbon has faces on both sides.
        for (int idx : {s - 4, s - 3, s - 2, s - 2, s - 3, s - 1, s - 2, s - 3, s - 4, s - 1, s - 3, s - 2})
          triangles.push_back(idx);
      }
    }
    // With rounded caps the centres exist even at percent 0, so percent is tested again to keep an
    // unstarted stroke from showing a dot.
    if (!centres.empty() && percent_ > 0) {
      Vector3 offsets[kCapVertices];
      for (int k = 0; k < kCapVertices; ++k) {
        float a = 22.5f * static_cast<float>(k) * platform::kDeg2Rad;
        offsets[k] = Vector3{std::cos(a), std::sin(a), 0} * width_;
      }
      std::vector<int> fan;
      fan.reserve(kCapIndices);
      for (int j = 2; j < kCapVertices; ++j)
        for (int idx : {0, j, j - 1, 0, j - 1, j}) fan.push_back(idx);
      vertices.reserve(vertices.size() + kCapVertices * centres.size());
      triangles.reserve(triangles.size() + kCapIndices * centres.size());
      for (Vector3 c : centres) {
        int b = static_cast<int>(vertices.size());
        for (Vector3 o : offsets) vertices.push_back(c + o);
        for (int idx : fan) triangles.push_back(b + idx);
      }
    }
  }
  // Runs even when nothing was built, so a stroke that shrank to nothing loses its former shape.
  mesh->Clear();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  if (auto* renderer = MeshRenderer()) renderer->setSharedMaterial(material_);
}

// The first path seen is only recorded; later, another path object or a new version number marks
// both samples and mesh.
void MeshFromPath::WatchPath() {
  // A replaced or edited outline needs fresh samples, as an edit in the editor would mark them.
  auto* source = PathSource();
  if (!source) return;
  const auto* bezier = source->bezierPath().get();
  if (bezier != watchedPath_ || bezier->Version() != watchedVersion_) {
    if (watchedPath_) MarkDirty(true);
    watchedPath_ = bezier;
    watchedVersion_ = bezier->Version();
  }
}

void MeshFromPath::Awake() {
  // The samples are made when first needed (`EnsureCache`): a stroke at percent 0 needs none.
  isCacheDirty = true;
  WatchPath();
}

void MeshFromPath::Update() {
  // Comes before the isDirty test so that an edited path is redrawn in this same update.
  WatchPath();
  if (isDirty) {
    UpdateMesh();
    isDirty = false;
  }
}

// The samples are kept. UpdateMesh creates a new mesh when the filter has none, and the flag makes
// the next Update do so.
void MeshFromPath::OnDisable() {
  if (auto* filter = MeshFilter()) filter->setSharedMesh(nullptr);
  isDirty = true;
}

}  // namespace gameplay
