/*
 * Passes each screen-show signal from the bus to the hooks whose presenter class matches, and
 * turns pointer input into an interface toggle. The toggle works in two stages: the input listener
 * only queues presses with the number of fingers held at each, and Tick later drains the queues,
 * applies the timing and calls Toggle. The rest is a localization call that answers with the key
 * itself, a shared random engine and type registrations.
 */
#include "featurescreens/helpers/ScaffaHelpers.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/Input.h"
#include "platform/ui/EventSystem.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace featurescreens {

ScaffaScreenShowServices::ScaffaScreenShowServices(std::vector<std::shared_ptr<IScaffaScreenShow>> shows,
                                                   std::shared_ptr<foundation::SignalBus> bus)
    : screenShows(std::move(shows)), signalBus(std::move(bus)) {}

ScaffaScreenShowServices::~ScaffaScreenShowServices() {
  if (!subscribed_) return;
  try {
    // An exception leaving a destructor would end the program, so a failing unsubscribe is
    // swallowed.
    signalBus->Unsubscribe<screenflow::ScreenShowSignal>(this, &ScaffaScreenShowServices::OnScreenShow);
  } catch (...) {
  }
}

void ScaffaScreenShowServices::Initialize() {
  signalBus->Subscribe<screenflow::ScreenShowSignal>(this, &ScaffaScreenShowServices::OnScreenShow);
  subscribed_ = true;
}

void ScaffaScreenShowServices::OnScreenShow(const screenflow::ScreenShowSignal& signal) {
  if (!signal.ScreenPresenter) return;
  const std::string shown = screenflow::RuntimeTypeName(*signal.ScreenPresenter);
  for (const auto& hook : screenShows)
    if (hook && hook->ScreenPresenter() == shown) hook->OnProcessScreenShow();
}

CreativeService::CreativeService(platform::EventSystem* events) : eventSystem(events) {
  inputListener_ = platform::InputEvents::Instance().pointer().Add([this](const platform::PointerEvent& e) {
    auto it = std::find(held_.begin(), held_.end(), e.pointerId);
    if (e.phase == platform::PointerPhase::Down) {
      if (it == held_.end()) held_.push_back(e.pointerId);
      // Grows in step with touchesDownAtPress_, so one index in both describes the same press.
      downs_.push_back(e.pointerId);
      int touches = static_cast<int>(std::count_if(held_.begin(), held_.end(), [](int id) { return id != 0; }));
      touchesDownAtPress_.push_back(touches);
    } else if (e.phase == platform::PointerPhase::Up || e.phase == platform::PointerPhase::Cancel) {
      if (it != held_.end()) held_.erase(it);
    }
  });
}

CreativeService::~CreativeService() { platform::InputEvents::Instance().pointer().Remove(inputListener_); }

void CreativeService::Tick() {
  auto downs = std::move(downs_);
  auto touchCounts = std::move(touchesDownAtPress_);
  downs_.clear();
  touchesDownAtPress_.clear();
  // Tested after the queues are drained, so presses made while the switch is off are dropped, not
  // replayed later.
  if (!EnableTripleTap_) return;
  bool mouseDown = false;
  for (std::size_t i = 0; i < downs.size(); ++i) {
    if (downs[i] == 0) {
      mouseDown = true;
      continue;
    }
    if (touchCounts[i] == 3) Toggle();
  }
  if (counter > 0)
    counter -= platform::Time::unscaledDeltaTime();
  else
    touchCount = 0;
  // Several mouse presses in one tick count as one. Presses 0.1 s apart find `before` at 0, 1 and
  // 2, and the third toggles; a fourth finds 3 and does nothing. The count restarts once `counter`
  // has run out.
  if (mouseDown) {
    counter = touchTime;
    int before = touchCount++;
    if (before == 2) Toggle();
  }
}

void CreativeService::Toggle() {
  // Flipped before the event fires, so listeners read the new state.
  IsShowUI_ = !IsShowUI_;
  onTripleTap_.Invoke();
  if (auto* events = eventSystem.get()) events->setEnabled(true);
}

platform::Task<std::string> LocalizationHelper::GetLocalizationString(const std::string&, const std::string& entryKey) {
  return platform::Task<std::string>::FromResult(entryKey);
}

std::mt19937& ScaffaExtension::Random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

void RegisterHelperTypes(platform::TypeRegistry& r) {
  r.Register<IScaffaScreenShow>().AsInterface();
  r.Register<ScaffaScreenShowServices>();
  r.Register<GameAssetUtil>().Constructor<foundation::IGameAssets>();
}

}  // namespace featurescreens
