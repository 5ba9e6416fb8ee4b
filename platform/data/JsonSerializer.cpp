/*
 * Turns objects into JSON and back by walking the members that a type registry lists for them, and
 * converts UTC times to and from ISO text. The entry points build a JsonContext and hand the root
 * to WriteObject or ReadObject. Members with an address go on through WriteValue or ReadValue,
 * which prefer a codec from the shared JsonCodecs table and otherwise recurse into a registered
 * type; the other properties pass through a std::any and need a codec. The context is shared down
 * the recursion, and its path says where in the document an error arose.
 */
#include "platform/data/JsonSerializer.h"

#include <cstdio>

#include "platform/core/IsoDate.h"

namespace platform {

JsonCodecs& JsonCodecs::Instance() {
  static JsonCodecs* codecs = new JsonCodecs();  // never destroyed: read until the very end
  return *codecs;
}

JsonCodecs::JsonCodecs() {
  // The pointer argument only lets the lambda deduce V; it is null and is not read.
  auto add = [this]<class V>(V*) { codecs_.emplace(TypeId::Of<V>(), Make<V>()); };
  add(static_cast<bool*>(nullptr));
  add(static_cast<int*>(nullptr));
  add(static_cast<unsigned*>(nullptr));
  add(static_cast<std::int64_t*>(nullptr));
  add(static_cast<std::uint64_t*>(nullptr));
  add(static_cast<float*>(nullptr));
  add(static_cast<double*>(nullptr));
  add(static_cast<std::string*>(nullptr));
  add(static_cast<std::chrono::system_clock::time_point*>(nullptr));
}

const JsonCodec* JsonCodecs::Find(TypeId type) const {
  // Lookups share the lock, while Add takes it exclusively. The result points into the table
  // rather than to a copy, and callers use it after the lock is released.
  std::shared_lock lock(mutex_);
  auto it = codecs_.find(type);
  return it == codecs_.end() ? nullptr : &it->second;
}

void JsonCodecs::Add(TypeId type, JsonCodec codec, bool replace) {
  std::unique_lock lock(mutex_);
  // Without replace, a codec already present for the type stays and the new one is dropped.
  if (replace)
    codecs_.insert_or_assign(type, std::move(codec));
  else
    codecs_.try_emplace(type, std::move(codec));
}

void JsonSerializer::Fail(const JsonContext& ctx, const std::string& what) {
  throw JsonReadError((ctx.path.empty() ? std::string("document") : ctx.path) + ": " + what);
}

namespace {

// Keeps ctx.writing equal to the chain of objects being written, outermost first; the destructor
// also pops when writing a member throws.
struct WritingScope {
  JsonContext& ctx;
  WritingScope(JsonContext& c, const void* object) : ctx(c) { ctx.writing.push_back(object); }
  ~WritingScope() { ctx.writing.pop_back(); }
};

// Gives the key of a member, or null to leave it out, for writing and reading alike, so both agree
// on the names. Ignoring wins over renaming, and a rename also lets in a member that is not
// public.
const std::string* JsonName(const MemberInfo& member) {
  if (member.attributes.Has<JsonIgnoreAttribute>()) return nullptr;
  if (auto* renamed = member.attributes.Get<JsonPropertyAttribute>()) return &renamed->name;
  return member.isPublic ? &member.name : nullptr;
}

}  // namespace

Json JsonSerializer::WriteObject(const TypeInfo& type, const void* instance, JsonContext& ctx) {
  WritingScope open(ctx, instance);
  Json object = Json::object();
  for (const auto& bound : ctx.registry->AllMembers(type.id, const_cast<void*>(instance))) {
    const MemberInfo& member = *bound.member;
    const std::string* name = JsonName(member);
    if (!name) continue;
    json_detail::PathScope scope(ctx, "." + *name);
    Json value;
    if (member.HasAddress()) {
      value = WriteValue(member.declaredType, member.constAddress(bound.instance), ctx);
    } else {
      const JsonCodec* codec = JsonCodecs::Instance().Find(member.declaredType);
      if (!codec)
        throw JsonWriteError(ctx.path + ": property of type " + ctx.registry->NameOf(member.declaredType) +
                             " has no JSON form");
      std::any held = member.get(bound.instance);
      value = codec->write(codec->anyAddress(held), ctx);
    }
    // A discarded value leaves the key out altogether, which is not the same as writing null.
    if (!value.is_discarded()) object[*name] = std::move(value);
  }
  return object;
}

// Members are stored one at a time, so when one throws, those read before it keep their new
// values.
void JsonSerializer::ReadObject(const Json& json, const TypeInfo& type, void* instance, JsonContext& ctx) {
  if (!json.is_object()) Fail(ctx, "expected an object for " + type.name);
  for (const auto& bound : ctx.registry->AllMembers(type.id, instance)) {
    const MemberInfo& member = *bound.member;
    const std::string* name = JsonName(member);
    if (!name) continue;
    auto found = json.find(*name);
    if (found == json.end()) continue;  // an older document: keep the default
    json_detail::PathScope scope(ctx, "." + *name);
    if (member.HasAddress()) {
      ReadValue(*found, member.declaredType, member.address(bound.instance), ctx);
    } else if (!member.IsReadOnly()) {
      const JsonCodec* codec = JsonCodecs::Instance().Find(member.declaredType);
      if (!codec) Fail(ctx, "property of type " + ctx.registry->NameOf(member.declaredType) + " has no JSON form");
      // The current value gives the codec something to read into; the change reaches the object
      // only through the set below.
      std::any held = member.get(bound.instance);
      codec->read(*found, codec->anyAddress(held), ctx);
      member.set(bound.instance, held);
    }
    // Read-only properties are written for readers of the document and ignored here.
  }
}

// The codec is asked first, so a registered type that also has one is written in the codec's form.
// ReadValue uses the same order, and the two must change together or documents stop reading back.
Json JsonSerializer::WriteValue(TypeId declared, const void* value, JsonContext& ctx) {
  if (const JsonCodec* codec = JsonCodecs::Instance().Find(declared)) return codec->write(value, ctx);
  if (const TypeInfo* type = ctx.registry->Find(declared)) return WriteObject(*type, value, ctx);
  throw JsonWriteError((ctx.path.empty() ? std::string("document") : ctx.path) + ": type " +
                       ctx.registry->NameOf(declared) + " has no JSON form (register it or its member with JsonType)");
}

void JsonSerializer::ReadValue(const Json& json, TypeId declared, void* value, JsonContext& ctx) {
  if (const JsonCodec* codec = JsonCodecs::Instance().Find(declared)) return codec->read(json, value, ctx);
  if (const TypeInfo* type = ctx.registry->Find(declared)) return ReadObject(json, *type, value, ctx);
  Fail(ctx, "type " + ctx.registry->NameOf(declared) + " has no JSON form");
}

// Tries the full name, then the simple name, which counts only when exactly one type bears it; an
// ambiguous one is reported as unknown. The checks after that ensure the caller gets a type that
// fits declared and has a createDefault.
const TypeInfo& JsonSerializer::ResolveTag(const std::string& tag, TypeId declared, JsonContext& ctx) {
  const TypeInfo* type = ctx.registry->FindByFullName(tag);
  if (!type) {
    auto byName = ctx.registry->FindByName(tag);
    if (byName.size() == 1) type = byName.front();
  }
  if (!type) Fail(ctx, "unknown type tag \"" + tag + "\"");
  if (!ctx.registry->IsAssignable(type->id, declared))
    Fail(ctx, "type tag \"" + tag + "\" is not a " + ctx.registry->NameOf(declared));
  if (type->isAbstract || !type->createDefault) Fail(ctx, "type tag \"" + tag + "\" names a type that cannot be made");
  return *type;
}

std::string JsonSerializer::Serialize(TypeId type, const void* instance) const { return ToJson(type, instance).dump(); }

Json JsonSerializer::ToJson(TypeId type, const void* instance) const {
  JsonContext ctx{registry_, {}, {}};
  // The root goes straight to WriteObject, so a codec for its own type is not consulted;
  // PopulateJson treats the root the same way.
  return WriteObject(registry_->Get(type), instance, ctx);
}

bool JsonSerializer::Populate(std::string_view text, TypeId type, void* instance) const {
  Json json;
  try {
    // Parsing finishes before the instance is touched, so malformed text leaves it as it was.
    json = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw JsonReadError(std::string("not JSON: ") + e.what());
  }
  return PopulateJson(json, type, instance);
}

bool JsonSerializer::PopulateJson(const Json& json, TypeId type, void* instance) const {
  // A document that is just null changes nothing, and false tells the caller so.
  if (json.is_null()) return false;
  JsonContext ctx{registry_, {}, {}};
  try {
    ReadObject(json, registry_->Get(type), instance, ctx);
  } catch (const Json::exception& e) {
    // JSON library errors, such as a string where a codec wants a number, leave as JsonReadError
    // like the failures found here.
    Fail(ctx, e.what());
  } catch (const std::bad_any_cast&) {
    Fail(ctx, "member value of the wrong type");
  }
  return true;
}

std::shared_ptr<void> JsonSerializer::Deserialize(std::string_view text, TypeId type) const {
  const TypeInfo& info = registry_->Get(type);
  Json json;
  try {
    json = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw JsonReadError(std::string("not JSON: ") + e.what());
  }
  // Tested before createDefault, so null is accepted even for a type that cannot be made. It also
  // means PopulateJson below cannot return false.
  if (json.is_null()) return nullptr;
  if (!info.createDefault) throw JsonReadError(info.name + " cannot be made (abstract or no default constructor)");
  std::shared_ptr<void> made = info.createDefault();
  PopulateJson(json, type, made.get());
  return made;
}

// ---- dates ----

std::string FormatUtc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(time.time_since_epoch()).count();
  std::int64_t secs = ns / 1'000'000'000;
  std::int64_t frac = ns % 1'000'000'000;
  // Division truncates toward zero, so times before 1970 are floored by hand. For -1 ns, secs 0
  // and frac -1 become -1 and 999999999; the day split then gives dayCount -1 and rem 86399,
  // printed as 1969-12-31T23:59:59.999999999Z.
  if (frac < 0) {
    frac += 1'000'000'000;
    secs -= 1;
  }
  std::int64_t dayCount = secs / 86400, rem = secs % 86400;
  if (rem < 0) {
    rem += 86400;
    dayCount -= 1;
  }
  year_month_day ymd{sys_days{days{dayCount}}};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%09lldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(rem / 3600),
                static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60), static_cast<long long>(frac));
  return text;
}

