/*
 * Turns the text of one cell into a typed value held in a std::any. A cache picks the converter
 * for a type: one registered for exactly that type comes first, then one chosen by the type's
 * shape, and last a converter that reads the text as JSON. Many scalar converters try a strict
 * parse of their own and hand the text to that JSON converter when it fails. An any without a
 * value means the cell gave none, while unusable text mostly ends in an exception. Shapes live in
 * one process-wide table with its own lock, apart from each cache's lock, and must be registered
 * before a converter can be built from them.
 */
#include "datatables/converters/TypeConverters.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Console.h"
#include "platform/core/Invariant.h"

namespace datatables {
namespace {

using Rule = CsvTypeShape::Rule;

// Shapes by type, shared by all cache instances. The mutex guards the map itself; FindShape hands
// out pointers that are read after the lock is released.
struct ShapeTable {
  std::shared_mutex mutex;
  std::unordered_map<TypeId, CsvTypeShape, platform::TypeIdHash> shapes;
};
ShapeTable& Shapes() {
  // A function-local static is built on first use, so code that registers shapes during static
  // initialization finds the table ready whatever the initialization order.
  static ShapeTable table;
  return table;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Narrows the view without copying, so the result is valid only as long as the caller's text. Text
// made only of blanks becomes empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

/// Marks the built-in entry of an open family: the concrete converter comes from the member type's shape.
class GenericFamilyMarker : public ITypeConverter {
 public:
  // Gives no value, because the marker only holds a place in the map. GetConverter recognizes it
  // by its class and builds the real converter from the shape instead.
  [[nodiscard]] std::any ConvertFromString(std::string_view, TypeId) const override { return {}; }
};

// Parses an optional sign and decimal digits into N, with blanks allowed around them. It returns
// false without touching `out` when the text is malformed or out of range, so callers can go on to
// another reading.
template <class N>
bool ParseInteger(std::string_view text, N& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  std::uint64_t magnitude = 0;
  // The digits are read as an unsigned 64-bit magnitude, wide enough for each integer type here,
  // and the sign is applied afterwards. A second sign, as in "+-5", fails because an unsigned
  // from_chars accepts none.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // The parse must use up the whole text: "12abc" and "1 2" are rejected rather than read as 12
  // and 1.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_signed_v<N>) {
    const auto max = static_cast<std::uint64_t>(std::numeric_limits<N>::max());
    if (negative) {
      // The negative side reaches one further than the positive. For std::int8_t max is 127, so
      // "-128" has magnitude 128, equals max + 1 and gives the minimum directly, while "-129"
      // fails. Negating that magnitude would overflow for std::int64_t, hence the separate case.
      if (magnitude > max + 1) return false;
      out =
          magnitude == max + 1 ? std::numeric_limits<N>::min() : static_cast<N>(-static_cast<std::int64_t>(magnitude));
    } else {
      if (magnitude > max) return false;
      out = static_cast<N>(magnitude);
    }
  } else {
    // An unsigned target accepts "-0" as zero but no other negative number.
    if (negative && magnitude != 0) return false;
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<N>::max())) return false;
    out = static_cast<N>(magnitude);
  }
  return true;
}

// Parses a decimal number through double, then narrows it to F. Returns false, leaving `out`
// alone, on malformed text or a finite value beyond the range of F.
template <class F>
bool ParseFloating(std::string_view text, F& out) {
  text = Trim(text);
  // "," groups digits before the decimal point; drop it there only.
  std::string cleaned;
  cleaned.reserve(text.size());
  bool inInteger = true;
  for (char c : text) {
    // A point or an exponent ends the integer part, so "1,234.5" becomes 1234.5 while "1.5,0" is
    // rejected at its comma.
    if (c == '.' || c == 'e' || c == 'E') inInteger = false;
    if (c == ',') {
      if (!inInteger) return false;
      continue;
    }
    cleaned.push_back(c);
  }
  // A leading comma is refused here because the loop has already dropped it from `cleaned`;
  // without this check ",5" would read as 5.
  if (cleaned.empty() || (text.size() > 0 && text.front() == ',')) return false;
  double value = 0;
  if (!platform::TryParseDouble(cleaned, value)) return false;
  if (std::isfinite(value)) {
    // The range is checked before the cast, since a double such as 1e39 is finite but does not fit
    // a float.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<F>::max())) return false;
  } else if (!std::isnan(value)) {
    // Overflowing digits read as infinity; only the words may mean it.
    const std::string lowered = platform::ToLower(cleaned);
    if (lowered.find("infinity") == std::string::npos) return false;
  }
  out = static_cast<F>(value);
  return true;
}

