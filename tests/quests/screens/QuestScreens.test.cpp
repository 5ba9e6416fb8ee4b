// The quest popup, the quest toast and the racing popup over their shipped view templates.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "quests/screens/ScaffaQuestNotificationView.h"
#include "quests/screens/ScaffaQuestPopup.h"
#include "quests/screens/ScaffaRacingEventScreen.h"
#include "tests/quests/support/QuestTestWorld.h"
#include "tests/support/EngineFixture.h"

namespace quests::testkit {
namespace {

// Loads the template by address without waiting, instantiates it and hands back the component of
// the asked type. The function returns a value, so it can only use non-fatal expectations: a
// missing template or component is reported with the address and yields null, and the caller has
// to assert on the pointer before using it.
template <class TView>
TView* Spawn(QuestWorld& world, const std::string& address) {
  auto tpl = world.scope->Resolve<foundation::IGameAssets>()->ForceLoadAsset<platform::ObjectTemplate>(address);
  EXPECT_TRUE(tpl) << address;
  platform::GameObject* made = tpl ? platform::Object::Instantiate(*tpl) : nullptr;
  TView* view = made ? made->GetComponent<TView>() : nullptr;
  EXPECT_NE(view, nullptr) << address;
  return view;
}

// Gives each test a freshly reset engine and a new shared screen helper whose analytics and click
// sound just record. A test's world is a local of its body, so it is already destroyed when
// TearDown drops the helper and resets the engine again.
class QuestScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::testsupport::ResetEngine();
    featurescreens::ScaffaBaseScreenUtils::Instance() = std::make_shared<featurescreens::ScaffaBaseScreenUtils>(
        std::make_shared<featurescreens::testkit::RecordingAnalytics>(),
        std::make_shared<featurescreens::testkit::RecordingClickSound>());
  }
  void TearDown() override {
    featurescreens::ScaffaBaseScreenUtils::Instance().reset();
    ::testsupport::ResetEngine();
  }
};

// Reads the ids in the order the list holds its rows, leaving out rows without a view or with an
// inactive one. An empty result therefore means that no row is showing, not that the list holds no
// row objects.
std::vector<std::string> RowIds(const ScaffaQuestListView& list) {
  std::vector<std::string> ids;
  for (const auto& row : list.Rows())
    if (row->View() && row->View()->gameObject()->activeSelf()) ids.push_back(row->Model().Quest->Record->Id);
  return ids;
}

// Cells follow the order QuestCsv expects, so an objective sits in the sixth cell and a show
// condition in the fifth. The row "hidden" has an objective of level 1 but a show condition of
// level 50: it could be completed, yet must not appear. The chest carries both tags, which puts it
// in the Daily tab's strip instead of among the rows.
const std::string kPopupQuests = QuestCsv({
    R"(run1|Daily|Currency:{"Id":"Coin","Value":1,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":50}|)",
    R"(done|Daily|Currency:{"Id":"Coin","Value":2,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":1}|)",
    R"(ready|Daily|Currency:{"Id":"Coin","Value":40,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":1}|)",
    R"(run2|Daily|Currency:{"Id":"Coin","Value":8,"Image":"QuestReward_Coin"}|||CollectCurrency:{"CurrencyId":"Coin","Count":5}|)",
    R"(hidden|Daily|Currency:{"Id":"Coin","Value":9}||ReachLevel:{"Level":50}|ReachLevel:{"Level":1}|)",
    R"(chest|Daily;Chest|Currency:{"Id":"Coin","Value":100,"Image":"QuestReward_Chest"}|||CompleteQuestCount:{"Tag":"Daily","Count":4}|)",
});

