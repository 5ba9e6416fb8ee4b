/*
 * Tests the controller that keeps a player's currencies and items in step with the data tables.
 * The fixture fills small tables by hand, shares one saved-data object and one signal bus with the
 * controller, and records the currency signals as text. Currency tests change an amount and
 * compare the stored value, the total earned and the order of signals. Item tests first fire the
 * signal that the tables are loaded, which makes the controller reconcile the saved items with the
 * rows, and then inspect the shared data directly.
 */
#include "playerdata/controllers/ScaffaInventoryDataController.h"

#include <gtest/gtest.h>

#include <climits>

#include "screenflow/screens/RootUICanvas.h"
#include "tests/playerdata/support/CanvasOnlyScreens.h"
#include "tests/playerdata/support/World.h"
#include "tests/support/EngineFixture.h"

namespace playerdata {
namespace {

using Status = ScaffaItemData::Status;

/// Records the three currency signals as text, in order.
struct CurrencySignals {
  // The handlers capture this object, so it must stay at one address while the bus can fire; the
  // fixture therefore holds it by pointer.
  explicit CurrencySignals(foundation::SignalBus& bus) {
    bus.Subscribe<OnUpdateCurrencySignal>([this](const OnUpdateCurrencySignal& s) {
      // The text holds the id, the change and the value after it, so "update Coin -20 0" is a
      // spend of 20 that leaves nothing.
      seen.push_back("update " + s.Id + " " + std::to_string(s.Amount) + " " + std::to_string(s.FinalValue));
    });
    bus.Subscribe<OnNotEnoughCurrencySignal>(
        [this](const OnNotEnoughCurrencySignal& s) { seen.push_back("short " + s.Id); });
    bus.Subscribe<OnFinishCurrencyAnimationSignal>([this](const OnFinishCurrencyAnimationSignal& s) {
      seen.push_back("finish " + s.Id + " " + std::to_string(s.Amount) + " " + std::to_string(s.FinalValue));
    });
  }
  std::vector<std::string> seen;
};

/// A currency counter on screen; the icons would land on its icon.
class CounterView : public ScaffaFlyingAnimationView, public IScaffaCurrencyCounter {
 public:
  // The interface method is const but hands out a mutable transform, hence the cast.
  platform::Transform* TargetFlyingAnimation() const override { return const_cast<CounterView*>(this)->transform(); }
  const std::string& CurrencyKey() const override { return key; }
  platform::RectTransform* CurrencyIcon() const override { return icon.get(); }
  std::string key = "Coin";
  platform::Ref<platform::RectTransform> icon;
};

using playerdata::testsupport::CanvasOnlyScreens;

/// Records the sounds asked for.
class SoundJournal : public foundation::IAudioService {
 public:
  void PlaySound(const std::string& name, bool isLoop, float, float, bool) override {
    // Only the name and the loop flag are kept, so the other arguments cannot make a check fail.
    played.push_back(name + (isLoop ? " loop" : ""));
  }
  void PauseEverything() override {}
  void ResumeEverything() override {}
  std::vector<std::string> played;
};

class ScaffaInventoryDataControllerTest : public testkit::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    scope = platform::Container::CreateRoot(testkit::DeclareSignals);
    bus = scope->Resolve<foundation::SignalBus>();
    // Subscribed before the controller is made, so that no currency signal is missed.
    signals = std::make_unique<CurrencySignals>(*bus);
    data = std::make_shared<ScaffaInventoryData>();
    // Coin has a low cap of 1000 that tests reach easily. Gem's cap is the largest int, which
    // leaves the arithmetic itself to be tested.
    currencies->DeserializeFromCsv(
        "Id,Name,IconAddressable,Max,FlyingObject\nCoin,Coin,i,1000,f\nGem,Gem,i,"
        "2147483647,f\n");
    // A is the only default item, and Sticker is a category without one.
    items->DeserializeFromCsv(
        "Id,Name,Description,ImageAddress,Category,IsDefaultItem\n"
        "A,a,,,Brush,true\nB,b,,,Brush,false\nC,c,,,Brush,false\nD,d,,,Sticker,false\n");
    // C has no row here on purpose: it is the item that cannot be bound to a shop row and stays
    // locked. For B, the price of 3 is a number of ads.
    shop->DeserializeFromCsv("Id,UnlockType,CurrencyID,Price\nA,SoftCurrency,Coin,0\nB,Ads,Coin,3\nD,Gift,Coin,1\n");
    Make();
  }
  void TearDown() override {
    // The controller is let go while the scope that supplied its bus is still alive; only then is
    // the scope disposed.
    inventory.reset();
    scope->Dispose();
    FrameFixture::TearDown();
  }
  void Make() {
    // The last argument is asked when needed and reads the member at that time, so a test can
    // change itemTableRead after the controller is built. The two null pointers before it are the
    // screens and the audio service, so this controller has neither.
    inventory = std::make_shared<ScaffaInventoryDataController>(data, nullptr, currencies, shop, bus, items, nullptr,
                                                                nullptr, [this] { return itemTableRead; });
    inventory->Initialize();
  }
  bool Add(int value, const std::string& id = "Coin") {
    auto task = inventory->AddCurrency(value, id);
    // Without a start rectangle there is no flight to wait for, so the task must be finished when
    // the call returns and its result can be read at once.
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }

  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::unique_ptr<CurrencySignals> signals;
  std::shared_ptr<ScaffaInventoryData> data;
  std::shared_ptr<ScaffaCurrencyBlueprint> currencies = std::make_shared<ScaffaCurrencyBlueprint>();
  std::shared_ptr<ScaffaItemBlueprint> items = std::make_shared<ScaffaItemBlueprint>();
  std::shared_ptr<ScaffaShopBlueprint> shop = std::make_shared<ScaffaShopBlueprint>();
  std::shared_ptr<ScaffaInventoryDataController> inventory;
  bool itemTableRead = true;
};

