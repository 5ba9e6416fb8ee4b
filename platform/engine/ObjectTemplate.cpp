/*
 * Turns JSON object trees into live game objects and makes copies of live ones. Text or a file
 * passes through FromJson, which checks the tree's structure before a template exists, so the
 * build code can read keys without testing their types again. Building takes two passes: BuildNode
 * creates objects and components and queues their field values, then ApplyFields writes them, so a
 * reference may name an object that stands later in the tree. Copying follows the same pattern,
 * with a last pass that redirects references. An AwakeBatch spans these passes, so Awake finds
 * finished objects.
 */
#include "platform/engine/ObjectTemplate.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/EngineInternal.h"

namespace platform {

using detail::EngineAccess;
using Json = nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& fault) {
  throw std::invalid_argument("Template '" + source + "': " + where + ": " + fault);
}

// Walks the tree depth first and throws at the first fault. BuildNode depends on these checks when
// it calls get and value on the same keys. Contents of "transform" are not checked here beyond
// being an object; ReadPlacement logs those faults instead of throwing.
void CheckNode(const Json& node, const std::string& source, const std::string& where, int depth) {
  // The root counts as depth 1, so kMaxDepth levels pass and the next one throws. This also bounds
  // the recursion of BuildNode.
  if (depth > ObjectTemplate::kMaxDepth)
    Fail(source, Excerpt(where), "objects nest deeper than " + std::to_string(ObjectTemplate::kMaxDepth) + " levels");
  if (!node.is_object()) Fail(source, where, "an object node must be a JSON object");
  if (node.contains("name") && !node["name"].is_string()) Fail(source, where, "\"name\" must be a string");
  if (node.contains("active") && !node["active"].is_boolean()) Fail(source, where, "\"active\" must be true or false");
  if (node.contains("tag") && !node["tag"].is_string()) Fail(source, where, "\"tag\" must be a string");
  // A value written as 2.0 is a float to the parser and is refused here.
  if (node.contains("layer") && !node["layer"].is_number_integer()) Fail(source, where, "\"layer\" must be an integer");
  if (node.contains("transform") && !node["transform"].is_object())
    Fail(source, where, "\"transform\" must be an object");
  if (node.contains("components")) {
    const Json& comps = node["components"];
    if (!comps.is_array()) Fail(source, where, "\"components\" must be an array");
    for (std::size_t i = 0; i < comps.size(); ++i) {
      const Json& c = comps[i];
      std::string at = where + ".components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        Fail(source, at, "a component needs a \"type\" string");
      if (c.contains("fields") && !c["fields"].is_object()) Fail(source, at, "\"fields\" must be an object");
      if (c.contains("enabled") && !c["enabled"].is_boolean()) Fail(source, at, "\"enabled\" must be true or false");
    }
  }
  if (node.contains("children")) {
    const Json& kids = node["children"];
    if (!kids.is_array()) Fail(source, where, "\"children\" must be an array");
    for (std::size_t i = 0; i < kids.size(); ++i) {
      // The child has not been checked yet, so its name is read only after testing its type. An
      // unnamed or malformed child is shown by index: the third one under "Root" becomes
      // "Root/#2".
      std::string name = kids[i].is_object() && kids[i].contains("name") && kids[i]["name"].is_string()
                             ? Excerpt(kids[i]["name"].get<std::string>(), 64)
                             : "#" + std::to_string(i);
      CheckNode(kids[i], source, where + "/" + name, depth + 1);
    }
  }
}

// Keys that are absent leave the caller's values alone, so callers must pass in the defaults they
// want. A value that does not fit is logged and the other keys are still read.
void ReadPlacement(const Json& node, Vector3& pos, Quaternion& rot, Vector3& scale, const FieldContext& ctx) {
  if (!node.contains("transform")) return;
  const Json& t = node["transform"];
  if (t.contains("position") && !FieldTraits<Vector3>::Read(t["position"], pos, ctx))
    ctx.Error("transform.position does not fit a vector");
  if (t.contains("rotation") && !FieldTraits<Quaternion>::Read(t["rotation"], rot, ctx))
    ctx.Error("transform.rotation does not fit a rotation");
  if (t.contains("scale") && !FieldTraits<Vector3>::Read(t["scale"], scale, ctx))
    ctx.Error("transform.scale does not fit a vector");
}

