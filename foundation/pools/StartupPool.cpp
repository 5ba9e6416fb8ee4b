/*
 * Makes the listed pools through the current ObjectPoolManager at the moment the mode picks: in
 * Awake, in Start, or when other code calls CreateStartupPools. The list comes from JSON through
 * the field handler in Register, which takes it whole or not at all.
 */
#include "foundation/pools/StartupPool.h"

#include "foundation/pools/ObjectPoolManager.h"
#include "platform/engine/ObjectTemplate.h"

namespace foundation {

void StartupPool::CreateStartupPools() {
  if (startupPoolsCreated) return;
  // Set before the manager is looked up, so the manager has to exist by the first call; a later
  // call does not try again.
  startupPoolsCreated = true;
  auto* manager = ObjectPoolManager::Instance();
  if (!manager) return;
  for (const auto& model : startupPools) manager->CreatePool(PoolTemplate(model.template_), model.size);
}

void StartupPool::Awake() {
  if (startupPoolMode == StartupPoolMode::WhenCreated) CreateStartupPools();
}

void StartupPool::Start() {
  if (startupPoolMode == StartupPoolMode::WhenStarted) CreateStartupPools();
}

void StartupPool::Register(platform::ComponentRegistry& registry) {
  using platform::FieldContext;
  registry.Register<StartupPool>()
      .Field("startupPoolMode", &StartupPool::startupPoolMode)
      .Field(
          "startupPools",
          [](StartupPool& self, const nlohmann::json& v, const FieldContext& ctx) {
            if (!v.is_array()) return false;
            // Filled aside and moved in at the end, so a bad entry leaves the component's list
            // unchanged.
            std::vector<StartupPoolModel> models;
            for (const auto& item : v) {
              if (!item.is_object() || !item.contains("size") || !item["size"].is_number_integer()) return false;
              StartupPoolModel m;
              m.size = item["size"].get<int>();
              // A missing or null template is accepted, and CreatePool later makes no pool for
              // that entry; a template that does not resolve rejects the whole list.
              if (item.contains("template") && !item["template"].is_null()) {
                m.template_ = ctx.ResolveTemplate(item["template"]);
                if (!m.template_) return false;
              }
              models.push_back(std::move(m));
            }
            self.startupPools = std::move(models);
            return true;
          },
          [](const StartupPool& s, StartupPool& d) { d.startupPools = s.startupPools; });
}

}  // namespace foundation
