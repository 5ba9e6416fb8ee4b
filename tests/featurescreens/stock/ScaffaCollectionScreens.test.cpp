// The collection screens on the real screen kit, over a small shop of two categories: a cell's marks and
// buttons by status, buying with coins and with ads, the 500 coins that fly from their button, the random
// unlock's timed pick, and the legacy screen's two tabs.

#include <gtest/gtest.h>

#include "featurescreens/installers/ScaffaInstallers.h"
#include "featurescreens/stock/ScaffaCollectionScreen.h"
#include "featurescreens/stock/ScaffaNewCollectionScreen.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "platform/ui/EventSystem.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/flying/ScaffaFlyingAnimationController.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

using playerdata::ScaffaInventoryDataController;
using Status = playerdata::ScaffaItemData::Status;

// Brush_1 is the only default item and therefore starts out owned. The Gem rows use the category
// Item, which has no tab in kCategories; they serve the legacy screen.
constexpr const char* kItems =
    "Id,Name,Description,ImageAddress,Category,IsDefaultItem\n"
    "Brush_1,Classic,,Icon_Brush_1,Brush,true\n"
    "Brush_2,Marker,,Icon_Brush_2,Brush,false\n"
    "Brush_3,Crayon,,Icon_Brush_3,Brush,false\n"
    "Brush_4,Watercolor,,Icon_Brush_4,Brush,false\n"
    "Brush_5,Glitter,,Icon_Brush_5,Brush,false\n"
    "Brush_6,Rainbow,,Icon_Brush_6,Brush,false\n"
    "Hat_1,Cap,,Icon_Hat_1,Hat,false\n"
    "Hat_2,Crown,,Icon_Hat_2,Hat,false\n"
    "Hat_3,Beanie,,Icon_Hat_3,Hat,false\n"
    "Gem_1,Ruby,,Icon_Gem_1,Item,false\n"
    "Gem_2,Pearl,,Icon_Gem_2,Item,false\n";
// Row order matters: Gem_2 stands before Gem_1 so that the legacy test can tell shop order from
// item order. For Ads rows the price is the number of ads to watch, so Brush_3 takes three. Hat_3
// is quoted because its two unlock types contain a comma.
constexpr const char* kShop =
    "Id,UnlockType,CurrencyID,Price\n"
    "Brush_1,SoftCurrency,Coin,0\n"
    "Brush_2,SoftCurrency,Coin,100\n"
    "Brush_3,Ads,Coin,3\n"
    "Brush_4,SoftCurrency,Coin,200\n"
    "Brush_5,Progression,Coin,0\n"
    "Brush_6,DailyReward,Coin,0\n"
    "Hat_1,SoftCurrency,Coin,50\n"
    "Hat_2,Ads,Coin,2\n"
    "Hat_3,\"SoftCurrency,Ads\",Coin,10\n"
    "Gem_2,SoftCurrency,Coin,30\n"
    "Gem_1,SoftCurrency,Coin,40\n";
// Both tabs take their icons from the shipped stock catalogue.
constexpr const char* kCategories = "Id,Icon,Title\nBrush,Icon_Category_Brush,Brushes\nHat,Icon_Category_Hat,Hats\n";

template <class T>
std::shared_ptr<T> Table(const char* csv) {
  auto table = std::make_shared<T>();
  table->DeserializeFromCsv(csv);
  return table;
}

// An unset reference counts as not shown, so a check for a hidden object also passes when the view
// lacks it. Just the object's own active flag is read, not those of its parents.
template <class T>
bool Shown(const platform::Ref<T>& ref) {
  return ref && ref->gameObject()->activeSelf();
}
bool Shown(const platform::Ref<platform::GameObject>& ref) { return ref && ref->activeSelf(); }