// A function-local static is built on first use, so a resolver can be set even while other static
// objects are still being initialised.
ObjectTemplate::Resolver& ResolverSlot() {
  static ObjectTemplate::Resolver r;
  return r;
}

}  // namespace

// ObjectTemplate

ObjectTemplate::ObjectTemplate(Passkey, Json root, std::string sourceName)
    : root_(std::make_unique<const Json>(std::move(root))), sourceName_(std::move(sourceName)) {
  // Reads from root_ because the parameter has been moved from. CheckNode has already made sure
  // that a present name is a string; otherwise value would throw here.
  name_ = root_->value("name", std::string("GameObject"));
  if (sourceName_.empty()) sourceName_ = name_;
  // There is no object yet, so the context has no root and serves only to report errors. BuildNode
  // reads the placement again, so a bad transform is logged here and at each instantiation.
  FieldContext ctx(nullptr, sourceName_);
  ReadPlacement(*root_, localPosition_, localRotation_, localScale_, ctx);
}

// Defined where Json is a complete type, which the unique_ptr needs to delete it.
ObjectTemplate::~ObjectTemplate() = default;

// Throws std::invalid_argument on a structural fault. The local copy of the source name is for
// messages; the constructor applies the same fallback to the name when sourceName is empty.
ObjectTemplatePtr ObjectTemplate::FromJson(Json root, std::string sourceName) {
  std::string source = sourceName;
  if (source.empty() && root.is_object() && root.contains("name") && root["name"].is_string())
    source = root["name"].get<std::string>();
  std::string where = "GameObject";
  if (root.is_object() && root.contains("name") && root["name"].is_string())
    where = Excerpt(root["name"].get<std::string>(), 64);
  CheckNode(root, source, where, 1);
  return std::make_shared<const ObjectTemplate>(Passkey{}, std::move(root), std::move(sourceName));
}

// Reports both broken syntax and excessive nesting as std::invalid_argument, so callers need to
// handle just one kind of failure from the text.
ObjectTemplatePtr ObjectTemplate::Parse(std::string_view text, std::string sourceName) {
  Json root;
  // Not derived from std::exception, so it gets its own handler and cannot be mistaken for a
  // syntax error.
  struct TooDeep {};
  // The parser itself keeps no native stack, but everything that walks the tree afterwards recurses.
  auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
    // Throwing stops the parse at once. Returning false would merely drop the value and carry on,
    // giving a tree with silent gaps.
    if (depth > ObjectTemplate::kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    root = Json::parse(text, limitDepth);
  } catch (const Json::exception& e) {
    // Not only syntax: a number too large for a double is an out_of_range error.
    throw std::invalid_argument("Template '" + sourceName + "': broken JSON: " + Excerpt(e.what(), 300));
  } catch (const TooDeep&) {
    throw std::invalid_argument("Template '" + sourceName + "': JSON nests deeper than " +
                                std::to_string(kMaxJsonDepth) + " levels");
  }
  return FromJson(std::move(root), std::move(sourceName));
}

// Unlike Parse, this logs bad content and returns null. The path becomes the source name, so later
// messages point to the file.
ObjectTemplatePtr ObjectTemplate::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Console::LogError("Template file '" + path + "' cannot be opened");
    return nullptr;
  }
  std::stringstream buffer;
  // An empty file leaves the buffer empty; Parse then rejects the empty text and the result is
  // null.
  buffer << in.rdbuf();
  try {
    return Parse(buffer.str(), path);
  } catch (const std::exception& e) {
    Console::LogError(e.what());
    return nullptr;
  }
}

void ObjectTemplate::SetResolver(Resolver resolver) { ResolverSlot() = std::move(resolver); }

// Gives null when no resolver is set, the same result as when the resolver itself finds nothing.
ObjectTemplatePtr ObjectTemplate::Resolve(const std::string& name) {
  auto& r = ResolverSlot();
  return r ? r(name) : nullptr;
}

// FieldContext

void FieldContext::Error(const std::string& message) const {
  Console::LogError("Template '" + templateName_ + "': " + (location_.empty() ? "" : location_ + ": ") + message);
}