std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text) {
  using namespace std::chrono;
  auto fields = ParseIsoDate(text);
  if (!fields) return std::nullopt;
  const auto [y, mo, d, h, mi, s, frac, utc] = *fields;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  std::int64_t secs =
      static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + s;
  // Built without overflow at the ends of the clock's range.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min(),
                         kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kGiga = 1'000'000'000;
  std::int64_t ns;
  // Negative times are built from one second higher plus a non-positive rest. The lowest count,
  // -9223372036854775808, has secs -9223372037 and frac 145224192: secs * kGiga would overflow,
  // but whole -9223372036 and part -854775808 just fit.
  if (secs < 0) {
    std::int64_t whole = secs + 1, part = frac - kGiga;  // both non-positive
    if (whole < kMin / kGiga || (whole == kMin / kGiga && part < kMin % kGiga)) return std::nullopt;
    ns = whole * kGiga + part;
  } else {
    // The limit is tested by quotient and remainder before multiplying: at secs 9223372036, a frac
    // up to 854775807 is accepted.
    if (secs > kMax / kGiga || (secs == kMax / kGiga && frac > kMax % kGiga)) return std::nullopt;
    ns = secs * kGiga + frac;
  }
  // Where system_clock ticks more coarsely than nanoseconds, this cast drops the finer digits.
  return system_clock::time_point(duration_cast<system_clock::duration>(nanoseconds(ns)));
}

}  // namespace platform
