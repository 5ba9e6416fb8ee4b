/*
 * Turns CSV text into typed table objects through the type registry. Member lists, converters and
 * sub-table shapes are held in process-wide stores looked up by type. A record reader sorts a
 * record's members into plain fields, nested records and sub-tables when it is built, then uses
 * that plan for each row. Sub-table shapes therefore have to be added before a reader is built for
 * a record that uses them, or the member is taken for another kind. Tables read by column skip the
 * record reader and set their own members from name and value rows.
 */
#include "datatables/blueprints/Blueprints.h"

#include <utility>

#include "platform/core/Console.h"

namespace datatables {
namespace {

using platform::MemberInfo;
using platform::TypeRegistry;

// Lookups share the mutex and only an insertion takes it alone, so threads asking for known types
// do not hold each other up.
struct MemberCache {
  std::shared_mutex mutex;
  std::unordered_map<TypeId, std::unique_ptr<std::vector<const MemberInfo*>>, platform::TypeIdHash> lists;
};
// A function-local static is built on first use, so it is ready even when called during the
// start-up of another source file.
MemberCache& Members() {
  static MemberCache cache;
  return cache;
}

// Entries are added but not erased, and an unordered_map keeps its elements in place when it
// grows. Pointers from FindSubTableShape therefore stay valid after the lock is released.
struct SubTables {
  std::shared_mutex mutex;
  std::unordered_map<TypeId, SubTableShape, platform::TypeIdHash> shapes;
};
SubTables& SubTableShapes() {
  static SubTables table;
  return table;
}

/// The address of the subobject that declares `member` inside an object of `type`.
void* MemberInstance(void* object, TypeId type, const MemberInfo& member) {
  // A member inherited from a base may need a different address, because a base subobject does not
  // have to start where the whole object does.
  if (member.declaringType == type) return object;
  return TypeRegistry::Instance().Cast(object, type, member.declaringType);
}

}  // namespace

TypeConverterCache& CsvHelper::Converters() {
  static TypeConverterCache cache;
  return cache;
}

void CsvHelper::RegisterTypeConverter(TypeId type, std::shared_ptr<ITypeConverter> converter) {
  Converters().AddConverter(type, std::move(converter));
}

// Returns public members only, fields before properties, each group in registry order: property A,
// field B, field C come back as B, C, A. The order matters because BlueprintRecordReader may take
// the first plain member as the key.
const std::vector<const MemberInfo*>& CsvHelper::GetAllFieldAndProperties(TypeId type) {
  MemberCache& cache = Members();
  {
    std::shared_lock lock(cache.mutex);
    if (auto it = cache.lists.find(type); it != cache.lists.end()) return *it->second;
  }
  // The list is built without the lock. Two threads may build the same one, in which case
  // try_emplace keeps the first and both get a reference to it.
  auto list = std::make_unique<std::vector<const MemberInfo*>>();
  std::vector<const MemberInfo*> properties;
  for (const MemberInfo* member : TypeRegistry::Instance().AllMembers(type)) {
    if (!member->isPublic) continue;
    (member->kind == platform::MemberKind::Field ? *list : properties).push_back(member);
  }
  list->insert(list->end(), properties.begin(), properties.end());
  std::unique_lock lock(cache.mutex);
  // Lists are never replaced, so references handed out stay valid.
  return *cache.lists.try_emplace(type, std::move(list)).first->second;
}

// A missing column gives an empty string, just like an empty cell, and differs only by the logged
// error. GetRecord therefore treats a row without the key column as a row with an empty key.
std::string CsvHelper::GetField(const platform::CsvReader& reader, std::string_view name) {
  if (auto text = reader.TryGetField(name)) return std::string(*text);
  platform::Console::LogError("GetField - " + std::string(name) + ":" + "Field with name '" + std::string(name) +
                              "' does not exist.");
  return {};
}

std::any CsvHelper::GetField(const platform::CsvReader& reader, TypeId type, size_t index) {
  return Converters().GetConverter(type)->ConvertFromString(reader.Cell(index), type);
}

// The first shape added for a type stays; a later one for the same type is ignored.
void AddSubTableShape(TypeId memberType, SubTableShape shape) {
  SubTables& table = SubTableShapes();
  std::unique_lock lock(table.mutex);
  table.shapes.try_emplace(memberType, std::move(shape));
}

// Null means the type is not a sub-table, which is how the record reader's constructor tells such
// members apart.
const SubTableShape* FindSubTableShape(TypeId memberType) {
  SubTables& table = SubTableShapes();
  std::shared_lock lock(table.mutex);
  auto it = table.shapes.find(memberType);
  return it == table.shapes.end() ? nullptr : &it->second;
}

namespace {
/// " (line N)", or " (<file>, line N)" when the file is known.
std::string AtLine(const platform::CsvReader& reader, const std::string& source) {
  const std::string line = "line " + std::to_string(reader.LineNumber());
  return " (" + (source.empty() ? line : source + ", " + line) + ")";
}
}  // namespace

void IGenericBlueprintReader::DeserializeFromCsv(std::string_view rawCsv, std::string source) {
  // Puts the previous source name back on every way out, exceptions included, so that a later
  // parse without a name does not report this one.
  struct Restore {
    std::string& field;
    std::string old;
    ~Restore() { field = std::move(old); }
  } restore{source_, std::exchange(source_, std::move(source))};
  DeserializeFromCsv(rawCsv);
}

// Only surplus cells are reported: with 3 header names, a row of 5 cells is logged and a row of 2
// is not. Reading goes on either way.
void WarnExtraCells(const platform::CsvReader& reader, const std::type_info& table, const std::string& source) {
  const size_t columns = reader.Header().size();
  if (reader.CellCount() <= columns) return;
  const std::string where = source.empty() ? "" : source + ", ";
  platform::Console::LogWarning(BlueprintName(table, true) + ": " + where + "line " +
                                std::to_string(reader.LineNumber()) + " has " + std::to_string(reader.CellCount()) +
                                " cells but the header names " + std::to_string(columns) +
                                "; the extra cells are ignored");
}

// Call it only from inside a catch block: the bare `throw` below raises the current exception
// again, and with none active the program would terminate. Exceptions not derived from
// std::exception pass through unchanged.
void RethrowAtLine(const platform::CsvReader& reader, const std::type_info& table, const std::string& source) {
  const std::string at = AtLine(reader, source);
  const std::string name = BlueprintName(table, true);
  // Messages that do not start with the table's name get it in front.
  auto named = [&name](const char* what) {
    std::string text = what;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return text.rfind(name, 0) == 0 ? text : name + " - " + text;
  };
  try {
    throw;
  } catch (const platform::CsvError& e) {
    // The syntax error names its own line.
    throw BlueprintReadError(named(e.what()) + (source.empty() ? "" : " (" + source + ")"));
  } catch (const FieldDontExistInBlueprint& e) {
    // Keeps its own type, so callers can still tell a missing field from other read errors.
    throw FieldDontExistInBlueprint(named(e.what()) + at);
  } catch (const BlueprintReadError& e) {
    throw BlueprintReadError(named(e.what()) + at);
  } catch (const std::exception& e) {
    throw BlueprintReadError(named(e.what()) + at);
  }
}

std::string BlueprintName(const std::type_info& type, bool full) {
  if (const platform::TypeInfo* info = TypeRegistry::Instance().Find(TypeId(type))) {
    return full ? info->FullName() : info->name;
  }
  // An unregistered type falls back to the compiler's own spelling, which differs between
  // platforms.
  return type.name();
}

BlueprintRecordReader::BlueprintRecordReader(TypeId blueprintType, TypeId recordType)
    : blueprintType_(blueprintType), recordType_(recordType) {
  TypeRegistry& registry = TypeRegistry::Instance();
  recordInfo_ = registry.Find(recordType);
  auto keyOf = [&](TypeId t) -> std::string {
    const platform::TypeInfo* info = registry.Find(t);
    const CsvHeaderKeyAttribute* key = info ? info->attributes.Get<CsvHeaderKeyAttribute>() : nullptr;
    return key ? key->HeaderKey : std::string();
  };
  // The key column is picked in order: the record type's attribute, the blueprint type's
  // attribute, then the first plain member found in the loop below. Sub-table and nested members
  // are never picked.
  requireKey_ = keyOf(recordType);
  if (requireKey_.empty()) requireKey_ = keyOf(blueprintType);

  for (const MemberInfo* member : CsvHelper::GetAllFieldAndProperties(recordType)) {
    if (FindSubTableShape(member->declaredType)) {
      blueprintCollectionMemberInfos_.push_back(member);
    } else if (member->attributes.Has<NestedBlueprintAttribute>()) {
      nestedReaders_.emplace_back(member,
                                  std::make_unique<BlueprintRecordReader>(member->declaredType, member->declaredType));
    } else {
      fieldAndProperties_.push_back(member);
      if (requireKey_.empty()) requireKey_ = member->name;
    }
  }
  // Runs parallel to fieldAndProperties_: GetRecord uses the same index for both, so their order
  // must stay in step.
  for (const MemberInfo* member : fieldAndProperties_) {
    memberConverters_.push_back(CsvHelper::Converters().GetConverter(member->declaredType));
  }
  const platform::TypeInfo* tableInfo = registry.Find(blueprintType);
  tableName_ = tableInfo ? tableInfo->FullName() : std::string(blueprintType.RawName());
  // The registered factory is copied here, so making a record needs no registry lookup per row;
  // the fallback looks the type up on each call.
  if (recordInfo_ && recordInfo_->createDefault) {
    createRecord_ = recordInfo_->createDefault;
  } else {
    createRecord_ = [recordType] { return TypeRegistry::Instance().CreateInstance(recordType); };
  }
  if (recordInfo_) {
    if (const auto* custom = recordInfo_->attributes.Get<CustomTypeConverterAttribute>()) {
      customTypeConverter_ = custom->TypeConverter;
    }
  }
}

// An empty value means the declared type's default. Read-only members throw, and for plain fields
// GetRecord adds the table and member name to the message.
void BlueprintRecordReader::SetMember(void* record, const MemberInfo& member, std::any value) const {
  if (!value.has_value()) value = TypeConverterCache::MakeDefault(member.declaredType);
  if (member.IsReadOnly()) throw BlueprintReadError("Property set method not found.");
  member.set(MemberInstance(record, recordType_, member), value);
}

// Returns null for a row with an empty key, unless a custom converter takes over the whole row.
// With keys "A", "", "" the first row makes a record and feeds its sub-tables; the other two
// return null but still add to A's sub-tables.
std::shared_ptr<void> BlueprintRecordReader::GetRecord(platform::CsvReader& reader) {
  if (customTypeConverter_) return customTypeConverter_->ConvertFromCsv(reader);

  std::shared_ptr<void> record;
  if (!CsvHelper::GetField(reader, requireKey_).empty()) {
    record = createRecord_();
    auto describe = [&](const MemberInfo& member, const std::exception& e) {
      return tableName_ + " - " + member.name + "- " + e.what();
    };
    for (size_t i = 0; i < fieldAndProperties_.size(); ++i) {
      const MemberInfo* member = fieldAndProperties_[i];
      try {
        auto index = reader.GetFieldIndex(member->name);
        // Unlike a missing key column, a missing field column is an error that stops the record.
        if (!index) throw FieldDontExistInBlueprint("Field with name '" + member->name + "' does not exist.");
        SetMember(record.get(), *member,
                  memberConverters_[i]->ConvertFromString(reader.Cell(*index), member->declaredType));
      } catch (const FieldDontExistInBlueprint& e) {
        throw FieldDontExistInBlueprint(describe(*member, e));
      } catch (const MissingPartError& e) {
        // A missing part of a compound value is reported as the same type as a missing column.
        throw FieldDontExistInBlueprint(describe(*member, e));
      } catch (const std::exception& e) {
        throw BlueprintReadError(describe(*member, e));
      }
    }
    if (!blueprintCollectionMemberInfos_.empty()) {
      // Has to come before the loop, which appends the new record's sub-tables to the lists that
      // later rows feed.
      ResetCurrentSubTables();
      for (const MemberInfo* member : blueprintCollectionMemberInfos_) {
        auto [value, collection] = FindSubTableShape(member->declaredType)->make();
        // The copy is taken before `value` is moved into the record; it stays in the reader beside
        // the raw collection pointer that later rows use.
        currentSubTableOwners_.push_back(value);
        SetMember(record.get(), *member, std::move(value));
        listBlueprintCollections_.push_back(collection);
      }
    }
    for (auto& [member, nestedReader] : nestedReaders_) {
      // The nested record is read from the same row with its own key column. If that cell is empty
      // the result is null and the member gets its default.
      std::shared_ptr<void> nested = nestedReader->GetRecord(reader);
      std::any value = TypeConverterCache::MakeDefault(member->declaredType);
      const platform::TypeInfo* nestedInfo = TypeRegistry::Instance().Find(member->declaredType);
      const CsvTypeShape* shape = TypeConverterCache::FindShape(member->declaredType);
      // The copy needs a record, a copy function and the address of the object inside the
      // std::any; if one is lacking, the default is stored.
      if (nested && nestedInfo && nestedInfo->copyAssign && shape && shape->anyAddress) {
        nestedInfo->copyAssign(nested.get(), shape->anyAddress(value));
      }
      SetMember(record.get(), *member, std::move(value));
    }
  }
  // Rows with an empty key feed the sub-tables of the latest record that had any.
  for (IBlueprintCollection* collection : listBlueprintCollections_) collection->Add(reader);
  return record;
}

// Each row is a member name in cell 0 and its value in cell 1, so "MaxLevel,50" sets MaxLevel.
// Unknown names are skipped, a repeated name overwrites the earlier value, and members without a
// row are left as they were.
void GenericBlueprintReaderByCol::DeserializeFromCsv(std::string_view rawCsv) {
  TypeRegistry& registry = TypeRegistry::Instance();
  const platform::ObjectRef self = registry.Describe(*this);
  if (!self.type) throw BlueprintReadError("Blueprint " + BlueprintName(typeid(*this)) + " is not registered");
  std::unordered_map<std::string_view, const MemberInfo*> byName;
  // If two members share a name the later one in the list wins, so a property replaces a field.
  for (const MemberInfo* member : CsvHelper::GetAllFieldAndProperties(self.type->id)) byName[member->name] = member;

  platform::CsvReader reader(rawCsv, CsvHelper::CsvDataReaderOptions());
  // Handles syntax errors from the reader only. Conversion errors are caught further down, where
  // the member's name is known.
  auto next = [&] {
    try {
      return reader.Read();
    } catch (const platform::CsvError&) {
      RethrowAtLine(reader, typeid(*this), Source());
    }
  };
  while (next()) {
    auto it = byName.find(reader.Cell(0));
    if (it == byName.end()) continue;
    const MemberInfo& member = *it->second;
    try {
      std::any value = CsvHelper::GetField(reader, member.declaredType, 1);
      if (!value.has_value()) value = TypeConverterCache::MakeDefault(member.declaredType);
      if (member.IsReadOnly()) throw BlueprintReadError("Property set method not found.");
      member.set(MemberInstance(self.address, self.type->id, member), value);
    } catch (const MissingPartError& e) {
      throw FieldDontExistInBlueprint(self.type->FullName() + " - " + member.name + "- " + e.what() +
                                      AtLine(reader, Source()));
    } catch (const std::exception& e) {
      throw BlueprintReadError(self.type->FullName() + " - " + member.name + "- " + e.what() +
                               AtLine(reader, Source()));
    }
  }
}

}  // namespace datatables
