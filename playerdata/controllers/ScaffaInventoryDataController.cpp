/*
 * Keeps the player's currency amounts and item entries in one shared inventory object, and tells
 * the rest of the game about currency changes through the signal bus. Currency changes run through
 * one capped setter, then the lifetime total, then the update signal, with an optional icon flight
 * last. Items come from the saved map and are matched to the item and shop tables once those have
 * loaded, which also fills in a chosen item per category. Initialize must run before the load
 * signals fire, since it makes the subscriptions that start this matching.
 */
#include "playerdata/controllers/ScaffaInventoryDataController.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "datatables/loading/BlueprintReaderManager.h"
#include "datatables/loading/BlueprintSignals.h"
#include "foundation/signals/FoundationSignals.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/controllers/OwnedData.h"

namespace playerdata {

namespace {

// Saturates instead of wrapping, so sums made in 64 bits can be stored in int fields: 2147483700
// becomes 2147483647.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Copies the row out, so the result does not point into the table. A null table and an unknown id
// both give nullopt, which lets reconciliation treat the shop row as optional where GetDataById
// would throw.
template <class Table, class Record>
std::optional<Record> Row(const std::shared_ptr<Table>& table, const std::string& id) {
  if (!table) return std::nullopt;
  if (const Record* record = table->TryGetValue(id)) return *record;
  return std::nullopt;
}

}  // namespace

// inventoryData and signalBus are used without a null check by the methods below, so they must be
// present. Without a screen manager or flying controller the icon flight is skipped, and without
// an audio service the claim sound is.
ScaffaInventoryDataController::ScaffaInventoryDataController(
    std::shared_ptr<ScaffaInventoryData> inventoryData,
    std::shared_ptr<ScaffaFlyingAnimationController> flyingAnimationController,
    std::shared_ptr<ScaffaCurrencyBlueprint> currencyBlueprint, std::shared_ptr<ScaffaShopBlueprint> shopBlueprint,
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<ScaffaItemBlueprint> itemBlueprint,
    std::shared_ptr<screenflow::IScreenManager> screenManager, std::shared_ptr<foundation::IAudioService> audioService,
    ItemTableReadQuery isItemTableRead)
    : inventoryData(std::move(inventoryData)),
      flyingAnimationController(std::move(flyingAnimationController)),
      currencyBlueprint(std::move(currencyBlueprint)),
      shopBlueprint(std::move(shopBlueprint)),
      signalBus(std::move(signalBus)),
      itemBlueprint(std::move(itemBlueprint)),
      screenManager(std::move(screenManager)),
      audioService(std::move(audioService)),
      isItemTableRead(std::move(isItemTableRead)) {}

// Only Initialize sets subscribed_, so a controller that was never initialized leaves the bus
// alone.
ScaffaInventoryDataController::~ScaffaInventoryDataController() {
  // The bus may outlive this controller; its callback holds a raw pointer to us.
  if (subscribed_ && signalBus) {
    (void)signalBus->TryUnsubscribe<datatables::LoadBlueprintDataSucceedSignal>(
        this, &ScaffaInventoryDataController::OnLoadBlueprintSuccess);
    (void)signalBus->TryUnsubscribe<foundation::UserDataLoadedSignal>(this,
                                                                      &ScaffaInventoryDataController::OnUserDataLoaded);
  }
}

// ---- currencies ----------------------------------------------------------------------------------

std::shared_ptr<ScaffaCurrencyData> ScaffaInventoryDataController::GetCurrencyData(const std::string& id) {
  auto& entries = inventoryData->IDToCurrencyData;
  // A stored null counts as missing and is replaced by a new entry below.
  if (auto found = entries.find(id); found != entries.end() && found->second) return found->second;
  if (!currencyBlueprint) throw std::logic_error("ScaffaInventoryDataController: no currency table");
  const ScaffaCurrencyRecord& row = currencyBlueprint->GetDataById(id);  // throws before anything is made
  // The cap is taken from the table only when the entry is made. An entry that already exists is
  // returned above with the MaxValue it holds.
  auto entry = std::make_shared<ScaffaCurrencyData>(id, 0, row.Max, 0);
  entries[id] = entry;
  return entry;
}

int ScaffaInventoryDataController::GetCurrencyValue(const std::string& id) { return GetCurrencyData(id)->Value; }

int ScaffaInventoryDataController::SetCurrencyWithCap(std::int64_t value, const std::string& id) {
  // Looks the entry up without making it. AddCurrency and UpdateCurrency both read the current
  // amount first, which makes a missing entry, so this lookup succeeds for them.
  auto found = inventoryData->IDToCurrencyData.find(id);
  if (found == inventoryData->IDToCurrencyData.end() || !found->second)
    throw std::out_of_range("The given key '" + id + "' was not present in the dictionary.");
  ScaffaCurrencyData& entry = *found->second;
  // Compared in 64 bits before narrowing. With a cap of 100, a value of 130 is stored as 100 and
  // 40 stays 40. There is no lower limit of zero here; AddCurrency turns negative results away
  // before calling.
  entry.Value = ClampToInt(std::min<std::int64_t>(entry.MaxValue, value));
  return entry.Value;
}

// The strings are taken by value because this is a coroutine: they must still exist when it
// resumes after the animation.
platform::Task<bool> ScaffaInventoryDataController::AddCurrency(
    int addingValue, std::string id, platform::Ref<platform::RectTransform> startAnimationRect,
    std::string claimSoundKey, int minAnimAmount, int maxAnimAmount, float timeAnimAnim,
    float flyPunchPositionAnimFactor) {
  const int current = GetCurrencyValue(id);
  // In 64 bits: a large gain on a large amount must cap, not wrap.
  const std::int64_t newValue = static_cast<std::int64_t>(current) + addingValue;
  // Spending down to exactly zero is allowed. Holding 30, a change of -30 gives 0 and goes on,
  // while -50 gives -20, fires the signal and leaves the 30 untouched.
  if (newValue < 0) {
    signalBus->Fire(OnNotEnoughCurrencySignal(id));
    co_return false;
  }
  const int finalValue = SetCurrencyWithCap(newValue, id);
  // The change that really happened, not the one asked for. Holding 95 with a cap of 100, adding
  // 10 stores 100 and gives an amount of 5, which is what the total and the signals carry.
  const int amount = ClampToInt(static_cast<std::int64_t>(finalValue) - current);
  // Only gains count towards TotalEarned, so spending never lowers it.
  if (amount > 0) {
    auto entry = GetCurrencyData(id);
    entry->TotalEarned = ClampToInt(static_cast<std::int64_t>(entry->TotalEarned) + amount);
  }
  // Fired before any flight: the new amount is already stored, and listeners need not wait for the
  // animation to learn it.
  signalBus->Fire(OnUpdateCurrencySignal(id, amount, finalValue));

  if (startAnimationRect) {
    std::string flyingObject = currencyBlueprint->GetDataById(id).FlyingObject;
    platform::Ref<platform::RectTransform> icon = FindCurrencyIcon(id);
    // The sound belongs to the flight, so it too is left out when no counter is found.
    if (icon) {
      if (!claimSoundKey.empty() && audioService) audioService->PlaySound(claimSoundKey);
      // Waits for the flight, so the finish signal comes after the icons are done. Without a
      // flying controller it follows at once.
      if (flyingAnimationController)
        co_await flyingAnimationController->PlayAnimation<ScaffaFlyingAnimationView>(
            startAnimationRect, minAnimAmount, maxAnimAmount, timeAnimAnim, icon, flyingObject,
            flyPunchPositionAnimFactor);
      signalBus->Fire(OnFinishCurrencyAnimationSignal(id, amount, finalValue));
    }
    // No counter on screen: nothing flies and no finish signal is fired.
  } else {
    // With no start rectangle there is nothing to wait for, so both signals fire back to back.
    signalBus->Fire(OnFinishCurrencyAnimationSignal(id, amount, finalValue));
  }
  co_return true;
}

void ScaffaInventoryDataController::UpdateCurrency(int finalValue, const std::string& id) {
  // Besides giving the old amount, this makes a missing entry, without which the setter on the
  // next line would throw.
  const int old = GetCurrencyValue(id);
  const int capped = SetCurrencyWithCap(finalValue, id);
  // Measured after capping. Going from 40 to a requested 100 with a cap of 80 gives 40, added to
  // TotalEarned; going from 40 to 10 gives -30, which is only reported in the signal.
  const std::int64_t difference = static_cast<std::int64_t>(capped) - old;
  if (difference > 0) {
    auto entry = GetCurrencyData(id);
    entry->TotalEarned = ClampToInt(entry->TotalEarned + difference);
  }
  signalBus->Fire(OnUpdateCurrencySignal(id, ClampToInt(difference), capped));
}

// Searches the live canvas on each call, so a counter on a screen opened or closed since the last
// reward is handled. The result is empty when there is no screen manager, canvas or matching
// counter.
platform::Ref<platform::RectTransform> ScaffaInventoryDataController::FindCurrencyIcon(const std::string& id) const {
  auto* canvas = screenManager ? screenManager->RootUICanvas() : nullptr;
  if (!canvas) return {};
  for (auto* view : canvas->gameObject()->GetComponentsInChildren<ScaffaFlyingAnimationView>(false)) {
    if (!view || !view->isActiveAndEnabled()) continue;
    // Not every flying view is a counter, so the cast picks out those that also carry a currency
    // key.
    auto* counter = dynamic_cast<IScaffaCurrencyCounter*>(view);
    if (counter && counter->CurrencyKey() == id) return platform::Ref<platform::RectTransform>(counter->CurrencyIcon());
  }
  return {};
}

// ---- items ---------------------------------------------------------------------------------------

bool ScaffaInventoryDataController::HasItem(const std::string& id) const {
  // Tells whether an entry exists, not whether the player owns the item: reconciliation makes
  // entries for locked items too. Check CurrentStatus for ownership.
  return inventoryData->IDToItemData.contains(id);
}

bool ScaffaInventoryDataController::TryGetItemData(const std::string& id,
                                                   std::shared_ptr<ScaffaItemData>& itemData) const {
  auto found = inventoryData->IDToItemData.find(id);
  // Always writes the output, so a failed lookup clears whatever pointer the caller passed in. A
  // stored null is reported as not found.
  itemData = found == inventoryData->IDToItemData.end() ? nullptr : found->second;
  return itemData != nullptr;
}

std::shared_ptr<ScaffaItemData> ScaffaInventoryDataController::GetItemData(
    const std::string& id, ScaffaItemData::Status defaultStatusWhenCreateNew) {
  if (!itemBlueprint || !shopBlueprint) throw std::logic_error("ScaffaInventoryDataController: no item or shop table");
  // Both rows first: a missing one throws before anything changes.
  ScaffaItemRecord itemRow = itemBlueprint->GetDataById(id);
  ScaffaShopRecord shopRow = shopBlueprint->GetDataById(id);
  // Indexing inserts an empty slot for an unknown id, which the next line fills. The default
  // status matters only then; an existing entry keeps its own.
  auto& slot = inventoryData->IDToItemData[id];
  if (!slot) slot = std::make_shared<ScaffaItemData>(id, shopRow, itemRow, defaultStatusWhenCreateNew);
  // Binds the rows again even for an existing entry, so it follows the current tables. The
  // constructor call above was given the rows without a move, so they are still whole here.
  slot->ShopBlueprintRecord = std::move(shopRow);
  slot->ItemBlueprintRecord = std::move(itemRow);
  return slot;
}

// Changes the caller's own object and stores that same object, so later changes through the
// caller's pointer reach the inventory.
void ScaffaInventoryDataController::SetOwnedItemData(const std::shared_ptr<ScaffaItemData>& itemData, bool isSelected) {
  if (!itemData) throw std::invalid_argument("Value cannot be null. (Parameter 'itemData')");
  itemData->CurrentStatus = ScaffaItemData::Status::Owned;
  AddItemData(itemData);
  if (isSelected) {
    // The category to choose for comes from the item row, so an entry without one cannot be
    // selected.
    if (!itemData->ItemBlueprintRecord)
      throw std::logic_error("ScaffaInventoryDataController: item " + itemData->Id() +
                             " has no item row to choose it by");
    UpdateCurrentSelectedItem(itemData->ItemBlueprintRecord->Category, itemData->Id());
  }
}

void ScaffaInventoryDataController::AddItemData(const std::shared_ptr<ScaffaItemData>& itemData) {
  if (!itemData) throw std::invalid_argument("Value cannot be null. (Parameter 'itemData')");
  // Replaces any entry with the same id. Code still holding the old pointer then works on an
  // object that is no longer in the inventory.
  inventoryData->IDToItemData[itemData->Id()] = itemData;
}

std::shared_ptr<ScaffaItemData> ScaffaInventoryDataController::UpdateStatusItemData(const std::string& id,
                                                                                    ScaffaItemData::Status status) {
  std::shared_ptr<ScaffaItemData> item;
  // The tables are needed only to make a missing entry. An existing one gets just the new status
  // and, unlike in GetItemData, keeps the rows it has.
  if (!TryGetItemData(id, item)) {
    if (!itemBlueprint || !shopBlueprint)
      throw std::logic_error("ScaffaInventoryDataController: no item or shop table");
    // Both lookups come before the map is touched, so an id missing from either table throws
    // without leaving a half-made entry.
    ScaffaShopRecord shopRow = shopBlueprint->GetDataById(id);
    ScaffaItemRecord itemRow = itemBlueprint->GetDataById(id);
    item = std::make_shared<ScaffaItemData>(id, std::move(shopRow), std::move(itemRow), status);
    inventoryData->IDToItemData[id] = item;
  }
  item->CurrentStatus = status;
  return item;
}

std::vector<std::shared_ptr<ScaffaItemData>> ScaffaInventoryDataController::GetAllItems(
    const std::optional<std::string>& category, ScaffaItemData::UnlockType unlockType, const ItemComparer& orderBy,
    const std::vector<ScaffaItemData::Status>& statuses) const {
  std::vector<std::shared_ptr<ScaffaItemData>> items;
  for (const auto& [id, item] : inventoryData->IDToItemData) {
    if (!item) continue;
    // Once a category is asked for, an item without an item row cannot match and is left out. With
    // no category such items pass.
    if (category && (!item->ItemBlueprintRecord || item->ItemBlueprintRecord->Category != *category)) continue;
    // An item without a shop row has no unlock flags to share.
    if (unlockType != ScaffaItemData::UnlockType::All &&
        (!item->ShopBlueprintRecord || !HasAnyFlag(item->ShopBlueprintRecord->UnlockType, unlockType)))
      continue;
    if (!statuses.empty() && std::find(statuses.begin(), statuses.end(), item->CurrentStatus) == statuses.end())
      continue;
    // The list shares its entries with the inventory, so changing one changes the stored item.
    items.push_back(item);
  }
  // The comparer answers with a number below zero when the first item goes before the second.
  // Items that compare equal keep the order of the map.
  if (orderBy)
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return orderBy(a.get(), b.get()) < 0; });
  return items;
}

