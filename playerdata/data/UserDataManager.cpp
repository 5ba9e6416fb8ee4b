/*
 * Brings stored data into the objects the program already uses, instead of replacing them.
 * LoadUserData collects every registered ILocalData type, loads them in one call, and for each
 * asks LiveInstance for the object in use. CopyLoaded then writes the loaded values into that
 * object, and the store's cache is pointed at it. Controllers keep their pointers throughout,
 * which is why values are copied and not swapped. The signal comes after the last type, so its
 * handlers see all the data in place.
 */
#include "playerdata/data/UserDataManager.h"

#include <stdexcept>
#include <vector>

#include "foundation/signals/FoundationSignals.h"
#include "foundation/utils/Reflection.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "playerdata/controllers/OwnedData.h"
#include "playerdata/data/ScaffaLocalData.h"

namespace playerdata {

namespace {

/// Fields, then the writable properties too: saved classes such as the sound volumes keep their
/// values in properties, which a field copy alone would drop.
void CopyLoaded(const foundation::ILocalData& from, foundation::ILocalData& to,
                const platform::TypeRegistry& registry) {
  foundation::ReflectionExtensions::CopyTo(from, to, registry);
  // The const_cast is there because the object is described through a non-const reference; the
  // source is only read below.
  platform::ObjectRef source = registry.Describe(const_cast<foundation::ILocalData&>(from));
  platform::ObjectRef target = registry.Describe(to);
  // The loop pairs members by index, which is valid only when both objects have the same type.
  if (!source.type || source.type != target.type) return;
  auto sourceMembers = registry.AllMembers(source.type->id, source.address);
  auto targetMembers = registry.AllMembers(target.type->id, target.address);
  for (std::size_t i = 0; i < sourceMembers.size() && i < targetMembers.size(); ++i) {
    const platform::MemberInfo& member = *sourceMembers[i].member;
    // Fields were handled by CopyTo. Read-only properties, such as ControllerType on the saved
    // classes, have nothing to write to.
    if (member.kind != platform::MemberKind::Property || member.IsReadOnly()) continue;
    member.set(targetMembers[i].instance, member.get(sourceMembers[i].instance));
  }
}

}  // namespace

UserDataManager::UserDataManager(std::shared_ptr<foundation::IDependencyContainer> container,
                                 std::shared_ptr<foundation::SignalBus> signalBus,
                                 std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataService)
    : container(std::move(container)),
      signalBus(std::move(signalBus)),
      handleUserDataService(std::move(handleUserDataService)) {}

std::shared_ptr<foundation::ILocalData> UserDataManager::LiveInstance(
    const platform::TypeInfo& type, const std::shared_ptr<foundation::ILocalData>& loaded) {
  const platform::TypeRegistry& registry = container->Registry();
  // ILocalData and IScaffaLocalData are unrelated bases, so this needs a dynamic_cast. With
  // nothing loaded the result is null, and the container's instance is used.
  auto* scaffa = dynamic_cast<const IScaffaLocalData*>(loaded.get());
  if (const platform::TypeInfo* owner = scaffa ? scaffa->ControllerType(registry) : nullptr) {
    std::shared_ptr<void> controller = container->Resolve(owner->id);
    for (const auto& bound : registry.AllMembers(owner->id, controller.get())) {
      const auto* field = bound.member->attributes.Get<OwnedDataFieldAttribute>();
      // A controller may have other members; the one marked as owned data of exactly this type is
      // wanted.
      if (!field || !(field->dataType == type.id)) continue;
      auto live = field->read(bound.member->get(bound.instance));
      if (!live) throw std::logic_error(owner->name + " holds no " + type.name);
      return live;
    }
    throw std::logic_error("Sequence contains no matching element: " + owner->name + " has no field of type " +
                           type.name);
  }
  std::shared_ptr<void> own = container->Resolve(type.id);
  return registry.CastTo<foundation::ILocalData>(own, type.id);
}

platform::Task<void> UserDataManager::LoadUserData() {
  co_await platform::NextFrame();
  const platform::TypeRegistry& registry = container->Registry();
  auto* store = dynamic_cast<foundation::BaseHandleUserDataServices*>(handleUserDataService.get());
  // Checked before anything is read, so an unsuitable store ends the task with no live object
  // changed.
  if (!store) throw std::logic_error("UserDataManager needs a store whose cache it can rebind");

  foundation::TypeList types = foundation::ReflectionUtils::GetAllDerivedTypes<foundation::ILocalData>(false, registry);
  std::vector<platform::TypeId> ids;
  ids.reserve(types.size());
  for (const platform::TypeInfo* type : types) ids.push_back(type->id);
  // Results are matched to types by position, so ids must keep the order of types.
  std::vector<std::shared_ptr<foundation::ILocalData>> loaded = handleUserDataService->Load(ids);

  for (std::size_t i = 0; i < types.size(); ++i) {
    const platform::TypeInfo& type = *types[i];
    // A result list shorter than types counts as no data for the rest.
    std::shared_ptr<foundation::ILocalData> from = i < loaded.size() ? loaded[i] : nullptr;
    std::shared_ptr<foundation::ILocalData> live = LiveInstance(type, from);
    // If the store handed back the live object itself, there is nothing to copy.
    if (from && live && from != live)
      CopyLoaded(*from, *live, registry);
    else if (!from)
      platform::Console::LogWarning("UserDataManager: no data for " + type.name + "; its current values are kept");
    // Done even when nothing was loaded, so a first save also writes the live object.
    if (live) store->SetCachedData(foundation::BaseHandleUserDataServices::KeyOf(type.id, registry), live);
  }
  // ScaffaGameSessionDataController raises OpenTime on this signal; fired before the copy, that
  // increase would be overwritten.
  signalBus->Fire<foundation::UserDataLoadedSignal>();
}

void UserDataManager::Register(platform::TypeRegistry& r) {
  r.Register<UserDataManager>()
      .Constructor<foundation::IDependencyContainer, foundation::SignalBus, foundation::IHandleUserDataServices>();
}

}  // namespace playerdata