// Fixture for both collection screens. It fills the item and shop tables, adds the inventory and
// flight services to the container, and keeps the resolved inventory so that tests can prepare
// state before they open a screen.
class CollectionScreens : public StockWorld {
 protected:
  void SetUp() override {
    // The tables and the service hook are set before the base SetUp, because the container built
    // there takes its data from them.
    tables.items = Table<playerdata::ScaffaItemBlueprint>(kItems);
    tables.shop = Table<playerdata::ScaffaShopBlueprint>(kShop);
    moreServices = [this](platform::ContainerBuilder& b) {
      b.RegisterInstance(categories);
      ScaffaInstaller::Slots().RegisterCollectionItemViewHelper(b);
      // The inventory with its flights, over the scene's bus, so coin counters and flying icons see it.
      b.Register<playerdata::ScaffaFlyingAnimationController>(platform::Lifetime::Singleton);
      // The factory captures its own copy of the table set, so it does not reach back into the
      // fixture when the container calls it.
      auto t = tables;
      b.Register<ScaffaInventoryDataController>(
           std::function<std::shared_ptr<ScaffaInventoryDataController>(platform::Container&)>(
               [t](platform::Container& c) {
                 return std::make_shared<ScaffaInventoryDataController>(
                     c.Resolve<playerdata::ScaffaInventoryData>(),
                     c.Resolve<playerdata::ScaffaFlyingAnimationController>(), t.currencies, t.shop,
                     c.Resolve<foundation::SignalBus>(), t.items, c.Resolve<screenflow::IScreenManager>(), nullptr);
               }),
           platform::Lifetime::Singleton)
          .AsSelf();
      // The controller is fetched as soon as the container is built, which lets tests change coins
      // and item states right after SetUp.
      b.RegisterBuildCallback(
          [this](platform::Container& c) { inventory = c.Resolve<ScaffaInventoryDataController>(); });
    };
    StockWorld::SetUp();
    // The pool manager needs the asset service, which is available only after the base SetUp.
    // TearDown releases it first, in the reverse order.
    pools = std::make_unique<foundation::ObjectPoolManager>(assets);  // the flying icons' pool
  }
  void TearDown() override {
    pools.reset();
    StockWorld::TearDown();
  }

  std::shared_ptr<ScaffaNewCollectionScreenPresenter> OpenCollection() {
    auto screen = Open<ScaffaNewCollectionScreenPresenter>();
    Seconds(0.4f);  // the intro
    return screen;
  }
  // The index is a position in the category on display, not a fixed item: cell 0 is Brush_1 on the
  // first tab and Hat_1 on the second.
  static ItemCollectionItemView* Cell(ScaffaNewCollectionScreenPresenter& screen, int index) {
    return screen.View()->itemCollectionGridAdapter->GetPresenterAtIndex(index)->View();
  }
  // Searches the models of all categories, so a hat is found while the brushes are on display.
  // Returns null for an id that has no model.
  static ItemCollectionItemModelPtr Model(ScaffaNewCollectionScreenPresenter& screen, const std::string& id) {
    for (const auto& m : screen.itemCollectionItemModels)
      if (m->ItemData->Id() == id) return m;
    return nullptr;
  }

  std::shared_ptr<playerdata::ScaffaCategoryItemBlueprint> categories =
      Table<playerdata::ScaffaCategoryItemBlueprint>(kCategories);
  std::shared_ptr<ScaffaInventoryDataController> inventory;
  std::unique_ptr<foundation::ObjectPoolManager> pools;
};

