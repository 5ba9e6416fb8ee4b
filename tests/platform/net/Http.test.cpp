/*
 * Checks the HTTP client against a local server with scripted replies: plain requests, refused
 * addresses, timeouts, cancellation and file downloads. The fixture starts a fresh server for each
 * test and derives a temporary file name from its port. Tests set routes first, then call HttpGet
 * or DownloadFile and inspect the result, including what is left on disk after a failure.
 */
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/platform/net/TestHttpServer.h"
#include "tests/platform/net/TestZip.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Start();
    // The port is known only once the server has started, so Start comes first. Using it in the
    // name keeps fixtures that run at the same time from sharing a file.
    file_ = fs::temp_directory_path() / ("tintora-http-" + std::to_string(server_.Port()) + ".bin");
  }
  void TearDown() override {
    server_.Stop();
    // Removing a file that does not exist is no error, so tests that download nothing can use this
    // too.
    fs::remove(file_);
  }
  testing_net::TestHttpServer server_;
  fs::path file_;
};

TEST(HttpUrl, OnlyHttpsOrLoopbackIsAllowed) {
  // The scheme is matched without regard to case, and the host has to match as a whole: a name
  // that merely begins with the loopback address is refused. Empty and malformed text is refused
  // as well.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/a.zip", true},
      {"HTTPS://example.org/a.zip", true},
      {"http://127.0.0.1:8080/a", true},
      {"http://localhost/a", true},
      {"http://[::1]:9/a", true},
      {"http://example.org/a.zip", false},
      {"http://127.0.0.1.evil.org/a", false},
      {"ftp://example.org/a", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"not a url", false},
  };
  for (auto [url, allowed] : cases) EXPECT_EQ(IsSecureOrLoopbackUrl(url), allowed) << url;
}

TEST_F(HttpTest, GetReturnsBodyOrStatusError) {
  server_.SetRoute("/info", {.status = 200, .body = "{\"a\":1}", .contentType = "application/json"});
  server_.SetRoute("/boom", {.status = 500, .body = "oops"});
  HttpResult ok = HttpGet(server_.Url("/info"));
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "{\"a\":1}");

  // The first path has no route, so the server answers 404; the second is set to 500. Both must be
  // reported as failures with the status in the message.
  for (const char* path : {"/missing", "/boom"}) {
    HttpResult bad = HttpGet(server_.Url(path));
    EXPECT_FALSE(bad.ok) << path;
    EXPECT_NE(bad.error.find("answered status"), std::string::npos) << bad.error;
  }
}

TEST_F(HttpTest, ClearTextToAnotherHostIsRefusedWithoutConnecting) {
  HttpResult r = HttpGet("http://example.invalid/info");
  EXPECT_FALSE(r.ok);
  // The host is under a reserved domain that never resolves, so a lookup would fail too. The
  // message shows that the refusal came from the URL rule instead.
  EXPECT_NE(r.error.find("only https"), std::string::npos) << r.error;
  HttpResult d = DownloadFile("http://example.invalid/a.zip", file_);
  EXPECT_FALSE(d.ok);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(HttpTest, SlowReplyTimesOut) {
  using namespace std::chrono_literals;
  server_.SetRoute("/slow", {.body = "late", .delay = 3s});
  HttpResult r = HttpGet(server_.Url("/slow"), HttpOptions{.totalTimeout = 200ms});
  EXPECT_FALSE(r.ok);
  // A timeout and a cancellation are distinct outcomes; this flag is reserved for a stop request.
  EXPECT_FALSE(r.cancelled);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, StopTokenCancelsATransfer) {
  using namespace std::chrono_literals;
  server_.SetRoute("/slow", {.body = "late", .delay = 3s});
  std::stop_source source;
  // HttpGet blocks this thread, so the stop request has to come from another one. It is sent after
  // 100 ms, well within the 3 s delay.
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    source.request_stop();
  });
  HttpResult r = HttpGet(server_.Url("/slow"), {}, source.get_token());
  canceller.join();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled) << r.error;
}

TEST_F(HttpTest, DownloadWritesFileAndReportsRisingProgress) {
  using namespace std::chrono_literals;
  std::string bytes(200'000, '\0');
  // The pattern repeats every 253 bytes, which does not divide the piece size of 16384, so swapped
  // or lost pieces change the content.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 253);
  server_.SetRoute("/a.zip", {.body = bytes, .pieceSize = 16'384, .pieceDelay = 2ms});
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  HttpResult r = DownloadFile(server_.Url("/a.zip"), file_,
                              [&](std::int64_t got, std::int64_t total) { reports.emplace_back(got, total); });
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(testing_net::ReadFileBytes(file_), bytes);
  ASSERT_FALSE(reports.empty());
  // Repeated values are allowed, but the count must never fall.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
  EXPECT_EQ(reports.back(), (std::pair<std::int64_t, std::int64_t>(200'000, 200'000)));
}

TEST_F(HttpTest, FailedDownloadLeavesNoPartialFile) {
  const std::string bytes(50'000, 'x');
  server_.SetRoute("/cut.zip", {.body = bytes, .truncateAt = 10'000});
  server_.SetRoute("/big.zip", {.body = bytes});
  struct Case {
    const char* path;
    HttpOptions options;
  };
  // Three ways to fail: the connection closes after 10000 of 50000 announced bytes, the status is
  // 404, or the body exceeds the limit of 1000 bytes.
  const Case cases[] = {{"/cut.zip", {}}, {"/missing.zip", {}}, {"/big.zip", HttpOptions{.maxBytes = 1000}}};
  for (const Case& c : cases) {
    // An older file at the target must be gone after a failure too, so that it cannot be taken for
    // the download.
    testing_net::WriteFileBytes(file_, "stale");
    HttpResult r = DownloadFile(server_.Url(c.path), file_, {}, c.options);
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_FALSE(r.error.empty()) << c.path;
    EXPECT_FALSE(fs::exists(file_)) << c.path;
  }
}

}  // namespace
}  // namespace platform
