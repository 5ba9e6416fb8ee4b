/*
 * Checks the address, runs the transfer on a worker thread and turns its result into a normal
 * finish, a cancellation or an error. The caller's token is bridged to a stop source whose token
 * the transfer receives, and byte counts travel the other way as posts to the main thread. What
 * both sides need is copied or held by a shared pointer, so the worker does not depend on the
 * coroutine's own variables.
 */
#include "datatables/download/BlueprintDownloader.h"

#include <atomic>
#include <stop_token>

#include "platform/async/Awaiters.h"
#include "platform/async/MainThreadScheduler.h"

namespace datatables {
namespace {

bool IsAbsoluteUrl(const std::string& url) {
  auto scheme = url.find("://");
  return scheme != std::string::npos && scheme > 0 && scheme + 3 < url.size();
}

}  // namespace

BlueprintDownloader::BlueprintDownloader(std::shared_ptr<foundation::ILogService> logService_)
    : logService(std::move(logService_)) {}

platform::Task<void> BlueprintDownloader::DownloadBlueprintAsync(std::string blueprintDownloadUrl, std::string filePath,
                                                                 Progress onDownloadProgress,
                                                                 platform::CancellationToken token) {
  std::string startError;
  if (blueprintDownloadUrl.empty()) {
    startError = "The blueprint download address is empty.";
  } else if (!IsAbsoluteUrl(blueprintDownloadUrl)) {
    startError = "The blueprint download address is not an absolute address: " + blueprintDownloadUrl;
  } else if (httpOptions_.requireSecure && !platform::IsSecureOrLoopbackUrl(blueprintDownloadUrl)) {
    startError = "Only https addresses are downloaded: " + blueprintDownloadUrl;
  }
  if (!startError.empty()) {
    BlueprintDownloadError error(startError);
    if (logService) logService->Exception(error);
    throw error;
  }

  auto stop = std::make_shared<std::stop_source>();
  platform::CancellationTokenRegistration onCancel = token.Register([stop] { stop->request_stop(); });
  // Reports travel to the main thread; the shared copy keeps the callback alive for posts still queued.
  auto progress = std::make_shared<Progress>(std::move(onDownloadProgress));
  platform::HttpOptions options = httpOptions_;
  auto transfer = [=] {
    std::int64_t lastReceived = -1, lastTotal = -1;
    auto report = [&](std::int64_t received, std::int64_t total) {
      // An empty callback is skipped, since calling one would throw, and a repeated pair of counts
      // is not posted again; the start values of -1 let a first report of 0 through.
      if (!*progress || (received == lastReceived && total == lastTotal)) return;
      lastReceived = received;
      lastTotal = total;
      platform::MainThreadScheduler::Instance().Post([progress, received, total] { (*progress)(received, total); });
    };
    return platform::DownloadFile(blueprintDownloadUrl, filePath, report, options, stop->get_token());
  };
  // Named locals: temporaries inside a co_await expression are not safe with every compiler.
  platform::Task<platform::HttpResult> transferTask = platform::RunOnThreadPool(std::move(transfer));
  platform::HttpResult result = co_await transferTask;
  onCancel.Dispose();
  // Cancellation is told apart before the general failure test, so it does not surface as a failed
  // download.
  if (result.cancelled) throw platform::OperationCanceledException();
  if (!result.ok) {
    throw BlueprintDownloadError(
        "Download of " + blueprintDownloadUrl +
        " failed: " + (result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error));
  }
}

}  // namespace datatables
