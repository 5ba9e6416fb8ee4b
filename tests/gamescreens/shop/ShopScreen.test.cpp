/*
 * Covers the shop: where ad cells fall in the grid, what each cell shows, and what a tap does for
 * coin, ad and owned brushes. The fixture swaps in a small item table and price table, and
 * OpenShop prepares inventory and coins before it opens the screen. Tests then find a cell by item
 * id, press its button, and read the outcome from the inventory, the view and the recorded
 * signals, ads and analytics. A change made directly to the inventory's data needs a grid refresh
 * before the cells are read again.
 */
#include "gamescreens/shop/ShopScreen.h"

#include "tests/gamescreens/support/ScreensWorld.h"

namespace gamescreens::testkit {
namespace {

// Writes the grid order as text, so that a layout can be compared in one line. Items are numbered
// by their place in the result, since these models carry no id.
std::string ShopLayout(int items) {
  std::vector<std::shared_ptr<ShopItemModel>> in;
  for (int i = 0; i < items; ++i) in.push_back(std::make_shared<ShopItemModel>());
  std::string out;
  int n = 0;
  for (const auto& m : ShopScreenPresenter::SetNativeAdsInShop(in)) {
    if (!out.empty()) out += ",";
    // The conditional binds more loosely than +, so the whole of "i" plus the number is its second
    // branch, and the counter moves only for items.
    out += m->isNativeAds ? "ad" : "i" + std::to_string(++n);
  }
  return out;
}

// Six items give eight cells. The last group of three is followed by an ad too, so the grid can
// end on one.
TEST(ShopLayout, AnAdCellFollowsEveryThirdItemWithNoFinalCell) {
  EXPECT_EQ(ShopLayout(0), "");
  EXPECT_EQ(ShopLayout(6), "i1,i2,i3,ad,i4,i5,i6,ad");
}

/// Brushes priced for the tests: a coin brush at 100, an ad brush, one with both flags, and the default.
class ShopTest : public ScreensWorld {
 protected:
  // Setting up the world has to run this each time: the purchase test replaces `data` with a fresh
  // one and calls SetUp again.
  void Configure() override {
    data.items = std::make_shared<playerdata::ScaffaItemBlueprint>();
    data.items->DeserializeFromCsv(
        "Id,Name,Description,ImageAddress,Category,IsDefaultItem\n"
        "Brush_1,Classic,,Icon_Brush_1,Brush,true\n"
        "Brush_2,Coin,,Icon_Brush_2,Brush,false\n"
        "Brush_3,Ad,,Icon_Brush_3,Brush,false\n"
        "Brush_4,Both,,Icon_Brush_1,Brush,false\n");
    data.shop = std::make_shared<playerdata::ScaffaShopBlueprint>();
    // The unlock type of Brush_4 is quoted because it contains a comma, which would otherwise
    // split it into two columns.
    data.shop->DeserializeFromCsv(
        "Id,UnlockType,CurrencyID,Price\n"
        "Brush_1,SoftCurrency,Coin,0\n"
        "Brush_2,SoftCurrency,Coin,100\n"
        "Brush_3,Ads,Coin,1\n"
        "Brush_4,\"SoftCurrency,Ads\",Coin,50\n");
  }
  // Brush_1 is owned and the coins are in place before the screen opens, so the first drawing of
  // the cells already reflects them.
  std::shared_ptr<ShopScreenPresenter> OpenShop(int coins) {
    for (const char* id : {"Brush_1", "Brush_2", "Brush_3", "Brush_4"}) inventory->GetItemData(id);
    auto first = inventory->GetItemData("Brush_1");
    inventory->SetOwnedItemData(first, true);
    // This sets the amount and does not add to it: a later test goes from 60 to 150, buys for 100
    // and is left with 50.
    inventory->UpdateCurrency(coins, "Coin");
    // Subscribed before the shop opens, so a brush change fired during opening would be recorded
    // too.
    bus->Subscribe<gameplay::ChangeBrushSignal>(
        [this](const gameplay::ChangeBrushSignal& s) { brushes.push_back(s.BrushID); });
    auto shop = Open<ShopScreenPresenter>();
    Frames(2);
    return shop;
  }
  /// The cell presenter showing item `id`.
  std::shared_ptr<ShopItemPresenter> CellOf(const std::shared_ptr<ShopScreenPresenter>& shop, const std::string& id) {
    // Walks the grid's models and skips ad cells, which have no item data. The result is null when
    // no cell shows the id. Tests look a cell up again after a refresh and do not keep the old
    // pointer.
    ShopAdapter* grid = shop->View()->shopAdapter.get();
    for (int i = 0; i < grid->Count(); ++i) {
      const auto& m = grid->ModelAt(i);
      if (m->ItemData && m->ItemData->Id() == id) return grid->GetPresenterAtIndex(i);
    }
    return nullptr;
  }
  // Reads the object's own flag and not its parents', so a mark inside a hidden group can still
  // count as shown.
  static bool Shown(platform::Component* c) { return c->gameObject()->activeSelf(); }
  static bool Shown(platform::GameObject* o) { return o->activeSelf(); }
  // Brush ids from the change signals, in the order they were fired.
  std::vector<std::string> brushes;
};

// What one cell should show: its text, the coin mark, the ad mark, and the group that holds all
// three.
struct DisplayCase {
  const char* id;
  const char* info;
  bool coin, ad, infoGroup;
};

TEST_F(ShopTest, CellsShowPriceOrGetWithTheirMarks) {
  auto shop = OpenShop(10);
  inventory->GetItemData("Brush_3")->CurrentStatus = playerdata::ScaffaItemStatus::Locked;
  // Brush_4 can be unlocked in both ways and shows its price with neither mark. Brush_1 is owned,
  // so its group is hidden, though the coin inside is still switched on and the text still reads
  // 0.
  const DisplayCase cases[] = {
      {"Brush_2", "100", true, false, true},
      {"Brush_3", "GET", false, true, true},
      {"Brush_4", "50", false, false, true},
      {"Brush_1", "0", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto cell = CellOf(shop, c.id);
    ASSERT_TRUE(cell);
    ShopItemView* v = cell->View();
    EXPECT_EQ(v->textInfo->text, c.info);
    EXPECT_EQ(Shown(v->imageCoin.get()), c.coin);
    EXPECT_EQ(Shown(v->imageAds.get()), c.ad);
    EXPECT_EQ(Shown(v->infoGroup.get()), c.infoGroup);
    EXPECT_TRUE(v->imageItem->sprite);
  }
  // Three frame colours are told apart: this one for the brush in use, the next for one not owned,
  // and the grey further down for one owned but not in use.
  EXPECT_EQ(CellOf(shop, "Brush_1")->View()->frame->color, Rgb255(20, 255, 0));
  EXPECT_EQ(CellOf(shop, "Brush_2")->View()->frame->color, Rgb255(63, 155, 200));
  // An owned ad brush shows "GET" with the info group hidden.
  inventory->GetItemData("Brush_3")->CurrentStatus = playerdata::ScaffaItemStatus::Owned;
  // Writing the status does not redraw the cell, so the grid is refreshed before it is read.
  shop->View()->shopAdapter->Refresh();
  EXPECT_EQ(CellOf(shop, "Brush_3")->View()->textInfo->text, "GET");
  EXPECT_FALSE(Shown(CellOf(shop, "Brush_3")->View()->infoGroup.get()));
  EXPECT_EQ(CellOf(shop, "Brush_3")->View()->frame->color, Rgb255(218, 218, 218));
  // One entry is tracked per opening; the refresh above must not add another.
  EXPECT_EQ(analyticsService->Custom("shop_entry").size(), 1u);
}

TEST_F(ShopTest, TheInfoRowCentresItsCoinPriceAndAdMarkWithoutOverlap) {
  auto shop = OpenShop(10);
  Frames(1);
  // Between them these cover a coin with a price, a text with an ad mark, and a price alone.
  for (const char* id : {"Brush_2", "Brush_3", "Brush_4"}) {
    SCOPED_TRACE(id);
    ShopItemView* v = CellOf(shop, id)->View();
    std::vector<platform::Rect> parts;
    // Listed from left to right with inactive parts left out, so neighbours in the list are
    // neighbours on screen.
    for (platform::Component* c :
         std::initializer_list<platform::Component*>{v->imageCoin.get(), v->textInfo.get(), v->imageAds.get()})
      if (c->gameObject()->activeSelf()) parts.push_back(c->GetComponent<platform::RectTransform>()->worldRect());
    ASSERT_FALSE(parts.empty());
    for (std::size_t i = 1; i < parts.size(); ++i)
      EXPECT_LE(parts[i - 1].xMax(), parts[i].xMin() + 0.01f) << "part " << i << " overlaps the one before";
    const platform::Rect row = v->infoGroup->GetComponent<platform::RectTransform>()->worldRect();
    // The middle of everything visible: parts from 10 to 40 and from 42 to 90 give 50. It may be
    // off the row's centre by 2% of the row's width.
    const float middle = (parts.front().xMin() + parts.back().xMax()) / 2;
    EXPECT_NEAR(middle, row.center().x, row.width * 0.02f) << "the group sits in the middle of its row";
    // The price text is as wide as it draws, so a longer price pushes the marks aside instead of under them.
    EXPECT_GT(v->textInfo->GetComponent<platform::RectTransform>()->worldRect().width, 0.f);
  }
}

TEST_F(ShopTest, AdCellsReadAsANativeAdOnceTheNetworkFillsThem) {
  auto shop = OpenShop(10);
  ShopAdapter* grid = shop->View()->shopAdapter.get();
  std::vector<ShopItemView*> adCells;
  for (int i = 0; i < grid->Count(); ++i)
    if (grid->ModelAt(i)->isNativeAds) adCells.push_back(grid->GetPresenterAtIndex(i)->View());
  ASSERT_FALSE(adCells.empty());
  for (ShopItemView* cell : adCells)
    for (ads::NativeAdsView* slot : {cell->nativeAdsView.get(), cell->nativeAdsViewRect.get()}) {
      ASSERT_TRUE(slot);
      SCOPED_TRACE(slot->gameObject()->name());
      // Every part a network writes into is in the template.
      EXPECT_TRUE(slot->adsHolder && slot->nonAdsHolder && slot->iconImage && slot->adChoicesImage &&
                  slot->headlineText && slot->advertiserText && slot->callToActionText && slot->callToActionButton);
    }
  ads::NativeAdsView* slot = adCells.front()->nativeAdsView.get();
  ASSERT_TRUE(slot->IsInit());
  // Waiting for its ad, the slot reads as sponsored, with no empty button or icon.
  EXPECT_EQ(slot->headlineText->text, "Sponsored");
  EXPECT_FALSE(slot->callToActionButton->activeSelf());
  EXPECT_FALSE(slot->iconImage->gameObject()->activeSelf());
  // The slot has been waiting without an ad. Once the network has one, 1.1 seconds is enough for
  // the slot to pick it up.
  nativeAds->fill = true;
  Run(1.1f);
  EXPECT_EQ(slot->headlineText->text, "Colour more pictures");
  EXPECT_EQ(slot->advertiserText->text, "Test advertiser");
  EXPECT_EQ(slot->callToActionText->text, "Install");
  EXPECT_TRUE(slot->callToActionButton->activeSelf());
  EXPECT_TRUE(slot->iconImage->gameObject()->activeSelf());
  EXPECT_TRUE(slot->iconImage->sprite) << "the icon has a picture to show";
  EXPECT_TRUE(slot->adsHolder->activeInHierarchy());
  // A cell shows one of its two layouts; the hidden one takes no ad.
  for (ShopItemView* cell : adCells) {
    // When the rect layout is active the plain view is the hidden one, and the other way round.
    ads::NativeAdsView* hidden =
        cell->rectNative->activeSelf() ? cell->nativeAdsView.get() : cell->nativeAdsViewRect.get();
    EXPECT_FALSE(nativeAds->drawn.contains(hidden));
  }
  // The grid binds its cells again on a refresh; the drawn ad keeps its icon and its button.
  grid->Refresh();
  Run(1.1f);
  EXPECT_TRUE(slot->iconImage->gameObject()->activeSelf());
  EXPECT_TRUE(slot->adChoicesImage->gameObject()->activeSelf());
  EXPECT_TRUE(slot->callToActionButton->activeSelf());
}

// The coins at the start, whether Brush_2 at 100 is bought, and the coins that remain.
struct PurchaseCase {
  int coins;
  bool bought;
  int left;
};

TEST_F(ShopTest, CoinsBuyABrushOnlyWhenTheyCoverItsPriceAndTheCounterShowsWhatIsLeft) {
  // The first two rows sit on either side of the price: exactly 100 buys and 99 does not. The
  // third shows that only the price is taken, 250 - 100 = 150.
  const PurchaseCase cases[] = {{100, true, 0}, {99, false, 99}, {250, true, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    // Each row gets a new world. The first pass tears down the one the test framework set up, and
    // the framework tears down the last. `data` is replaced before SetUp, because Configure writes
    // its tables into it.
    TearDown();
    data = WorldData{};
    brushes.clear();
    SetUp();
    auto shop = OpenShop(c.coins);
    CellOf(shop, "Brush_2")->View()->button->Press();
    Frames(2);
    EXPECT_EQ(inventory->GetCurrencyValue("Coin"), c.left);
    EXPECT_EQ(inventory->GetItemData("Brush_2")->CurrentStatus == playerdata::ScaffaItemStatus::Owned, c.bought);
    EXPECT_EQ(shop->View()->currencyView->currencyValueText->text, std::to_string(c.left));
    // Buying also puts the brush to use and announces it exactly once. A refused tap fires no
    // signal.
    if (c.bought) {
      EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), std::optional<std::string>("Brush_2"));
      EXPECT_EQ(brushes, std::vector<std::string>{"Brush_2"});
      EXPECT_EQ(CellOf(shop, "Brush_2")->View()->frame->color, Rgb255(20, 255, 0));
    } else {
      EXPECT_TRUE(brushes.empty());
    }
  }
}

TEST_F(ShopTest, APriceTheCoinsDoNotCoverIsRedAndATapOnItShakesThePriceRow) {
  // Sixty coins lie between the two prices, so Brush_4 at 50 stays white while Brush_2 at 100
  // turns red.
  auto shop = OpenShop(60);
  ShopItemView* dear = CellOf(shop, "Brush_2")->View();  // 100 coins
  EXPECT_EQ(dear->textInfo->color, ShopItemPresenter::UnaffordablePriceColor());
  EXPECT_EQ(CellOf(shop, "Brush_4")->View()->textInfo->color, platform::Color::white()) << "50 coins";
  platform::Transform* row = dear->infoGroup->transform();
  // A copy taken before the first tap, so it stays at the resting place while the row moves.
  const platform::Vector3 rest = row->position();
  dear->button->Press();
  Run(0.05f);
  EXPECT_GT(std::abs(row->position().x - rest.x), 0.5f) << "the refused tap shows";
  // The second tap lands while the row is off its place. If the new shake took that spot as its
  // rest, the row would end up shifted.
  dear->button->Press();  // again while it shakes
  Run(0.6f);
  EXPECT_NEAR(row->position().x, rest.x, 0.01f) << "back in place after the shake";
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 60);
  // With enough coins the price shows white again and the tap buys.
  inventory->UpdateCurrency(150, "Coin");
  // The colour is worked out when a cell is bound, so the new amount shows after a refresh.
  shop->View()->shopAdapter->Refresh();
  EXPECT_EQ(CellOf(shop, "Brush_2")->View()->textInfo->color, platform::Color::white());
  CellOf(shop, "Brush_2")->View()->button->Press();
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 50);
}

