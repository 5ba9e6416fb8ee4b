#pragma once
/// Flag pictures keyed by lower-case two-letter country code, with a default ("us"), the device region's
/// flag and random flags for simulated opponents (mostly from a preferred list).

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/graphics/Sprite.h"

namespace platform {
class Image;
class ComponentRegistry;
}  // namespace platform

namespace featureservices {

class CountryFlags : public platform::Behaviour {
 public:
  static const std::vector<std::string>& ListPreferCountry();
  static constexpr int RATE_PREFER_COUNTRY = 85;

  /// Set in code or from the template; each picture's name is its country code.
  std::vector<std::shared_ptr<platform::Sprite>> listFlagSpite;
  /// The template's "listFlagSpite": sprite addresses, loaded into `listFlagSpite` (in this order, after
  /// the pictures set in code) when the component wakes.
  std::vector<std::string> listFlagSpiteAddresses;

  /// Loads the pictures once. Two pictures with one name, or none named "us", fail (std::invalid_argument)
  /// and leave the library as it was.
  void InitialResources();
  std::shared_ptr<platform::Sprite> GetFlag(const std::string& countryCode) const;
  std::shared_ptr<platform::Sprite> GetLocalDeviceFlagByDeviceLang() const;
  std::string RandomCountryCode();
  std::shared_ptr<platform::Sprite> GetRandomFlag();
  std::shared_ptr<platform::Sprite> GetRandomFlag(std::string& countryCode);
  /// Keeps the image's width w and makes it w x 0.75 high.
  static void ApplyFlagToImage(platform::Image* image, std::shared_ptr<platform::Sprite> picture);

  [[nodiscard]] const std::vector<std::string>& listCountryCode() const { return listCountryCode_; }
  [[nodiscard]] const std::shared_ptr<platform::Sprite>& spFlagDefault() const { return spFlagDefault_; }
  /// Loads `listFlagSpiteAddresses` through the current scene's asset library, or the process-wide loader
  /// without a scene scope; a missing picture is logged and left out.
  void ResolveFlagSprites();
  /// Seeds the draws, for repeatable runs.
  void Seed(std::uint32_t seed) { random_.seed(seed); }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;

 private:
  std::vector<std::string> listCountryCode_;
  std::map<std::string, std::shared_ptr<platform::Sprite>> dictFlags_;
  std::shared_ptr<platform::Sprite> spFlagDefault_;
  std::mt19937 random_{std::random_device{}()};
};

/// Shows the device region's flag at start and a random one on `_Next()`.
class Demo : public platform::Behaviour {
 public:
  void _Next();

 protected:
  void Start() override;
};

}  // namespace featureservices
