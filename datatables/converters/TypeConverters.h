#pragma once
/// Cell converters: turn one CSV cell's text into a value of a member's declared type.
///
/// A value is a `std::any` holding exactly the declared type; an empty any means "no value", which the
/// table reader turns into the type's default. C++ has no run-time view of a type's shape, so composite
/// member types (lists, maps, pairs, optionals, enums) are made known once, at registration, through
/// `BlueprintType(builder).Member(...)` or `CsvTypes::Ensure<V>()`; the cache then picks their converter
/// by the fixed rule order the first time it is asked.

#include <any>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/JsonSerializer.h"
#include "platform/di/TypeRegistry.h"

namespace platform {
class CsvReader;
}

namespace datatables {

using platform::TypeId;

/// A sub-table nested in a record across several rows.
class IBlueprintCollection {
 public:
  virtual ~IBlueprintCollection() = default;
  virtual void Add(platform::CsvReader& reader) = 0;
};
/// Makes a sub-table member type (`std::shared_ptr<Table>`) known to the record readers (in Blueprints.h).
template <class Table>
void EnsureSubTable();

/// A cell that no converter can read. The message is the whole explanation.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// A split cell with too few parts (a pair without ":", a vector with one number).
class MissingPartError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// A date and time with its offset from universal time.
struct DateTimeOffset {
  std::chrono::system_clock::time_point utcDateTime{};
  std::chrono::minutes offset{0};
  bool operator==(const DateTimeOffset&) const = default;
};

/// A GUID as its 16 bytes, in the order they are written in text.
struct Guid {
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const Guid&) const = default;
  [[nodiscard]] std::string ToString() const;
};

/// An absolute URI, kept as written.
struct Uri {
  std::string text;
  bool operator==(const Uri&) const = default;
};

/// Decimal cells are read into the widest floating type.
using Decimal = long double;
/// Byte arrays are read from hex (or Base64) text.
using ByteArray = std::vector<std::uint8_t>;

/// A list that cannot be changed after it was read.
template <class T>
class ReadOnlyCollection {
 public:
  using value_type = T;
  ReadOnlyCollection() = default;
  explicit ReadOnlyCollection(std::vector<T> items) : items_(std::move(items)) {}
  [[nodiscard]] size_t size() const { return items_.size(); }
  [[nodiscard]] bool empty() const { return items_.empty(); }
  const T& operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const ReadOnlyCollection&) const = default;

 private:
  std::vector<T> items_;
};

/// Stand-ins for the open families a converter can be registered under.
struct AnyEnumType {};
struct ReadOnlyCollectionDefinition {};

class TypeConverterCache;

class ITypeConverter {
 public:
  virtual ~ITypeConverter() = default;
  /// The text as a value of `type`, or an empty any for "no value". Throws on text it cannot read.
  [[nodiscard]] virtual std::any ConvertFromString(std::string_view text, TypeId type) const = 0;
};

/// The JSON fallback: the text is one JSON value of the member's type. Only registered types are built
/// from a "$type" tag.
class DefaultTypeConverter : public ITypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};

/// What the cache knows of a composite or enum type, gathered at compile time by `CsvTypes::Ensure`.
struct CsvTypeShape {
  enum class Rule {
    None,
    Enum,
    Nullable,
    Array,
    Dictionary,
    List,
    Vector2,
    Vector3,
    Pair,
    Tuple3,
    Generic,
    Enumerable,
  };
  std::string name;
  Rule rule = Rule::None;
  std::function<std::any()> makeDefault;
  /// Builds this type's converter (for the rules that build one); may ask the cache for part converters.
  std::function<std::shared_ptr<ITypeConverter>(TypeConverterCache&)> build;
  /// For `Rule::Generic`: the open family whose registered converter serves this type.
  TypeId genericDefinition;
  /// For `Rule::Enum`: member names and values, in declaration order; `flags` allows "A,B".
  std::vector<std::pair<std::string, std::int64_t>> enumNames;
  bool flags = false;
  /// For `Rule::Enum`: the enum value of an integer, as an any of the enum type.
  std::function<std::any(std::int64_t)> fromInteger;
  /// The address of the value an any of this type holds (for the JSON fallback).
  std::function<void*(std::any&)> anyAddress;
  /// Empty text is "no value" rather than an error (shared pointers and registered classes).
  bool emptyIsNoValue = false;
};

/// The one converter cache shared by every table reader. Safe for concurrent look-ups and insertions.
class TypeConverterCache {
 public:
  TypeConverterCache();