TEST_F(CollectionScreens, MarksAndButtonsFollowTheChosenUsedAndSelectedItem) {
  // The choice is stored before the screen opens, so the first binding of the cells already has to
  // show Brush_3 as used.
  inventory->UpdateCurrentSelectedItem("Brush", "Brush_3");
  auto screen = OpenCollection();
  ASSERT_EQ(screen->View()->itemCollectionGridAdapter->GetItemsCount(), 5);  // the daily reward item waits

  // Expected visibility of one cell's marks and buttons. Used is the item in use, choose is the
  // frame of a preview, and normal is the plain background.
  struct Row {
    int index;
    bool used, choose, normal, use, buyCoin, buyAds, select;
  };
  auto check = [&](const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.index);
      ItemCollectionItemView* v = Cell(*screen, r.index);
      EXPECT_EQ(Shown(v->objUsed), r.used);
      EXPECT_EQ(Shown(v->objChoose), r.choose);
      EXPECT_EQ(Shown(v->objNormal), r.normal);
      EXPECT_EQ(Shown(v->btnUse), r.use);
      EXPECT_EQ(Shown(v->btnBuyCoin), r.buyCoin);
      EXPECT_EQ(Shown(v->btnBuyAds), r.buyAds);
      EXPECT_EQ(Shown(v->btnSelect), r.select);
    }
  };
  // clang-format off
  // The chosen third item is used: no frame, no use button; the owned first one may be used.
  check({{0, false, false, true,  true,  false, false, true},
         {1, false, false, true,  false, true,  false, true},
         {2, true,  false, false, false, false, true,  true},
         {3, false, false, true,  false, true,  false, true},
         {4, false, false, true,  false, false, false, true}});
  // A preview changes no selection in the inventory: Brush_3 keeps its used mark and gets the
  // normal background back, because the frame has moved to the first cell.
  Cell(*screen, 0)->btnSelect->Press();  // a preview frames it
  check({{0, false, true,  false, true,  false, false, true},
         {2, true,  false, true,  false, false, true,  true}});
  // Using the item moves the used mark to it and drops both its frame and its use button. Brush_3
  // is not owned, so it falls back to its ad button alone.
  Cell(*screen, 0)->btnUse->Press();
  check({{0, true,  false, false, false, false, false, true},
         {2, false, false, true,  false, false, true,  true}});
  // clang-format on
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "Brush_1");
  EXPECT_EQ(Cell(*screen, 1)->txtPrice->text, "100");

  // A category with no chosen item marks its first cell used, whatever its status.
  Await(screen->OnButtonCategorySelected(screen->topButtonItemModels[1]));
  EXPECT_TRUE(Shown(Cell(*screen, 0)->objUsed));
  EXPECT_FALSE(Shown(Cell(*screen, 1)->objUsed));
  // The tab that was left also has to know the new index, since it draws its own highlight by
  // comparing with it.
  EXPECT_EQ(screen->topButtonItemModels[0]->SelectedIndex, 1);
  auto* tabs = screen->View()->topButtonBarAdapter.get();
  EXPECT_TRUE(Shown(tabs->GetPresenterAtIndex(1)->View()->btnChoose));
  EXPECT_FALSE(Shown(tabs->GetPresenterAtIndex(0)->View()->btnChoose));
  EXPECT_EQ(tabs->GetPresenterAtIndex(0)->View()->txtTittle->text, "Brushes");
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    platform::Image* icon = tabs->GetPresenterAtIndex(tab)->View()->imgIcon.get();
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->sprite) << "every tab's icon is shipped";
  }
  EXPECT_TRUE(Cell(*screen, 0)->imgIcon->preserveAspect) << "a tall item picture is not squashed into its square";
}

TEST_F(CollectionScreens, NotEnoughCoinsLogsTheLineAndAdCoinsFlyFromTheirButtonAndClearTheMark) {
  // The balance is one coin short of Brush_2's price of 100, the closest case that must still be
  // refused.
  inventory->UpdateCurrency(99, "Coin");
  auto screen = OpenCollection();
  ItemCollectionItemView* marker = Cell(*screen, 1);  // 100 coins
  EXPECT_TRUE(Shown(marker->btnBuyCoin));
  EXPECT_TRUE(Shown(marker->imgLockBuyCoin));
  EXPECT_FALSE(Shown(Cell(*screen, 0)->imgLockBuyCoin));  // a price of 0

  marker->btnBuyCoin->Press();
  EXPECT_TRUE(log->Has(foundation::LogLevel::LOG, "Not Enough Coin\nCurrent: 99, Needed: 100"));
  // A refused purchase leaves both the balance and the item's status as they were.
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 99);
  EXPECT_EQ(Model(*screen, "Brush_2")->ItemData->CurrentStatus, Status::Unlocked);

  std::vector<playerdata::OnFinishCurrencyAnimationSignal> landed;
  bus->Subscribe<playerdata::OnFinishCurrencyAnimationSignal>(
      [&](const playerdata::OnFinishCurrencyAnimationSignal& s) { landed.push_back(s); });
  screen->View()->btnAddMoreCoin->Press();
  EXPECT_EQ(adsService->shows, std::vector<std::string>{"Collection"});
  // The grant is booked at once, 99 + 500 = 599, while the icons are still on their way. The lock
  // marks and the counter follow later.
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 599);
  // The icons start inside the button's rectangle: the flight marks it under the overlay root.
  auto startBox = [this]() -> platform::Transform* {
    for (auto* child : manager->CurrentOverlayRoot()->children())
      if (child->gameObject()->name() == "TempBoxCollider") return child;
    return nullptr;
  };
  // Steps at most ten short frames and stops as soon as the marker appears, so its position is
  // read early in the flight.
  for (int frame = 0; frame < 10 && !startBox(); ++frame) platform::Engine::Step(0.02f);
  ASSERT_NE(startBox(), nullptr);
  const platform::Vector3 from = startBox()->position();
  const platform::Vector3 button = screen->View()->btnAddMoreCoin->transform()->position();
  EXPECT_NEAR(from.x, button.x, 1.0f);
  EXPECT_NEAR(from.y, button.y, 1.0f);
  Seconds(0.5f);
  EXPECT_TRUE(landed.empty());  // still flying from the button to the counter
  // The balance of 599 would already pay for the item, yet its lock stays until the flight has
  // finished and the cells are refreshed.
  EXPECT_TRUE(Shown(marker->imgLockBuyCoin));
  Seconds(2.0f);
  // One signal arrives for the whole flight with the full amount, not one for each icon.
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0].Amount, 500);
  EXPECT_FALSE(Shown(marker->imgLockBuyCoin));  // the refresh after the grant
  Seconds(1.6f);                                // the counter counts up once the coins land
  EXPECT_EQ(screen->View()->coinText->currencyValueText->text, "599");

  marker->btnBuyCoin->Press();
  // The purchase takes 100 from 599, marks the item owned and also puts it to use in its category.
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 499);
  EXPECT_EQ(Model(*screen, "Brush_2")->ItemData->CurrentStatus, Status::Owned);
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "Brush_2");
  EXPECT_TRUE(Shown(marker->objUsed));
}

