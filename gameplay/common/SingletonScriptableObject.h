#pragma once
/// A settings asset found once in the root of the resources folder and cached for the run.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Console.h"

namespace gameplay {

/// `T` gives `kAssetType` (the JSON file's "type"), `FullName()` and `FromJson(json)`.
template <class T>
class SingletonScriptableObject {
 public:
  /// The one asset of type T at the root of the resources folder; null with an error line when there is
  /// none or more than one (then the next read searches again).
  static std::shared_ptr<T> Instance() {
    std::lock_guard lock(mutex());
    if (instance()) return instance();
    auto found = LoadAll();
    if (found.size() == 1) {
      instance() = found.front();
      return instance();
    }
    platform::Console::LogError(std::string(found.empty() ? "No instance of " : "Multiple instances of ") +
                                T::FullName() + " found in Resources folder.");
    return nullptr;
  }

  /// Forgets the cached asset (tests, content reloads).
  static void ResetInstance() {
    std::lock_guard lock(mutex());
    instance().reset();
  }

 private:
  static std::vector<std::shared_ptr<T>> LoadAll() {
    std::vector<std::shared_ptr<T>> out;
    std::error_code ec;
    auto folder = platform::Resources::Folder();
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
      std::ifstream in(file);
      auto j = nlohmann::json::parse(in, nullptr, false);
      if (j.is_discarded() || !j.is_object() || j.value("type", "") != T::kAssetType) continue;
      try {
        out.push_back(T::FromJson(j));
      } catch (const std::exception& e) {
        platform::Console::LogError(file.filename().string() + ": " + e.what());
      }
    }
    return out;
  }
  static std::shared_ptr<T>& instance() {
    static std::shared_ptr<T> cached;
    return cached;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
};

}  // namespace gameplay