// Walks one popup through opening, claiming everything, claiming a single row and switching tabs.
// The steps build on each other: the balance and the row order checked late in the test depend on
// the rewards collected earlier.
TEST_F(QuestScreensTest, PopupOrdersRowsShowsTheChestStripAndClaims) {
  QuestWorld world(kPopupQuests);
  auto manager = world.StartQuests();
  manager->Tick();
  // Collected before the popup exists, so the list opens with one quest already in the collected
  // state. The reward of 2 is the whole balance at this point.
  auto done = manager->GetController("done")->CollectReward();
  QuestWorld::Finish(done);
  ASSERT_EQ(world.Inventory()->GetCurrencyValue("Coin"), 2);

  auto* view = Spawn<ScaffaQuestPopupView>(world, "ScaffaQuestPopupView");
  ASSERT_NE(view, nullptr);
  // Created through the container so that its constructor arguments come from the world's
  // registrations. The view is set before BindData, which fills it.
  auto presenter = world.scope->Resolve<foundation::IDependencyContainer>()->Instantiate<ScaffaQuestPopupPresenter>();
  presenter->SetView(view);
  auto binding = presenter->BindData();
  QuestWorld::Finish(binding);
  Frames(0.1f);  // the list adapter starts, then takes the rows
  EXPECT_EQ(presenter->CurrentTag(), "Daily");

  auto* list = view->ListView.get();
  ASSERT_NE(list, nullptr);
  // Statuses 3, 15, 7, 3 in manager order (the unshown quest left out) read 7, 3, 3, 15.
  EXPECT_EQ(RowIds(*list), (std::vector<std::string>{"ready", "run1", "run2", "done"}));
  // Index 1 is "run1" after sorting: "ready" moved ahead of it, and "run1" and "run2", which share
  // a status, keep their table order.
  auto* row = list->Rows()[1]->View();
  EXPECT_EQ(row->TxtName->text, "Name of run1");
  EXPECT_EQ(row->TxtReward->text, "1");
  EXPECT_EQ(row->TxtProgress->text, "0/1");
  EXPECT_TRUE(row->NormalObjects[0]->activeSelf());
  EXPECT_FALSE(row->CompletedObjects[0]->activeSelf());
  EXPECT_TRUE(list->Rows()[0]->View()->CompletedObjects[0]->activeSelf());
  EXPECT_EQ(list->Rows()[0]->View()->TxtProgress->text, "Completed");

  auto* chest = view->ChestView.get();
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(chest->gameObject()->activeSelf());
  ASSERT_EQ(chest->Items().size(), 1u);
  // The chest needs four completed Daily quests and has two, so it is visible but cannot be
  // pressed.
  EXPECT_FALSE(chest->Items()[0]->btn->interactable());
  EXPECT_FLOAT_EQ(chest->sld->value(), 0.5f);  // two of the four daily quests reached 7

  // Claim-all grants only the quest at 7; its row moves to the end once the collect has finished.
  world.bus->Fire(ClaimAllQuestSignal{});
  // The claim runs as asynchronous work started by the signal, so frames have to pass before the
  // balance and the rows can be checked.
  Frames(0.2f);
  // 2 from "done" plus 40 from "ready". The rewards 1, 8 and 100 of the unfinished quests would
  // show up here if claim-all took them too.
  EXPECT_EQ(world.Inventory()->GetCurrencyValue("Coin"), 42);
  // "ready" now has the same status as "done" and lands behind it, because equal statuses keep
  // table order.
  EXPECT_EQ(RowIds(*list), (std::vector<std::string>{"run1", "run2", "done", "ready"}));
  EXPECT_EQ(manager->GetController("run1")->Status(), QuestStatus::NotCompleted);

  // Pressing claim on a row at 3 grants nothing and shows it collected until the refresh.
  list->Rows()[0]->OnClickClaim();
  Frames(0.2f);
  EXPECT_EQ(world.Inventory()->GetCurrencyValue("Coin"), 42);
  EXPECT_EQ(RowIds(*list).front(), "run1");

  // A tab without "Chest" quests hides the strip.
  presenter->SetTag("Progress");
  // No quest in the table has the tag "Progress", so the row list empties together with the strip.
  // The tab buttons swap their active objects: index 1 lights up and index 0 goes dark.
  Frames(0.1f);
  EXPECT_FALSE(chest->gameObject()->activeSelf());
  EXPECT_TRUE(RowIds(*list).empty());
  EXPECT_TRUE(view->TabButtons[1]->activeObjects[0]->activeSelf());
  EXPECT_FALSE(view->TabButtons[0]->activeObjects[0]->activeSelf());
}

// Checks the slider calculation through the static function on a list of controllers, with no view
// spawned.
TEST_F(QuestScreensTest, ChestStripSliderRule) {
  QuestWorld world(QuestCsv({
      R"(a|Chest|Currency:{"Id":"Coin","Value":1}|||ReachLevel:{"Level":1}|)",
      R"(b|Chest|Currency:{"Id":"Coin","Value":1}|||CollectCurrency:{"CurrencyId":"Coin","Count":4}|)",
  }));
  auto manager = world.StartQuests();
  manager->Tick();
  // The list is taken once and read again after coins arrive. The results 0.25 and then 1.0 come
  // from this same list, so its entries have to follow the live quests.
  QuestControllers strip = manager->GetAllControllers();
  auto earn = world.Inventory()->AddCurrency(1, "Coin");
  QuestWorld::Finish(earn);
  // "a" is complete at level 1 while "b" has 1 of 4 coins. The slider shows 1/4 from "b", not an
  // average over both quests.
  EXPECT_FLOAT_EQ(ScaffaQuestChestView::SliderValue(strip), 0.25f);  // the last quest's handler
  auto more = world.Inventory()->AddCurrency(3, "Coin");
  QuestWorld::Finish(more);
  // The second grant brings "b" to 1 + 3 = 4 coins. The tick lets the manager move it to completed
  // before the slider is read again.
  manager->Tick();
  EXPECT_FLOAT_EQ(ScaffaQuestChestView::SliderValue(strip), 1.0f);  // all completed
  // An empty strip gives 0 instead of dividing by a count of zero.
  EXPECT_FLOAT_EQ(ScaffaQuestChestView::SliderValue({}), 0.0f);
}