TEST_F(CollectionScreens, AnAdsItemOfPriceThreeIsOwnedAfterTheThirdCompletedAd) {
  auto screen = OpenCollection();
  auto crayon = Model(*screen, "Brush_3");
  ItemCollectionItemView* cell = Cell(*screen, 2);
  // The show is still requested and recorded, but it does not complete, so the remaining count
  // stays at 3.
  adsService->completeShows = false;  // no ad: nothing changes
  cell->btnBuyAds->Press();
  EXPECT_EQ(crayon->ItemData->RemainingAdsProgress, 3);
  adsService->completeShows = true;
  for (int ad = 1; ad <= 3; ++ad) {
    SCOPED_TRACE(ad);
    // Checked before each press: the item is still Unlocked with 3, 2 and 1 ads remaining, and
    // becomes Owned only when the count reaches 0.
    EXPECT_EQ(crayon->ItemData->CurrentStatus, Status::Unlocked);
    cell->btnBuyAds->Press();
    EXPECT_EQ(crayon->ItemData->RemainingAdsProgress, 3 - ad);
  }
  // Four requests in all: the one that did not complete and the three that did.
  EXPECT_EQ(adsService->shows, std::vector<std::string>(4, "Collection"));
  EXPECT_EQ(crayon->ItemData->CurrentStatus, Status::Owned);
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "Brush_3");
  EXPECT_TRUE(Shown(cell->objUsed));
  EXPECT_FALSE(Shown(cell->btnBuyAds));
}

TEST_F(CollectionScreens, TheBuyButtonDispatchesByUnlockType) {
  // The feature is unlocked before the screen opens, because the list of items is built on
  // opening. Brush_6 then joins the other five as the last cell.
  data->Levels()->UnlockFeature(playerdata::ScaffaItemData::UnlockType::DailyReward);
  auto screen = OpenCollection();
  ASSERT_EQ(screen->View()->itemCollectionGridAdapter->GetItemsCount(), 6);  // the daily reward item now
  ItemCollectionItemView* daily = Cell(*screen, 5);
  EXPECT_TRUE(Shown(daily->btnDailyReward));
  daily->btnDailyReward->Press();  // the stock screen grants nothing for it
  EXPECT_EQ(Model(*screen, "Brush_6")->ItemData->CurrentStatus, Status::Unlocked);
  auto glitter = Model(*screen, "Brush_5");
  // The model's callback is called directly, since a cell for a progression item shows no buy
  // button to press.
  glitter->OnBuyItem(glitter);  // progression: nothing
  EXPECT_EQ(glitter->ItemData->CurrentStatus, Status::Unlocked);
  EXPECT_TRUE(adsService->shows.empty());
  // Several flags together are outside the table.
  auto beanie = Model(*screen, "Hat_3");
  EXPECT_THROW(screen->OnBuyItem(beanie), std::out_of_range);
}