// The value of one hexadecimal digit in either case, or -1 for another character. Callers must
// test for the negative result before combining two digits into a byte.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes Base64 four characters at a time, ignoring blanks anywhere in the text. Empty text
// succeeds with no bytes. After a failure `out` may hold the groups decoded so far, so use it only
// when the result is true.
bool DecodeBase64(std::string_view text, ByteArray& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string clean;
  for (char c : text)
    if (!IsBlank(c)) clean.push_back(c);
  // Padding is required: the text without blanks must fill whole groups of four, which also keeps
  // the indexing below within bounds.
  if (clean.size() % 4 != 0) return false;
  out.clear();
  for (size_t i = 0; i < clean.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = clean[i + k];
      if (c == '=') {
        // Padding may stand only in the last group and only in its third or fourth place, as the
        // first two characters are needed for even one byte.
        if (i + 4 != clean.size() || k < 2) return false;
        v[k] = 0;
        ++pad;
      } else {
        // Once padding has begun, only more padding may follow, so a group such as "AB=C" is
        // rejected.
        if (pad > 0) return false;
        v[k] = value(c);
        if (v[k] < 0) return false;
      }
    }
    // Four 6-bit values make 24 bits, that is up to three bytes. "TWE=" gives 19, 22, 4 and 0, so
    // n is 0x4D6100; with one pad the bytes 0x4D and 0x61 are kept and the last is dropped.
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  }
  return true;
}

// Reads exactly `count` digits at `pos` and moves past them. On failure `pos` may stand part way
// through, so a caller has to give up or restart. Nine digits at most are sure to fit the int; the
// longest request here is seven.
bool ReadDigits(std::string_view text, size_t& pos, int count, int& out) {
  out = 0;
  for (int i = 0; i < count; ++i) {
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
    out = out * 10 + (text[pos++] - '0');
  }
  return true;
}

// Steps over `c` when it is the next character; otherwise `pos` stays put, and running out of text
// counts as a mismatch.
bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

using SysTime = std::chrono::system_clock::time_point;

/// Seconds since 1970 (wide enough for years 1 to 9999) and the 100 ns ticks within the second.
struct WideTime {
  std::int64_t seconds;
  std::int64_t ticks;
};

// Checks the calendar date and the clock fields and gives whole seconds since 1970, with no offset
// applied. 30 February, hour 24 and second 60 all give no value. The fields must not be negative,
// which ReadDigits ensures.
std::optional<WideTime> MakeWide(int y, int mo, int d, int h, int mi, int s, std::int64_t ticks) {
  using namespace std::chrono;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const std::int64_t days = sys_days(date).time_since_epoch().count();
  // Dates before 1970 give negative seconds. 1970-01-02 at 01:00:00 is one day and 3600 seconds,
  // so 90000.
  return WideTime{days * 86400 + h * 3600 + mi * 60 + s, ticks};
}

/// The moment as a system-clock time, when the clock can hold it (its range is narrower than 1753-9999).
std::optional<SysTime> ToSysTime(WideTime t) {
  using namespace std::chrono;
  // The limit is the clock's own maximum in whole seconds less one, which leaves room for the
  // fraction added below without overflow.
  constexpr std::int64_t limit = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
  if (t.seconds > limit || t.seconds < -limit) return std::nullopt;
  // A tick is 100 ns, so 5000000 ticks add half a second.
  return SysTime(duration_cast<system_clock::duration>(seconds(t.seconds)) +
                 duration_cast<system_clock::duration>(nanoseconds(t.ticks * 100)));
}

// Combines both steps, so no value means either an impossible date or one the system clock cannot
// hold.
std::optional<SysTime> MakeTime(int y, int mo, int d, int h, int mi, int s, std::int64_t ticks) {
  auto wide = MakeWide(y, mo, d, h, mi, s, ticks);
  return wide ? ToSysTime(*wide) : std::nullopt;
}

/// "Z", "+hh:mm", "-hh:mm", "+hhmm" or nothing; false on anything else.
bool ReadOffset(std::string_view text, size_t& pos, std::chrono::minutes& offset, bool& hasOffset) {
  hasOffset = false;
  offset = std::chrono::minutes(0);
  // An absent offset counts as success with zero minutes; `hasOffset` tells it apart from a
  // written "Z" or "+00:00".
  if (pos == text.size()) return true;
  if (text[pos] == 'Z') {
    ++pos;
    hasOffset = true;
    return pos == text.size();
  }
  if (text[pos] != '+' && text[pos] != '-') return false;
  const int sign = text[pos++] == '-' ? -1 : 1;
  int hh = 0, mm = 0;
  if (!ReadDigits(text, pos, 2, hh)) return false;
  if (pos < text.size() && text[pos] == ':') ++pos;
  if (!ReadDigits(text, pos, 2, mm) || hh > 14 || mm > 59) return false;
  // The sign covers both hours and minutes: "+0530" gives 330 minutes and "-03:30" gives -210.
  offset = std::chrono::minutes(sign * (hh * 60 + mm));
  hasOffset = true;
  // The offset must end the text, so trailing characters make the whole date invalid.
  return pos == text.size();
}

