/*
 * Round-trips a Holder through JsonSerializer and feeds it hand-written documents, good and bad.
 * The fixture registers the test classes and their members in a TypeRegistry, and the serializer
 * relies on those registrations for member names, for the type tags of subclasses and for finding
 * the class behind a tag. Populate fills an existing object, while Deserialize makes a new one. A
 * separate test covers the conversion of time points to UTC text and back.
 */
#include "platform/data/JsonSerializer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "tests/support/ScopedLocale.h"

namespace platform {
namespace {

using namespace std::chrono;

struct Shape {
  virtual ~Shape() = default;
  std::string Name = "shape";
};
struct Circle : Shape {
  float Radius = 1;
};
struct Square : Shape {
  int Side = 2;
};
// Left out of the fixture's registrations so that its tag cannot be resolved, even though it is a
// Shape in C++.
struct Unregistered : Shape {};
// Registered but unrelated to Shape, so its tag resolves and must then be refused for a Shape
// member.
struct Other {
  virtual ~Other() = default;
  int X = 0;
};

enum class Status { Locked = 0, Passed = 1, Skipped = 2 };

struct Level {
  int Stars = 0;
  Status State = Status::Locked;
};

// Several members start with values the tests can recognise, such as 42 for added and "default" in
// Counts, so that a member the reader left alone can be told from one it wrote.
struct Holder {
  std::shared_ptr<Shape> Main;
  std::vector<std::shared_ptr<Shape>> Shapes;
  std::map<int, Level> Levels;
  std::map<std::string, int> Counts{{"default", 1}};
  std::optional<int> Maybe;
  system_clock::time_point When{};
  double Ratio = 0.5;
  std::int64_t Big = 0;
  std::vector<std::string> Steps;
  std::shared_ptr<Holder> Self;
  int secret = 7;
  int hidden = 3;
  std::string Kind() const { return "holder.Controller"; }
  int added = 42;
};

class JsonSerializerTest : public ::testing::Test {
 protected:
  TypeRegistry registry;
  // Declared after registry because it is initialised from it. SetUp registers the types later, so
  // the serializer has to see registrations made after it was built.
  JsonSerializer json{registry};