TEST_F(CollectionScreens, TheRandomPickTicksWithInputOffThenGrantsOneStepToAnItemNotOwned) {
  // Owning two of the three hats leaves Hat_2 as the only candidate, which gives the short pick of
  // 5 ticks. The brushes have several candidates and take the long one of 32.
  inventory->UpdateStatusItemData("Hat_1", Status::Owned);
  inventory->UpdateStatusItemData("Hat_3", Status::Owned);
  auto screen = OpenCollection();
  struct Case {
    int tab;
    std::string category;
    int ticks;
    float seconds;
  };
  for (const Case& c : {Case{1, "Hat", 5, 0.4f}, Case{0, "Brush", 32, 3.1f}}) {
    SCOPED_TRACE(c.category);
    Await(screen->OnButtonCategorySelected(screen->topButtonItemModels[static_cast<std::size_t>(c.tab)]));
    const auto candidates = screen->RandomCandidates(c.category);
    ASSERT_FALSE(candidates.empty());
    for (const auto& m : candidates) EXPECT_NE(m->ItemData->CurrentStatus, Status::Owned);
    // Progress is noted for all cells of the category, not just the candidates, so that a step
    // given to the wrong item is noticed too.
    std::map<std::string, int> progress;
    for (const auto& m : screen->CategoryCells(c.category))
      progress[m->ItemData->Id()] = m->ItemData->RemainingAdsProgress;
    ASSERT_TRUE(Shown(screen->View()->btnUnlockRandom));
    ItemCollectionItemView* first = Cell(*screen, 0);
    // The version of one cell stands for the whole grid: its increase counts the refreshes during
    // the pick.
    const int bindsBefore = first->bindVersion;

    screen->View()->btnUnlockRandom->Press();
    EXPECT_TRUE(screen->IsRandomPickRunning());
    EXPECT_FALSE(eventSystem->enabled());
    float elapsed = 0;
    // The five second limit turns a pick that never ends into a failed check instead of an endless
    // loop. The running flag is read again after the step, because that very step may end the pick
    // and turn input back on.
    while (screen->IsRandomPickRunning() && elapsed < 5) {
      platform::Engine::Step(0.01f);
      elapsed += 0.01f;
      if (screen->IsRandomPickRunning()) {
        EXPECT_FALSE(eventSystem->enabled());
      }
    }
    // Time is measured in steps of 0.01 seconds, so the end can be off by a few steps.
    EXPECT_NEAR(elapsed, c.seconds, 0.035f);
    EXPECT_TRUE(eventSystem->enabled());

    // The final frame is on one candidate, which took one step; nothing else moved.
    const int picked = candidates.front()->IndexItemSelected;
    ItemCollectionItemModelPtr pick;
    for (const auto& m : candidates) {
      EXPECT_EQ(m->IndexItemSelected, picked);
      if (m->ItemIndex == picked) pick = m;
    }
    ASSERT_TRUE(pick);
    // Just the picked item loses one step. For Hat_2, priced at two ads, that means 2 to 1: it is
    // not owned yet, so five refreshes are expected and no sixth.
    for (const auto& m : screen->CategoryCells(c.category))
      EXPECT_EQ(m->ItemData->RemainingAdsProgress, progress[m->ItemData->Id()] - (m == pick ? 1 : 0))
          << m->ItemData->Id();
    // One grid refresh per tick, the final one included, and one more when the pick became owned.
    const bool owned = pick->ItemData->CurrentStatus == Status::Owned;
    EXPECT_EQ(first->bindVersion - bindsBefore, c.ticks + (owned ? 1 : 0));
  }
}

