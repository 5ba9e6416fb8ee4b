#pragma once
/// Deep links as a signal: the link the app was started with and every link that opens it while it runs.

#include <memory>
#include <string>

#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/core/Disposable.h"

namespace platform {
class ContainerBuilder;
}

namespace featureservices {

struct OnDeepLinkActiveSignal {
  std::string Url;
};

class IDeepLinkService {
 public:
  virtual ~IDeepLinkService() = default;
  virtual void OnDeepLinkActivated(const std::string& url) = 0;
};

class DeepLinkService : public IDeepLinkService, public foundation::IInitializable, public platform::IDisposable {
 public:
  explicit DeepLinkService(std::shared_ptr<foundation::SignalBus> signalBus);
  ~DeepLinkService() override;
  /// Listens to the platform's activations, then publishes the start link when there is one.
  void Initialize() override;
  /// Publishes `url` unchanged and logs it.
  void OnDeepLinkActivated(const std::string& url) override;
  /// Stops listening: a disposed scope's bus must not be reached from a later activation.
  void Dispose() override;

 private:
  std::shared_ptr<foundation::SignalBus> signalBus;
  int listener_ = 0;
};

class DeepLinkServiceInstaller {
 public:
  /// `DeepLinkService` under its interfaces; declares `OnDeepLinkActiveSignal`.
  static void RegisterDeepLinkService(platform::ContainerBuilder& builder);
};

}  // namespace featureservices
