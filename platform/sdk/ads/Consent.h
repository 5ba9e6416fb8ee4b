#pragma once
/// The user messaging platform surface (consent) over the run's AdSimulator. Journal network "ump".

#include <functional>
#include <optional>
#include <string>

namespace platform::sdk::ump {

struct FormError {
  int ErrorCode = 0;
  std::string Message;
};

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

class ConsentInformation {
 public:
  /// The answer (none or an error) comes from the pump.
  static void Update(const ConsentRequestParameters& parameters,
                     std::function<void(std::optional<FormError>)> onConsentInfoUpdated);
  static ConsentStatus ConsentStatus_();
};

class ConsentForm {
 public:
  /// Shows the form when the last update said one is required; answers when it is dismissed or not needed.
  static void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed);
};

}  // namespace platform::sdk::ump