// JSON null is a valid way to say "no object" and gives null without an error. A malformed
// reference or a path that leads nowhere gives null and is logged.
GameObject* FieldContext::ResolveObject(const Json& value) const {
  if (value.is_null()) return nullptr;
  if (!value.is_object() || !value.contains("$ref") || !value["$ref"].is_string()) {
    Error("a reference must be {\"$ref\": \"path\"}");
    return nullptr;
  }
  std::string path = value["$ref"].get<std::string>();
  Transform* t = nullptr;
  // With a root, the path is looked up from that root's transform, so it does not begin with the
  // root's own name.
  if (root_) {
    t = root_->transform()->Find(path);
  } else {
    // Scene templates: the first part names one of the scene's root objects.
    std::string_view p = path;
    // "Level/Door/Handle" splits into "Level" and "Door/Handle". Without a slash, first is the
    // whole path and rest is empty.
    auto slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    for (GameObject* r : roots_)
      if (r->name() == first) {
        // Roots may share a name, so a failed search goes on to the next root of that name.
        t = r->transform()->Find(rest);
        if (t) break;
      }
  }
  if (!t) {
    Error("no object at \"" + path + "\"");
    return nullptr;
  }
  return t->gameObject();
}

// Returns the first component that passes the filters and that accepts agrees to. Without a
// "component" key, accepts alone decides.
Component* FieldContext::ResolveComponent(const Json& value, const std::function<bool(Component*)>& accepts) const {
  GameObject* g = ResolveObject(value);
  if (!g) return nullptr;
  const ComponentType* wanted = nullptr;
  std::string typeName;
  if (value.contains("component") && value["component"].is_string()) {
    typeName = value["component"].get<std::string>();
    // Transform is not looked up in the registry; the loop below recognises it by comparing with
    // the object's own transform.
    if (typeName != "Transform") {
      wanted = ComponentRegistry::Instance().Find(typeName);
      if (!wanted) {
        Error("unknown component type '" + typeName + "'");
        return nullptr;
      }
    }
  }
  for (Component* c : g->GetAllComponents()) {
    if (typeName == "Transform" && c != g->transform()) continue;
    // Compares the exact class, so a component derived from the wanted type does not match.
    if (wanted && std::type_index(typeid(*c)) != wanted->type()) continue;
    if (accepts(c)) return c;
  }
  Error("no fitting component on \"" + value["$ref"].get<std::string>() + "\"" +
        (typeName.empty() ? "" : " (" + typeName + ")"));
  return nullptr;
}

// A string is looked up through the resolver, while an object becomes a template of its own, made
// anew on each read.
ObjectTemplatePtr FieldContext::ResolveTemplate(const Json& value) const {
  if (value.is_string()) {
    auto t = ObjectTemplate::Resolve(value.get<std::string>());
    if (!t) Error("no template named '" + value.get<std::string>() + "'");
    return t;
  }
  if (value.is_object()) {
    try {
      // FromJson takes its tree by value, so the inline template owns a copy and may outlive the
      // template around it. A fault in it is caught below and costs only this field.
      return ObjectTemplate::FromJson(value, templateName_ + " (inline)");
    } catch (const std::exception& e) {
      Error(e.what());
      return nullptr;
    }
  }
  Error("a template is a name or an object tree");
  return nullptr;
}

namespace detail {

// Checks all values before writing any, so a false result leaves out untouched. An array needs at
// least n numbers and extra ones are ignored. An object may omit keys, which keep their old value:
// {"y": 2} over {0, 0, 0} gives {0, 2, 0}, while the array [1, 2] fails for n = 3.
bool ReadFloats(const Json& v, float* out, int n, const char* const* keys) {
  if (v.is_array()) {
    if (static_cast<int>(v.size()) < n) return false;
    for (int i = 0; i < n; ++i)
      if (!v[i].is_number()) return false;
    for (int i = 0; i < n; ++i) out[i] = v[i].get<float>();
    return true;
  }
  if (v.is_object()) {
    for (int i = 0; i < n; ++i)
      if (v.contains(keys[i]) && !v[keys[i]].is_number()) return false;
    for (int i = 0; i < n; ++i)
      if (v.contains(keys[i])) out[i] = v[keys[i]].get<float>();
    return true;
  }
  return false;
}

}  // namespace detail

