/*
 * Checks how a run-time type registry stores C++ types and answers questions about them: lookup by
 * type or name, assignability, casts on type-erased pointers, creation, and access to members and
 * attributes. Types enter through functions handed to RegisterModule, where chained calls describe
 * bases, members and attributes. The fixture runs a shapes module and then a widgets module before
 * each of its tests, while the naming tests build a local registry. Expected lists and indices
 * follow the order of the registration calls, so moving one of those calls changes results in
 * several tests.
 */
#include "platform/di/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Disposable.h"
#include "platform/di/Container.h"

namespace {

using platform::TypeId;
using platform::TypeRegistry;

struct IShape {
  virtual ~IShape() = default;
  virtual int Sides() const = 0;
};
struct INamed {
  virtual ~INamed() = default;
  virtual std::string Label() const = 0;
};
struct IPolygon : IShape {};
// The virtual destructor makes the class polymorphic, so a ShapeBase reference to a Square still
// knows its run-time type; the Describe test relies on that.
struct ShapeBase {
  int id = 7;
  virtual ~ShapeBase() = default;

 private:
  // Lets RegisterShapes form the pointer &ShapeBase::secret, which would not compile for a private
  // member otherwise.
  friend void RegisterShapes(TypeRegistry&);
  int secret = 11;
};
// Multiple inheritance: the interface subobjects sit at offsets, so a wrong cast shows as a wrong value.
struct Square : ShapeBase, INamed, IPolygon {
  int size = 2;
  std::string label = "sq";
  int Sides() const override { return 4; }
  std::string Label() const override { return label; }
  int Area() const { return size * size; }
  // Writing 18 stores size 9, after which Area reads 81; the member test uses these numbers to
  // show that setter and getter both ran.
  void SetArea(int a) { size = a / 2; }
};
struct Widget {};
namespace other {
struct Widget {};
}  // namespace other
// Two C++ types whose names, taken from the type, are both "dup.Probe" (anonymous namespaces are left out).
namespace dup {
struct Probe {};
}  // namespace dup
using OuterProbe = dup::Probe;
namespace dup {
namespace {
// Inside this unnamed namespace Probe means the inner struct, so the alias is taken here;
// dup::Probe written from outside names the outer one.
struct Probe {};
using InnerProbe = Probe;
}  // namespace
}  // namespace dup
using InnerProbe = dup::InnerProbe;
// A class template is not a type and has no id of its own, so this empty struct stands for the
// open form of Box.
struct BoxOpen {};
template <class T>
struct Box {};
struct Tag {
  std::string value;
};
struct InheritedTag {
  std::string value;
};
struct BaseTagAttr {
  std::string value;
};
struct DerivedTagAttr : BaseTagAttr {};

void RegisterShapes(TypeRegistry& r) {
  r.Register<IShape>("IShape").Namespace("geo").AsInterface();
  r.Register<INamed>("INamed").Namespace("geo").AsInterface();
  r.Register<IPolygon>("IPolygon").Namespace("geo").AsInterface().Interface<IShape>();
  // NonPublic acts on the member added just before it, here secret. The flag after each attribute
  // marks it as inheritable or not: Get(true) finds InheritedTag but not Tag, and Get(false) finds
  // Tag.
  r.Register<ShapeBase>("ShapeBase")
      .Namespace("geo")
      .Abstract()
      .Member("id", &ShapeBase::id)
      .Member("secret", &ShapeBase::secret)
      .NonPublic()
      .Attribute(InheritedTag{"base"}, true)
      .Attribute(Tag{"not inherited"}, false);
  // IShape is not listed, as it is reached through IPolygon. MemberAttribute attaches to size, the
  // member before it, so Tag is found there and not on Square itself. Base members come first in
  // AllMembers, which gives the indices id 0, secret 1, size 2, label 3 and Area 4.
  r.Register<Square>("Square")
      .Namespace("geo")
      .Base<ShapeBase>()
      .Interface<INamed>()
      .Interface<IPolygon>()
      .Member("size", &Square::size)
      .MemberAttribute(Tag{"column"})
      .Member("label", &Square::label)
      .Property<int>("Area", &Square::Area, &Square::SetArea)
      .Attribute<DerivedTagAttr, BaseTagAttr>(DerivedTagAttr{{"derived"}});
}

void RegisterWidgets(TypeRegistry& r) {
  r.Register<Widget>("Widget").Namespace("ui");
  r.Register<other::Widget>("Widget").Namespace("other");
}

class TypeRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.RegisterModule("shapes", RegisterShapes);
    registry.RegisterModule("widgets", RegisterWidgets);
  }
  TypeRegistry registry;
};