// Lists the set flags for an error message, for example "Hexadecimal, Base64", or "None" when no
// listed flag is set.
std::string OptionNames(ByteArrayConverterOptions options) {
  static const std::pair<ByteArrayConverterOptions, const char*> names[] = {
      {ByteArrayConverterOptions::Hexadecimal, "Hexadecimal"},
      {ByteArrayConverterOptions::Base64, "Base64"},
      {ByteArrayConverterOptions::HexDashes, "HexDashes"},
      {ByteArrayConverterOptions::HexInclude0x, "HexInclude0x"}};
  std::string text;
  for (auto [flag, name] : names) {
    if (!HasFlag(options, flag)) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text.empty() ? "None" : text;
}

}  // namespace

// ---- cache ------------------------------------------------------------------------------------------

TypeConverterCache::TypeConverterCache() {
  // No locale is ever consulted: every parse below is culture-invariant by construction.
  AddConverter<bool>(std::make_shared<BooleanConverter>());
  AddConverter<std::uint8_t>(std::make_shared<ByteConverter>());
  // These options select undashed hexadecimal, so a cell such as "0x0AFF" or "0AFF" gives the two
  // bytes 0x0A and 0xFF.
  AddConverter<ByteArray>(std::make_shared<ByteArrayConverter>(ByteArrayConverterOptions::Hexadecimal |
                                                               ByteArrayConverterOptions::HexInclude0x));
  AddConverter<char>(std::make_shared<CharConverter>());
  AddConverter<SysTime>(std::make_shared<DateConverter>("o"));
  AddConverter<DateTimeOffset>(std::make_shared<DateTimeOffsetConverter>());
  AddConverter<Decimal>(std::make_shared<DecimalConverter>());
  AddConverter<double>(std::make_shared<DoubleConverter>());
  AddConverter<float>(std::make_shared<SingleConverter>());
  AddConverter<Guid>(std::make_shared<GuidConverter>());
  AddConverter<std::int16_t>(std::make_shared<Int16Converter>());
  AddConverter<std::int32_t>(std::make_shared<Int32Converter>());
  AddConverter<std::int64_t>(std::make_shared<Int64Converter>());
  AddConverter<std::int8_t>(std::make_shared<SByteConverter>());
  AddConverter<std::string>(std::make_shared<StringConverter>());
  AddConverter<std::uint16_t>(std::make_shared<UInt16Converter>());
  AddConverter<std::uint32_t>(std::make_shared<UInt32Converter>());
  AddConverter<std::uint64_t>(std::make_shared<UInt64Converter>());
  AddConverter<Uri>(std::make_shared<UriConverter>());
  // Opens the family for GetConverter's Generic case. Registering a real converter under the same
  // definition replaces the marker and then serves the types of that family which have no
  // converter of their own.
  AddConverter<ReadOnlyCollectionDefinition>(std::make_shared<GenericFamilyMarker>());
}

// Registers or replaces the converter of a type; the last registration wins. Both arguments are
// checked before the lock is taken, so a bad call leaves the map unchanged.
void TypeConverterCache::AddConverter(TypeId type, std::shared_ptr<ITypeConverter> typeConverter) {
  if (type.IsEmpty()) throw std::invalid_argument("Value cannot be null. (Parameter 'type')");
  if (!typeConverter) throw std::invalid_argument("Value cannot be null. (Parameter 'typeConverter')");
  std::unique_lock lock(mutex_);
  typeConverters_[type] = std::move(typeConverter);
}

