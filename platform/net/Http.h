#pragma once
/// Blocking HTTP over libcurl: a GET into memory and a file download with byte progress.
/// Both honour a stop token and time-outs; run them off the main thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace platform {

struct HttpOptions {
  /// Time allowed to connect.
  std::chrono::milliseconds connectTimeout{10'000};
  /// The whole transfer fails when slower than `lowSpeedBytes` per second for this long.
  std::chrono::milliseconds stallTimeout{20'000};
  long lowSpeedBytes = 1;
  /// Hard limit on the whole transfer; zero means none.
  std::chrono::milliseconds totalTimeout{0};
  /// Replies larger than this fail; protects memory and disk from a runaway peer.
  std::int64_t maxBytes = 256ll * 1024 * 1024;
  /// When set, only https addresses are fetched, except http to a loopback host.
  bool requireSecure = true;
};

struct HttpResult {
  /// True when the transfer finished with a 2xx status.
  bool ok = false;
  bool cancelled = false;
  long status = 0;
  std::string body;
  /// What went wrong, for the log; empty when `ok`.
  std::string error;
};

/// Bytes received so far and bytes expected in all (0 when the peer does not say).
using DownloadProgress = std::function<void(std::int64_t received, std::int64_t total)>;

/// True for https addresses, and for http ones whose host is 127.0.0.1, ::1 or localhost.
[[nodiscard]] bool IsSecureOrLoopbackUrl(std::string_view url);

/// GET `url` and keep the body in memory.
[[nodiscard]] HttpResult HttpGet(const std::string& url, const HttpOptions& options = {}, std::stop_token stop = {});

/// Downloads `url` into `filePath` (replaced when it exists). On any failure the partly written
/// file is removed. `progress` runs on the calling thread while the transfer goes on.
[[nodiscard]] HttpResult DownloadFile(const std::string& url, const std::filesystem::path& filePath,
                                      const DownloadProgress& progress = {}, const HttpOptions& options = {},
                                      std::stop_token stop = {});

}  // namespace platform