TEST_F(ScaffaInventoryDataControllerTest, AddingAndSpendingCapAndSignal) {
  // Each case starts from the held amount and adds to it; stored, earned and seen are the expected
  // outcome. For example, 980 + 50 = 1030 is cut to 1000, so the gain earned and signalled is 20,
  // not 50. A spend that would go below zero returns false, changes nothing and sends just the
  // shortage signal.
  const struct {
    const char* name;
    const char* id;
    int held;
    int add;
    bool result;
    int stored;
    int earned;
    std::vector<std::string> seen;
  } cases[] = {
      {"gain under the cap", "Coin", 100, 50, true, 150, 50, {"update Coin 50 150", "finish Coin 50 150"}},
      {"gain cut by the cap", "Coin", 980, 50, true, 1000, 20, {"update Coin 20 1000", "finish Coin 20 1000"}},
      {"spend", "Coin", 20, -20, true, 0, 0, {"update Coin -20 0", "finish Coin -20 0"}},
      {"spend too much", "Coin", 20, -30, false, 20, 0, {"short Coin"}},
      // 64-bit arithmetic: a huge gain on a huge amount caps instead of wrapping negative.
      {"no overflow",
       "Gem",
       INT_MAX - 5,
       INT_MAX,
       true,
       INT_MAX,
       5,
       {"update Gem 5 2147483647", "finish Gem 5 2147483647"}},
      {"no underflow", "Gem", 5, INT_MIN, false, 5, 0, {"short Gem"}},
  };
  for (const auto& c : cases) {
    // Removes the entry of the case before, so that the total earned starts from zero again.
    data->IDToCurrencyData.clear();
    auto entry = inventory->GetCurrencyData(c.id);
    // Written straight into the entry, so the starting amount sends no signal and does not count
    // as earned.
    entry->Value = c.held;
    signals->seen.clear();
    EXPECT_EQ(Add(c.add, c.id), c.result) << c.name;
    EXPECT_EQ(inventory->GetCurrencyValue(c.id), c.stored) << c.name;
    // The entry was fetched before the change, so this also shows that the controller updates it
    // in place. Spending leaves the total at 0.
    EXPECT_EQ(entry->TotalEarned, c.earned) << c.name;
    EXPECT_EQ(signals->seen, c.seen) << c.name;
  }
}

