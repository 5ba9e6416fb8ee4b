#include "gameplay/level/LevelComponents.h"

#include "gameplay/level/DotFromPath.h"
#include "gameplay/level/MeshFromPath.h"
#include "gameplay/level/PaintingPoint.h"
#include "gameplay/level/PaintingRegion.h"
#include "platform/engine/ObjectTemplate.h"

namespace gameplay {

namespace {

template <class T>
auto FloatSetter(void (T::*set)(float)) {
  return [set](T& c, const nlohmann::json& v, const platform::FieldContext&) {
    if (!v.is_number()) return false;
    (c.*set)(v.get<float>());
    return true;
  };
}

template <class T>
auto BoolSetter(void (T::*set)(bool)) {
  return [set](T& c, const nlohmann::json& v, const platform::FieldContext&) {
    if (!v.is_boolean()) return false;
    (c.*set)(v.get<bool>());
    return true;
  };
}

}  // namespace

void RegisterLevelComponents(platform::ComponentRegistry& registry) {
  registry.Register<MeshFromPath>("MeshFromPath")
      .Field("percent", FloatSetter(&MeshFromPath::setPercent),
             [](const MeshFromPath& s, MeshFromPath& d) { d.setPercent(s.Percent()); })
      .Field("delta", FloatSetter(&MeshFromPath::setDelta),
             [](const MeshFromPath& s, MeshFromPath& d) { d.setDelta(s.Delta()); })
      .Field("width", FloatSetter(&MeshFromPath::setWidth),
             [](const MeshFromPath& s, MeshFromPath& d) { d.setWidth(s.Width()); })
      .Field("roundedCap", BoolSetter(&MeshFromPath::setRoundedCap),
             [](const MeshFromPath& s, MeshFromPath& d) { d.setRoundedCap(s.RoundedCap()); })
      .Field("smoothRounded", BoolSetter(&MeshFromPath::setSmoothRounded),
             [](const MeshFromPath& s, MeshFromPath& d) { d.setSmoothRounded(s.SmoothRounded()); })
      .Field("lowLimit", FloatSetter(&MeshFromPath::setLowLimit),
             [](const MeshFromPath& s, MeshFromPath& d) { d.setLowLimit(s.LowLimit()); })
      .Field("highLimit", FloatSetter(&MeshFromPath::setHighLimit), [](const MeshFromPath& s, MeshFromPath& d) {
        d.setHighLimit(s.HighLimit());
        d.setMaterial(s.Material());
      });
  registry.Register<DotFromPath>("DotFromPath")
      .Field("spacing", FloatSetter(&DotFromPath::setSpacing),
             [](const DotFromPath& s, DotFromPath& d) {
               d.setSpacing(s.Spacing());
               d.setDotMesh(s.DotMesh());
               d.setMaterial(s.Material());
             })
      .Field("lowLimit", FloatSetter(&DotFromPath::setLowLimit),
             [](const DotFromPath& s, DotFromPath& d) { d.setLowLimit(s.LowLimit()); })
      .Field("highLimit", FloatSetter(&DotFromPath::setHighLimit),
             [](const DotFromPath& s, DotFromPath& d) { d.setHighLimit(s.HighLimit()); });
  registry.Register<PaintingPoint>("PaintingPoint");
  registry.Register<PaintingRegion>("PaintingRegion");
}

}  // namespace gameplay
