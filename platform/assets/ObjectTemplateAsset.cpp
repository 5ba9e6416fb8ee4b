#include "platform/assets/ObjectTemplateAsset.h"

#include <map>
#include <mutex>

#include "platform/engine/ObjectTemplate.h"

namespace platform {
namespace {

struct CacheSlot {
  std::filesystem::file_time_type written;
  ObjectTemplatePtr tpl;
};

}  // namespace

ObjectTemplatePtr LoadObjectTemplate(const CatalogueEntry& entry) {
  // One parsed template per file, so that every load of an address yields the same template (pools and
  // instance tracking key on it); a file rewritten on disk is parsed again.
  static std::mutex mutex;
  static std::map<std::filesystem::path, CacheSlot> cache;
  std::error_code ec;
  auto written = std::filesystem::last_write_time(entry.file, ec);
  if (ec) throw AssetLoadError("Cannot open " + entry.file.string());
  {
    std::lock_guard lock(mutex);
    auto it = cache.find(entry.file);
    if (it != cache.end() && it->second.written == written) return it->second.tpl;
  }
  std::string text = ReadAssetFile(entry.file);
  ObjectTemplatePtr tpl;
  try {
    tpl = ObjectTemplate::Parse(text, entry.address);
  } catch (const std::exception& e) {
    throw AssetLoadError(e.what());
  }
  std::lock_guard lock(mutex);
  cache[entry.file] = CacheSlot{written, tpl};
  return tpl;
}

}  // namespace platform