TEST_F(ScaffaInventoryDataControllerTest, UpdateSetsCappedValueWithTheDifference) {
  (void)Add(12);
  // Drops the signals of the first gain, so that the list below holds just those of
  // UpdateCurrency.
  signals->seen.clear();
  // The argument is the new amount, not a change: going from 12 to 5 is signalled as -7.
  inventory->UpdateCurrency(5);
  EXPECT_EQ(inventory->GetCurrencyValue(), 5);
  EXPECT_EQ(inventory->GetCurrencyData()->TotalEarned, 12);  // a decrease earns nothing
  // 5000 is cut to the cap of 1000, a gain of 995, so the total earned becomes 12 + 995 = 1007.
  inventory->UpdateCurrency(5000);
  EXPECT_EQ(inventory->GetCurrencyValue(), 1000);
  EXPECT_EQ(inventory->GetCurrencyData()->TotalEarned, 1007);
  // Setting an amount sends update signals but no finish signals, unlike AddCurrency.
  EXPECT_EQ(signals->seen, (std::vector<std::string>{"update Coin -7 5", "update Coin 995 1000"}));
}

TEST_F(ScaffaInventoryDataControllerTest, UnknownCurrencyAndRowsFailWithTheTableMessage) {
  try {
    (void)inventory->GetCurrencyValue("Ruby");
    FAIL();
  } catch (const datatables::BlueprintDataInvalid& e) {
    EXPECT_STREQ(e.what(), "Blueprint ScaffaCurrencyBlueprint doesn't contain Id Ruby");
  }
  // The failed lookup must not leave an empty entry behind in the data that gets saved.
  EXPECT_FALSE(data->IDToCurrencyData.contains("Ruby"));
  EXPECT_THROW(inventory->SetCurrencyWithCap(5, "Ruby"), std::out_of_range);
  // C has an item row but no shop row: an error, and nothing is made.
  try {
    (void)inventory->GetItemData("C");
    FAIL();
  } catch (const datatables::BlueprintDataInvalid& e) {
    EXPECT_STREQ(e.what(), "Blueprint ScaffaShopBlueprint doesn't contain Id C");
  }
  EXPECT_FALSE(inventory->HasItem("C"));
  // An id that is neither a currency nor an item. The call itself does not throw: the error is
  // held in the task and comes out when the result is read.
  auto task = inventory->AddGenericReward("Nothing", 1);
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.Result(), NotImplementedException);
}

TEST_F(ScaffaInventoryDataControllerTest, FirstReconciliationOwnsUnlocksLocksAndChoosesTheDefault) {
  bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  // A is the default item and becomes owned. B and D have shop rows and become unlocked. C has
  // none and stays locked.
  const std::pair<const char*, Status> expected[] = {
      {"A", Status::Owned}, {"B", Status::Unlocked}, {"C", Status::Locked}, {"D", Status::Unlocked}};
  for (const auto& [id, status] : expected) {
    std::shared_ptr<ScaffaItemData> item;
    ASSERT_TRUE(inventory->TryGetItemData(id, item)) << id;
    EXPECT_EQ(item->CurrentStatus, status) << id;
    // C has its item row bound too, although its shop row is missing.
    EXPECT_TRUE(item->ItemBlueprintRecord.has_value()) << id;
  }
  // The number of ads still to watch starts from the shop row's price.
  EXPECT_EQ(data->IDToItemData.at("B")->RemainingAdsProgress, 3);
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "A");
  EXPECT_FALSE(inventory->GetCurrentItemSelected("Sticker").has_value());  // no default item there

  // No category means all of them. C is locked and so is left out by the list of wanted states.
  auto ownedOrUnlocked =
      inventory->GetAllItems(std::nullopt, ScaffaItemData::UnlockType::All, ScaffaItemData::DefaultComparerInstance,
                             {Status::Unlocked, Status::Owned});
  std::string order;
  for (auto& i : ownedOrUnlocked) order += i->Id();
  EXPECT_EQ(order, "ADB");  // owned first; then fewer remaining ads
  // Among the brushes only B is unlocked by ads.
  EXPECT_EQ(inventory->GetAllItems("Brush", ScaffaItemData::UnlockType::Ads).size(), 1u);
  EXPECT_EQ(inventory->GetAllItems(std::string("Sticker")).size(), 1u);
}

