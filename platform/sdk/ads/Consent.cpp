/*
 * Plays the consent flow against the current AdSimulator. Update settles the status, and the form
 * call acts on that status and can move it to Obtained. Both journal the call at once and answer
 * later through the simulator's After; they share gStatus, so the form call depends on the update
 * having answered first.
 */
#include "platform/sdk/ads/Consent.h"

#include "platform/sdk/ads/AdSimulator.h"

namespace platform::sdk::ump {

namespace {
constexpr const char* kNet = "ump";
ConsentStatus gStatus = ConsentStatus::Unknown;
}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError>)> onConsentInfoUpdated) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "ConsentInformation.Update",
             {parameters.TagForUnderAgeOfConsent ? "underAge=true" : "underAge=false"});
  // Error and requirement are copied now, so a settings change during the delay doesn't alter this
  // answer.
  std::optional<std::string> error = sim.Settings().consentUpdateError;
  const bool required = sim.Settings().consentFormRequired;
  sim.After(sim.Settings().loadLatency, [cb = std::move(onConsentInfoUpdated), error, required] {
    if (!error) gStatus = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
    if (cb) cb(error ? std::optional<FormError>(FormError{1, *error}) : std::nullopt);
  });
}

ConsentStatus ConsentInformation::ConsentStatus_() { return gStatus; }

void ConsentForm::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed) {
  AdSimulator& sim = AdSimulator::Current();
  // Taken at call time: while a first update is still pending the status is Unknown, which counts
  // as not required and answers without an error.
  const bool required = gStatus == ConsentStatus::Required;
  sim.Record(kNet, "ConsentForm.LoadAndShowConsentFormIfRequired", {required ? "required" : "not required"});
  std::optional<std::string> error = required ? sim.Settings().consentFormError : std::nullopt;
  sim.After(required ? sim.Settings().loadLatency : 0.0f, [cb = std::move(onDismissed), error, required] {
    // A form error leaves the status at Required, so a later call tries the form again.
    if (!error && required) gStatus = ConsentStatus::Obtained;
    if (cb) cb(error ? std::optional<FormError>(FormError{2, *error}) : std::nullopt);
  });
}

}  // namespace platform::sdk::ump