  /// Registers or replaces the converter of exactly `type`.
  void AddConverter(TypeId type, std::shared_ptr<ITypeConverter> typeConverter);
  template <class T>
  void AddConverter(std::shared_ptr<ITypeConverter> typeConverter) {
    AddConverter(TypeId::Of<T>(), std::move(typeConverter));
  }
  /// The converter for `type`, chosen by the rule order and kept for the life of the cache.
  [[nodiscard]] std::shared_ptr<ITypeConverter> GetConverter(TypeId type);

  /// A known shape, or null.
  [[nodiscard]] static const CsvTypeShape* FindShape(TypeId type);
  static void AddShape(TypeId type, CsvTypeShape shape);
  /// A printable name for messages.
  [[nodiscard]] static std::string NameOf(TypeId type);
  /// The type's default value as an any; empty when the type is unknown.
  [[nodiscard]] static std::any MakeDefault(TypeId type);

 private:
  std::shared_mutex mutex_;
  std::unordered_map<TypeId, std::shared_ptr<ITypeConverter>, platform::TypeIdHash> typeConverters_;
};

// ---- the converters -------------------------------------------------------------------------------

class BooleanConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
class CharConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
class StringConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
/// Every integer type: optional sign and decimal digits, white space around allowed, range checked.
template <class N>
class IntegerConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
using ByteConverter = IntegerConverter<std::uint8_t>;
using SByteConverter = IntegerConverter<std::int8_t>;
using Int16Converter = IntegerConverter<std::int16_t>;
using Int32Converter = IntegerConverter<std::int32_t>;
using Int64Converter = IntegerConverter<std::int64_t>;
using UInt16Converter = IntegerConverter<std::uint16_t>;
using UInt32Converter = IntegerConverter<std::uint32_t>;
using UInt64Converter = IntegerConverter<std::uint64_t>;
/// Floating types: decimal point, exponent and "," digit grouping allowed.
template <class F>
class FloatingConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
using SingleConverter = FloatingConverter<float>;
using DoubleConverter = FloatingConverter<double>;
using DecimalConverter = FloatingConverter<Decimal>;

/// ISO 8601 round-trip text ("o"), adjusted to universal time; no value for anything else.
class DateConverter : public ITypeConverter {
 public:
  explicit DateConverter(std::string dateFormat = "o") : dateFormat_(std::move(dateFormat)) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;

 private:
  std::string dateFormat_;
};
class DateTimeOffsetConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
class GuidConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
class UriConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};

enum class ByteArrayConverterOptions : std::uint8_t {
  None = 0,
  Hexadecimal = 1,
  Base64 = 2,
  HexDashes = 4,
  HexInclude0x = 8
};
constexpr ByteArrayConverterOptions operator|(ByteArrayConverterOptions a, ByteArrayConverterOptions b) {
  return static_cast<ByteArrayConverterOptions>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(ByteArrayConverterOptions set, ByteArrayConverterOptions flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}
class ByteArrayConverter : public DefaultTypeConverter {
 public:
  explicit ByteArrayConverter(ByteArrayConverterOptions options = ByteArrayConverterOptions::Hexadecimal |
                                                                  ByteArrayConverterOptions::HexInclude0x);
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;

 private:
  std::uint8_t byteLength_;
  std::string hexStringPrefix_;
  ByteArrayConverterOptions options_;
};

class EnumConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};
class EnumerableConverter : public DefaultTypeConverter {
 public:
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;
};

/// Splits `text` on `delimiter`, empty parts kept.
[[nodiscard]] std::vector<std::string_view> SplitCell(std::string_view text, char delimiter);

/// Converts one part through the cache, giving the part type's default for "no value".
template <class T>
T ConvertPart(TypeConverterCache& cache, const std::shared_ptr<ITypeConverter>& converter, std::string_view text) {
  (void)cache;
  std::any value = converter->ConvertFromString(text, TypeId::Of<T>());
  if (!value.has_value()) return T{};
  return std::any_cast<T>(std::move(value));
}

class NullableConverterBase : public DefaultTypeConverter {};
/// `std::optional<T>`: empty text is no value; else `T`'s converter reads it.
template <class T>
class NullableConverter : public NullableConverterBase {
 public:
  explicit NullableConverter(TypeConverterCache& cache) : underlying_(cache.GetConverter(TypeId::Of<T>())) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override {
    if (text.empty()) return std::optional<T>();
    std::any value = underlying_->ConvertFromString(text, TypeId::Of<T>());
    if (!value.has_value()) return std::optional<T>();
    return std::optional<T>(std::any_cast<T>(std::move(value)));
  }

 private:
  std::shared_ptr<ITypeConverter> underlying_;
};

