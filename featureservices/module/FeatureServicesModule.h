#pragma once
/// The feature services layer's one registration entry.

namespace platform {
class TypeRegistry;
class ComponentRegistry;
}  // namespace platform

namespace featureservices {

void RegisterFeatureServicesModuleTypes(platform::TypeRegistry& registry);
void RegisterFeatureServicesModuleComponents(platform::ComponentRegistry& registry);
/// Idempotent: the ads layer first, then this layer's types and component types.
void UseFeatureServices();

}  // namespace featureservices
