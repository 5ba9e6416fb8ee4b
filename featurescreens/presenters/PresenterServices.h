#pragma once
/// The services the stock screens and popups take, declared only: their headers name them, their sources
/// include them.

namespace ads {
class ScaffaAdServiceWrapper;
}
namespace analytics {
class IInternetService;
}
namespace featureservices {
class ScaffaSoundServices;
class ScaffaStoreRatingHandler;
}  // namespace featureservices
namespace foundation {
class IGameAssets;
}
namespace platform {
class ComponentRegistry;
class EventSystem;
class Sprite;
class TypeRegistry;
}  // namespace platform
namespace playerdata {
class ScaffaInventoryDataController;
class ScaffaItemBlueprint;
class ScaffaLevelDataController;
class ScaffaSettingDataController;
}  // namespace playerdata
namespace screenflow {
class SceneDirector;
}
