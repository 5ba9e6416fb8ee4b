/*
 * Builds a registry of small class families and checks what the reflection helpers read from it:
 * derived types, field copies, field lists, attributes and generic ancestry. C++ has no such
 * run-time data of its own, so the helpers know what RegisterData and RegisterPresenters declare,
 * and the fixture runs both before each test. The types sit in three modules, one of them dynamic,
 * because discovery depends on the module as well as on the class. Expected lists follow the order
 * of registration, so moving or adding a Register call can change results.
 */
#include "foundation/utils/Reflection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using foundation::ReflectionExtensions;
using foundation::ReflectionUtils;
using foundation::TypeExtension;
using platform::TypeId;
using platform::TypeRegistry;

struct ILocalData {
  virtual ~ILocalData() = default;
};
// An interface derived from another. Discovery must leave it out although it is an ILocalData.
struct ILocalDataMore : ILocalData {};
struct AbstractData : ILocalData {
  // Pure virtual, so the class cannot be instantiated. Its registration does not say so, yet
  // discovery has to skip it.
  virtual void Save() = 0;
};
struct LevelData : ILocalData {
  int level = 1;
};
struct LevelDataPlus : LevelData {
  int bonus = 0;
};
struct CoinData : ILocalData {};
struct PointValue : ILocalData {};  // registered as a value type
struct Elsewhere : ILocalData {};   // in a later module
struct Generated : ILocalData {};   // in a dynamic module
struct INoImpl {
  virtual ~INoImpl() = default;
};

// Base class with a shared pointer and a private field, the two kinds of member that a field copy
// can easily get wrong.
struct Holder {
  virtual ~Holder() = default;
  std::shared_ptr<std::string> shared = std::make_shared<std::string>("shared");
  int BaseSecret() const { return secret; }
  void SetBaseSecret(int v) { secret = v; }

 private:
  // Lets RegisterData form the pointer to the private member secret.
  friend void RegisterData(TypeRegistry&);
  int secret = 0;
};
struct HolderChild : Holder {
  std::string name;
  HolderChild& operator=(const HolderChild&) = delete;  // forces the field-by-field copy
  HolderChild() = default;
};
// A sibling of HolderChild with its own field called name, so a copy between the two would show if
// it matched fields by name and not by shared base class.
struct OtherChild : Holder {
  std::string name;
};

// Generic families: a tag type stands for each open definition.
struct BasePopupPresenterOpen1 {};
// Stands for the definition with two type parameters. C++ cannot name an open template as a type,
// so the closed classes refer to this tag.
struct BasePopupPresenterOpen2 {};
struct PresenterBase {
  virtual ~PresenterBase() = default;
};
template <class TView>
struct BasePopupPresenter : PresenterBase {};
template <class TView, class TModel>
struct BasePopupPresenterModel : BasePopupPresenter<TView> {};
struct NotificationView {};
struct NotificationModel {};
// Has both generic families above it: first the two-parameter class, then through it the
// one-parameter class.
struct NotificationPopupPresenter : BasePopupPresenterModel<NotificationView, NotificationModel> {};
struct INamedPresenter {
  virtual ~INamedPresenter() = default;
};
// Reaches one parent as a base class and the other as an interface, which the raw generic check
// treats differently.
struct ScreenPresenter : PresenterBase, INamedPresenter {};

struct Info {
  std::string id;
};
struct Tagged {
  std::string value;
};

// The order of the calls is the order the discovery tests expect: LevelData, PointValue, CoinData,
// LevelDataPlus.
void RegisterData(TypeRegistry& r) {
  r.Register<ILocalData>("ILocalData").AsInterface();
  r.Register<ILocalDataMore>("ILocalDataMore").AsInterface().Interface<ILocalData>();
  r.Register<AbstractData>("AbstractData").Interface<ILocalData>();
  r.Register<LevelData>("LevelData").Interface<ILocalData>().Member("level", &LevelData::level);
  r.Register<PointValue>("PointValue").AsValueType().Interface<ILocalData>();
  r.Register<CoinData>("CoinData").Interface<ILocalData>();
  // Declares only its base. It counts as an ILocalData through LevelData.
  r.Register<LevelDataPlus>("LevelDataPlus").Base<LevelData>().Member("bonus", &LevelDataPlus::bonus);
  r.Register<INoImpl>("INoImpl").AsInterface();
  // NonPublic applies to the member named just before it, secret. The flag on each attribute says
  // whether subclasses inherit it: Info does pass down, Tagged does not.
  r.Register<Holder>("Holder")
      .Member("shared", &Holder::shared)
      .Member("secret", &Holder::secret)
      .NonPublic()
      .Attribute(Info{"holder"}, true)
      .Attribute(Tagged{"own only"}, false);
  r.Register<HolderChild>("HolderChild").Base<Holder>().Member("name", &HolderChild::name);
  r.Register<OtherChild>("OtherChild").Base<Holder>().Member("name", &OtherChild::name);
}

