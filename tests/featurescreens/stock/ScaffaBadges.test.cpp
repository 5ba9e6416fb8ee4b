/*
 * Checks when a notification dot turns on or off as screens open. A test registers a badge with
 * either its own condition or the screen it leads to, attaches it to a screen, then opens screens
 * through the fixture's manager and reads the dot's active flag. The system is built on the
 * manager and bus that the base fixture prepares, so the base SetUp has to run first.
 */
#include "featurescreens/badges/ScaffaBadges.h"

#include <gtest/gtest.h>

#include "platform/engine/FieldTraits.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

class Badges : public StockWorld {
 protected:
  void SetUp() override {
    StockWorld::SetUp();
    system = std::make_shared<ScaffaBadgeNotifySystem>(manager, bus);
    system->Initialize();
  }
  static ScaffaBadgeNotifyView* Badge(const std::string& id) {
    auto* go = platform::GameObject::Create("Badge " + id);
    auto* view = go->AddComponent<ScaffaBadgeNotifyView>();
    view->badgeId = id;
    view->badge = platform::Ref<platform::GameObject>(platform::GameObject::Create("Dot", go->transform()));
    // The dot starts hidden, so a dot found active later was switched on by the system.
    view->badge->SetActive(false);
    return view;
  }
  std::shared_ptr<ScaffaBadgeNotifySystem> system;
};

TEST_F(Badges, OwnConditionShowsAtTheNextScreenChange) {
  bool canClaim = false;
  auto* onSettings = Badge("settings");
  system->RegisterBadge(onSettings, [&] { return canClaim; });
  system->RegisterScreenBadge<ScaffaSettingPopupPresenter>(onSettings);
  Open<ScaffaSettingPopupPresenter>();
  EXPECT_FALSE(onSettings->badge->activeSelf());
  canClaim = true;
  manager->CloseAllScreen();
  Seconds(0.5f);
  EXPECT_FALSE(onSettings->badge->activeSelf());  // the settings popup is not current any more
  Open<ScaffaSettingPopupPresenter>();
  EXPECT_TRUE(onSettings->badge->activeSelf());
}

TEST_F(Badges, ABadgeFollowsTheBadgesOfItsNextScreenRecursively) {
  // Home's gear leads to the settings popup, whose sound row leads to the rate popup's named badge.
  bool rated = false;
  auto* gear = Badge("gear");
  auto* soundRow = Badge("sound");
  system->RegisterBadgeLeadingTo<ScaffaSettingPopupPresenter>(gear);
  system->RegisterScreenBadge<ScaffaHomeSimpleScreenPresenter>(gear);
  system->RegisterBadgeLeadingTo<ScaffaRateGamePopupPresenter>(soundRow);
  system->RegisterScreenBadge<ScaffaSettingPopupPresenter>(soundRow);
  system->RegisterNamedBadge<ScaffaRateGamePopupPresenter>("rate", [&] { return !rated; });
  // The status is worked out with no screen open: gear leads to the settings popup, its sound
  // badge leads to the rate popup, and the condition there is !rated, which is true.
  EXPECT_TRUE(system->GetBadgeStatusFromBadgeView(*gear));
  Open<ScaffaHomeSimpleScreenPresenter>();
  EXPECT_TRUE(gear->badge->activeSelf());
  rated = true;
  EXPECT_FALSE(system->GetBadgeStatusFromBadgeView(*gear));
  // Home is the current screen and gear is its one badge, hence a count of 1. The call also
  // switches the dot off without another screen change.
  EXPECT_EQ(system->CheckAllBadgeNotifyStatus(true), 1);
  EXPECT_FALSE(gear->badge->activeSelf());
}

TEST_F(Badges, TwoShowsOfOneScreenRefreshOnceAndGapsAreReported) {
  int asked = 0;
  auto* dot = Badge("dot");
  system->RegisterBadge(dot, [&] {
    ++asked;
    return true;
  });
  system->RegisterScreenBadge<ScaffaConnectErrorPresenter>(dot);
  auto popup = Open<ScaffaConnectErrorPresenter>();
  EXPECT_EQ(asked, 1);
  // Neither a repeated signal for the popup already showing nor a second open may ask the
  // condition again, so the counter stays at 1.
  bus->Fire(screenflow::ScreenShowSignal{popup});
  Await(manager->OpenScreen<ScaffaConnectErrorPresenter>());
  EXPECT_EQ(asked, 1);

  auto* orphan = Badge("orphan");
  EXPECT_THROW(system->GetBadgeStatusFromBadgeView(*orphan), std::out_of_range);
  system->RegisterBadgeLeadingTo<ScaffaSuggestPopupPresenter>(orphan);
  // Leading to a screen that has no badges registered still leaves the status undefined, so the
  // lookup throws just as for an unregistered view.
  EXPECT_THROW(system->GetBadgeStatusFromBadgeView(*orphan), std::out_of_range);
  EXPECT_THROW(system->GetBadgeStatusFromBadgeId("nobody"), std::out_of_range);
}

}  // namespace
}  // namespace featurescreens::testkit
