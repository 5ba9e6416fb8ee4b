/*
 * Serves scripted HTTP replies from one background thread, so client code can be tested over real
 * sockets. Start binds the listener and launches Serve, which accepts one client at a time and
 * passes it to Handle. Handle counts the request, copies its route under the mutex and sends the
 * reply, optionally late, in pieces or cut short. The atomic running flag ends the loops, and Stop
 * joins the thread before closing the listener.
 */
#include "tests/platform/net/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_net {
namespace {

// Loops because send may accept fewer bytes than asked. MSG_NOSIGNAL turns a connection closed by
// the client into an error return instead of a signal that would end the test process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer() = default;
// Destroying a std::thread that is still joinable ends the program, so the thread is joined here
// if the caller has not stopped the server.
TestHttpServer::~TestHttpServer() { Stop(); }

void TestHttpServer::Start() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("TestHttpServer: socket failed");
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname reads the choice back below.
  addr.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0) {
    ::close(listener_);
    throw std::runtime_error("TestHttpServer: bind failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Set before the thread starts, since Serve would otherwise see false and return at once.
  running_ = true;
  thread_ = std::thread([this] { Serve(); });
}

void TestHttpServer::Stop() {
  // The exchange lets just one call do the shutdown, so stopping twice or without a start does
  // nothing.
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
  listener_ = -1;
}

void TestHttpServer::SetRoute(const std::string& path, TestRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // Uses find because indexing would insert an entry, which a const method cannot do. Paths
  // without a route are counted as well.
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

void TestHttpServer::Serve() {
  while (running_) {
    pollfd p{listener_, POLLIN, 0};
    // Waits at most 50 ms at a time so that a stop is noticed even when no client connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    Handle(client);
    ::close(client);
  }
}

void TestHttpServer::Handle(int client) {
  std::string request;
  char buffer[4096];
  // Reads up to the blank line that ends the headers, with a cap of 64 KiB. A client silent for 2
  // seconds gets no reply.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  const size_t firstSpace = request.find(' ');
  const size_t secondSpace = request.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
  // In "GET /a.zip HTTP/1.1" the spaces are at 3 and 10, so 6 characters from position 4 give the
  // path.
  std::string path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);

  // A copy is taken so that the lock is not held during the delays below.
  TestRoute route;
  {
    std::lock_guard lock(mutex_);
    ++counts_[path];
    auto it = routes_.find(path);
    if (it == routes_.end()) {
      route.status = 404;
      route.body = "not found";
      route.contentType = "text/plain";
    } else {
      route = it->second;
    }
  }

  // Sleep in small steps so that Stop never waits long for a slow reply.
  for (auto waited = std::chrono::milliseconds(0); waited < route.delay && running_;
       waited += std::chrono::milliseconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n" +
                     "Content-Type: " + route.contentType + "\r\n" +
                     "Content-Length: " + std::to_string(route.body.size()) + "\r\n" + "Connection: close\r\n\r\n";
  if (!SendAll(client, head.data(), head.size())) return;
  size_t toSend = route.body.size();
  // The sign is tested before the cast, because -1 would turn into a huge size. The header above
  // still announces the full length.
  if (route.truncateAt >= 0 && static_cast<size_t>(route.truncateAt) < toSend)
    toSend = static_cast<size_t>(route.truncateAt);
  // Size 0 means one piece. With an empty body the step is 0 too, but the loop below then never
  // starts.
  const size_t piece = route.pieceSize == 0 ? toSend : route.pieceSize;
  for (size_t offset = 0; offset < toSend && running_; offset += piece) {
    const size_t n = std::min(piece, toSend - offset);
    if (!SendAll(client, route.body.data() + offset, n)) return;
    if (route.pieceDelay.count() > 0) std::this_thread::sleep_for(route.pieceDelay);
  }
}

}  // namespace testing_net
