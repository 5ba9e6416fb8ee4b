#pragma once
/// Downloads the table archive into a file, with byte progress.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/log/LogService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/net/Http.h"

namespace datatables {

/// A transfer that did not end with the whole file written.
class BlueprintDownloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BlueprintDownloader {
 public:
  /// Bytes received so far and bytes expected in all.
  using Progress = std::function<void(std::int64_t received, std::int64_t total)>;

  explicit BlueprintDownloader(std::shared_ptr<foundation::ILogService> logService);
  virtual ~BlueprintDownloader() = default;

  /// Downloads the address into `filePath` (replaced when it exists) on a worker thread. Progress reports and
  /// the completion reach the main thread. A bad address (empty, not absolute, not https outside loopback)
  /// is logged with `Exception` and fails the task at once; a transfer error fails the task with
  /// `BlueprintDownloadError` and leaves no partial file.
  [[nodiscard]] virtual platform::Task<void> DownloadBlueprintAsync(std::string blueprintDownloadUrl,
                                                                    std::string filePath, Progress onDownloadProgress,
                                                                    platform::CancellationToken token = {});

  void SetHttpOptions(const platform::HttpOptions& options) { httpOptions_ = options; }

 private:
  std::shared_ptr<foundation::ILogService> logService;
  platform::HttpOptions httpOptions_;
};

}  // namespace datatables
