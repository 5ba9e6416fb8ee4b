#pragma once
/// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests: fixed replies by path,
/// with optional delay, truncation and wrong status. One connection at a time.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_net {

struct TestRoute {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  /// Waits this long before sending the reply.
  std::chrono::milliseconds delay{0};
  /// When set, announces the full length but sends only this many bytes, then closes.
  long truncateAt = -1;
  /// Sends the body in pieces of this size with `pieceDelay` between them (0: all at once).
  size_t pieceSize = 0;
  std::chrono::milliseconds pieceDelay{0};
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  /// Binds and starts serving; the port is chosen by the system.
  void Start();
  void Stop();

  void SetRoute(const std::string& path, TestRoute route);
  [[nodiscard]] int Port() const { return port_; }
  /// "http://127.0.0.1:<port>" + path.
  [[nodiscard]] std::string Url(const std::string& path) const;
  [[nodiscard]] int RequestCount(const std::string& path) const;

 private:
  void Serve();
  void Handle(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> running_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, TestRoute> routes_;
  std::map<std::string, int> counts_;
};

}  // namespace testing_net
