#pragma once
/// Asks the blueprint-info endpoint which archive belongs to the configured table version.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "datatables/download/BlueprintInfoData.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/net/Http.h"

namespace datatables {

class FetchBlueprintInfo {
 public:
  explicit FetchBlueprintInfo(std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices);
  virtual ~FetchBlueprintInfo() = default;

  /// The info for the configured version, or the saved info when the endpoint cannot be used (every failure
  /// is written to the exception log). The request runs on a worker thread; the task completes on the main thread.
  [[nodiscard]] virtual platform::Task<BlueprintInfoData> GetBlueprintInfo(std::string fetchUri,
                                                                           platform::CancellationToken token = {});

  /// Reads the endpoint's reply: "data" then "blueprint" with "Hash" and "Url", names in any letter case.
  /// Throws std::runtime_error naming what is missing.
  [[nodiscard]] static BlueprintInfoData ParseReply(std::string_view body);

  /// Time-outs and caps of the request.
  void SetHttpOptions(const platform::HttpOptions& options) { httpOptions_ = options; }

 private:
  std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices;
  platform::HttpOptions httpOptions_;
};

}  // namespace datatables
