#pragma once
/// The platform's deep links, simulated: the address the app was started with (from "--deeplink=<url>") and
/// activations while it runs (`Activate`, a test or tool hook), delivered to the listeners on the main
/// thread from the next frame. Every call is journalled ("deeplinks").

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

class DeepLinkSimulator : public std::enable_shared_from_this<DeepLinkSimulator> {
 public:
  using Listener = std::function<void(const std::string&)>;

  static DeepLinkSimulator& Current();
  static void Reset();

  /// The address the application was started with; empty when it was not started by a link.
  [[nodiscard]] const std::string& AbsoluteURL() const { return absoluteUrl_; }
  void SetStartUrl(std::string url) { absoluteUrl_ = std::move(url); }
  /// Reads "--deeplink=<url>" from the command line (the last one wins).
  void ReadCommandLine(int argc, const char* const* argv);

  /// The activation event: returns a token for `RemoveListener`.
  int AddListener(Listener listener);
  void RemoveListener(int token);
  /// A link opens the running app; the listeners hear it in the next frame.
  void Activate(const std::string& url);

  Journal& GetJournal() { return *journal_; }

 private:
  std::string absoluteUrl_;
  std::map<int, Listener> listeners_;
  int nextToken_ = 1;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>("deeplinks");
};

}  // namespace platform::sdk
