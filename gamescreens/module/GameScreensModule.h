#pragma once
/// The game screens' one registration entry: their presenters, cell presenters, the gameplay bridge and
/// the view components for templates.

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace gamescreens {

void RegisterGameScreensModuleTypes(platform::TypeRegistry& registry);
void RegisterGameScreensModuleComponents(platform::ComponentRegistry& registry);
/// Idempotent: the layers below, then this one.
void UseGameScreens();

}  // namespace gamescreens
