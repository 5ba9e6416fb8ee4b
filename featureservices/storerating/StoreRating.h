#pragma once
/// The store's rating flow and the device mark that the player has rated.

#include <memory>

#include "foundation/log/LogService.h"
#include "platform/async/Task.h"

namespace platform {
class ContainerBuilder;
class IPreferenceStore;
}  // namespace platform

namespace featureservices {

class IStoreRatingService {
 public:
  virtual ~IStoreRatingService() = default;
  virtual platform::Task<void> LaunchStoreRating() = 0;
};

/// Launches no store flow: only says that it would.
class DummyStoreRatingService : public IStoreRatingService {
 public:
  explicit DummyStoreRatingService(std::shared_ptr<foundation::ILogService> logService);
  platform::Task<void> LaunchStoreRating() override;

 private:
  std::shared_ptr<foundation::ILogService> logService;
};

class ScaffaStoreRatingHandler {
 public:
  static constexpr const char* kStoreRatingKey = "LD_StoreRating";

  ScaffaStoreRatingHandler(std::shared_ptr<IStoreRatingService> storeRatingService,
                           std::shared_ptr<platform::IPreferenceStore> preferences);
  /// The device holds the rated mark (its presence counts, not its value).
  [[nodiscard]] bool IsRated() const;
  /// Starts the store flow without waiting for it and writes the mark.
  void LaunchStoreRating();

 private:
  std::shared_ptr<IStoreRatingService> storeRatingService;
  std::shared_ptr<platform::IPreferenceStore> preferences;
};

class StoreRatingServiceInstaller {
 public:
  /// `DummyStoreRatingService` under its interfaces and `ScaffaStoreRatingHandler` under its own type.
  static void RegisterStoreRatingService(platform::ContainerBuilder& builder);
};

}  // namespace featureservices
