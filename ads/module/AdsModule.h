#pragma once
/// The ads layer's start-up registrations: one call for its types, one for its component types.

namespace platform {
class TypeRegistry;
class ComponentRegistry;
}  // namespace platform

namespace ads {

/// Registers the ad contracts (module "adcontracts", when not yet there) and every type of the ads layer
/// (module "ads"). Call after the player-data registrations. Runs once.
void RegisterAdsModuleTypes(platform::TypeRegistry& registry);

/// The ads layer's component types: native ad slot, toast, tracking gate, break-ads view.
void RegisterAdsModuleComponents(platform::ComponentRegistry& registry);

/// The ads layer's one start-up call: the player data's, then this layer's types and component types. Idempotent.
void UseAds();

}  // namespace ads