TEST_F(ScaffaInventoryDataControllerTest, RemovedItemsGoOnlyAfterACompleteRead) {
  // This item is in neither table, as if it had been removed from the game after the player got
  // it.
  auto gone = std::make_shared<ScaffaItemData>("Old", std::nullopt, std::nullopt, Status::Owned);
  data->IDToItemData["Old"] = gone;
  data->CategoryToChosenItem["Brush"] = "Old";
  // A saved entry without its rows, owned although the tables alone would make it merely unlocked.
  data->IDToItemData["B"] = std::make_shared<ScaffaItemData>("B", std::nullopt, std::nullopt, Status::Owned);
  // Differs from the price of 3, so a reset to the table's value would be noticed.
  data->IDToItemData["B"]->RemainingAdsProgress = 1;

  // A failed read keeps every owned item.
  itemTableRead = false;
  bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  EXPECT_TRUE(inventory->HasItem("Old"));
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "Old") << "the player's choice survives a failed read";
  EXPECT_EQ(data->IDToItemData.at("B")->CurrentStatus, Status::Owned);  // a saved entry keeps its state
  EXPECT_EQ(data->IDToItemData.at("B")->RemainingAdsProgress, 1);
  EXPECT_TRUE(data->IDToItemData.at("B")->ShopBlueprintRecord.has_value());  // and gets its rows

  // Nothing but the answer about the read changes; the same signal now removes the item.
  itemTableRead = true;
  bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  EXPECT_FALSE(inventory->HasItem("Old"));
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "A");  // the vanished choice falls back to the default
}

TEST_F(ScaffaInventoryDataControllerTest, ItemsAreOwnedChosenAndRewarded) {
  bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  auto b = inventory->GetItemData("B");
  EXPECT_EQ(b, data->IDToItemData.at("B"));  // the same entry, rows bound again
  // The second argument also makes the item the chosen one of its category, replacing the default
  // A.
  inventory->SetOwnedItemData(b, true);
  EXPECT_EQ(b->CurrentStatus, Status::Owned);
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "B");

  // The same call serves both kinds of reward: an item id makes the item owned, while a currency
  // id, as below, adds the amount.
  ASSERT_TRUE(inventory->AddGenericReward("D", 1).IsCompletedSuccessfully());
  EXPECT_EQ(data->IDToItemData.at("D")->CurrentStatus, Status::Owned);
  ASSERT_TRUE(inventory->AddGenericReward("Coin", 40).IsCompletedSuccessfully());
  EXPECT_EQ(inventory->GetCurrencyValue(), 40);

  inventory->UpdateStatusItemData("C", Status::InProgress);  // already reconciled: no rows needed
  EXPECT_EQ(data->IDToItemData.at("C")->CurrentStatus, Status::InProgress);

  auto defaults = inventory->GetDefaultItemWithCategory();
  // Sticker is listed although it has no default item; its list is just empty.
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[0].first, "Brush");
  ASSERT_EQ(defaults[0].second.size(), 1u);
  EXPECT_EQ(defaults[0].second[0]->Id(), "A");
  EXPECT_TRUE(defaults[1].second.empty());
}