TEST_F(TypeRegistryTest, LooksUpByTypeSimpleNameAndFullName) {
  const auto* square = registry.Find<Square>();
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->name, "Square");
  EXPECT_EQ(square->FullName(), "geo.Square");
  EXPECT_EQ(registry.FindByFullName("geo.Square"), square);
  EXPECT_EQ(registry.FindByName("Square"), std::vector<const platform::TypeInfo*>{square});
  // Find answers null for a type that was not registered, while Get throws.
  EXPECT_EQ(registry.Find<int>(), nullptr);
  EXPECT_THROW((void)registry.Get<int>(), platform::TypeRegistryError);

  // Two classes with one simple name in different namespaces are both kept, and reported as duplicates.
  auto widgets = registry.FindByName("Widget");
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(widgets[0]->FullName(), "ui.Widget");
  EXPECT_EQ(widgets[1]->FullName(), "other.Widget");
  auto all = registry.Types();
  EXPECT_EQ(TypeRegistry::DuplicateNames(all), std::vector<std::string>{"Widget"});
}

TEST_F(TypeRegistryTest, KeepsModuleThenDeclarationOrderAndRunsAModuleOnce) {
  int calls = 0;
  // RegisterModule returns true when it ran the function, and false when a module of that name is
  // already there, in which case the function is not called.
  EXPECT_TRUE(registry.RegisterModule("late", [&](TypeRegistry&) { ++calls; }));
  EXPECT_FALSE(registry.RegisterModule("late", [&](TypeRegistry&) { ++calls; }));
  EXPECT_FALSE(registry.RegisterModule("shapes", RegisterShapes));  // a second registration would throw
  EXPECT_EQ(calls, 1);
  std::vector<std::string> names;
  for (const auto* t : registry.Types()) names.push_back(t->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"IShape", "INamed", "IPolygon", "ShapeBase", "Square", "Widget", "Widget"}));
  auto shapes = registry.ModuleIndex("shapes");
  ASSERT_TRUE(shapes);
  EXPECT_EQ(registry.TypesOf(*shapes).size(), 5u);
}

TEST_F(TypeRegistryTest, RefusesRegistrationOutsideAModuleAndTwice) {
  EXPECT_THROW(registry.Register<Tag>("Tag"), platform::TypeRegistryError);
  // The module name is new, so the function does run. It fails on the type, not the name: this
  // entry would be called Square, while the existing one is geo.Square.
  EXPECT_THROW(registry.RegisterModule("again", [](TypeRegistry& r) { r.Register<Square>("Square"); }),
               platform::TypeRegistryError);
  // The failed module leaves the registry usable.
  EXPECT_TRUE(registry.RegisterModule("tags", [](TypeRegistry& r) { r.Register<Tag>("Tag"); }));
}

