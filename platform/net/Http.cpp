/*
 * Runs one blocking libcurl transfer per call and turns its outcome into an HttpResult. HttpGet
 * and DownloadFile each fill a Transfer with a destination, a size cap and a stop token, then go
 * through Perform to PerformOnce, which sets up the handle and blocks. Meanwhile libcurl calls
 * WriteBody with data and OnProgress for cancellation and reporting, both working on that same
 * Transfer. The flags WriteBody leaves there are read afterwards to choose the error text, because
 * libcurl itself only sees a refused write.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform {
namespace {

// Several threads may start their first transfer together; call_once makes the others wait until
// the global set-up has finished.
void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
// Strings handed out by the URL API come from libcurl's allocator, so they go back through
// curl_free rather than delete.
struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

// Touches only A to Z, so the result does not vary with the locale.
std::string ToLowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A part the address does not have comes back as an error code, so absent and failed both become
// nullopt.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

/// What a transfer writes into and reports through.
struct Transfer {
  // Callers set either body or file; WriteBody uses body only when file is null, so one of them
  // must be set.
  std::string* body = nullptr;
  std::FILE* file = nullptr;
  std::int64_t received = 0;
  std::int64_t maxBytes = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  const DownloadProgress* progress = nullptr;
  // Starts below any real count, so a first report of 0 bytes still goes out when the total is
  // known.
  std::int64_t lastReported = -1;
  std::stop_token stop;
};

// Returning fewer bytes than were offered makes libcurl abort the transfer. The flag set just
// before tells PerformOnce why.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Tested before anything is stored: with a cap of 100 and 90 received, a chunk of 10 is kept and
  // a chunk of 11 is refused whole. It counts delivered bytes, so it also holds when the reply
  // declares no length.
  if (t->maxBytes > 0 && t->received + static_cast<std::int64_t>(bytes) > t->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  if (t->file) {
    if (std::fwrite(data, 1, bytes, t->file) != bytes) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->body->append(data, bytes);
  }
  t->received += static_cast<std::int64_t>(bytes);
  return bytes;
}

// A non-zero return aborts the transfer. libcurl also calls this while no data arrives, so a stop
// request is noticed on a silent connection too.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->stop.stop_requested()) return 1;
  // Skips repeated calls with an unchanged count, and the early ones where neither a byte nor a
  // total is known.
  if (t->progress && *t->progress && now != t->lastReported && (now > 0 || total > 0)) {
    t->lastReported = now;
    (*t->progress)(static_cast<std::int64_t>(now), static_cast<std::int64_t>(total));
  }
  return 0;
}

HttpResult PerformOnce(const std::string& url, Transfer& transfer, const HttpOptions& options);

/// Transfers often run on pooled worker threads that outlive the TLS library's own clean-up at exit; their
/// per-thread TLS state is released after each transfer so that nothing is left behind at exit.
HttpResult Perform(const std::string& url, Transfer& transfer, const HttpOptions& options) {
  HttpResult result = PerformOnce(url, transfer, options);
  OPENSSL_thread_stop();
  return result;
}

HttpResult PerformOnce(const std::string& url, Transfer& transfer, const HttpOptions& options) {
  HttpResult result;
  if (options.requireSecure && !IsSecureOrLoopbackUrl(url)) {
    result.error = "HTTP: refused to fetch '" + url + "': only https addresses are allowed";
    return result;
  }
  EnsureCurlGlobal();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "HTTP: could not start a transfer";
    return result;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for time-outs, which would be process-wide and unsuited to
  // worker threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
  // Redirects may only lead to https, so a secure request never falls back to clear text.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Zero does not lift this limit; libcurl then falls back to its built-in connect time-out.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  if (options.totalTimeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
  if (options.stallTimeout.count() > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
    // libcurl takes whole seconds here, so the value is rounded up: 1500 ms gives 2 and 500 ms
    // gives 1. Plain division would turn 500 ms into 0, which switches the stall check off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>((options.stallTimeout.count() + 999) / 1000));
  }
  // Lets libcurl refuse early when the declared length is already too big; WriteBody enforces the
  // cap on what arrives.
  if (options.maxBytes > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  // The order of these tests matters. A stop request wins even if the transfer had just completed,
  // and the Transfer flags come before the general code check, which would otherwise report only a
  // generic write error. The status is tested last because an answer such as 404 is still CURLE_OK
  // to libcurl.
  if (code == CURLE_ABORTED_BY_CALLBACK || transfer.stop.stop_requested()) {
    result.cancelled = true;
    result.error = "HTTP: transfer of '" + url + "' was cancelled";
  } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "HTTP: reply from '" + url + "' is larger than " + std::to_string(options.maxBytes) + " bytes";
  } else if (transfer.writeFailed) {
    result.error = "HTTP: could not write the reply from '" + url + "' to disk";
  } else if (code != CURLE_OK) {
    result.error = "HTTP: transfer of '" + url +
                   "' failed: " + (errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code)));
  } else if (result.status < 200 || result.status >= 300) {
    result.error = "HTTP: '" + url + "' answered status " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace

// Uses libcurl's own URL parser rather than comparing prefixes, so user information in front of
// the host is not mistaken for the host. Text that does not parse, including an address without a
// scheme, gives false.
bool IsSecureOrLoopbackUrl(std::string_view text) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return false;
  // The view need not end in a null character, which curl_url_set relies on.
  const std::string owned(text);
  if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK) return false;
  const auto scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  if (!scheme) return false;
  const std::string lowered = ToLowerAscii(*scheme);
  if (lowered == "https") return true;
  if (lowered != "http") return false;
  const auto host = UrlPart(url.get(), CURLUPART_HOST);
  if (!host) return false;
  const std::string h = ToLowerAscii(*host);
  return h == "127.0.0.1" || h == "localhost" || h == "[::1]";
}

HttpResult HttpGet(const std::string& url, const HttpOptions& options, std::stop_token stop) {
  std::string body;
  Transfer transfer;
  transfer.body = &body;
  transfer.maxBytes = options.maxBytes;
  transfer.stop = std::move(stop);
  HttpResult result = Perform(url, transfer, options);
  // Moved whatever the outcome, so the text of an error reply, or the part received before a
  // failure, stays available to the caller.
  result.body = std::move(body);
  return result;
}

HttpResult DownloadFile(const std::string& url, const std::filesystem::path& filePath, const DownloadProgress& progress,
                        const HttpOptions& options, std::stop_token stop) {
  // PerformOnce checks this too, but opening the file below truncates it; testing first leaves an
  // existing file untouched when the address is refused.
  if (options.requireSecure && !IsSecureOrLoopbackUrl(url)) {
    HttpResult refused;
    refused.error = "HTTP: refused to download '" + url + "': only https addresses are allowed";
    return refused;
  }
  std::error_code ec;
  // The error code is not examined, since a missing folder makes the fopen below fail and that is
  // reported.
  if (filePath.has_parent_path()) std::filesystem::create_directories(filePath.parent_path(), ec);
  std::FILE* file = std::fopen(filePath.c_str(), "wb");
  if (!file) {
    HttpResult failed;
    failed.error = "HTTP: cannot write '" + filePath.string() + "'";
    return failed;
  }
  Transfer transfer;
  transfer.file = file;
  transfer.maxBytes = options.maxBytes;
  transfer.progress = &progress;
  transfer.stop = std::move(stop);
  HttpResult result = Perform(url, transfer, options);
  // Closing flushes buffered bytes, so a full disk may first show here. fclose stands first in the
  // condition so that it runs on failed transfers too, whose earlier error text is kept.
  if (std::fclose(file) != 0 && result.ok) {
    result.ok = false;
    result.error = "HTTP: could not finish writing '" + filePath.string() + "'";
  }
  if (!result.ok) std::filesystem::remove(filePath, ec);
  return result;
}

}  // namespace platform