/// `std::vector<T>` read as a list: empty text gives an empty list.
template <class T>
class ListGenericConverter : public DefaultTypeConverter {
 public:
  ListGenericConverter(TypeConverterCache& cache, char delimiter)
      : cache_(&cache), element_(cache.GetConverter(TypeId::Of<T>())), delimiter_(delimiter) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override { return Read(text); }
  [[nodiscard]] std::vector<T> Read(std::string_view text) const {
    std::vector<T> list;
    if (text.empty()) return list;
    for (std::string_view part : SplitCell(text, delimiter_)) list.push_back(ConvertPart<T>(*cache_, element_, part));
    return list;
  }

 private:
  TypeConverterCache* cache_;
  std::shared_ptr<ITypeConverter> element_;
  char delimiter_;
};

/// A list member whose type is any sequence `L` of `T` with push_back (std::vector, std::deque, std::list).
template <class L, class T>
class SequenceConverter : public DefaultTypeConverter {
 public:
  SequenceConverter(TypeConverterCache& cache, char delimiter) : list_(cache, delimiter) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override {
    std::vector<T> items = list_.Read(text);
    return L(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }

 private:
  ListGenericConverter<T> list_;
};

/// `ReadOnlyCollection<T>`: the list rule, then wrapped.
template <class T>
class ReadonlyCollectionConverter : public ITypeConverter {
 public:
  explicit ReadonlyCollectionConverter(TypeConverterCache& cache) : list_(cache, ',') {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override {
    return ReadOnlyCollection<T>(list_.Read(text));
  }

 private:
  ListGenericConverter<T> list_;
};

/// A map `M` from `K` to `V`: "k:v,k:v"; empty text gives an empty map; a repeated key is an error.
template <class M, class K, class V>
class DictionaryGenericConverter : public DefaultTypeConverter {
 public:
  DictionaryGenericConverter(TypeConverterCache& cache, char delimiterItem, char delimiterPair)
      : cache_(&cache),
        key_(cache.GetConverter(TypeId::Of<K>())),
        value_(cache.GetConverter(TypeId::Of<V>())),
        delimiterItem_(delimiterItem),
        delimiterPair_(delimiterPair) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override {
    M map;
    if (text.empty()) return map;
    for (std::string_view item : SplitCell(text, delimiterItem_)) {
      const std::vector<std::string_view> pair = SplitCell(item, delimiterPair_);
      if (pair.size() < 2) throw MissingPartError("Index was outside the bounds of the array.");
      K key = ConvertPart<K>(*cache_, key_, pair[0]);
      V value = ConvertPart<V>(*cache_, value_, pair[1]);
      if (!map.emplace(std::move(key), std::move(value)).second) {
        throw ConversionError("An item with the same key has already been added. Key: " + std::string(pair[0]));
      }
    }
    return map;
  }

 private:
  TypeConverterCache* cache_;
  std::shared_ptr<ITypeConverter> key_, value_;
  char delimiterItem_, delimiterPair_;
};

/// `std::pair<A, B>`: "a:b"; empty text is no value.
template <class A, class B>
class PairGenericConverter : public DefaultTypeConverter {
 public:
  PairGenericConverter(TypeConverterCache& cache, char delimiterPair)
      : cache_(&cache),
        a_(cache.GetConverter(TypeId::Of<A>())),
        b_(cache.GetConverter(TypeId::Of<B>())),
        delimiterPair_(delimiterPair) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override {
    if (text.empty()) return {};
    const auto parts = SplitCell(text, delimiterPair_);
    if (parts.size() < 2) throw MissingPartError("Index was outside the bounds of the array.");
    return std::pair<A, B>(ConvertPart<A>(*cache_, a_, parts[0]), ConvertPart<B>(*cache_, b_, parts[1]));
  }

 private:
  TypeConverterCache* cache_;
  std::shared_ptr<ITypeConverter> a_, b_;
  char delimiterPair_;
};

/// `std::tuple<A, B, C>`: "a:b:c"; empty text is no value.
template <class A, class B, class C>
class Tuple3GenericConverter : public DefaultTypeConverter {
 public:
  Tuple3GenericConverter(TypeConverterCache& cache, char delimiterPair)
      : cache_(&cache),
        a_(cache.GetConverter(TypeId::Of<A>())),
        b_(cache.GetConverter(TypeId::Of<B>())),
        c_(cache.GetConverter(TypeId::Of<C>())),
        delimiterPair_(delimiterPair) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId) const override {
    if (text.empty()) return {};
    const auto parts = SplitCell(text, delimiterPair_);
    if (parts.size() < 3) throw MissingPartError("Index was outside the bounds of the array.");
    return std::tuple<A, B, C>(ConvertPart<A>(*cache_, a_, parts[0]), ConvertPart<B>(*cache_, b_, parts[1]),
                               ConvertPart<C>(*cache_, c_, parts[2]));
  }

