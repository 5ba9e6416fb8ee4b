/*
 * Plays the part of the device in permission checks and requests, answering from a scripted table
 * instead of a user. One instance lives in a shared slot that Reset swaps for a new one. A request
 * looks up its answer at once but delivers it some frames later through a small coroutine, which
 * holds the device only weakly. A delivered grant is written back to the table, so later checks
 * see the permission as held.
 */
#include "platform/sdk/permissions/PermissionSimulator.h"

#include "platform/async/Awaiters.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/async/Task.h"

namespace platform::sdk {

namespace {
// Held by shared_ptr because weak_from_this needs shared ownership; without it each pending answer
// would find no device and be dropped.
std::shared_ptr<PermissionSimulator>& Slot() {
  static std::shared_ptr<PermissionSimulator> sim = std::make_shared<PermissionSimulator>();
  return sim;
}

const char* AnswerName(PermissionAnswer a) {
  switch (a) {
    case PermissionAnswer::AlreadyHeld:
      return "AlreadyHeld";
    case PermissionAnswer::Granted:
      return "Granted";
    case PermissionAnswer::Denied:
      return "Denied";
    case PermissionAnswer::DeniedAndDontAskAgain:
      return "DeniedAndDontAskAgain";
  }
  return "Unknown";
}

// Takes the function by value so that it lives in the coroutine frame across the wait; a reference
// would dangle once the caller returns.
Task<void> AnswerLater(int frames, std::function<void()> answer) {
  co_await DelayFrame(frames);
  answer();
}
}  // namespace

PermissionSimulator& PermissionSimulator::Current() { return *Slot(); }
void PermissionSimulator::Reset() { Slot() = std::make_shared<PermissionSimulator>(); }

void PermissionSimulator::SetAnswer(const std::string& permission, PermissionAnswer answer) {
  answers_[permission] = answer;
}

PermissionAnswer PermissionSimulator::AnswerFor(const std::string& permission) const {
  auto it = answers_.find(permission);
  return it == answers_.end() ? DefaultAnswer : it->second;
}

bool PermissionSimulator::HasUserAuthorizedPermission(const std::string& permission) {
  // Granted does not count as held: it means that a dialog would grant. With the default answer
  // this returns false until a request has been answered.
  const bool held = AnswerFor(permission) == PermissionAnswer::AlreadyHeld;
  journal_->Record("HasUserAuthorizedPermission", {{"permission", permission}, {"result", held}});
  return held;
}

void PermissionSimulator::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
  ++dialogs_;
  // The answer is fixed here, so a SetAnswer made while the dialog is up affects later requests
  // only.
  const PermissionAnswer answer = AnswerFor(permission);
  journal_->Record("RequestUserPermission", {{"permission", permission}, {"answer", AnswerName(answer)}});
  // A device replaced by Reset before the answer drops it.
  auto deliver = [self = weak_from_this(), permission, answer, callbacks] {
    // The locked pointer keeps this device alive to the end of the delivery, even if a callback
    // calls Reset.
    auto sim = self.lock();
    if (!sim) return;
    sim->journal_->Record("DialogAnswered", {{"permission", permission}, {"answer", AnswerName(answer)}});
    switch (answer) {
      case PermissionAnswer::AlreadyHeld:
      case PermissionAnswer::Granted:
        // Stored before the callback runs, so a HasUserAuthorizedPermission call made inside it
        // already returns true. Denials store nothing, and the next request follows the table
        // again.
        sim->answers_[permission] = PermissionAnswer::AlreadyHeld;
        if (callbacks.PermissionGranted) callbacks.PermissionGranted(permission);
        break;
      case PermissionAnswer::Denied:
        if (callbacks.PermissionDenied) callbacks.PermissionDenied(permission);
        break;
      case PermissionAnswer::DeniedAndDontAskAgain:
        if (callbacks.PermissionDeniedAndDontAskAgain) callbacks.PermissionDeniedAndDontAskAgain(permission);
        break;
    }
  };
  AnswerLater(DialogFrames, std::move(deliver)).Forget();
}

int PermissionSimulator::SdkInt() {
  journal_->Record("SdkInt", {{"result", SdkLevel}});
  return SdkLevel;
}

NotificationPostingStatus PermissionSimulator::NotificationPermissionStatus() {
  journal_->Record("NotificationPermissionStatus", {{"result", static_cast<int>(PostingStatus)}});
  return PostingStatus;
}

}  // namespace platform::sdk