TEST_F(CollectionScreens, ClosingMidPickStopsItAndGivesInputBack) {
  auto screen = OpenCollection();
  const auto candidates = screen->RandomCandidates("Brush");
  std::map<std::string, int> progress;
  for (const auto& m : candidates) progress[m->ItemData->Id()] = m->ItemData->RemainingAdsProgress;
  screen->View()->btnUnlockRandom->Press();
  // One second is well inside the brush pick, which runs for about 3.1 seconds, so input is still
  // off when the screen closes.
  Seconds(1.0f);
  ASSERT_FALSE(eventSystem->enabled());
  screen->CloseView();
  Seconds(0.5f);
  // Input has to come back with the close itself, as the pick will not reach the end where it
  // normally restores it.
  EXPECT_TRUE(eventSystem->enabled());
  EXPECT_FALSE(screen->IsRandomPickRunning());
  // With the waits before it this makes 4.5 seconds since the press, so a pick still running
  // unseen would have granted its step by now.
  Seconds(3.0f);  // past the pick's end: no grant comes
  EXPECT_TRUE(eventSystem->enabled());
  for (const auto& m : candidates) EXPECT_EQ(m->ItemData->RemainingAdsProgress, progress[m->ItemData->Id()]);
}

TEST_F(CollectionScreens, ACategoryWithEverythingOwnedOffersNoRandomUnlock) {
  for (const char* id : {"Hat_1", "Hat_2", "Hat_3"}) inventory->UpdateStatusItemData(id, Status::Owned);
  auto screen = OpenCollection();
  // The screen opens on the brushes, where some items are not owned, so the button is offered
  // until the hats are chosen.
  EXPECT_TRUE(Shown(screen->View()->btnUnlockRandom));
  Await(screen->OnButtonCategorySelected(screen->topButtonItemModels[1]));
  EXPECT_TRUE(screen->RandomCandidates("Hat").empty());
  EXPECT_FALSE(Shown(screen->View()->btnUnlockRandom));
  // An ad that ends anyway starts no pick, so input never goes off.
  screen->OnClickUnlockRandomButton();
  EXPECT_FALSE(screen->IsRandomPickRunning());
  EXPECT_TRUE(eventSystem->enabled());
}

TEST_F(CollectionScreens, TheTapToPlayShopButtonOpensItAndItsHomeButtonGoesBack) {
  auto home = Await(manager->GetScreen<ScaffaHomeTapToPlayScreenPresenter>());  // opens itself
  Seconds(0.5f);
  // The press below does nothing useful until the handlers are attached, so this is a hard stop
  // and not a mere expectation.
  ASSERT_TRUE(home->ButtonsWired());
  home->View()->ShopButton->Press();
  // Compares the runtime type name of the current screen; having no current screen counts as no
  // match.
  auto isCurrent = [this](const std::string& name) {
    auto current = manager->CurrentActiveScreen().Value();
    return current && screenflow::RuntimeTypeName(*current) == name;
  };
  Seconds(0.6f);
  EXPECT_TRUE(isCurrent("ScaffaNewCollectionScreenPresenter"));
  auto screen = Await(manager->GetScreen<ScaffaNewCollectionScreenPresenter>());
  EXPECT_EQ(screen->GetScreenStatus(), screenflow::ScreenStatus::Opened);
  screen->View()->btnHome->Press();
  Seconds(0.6f);
  EXPECT_TRUE(isCurrent("ScaffaHomeTapToPlayScreenPresenter"));
}

// ---- legacy collection -------------------------------------------------------------------------------

class LegacyCollectionScreen : public CollectionScreens {
 protected:
  std::shared_ptr<ScaffaCollectionScreenPresenter> OpenLegacy() {
    auto screen = Open<ScaffaCollectionScreenPresenter>();
    Seconds(0.4f);
    return screen;
  }
  static legacycollection::ItemCollectionItemView* Cell(ScaffaCollectionScreenPresenter& screen, int index) {
    return screen.View()->ItemCollectionAdapter->GetPresenterAtIndex(index)->View();
  }
};

