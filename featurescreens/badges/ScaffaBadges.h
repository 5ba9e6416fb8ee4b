#pragma once
/// Red-dot badges on buttons that lead to other screens. A badge shows when its own condition holds, or,
/// on a button that opens another screen, when any badge of that screen shows. The states are refreshed
/// each time the current screen changes.
///
///     badges->RegisterBadge(shopBadge, [&] { return wallet->CanBuyAnything(); });   // its own condition
///     badges->RegisterBadgeLeadingTo<ShopScreenPresenter>(homeShopBadge);          // follows the shop's badges
///     badges->RegisterScreenBadge<ShopScreenPresenter>(shopBadge);                 // placed on the shop
///     badges->RegisterNamedBadge<DailyPopupPresenter>("daily", [&] { return daily->CanClaim(); });

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/di/Lifecycle.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "screenflow/screens/ScreenManager.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace featurescreens {

/// The dot on a button; `badge` is shown or hidden by the system.
class ScaffaBadgeNotifyView : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> badge;
  std::string badgeId;

  static void Register(platform::ComponentRegistry& registry);
};

class ScaffaBadgeNotifySystem : public foundation::IInitializable {
 public:
  using Condition = std::function<bool()>;

  ScaffaBadgeNotifySystem(std::shared_ptr<screenflow::IScreenManager> screenManager,
                          std::shared_ptr<foundation::SignalBus> signalBus);

  void Initialize() override;

  // ---- registration ----------------------------------------------------------------------------
  /// The badge shows exactly when `condition` holds (it wins over a next screen).
  void RegisterBadge(ScaffaBadgeNotifyView* view, Condition condition);
  /// The badge's button opens `TScreen`: it shows when a badge of that screen shows.
  template <class TScreen>
  void RegisterBadgeLeadingTo(ScaffaBadgeNotifyView* view) {
    RegisterBadgeLeadingTo(view, std::type_index(typeid(TScreen)));
  }
  void RegisterBadgeLeadingTo(ScaffaBadgeNotifyView* view, std::type_index nextScreen);
  /// The badge sits on `TScreen` and is refreshed whenever that screen becomes current.
  template <class TScreen>
  void RegisterScreenBadge(ScaffaBadgeNotifyView* view) {
    RegisterScreenBadge(view, std::type_index(typeid(TScreen)));
  }
  void RegisterScreenBadge(ScaffaBadgeNotifyView* view, std::type_index screen);
  /// A badge of `TScreen` with no view of its own (a state of the screen that buttons leading to it follow).
  template <class TScreen>
  void RegisterNamedBadge(const std::string& badgeId, Condition condition) {
    RegisterNamedBadge(std::type_index(typeid(TScreen)), badgeId, std::move(condition));
  }
  void RegisterNamedBadge(std::type_index screen, const std::string& badgeId, Condition condition);
  /// A named badge of a list cell (looked up after the named badges of screens).
  void RegisterListItemBadge(const std::string& badgeId, Condition condition);
  /// Forgets a view everywhere (call it when its screen is destroyed).
  void Unregister(ScaffaBadgeNotifyView* view);

  // ---- refresh ---------------------------------------------------------------------------------
  void CheckAllBadgeNotifyStatusWhenScreenStatusChange() { CheckAllBadgeNotifyStatus(false); }
  /// Refreshes the badges that lead to and sit on the current screen; without `force`, only when the
  /// current screen changed since the last refresh. Returns the number of badges refreshed.
  int CheckAllBadgeNotifyStatus(bool force);
  void RefreshBadgeStatus(ScaffaBadgeNotifyView& view);
  /// Throws std::out_of_range when the view, its next screen or a named badge was never registered.
  bool GetBadgeStatusFromBadgeView(const ScaffaBadgeNotifyView& view) const;
  bool GetBadgeStatusFromBadgeId(const std::string& badgeId) const;

  static void Register(platform::TypeRegistry& r);

 private:
  // Views are held by handle: a destroyed view is skipped, never read.
  template <class V>
  using ByView = std::vector<std::pair<platform::Ref<ScaffaBadgeNotifyView>, V>>;
  bool ViewStatus(const ScaffaBadgeNotifyView& view, int depth) const;

  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::SignalBus> signalBus;
  // In registration order: the first badge leading to a screen is the one refreshed when it shows.
  ByView<Condition> badgeToConditionFunc;
  ByView<std::type_index> badgeToNextScreenType;
  std::vector<std::pair<std::type_index, std::vector<platform::Ref<ScaffaBadgeNotifyView>>>> screenTypeToBadges;
  std::vector<std::pair<std::type_index, std::set<std::string>>> screenTypeToBadgeTemp;
  std::vector<std::pair<std::string, Condition>> badgeToConditionFuncTemp;
  std::vector<std::pair<std::string, Condition>> badgeToAdapterBadgeItem;
  std::weak_ptr<screenflow::IScreenPresenter> currentPresenter;
};

}  // namespace featurescreens