// Finds the converter for a type, building and keeping one from its shape if necessary. The result
// is not null for the paths that look it up or make a default; a type nobody described gets the
// JSON converter.
std::shared_ptr<ITypeConverter> TypeConverterCache::GetConverter(TypeId type) {
  if (type.IsEmpty()) throw std::invalid_argument("Value cannot be null. (Parameter 'type')");
  // Returns a shared pointer copied under the lock, so a converter stays alive for its user even
  // when AddConverter replaces it meanwhile.
  auto find = [this](TypeId t) -> std::shared_ptr<ITypeConverter> {
    std::shared_lock lock(mutex_);
    auto it = typeConverters_.find(t);
    return it == typeConverters_.end() ? nullptr : it->second;
  };
  // Built outside the lock: building asks for part converters. Two threads may both build; the first kept wins.
  auto keep = [this](TypeId t, std::shared_ptr<ITypeConverter> made) {
    std::unique_lock lock(mutex_);
    // try_emplace keeps an entry that appeared since the lookup, so a converter registered in
    // between is returned and the one just built is dropped.
    return typeConverters_.try_emplace(t, std::move(made)).first->second;
  };

  if (auto exact = find(type)) return exact;
  const CsvTypeShape* shape = FindShape(type);
  // This default is not kept, so a shape added later for the type is still noticed on the next
  // call.
  if (!shape) return std::make_shared<DefaultTypeConverter>();
  switch (shape->rule) {
    case Rule::Enum:
      // A converter registered for AnyEnumType serves the enums that have none of their own. It is
      // not stored under the enum's type, so a later replacement of the general one takes effect.
      if (auto general = find(TypeId::Of<AnyEnumType>())) return general;
      return keep(type, std::make_shared<EnumConverter>());
    case Rule::Nullable:
    case Rule::Array:
    case Rule::Dictionary:
    case Rule::List:
    case Rule::Vector2:
    case Rule::Vector3:
    case Rule::Pair:
    case Rule::Tuple3:
      return keep(type, shape->build(*this));
    case Rule::Generic:
      if (auto family = find(shape->genericDefinition)) {
        // A real family converter overrides the shape's builder; only the marker leads to building
        // one for this particular type, which is then kept under that type.
        if (!dynamic_cast<GenericFamilyMarker*>(family.get())) return family;
        return keep(type, shape->build(*this));
      }
      break;
    case Rule::Enumerable:
      return std::make_shared<EnumerableConverter>();
    case Rule::None:
      break;
  }
  return std::make_shared<DefaultTypeConverter>();
}

// The shape of a type, or null when none was added. The pointer stays usable after the lock is
// released.
const CsvTypeShape* TypeConverterCache::FindShape(TypeId type) {
  ShapeTable& table = Shapes();
  std::shared_lock lock(table.mutex);
  auto it = table.shapes.find(type);
  // Entries are never erased, and unordered_map keeps element addresses across rehashing.
  return it == table.shapes.end() ? nullptr : &it->second;
}

void TypeConverterCache::AddShape(TypeId type, CsvTypeShape shape) {
  ShapeTable& table = Shapes();
  std::unique_lock lock(table.mutex);
  auto it = table.shapes.find(type);
  // The first shape of a type stays. Repeated registration changes nothing except an enum's names
  // and flags, and an enum shape without names does not wipe out names already given.
  if (it == table.shapes.end()) {
    table.shapes.emplace(type, std::move(shape));
  } else if (shape.rule == Rule::Enum && !shape.enumNames.empty()) {
    // Names may come after the type was first met; readers only look at names under the enum converter.
    it->second.enumNames = std::move(shape.enumNames);
    it->second.flags = shape.flags;
  }
}

// Looks in the scalar list first, then at the shape's name, then in the type registry, and falls
// back to the raw name, so error messages have something to show for unregistered types too.
std::string TypeConverterCache::NameOf(TypeId type) {
  // As the type is spelled in C++, so a designer's report points at the member's declaration.
  static const std::pair<TypeId, const char*> scalars[] = {
      {TypeId::Of<bool>(), "bool"},
      {TypeId::Of<char>(), "char"},
      {TypeId::Of<std::int8_t>(), "std::int8_t"},
      {TypeId::Of<std::uint8_t>(), "std::uint8_t"},
      {TypeId::Of<std::int16_t>(), "std::int16_t"},
      {TypeId::Of<std::uint16_t>(), "std::uint16_t"},
      {TypeId::Of<std::int32_t>(), "std::int32_t"},
      {TypeId::Of<std::uint32_t>(), "std::uint32_t"},
      {TypeId::Of<std::int64_t>(), "std::int64_t"},
      {TypeId::Of<std::uint64_t>(), "std::uint64_t"},
      {TypeId::Of<float>(), "float"},
      {TypeId::Of<double>(), "double"},
      {TypeId::Of<Decimal>(), "long double"},
      {TypeId::Of<std::string>(), "std::string"},
      {TypeId::Of<ByteArray>(), "std::vector<std::uint8_t>"},
      {TypeId::Of<SysTime>(), "std::chrono::system_clock::time_point"},
      {TypeId::Of<DateTimeOffset>(), "datatables::DateTimeOffset"},
      {TypeId::Of<Guid>(), "datatables::Guid"},
      {TypeId::Of<Uri>(), "datatables::Uri"},
  };
  for (auto [id, name] : scalars)
    if (id == type) return name;
  if (const CsvTypeShape* shape = FindShape(type); shape && !shape->name.empty()) return shape->name;
  if (const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(type)) return info->FullName();
  return type.RawName();
}