// Accepts Euler angles under "euler", or the four components as an array or object. On failure out
// keeps its value.
bool FieldTraits<Quaternion>::Read(const Json& v, Quaternion& out, const FieldContext&) {
  if (v.is_object() && v.contains("euler")) {
    static const char* const k[] = {"x", "y", "z"};
    // Omitted angles count as zero, so {"euler": {"y": 90}} becomes Euler(0, 90, 0).
    float e[3] = {0, 0, 0};
    if (!detail::ReadFloats(v["euler"], e, 3, k)) return false;
    out = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
  }
  static const char* const k[] = {"x", "y", "z", "w"};
  // Starts from the current rotation, so components left out of an object keep their value before
  // normalising.
  float f[4] = {out.x, out.y, out.z, out.w};
  if (!detail::ReadFloats(v, f, 4, k)) return false;
  // Scales the result to unit length: [0, 0, 3, 4] has length 5 and becomes {0, 0, 0.6, 0.8}. A
  // length near zero gives no direction to scale and is refused.
  float n = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3]);
  if (n < 1e-6f) return false;
  out = {f[0] / n, f[1] / n, f[2] / n, f[3] / n};
  return true;
}

// Takes three or four integers from 0 to 255, with alpha 255 when omitted: [255, 128, 0] becomes
// {255, 128, 0, 255}.
bool FieldTraits<Color32>::Read(const Json& v, Color32& out, const FieldContext&) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
  std::uint8_t c[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number_integer()) return false;
    // Read into a wide type first, so that 256 is refused rather than wrapping to 0 in a byte.
    auto x = v[i].get<long long>();
    if (x < 0 || x > 255) return false;
    c[i] = static_cast<std::uint8_t>(x);
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// Registry

const FieldBinding* ComponentType::FindField(std::string_view name) const {
  // A field that cannot be read counts as not found, so ApplyFields reports it as unknown.
  for (auto& f : fields_)
    if (f.name == name && f.CanRead()) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry r;
  return r;
}

// Registering the same name and class again returns the existing entry, so pointers to it stay
// valid. A name used for another class, or a class under a second name, throws std::logic_error.
ComponentType& ComponentRegistry::Add(std::string name, std::type_index type) {
  for (auto& t : types_) {
    if (t->name() != name) continue;
    if (t->type() != type) throw std::logic_error("Component type '" + name + "' is already registered");
    // The caller adds the fields afresh; without this they would be listed twice.
    t->fields_.clear();
    return *t;
  }
  for (auto& t : types_)
    if (t->type() == type)
      throw std::logic_error("Component class of '" + name + "' is already registered as '" + t->name() + "'");
  // Each entry is held through a pointer, so its address does not change when the vector grows.
  types_.push_back(std::make_unique<ComponentType>(std::move(name), type));
  return *types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view typeName) const {
  for (auto& t : types_)
    if (t->name() == typeName) return t.get();
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  for (auto& t : types_)
    if (t->type() == type) return t.get();
  return nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t->name());
  return out;
}

// Destroys the entries, so pointers obtained earlier from Find or Add must not be used afterwards.
void ComponentRegistry::Clear() { types_.clear(); }

// Instantiation

