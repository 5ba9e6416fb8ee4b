/*
 * Launches the rating flow through an interface and remembers on the device that it was launched.
 * The handler talks only to the service and the preference store, so either can be exchanged.
 */
#include "featureservices/storerating/StoreRating.h"

#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/Container.h"

namespace featureservices {

DummyStoreRatingService::DummyStoreRatingService(std::shared_ptr<foundation::ILogService> log)
    : logService(std::move(log)) {}

platform::Task<void> DummyStoreRatingService::LaunchStoreRating() {
  logService->LogWithColor("Launch Rating", platform::Color{0, 1, 1, 1});
  // Makes the function a coroutine that finishes without waiting for anything.
  co_return;
}

ScaffaStoreRatingHandler::ScaffaStoreRatingHandler(std::shared_ptr<IStoreRatingService> service,
                                                   std::shared_ptr<platform::IPreferenceStore> store)
    : storeRatingService(std::move(service)), preferences(std::move(store)) {}

bool ScaffaStoreRatingHandler::IsRated() const { return preferences->HasKey(kStoreRatingKey); }

void ScaffaStoreRatingHandler::LaunchStoreRating() {
  // The flow is not awaited, so the mark written next records a launch, not a rating the player
  // has submitted.
  storeRatingService->LaunchStoreRating().Forget();
  preferences->SetString(kStoreRatingKey, "TRUE");
  // The mark must survive a crash right after the store flow opens.
  if (!preferences->Save())
    platform::Console::LogError("ScaffaStoreRatingHandler.LaunchStoreRating: the rated mark was not saved: " +
                                preferences->LastError());
}

void StoreRatingServiceInstaller::RegisterStoreRatingService(platform::ContainerBuilder& builder) {
  // The handler asks for the interface, so registering another implementation here changes the
  // flow without touching the handler.
  builder.Register<DummyStoreRatingService>(platform::Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<ScaffaStoreRatingHandler>(platform::Lifetime::Singleton);
}

}  // namespace featureservices
