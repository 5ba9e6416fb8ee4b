#pragma once
/// The player's currencies (capped by the currency table) and items (kept in step with the item and shop
/// tables), with the chosen item per category, the change signals and the flying reward animation.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/audio/AudioService.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/flying/ScaffaFlyingAnimationController.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenManager.h"

namespace platform {
class RectTransform;
}

namespace playerdata {

/// Answers whether the item table was read completely in the latest table load.
using ItemTableReadQuery = std::function<bool()>;

/// A reward key that is neither a currency nor an item.
class NotImplementedException : public std::logic_error {
 public:
  NotImplementedException() : std::logic_error("Need to implemented!!!") {}
};

class ScaffaInventoryDataController : public IScaffaControllerData, public foundation::IInitializable {
 public:
  static constexpr const char* DefaultSoftCurrencyID = "Coin";
  static constexpr const char* DefaultChestRoomKeyCurrencyID = "ChestRoomKey";
  static constexpr const char* DefaultLuckySpinFreeTurnCurrencyID = "LuckySpinFreeTurn";

  /// `isItemTableRead` guards the removal of owned items missing from the item table: without it, or
  /// while it answers false, nothing is removed.
  ScaffaInventoryDataController(std::shared_ptr<ScaffaInventoryData> inventoryData,
                                std::shared_ptr<ScaffaFlyingAnimationController> flyingAnimationController,
                                std::shared_ptr<ScaffaCurrencyBlueprint> currencyBlueprint,
                                std::shared_ptr<ScaffaShopBlueprint> shopBlueprint,
                                std::shared_ptr<foundation::SignalBus> signalBus,
                                std::shared_ptr<ScaffaItemBlueprint> itemBlueprint,
                                std::shared_ptr<screenflow::IScreenManager> screenManager,
                                std::shared_ptr<foundation::IAudioService> audioService,
                                ItemTableReadQuery isItemTableRead = {});
  ~ScaffaInventoryDataController() override;

  // Currencies.

  /// The amount held (the entry is made when missing).
  [[nodiscard]] int GetCurrencyValue(const std::string& id = DefaultSoftCurrencyID);
  /// The entry, made when missing with the table's `Max` as cap; an id without a row throws the table's error.
  [[nodiscard]] std::shared_ptr<ScaffaCurrencyData> GetCurrencyData(const std::string& id = DefaultSoftCurrencyID);
  /// Adds (or spends, when negative) capped at the entry's cap; false, with `OnNotEnoughCurrencySignal`, when
  /// the result would be negative. With a start rectangle the icons fly to the currency's counter first.
  platform::Task<bool> AddCurrency(int addingValue, std::string id = DefaultSoftCurrencyID,
                                   platform::Ref<platform::RectTransform> startAnimationRect = {},
                                   std::string claimSoundKey = "", int minAnimAmount = 6, int maxAnimAmount = 10,
                                   float timeAnimAnim = 1.0f, float flyPunchPositionAnimFactor = 0.3f);
  /// Sets the amount to `finalValue` capped, with the update signal and no flight.
  void UpdateCurrency(int finalValue, const std::string& id = DefaultSoftCurrencyID);
  /// `Value` = min(cap, value) on the existing entry (std::out_of_range when none); no signal.
  int SetCurrencyWithCap(std::int64_t value, const std::string& id);

  // Items.

  [[nodiscard]] bool HasItem(const std::string& id) const;
  [[nodiscard]] bool TryGetItemData(const std::string& id, std::shared_ptr<ScaffaItemData>& itemData) const;
  /// The entry with both table rows bound again; made when missing. An id missing from the item or shop
  /// table throws "Blueprint {0} doesn't contain Id {1}" before anything changes.
  std::shared_ptr<ScaffaItemData> GetItemData(
      const std::string& id, ScaffaItemData::Status defaultStatusWhenCreateNew = ScaffaItemData::Status::Locked);
  void SetOwnedItemData(const std::shared_ptr<ScaffaItemData>& itemData, bool isSelected = false);
  void AddItemData(const std::shared_ptr<ScaffaItemData>& itemData);
  std::shared_ptr<ScaffaItemData> UpdateStatusItemData(const std::string& id, ScaffaItemData::Status status);
  /// Saved items filtered by category, unlock type (shared flags; `All` keeps all) and statuses (none keeps
  /// all), then stably sorted by `orderBy` when given.
  [[nodiscard]] std::vector<std::shared_ptr<ScaffaItemData>> GetAllItems(
      const std::optional<std::string>& category = std::nullopt,
      ScaffaItemData::UnlockType unlockType = ScaffaItemData::UnlockType::All, const ItemComparer& orderBy = {},
      const std::vector<ScaffaItemData::Status>& statuses = {}) const;
  /// Category (in order of first appearance) → its default items.
  [[nodiscard]] std::vector<std::pair<std::string, std::vector<std::shared_ptr<ScaffaItemData>>>>
  GetDefaultItemWithCategory() const;
  [[nodiscard]] std::optional<std::string> GetCurrentItemSelected(const std::string& category) const;
  void UpdateCurrentSelectedItem(const std::string& category, const std::string& id);

  // Rewards and lifecycle.

  /// A currency id adds `rewardValue`; an item id owns the item; anything else fails with "Need to implemented!!!".
  platform::Task<void> AddGenericReward(std::string rewardKey, int rewardValue,
                                        platform::Ref<platform::RectTransform> startPosCurrency = {},
                                        std::string claimSoundKey = "");
  /// Reconciles the saved items with the tables once they are loaded.
  void Initialize() override;
  void OnLoadBlueprintSuccess();
  /// The saved data is copied over the live one when it loads: tables read before that lose their
  /// reconciliation (a fresh profile would own no default item), so it runs again then.
  void OnUserDataLoaded();

  static void Register(platform::TypeRegistry& registry);

 private:
  /// The first active currency counter of `id` under the root canvas, or null.
  platform::Ref<platform::RectTransform> FindCurrencyIcon(const std::string& id) const;

  std::shared_ptr<ScaffaInventoryData> inventoryData;
  std::shared_ptr<ScaffaFlyingAnimationController> flyingAnimationController;
  std::shared_ptr<ScaffaCurrencyBlueprint> currencyBlueprint;
  std::shared_ptr<ScaffaShopBlueprint> shopBlueprint;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<ScaffaItemBlueprint> itemBlueprint;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::IAudioService> audioService;
  ItemTableReadQuery isItemTableRead;
  bool subscribed_ = false;
  bool tablesLoaded_ = false;
};

}  // namespace playerdata