std::vector<std::pair<std::string, std::vector<std::shared_ptr<ScaffaItemData>>>>
ScaffaInventoryDataController::GetDefaultItemWithCategory() const {
  std::vector<std::pair<std::string, std::vector<std::shared_ptr<ScaffaItemData>>>> groups;
  for (const auto& [id, item] : inventoryData->IDToItemData) {
    if (!item || !item->ItemBlueprintRecord) continue;
    const std::string& category = item->ItemBlueprintRecord->Category;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == category; });
    // The group is made before the default check, so a category with no default item still
    // appears, with an empty list. Callers must test for that before taking the first item.
    if (group == groups.end()) group = groups.insert(groups.end(), {category, {}});
    if (item->ItemBlueprintRecord->IsDefaultItem) group->second.push_back(item);
  }
  return groups;
}

std::optional<std::string> ScaffaInventoryDataController::GetCurrentItemSelected(const std::string& category) const {
  auto found = inventoryData->CategoryToChosenItem.find(category);
  // nullopt means that nothing has been chosen for this category yet.
  if (found == inventoryData->CategoryToChosenItem.end()) return std::nullopt;
  return found->second;
}

void ScaffaInventoryDataController::UpdateCurrentSelectedItem(const std::string& category, const std::string& id) {
  // Neither the existence nor the ownership of the id is checked here; that is up to the caller.
  inventoryData->CategoryToChosenItem[category] = id;
}