// No quest here can be completed, since all need level 50. The signals are fired by hand, which
// shows that the toast reacts to the change signal itself and not to a finished quest.
TEST_F(QuestScreensTest, ToastQueuesThreeChangesFiveSecondsEachAndSkipsChestsAndEarlySessions) {
  QuestWorld world(QuestCsv({
      R"(a||Currency:{"Id":"Coin","Value":1,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":50}|)",
      R"(b||Currency:{"Id":"Coin","Value":2,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":50}|)",
      R"(c||Currency:{"Id":"Coin","Value":3,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":50}|)",
      R"(box|Chest|Currency:{"Id":"Coin","Value":3}|||ReachLevel:{"Level":50}|)",
  }));
  auto manager = world.StartQuests();
  auto* toast = Spawn<ScaffaQuestNotificationView>(world, "ScaffaQuestNotification");
  ASSERT_NE(toast, nullptr);
  // The dependencies are passed in directly, and this has to happen before the step below, in
  // which the toast subscribes. A signal fired earlier would go unheard.
  toast->Construct(world.bus, nullptr, world.scope->Resolve<foundation::IGameAssets>(), world.audio, world.settings,
                   world.scope->Resolve<playerdata::ScaffaGameSessionDataController>());
  platform::Engine::Step(1.0f / 60);  // Start: subscribes

  // "box" is tagged Chest, so its change neither shows a toast nor takes a place in the queue.
  world.bus->Fire(QuestStatusChangedSignal{manager->GetController("box")});
  EXPECT_FALSE(toast->IsShowing());
  for (const char* id : {"a", "b", "c"}) world.bus->Fire(QuestStatusChangedSignal{manager->GetController(id)});
  EXPECT_TRUE(toast->IsShowing());
  // "a" is on screen and no longer counts as pending, which leaves "b" and "c".
  EXPECT_EQ(toast->PendingCount(), 2u);
  EXPECT_EQ(toast->txtName->text, "Name of a");
  // The waits add up to 4.9, 5.1, 10.1 and 15.2 seconds. Each one ends just before or just after a
  // multiple of five, so the checks pin the display time of a toast to about five seconds.
  Frames(4.9f);
  EXPECT_EQ(toast->txtName->text, "Name of a");
  Frames(0.2f);
  EXPECT_EQ(toast->txtName->text, "Name of b");
  Frames(5.0f);
  EXPECT_EQ(toast->txtName->text, "Name of c");
  EXPECT_EQ(toast->txtReward->text, "3");
  Frames(5.1f);
  EXPECT_FALSE(toast->IsShowing());

  // Below the session setting nothing is shown or queued.
  world.Configure(R"({"questSystemConfig":{"showNotificationAfterSession":99}})");
  // Configure writes into the settings object the toast was given, so the new threshold of 99
  // applies without constructing the toast again.
  world.bus->Fire(QuestStatusChangedSignal{manager->GetController("a")});
  EXPECT_FALSE(toast->IsShowing());
  EXPECT_EQ(toast->PendingCount(), 0u);
}