TEST_F(ScaffaInventoryDataControllerTest, AFlightWithoutACounterOnScreenSkipsTheFinishSignal) {
  // There is a place to fly from, but the fixture's controller has no screens and so no counter to
  // fly to.
  auto* start = platform::GameObject::Create("Start")->AddComponent<platform::RectTransform>();
  auto task = inventory->AddCurrency(10, "Coin", platform::Ref<platform::RectTransform>(start));
  // With nothing to fly to, the call must finish at once instead of waiting for an arrival.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.Result());
  EXPECT_EQ(inventory->GetCurrencyValue(), 10);
  // The amount is stored and announced all the same; only the finish signal is left out.
  EXPECT_EQ(signals->seen, (std::vector<std::string>{"update Coin 10 10"}));
}

TEST_F(ScaffaInventoryDataControllerTest, ACounterOnScreenGetsTheClaimSoundAndTheFinishSignal) {
  // The sound and the finish signal need an active counter of the same currency. An empty sound
  // name silences the sound alone, so that case still ends with the finish signal.
  const struct {
    const char* name;
    const char* counterKey;
    bool counterActive;
    const char* claimSound;
    std::vector<std::string> played;
    std::vector<std::string> seen;
  } cases[] = {
      {"coin counter", "Coin", true, "Claim", {"Claim"}, {"update Coin 10 10", "finish Coin 10 10"}},
      {"no claim sound", "Coin", true, "", {}, {"update Coin 10 10", "finish Coin 10 10"}},
      {"hidden counter", "Coin", false, "Claim", {}, {"update Coin 10 10"}},
      {"counter of another currency", "Gem", true, "Claim", {}, {"update Coin 10 10"}},
  };
  for (const auto& c : cases) {
    ::testsupport::ResetEngine();
    // The scene is built anew for each case after the engine reset, so a counter of an earlier
    // case cannot be found.
    auto* canvasObject = platform::GameObject::Create("RootCanvas");
    canvasObject->AddComponent<platform::RectTransform>();
    auto* canvas = canvasObject->AddComponent<screenflow::RootUICanvas>();
    // The counter sits below the root canvas, the one object through which the controller can
    // reach the screen in this test.
    auto* view = platform::GameObject::Create("Counter", canvasObject->transform())->AddComponent<CounterView>();
    view->key = c.counterKey;
    auto* icon = platform::GameObject::Create("Icon", view->transform())->AddComponent<platform::RectTransform>();
    view->icon = platform::Ref<platform::RectTransform>(icon);
    // A hidden counter is still in the scene with the right key, so this case shows that being
    // active matters as well.
    view->gameObject()->SetActive(c.counterActive);
    auto* start = platform::GameObject::Create("Start")->AddComponent<platform::RectTransform>();

    auto sounds = std::make_shared<SoundJournal>();
    // The data is shared by all the cases, so it is emptied to make each gain go from 0 to 10.
    data->IDToCurrencyData.clear();
    // A second controller on the same data and bus, this time with screens and audio. Its signals
    // reach the same recorder.
    ScaffaInventoryDataController withScreen(data, nullptr, currencies, shop, bus, items,
                                             std::make_shared<CanvasOnlyScreens>(canvas), sounds);
    signals->seen.clear();
    auto task = withScreen.AddCurrency(10, "Coin", platform::Ref<platform::RectTransform>(start), c.claimSound);
    // No frame is stepped here, so the task has to complete within the call even when a counter is
    // found.
    ASSERT_TRUE(task.IsCompleted()) << c.name;
    EXPECT_TRUE(task.Result()) << c.name;
    EXPECT_EQ(sounds->played, c.played) << c.name;
    EXPECT_EQ(signals->seen, c.seen) << c.name;
  }
}

}  // namespace
}  // namespace playerdata