// ---- rewards and reconciliation ------------------------------------------------------------------

platform::Task<void> ScaffaInventoryDataController::AddGenericReward(
    std::string rewardKey, int rewardValue, platform::Ref<platform::RectTransform> startPosCurrency,
    std::string claimSoundKey) {
  // Currencies are tried first, so a key present in both tables is paid out as currency.
  if (currencyBlueprint && currencyBlueprint->ContainsKey(rewardKey)) {
    (void)co_await AddCurrency(rewardValue, rewardKey, startPosCurrency, claimSoundKey, 6, 10, 1.0f, 0.3f);
    co_return;
  }
  // An item is simply set to owned, so rewardValue plays no part and a repeated reward changes
  // nothing more.
  if (itemBlueprint && itemBlueprint->ContainsKey(rewardKey)) {
    // Reconciliation makes every entry; one granted before it is made from its rows.
    (void)UpdateStatusItemData(rewardKey, ScaffaItemData::Status::Owned);
    co_return;
  }
  throw NotImplementedException();
}

void ScaffaInventoryDataController::Initialize() {
  signalBus->Subscribe<datatables::LoadBlueprintDataSucceedSignal>(
      this, &ScaffaInventoryDataController::OnLoadBlueprintSuccess);
  // Set before the second subscription is tried, so the destructor still removes the first one if
  // that attempt throws.
  subscribed_ = true;
  try {
    signalBus->Subscribe<foundation::UserDataLoadedSignal>(this, &ScaffaInventoryDataController::OnUserDataLoaded);
  } catch (const foundation::SignalNotDeclaredError&) {
    // A composition that loads no saved data: the tables' signal alone reconciles.
  }
}

