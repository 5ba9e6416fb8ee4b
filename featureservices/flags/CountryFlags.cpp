/*
 * Builds a lookup from country code to flag picture and answers requests for a given, local or
 * random flag. On waking, addresses become sprites first, and then the sprites are indexed by
 * name. Lookups and draws read that index, and an unknown code falls back to the default picture.
 */
#include "featureservices/flags/CountryFlags.h"

#include <stdexcept>

#include "foundation/utils/Text.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/TemplateSprites.h"

namespace featureservices {

const std::vector<std::string>& CountryFlags::ListPreferCountry() {
  static const std::vector<std::string> list{"us", "kr", "vn", "jp", "in", "sa", "es", "pt", "tr", "pl", "th", "ru"};
  return list;
}

void CountryFlags::ResolveFlagSprites() {
  for (const std::string& address : listFlagSpiteAddresses) {
    try {
      listFlagSpite.push_back(screenflow::LoadTemplateSprite(address));
    } catch (const std::exception& e) {
      platform::Console::LogError("CountryFlags: the flag '" + address + "' is missing: " + e.what());
    }
  }
  // Cleared so that a second call does not append the same pictures again, which the duplicate
  // check in `InitialResources` would reject.
  listFlagSpiteAddresses.clear();
}

void CountryFlags::Awake() {
  ResolveFlagSprites();
  // A failure is only logged. The index then stays empty and the default null, so `GetFlag`
  // returns null.
  try {
    InitialResources();
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("CountryFlags: ") + e.what());
  }
}

void CountryFlags::InitialResources() {
  // A filled code list marks the load as done; pictures added to `listFlagSpite` afterwards are
  // not indexed.
  if (!listCountryCode_.empty()) return;
  std::map<std::string, std::shared_ptr<platform::Sprite>> flags;
  std::vector<std::string> codes;
  for (const auto& sprite : listFlagSpite) {
    if (!sprite) continue;
    if (!flags.emplace(sprite->name, sprite).second)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + sprite->name);
    codes.push_back(sprite->name);
  }
  auto us = flags.find("us");
  // "us" is required because it becomes the fallback. Its absence raises std::out_of_range, while
  // a duplicate name raises std::invalid_argument.
  if (us == flags.end()) throw std::out_of_range("The given key 'us' was not present in the dictionary.");
  // Members change only from here on, after both checks, so a failed load leaves them untouched.
  spFlagDefault_ = us->second;
  dictFlags_ = std::move(flags);
  listCountryCode_ = std::move(codes);
}

std::shared_ptr<platform::Sprite> CountryFlags::GetFlag(const std::string& countryCode) const {
  if (countryCode.empty()) return spFlagDefault_;
  auto it = dictFlags_.find(countryCode);
  return it == dictFlags_.end() ? spFlagDefault_ : it->second;
}

std::shared_ptr<platform::Sprite> CountryFlags::GetLocalDeviceFlagByDeviceLang() const {
  return GetFlag(foundation::RegionHelper::GetCountryCodeByDeviceLang());
}

std::string CountryFlags::RandomCountryCode() {
  if (listCountryCode_.empty()) throw std::logic_error("CountryFlags.RandomCountryCode: no flag is loaded");
  // The upper bound is inclusive, hence the minus one; the check above keeps it from wrapping
  // round on an empty list.
  std::uniform_int_distribution<std::size_t> pick(0, listCountryCode_.size() - 1);
  return listCountryCode_[pick(random_)];
}

std::shared_ptr<platform::Sprite> CountryFlags::GetRandomFlag() { return GetFlag(RandomCountryCode()); }

std::shared_ptr<platform::Sprite> CountryFlags::GetRandomFlag(std::string& countryCode) {
  std::uniform_int_distribution<int> percent(0, 99);
  // The draw runs from 0 to 99, so 0 to 84 pick a preferred country (85 in 100) and 85 to 99 pick
  // among the loaded flags.
  if (percent(random_) < RATE_PREFER_COUNTRY) {
    const auto& prefer = ListPreferCountry();
    std::uniform_int_distribution<std::size_t> pick(0, prefer.size() - 1);
    countryCode = prefer[pick(random_)];
  } else {
    countryCode = RandomCountryCode();
  }
  // A preferred code without a loaded picture shows the default flag, while `countryCode` still
  // reports the drawn code.
  return GetFlag(countryCode);
}

void CountryFlags::ApplyFlagToImage(platform::Image* image, std::shared_ptr<platform::Sprite> picture) {
  if (!image) return;
  const float w = image->rectTransform()->rect().width;
  image->sprite = std::move(picture);
  // The height follows from the width read above: 80 wide becomes 80 x 60.
  image->rectTransform()->setSizeDelta(platform::Vector2{w, w * 0.75f});
}

void Demo::Start() {
  // Looked up on each call; without a `CountryFlags` or an image on this object the picture stays
  // as it is.
  auto* flags = platform::Object::FindObjectOfType<CountryFlags>();
  auto* image = gameObject()->GetComponent<platform::Image>();
  if (flags && image) image->sprite = flags->GetLocalDeviceFlagByDeviceLang();
}

void Demo::_Next() {
  auto* flags = platform::Object::FindObjectOfType<CountryFlags>();
  auto* image = gameObject()->GetComponent<platform::Image>();
  if (flags && image) image->sprite = flags->GetRandomFlag();
}

void CountryFlags::Register(platform::ComponentRegistry& registry) {
  // The template's name "listFlagSpite" fills the address list, not the sprite vector of the same
  // name.
  registry.Register<CountryFlags>().Field("listFlagSpite", &CountryFlags::listFlagSpiteAddresses);
  registry.Register<Demo>();
}

}  // namespace featureservices