TEST_F(TypeRegistryTest, RefusesASecondTypeUnderATakenFullName) {
  struct Case {
    // Also serves as the module name, so it must differ between cases: a repeated name would
    // return false without running the function.
    const char* what;
    std::function<void(TypeRegistry&)> registerTypes;
    std::string takenBy;  // the full name, kept by the type registered first
  };
  const Case cases[] = {
      {"names from the types", [](TypeRegistry& r) { r.Register<InnerProbe>(); }, "dup.Probe"},
      {"an explicit name and namespace", [](TypeRegistry& r) { r.Register<Tag>("Square").Namespace("geo"); },
       "geo.Square"},
      {"an explicit name without namespace, in one module",
       [](TypeRegistry& r) {
         r.Register<Tag>("Badge");
         r.Register<InheritedTag>("Badge");
       },
       "Badge"},
  };
  registry.RegisterModule("probe", [](TypeRegistry& r) { r.Register<OuterProbe>(); });
  // The cases share one registry and depend on each other: the second must leave Tag unregistered
  // after its clash, because the third registers Tag as Badge.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = registry.Types().size();
    try {
      registry.RegisterModule(c.what, c.registerTypes);
      ADD_FAILURE() << "no error";
    } catch (const platform::TypeRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find("the name " + c.takenBy + " of "), std::string::npos) << e.what();
    }
    // The first owner keeps the name; the clashing type is not left behind.
    const auto* owner = registry.FindByFullName(c.takenBy);
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(owner->id, TypeId::Of<InheritedTag>());
    EXPECT_EQ(registry.Find<InnerProbe>(), nullptr);
    EXPECT_EQ(registry.Find<InheritedTag>(), nullptr);
    std::size_t orders = 0;
    // Order numbers run from 0 without gaps, so taking out a refused type must not leave a hole in
    // them.
    for (const auto* t : registry.Types()) EXPECT_EQ(t->order, orders++);
    EXPECT_LE(registry.Types().size(), before + 1);  // at most the "Badge" registered before the clash
  }
  EXPECT_EQ(registry.FindByFullName("dup.Probe")->id, TypeId::Of<OuterProbe>());
  EXPECT_EQ(registry.FindByFullName("Badge")->id, TypeId::Of<Tag>());

  // Closed generics share their family's name; the family keeps it.
  EXPECT_TRUE(registry.RegisterModule("boxes", [](TypeRegistry& r) {
    // GenericDefinition and Closes exempt these three from the name clash. A full-name lookup
    // gives the definition, BoxOpen, while a simple-name lookup gives all three.
    r.Register<BoxOpen>("Box`1").GenericDefinition();
    r.Register<Box<int>>("Box`1").Closes<BoxOpen, int>();
    r.Register<Box<float>>("Box`1").Closes<BoxOpen, float>();
  }));
  EXPECT_EQ(registry.FindByFullName("Box`1")->id, TypeId::Of<BoxOpen>());
  EXPECT_EQ(registry.FindByName("Box`1").size(), 3u);

  // The same type again stays an error, and a module run a second time changes nothing.
  EXPECT_THROW(registry.RegisterModule("probe again", [](TypeRegistry& r) { r.Register<OuterProbe>(); }),
               platform::TypeRegistryError);
  const std::size_t count = registry.Types().size();
  EXPECT_FALSE(registry.RegisterModule("probe", [](TypeRegistry& r) { r.Register<OuterProbe>(); }));
  EXPECT_EQ(registry.Types().size(), count);
}

// A type is assignable to itself even when unregistered, as int shows, while an empty id is not
// assignable to int. The two Widget types share a simple name but not an id, so the answer is
// false.
TEST_F(TypeRegistryTest, AssignabilityFollowsBasesAndInterfaces) {
  struct Case {
    TypeId from, to;
    bool expected;
  };
  const Case cases[] = {
      {TypeId::Of<Square>(), TypeId::Of<Square>(), true},
      {TypeId::Of<Square>(), TypeId::Of<ShapeBase>(), true},
      {TypeId::Of<Square>(), TypeId::Of<INamed>(), true},
      {TypeId::Of<Square>(), TypeId::Of<IShape>(), true},  // through IPolygon
      {TypeId::Of<IPolygon>(), TypeId::Of<IShape>(), true},
      {TypeId::Of<ShapeBase>(), TypeId::Of<Square>(), false},
      {TypeId::Of<IShape>(), TypeId::Of<IPolygon>(), false},
      {TypeId::Of<Widget>(), TypeId::Of<other::Widget>(), false},
      {TypeId::Of<int>(), TypeId::Of<int>(), true},
      {TypeId{}, TypeId::Of<int>(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(registry.IsAssignable(c.from, c.to), c.expected) << c.from.RawName() << " -> " << c.to.RawName();
}

TEST_F(TypeRegistryTest, CastsReachTheRightSubobject) {
  auto square = std::make_shared<Square>();
  square->label = "mine";
  // shared_ptr<void> drops the static type but keeps the address and the ownership, so each cast
  // below has to be told that the object is a Square.
  std::shared_ptr<void> erased = square;
  auto named = registry.CastTo<INamed>(erased, TypeId::Of<Square>());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Label(), "mine");
  auto shape = registry.CastTo<IShape>(erased, TypeId::Of<Square>());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Sides(), 4);
  // The compiler's own cast gives the expected address. Equality means that the steps from Square
  // to IPolygon to IShape landed on the right subobject.
  EXPECT_EQ(static_cast<void*>(shape.get()), static_cast<void*>(static_cast<IShape*>(square.get())));
  EXPECT_EQ(registry.Cast(erased, TypeId::Of<Square>(), TypeId::Of<Widget>()), nullptr);
  EXPECT_EQ(shape.use_count(), square.use_count());  // shares ownership

  auto created = registry.CreateInstance<INamed>(TypeId::Of<Square>());
  EXPECT_EQ(created->Label(), "sq");
  // Refused because the registration marks ShapeBase as Abstract; C++ itself could construct one.
  EXPECT_THROW((void)registry.CreateInstance(TypeId::Of<ShapeBase>()), platform::TypeRegistryError);
}

TEST_F(TypeRegistryTest, MembersCoverBasesFirstAndReadAndWrite) {
  Square square;
  // Each entry pairs a member description with the instance pointer to use with it, so base and
  // derived members are handled alike.
  auto bound = registry.AllMembers(TypeId::Of<Square>(), &square);
  std::vector<std::string> names;
  for (const auto& b : bound) names.push_back(b.member->name);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "secret", "size", "label", "Area"}));
  EXPECT_FALSE(bound[1].member->isPublic);
  EXPECT_EQ(bound[4].member->kind, platform::MemberKind::Property);

  bound[0].member->set(bound[0].instance, std::any(42));
  bound[3].member->set(bound[3].instance, std::any(std::string("renamed")));
  bound[4].member->set(bound[4].instance, std::any(18));
  EXPECT_EQ(square.id, 42);
  EXPECT_EQ(square.label, "renamed");
  EXPECT_EQ(square.size, 9);
  EXPECT_EQ(std::any_cast<int>(bound[4].member->get(bound[4].instance)), 81);
  EXPECT_EQ(std::any_cast<int>(bound[1].member->get(bound[1].instance)), 11);
  EXPECT_EQ(*bound[2].member->FieldAddress<int>(bound[2].instance), 9);
  // The std::any must hold exactly the member's type; a string for an int makes any_cast throw.
  EXPECT_THROW(bound[0].member->set(bound[0].instance, std::any(std::string("x"))), std::bad_any_cast);
  EXPECT_EQ(bound[2].member->declaredType, TypeId::Of<int>());
  ASSERT_NE(bound[2].member->attributes.Get<Tag>(), nullptr);
  EXPECT_EQ(bound[2].member->attributes.Get<Tag>()->value, "column");
}