namespace {

// Field values waiting for the second pass. The fields pointer leads into the template's own JSON,
// so the template must stay alive until ApplyFields is done.
struct PendingFields {
  Component* component;
  const ComponentType* type;
  const Json* fields;
  std::string where;
};

// First pass: creates the object, its components and then its children, parents first. It writes
// no component fields, since a reference in them may point to a node not built yet.
GameObject* BuildNode(const Json& node, Transform* parent, const std::string& source, const std::string& where,
                      std::vector<PendingFields>& pending) {
  std::string name = node.value("name", std::string("GameObject"));
  GameObject* g = EngineAccess::NewObject(name, parent);
  FieldContext ctx(nullptr, source);
  ctx.setLocation(where);
  // These are the values for a node without a transform; scale must start at one, not zero.
  Vector3 pos, scale = Vector3::one();
  Quaternion rot;
  ReadPlacement(node, pos, rot, scale, ctx);
  g->transform()->SetLocalPositionAndRotation(pos, rot);
  g->transform()->setLocalScale(scale);
  EngineAccess::SetActiveSelfRaw(g, node.value("active", true));
  if (node.contains("tag")) g->setTag(node["tag"].get<std::string>());
  if (node.contains("layer")) g->setLayer(node["layer"].get<int>());

  std::vector<const ComponentType*> added;
  if (node.contains("components")) {
    for (const Json& c : node["components"]) {
      std::string typeName = c["type"].get<std::string>();
      const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
      if (!type) {
        // One unknown type does not stop the build; the component is left out together with its
        // fields.
        ctx.Error("unknown component type '" + typeName + "'; skipped");
        continue;
      }
      auto comp = type->Create();
      if (auto* b = EngineAccess::AsBehaviour(comp.get())) EngineAccess::SetEnabledRaw(b, c.value("enabled", true));
      // Taken before ownership moves into AttachComponent. It is used only if the attachment
      // succeeds.
      Component* raw = comp.get();
      if (!g->AttachComponent(std::move(comp))) continue;
      added.push_back(type);
      if (c.contains("fields")) pending.push_back({raw, type, &c["fields"], where + "." + typeName});
    }
  }
  // After the listed ones, so that a listed component satisfies a requirement instead of doubling it.
  for (const ComponentType* t : added) t->AddRequired(*g);

  if (node.contains("children"))
    for (const Json& child : node["children"])
      BuildNode(child, g->transform(), source, where + "/" + child.value("name", std::string("GameObject")), pending);
  return g;
}

// Second pass, run once the whole tree exists. Components follow build order; fields within one
// follow the JSON object's sorted keys, not the order in the text. A bad field is logged and the
// rest still apply.
void ApplyFields(const std::vector<PendingFields>& pending, FieldContext& ctx) {
  for (auto& p : pending) {
    if (p.component->isDestroyed()) continue;
    for (auto& [key, value] : p.fields->items()) {
      ctx.setLocation(p.where + "." + key);
      const FieldBinding* f = p.type->FindField(key);
      if (!f) {
        ctx.Error("unknown field; ignored");
        continue;
      }
      if (!f->Read(*p.component, value, ctx)) ctx.Error("value does not fit the field; default kept");
    }
  }
}

}  // namespace

namespace detail {

// Builds either one object under parent, or, with asSceneRoots, each child of the top node as a
// scene root. The second form ignores parent and returns null.
GameObject* EngineAccess::BuildTemplate(const ObjectTemplate& tpl, Transform* parent, bool asSceneRoots) {
  Busy busy;
  // Declared after busy, so it ends first when the function returns.
  AwakeBatch batch;
  std::vector<PendingFields> pending;
  const Json& root = tpl.json();
  if (asSceneRoots) {
    if (root.contains("components") && !root["components"].empty())
      Console::LogWarning("Template '" + tpl.sourceName() +
                          "': a scene template's top node has no components; ignored");
    // Made without a root object, which switches ResolveObject to searching the added roots. They
    // are all added before ApplyFields, so one root can refer to another.
    FieldContext ctx(nullptr, tpl.sourceName());
    if (root.contains("children"))
      for (const Json& child : root["children"]) {
        std::string name = child.value("name", std::string("GameObject"));
        ctx.addRoot(BuildNode(child, nullptr, tpl.sourceName(), name, pending));
      }
    ApplyFields(pending, ctx);
    return nullptr;
  }
  GameObject* g = BuildNode(root, parent, tpl.sourceName(), tpl.name(), pending);
  // Shares ownership of the new object while its fields are applied and its name is set.
  auto keep = g->shared_from_this();
  FieldContext ctx(g, tpl.sourceName());
  ApplyFields(pending, ctx);
  g->setName(tpl.name() + "(Clone)");
  return g;
}

namespace {

// Creates the copy without field values and records each source object, transform and component
// with its counterpart in map. Components that also need their fields copied go into pairs.
GameObject* CopyNode(const GameObject* src, Transform* parent, ObjectRemap& map,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject* g = EngineAccess::NewObject(src->name(), parent);
  const Transform* st = src->transform();
  g->transform()->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
  g->transform()->setLocalScale(st->localScale());
  EngineAccess::SetActiveSelfRaw(g, src->activeSelf());
  g->setTag(src->tag());
  g->setLayer(src->layer());
  map.Add(src, g);
  map.Add(st, g->transform());
  for (Component* c : src->GetAllComponents()) {
    // The new object already has a transform of its own, which was filled in above.
    if (c == st || c->isDestroyed()) continue;
    const ComponentType* type = ComponentRegistry::Instance().FindFor(*c);
    if (!type) {
      Console::LogWarning(std::string("Instantiate: a component of class ") + typeid(*c).name() + " on '" +
                          src->name() + "' is not registered; not copied");
      continue;
    }
    auto copy = type->Create();
    if (auto* b = EngineAccess::AsBehaviour(c))
      EngineAccess::SetEnabledRaw(static_cast<Behaviour*>(copy.get()), b->enabled());
    Component* raw = copy.get();
    if (!g->AttachComponent(std::move(copy))) continue;
    map.Add(c, raw);
    pairs.emplace_back(c, raw);
  }
  for (Transform* child : st->children())
    if (!child->isDestroyed()) CopyNode(child->gameObject(), g->transform(), map, pairs);
  return g;
}

}  // namespace

// Works in three steps: create the tree, copy the field values, then redirect references through
// the map.
GameObject* EngineAccess::CopyTree(const GameObject* original, Transform* parent) {
  Busy busy;
  AwakeBatch batch;
  ObjectRemap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* g = CopyNode(original, parent, map, pairs);
  auto keep = g->shared_from_this();
  for (auto& [src, dst] : pairs) {
    // Not null here, because CopyNode pairs only components whose type it found.
    const ComponentType* type = ComponentRegistry::Instance().FindFor(*src);
    for (auto& f : type->fields())
      if (f.CanCopy()) f.Copy(*src, *dst);
  }
  // A copied reference still points into the original tree until this step. It needs the complete
  // map and must follow the copying, which would otherwise overwrite the result.
  for (auto& [src, dst] : pairs) {
    const ComponentType* type = ComponentRegistry::Instance().FindFor(*src);
    for (auto& f : type->fields())
      if (f.CanRemap()) f.Remap(*dst, map);
  }
  g->setName(original->name() + "(Clone)");
  return g;
}

}  // namespace detail