void ScaffaInventoryDataController::OnUserDataLoaded() {
  // Handles either loading order. If the saved data arrives first, the flag is still false and the
  // table signal does the work later; if the tables came first, the matching is repeated on the
  // newly loaded data.
  if (tablesLoaded_) OnLoadBlueprintSuccess();
}

// Works in three steps whose order matters: drop entries the table no longer has, make or rebind
// one entry per table row, then repair the chosen items using the rows just bound. It can run
// again without harm to statuses, since existing entries keep theirs.
void ScaffaInventoryDataController::OnLoadBlueprintSuccess() {
  tablesLoaded_ = true;
  if (!itemBlueprint) return;
  auto& items = inventoryData->IDToItemData;

  // Removing owned items is only safe against a table that was read in full: a failed read would
  // otherwise take the player's items away.
  if (isItemTableRead && isItemTableRead()) {
    // Ids are collected first because erasing from the map inside the loop over it would
    // invalidate the loop's position.
    std::vector<std::string> missing;
    for (const auto& [id, item] : items)
      if (!itemBlueprint->ContainsKey(id)) missing.push_back(id);
    for (const auto& id : missing) items.erase(id);
  }

  for (const auto& [id, row] : *itemBlueprint) {
    // A missing shop row is accepted here, unlike in GetItemData, and is stored as an empty
    // optional.
    std::optional<ScaffaShopRecord> shopRow = Row<ScaffaShopBlueprint, ScaffaShopRecord>(shopBlueprint, id);
    auto& slot = items[id];
    // A saved entry gets fresh rows but keeps its status, so what the player owns survives a table
    // change.
    if (slot) {
      slot->ShopBlueprintRecord = shopRow;
      slot->ItemBlueprintRecord = *row;
      continue;
    }
    // Checked in this order, a default item starts owned even without a shop row. Another item
    // starts unlocked if the shop lists it, and locked if not.
    ScaffaItemData::Status status = row->IsDefaultItem ? ScaffaItemData::Status::Owned
                                    : shopRow          ? ScaffaItemData::Status::Unlocked
                                                       : ScaffaItemData::Status::Locked;
    slot = std::make_shared<ScaffaItemData>(id, shopRow, *row, status);
  }

  // A choice missing from the table is dropped only after a complete read: a failed one would otherwise
  // reset (and save) the player's brush. An owned saved item stays chosen either way.
  const bool readFully = isItemTableRead && isItemTableRead();
  for (const auto& [category, defaults] : GetDefaultItemWithCategory()) {
    // With no default item there is nothing to fall back on, so the category's choice stays as it
    // is.
    if (defaults.empty()) continue;
    auto chosen = GetCurrentItemSelected(category);
    // The test on chosen comes first because the rest dereferences it. With nothing chosen, keep
    // is false and the category gets its first default item; a choice still in the table is kept
    // whatever its status.
    const bool keep = chosen && (itemBlueprint->ContainsKey(*chosen) || !readFully ||
                                 (items.contains(*chosen) && items.at(*chosen) &&
                                  items.at(*chosen)->CurrentStatus == ScaffaItemData::Status::Owned));
    if (!keep) UpdateCurrentSelectedItem(category, defaults.front()->Id());
  }
}