// Makes a default value of the type inside an any; a shape's own maker comes before the scalar
// list. An unknown type gives an any without a value, which the JSON converter turns into an
// error.
std::any TypeConverterCache::MakeDefault(TypeId type) {
  if (const CsvTypeShape* shape = FindShape(type); shape && shape->makeDefault) return shape->makeDefault();
  static const std::pair<TypeId, std::any (*)()> scalars[] = {
      {TypeId::Of<bool>(), [] { return std::any(false); }},
      {TypeId::Of<char>(), [] { return std::any(char{}); }},
      {TypeId::Of<std::int8_t>(), [] { return std::any(std::int8_t{}); }},
      {TypeId::Of<std::uint8_t>(), [] { return std::any(std::uint8_t{}); }},
      {TypeId::Of<std::int16_t>(), [] { return std::any(std::int16_t{}); }},
      {TypeId::Of<std::uint16_t>(), [] { return std::any(std::uint16_t{}); }},
      {TypeId::Of<std::int32_t>(), [] { return std::any(std::int32_t{}); }},
      {TypeId::Of<std::uint32_t>(), [] { return std::any(std::uint32_t{}); }},
      {TypeId::Of<std::int64_t>(), [] { return std::any(std::int64_t{}); }},
      {TypeId::Of<std::uint64_t>(), [] { return std::any(std::uint64_t{}); }},
      {TypeId::Of<float>(), [] { return std::any(0.0f); }},
      {TypeId::Of<double>(), [] { return std::any(0.0); }},
      {TypeId::Of<Decimal>(), [] { return std::any(Decimal{}); }},
      {TypeId::Of<std::string>(), [] { return std::any(std::string()); }},
      {TypeId::Of<ByteArray>(), [] { return std::any(ByteArray()); }},
      {TypeId::Of<SysTime>(), [] { return std::any(SysTime()); }},
      {TypeId::Of<DateTimeOffset>(), [] { return std::any(DateTimeOffset()); }},
      {TypeId::Of<Guid>(), [] { return std::any(Guid()); }},
      {TypeId::Of<Uri>(), [] { return std::any(Uri()); }},
  };
  for (auto [id, make] : scalars)
    if (id == type) return make();
  return {};
}

// ---- converters ------------------------------------------------------------------------------------

std::any DefaultTypeConverter::ConvertFromString(std::string_view text, TypeId type) const {
  const CsvTypeShape* shape = TypeConverterCache::FindShape(type);
  try {
    if (text.empty()) {
      // Empty text is no value only for types whose shape says so; for others it is an error, not
      // a silent default.
      if (shape && shape->emptyIsNoValue) return {};
      throw std::invalid_argument("empty text for a value type");
    }
    const platform::Json json = platform::Json::parse(text.begin(), text.end());
    std::any value = TypeConverterCache::MakeDefault(type);
    if (!value.has_value()) throw std::invalid_argument("type has no default value");
    void* address = nullptr;
    if (shape && shape->anyAddress) {
      // The address points into the storage of `value`, so ReadValue fills the any in place. The
      // any must therefore stay put between taking the address and returning.
      address = shape->anyAddress(value);
    } else if (const platform::JsonCodec* codec = platform::JsonCodecs::Instance().Find(type)) {
      address = codec->anyAddress(value);
    }
    if (!address) throw std::invalid_argument("type has no JSON form");
    platform::JsonContext ctx{&platform::TypeRegistry::Instance(), {}, {}};
    platform::JsonSerializer::ReadValue(json, type, address, ctx);
    return value;
  } catch (const std::exception&) {
    throw ConversionError("The conversion cannot be performed.\n    Text: '" + platform::Excerpt(text) +
                          "'\n    MemberType: " + TypeConverterCache::NameOf(type) + "\n");
  }
}

// Accepts "true" and "false" in any letter case, then the integers 1 and 0, blanks around them
// allowed. Other numbers, such as 2, go on to the JSON converter.
std::any BooleanConverter::ConvertFromString(std::string_view text, TypeId type) const {
  const std::string_view t = Trim(text);
  if (platform::EqualsIgnoreCase(t, "true")) return true;
  if (platform::EqualsIgnoreCase(t, "false")) return false;
  std::int16_t n = 0;
  if (ParseInteger(text, n)) {
    if (n == 1) return true;
    if (n == 0) return false;
  }
  return DefaultTypeConverter::ConvertFromString(text, type);
}