TEST_F(TypeRegistryTest, AttributesAreFoundByTheirTypeAndDeclaredBases) {
  const auto& square = registry.Get<Square>();
  ASSERT_NE(square.attributes.Get<BaseTagAttr>(), nullptr);
  EXPECT_EQ(square.attributes.Get<BaseTagAttr>()->value, "derived");
  EXPECT_EQ(square.attributes.Get<DerivedTagAttr>(), square.attributes.Get<BaseTagAttr>());
  // Tag was put on ShapeBase with the flag false and on the member size, and neither makes it
  // visible on Square.
  EXPECT_EQ(square.attributes.Get<Tag>(), nullptr);
  const auto& base = registry.Get<ShapeBase>();
  EXPECT_NE(base.attributes.Get<InheritedTag>(true), nullptr);
  EXPECT_EQ(base.attributes.Get<Tag>(true), nullptr);
  EXPECT_NE(base.attributes.Get<Tag>(false), nullptr);
}

TEST_F(TypeRegistryTest, DescribeFindsTheRunTimeTypeAndAddress) {
  Square square;
  ShapeBase& asBase = square;
  auto ref = registry.Describe(asBase);
  ASSERT_NE(ref.type, nullptr);
  EXPECT_EQ(ref.type->name, "Square");
  EXPECT_EQ(ref.address, static_cast<void*>(&square));
}

TEST_F(TypeRegistryTest, CopyAssignCopiesTheWholeObject) {
  Square a, b;
  a.size = 5;
  a.label = "a";
  a.id = 1;
  // The arguments are untyped, with the source first and the target second, so swapping them would
  // compile and overwrite the wrong object. The id check covers the part held by the base class.
  registry.Get<Square>().copyAssign(&a, &b);
  EXPECT_EQ(b.size, 5);
  EXPECT_EQ(b.label, "a");
  EXPECT_EQ(b.id, 1);
}

namespace geo2 {
struct Plain {};
namespace inner {
struct Outer {
  struct Nested {};
};
template <class V>
struct Box {};
}  // namespace inner

// Derives the container's interfaces without listing them; one is reached twice and cannot be cast to.
struct Service : platform::IDisposable, platform::ITickEntryPoint {
  void Dispose() override {}
  void OnTick() override {}
};
struct DisposableA : platform::IDisposable {
  void Dispose() override {}
};
struct DisposableB : platform::IDisposable {
  void Dispose() override {}
};
// Holds two separate IDisposable subobjects, since neither path derives virtually. C++ rejects the
// conversion from Both to IDisposable as ambiguous, so the registry is expected to bind no base.
struct Both : DisposableA, DisposableB {};
}  // namespace geo2