// Both quests are chests and differ just in their level: "open" can be collected at once and
// "shut" cannot. The strip keeps table order, so they are items 0 and 1.
TEST_F(QuestScreensTest, AChestAtSevenIsTheOnlyClickableOneItShakesAndShowsItsTickOnceCollected) {
  QuestWorld world(QuestCsv({
      R"(open|Daily;Chest|Currency:{"Id":"Coin","Value":5,"Image":"QuestReward_Chest"}|||ReachLevel:{"Level":1}|)",
      R"(shut|Daily;Chest|Currency:{"Id":"Coin","Value":7,"Image":"QuestReward_Chest"}|||ReachLevel:{"Level":50}|)",
  }));
  world.Configure(R"({"questSystemConfig":{"questClaimSoundKey":"quest_claim"}})");
  auto manager = world.StartQuests();
  manager->Tick();
  auto* view = Spawn<ScaffaQuestPopupView>(world, "ScaffaQuestPopupView");
  ASSERT_NE(view, nullptr);
  // A view built without a claim-all button still opens.
  if (auto* claimAll = view->BtnClaimAll.get()) platform::Object::DestroyImmediate(claimAll->gameObject());
  // Destroying the object is not enough for this case; the field is cleared too, so that the
  // presenter finds no button assigned.
  view->BtnClaimAll = {};
  auto presenter = world.scope->Resolve<foundation::IDependencyContainer>()->Instantiate<ScaffaQuestPopupPresenter>();
  presenter->SetView(view);
  auto binding = presenter->BindData();
  QuestWorld::Finish(binding);
  Frames(0.1f);

  auto* chest = view->ChestView.get();
  EXPECT_TRUE(RowIds(*view->ListView).empty());  // every quest of the tab is a chest: an empty list, a full strip
  ASSERT_EQ(chest->Items().size(), 2u);
  auto* open = chest->Items()[0].get();
  auto* shut = chest->Items()[1].get();
  EXPECT_TRUE(open->btn->interactable());
  EXPECT_FALSE(shut->btn->interactable());
  EXPECT_FALSE(open->tick->activeSelf());
  EXPECT_EQ(open->txt->text, "5");
  EXPECT_EQ(open->img->sprite,
            world.scope->Resolve<foundation::IGameAssets>()->ForceLoadAsset<platform::Sprite>("QuestReward_Chest"));

  // Goes through the button rather than calling the controller, so the wiring from click to
  // collect is covered as well. The frames after it let the collect finish and the item refresh.
  open->btn->Press();
  Frames(0.2f);
  EXPECT_EQ(world.Inventory()->GetCurrencyValue("Coin"), 5);
  EXPECT_TRUE(open->tick->activeSelf());
  EXPECT_FALSE(open->btn->interactable());
  // Collecting moves the quest to All, the state in which the tick shows and the button is locked
  // again.
  EXPECT_EQ(manager->GetController("open")->Status(), QuestStatus::All);
  // Disposing the presenter empties the strip, so the item pointers taken above are not used past
  // this point.
  presenter->Dispose();
  EXPECT_TRUE(chest->Items().empty());
}

// Unlike the queue test, the change signal comes from the manager: the tick completes the quest,
// and the toast must already be subscribed by then.
TEST_F(QuestScreensTest, AToastForAQuestReadyToCollectFillsItsBarThenShowsItDone) {
  QuestWorld world(QuestCsv({
      R"(done||Currency:{"Id":"Coin","Value":9,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":1}|)",
  }));
  world.Configure(R"({"questSystemConfig":{"questNotificationSoundKey":"quest_ready"}})");
  auto manager = world.StartQuests();
  auto* toast = Spawn<ScaffaQuestNotificationView>(world, "ScaffaQuestNotification");
  ASSERT_NE(toast, nullptr);
  toast->Construct(world.bus, nullptr, world.scope->Resolve<foundation::IGameAssets>(), world.audio, world.settings,
                   world.scope->Resolve<playerdata::ScaffaGameSessionDataController>());
  platform::Engine::Step(1.0f / 60);
  manager->Tick();  // nothing to wait for: ready to collect at the first tick, one change
  ASSERT_EQ(manager->GetController("done")->Status(), QuestStatus::NotCollected);
  EXPECT_TRUE(toast->IsShowing());
  EXPECT_EQ(toast->PendingCount(), 0u);
  // The key comes from the settings filled above. The exact match on the list also fails if the
  // sound is played twice.
  EXPECT_EQ(world.audio->played, std::vector<std::string>{"quest_ready"});
  Frames(0.9f);  // the bar waits a second before it fills
  EXPECT_FLOAT_EQ(toast->slider->value(), 0.0f);
  EXPECT_TRUE(toast->normalObjects[0]->activeSelf());
  // 0.9 + 1.6 = 2.5 seconds after the toast appeared the bar is full. The switch from the normal
  // to the completed objects belongs to this moment; at 0.9 seconds the normal ones were still
  // active.
  Frames(1.6f);
  EXPECT_FLOAT_EQ(toast->slider->value(), 1.0f);
  EXPECT_FALSE(toast->normalObjects[0]->activeSelf());
  EXPECT_TRUE(toast->completedObjects[0]->activeSelf());
  EXPECT_EQ(toast->txtReward->text, "9");
}