  void SetUp() override {
    registry.RegisterModule("json-test", [](TypeRegistry& r) {
      JsonType(r.Register<Shape>("Shape").Namespace("test")).Member("Name", &Shape::Name);
      JsonType(r.Register<Circle>("Circle").Namespace("test").Base<Shape>()).Member("Radius", &Circle::Radius);
      JsonType(r.Register<Square>("Square").Namespace("test").Base<Shape>()).Member("Side", &Square::Side);
      JsonType(r.Register<Other>("Other").Namespace("test")).Member("X", &Other::X);
      JsonType(r.Register<Level>("Level").Namespace("test").AsValueType())
          .Member("Stars", &Level::Stars)
          .Member("State", &Level::State);
      // NonPublic and Named apply to the Member call before them. secret is written as "Secret"
      // because it is given a name, while hidden is non-public without one and stays out of the
      // text. ControllerType is backed by a const method, so it is written but ignored when read.
      JsonType(r.Register<Holder>("Holder").Namespace("test"))
          .Member("Main", &Holder::Main)
          .Member("Shapes", &Holder::Shapes)
          .Member("Levels", &Holder::Levels)
          .Member("Counts", &Holder::Counts)
          .Member("Maybe", &Holder::Maybe)
          .Member("When", &Holder::When)
          .Member("Ratio", &Holder::Ratio)
          .Member("Big", &Holder::Big)
          .Member("Steps", &Holder::Steps)
          .Member("Self", &Holder::Self)
          .Member("secret", &Holder::secret)
          .NonPublic()
          .Named("Secret")
          .Member("hidden", &Holder::hidden)
          .NonPublic()
          .Property<std::string>("ControllerType", &Holder::Kind);
    });
  }
};

TEST_F(JsonSerializerTest, RoundTripKeepsEveryMemberAndPolymorphicClasses) {
  Holder h;
  auto circle = std::make_shared<Circle>();
  circle->Name = "c";
  circle->Radius = 2.5f;
  h.Main = circle;
  // Covers three cases in one list: a subclass that needs a tag, the declared class that needs
  // none, and a null that must keep its place.
  h.Shapes = {std::make_shared<Square>(), std::make_shared<Shape>(), nullptr};
  h.Levels = {{1, {3, Status::Passed}}, {12, {0, Status::Skipped}}};
  h.Counts = {{"coins", 5}};
  h.Maybe = 9;
  h.When = sys_days{2024y / 3 / 5} + 7h + 8min + 9s + 123456789ns;
  h.Ratio = 0.1;
  h.Big = 1LL << 53;
  h.Steps = {"a", "b"};
  h.secret = 11;
  h.hidden = 99;
  std::string text = json.Serialize(h);

  auto doc = Json::parse(text);
  EXPECT_EQ(doc["Main"][kJsonTypeTag], "test.Circle");
  EXPECT_FALSE(doc["Shapes"][1].contains(kJsonTypeTag)) << "no tag when the run-time class is the declared one";
  EXPECT_FALSE(doc.contains(kJsonTypeTag)) << "no tag for the document's own class";
  EXPECT_EQ(doc["Levels"]["12"]["State"], 2) << "integer keys as decimal text, enums as numbers";
  EXPECT_EQ(doc["Secret"], 11);
  EXPECT_FALSE(doc.contains("hidden"));
  EXPECT_EQ(doc["ControllerType"], "holder.Controller");

  // A new Holder already has a "default" entry in Counts, so reading coins into it leaves two
  // entries. Maps are merged, whereas a stored list replaces the old one.
  Holder back;
  ASSERT_TRUE(json.Populate(text, back));
  auto main = std::dynamic_pointer_cast<Circle>(back.Main);
  ASSERT_TRUE(main) << "a member declared as Shape reads back as its subclass";
  EXPECT_EQ(main->Name, "c");
  EXPECT_EQ(main->Radius, 2.5f);
  ASSERT_EQ(back.Shapes.size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<Square>(back.Shapes[0]));
  EXPECT_EQ(typeid(*back.Shapes[1]), typeid(Shape));
  EXPECT_EQ(back.Shapes[2], nullptr);
  EXPECT_EQ(back.Levels.at(1).Stars, 3);
  EXPECT_EQ(back.Levels.at(12).State, Status::Skipped);
  EXPECT_EQ(back.Counts, (std::map<std::string, int>{{"default", 1}, {"coins", 5}})) << "map entries are added";
  EXPECT_EQ(back.Maybe, 9);
  EXPECT_EQ(back.When, h.When);
  EXPECT_EQ(back.Ratio, 0.1);
  EXPECT_EQ(back.Big, 1LL << 53);
  EXPECT_EQ(back.Steps, h.Steps);
  EXPECT_EQ(back.secret, 11);
  EXPECT_EQ(back.hidden, 3) << "non-public members stay out unless named";
}

TEST_F(JsonSerializerTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  Holder back;
  back.Steps = {"constructor"};
  ASSERT_TRUE(json.Populate(R"({"Ratio":2,"Removed":{"x":[1,2]},"ControllerType":"ignored"})", back));
  EXPECT_EQ(back.Ratio, 2.0);
  EXPECT_EQ(back.added, 42);
  EXPECT_EQ(back.Steps, std::vector<std::string>{"constructor"});
  EXPECT_EQ(back.Counts.at("default"), 1);
}

TEST_F(JsonSerializerTest, StoredListReplacesTheConstructorsOne) {
  Holder back;
  back.Steps = {"constructor"};
  ASSERT_TRUE(json.Populate(R"({"Steps":["x","y"]})", back));
  EXPECT_EQ(back.Steps, (std::vector<std::string>{"x", "y"}));
}

TEST_F(JsonSerializerTest, ReferenceLoopsAreLeftOut) {
  auto h = std::make_shared<Holder>();
  h->Self = h;  // a loop back to the object being written
  auto text = json.Serialize(*h);
  EXPECT_FALSE(Json::parse(text).contains("Self")) << text;
  // Breaks the shared_ptr cycle; while the object owned itself, its count could not reach zero and
  // it would leak.
  h->Self.reset();
}

TEST_F(JsonSerializerTest, NullDocumentReadsAsNothing) {
  Holder back;
  back.Ratio = 3;
  EXPECT_FALSE(json.Populate("null", back));
  EXPECT_EQ(back.Ratio, 3);
  EXPECT_EQ(json.Deserialize<Holder>(" null "), nullptr);
  auto made = json.Deserialize<Holder>(R"({"Big":5})");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Big, 5);
}

TEST_F(JsonSerializerTest, BadDocumentsThrowNamingTheMember) {
  struct Case {
    const char* text;
    // Part of the error message that must appear: a path to the member or the kind of fault. Some
    // numbers sit just past a type's limit: 4294967296 is 2^32, too large for an int, and
    // 9223372036854775808.0 is 2^63, one above the largest int64.
    const char* where;
  } cases[] = {
      {"{\"Ratio\":", "not JSON"},
      {"[1,2]", "expected an object"},
      {"{\"Ratio\":\"high\"}", ".Ratio"},
      {"{\"Levels\":{\"one\":{}}}", "bad map key"},
      {"{\"Levels\":{\"1\":{\"Stars\":1.5}}}", ".Levels.1.Stars"},
      {"{\"Big\":1e300}", ".Big"},
      {"{\"Maybe\":4294967296}", "out of range"},
      {"{\"Big\":9223372036854775808.0}", "out of range"},
      {"{\"Big\":-9.3e18}", "out of range"},
      {"{\"Big\":1e19}", "out of range"},
      {"{\"When\":\"yesterday\"}", "bad date"},
      {"{\"Main\":{\"$type\":\"test.Unregistered\"}}", "unknown type tag"},
      {"{\"Main\":{\"$type\":\"system.Process\"}}", "unknown type tag"},
      {"{\"Main\":{\"$type\":\"test.Other\"}}", "is not a Shape"},
      {"{\"Main\":{\"$type\":7}}", "type tag"},
  };
  for (const auto& c : cases) {
    Holder back;
    try {
      (void)json.Populate(c.text, back);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const JsonReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

TEST_F(JsonSerializerTest, NumbersAreCultureInvariant) {
  testsupport::ScopedLocale comma({"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}, "de_DE");
  // Without a locale that writes a decimal comma the test would prove nothing, so it is skipped.
  // With one, locale-aware formatting would give 1,25, which is not a JSON number.
  if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale could be set";
  Holder h;
  h.Ratio = 1.25;
  auto text = json.Serialize(h);
  EXPECT_NE(text.find("\"Ratio\":1.25"), std::string::npos) << comma.Name() << ": " << text;
  Holder back;
  ASSERT_TRUE(json.Populate(R"({"Ratio":2.75})", back));
  EXPECT_EQ(back.Ratio, 2.75) << comma.Name();
}

TEST_F(JsonSerializerTest, PolymorphicMemberMadeByConstructorIsFilledInPlaceWhenClassMatches) {
  Holder back;
  // Keeps a second reference so that the test can see whether the object was reused or replaced. A
  // matching tag fills it in place; the Square tag after it cannot, so Main then points to another
  // object.
  auto made = std::make_shared<Circle>();
  back.Main = made;
  ASSERT_TRUE(json.Populate(R"({"Main":{"$type":"test.Circle","Radius":4}})", back));
  EXPECT_EQ(back.Main, made);
  EXPECT_EQ(made->Radius, 4);
  ASSERT_TRUE(json.Populate(R"({"Main":{"$type":"Square","Side":5}})", back)) << "a unique simple name also resolves";
  ASSERT_TRUE(std::dynamic_pointer_cast<Square>(back.Main));
  EXPECT_EQ(std::dynamic_pointer_cast<Square>(back.Main)->Side, 5);
}

TEST(UtcText, RoundTripsAcrossTheClockRange) {
  // Includes both ends of the clock and a moment before 1970 with a fraction. That one counts
  // -999999999 ns, where division rounding toward zero would give the wrong second.
  system_clock::time_point cases[] = {
      system_clock::time_point{},      system_clock::time_point::min(),
      system_clock::time_point::max(), sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 1ns,
      sys_days{2000y / 2 / 29} + 12h,
  };
  for (auto t : cases) {
    auto text = FormatUtc(t);
    EXPECT_EQ(ParseUtc(text), t) << text;
  }
  EXPECT_EQ(FormatUtc(sys_days{2024y / 3 / 5} + 7h + 8min + 9s + 120ms), "2024-03-05T07:08:09.120000000Z");
  EXPECT_EQ(ParseUtc("2024-03-05T07:08:09Z"), sys_days{2024y / 3 / 5} + 7h + 8min + 9s);
  // These are a day that does not exist, a missing time, a dot without digits, an offset in place
  // of Z, and a year beyond a 64-bit nanosecond clock, which ends in 2262.
  for (const char* bad : {"2024-02-30T00:00:00Z", "2024-03-05", "2024-03-05T07:08:09.Z", "2024-03-05T07:08:09+01:00",
                          "9999-12-31T23:59:59Z"})
    EXPECT_EQ(ParseUtc(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace platform
