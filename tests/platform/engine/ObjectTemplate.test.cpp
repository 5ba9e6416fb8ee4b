/*
 * Builds GameObject trees from JSON templates and from live trees, then checks what arrives in the
 * copies. The components declared first hold one kind of field or rule each test needs, and SetUp
 * registers them under the names that the JSON uses, so it has to run before a template is
 * instantiated. A typical test parses text into an ObjectTemplate, instantiates it and reads the
 * components back. Faults show in two ways: a broken structure throws from Parse, while a bad
 * component or field is logged to the console when the tree is built and the rest goes on.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"
#include "platform/engine/FieldTraits.h"

using namespace platform;
using enginetest::EngineTest;
using enginetest::Probe;

namespace {

// Does not derive from Behaviour, so references and searches by this type have to reach it through
// a component that implements it.
struct IClickable {
  virtual ~IClickable() = default;
  virtual int clicks() const = 0;
};

// As the second base, IClickable can sit at another address inside the object than Target itself,
// which makes this type a real check for references held by interface.
class Target : public Behaviour, public IClickable {
 public:
  int hits = 0;
  int clicks() const override { return hits; }
  // Passes no name, yet templates and Find use "Target", so the registry takes the name from the
  // type.
  static void Register(ComponentRegistry& r) { r.Register<Target>().Field("hits", &Target::hits); }
};

/// Holds references of every kind; records what Awake saw.
class Linker : public Behaviour {
 public:
  Ref<GameObject> other;
  Ref<Transform> anchor;
  Ref<Target> target;
  Ref<IClickable> clickable;
  std::vector<Ref<GameObject>> list;
  // Differs from the 2.5 and 9 that tests set, so a value that was refused can be told from one
  // that was read.
  float speed = 1;
  Vector3 offset;
  Color tint;
  std::string label;
  ObjectTemplatePtr spawn;
  bool awakeSawTarget = false;
  // Starts at 0, which is neither the default speed 1 nor the template's 2.5, so an Awake that
  // never ran, one that ran too early and one that ran on time give three different results.
  float awakeSawSpeed = 0;

  static void Register(ComponentRegistry& r) {
    r.Register<Linker>("Linker")
        .Field("other", &Linker::other)
        .Field("anchor", &Linker::anchor)
        .Field("target", &Linker::target)
        .Field("clickable", &Linker::clickable)
        .Field("list", &Linker::list)
        .Field("speed", &Linker::speed)
        .Field("offset", &Linker::offset)
        .Field("tint", &Linker::tint)
        .Field("label", &Linker::label)
        .Field("spawn", &Linker::spawn);
  }

 protected:
  // Copies the state as it is at this moment; looking at target and speed after Instantiate
  // returns could not show whether they were set before Awake or after it.
  void Awake() override {
    awakeSawTarget = static_cast<bool>(target);
    awakeSawSpeed = speed;
  }
};

/// Keeps its state behind accessors; each setter call is counted, so a copy that skips one shows.
class Gauge : public Behaviour {
 public:
  float Level() const { return level_; }
  // Of the three setters this one alone raises sets, so the count speaks for level and not for
  // needle or cache.
  void setLevel(float v) {
    level_ = v;
    ++sets;
  }
  const Ref<GameObject>& Needle() const { return needle_; }
  void setNeedle(Ref<GameObject> g) { needle_ = std::move(g); }
  const std::string& Cache() const { return cache_; }
  void setCache(std::string c) { cache_ = std::move(c); }
  int sets = 0;
  static void Register(ComponentRegistry& r) {
    // The two properties carry names and can be set from a template. The cache pair has none, so
    // it travels only when a live object is copied, and a template that names "Cache" gets an
    // unknown field error.
    r.Register<Gauge>()
        .Property("level", &Gauge::Level, &Gauge::setLevel)
        .Property("needle", &Gauge::Needle, &Gauge::setNeedle)
        .Copies(&Gauge::Cache, &Gauge::setCache);
  }

 private:
  float level_ = 0;
  Ref<GameObject> needle_;
  std::string cache_;
};

/// Needs a Target beside it.
class NeedsTarget : public Behaviour {
 public:
  // GetOrAddComponent keeps a Target that is already there, so the requirement never leads to a
  // second one.
  static void AddRequiredComponents(GameObject& g) { g.GetOrAddComponent<Target>(); }
  static void Register(ComponentRegistry& r) { r.Register<NeedsTarget>("NeedsTarget"); }
};

// The paths start at the root, where the Linker sits: "Part/Tip" goes down two levels, the empty
// path is the root itself, and null gives an empty reference. "offset" leaves out y and "tint"
// leaves out alpha; the first test expects 0 and 1 for them. Several tests rely on these names,
// paths and numbers.
const char* kPicture = R"({
  "name": "Picture",
  "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
  "components": [
    {"type": "Linker", "fields": {
      "other": {"$ref": "Part/Tip"},
      "anchor": {"$ref": "Part", "component": "Transform"},
      "target": {"$ref": "Part/Tip"},
      "clickable": {"$ref": "Part/Tip", "component": "Target"},
      "list": [{"$ref": ""}, {"$ref": "Part"}, null],
      "speed": 2.5, "offset": {"x": 1, "z": -1}, "tint": [1, 0.5, 0], "label": "hello"}}
  ],
  "children": [
    {"name": "Part", "transform": {"rotation": {"euler": [0, 0, 90]}}, "children": [
      {"name": "Tip", "tag": "Finish", "layer": 5, "components": [{"type": "Target", "fields": {"hits": 7}}]},
      {"name": "Off", "active": false, "components": [{"type": "Probe", "enabled": false}]}
    ]}
  ]
})";

class ObjectTemplateTest : public EngineTest {
 protected:
  // Runs before each test, so the same types are registered many times in one process. That works
  // because registering a type again replaces its entry, which the registry test checks.
  void SetUp() override {
    EngineTest::SetUp();
    auto& r = ComponentRegistry::Instance();
    Target::Register(r);
    Linker::Register(r);
    NeedsTarget::Register(r);
    Gauge::Register(r);
    // Probe comes from the shared fixture and is registered here because kPicture names it on the
    // object "Off".
    r.Register<Probe>("Probe").Field("label", &Probe::label);
  }
};

TEST_F(ObjectTemplateTest, InstantiatedTwiceGivesIndependentTreesWithOwnReferences) {
  auto tpl = ObjectTemplate::Parse(kPicture, "picture.json");
  GameObject* a = Object::Instantiate(*tpl);
  GameObject* b = Object::Instantiate(*tpl);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name(), "Picture(Clone)");
  // Both copies go through the same checks against their own root, so a reference that led into
  // the other copy would fail in one of the two rounds.
  for (GameObject* root : {a, b}) {
    auto* link = root->GetComponent<Linker>();
    ASSERT_NE(link, nullptr);
    GameObject* tip = root->transform()->Find("Part/Tip")->gameObject();
    EXPECT_EQ(link->other.get(), tip);
    EXPECT_EQ(link->anchor.get(), root->transform()->Find("Part"));
    EXPECT_EQ(link->target.get(), tip->GetComponent<Target>());
    // The cast moves the pointer to the IClickable part of the Target, which is the address the
    // reference must hold.
    EXPECT_EQ(link->clickable.get(), static_cast<IClickable*>(tip->GetComponent<Target>()));
    ASSERT_EQ(link->list.size(), 3u);
    EXPECT_EQ(link->list[0].get(), root);
    EXPECT_FALSE(link->list[2]);
    EXPECT_TRUE(link->awakeSawTarget) << "Awake runs after references are set";
    EXPECT_EQ(link->awakeSawSpeed, 2.5f);
    EXPECT_EQ(link->offset, (Vector3{1, 0, -1}));
    EXPECT_EQ(link->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(link->label, "hello");
    EXPECT_EQ(tip->GetComponent<Target>()->hits, 7);
    EXPECT_EQ(tip->tag(), "Finish");
    EXPECT_EQ(tip->layer(), 5);
  }
  EXPECT_NE(a->transform()->Find("Part/Tip"), b->transform()->Find("Part/Tip"));
  // Writes to the first copy only; the second must still read the template's 7, which shows that
  // the two share no component.
  a->transform()->Find("Part/Tip")->GetComponent<Target>()->hits = 100;
  EXPECT_EQ(b->transform()->Find("Part/Tip")->GetComponent<Target>()->hits, 7);
  // A Ref turns false once its object is destroyed, so a reference from b into a would be empty
  // after this.
  Object::DestroyImmediate(a);
  EXPECT_TRUE(b->GetComponent<Linker>()->other) << "the second copy's references do not point into the first";
}

// Covers the three sources of a position: the template, a parent and an explicit placement.
TEST_F(ObjectTemplateTest, PlacementAndActiveStateComeFromTheTemplate) {
  auto tpl = ObjectTemplate::Parse(kPicture);
  EXPECT_EQ(tpl->name(), "Picture");
  EXPECT_EQ(tpl->localScale(), (Vector3{2, 2, 2}));
  Transform* parent = GameObject::Create("Holder")->transform();
  parent->setPosition({10, 0, 0});
  // The template's position counts as local to the parent. With the holder at (10, 0, 0) it stays
  // (1, 2, 3); keeping it as a world position would have turned it into (-9, 2, 3).
  GameObject* under = Object::Instantiate(*tpl, parent);
  EXPECT_EQ(under->transform()->parent(), parent);
  EXPECT_EQ(under->transform()->localPosition(), (Vector3{1, 2, 3}));
  // An explicit position takes the place of the template's (1, 2, 3) and is not added to it, which
  // would give (6, 7, 3).
  GameObject* placed = Object::Instantiate(*tpl, Vector3{5, 5, 0}, Quaternion::identity());
  EXPECT_EQ(placed->transform()->position(), (Vector3{5, 5, 0}));

  GameObject* off = under->transform()->Find("Part/Off")->gameObject();
  EXPECT_FALSE(off->activeSelf());
  EXPECT_FALSE(off->GetComponent<Probe>()->enabled());
  // The component on the inactive object exists and can be fetched, but its Awake has not run in
  // either of the two copies.
  EXPECT_EQ(std::count(enginetest::Journal().begin(), enginetest::Journal().end(), "Awake Off"), 0);
}

// "Listed" names NeedsTarget before Target on purpose. If the requirement were met as soon as
// NeedsTarget was built, it would add a blank Target and the listed one would come second; the
// test wants a single Target with hits 3.
TEST_F(ObjectTemplateTest, RequiredComponentsAreAddedOnceAfterListedOnes) {
  auto tpl = ObjectTemplate::Parse(R"({"name": "R", "children": [
      {"name": "Bare", "components": [{"type": "NeedsTarget"}]},
      {"name": "Listed", "components": [{"type": "NeedsTarget"}, {"type": "Target", "fields": {"hits": 3}}]}]})");
  GameObject* g = Object::Instantiate(*tpl);
  EXPECT_EQ(g->transform()->Find("Bare")->GetComponents<Target>().size(), 1u);
  auto listed = g->transform()->Find("Listed")->GetComponents<Target>();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->hits, 3);
  GameObject* code = GameObject::Create("Code");
  // The requirement also holds for a component added from code, without a template.
  code->AddComponent<NeedsTarget>();
  EXPECT_NE(code->GetComponent<Target>(), nullptr);
}

TEST_F(ObjectTemplateTest, BrokenTemplatesAreRefusedWithTheirFault) {
  // Pairs each input with a piece of text that the message must contain. The "Kid" row checks that
  // a fault deep in the tree names its object. The last row is well-formed, but its number is too
  // large for a double, so it fails in the JSON parser and not in the check of the layer.
  struct Case {
    const char* json;
    const char* fault;
  } cases[] = {
      {"[1, 2]", "must be a JSON object"},
      {R"({"name": 3})", "\"name\" must be a string"},
      {R"({"children": {}})", "\"children\" must be an array"},
      {R"({"components": [{"fields": {}}]})", "needs a \"type\""},
      {R"({"children": [{"name": "Kid", "active": "yes"}]})", "Kid"},
      {R"({"name": "x",)", "broken JSON"},
      {R"({"layer": 22222222222222222222222e22222})", "broken JSON"},
  };
  for (auto& c : cases) {
    try {
      (void)ObjectTemplate::Parse(c.json, "bad.json");
      // Records the failure and carries on, so one accepted input does not hide the results of the
      // remaining cases.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
  }
  // Has to be in place before LoadFile, which reports an unreadable file through the console and a
  // null result where Parse would throw.
  ConsoleCapture capture;
  EXPECT_EQ(ObjectTemplate::LoadFile("/nonexistent/picture.json"), nullptr);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "/nonexistent/picture.json"), 1);
}

TEST_F(ObjectTemplateTest, TemplatesNestedTooDeepAreRefused) {
  // Returns depth wrappers around an innermost "{}", so depth + 1 objects in all: nested(1) is
  // {"children": [{}]}. That makes kMaxDepth - 1 the deepest input that is accepted and kMaxDepth
  // the first that is refused.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
  };
  EXPECT_NO_THROW((void)ObjectTemplate::Parse(nested(ObjectTemplate::kMaxDepth - 1), "deep.json"));
  for (int depth : {ObjectTemplate::kMaxDepth, ObjectTemplate::kMaxJsonDepth, 100'000}) {
    try {
      (void)ObjectTemplate::Parse(nested(depth), "deep.json");
      ADD_FAILURE() << "accepted depth " << depth;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("deeper than"), std::string::npos) << e.what();
      // At depth 100,000 the input is about 1.6 million bytes (16 for each level), so the message
      // must not repeat it.
      EXPECT_LT(std::string(e.what()).size(), 2000u);
    }
  }
  // Built in code, without the parser's guard.
  nlohmann::json deep = nlohmann::json::object();
  // Builds from the inside out: each round moves the tree so far into the "children" array of a
  // new parent, which avoids copying the whole tree 10,000 times.
  for (int i = 0; i < 10'000; ++i) deep = nlohmann::json{{"children", nlohmann::json::array({std::move(deep)})}};
  EXPECT_THROW((void)ObjectTemplate::FromJson(std::move(deep), "deep"), std::invalid_argument);
}

TEST_F(ObjectTemplateTest, ErrorsQuoteOnlyAnExcerptOfBadInput) {
  // The string never ends, so the parser reads the whole million characters before it fails, and
  // the token it complains about is huge.
  const std::string huge = R"({"name": ")" + std::string(1'000'000, 'x');  // never closed
  try {
    (void)ObjectTemplate::Parse(huge, "huge.json");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_LT(std::string(e.what()).size(), 1000u);
    EXPECT_NE(std::string(e.what()).find("broken JSON"), std::string::npos);
  }
  EXPECT_EQ(Excerpt("short"), "short");
  // The limit applies to the quoted part; the dots and the full size in bytes come on top of it.
  EXPECT_EQ(Excerpt(std::string(300, 'a'), 10), "aaaaaaaaaa... (300 bytes)");
  // The last character takes two bytes, C3 A9, so a limit of 3 would cut through it. The excerpt
  // steps back to 2 bytes, and the size still counts all 4.
  EXPECT_EQ(Excerpt("ab\xC3\xA9", 3), "ab... (4 bytes)") << "never splits a character";
}

// Four things are wrong here: a component type, a value's type, a reference's path and a field
// name. Each costs only itself, so the Linker is still built and its "label" still read.
TEST_F(ObjectTemplateTest, BadContentIsLoggedAndTheRestBuilt) {
  ConsoleCapture capture;
  auto tpl = ObjectTemplate::Parse(R"({"name": "T", "components": [
      {"type": "Missing"},
      {"type": "Linker", "fields": {"speed": "fast", "other": {"$ref": "Nope"}, "unknown": 1, "label": "kept"}}]})");
  GameObject* g = Object::Instantiate(*tpl);
  ASSERT_NE(g, nullptr);
  auto* link = g->GetComponent<Linker>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->speed, 1.f) << "a value that does not fit keeps the default";
  EXPECT_FALSE(link->other);
  EXPECT_EQ(link->label, "kept");
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "unknown component type 'Missing'"), 1);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "speed"), 1);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "no object at \"Nope\""), 1);
  // One match is the missing component type and the other is the field that is itself called
  // "unknown".
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "unknown"), 2);
}

TEST_F(ObjectTemplateTest, RegistryRefusesANameTakenByAnotherType) {
  auto& r = ComponentRegistry::Instance();
  // The name belongs to Target by now, so another type asking for it throws; the same type
  // registering again, as on the next line, does not.
  EXPECT_THROW(r.Register<Linker>("Target"), std::logic_error);
  EXPECT_NO_THROW(Target::Register(r));
  EXPECT_EQ(r.Find("Target")->fields().size(), 1u) << "registering again replaces, not doubles";
}

// A string in a template field goes to the resolver, while an object is parsed in place as a
// template of its own.
TEST_F(ObjectTemplateTest, TemplateFieldsResolveByNameOrInline) {
  auto bullet = ObjectTemplate::Parse(R"({"name": "Bullet"})");
  ObjectTemplate::SetResolver([&](const std::string& n) { return n == "Bullet" ? bullet : nullptr; });
  auto tpl = ObjectTemplate::Parse(R"({"name": "Gun", "components": [{"type": "Linker", "fields": {"spawn": "Bullet"}}],
      "children": [{"name": "Inline", "components": [{"type": "Linker", "fields": {"spawn": {"name": "Shell"}}}]}]})");
  GameObject* g = Object::Instantiate(*tpl);
  // Compares pointers: the field shares the template that the resolver returned and does not hold
  // a copy.
  EXPECT_EQ(g->GetComponent<Linker>()->spawn, bullet);
  EXPECT_EQ(g->transform()->Find("Inline")->GetComponent<Linker>()->spawn->name(), "Shell");
  // The resolver is static and holds a reference to the local bullet, so it must be cleared before
  // this test returns.
  ObjectTemplate::SetResolver({});
}

TEST_F(ObjectTemplateTest, CopyOfALiveTreeRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Root");
  root->transform()->setPosition({3, 0, 0});
  GameObject* tip = GameObject::Create("Tip", root->transform());
  auto* target = tip->AddComponent<Target>();
  target->hits = 4;
  auto* link = root->AddComponent<Linker>();
  link->target = target;
  link->other = outside;
  // Mixes an inner and an outer object in one list, since each element has to be judged by itself:
  // the first is remapped to the copy's Tip and the second stays as it is.
  link->list = {Ref<GameObject>(tip), Ref<GameObject>(outside)};
  link->speed = 9;

  GameObject* copy = Object::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->transform()->position(), (Vector3{3, 0, 0}));
  auto* copyLink = copy->GetComponent<Linker>();
  GameObject* copyTip = copy->transform()->Find("Tip")->gameObject();
  EXPECT_EQ(copyLink->target.get(), copyTip->GetComponent<Target>());
  EXPECT_EQ(copyTip->GetComponent<Target>()->hits, 4);
  EXPECT_EQ(copyLink->other.get(), outside);
  EXPECT_EQ(copyLink->list[0].get(), copyTip);
  EXPECT_EQ(copyLink->list[1].get(), outside);
  EXPECT_EQ(copyLink->speed, 9.f);
  // The flag is not a registered field, so true can only come from the copy's own Awake, which
  // must have run after the references were remapped.
  EXPECT_TRUE(copyLink->awakeSawTarget);

  // A component's copy brings its whole object.
  Target* copiedTarget = Object::Instantiate(target);
  ASSERT_NE(copiedTarget, nullptr);
  EXPECT_NE(copiedTarget, target);
  EXPECT_EQ(copiedTarget->hits, 4);
  EXPECT_EQ(copiedTarget->gameObject()->name(), "Tip(Clone)");
}

TEST_F(ObjectTemplateTest, AccessorPropertiesAreReadCopiedAndRemappedThroughTheirSetters) {
  ConsoleCapture capture;
  auto tpl = ObjectTemplate::Parse(R"({"name": "Dial", "components": [{"type": "Gauge", "fields":
      {"level": 0.75, "needle": {"$ref": "Needle"}, "Cache": "nope"}}], "children": [{"name": "Needle"}]})");
  GameObject* dial = Object::Instantiate(*tpl);
  auto* gauge = dial->GetComponent<Gauge>();
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->Level(), 0.75f);
  EXPECT_EQ(gauge->Needle().get(), dial->transform()->Find("Needle")->gameObject());
  EXPECT_EQ(gauge->Cache(), "") << "a copied-only value is not read from templates";
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "unknown field"), 1);

  gauge->setCache("warm");
  GameObject* copy = Object::Instantiate(dial);
  auto* copied = copy->GetComponent<Gauge>();
  EXPECT_EQ(copied->Level(), 0.75f);
  // The counter is not registered, so the copy starts at 0, and 1 means that setLevel was called
  // exactly once while copying.
  EXPECT_EQ(copied->sets, 1);
  EXPECT_EQ(copied->Cache(), "warm");
  EXPECT_EQ(copied->Needle().get(), copy->transform()->Find("Needle")->gameObject()) << "inner references remap";
  // Takes the binding straight from the registry so that one bad value can be fed to a live
  // component without building a template.
  const FieldBinding* level = ComponentRegistry::Instance().Find("Gauge")->FindField("level");
  ASSERT_NE(level, nullptr);
  FieldContext ctx(nullptr, "");
  EXPECT_FALSE(level->Read(*copied, nlohmann::json("high"), ctx)) << "a value that does not fit keeps the old one";
  EXPECT_EQ(copied->Level(), 0.75f);
}

TEST_F(ObjectTemplateTest, FindObjectsOfTypeSeesInterfacesAcrossScenes) {
  auto tpl = ObjectTemplate::Parse(kPicture);
  Object::Instantiate(*tpl);
  SceneManager::CreateScene("Other");
  GameObject* other = GameObject::Create("Elsewhere");
  other->AddComponent<Target>();
  SceneManager::MoveGameObjectToScene(other, SceneManager::GetSceneByName("Other"));
  // One Target is on the template's "Tip" and the other on "Elsewhere" in the second scene, so
  // both scenes must be searched.
  EXPECT_EQ(Object::FindObjectsOfType<IClickable>().size(), 2u);
  EXPECT_EQ(Object::FindObjectsOfType<Probe>().size(), 0u) << "the only Probe is on an inactive object";
  EXPECT_EQ(Object::FindObjectsOfType<Probe>(true).size(), 1u);
  EXPECT_NE(Object::FindObjectOfType<Linker>(), nullptr);
}

}  // namespace