std::any CharConverter::ConvertFromString(std::string_view text, TypeId type) const {
  // Only longer text is trimmed, so a cell holding a single space yields that space, while " a"
  // yields 'a'.
  std::string_view t = text.size() >= 2 ? Trim(text) : text;
  if (t.size() == 1) return t.front();
  return DefaultTypeConverter::ConvertFromString(text, type);
}

// The text is kept exactly as it stands, blanks included, and an empty cell is an empty string
// rather than no value.
std::any StringConverter::ConvertFromString(std::string_view text, TypeId) const { return std::string(text); }

template <class N>
std::any IntegerConverter<N>::ConvertFromString(std::string_view text, TypeId type) const {
  N value{};
  // A number out of range fails here just like malformed text: "300" for std::uint8_t goes on to
  // the JSON converter.
  if (ParseInteger(text, value)) return value;
  return DefaultTypeConverter::ConvertFromString(text, type);
}
// The member's body is visible only in this source file, so each integer type in use needs an
// explicit instantiation here, or linking would fail.
template class IntegerConverter<std::uint8_t>;
template class IntegerConverter<std::int8_t>;
template class IntegerConverter<std::int16_t>;
template class IntegerConverter<std::int32_t>;
template class IntegerConverter<std::int64_t>;
template class IntegerConverter<std::uint16_t>;
template class IntegerConverter<std::uint32_t>;
template class IntegerConverter<std::uint64_t>;

template <class F>
std::any FloatingConverter<F>::ConvertFromString(std::string_view text, TypeId type) const {
  F value{};
  if (ParseFloating(text, value)) return value;
  return DefaultTypeConverter::ConvertFromString(text, type);
}
template class FloatingConverter<float>;
template class FloatingConverter<double>;
template class FloatingConverter<Decimal>;

// Reads one strict format with exactly seven fraction digits and no blanks around it. Text that
// does not match gives no value instead of an exception, unlike DateTimeOffsetConverter.
std::any DateConverter::ConvertFromString(std::string_view text, TypeId) const {
  if (text.empty()) return {};
  // yyyy-MM-ddTHH:mm:ss.fffffff then Z, an offset or nothing.
  size_t pos = 0;
  int y, mo, d, h, mi, s, fraction;
  if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
      !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
      !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s) || !Expect(text, pos, '.') ||
      !ReadDigits(text, pos, 7, fraction)) {
    return {};
  }
  std::chrono::minutes offset;
  bool hasOffset;
  if (!ReadOffset(text, pos, offset, hasOffset)) return {};
  auto wide = MakeWide(y, mo, d, h, mi, s, fraction);
  if (!wide) return {};
  // Without an offset the moment is taken as universal time: cells must not depend on the device's zone.
  wide->seconds -= std::chrono::duration_cast<std::chrono::seconds>(offset).count();
  // The bounds are compared after the offset is taken off, so they apply to universal time. Both
  // are worked out once, from dates known to be valid, which is why the results are dereferenced
  // unchecked.
  static const std::int64_t earliest = MakeWide(1753, 1, 1, 0, 0, 0, 0)->seconds;
  static const std::int64_t latest = MakeWide(9999, 12, 31, 23, 59, 59, 0)->seconds;
  if (wide->seconds < earliest || wide->seconds > latest) return {};
  // A date within those bounds can still be outside the system clock's range, and then the cell
  // gives no value as well.
  auto utc = ToSysTime(*wide);
  if (!utc) return {};
  return *utc;
}