TEST_F(LegacyCollectionScreen, OpensOnTheCharacterTabAndListsTheItemsOfCategoryItemInShopOrder) {
  // Gem_1 never seen: it is made Locked.
  data->scope->Resolve<playerdata::ScaffaInventoryData>()->IDToItemData.erase("Gem_1");
  auto screen = OpenLegacy();
  auto* v = screen->View();
  EXPECT_FALSE(v->ItemCollectionAdapter->gameObject()->activeSelf());
  EXPECT_TRUE(v->CharactersButton->onObjects->activeSelf());  // the template's look until a tab is tapped
  EXPECT_TRUE(v->ItemsButton->offObjects->activeSelf());
  // The two Gem rows are the only shop entries whose item has the category Item.
  ASSERT_EQ(screen->itemLists.size(), 2u);
  EXPECT_EQ(screen->itemLists[0]->ScaffaItemInventoryData->Id(), "Gem_2");
  // The index is the row in the whole shop table and not in this list: six brushes and three hats
  // take rows 0 to 8, so Gem_2 has 9.
  EXPECT_EQ(screen->itemLists[0]->Index, 9);
  EXPECT_EQ(screen->itemLists[1]->ScaffaItemInventoryData->Id(), "Gem_1");
  EXPECT_EQ(screen->itemLists[1]->ScaffaItemInventoryData->CurrentStatus, Status::Locked);

  v->ItemsButton->Button()->Press();
  Seconds(0.1f);
  EXPECT_TRUE(v->ItemCollectionAdapter->gameObject()->activeSelf());
  EXPECT_TRUE(v->ItemsButton->onObjects->activeSelf());
  EXPECT_FALSE(v->CharactersButton->onObjects->activeSelf());
  ASSERT_EQ(v->ItemCollectionAdapter->GetItemsCount(), 2);
  auto* pearl = Cell(*screen, 0);
  auto* ruby = Cell(*screen, 1);
  EXPECT_TRUE(pearl->UnlockedObj->activeSelf());
  EXPECT_FALSE(pearl->LockedObj->activeSelf());
  EXPECT_TRUE(ruby->LockedObj->activeSelf());
  EXPECT_EQ(pearl->PriceText->text, "30");

  // Buying takes no coins and does not choose the item.
  inventory->UpdateCurrency(5, "Coin");
  ruby->BuyItemButton->Press();
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 5);
  EXPECT_EQ(screen->itemLists[1]->ScaffaItemInventoryData->CurrentStatus, Status::Owned);
  // The screen's list and the inventory have to agree on the new status, and the cell is read
  // again to see that it was redrawn.
  EXPECT_EQ(inventory->GetItemData("Gem_1")->CurrentStatus, Status::Owned);
  EXPECT_TRUE(Cell(*screen, 1)->OwnedObj->activeSelf());
  EXPECT_FALSE(inventory->GetCurrentItemSelected("Item").has_value());

  v->CharactersButton->Button()->Press();
  Seconds(0.1f);
  EXPECT_FALSE(v->ItemCollectionAdapter->gameObject()->activeSelf());
  EXPECT_TRUE(v->CharactersButton->onObjects->activeSelf());
}

TEST_F(LegacyCollectionScreen, AnInProgressItemStopsOnlyItsOwnCellAndTheChosenItemIsMarked) {
  // This status has no look of its own in the legacy cell. It is given to the first cell so that
  // the second shows whether binding carried on.
  inventory->UpdateStatusItemData("Gem_2", Status::InProgress);
  inventory->UpdateCurrentSelectedItem("Item", "Gem_1");
  auto screen = OpenLegacy();
  // Switches to the items tab through its handler, without pressing the tab button.
  screen->OnClickItem();
  Seconds(0.1f);
  auto* pearl = Cell(*screen, 0);
  auto* ruby = Cell(*screen, 1);
  // The pearl's three status objects are all off, while the ruby after it is bound completely,
  // with its status, chosen mark and price.
  EXPECT_FALSE(pearl->OwnedObj->activeSelf());
  EXPECT_FALSE(pearl->UnlockedObj->activeSelf());
  EXPECT_FALSE(pearl->LockedObj->activeSelf());
  EXPECT_TRUE(ruby->UnlockedObj->activeSelf());
  EXPECT_TRUE(ruby->ChoosedObj->activeSelf());
  EXPECT_FALSE(pearl->ChoosedObj->activeSelf());
  EXPECT_EQ(ruby->PriceText->text, "40");
  // A try block is used instead of EXPECT_THROW because the message is checked as well. It has to
  // name the parameter and the actual value.
  try {
    screen->View()->ItemCollectionAdapter->GetPresenterAtIndex(0)->Init(Status::InProgress);
    ADD_FAILURE() << "InProgress should be out of range";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("(Parameter 'status')\nActual value was InProgress."), std::string::npos);
  }
}

}  // namespace
}  // namespace featurescreens::testkit