TEST_F(QuestScreensTest, TheQuestRewardCoinIsTheCoinTheShopAndCountersShow) {
  QuestWorld world(QuestCsv({
      R"(coin|Daily|Currency:{"Id":"Coin","Value":1,"Image":"QuestReward_Coin"}|||ReachLevel:{"Level":50}|)",
  }));
  auto assets = world.scope->Resolve<foundation::IGameAssets>();
  auto quest = assets->ForceLoadAsset<platform::Sprite>("QuestReward_Coin");
  auto shop = assets->ForceLoadAsset<platform::Sprite>("Icon_Coin");
  // Both sprites and their textures are checked first because the lines below dereference them.
  ASSERT_TRUE(quest && shop && quest->texture() && shop->texture());
  EXPECT_EQ(quest->texture()->width(), shop->texture()->width());
  // Compares pixel contents, so the two addresses may lead to separate textures as long as the
  // pictures are identical.
  EXPECT_EQ(quest->texture()->GetPixels32(), shop->texture()->GetPixels32()) << "one coin across the game";
}

// The player sits at index 0 with 40 coins and the other four entries are opponents. The fake
// clock and the fixed seed make the opponents' gains repeatable.
TEST_F(QuestScreensTest, RacingPopupBindsScoresAndCapsOpponentBars) {
  QuestWorld world(QuestCsv({}));
  auto racing = world.scope->Resolve<ScaffaEventRacingDataController>();
  auto data = world.scope->Resolve<ScaffaEventRacingData>();
  racing->SetClock(world.clock);
  racing->Seed(7);
  data->yourIndex = 0;
  world.Inventory()->UpdateCurrency(40, "Coin");

  auto* view = Spawn<ScaffaRacingEventScreenView>(world, "ScaffaRacingEventScreenView");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->playerSliders.size(), 5u);
  auto presenter =
      world.scope->Resolve<foundation::IDependencyContainer>()->Instantiate<ScaffaRacingEventScreenPresenter>();
  presenter->SetView(view);
  // An opponent just below the cap with the race nearly over: its score passes 800, its bar stops at 0.8.
  data->playerIndexToData[3]->Score = 790;
  // Both times are counted from the fake clock. Three days without an update and one minute to the
  // end give the opponent at 790 enough gain to pass 800. They are set before BindData so that
  // opening the popup works with them.
  data->lastRandomTime =
      playerdata::DateTime{playerdata::DateTime::Now(*world.clock).ticks - 3 * playerdata::DateTime::kTicksPerDay};
  data->endDate =
      playerdata::DateTime{playerdata::DateTime::Now(*world.clock).ticks + 60 * playerdata::DateTime::kTicksPerSecond};

  auto binding = presenter->BindData();
  QuestWorld::Finish(binding);
  EXPECT_EQ(view->userCurrentAmountText->text, "40/1000");
  // Still 0 right after binding, because the bar is animated. After 1.2 seconds it stands at
  // 40/1000 = 0.04, on the main slider and on the player's own.
  EXPECT_FLOAT_EQ(view->progressSlider->value(), 0.0f);
  EXPECT_EQ(view->playerSliders[0]->nameText->text, "You");
  Frames(1.2f);
  EXPECT_NEAR(view->progressSlider->value(), 0.04f, 1e-4);
  EXPECT_NEAR(view->playerSliders[0]->progressSlider->value(), 0.04f, 1e-4);
  EXPECT_EQ(view->playerSliders[0]->scoreText->text, "40");
  for (int i = 1; i < 5; ++i)
    EXPECT_LE(view->playerSliders[static_cast<size_t>(i)]->progressSlider->value(), 0.8f + 1e-6f);
  const int opponent = data->playerIndexToData[3]->Score;
  EXPECT_GT(opponent, 800);
  // The cap applies to the bar alone; the text shows the full score.
  EXPECT_EQ(view->playerSliders[3]->scoreText->text, std::to_string(opponent));
  EXPECT_NEAR(view->playerSliders[3]->progressSlider->value(), 0.8f, 1e-6);
  EXPECT_TRUE(view->playerSliders[0]->buttonChest->enabled());
  EXPECT_FALSE(view->playerSliders[1]->buttonChest->enabled());
  EXPECT_FALSE(view->countDownText->text.empty());

  // Opening again with the same balance does not animate the player's bar.
  auto again = presenter->BindData();
  QuestWorld::Finish(again);
  // Checked without running more frames. A restarted animation would read 0 here, as it did after
  // the first bind.
  EXPECT_NEAR(view->progressSlider->value(), 0.04f, 1e-4);
  // Disposing must leave no tween behind that could still write to the view's sliders.
  presenter->Dispose();
  EXPECT_TRUE(presenter->Tweens().empty());
}

}  // namespace
}  // namespace quests::testkit
