/*
 * Forwards platform deep links to the signal bus. Links that arrive while the app runs and the
 * start link both end in the same handler, which fires the signal first and then logs.
 */
#include "featureservices/deeplinks/DeepLinkService.h"

#include "platform/core/Console.h"
#include "platform/di/Container.h"
#include "platform/sdk/deeplinks/DeepLinkSimulator.h"

namespace featureservices {

using platform::sdk::DeepLinkSimulator;

DeepLinkService::DeepLinkService(std::shared_ptr<foundation::SignalBus> bus) : signalBus(std::move(bus)) {}

// The listener's lambda holds a raw `this`, so it must be removed before the object goes.
DeepLinkService::~DeepLinkService() { Dispose(); }

void DeepLinkService::Initialize() {
  // Zero means not listening, so a repeated call adds no second listener.
  if (listener_ == 0)
    listener_ = DeepLinkSimulator::Current().AddListener([this](const std::string& url) { OnDeepLinkActivated(url); });
  const std::string start = DeepLinkSimulator::Current().AbsoluteURL();
  if (!start.empty()) OnDeepLinkActivated(start);
}

void DeepLinkService::OnDeepLinkActivated(const std::string& url) {
  signalBus->Fire(OnDeepLinkActiveSignal{url});
  platform::Console::Log("orlavilog OnDeepLinkActivated: " + url);
}

void DeepLinkService::Dispose() {
  // Makes the destructor's call harmless after an explicit dispose.
  if (listener_ == 0) return;
  DeepLinkSimulator::Current().RemoveListener(listener_);
  listener_ = 0;
}

void DeepLinkServiceInstaller::RegisterDeepLinkService(platform::ContainerBuilder& builder) {
  builder.Register<DeepLinkService>(platform::Lifetime::Singleton).AsImplementedInterfaces();
  foundation::SignalBusInstaller::DeclareSignal<OnDeepLinkActiveSignal>(builder);
}

}  // namespace featureservices