 private:
  TypeConverterCache* cache_;
  std::shared_ptr<ITypeConverter> a_, b_, c_;
  char delimiterPair_;
};

/// `platform::Vector2` from "x|y".
class Vector2Converter : public DefaultTypeConverter {
 public:
  explicit Vector2Converter(char delimiter = '|') : delimiter_(delimiter) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;

 private:
  char delimiter_;
};
/// `platform::Vector3` from "x|y|z".
class Vector3Converter : public DefaultTypeConverter {
 public:
  explicit Vector3Converter(char delimiter = '|') : delimiter_(delimiter) {}
  [[nodiscard]] std::any ConvertFromString(std::string_view text, TypeId type) const override;

 private:
  char delimiter_;
};

// ---- making shapes known ---------------------------------------------------------------------------

namespace csv_detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTuple3 : std::false_type {};
template <class A, class B, class C>
struct IsTuple3<std::tuple<A, B, C>> : std::true_type {};
template <class T>
struct IsReadOnly : std::false_type {};
template <class E>
struct IsReadOnly<ReadOnlyCollection<E>> : std::true_type {};
template <class T>
concept Iterable = requires(const T& t) {
  t.begin();
  t.end();
};
}  // namespace csv_detail

/// Compile-time registration of member types' shapes.
class CsvTypes {
 public:
  /// Makes `V` (and its parts) known to the converter cache and to the JSON fallback.
  template <class V>
  static void Ensure();
  /// Gives an enum its member names for cells (declaration order); `flags` allows several names joined by ",".
  template <class E>
  static void RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> names, bool flags = false);
};

template <class V>
void CsvTypes::Ensure() {
  using T = std::remove_cvref_t<V>;
  using namespace csv_detail;
  if (TypeConverterCache::FindShape(TypeId::Of<T>())) return;
  CsvTypeShape shape;
  shape.name = platform::TypeRegistry::Instance().NameOf(TypeId::Of<T>());
  if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>) {
    shape.makeDefault = [] { return std::any(T{}); };
    shape.anyAddress = [](std::any& any) -> void* { return std::any_cast<T>(&any); };
  }
  if constexpr (std::is_class_v<T>) {
    if (const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find<T>()) {
      shape.emptyIsNoValue = info->IsClass();
    }
  }
  if constexpr (std::is_enum_v<T>) {
    shape.rule = CsvTypeShape::Rule::Enum;
    shape.fromInteger = [](std::int64_t v) { return std::any(static_cast<T>(v)); };
  } else if constexpr (platform::json_detail::IsShared<T>::value) {
    shape.emptyIsNoValue = true;
  } else if constexpr (IsOptional<T>::value) {
    using U = typename T::value_type;
    Ensure<U>();
    shape.rule = CsvTypeShape::Rule::Nullable;
    shape.name = "std::optional<" + TypeConverterCache::NameOf(TypeId::Of<U>()) + ">";
    shape.build = [](TypeConverterCache& c) { return std::make_shared<NullableConverter<U>>(c); };
  } else if constexpr (IsMap<T>::value) {
    using K = typename T::key_type;
    using M = typename T::mapped_type;
    Ensure<K>();
    Ensure<M>();
    shape.rule = CsvTypeShape::Rule::Dictionary;
    shape.name = std::string(std::is_same_v<T, std::map<K, M>> ? "std::map<" : "std::unordered_map<") +
                 TypeConverterCache::NameOf(TypeId::Of<K>()) + ", " + TypeConverterCache::NameOf(TypeId::Of<M>()) + ">";
    shape.build = [](TypeConverterCache& c) {
      return std::make_shared<DictionaryGenericConverter<T, K, M>>(c, ',', ':');
    };
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    Ensure<E>();
    shape.rule = CsvTypeShape::Rule::List;
    shape.name = "std::vector<" + TypeConverterCache::NameOf(TypeId::Of<E>()) + ">";
    shape.build = [](TypeConverterCache& c) { return std::make_shared<ListGenericConverter<E>>(c, ','); };
  } else if constexpr (std::is_same_v<T, platform::Vector2>) {
    shape.rule = CsvTypeShape::Rule::Vector2;
    shape.name = "platform::Vector2";
    shape.build = [](TypeConverterCache&) { return std::make_shared<Vector2Converter>('|'); };
  } else if constexpr (std::is_same_v<T, platform::Vector3>) {
    shape.rule = CsvTypeShape::Rule::Vector3;
    shape.name = "platform::Vector3";
    shape.build = [](TypeConverterCache&) { return std::make_shared<Vector3Converter>('|'); };
  } else if constexpr (IsPair<T>::value) {
    using A = typename T::first_type;
    using B = typename T::second_type;
    Ensure<A>();
    Ensure<B>();
    shape.rule = CsvTypeShape::Rule::Pair;
    shape.name = "std::pair<" + TypeConverterCache::NameOf(TypeId::Of<A>()) + ", " +
                 TypeConverterCache::NameOf(TypeId::Of<B>()) + ">";
    shape.build = [](TypeConverterCache& c) { return std::make_shared<PairGenericConverter<A, B>>(c, ':'); };
  } else if constexpr (IsTuple3<T>::value) {
    using A = std::tuple_element_t<0, T>;
    using B = std::tuple_element_t<1, T>;
    using C = std::tuple_element_t<2, T>;
    Ensure<A>();
    Ensure<B>();
    Ensure<C>();
    shape.rule = CsvTypeShape::Rule::Tuple3;
    shape.name = "std::tuple<...>";
    shape.build = [](TypeConverterCache& c) { return std::make_shared<Tuple3GenericConverter<A, B, C>>(c, ':'); };
  } else if constexpr (IsReadOnly<T>::value) {
    using E = typename T::value_type;
    Ensure<E>();
    shape.rule = CsvTypeShape::Rule::Generic;
    shape.name = "datatables::ReadOnlyCollection<" + TypeConverterCache::NameOf(TypeId::Of<E>()) + ">";
    shape.genericDefinition = TypeId::Of<ReadOnlyCollectionDefinition>();
    shape.build = [](TypeConverterCache& c) { return std::make_shared<ReadonlyCollectionConverter<E>>(c); };
  } else if constexpr (!std::is_same_v<T, std::string> && Iterable<T>) {
    shape.rule = CsvTypeShape::Rule::Enumerable;
  }
  TypeConverterCache::AddShape(TypeId::Of<T>(), std::move(shape));
  platform::JsonCodecs::Ensure<T>();
}