// Runs as a second module, so Elsewhere is an ILocalData outside the module that declares the
// interface.
void RegisterPresenters(TypeRegistry& r) {
  r.Register<Elsewhere>("Elsewhere").Interface<ILocalData>();
  r.Register<BasePopupPresenterOpen1>("BasePopupPresenter`1").GenericDefinition();
  r.Register<BasePopupPresenterOpen2>("BasePopupPresenter`2").GenericDefinition();
  r.Register<PresenterBase>("PresenterBase");
  r.Register<INamedPresenter>("INamedPresenter").AsInterface();
  // Carries the same name as its open definition above. Closes links the two and records the type
  // argument.
  r.Register<BasePopupPresenter<NotificationView>>("BasePopupPresenter`1")
      .Base<PresenterBase>()
      .Closes<BasePopupPresenterOpen1, NotificationView>();
  r.Register<BasePopupPresenterModel<NotificationView, NotificationModel>>("BasePopupPresenter`2")
      .Base<BasePopupPresenter<NotificationView>>()
      .Closes<BasePopupPresenterOpen2, NotificationView, NotificationModel>();
  r.Register<NotificationPopupPresenter>("NotificationPopupPresenter")
      .Base<BasePopupPresenterModel<NotificationView, NotificationModel>>();
  r.Register<ScreenPresenter>("ScreenPresenter").Base<PresenterBase>().Interface<INamedPresenter>();
}

class ReflectionTest : public ::testing::Test {
 protected:
  // Modules are searched in the order registered here. The dynamic one holds a valid implementer,
  // Generated, which must not show up in the results.
  void SetUp() override {
    registry.RegisterModule("data", RegisterData);
    registry.RegisterModule("presenters", RegisterPresenters);
    registry.RegisterModule(
        "generated", [](TypeRegistry& r) { r.Register<Generated>("Generated").Interface<ILocalData>(); },
        /*dynamic=*/true);
  }
  static std::vector<std::string> Names(const foundation::TypeList& types) {
    std::vector<std::string> names;
    for (const auto* t : types) names.push_back(t->name);
    return names;
  }
  TypeRegistry registry;
};

