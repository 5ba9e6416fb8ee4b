/*
 * Runs three separate start-up steps: fetching consent information and then its form, a delayed
 * tracking request, and the gate that loads the first real scene. None waits for another. The
 * consent callbacks hold the log only weakly, and the gate's two paths share one flag.
 */
#include "ads/consent/Consent.h"

#include "platform/async/Awaiters.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/ads/Consent.h"

namespace ads {

namespace ump = platform::sdk::ump;

void UmpConsentInformation::Request() {
  ump::ConsentRequestParameters parameters;
  parameters.TagForUnderAgeOfConsent = false;
  // The callbacks may outlive the log service. Once it is gone the first one returns early, so the
  // form is not requested either.
  std::weak_ptr<foundation::ILogService> weakLog = log;
  ump::ConsentInformation::Update(parameters, [weakLog](std::optional<ump::FormError> error) {
    auto l = weakLog.lock();
    if (!l) return;
    if (error) {
      // Logged once; the ads go on without the form.
      l->Log("orlavilog: OnConsentInfoUpdated Error " + error->Message, foundation::LogLevel::ERROR);
      return;
    }
    ump::ConsentForm::LoadAndShowConsentFormIfRequired([weakLog](std::optional<ump::FormError> formError) {
      auto l2 = weakLog.lock();
      if (!l2) return;
      if (formError)
        l2->Log("orlavilog: ConsentForm.LoadAndShowConsentFormIfRequired Error " + formError->Message,
                foundation::LogLevel::ERROR);
      else
        l2->Log("orlavilog: ConsentForm.LoadAndShowConsentFormIfRequired Success");
    });
  });
}

// DelayedRequest reads members after its wait, so its token is cancelled before they are
// destroyed.
AppTrackingServices::~AppTrackingServices() { lifetime_.Cancel(); }

void AppTrackingServices::Initialize() { DelayedRequest(lifetime_.Token()).Forget(); }

platform::Task<void> AppTrackingServices::DelayedRequest(platform::CancellationToken token) {
  // Milliseconds to seconds: the default 100 gives 0.1.
  co_await platform::Delay(static_cast<float>(DelayRequestTrackingMillisecond()) / 1000.0f, platform::DelayType::Scaled,
                           token);
  if (thirdPartiesConfig && thirdPartiesConfig->mAdvertisingSettings.autoRequestATT) {
    platform::Task<void> request = RequestTracking();
    co_await request;
  }
}

platform::Task<void> AppTrackingServices::RequestTracking() {
  ++requests_;
  co_return;
}

void AppTrackingController::Start() {
  CheckTracking();
  if (btnRequestTracking) btnRequestTracking->onClick().Add([this] { OnClick(); });
}

void AppTrackingController::CheckTracking() {
  if (AttHelper::IsRequestTrackingComplete()) {
    if (attView) attView->SetActive(false);
    // OnClick sets the same flag, so one controller asks for the scene at most once, whichever
    // path comes first.
    if (!loaded_) {
      loaded_ = true;
      platform::SceneManager::LoadScene(LoadingScene);
    }
    return;
  }
  if (attView) attView->SetActive(true);
}

void AppTrackingController::OnClick() {
  if (btnRequestTracking) btnRequestTracking->setInteractable(false);
  if (loaded_) return;
  loaded_ = true;
  platform::SceneManager::LoadScene(LoadingScene);
}

}  // namespace ads