template <class E>
void CsvTypes::RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> names, bool flags) {
  static_assert(std::is_enum_v<E>);
  CsvTypeShape shape;
  shape.rule = CsvTypeShape::Rule::Enum;
  shape.name = platform::TypeRegistry::Instance().NameOf(TypeId::Of<E>());
  shape.makeDefault = [] { return std::any(E{}); };
  shape.anyAddress = [](std::any& any) -> void* { return std::any_cast<E>(&any); };
  shape.fromInteger = [](std::int64_t v) { return std::any(static_cast<E>(v)); };
  shape.flags = flags;
  for (const auto& [name, value] : names)
    shape.enumNames.emplace_back(std::string(name), static_cast<std::int64_t>(value));
  TypeConverterCache::AddShape(TypeId::Of<E>(), std::move(shape));
  platform::JsonCodecs::Ensure<E>();
}

template <class V>
struct IsSubTablePointer : std::false_type {};
template <class E>
struct IsSubTablePointer<std::shared_ptr<E>> : std::is_base_of<IBlueprintCollection, E> {};

/// Registers members in the type registry and makes their cell and JSON forms known in one go:
/// `BlueprintType(registry.Register<LevelRecord>()).Member("Id", &LevelRecord::Id)`.
template <class T>
class BlueprintType {
 public:
  explicit BlueprintType(platform::TypeBuilder<T> builder) : builder_(std::move(builder)) {}

  template <class V, class C>
  BlueprintType& Member(std::string name, V C::*field) {
    if constexpr (IsSubTablePointer<V>::value) {
      EnsureSubTable<typename V::element_type>();
    } else {
      CsvTypes::Ensure<V>();
    }
    builder_.Member(std::move(name), field);
    return *this;
  }
  template <class V, class G, class S>
  BlueprintType& Property(std::string name, G getter, S setter) {
    CsvTypes::Ensure<V>();
    builder_.template Property<V>(std::move(name), getter, setter);
    return *this;
  }
  template <class A>
  BlueprintType& MemberAttribute(A attribute) {
    builder_.MemberAttribute(std::move(attribute));
    return *this;
  }
  template <class A>
  BlueprintType& Attribute(A attribute) {
    builder_.Attribute(std::move(attribute));
    return *this;
  }
  platform::TypeBuilder<T>& Builder() { return builder_; }

 private:
  platform::TypeBuilder<T> builder_;
};

}  // namespace datatables