// Abstract classes, interfaces and the dynamic module are left out in each case. "Same module"
// means the module of the base type, so Elsewhere drops out there, and PointValue appears only in
// the call that admits value types.
TEST_F(ReflectionTest, DiscoveryYieldsConcreteImplementersInModuleThenDeclarationOrder) {
  using Names_ = std::vector<std::string>;
  struct Case {
    const char* what;
    // Filled while the table is being built, so all lookups have run before the first comparison.
    foundation::TypeList found;
    Names_ expected;
  };
  const Case cases[] = {
      {"classes of ILocalData",
       ReflectionUtils::GetAllDerivedTypes<ILocalData>(false, registry),
       {"LevelData", "CoinData", "LevelDataPlus", "Elsewhere"}},
      {"same module only",
       ReflectionUtils::GetAllDerivedTypes<ILocalData>(true, registry),
       {"LevelData", "CoinData", "LevelDataPlus"}},
      {"value types too",
       ReflectionExtensions::GetDerivedTypes(TypeId::Of<ILocalData>(), registry),
       {"LevelData", "PointValue", "CoinData", "LevelDataPlus", "Elsewhere"}},
      {"a concrete class and its subclasses",
       ReflectionUtils::GetAllDerivedTypes<LevelData>(false, registry),
       {"LevelData", "LevelDataPlus"}},
      {"one module",
       ReflectionExtensions::GetDerivedTypes(TypeId::Of<ILocalData>(), *registry.ModuleIndex("presenters"), registry),
       {"Elsewhere"}},
      {"no implementer", ReflectionUtils::GetAllDerivedTypes<INoImpl>(false, registry), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(c.found), c.expected) << c.what;
}

// Exactly one match is a success. None and several are separate errors, and each message names the
// type that was asked for, so a faulty registration can be found from the text.
TEST_F(ReflectionTest, SingleDerivedTypeNamesTheTypeWhenNoneOrSeveral) {
  EXPECT_EQ(ReflectionExtensions::GetSingleDerivedType(TypeId::Of<INamedPresenter>(), registry).name,
            "ScreenPresenter");
  struct Case {
    TypeId type;
    const char* message;
  };
  const Case cases[] = {{TypeId::Of<INoImpl>(), "No derived type found for INoImpl"},
                        {TypeId::Of<ILocalData>(), "Multiple derived types found for ILocalData"}};
  for (const auto& c : cases) {
    try {
      (void)ReflectionExtensions::GetSingleDerivedType(c.type, registry);
      // Reached when no exception came. It records the failure and lets the remaining cases run.
      ADD_FAILURE() << c.message;
    } catch (const foundation::InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(ReflectionTest, CopyToCopiesEveryFieldShallowly) {
  HolderChild source;
  source.name = "src";
  source.SetBaseSecret(5);
  HolderChild target;
  // HolderChild has no copy assignment, so the values go over one registered field at a time,
  // those of the base class included.
  ASSERT_TRUE(ReflectionExtensions::CopyTo(source, target, registry));
  EXPECT_EQ(target.name, "src");
  EXPECT_EQ(target.BaseSecret(), 5);                    // a private field of the base class
  EXPECT_EQ(target.shared.get(), source.shared.get());  // shared, not cloned

  // Different classes: only the fields of the class both derive from.
  OtherChild other;
  other.name = "other";
  // The source is still a HolderChild at run time and the target an OtherChild. They have only
  // Holder in common, so secret and shared are copied while the target's own name stays "other".
  Holder& asBase = source;
  ASSERT_TRUE(ReflectionExtensions::CopyTo(asBase, other, registry));
  EXPECT_EQ(other.name, "other");
  EXPECT_EQ(other.BaseSecret(), 5);
  EXPECT_EQ(other.shared.get(), source.shared.get());

  // With a copy assignment the whole object is copied, unregistered fields included.
  LevelDataPlus a, b;
  a.level = 9;
  a.bonus = 3;
  ASSERT_TRUE(ReflectionExtensions::CopyTo(a, b, registry));
  EXPECT_EQ(b.level, 9);
  EXPECT_EQ(b.bonus, 3);
}

// Fields of Holder come before those of HolderChild. The default flags include the private secret,
// while Public with Instance drops it and leaves shared and name.
TEST_F(ReflectionTest, AllFieldsComeRootFirstAndFilterByVisibility) {
  auto names = [](const std::vector<const platform::MemberInfo*>& fields) {
    std::vector<std::string> out;
    for (const auto* f : fields) out.push_back(f->name);
    return out;
  };
  using foundation::BindingFlags;
  EXPECT_EQ(names(ReflectionExtensions::GetAllFields(TypeId::Of<HolderChild>(), BindingFlags::Default, registry)),
            (std::vector<std::string>{"shared", "secret", "name"}));
  EXPECT_EQ(names(ReflectionExtensions::GetAllFields(TypeId::Of<HolderChild>(),
                                                     BindingFlags::Public | BindingFlags::Instance, registry)),
            (std::vector<std::string>{"shared", "name"}));
  // None of the registered fields is static, so asking for static ones gives an empty list and not
  // an error.
  EXPECT_TRUE(ReflectionExtensions::GetAllFields(TypeId::Of<HolderChild>(), BindingFlags::Static, registry).empty());
}

TEST_F(ReflectionTest, CustomAttributeOfTheRunTimeClassIncludesInheritedOnes) {
  HolderChild child;
  Holder& asBase = child;
  // Info is attached to Holder alone. The object is a HolderChild, so the search has to go up to
  // the base class to find it.
  const Info* info = TypeExtension::GetCustomAttribute<Info>(asBase, registry);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->id, "holder");
  EXPECT_EQ(TypeExtension::GetCustomAttribute<Tagged>(child, registry), nullptr);  // not inheritable
  // Asked of Holder itself, the attribute is there, which shows that the null above comes from the
  // inheritance flag and not from a missing registration.
  EXPECT_NE(TypeExtension::GetCustomAttribute<Tagged>(TypeId::Of<Holder>(), registry), nullptr);
  LevelData plain;
  EXPECT_EQ(TypeExtension::GetCustomAttribute<Info>(plain, registry), nullptr);
}

// The check climbs the base classes and compares each one's open definition with the wanted type.
// NotificationPopupPresenter first meets the two-parameter definition and one step further the
// one-parameter one, so both rows are true. A class that is not generic is compared as itself,
// which is why ScreenPresenter matches PresenterBase, and a type also matches itself.
TEST_F(ReflectionTest, SubclassOfRawGenericComparesOpenDefinitions) {
  struct Case {
    TypeId toCheck, base;
    bool expected;
  };
  const Case cases[] = {
      {TypeId::Of<NotificationPopupPresenter>(), TypeId::Of<BasePopupPresenterOpen1>(), true},
      {TypeId::Of<NotificationPopupPresenter>(), TypeId::Of<BasePopupPresenterOpen2>(), true},
      {TypeId::Of<BasePopupPresenterOpen1>(), TypeId::Of<BasePopupPresenterOpen1>(), true},
      {TypeId::Of<ScreenPresenter>(), TypeId::Of<BasePopupPresenterOpen1>(), false},
      {TypeId::Of<ScreenPresenter>(), TypeId::Of<INamedPresenter>(), false},  // interfaces are not examined
      {TypeId::Of<ScreenPresenter>(), TypeId::Of<PresenterBase>(), true},
      {TypeId::Of<PresenterBase>(), TypeId::Of<ScreenPresenter>(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypeExtension::IsSubclassOfRawGeneric(c.toCheck, c.base, registry), c.expected)
        << registry.NameOf(c.toCheck) << " vs " << registry.NameOf(c.base);
}

}  // namespace
