/*
 * Holds one current simulator with its start address and listeners. Activate posts a task that
 * looks up the listeners when it runs, so one added in between still hears the link. Reset swaps
 * in a new simulator, which ends references taken from Current().
 */
#include "platform/sdk/deeplinks/DeepLinkSimulator.h"

#include <vector>

#include "platform/async/MainThreadScheduler.h"

namespace platform::sdk {

namespace {
std::shared_ptr<DeepLinkSimulator>& Slot() {
  static std::shared_ptr<DeepLinkSimulator> sim = std::make_shared<DeepLinkSimulator>();
  return sim;
}
}  // namespace

DeepLinkSimulator& DeepLinkSimulator::Current() { return *Slot(); }
void DeepLinkSimulator::Reset() { Slot() = std::make_shared<DeepLinkSimulator>(); }

void DeepLinkSimulator::ReadCommandLine(int argc, const char* const* argv) {
  const std::string prefix = "--deeplink=";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg.rfind(prefix, 0) == 0) absoluteUrl_ = arg.substr(prefix.size());
  }
  journal_->Record("StartUrl", {{"url", absoluteUrl_}});
}

int DeepLinkSimulator::AddListener(Listener listener) {
  // Tokens are not reused, so a stale one can't remove a later listener.
  const int token = nextToken_++;
  listeners_[token] = std::move(listener);
  journal_->Record("AddListener", {{"token", token}});
  return token;
}

void DeepLinkSimulator::RemoveListener(int token) {
  listeners_.erase(token);
  journal_->Record("RemoveListener", {{"token", token}});
}

void DeepLinkSimulator::Activate(const std::string& url) {
  journal_->Record("Activate", {{"url", url}});
  // A weak pointer, so an activation still pending at Reset is dropped instead of reaching a
  // destroyed simulator.
  MainThreadScheduler::Instance().Post([self = weak_from_this(), url] {
    auto sim = self.lock();
    if (!sim) return;
    // A snapshot, so a listener may remove itself.
    std::vector<Listener> snapshot;
    for (const auto& [token, l] : sim->listeners_) snapshot.push_back(l);
    sim->journal_->Record("Delivered", {{"url", url}, {"listeners", snapshot.size()}});
    for (const auto& l : snapshot) l(url);
  });
}

}  // namespace platform::sdk