// Reads a date with an optional time, whose seconds and fraction are optional too, then an
// optional offset. "2024-05-01" alone means midnight with offset zero. Text that does not fit
// throws, empty text included.
std::any DateTimeOffsetConverter::ConvertFromString(std::string_view text, TypeId) const {
  const std::string_view t = Trim(text);
  size_t pos = 0;
  int y, mo, d, h = 0, mi = 0, s = 0;
  std::int64_t ticks = 0;
  bool ok = ReadDigits(t, pos, 4, y) && Expect(t, pos, '-') && ReadDigits(t, pos, 2, mo) && Expect(t, pos, '-') &&
            ReadDigits(t, pos, 2, d);
  if (ok && pos < t.size() && (t[pos] == 'T' || t[pos] == ' ')) {
    ++pos;
    ok = ReadDigits(t, pos, 2, h) && Expect(t, pos, ':') && ReadDigits(t, pos, 2, mi);
    if (ok && pos < t.size() && t[pos] == ':') {
      ++pos;
      ok = ReadDigits(t, pos, 2, s);
      if (ok && pos < t.size() && t[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
          // Digits after the seventh are consumed but dropped, without rounding: ".123456789"
          // gives 1234567 ticks.
          if (digits < 7) ticks = ticks * 10 + (t[pos] - '0');
          ++digits;
          ++pos;
        }
        ok = digits > 0;
        // Short fractions are scaled up to seven digits, so ".5" becomes 5000000 ticks, which is
        // half a second.
        for (; digits < 7; ++digits) ticks *= 10;
      }
    }
  }
  std::chrono::minutes offset;
  bool hasOffset = false;
  if (ok) ok = ReadOffset(t, pos, offset, hasOffset);
  std::optional<SysTime> local = ok ? MakeTime(y, mo, d, h, mi, s, ticks) : std::nullopt;
  if (!local) throw ConversionError("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
  // The written clock time is local to the offset, so subtracting gives the universal moment:
  // 10:30 at +02:00 is stored as 08:30 with an offset of 120 minutes.
  return DateTimeOffset{*local - offset, offset};
}

// Writes the bytes in stored order as lower-case hexadecimal, with dashes before bytes 4, 6, 8 and
// 10. GuidConverter fills them in the same order, so its result prints back as the same digits.
std::string Guid::ToString() const {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0xF]);
  }
  return text;
}

std::any GuidConverter::ConvertFromString(std::string_view text, TypeId) const {
  std::string_view t = Trim(text);
  // Braces or parentheses are accepted only as a matching pair around the 36-character dashed
  // form, hence the length of 38.
  if (t.size() == 38 && ((t.front() == '{' && t.back() == '}') || (t.front() == '(' && t.back() == ')'))) {
    t = t.substr(1, 36);
  }
  std::string hex;
  if (t.size() == 36) {
    for (size_t i = 0; i < t.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      // One comparison covers both faults: a dash missing from its place and a dash where a digit
      // belongs.
      if (dash != (t[i] == '-')) throw ConversionError("Unrecognized Guid format.");
      if (!dash) hex.push_back(t[i]);
    }
  } else if (t.size() == 32) {
    hex = std::string(t);
  } else {
    throw ConversionError("Unrecognized Guid format.");
  }
  Guid guid;
  // `hex` holds exactly 32 characters on either path, so the two indexes stay in range for all 16
  // bytes.
  for (size_t i = 0; i < 16; ++i) {
    const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw ConversionError("Unrecognized Guid format.");
    guid.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return guid;
}

std::any UriConverter::ConvertFromString(std::string_view text, TypeId type) const {
  const size_t colon = text.find(':');
  // A scheme must start with a letter and have something after its colon. The first character is
  // checked here, so the loop below starts at 1.
  bool absolute = colon != std::string_view::npos && colon > 0 && colon + 1 < text.size() &&
                  ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
  for (size_t i = 1; absolute && i < colon; ++i) {
    const char c = text[i];
    absolute =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  }
  // A blank anywhere rules out the direct reading; such text goes to the JSON converter along with
  // text that has no scheme.
  for (char c : text)
    if (IsBlank(c)) absolute = false;
  if (absolute) return Uri{std::string(text)};
  return DefaultTypeConverter::ConvertFromString(text, type);
}

ByteArrayConverter::ByteArrayConverter(ByteArrayConverterOptions options) : options_(options) {
  const bool base64 = HasFlag(options, ByteArrayConverterOptions::Base64);
  const bool hex = HasFlag(options, ByteArrayConverterOptions::Hexadecimal) ||
                   HasFlag(options, ByteArrayConverterOptions::HexDashes) ||
                   HasFlag(options, ByteArrayConverterOptions::HexInclude0x);
  // The two encodings share characters, so "ABCD" is valid as either. A mixed configuration is
  // refused at construction instead of being guessed at for each cell.
  if (base64 && hex) {
    throw std::invalid_argument(
        "ByteArrayConverter must be configured exclusively with HexDecimal options, or exclusively with Base64 "
        "options.  Was " +
        OptionNames(options) + " (Parameter 'options')");
  }
  const bool dashes = HasFlag(options, ByteArrayConverterOptions::HexDashes);
  // Counts the characters used per byte, two digits plus a possible dash. ConvertFromString tests
  // it for 3 to know whether dashes are expected.
  byteLength_ = dashes ? 3 : 2;
  hexStringPrefix_ = dashes ? "-" : "";
}

std::any ByteArrayConverter::ConvertFromString(std::string_view text, TypeId type) const {
  ByteArray bytes;
  if (HasFlag(options_, ByteArrayConverterOptions::Base64)) {
    if (DecodeBase64(text, bytes)) return bytes;
    return DefaultTypeConverter::ConvertFromString(text, type);
  }
  std::string_view t = text;
  // The prefix is skipped whenever it is present, whatever the hexadecimal options say. Empty text
  // passes straight through the loop and gives an empty array.
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2);
  const bool dashes = byteLength_ == 3;
  size_t pos = 0;
  while (pos < t.size()) {
    // An odd digit at the end cannot make a byte, so the whole text goes to the JSON converter and
    // the bytes read so far are dropped.
    if (pos + 2 > t.size()) return DefaultTypeConverter::ConvertFromString(text, type);
    const int hi = HexValue(t[pos]), lo = HexValue(t[pos + 1]);
    if (hi < 0 || lo < 0) return DefaultTypeConverter::ConvertFromString(text, type);
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    pos += 2;
    if (dashes && pos < t.size()) {
      if (t[pos] != hexStringPrefix_[0]) return DefaultTypeConverter::ConvertFromString(text, type);
      ++pos;
    }
  }
  return bytes;
}