namespace {

// Awake may destroy the new object, and callers should then get null instead of a destroyed one.
GameObject* Alive(GameObject* g) { return g && !g->isDestroyed() ? g : nullptr; }

}  // namespace

GameObject* Object::Instantiate(const ObjectTemplate& tpl) {
  return Alive(EngineAccess::BuildTemplate(tpl, nullptr, false));
}

GameObject* Object::Instantiate(const ObjectTemplate& tpl, Transform* parent) {
  return Alive(EngineAccess::BuildTemplate(tpl, parent, false));
}

GameObject* Object::Instantiate(const ObjectTemplate& tpl, Vector3 position, Quaternion rotation, Transform* parent) {
  // Stands outside the inner block, so it is still in force when the batch ends and Alive inspects
  // the object.
  detail::Busy busy;
  GameObject* g;
  {
    // Placed before Awake, so Awake sees the final placement.
    AwakeBatch batch;
    g = EngineAccess::BuildTemplate(tpl, parent, false);
    // Replaces the template's position and rotation with world values, after the parent is set;
    // the template's scale stays.
    g->transform()->SetPositionAndRotation(position, rotation);
  }
  return Alive(g);
}

GameObject* Object::Instantiate(const GameObject* original) {
  if (!original || original->isDestroyed()) return nullptr;
  detail::Busy busy;
  GameObject* g;
  {
    AwakeBatch batch;
    g = EngineAccess::CopyTree(original, nullptr);
    g->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    // The copy has no parent, so the original's world scale becomes its local scale. An original
    // of local scale 1 under a parent of scale 2 gives a copy of scale 2.
    g->transform()->setLocalScale(original->transform()->lossyScale());
  }
  return Alive(g);
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || original->isDestroyed()) return nullptr;
  detail::Busy busy;
  GameObject* g;
  {
    AwakeBatch batch;
    g = EngineAccess::CopyTree(original, parent);
    // When true, the copy takes the original's world position and rotation under the new parent.
    // When false, it keeps the copied local values and so moves with the parent. Scale stays local
    // either way.
    if (worldPositionStays) {
      g->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    }
  }
  return Alive(g);
}

GameObject* Object::Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!original || original->isDestroyed()) return nullptr;
  detail::Busy busy;
  GameObject* g;
  {
    AwakeBatch batch;
    g = EngineAccess::CopyTree(original, parent);
    g->transform()->SetPositionAndRotation(position, rotation);
  }
  return Alive(g);
}

}  // namespace platform
