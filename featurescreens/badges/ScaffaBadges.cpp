/*
 * Decides whether badge dots are visible and updates them as screens come and go. Registration
 * fills small lookup lists, keyed by view, by screen type or by badge id. A screen signal leads to
 * `CheckAllBadgeNotifyStatus`, which picks the views tied to the current screen, and `ViewStatus`
 * works out each one, following next-screen links recursively until it meets conditions. Nothing
 * is cached: conditions run again on each refresh. They must not register or unregister badges,
 * since they are called while these lists are being walked.
 */
#include "featurescreens/badges/ScaffaBadges.h"

#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "screenflow/screens/ScreenSignals.h"

namespace featurescreens {

namespace {
// A badge leading to a screen whose badges lead back would never end.
constexpr int kMaxDepth = 32;

// Linear search; null means not found. The pointer aims into the vector, so it is valid only until
// an entry is added or removed.
template <class K, class V>
V* FindIn(std::vector<std::pair<K, V>>& map, const K& key) {
  for (auto& [k, v] : map)
    if (k == key) return &v;
  return nullptr;
}
template <class K, class V>
const V* FindIn(const std::vector<std::pair<K, V>>& map, const K& key) {
  for (auto& [k, v] : map)
    if (k == key) return &v;
  return nullptr;
}
// Compares raw pointers, so a lookup needs no handle for the key, and a destroyed view's entry
// does not match a live view.
template <class V>
const V* FindView(const std::vector<std::pair<platform::Ref<ScaffaBadgeNotifyView>, V>>& map,
                  const ScaffaBadgeNotifyView* key) {
  for (auto& [k, v] : map)
    if (k.get() == key) return &v;
  return nullptr;
}
// Registering a view again replaces its value in place. It keeps its position, which matters where
// the first matching entry is chosen.
template <class V>
void PutView(std::vector<std::pair<platform::Ref<ScaffaBadgeNotifyView>, V>>& map, ScaffaBadgeNotifyView* key,
             V value) {
  for (auto& [k, v] : map)
    if (k.get() == key) {
      v = std::move(value);
      return;
    }
  map.emplace_back(platform::Ref<ScaffaBadgeNotifyView>(key), std::move(value));
}
template <class K, class V>
void Put(std::vector<std::pair<K, V>>& map, const K& key, V value) {
  if (V* found = FindIn(map, key))
    *found = std::move(value);
  else
    map.emplace_back(key, std::move(value));
}
}  // namespace

void ScaffaBadgeNotifyView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaBadgeNotifyView>()
      .Field("badge", &ScaffaBadgeNotifyView::badge)
      .Field("badgeId", &ScaffaBadgeNotifyView::badgeId);
}

ScaffaBadgeNotifySystem::ScaffaBadgeNotifySystem(std::shared_ptr<screenflow::IScreenManager> manager,
                                                 std::shared_ptr<foundation::SignalBus> bus)
    : screenManager(std::move(manager)), signalBus(std::move(bus)) {}

void ScaffaBadgeNotifySystem::Initialize() {
  // Evaluation throws when a badge or its next screen was not registered. The error is logged here
  // so that it does not escape into the code that fired the signal.
  auto refresh = [this] {
    try {
      CheckAllBadgeNotifyStatusWhenScreenStatusChange();
    } catch (const std::exception& e) {
      platform::Console::LogError(std::string("ScaffaBadgeNotifySystem: ") + e.what());
    }
  };
  signalBus->Subscribe<screenflow::ScreenShowSignal>([refresh](const screenflow::ScreenShowSignal&) { refresh(); });
  signalBus->Subscribe<screenflow::ScreenCloseSignal>([refresh](const screenflow::ScreenCloseSignal&) { refresh(); });
  signalBus->Subscribe<screenflow::PopupHiddenSignal>([refresh](const screenflow::PopupHiddenSignal&) { refresh(); });
}

void ScaffaBadgeNotifySystem::RegisterBadge(ScaffaBadgeNotifyView* view, Condition condition) {
  if (!view || !condition) throw std::invalid_argument("ScaffaBadgeNotifySystem.RegisterBadge: a view and a condition");
  PutView<Condition>(badgeToConditionFunc, view, std::move(condition));
}

void ScaffaBadgeNotifySystem::RegisterBadgeLeadingTo(ScaffaBadgeNotifyView* view, std::type_index nextScreen) {
  if (!view) throw std::invalid_argument("ScaffaBadgeNotifySystem.RegisterBadgeLeadingTo: no view");
  PutView<std::type_index>(badgeToNextScreenType, view, nextScreen);
}

void ScaffaBadgeNotifySystem::RegisterScreenBadge(ScaffaBadgeNotifyView* view, std::type_index screen) {
  if (!view) throw std::invalid_argument("ScaffaBadgeNotifySystem.RegisterScreenBadge: no view");
  auto* list = FindIn(screenTypeToBadges, screen);
  if (!list) {
    screenTypeToBadges.emplace_back(screen, std::vector<platform::Ref<ScaffaBadgeNotifyView>>{});
    list = &screenTypeToBadges.back().second;
  }
  // Adding the same view twice to one screen has no effect, so it is not refreshed or counted
  // twice.
  for (auto& existing : *list)
    if (existing.get() == view) return;
  list->emplace_back(view);
}