// Tries a number first, then member names, then JSON. Without a shape that can make the enum from
// an integer, only the JSON reading is left.
std::any EnumConverter::ConvertFromString(std::string_view text, TypeId type) const {
  const CsvTypeShape* shape = TypeConverterCache::FindShape(type);
  if (shape && shape->fromInteger) {
    std::int64_t number = 0;
    if (ParseInteger(text, number)) return shape->fromInteger(number);
    if (!shape->enumNames.empty() && !text.empty()) {
      std::int64_t combined = 0;
      bool all = true;
      size_t count = 0;
      // Names are matched exactly, case included, with blanks around each part ignored. For a
      // flags enum with A = 1 and B = 4, "A, B" combines to 5.
      for (std::string_view part : SplitCell(text, ',')) {
        const std::string_view name = Trim(part);
        bool found = false;
        for (const auto& [memberName, value] : shape->enumNames) {
          if (memberName == name) {
            combined |= value;
            found = true;
            break;
          }
        }
        all = all && found;
        ++count;
      }
      // One unknown name rejects the whole cell, and several names are accepted only for a flags
      // enum, so a plain enum never receives a combined value.
      if (all && (count == 1 || shape->flags)) return shape->fromInteger(combined);
    }
  }
  return DefaultTypeConverter::ConvertFromString(text, type);
}

// Handed out for types with the Enumerable rule, so the failure appears when a cell is read and
// not when the converter is looked up.
std::any EnumerableConverter::ConvertFromString(std::string_view, TypeId) const {
  throw ConversionError(
      "Converting IEnumerable types is not supported for a single field. If you want to do this, create your own "
      "ITypeConverter and register it in the TypeConverterFactory by calling AddConverter.");
}

// Splits without trimming or dropping empty parts: "a,,b" gives three parts, "a," gives two and
// empty text gives one empty part. The parts are views into `text`, so they must not outlive it.
std::vector<std::string_view> SplitCell(std::string_view text, char delimiter) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

namespace {
// Throws on a part that is not a number, so one bad component fails the whole vector instead of
// becoming zero.
float ParseVectorPart(std::string_view part) {
  float value = 0;
  if (!platform::TryParseFloat(part, value)) throw ConversionError("Input string was not in a correct format.");
  return value;
}
}  // namespace

// An empty cell is no value, whereas too few parts is an error with its own exception type. Parts
// after the second are ignored without being parsed.
std::any Vector2Converter::ConvertFromString(std::string_view text, TypeId) const {
  if (text.empty()) return {};
  const auto parts = SplitCell(text, delimiter_);
  if (parts.size() < 2) throw MissingPartError("Index was outside the bounds of the array.");
  return platform::Vector2(ParseVectorPart(parts[0]), ParseVectorPart(parts[1]));
}

// Works like the two-part version but needs three parts; a cell with only two throws
// MissingPartError rather than taking zero for the last.
std::any Vector3Converter::ConvertFromString(std::string_view text, TypeId) const {
  if (text.empty()) return {};
  const auto parts = SplitCell(text, delimiter_);
  if (parts.size() < 3) throw MissingPartError("Index was outside the bounds of the array.");
  return platform::Vector3(ParseVectorPart(parts[0]), ParseVectorPart(parts[1]), ParseVectorPart(parts[2]));
}

}  // namespace datatables