TEST_F(ShopTest, AdBrushesUnlockOnOneAdAndOwnedOnesSwitchTheBrush) {
  // With no coins at all, an unlock can only have come from the ad.
  auto shop = OpenShop(0);
  // No frame runs before the checks: the test's ad wrapper grants the reward within the press.
  CellOf(shop, "Brush_3")->View()->button->Press();
  EXPECT_EQ(adsWrapper->Places("rewarded"), std::vector<std::string>{"shop"});
  EXPECT_EQ(analyticsService->Custom("shop_brush_claim").size(), 1u);
  EXPECT_EQ(inventory->GetItemData("Brush_3")->CurrentStatus, playerdata::ScaffaItemStatus::Owned);
  // Tapping the chosen brush tracks nothing; another owned one switches.
  CellOf(shop, "Brush_3")->View()->button->Press();
  EXPECT_TRUE(analyticsService->Custom("shop_brush_select").empty());
  CellOf(shop, "Brush_1")->View()->button->Press();
  EXPECT_EQ(analyticsService->Custom("shop_brush_select").size(), 1u);
  // Brush_3 is there from its unlock, which also selects it, and Brush_1 from the switch. The
  // second tap on Brush_3 added nothing.
  EXPECT_EQ(brushes, (std::vector<std::string>{"Brush_3", "Brush_1"}));
  // Both flags: a tap only refreshes.
  CellOf(shop, "Brush_4")->View()->button->Press();
  EXPECT_NE(inventory->GetItemData("Brush_4")->CurrentStatus, playerdata::ScaffaItemStatus::Owned);
}

TEST_F(ShopTest, BackClosesEvenWithoutAnAd) {
  auto shop = OpenShop(0);
  shop->View()->btnBack->Press();
  // A few frames for the close to finish before the status is read.
  Frames(10);
  EXPECT_EQ(shop->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  EXPECT_EQ(adsWrapper->Places(), std::vector<std::string>{"quit_shop"});
}

}  // namespace
}  // namespace gamescreens::testkit