void ScaffaBadgeNotifySystem::RegisterNamedBadge(std::type_index screen, const std::string& badgeId,
                                                 Condition condition) {
  if (!condition) throw std::invalid_argument("ScaffaBadgeNotifySystem.RegisterNamedBadge: no condition");
  auto* ids = FindIn(screenTypeToBadgeTemp, screen);
  if (!ids) {
    screenTypeToBadgeTemp.emplace_back(screen, std::set<std::string>{});
    ids = &screenTypeToBadgeTemp.back().second;
  }
  // The screen keeps only the id, while the condition is stored under the id alone. Using one id
  // on two screens therefore makes both share the condition registered last.
  ids->insert(badgeId);
  Put<std::string, Condition>(badgeToConditionFuncTemp, badgeId, std::move(condition));
}

void ScaffaBadgeNotifySystem::RegisterListItemBadge(const std::string& badgeId, Condition condition) {
  if (!condition) throw std::invalid_argument("ScaffaBadgeNotifySystem.RegisterListItemBadge: no condition");
  Put<std::string, Condition>(badgeToAdapterBadgeItem, badgeId, std::move(condition));
}

// Also sweeps out entries whose views have been destroyed, whichever view is passed. A screen's
// list stays even when it becomes empty, so `ViewStatus` then answers false for that screen
// instead of throwing.
void ScaffaBadgeNotifySystem::Unregister(ScaffaBadgeNotifyView* view) {
  std::erase_if(badgeToConditionFunc, [view](const auto& e) { return e.first.get() == view || !e.first; });
  std::erase_if(badgeToNextScreenType, [view](const auto& e) { return e.first.get() == view || !e.first; });
  for (auto& [screen, list] : screenTypeToBadges)
    std::erase_if(list, [view](const auto& r) { return r.get() == view || !r; });
}

bool ScaffaBadgeNotifySystem::GetBadgeStatusFromBadgeId(const std::string& badgeId) const {
  if (const Condition* c = FindIn(badgeToConditionFuncTemp, badgeId)) return (*c)();
  if (const Condition* c = FindIn(badgeToAdapterBadgeItem, badgeId)) return (*c)();
  throw std::out_of_range("no condition for the badge '" + badgeId + "'");
}

bool ScaffaBadgeNotifySystem::GetBadgeStatusFromBadgeView(const ScaffaBadgeNotifyView& view) const {
  return ViewStatus(view, 0);
}

// A view's own condition is final; only without one is the next screen followed. For example, a
// home badge at depth 0 leads to the shop, whose badge is evaluated at depth 1; if that badge's
// condition returns true, both show. Depths 0 to 32 are evaluated and 33 throws, which ends a loop
// of badges leading to each other.
bool ScaffaBadgeNotifySystem::ViewStatus(const ScaffaBadgeNotifyView& view, int depth) const {
  if (depth > kMaxDepth) throw std::out_of_range("the badges lead to each other in a loop");
  if (const Condition* c = FindView(badgeToConditionFunc, &view)) return (*c)();
  const std::type_index* next = FindView(badgeToNextScreenType, &view);
  if (!next) throw std::out_of_range("the badge '" + view.badgeId + "' has neither a condition nor a next screen");
  // A screen with a list of placed views is judged by those alone; the named ids are used only
  // when no such list exists. Either way the first true answer ends the search, so later
  // conditions may not be called.
  if (const auto* badges = FindIn(screenTypeToBadges, *next)) {
    for (const auto& b : *badges)
      if (b && ViewStatus(*b, depth + 1)) return true;
    return false;
  }
  const auto* ids = FindIn(screenTypeToBadgeTemp, *next);
  if (!ids) throw std::out_of_range(std::string("the screen ") + next->name() + " has no badges");
  for (const auto& id : *ids)
    if (GetBadgeStatusFromBadgeId(id)) return true;
  return false;
}

void ScaffaBadgeNotifySystem::RefreshBadgeStatus(ScaffaBadgeNotifyView& view) {
  const bool shown = GetBadgeStatusFromBadgeView(view);
  if (view.badge) view.badge->SetActive(shown);
}

int ScaffaBadgeNotifySystem::CheckAllBadgeNotifyStatus(bool force) {
  screenflow::ScreenPresenterPtr current = screenManager->CurrentActiveScreen().Value();
  // The last presenter is held weakly, so remembering it does not keep a closed screen alive.
  // Several signals for one screen change cause a single refresh.
  if (!force && current.get() == currentPresenter.lock().get()) return 0;
  // Stored before refreshing, so if a condition throws, the same screen is not tried again until
  // the screen changes or `force` is set. A null screen is stored too, which lets the previous
  // screen refresh when it returns.
  currentPresenter = current;
  if (!current) return 0;
  // The presenter's dynamic type is used, so badges must be registered under the exact class, not
  // a base of it.
  const std::type_index type(typeid(*current));
  int refreshed = 0;
  // Only the first live view leading to this screen is refreshed, while all live views placed on
  // it are. One leading badge and three placed ones return 4.
  for (auto& [view, next] : badgeToNextScreenType)
    if (next == type && view) {
      RefreshBadgeStatus(*view);
      ++refreshed;
      break;
    }
  if (auto* badges = FindIn(screenTypeToBadges, type))
    for (auto& b : *badges)
      if (b) {
        RefreshBadgeStatus(*b);
        ++refreshed;
      }
  return refreshed;
}

void ScaffaBadgeNotifySystem::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaBadgeNotifySystem>().Constructor<screenflow::IScreenManager, foundation::SignalBus>();
}

}  // namespace featurescreens