void ScaffaInventoryDataController::Register(platform::TypeRegistry& r) {
  auto b =
      r.Register<ScaffaInventoryDataController>()
          .Interface<IScaffaControllerData>()
          .ConstructWith<ScaffaInventoryData, ScaffaFlyingAnimationController, ScaffaCurrencyBlueprint,
                         ScaffaShopBlueprint, foundation::SignalBus, ScaffaItemBlueprint, screenflow::IScreenManager,
                         foundation::IAudioService, datatables::BlueprintReaderManager>(
              [](std::shared_ptr<ScaffaInventoryData> data, std::shared_ptr<ScaffaFlyingAnimationController> flying,
                 std::shared_ptr<ScaffaCurrencyBlueprint> currencies, std::shared_ptr<ScaffaShopBlueprint> shop,
                 std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<ScaffaItemBlueprint> items,
                 std::shared_ptr<screenflow::IScreenManager> screens, std::shared_ptr<foundation::IAudioService> audio,
                 std::shared_ptr<datatables::BlueprintReaderManager> reader) {
                // Held weakly so the controller does not keep the reader alive. If the reader is
                // gone the query answers false, and reconciliation then removes no items.
                std::weak_ptr<datatables::BlueprintReaderManager> weakReader = reader;
                return std::make_shared<ScaffaInventoryDataController>(
                    std::move(data), std::move(flying), std::move(currencies), std::move(shop), std::move(bus),
                    std::move(items), std::move(screens), std::move(audio), [weakReader] {
                      auto manager = weakReader.lock();
                      return manager && manager->IsBlueprintLoaded<ScaffaItemBlueprint>();
                    });
              });
  OwnedDataField(b, "inventoryData", &ScaffaInventoryDataController::inventoryData);
}

}  // namespace playerdata