TEST(TypeRegistryNamesTest, RegisterTakesNameAndNamespaceFromTheType) {
  TypeRegistry registry;
  registry.RegisterModule("names", [](TypeRegistry& r) {
    // Without arguments the name comes from the type: an enclosing class joins the namespace part,
    // as in geo2.inner.Outer, template arguments stay in the name, and the unnamed namespace is
    // dropped, which leaves Widget with an empty one.
    r.Register<geo2::Plain>();
    r.Register<geo2::inner::Outer::Nested>();
    r.Register<geo2::inner::Box<int>>();
    r.Register<Widget>();
    r.Register<other::Widget>("Gadget").Namespace("spelt");  // the explicit form keeps its own spelling
  });
  struct Case {
    TypeId type;
    std::string name, nameSpace;
  };
  for (const Case& c :
       {Case{TypeId::Of<geo2::Plain>(), "Plain", "geo2"},
        Case{TypeId::Of<geo2::inner::Outer::Nested>(), "Nested", "geo2.inner.Outer"},
        Case{TypeId::Of<geo2::inner::Box<int>>(), "Box<int>", "geo2.inner"}, Case{TypeId::Of<Widget>(), "Widget", ""},
        Case{TypeId::Of<other::Widget>(), "Gadget", "spelt"}}) {
    const auto& info = registry.Get(c.type);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.nameSpace, c.nameSpace) << c.name;
  }
  EXPECT_EQ(registry.FindByFullName("geo2.Plain"), registry.Find<geo2::Plain>());
  // This Box was not registered, yet NameOf still answers. The template argument keeps its full
  // qualification, unnamed namespace included, while the outer name loses its own.
  EXPECT_EQ(registry.NameOf(TypeId::Of<geo2::inner::Box<geo2::Plain>>()), "Box<(anonymous namespace)::geo2::Plain>");
}

TEST(TypeRegistryNamesTest, InterfacesTheContainerDrivesAreBoundOnceWithoutBeingListed) {
  TypeRegistry registry;
  registry.RegisterModule("services", [](TypeRegistry& r) {
    r.Register<geo2::Service>().Interface<platform::IDisposable>();  // listing one again changes nothing
    r.Register<geo2::Both>();
  });
  EXPECT_TRUE((registry.IsAssignable<geo2::Service, platform::IDisposable>()));
  EXPECT_TRUE((registry.IsAssignable<geo2::Service, platform::ITickEntryPoint>()));
  EXPECT_FALSE((registry.IsAssignable<geo2::Service, platform::IStartEntryPoint>()));
  // IDisposable and ITickEntryPoint; the explicit Interface call adds no second IDisposable entry.
  EXPECT_EQ(registry.Get<geo2::Service>().bases.size(), 2u);
  EXPECT_TRUE(registry.Get<geo2::Both>().bases.empty());

  auto service = std::make_shared<geo2::Service>();
  auto asTick = registry.CastTo<platform::ITickEntryPoint>(service, TypeId::Of<geo2::Service>());
  EXPECT_EQ(asTick.get(), static_cast<platform::ITickEntryPoint*>(service.get()));
}

TEST(TypeRegistryNamesTest, ReadOnlyMembersRefuseWritesAndPropertiesHaveNoAddress) {
  TypeRegistry registry;
  registry.RegisterModule("members", [](TypeRegistry& r) {
    // Leaving out the setter makes Area read-only. size is given as a data member pointer, so it
    // can be both written and addressed.
    r.Register<Square>().Member("size", &Square::size).Property<int>("Area", &Square::Area);
  });
  const auto& info = registry.Get<Square>();
  const auto* area = info.FindMember("Area");
  const auto* size = info.FindMember("size");
  ASSERT_NE(area, nullptr);
  ASSERT_NE(size, nullptr);
  Square square;
  EXPECT_TRUE(area->IsReadOnly());
  EXPECT_FALSE(area->HasAddress());
  // Area is computed on each call and has no storage to point at, hence null.
  EXPECT_EQ(area->address(&square), nullptr);
  EXPECT_THROW(area->set(&square, std::any(4)), std::logic_error);
  EXPECT_FALSE(size->IsReadOnly());
  EXPECT_TRUE(size->HasAddress());
  EXPECT_EQ(size->constAddress(&square), &square.size);
}

}  // namespace
