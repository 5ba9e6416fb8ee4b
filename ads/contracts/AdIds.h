#pragma once
/// Per-platform ids and named ad placements.

#include <memory>
#include <string>
#include <utility>

namespace ads {

/// A pair of platform ids; the running platform is Android.
class CrossPlatformId {
 public:
  CrossPlatformId() = default;
  CrossPlatformId(std::string iosId, std::string androidId)
      : mIosId(std::move(iosId)), mAndroidId(std::move(androidId)) {}
  virtual ~CrossPlatformId() = default;
  CrossPlatformId(const CrossPlatformId&) = default;
  CrossPlatformId& operator=(const CrossPlatformId&) = default;

  virtual std::string Id() const { return AndroidId(); }
  virtual std::string AndroidId() const { return mAndroidId; }
  std::string ToString() const { return Id(); }
  friend bool operator==(const CrossPlatformId& a, const CrossPlatformId& b) { return a.Id() == b.Id(); }

  std::string mIosId;
  std::string mAndroidId;
};

/// An ad-unit id: the Android value with surrounding blanks removed.
class AdId : public CrossPlatformId {
 public:
  using CrossPlatformId::CrossPlatformId;
  std::string AndroidId() const override;
};

/// A named placement. Placements of one name are one object; the empty name is `Default`.
class AdPlacement {
 public:
  using Ptr = std::shared_ptr<const AdPlacement>;

  const std::string& Name() const { return mName; }
  const std::string& ToString() const { return mName; }

  /// The empty or null name gives `Default`; a known name its placement; a new name a new, stored placement.
  static Ptr PlacementWithName(const std::string& name);
  static Ptr Default();

  friend bool operator==(const AdPlacement& a, const AdPlacement& b) { return a.mName == b.mName; }

  explicit AdPlacement(std::string name) : mName(std::move(name)) {}

 private:
  std::string mName;
};

}  // namespace ads
