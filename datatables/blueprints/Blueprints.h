#pragma once
/// Blueprint tables: CSV text read into keyed row tables and name-value tables, with member lists
/// from the type registry and cells through the shared converter cache.

#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "datatables/converters/TypeConverters.h"
#include "platform/core/Format.h"
#include "platform/csv/CsvReader.h"
#include "platform/di/TypeRegistry.h"

namespace datatables {

enum class BlueprintScope { Client = 0, Server = 1, Both = 2, CLI = 3 };

/// On a table class: its CSV name (without extension) and where it is read from.
struct BlueprintReaderAttribute {
  std::string DataPath;
  bool IsLoadFromResource = false;
  datatables::BlueprintScope BlueprintScope = BlueprintScope::Client;
};
/// On a record class or a table class: the key column's name.
struct CsvHeaderKeyAttribute {
  std::string HeaderKey;
};
/// On a record member: its value is a record of its own, read from the same row.
struct NestedBlueprintAttribute {};

/// Reads a whole record from the current row, in place of the member-by-member reading.
class ICustomTypeConverter {
 public:
  virtual ~ICustomTypeConverter() = default;
  /// The record (a pointer to the record type), or null when the row makes none.
  [[nodiscard]] virtual std::shared_ptr<void> ConvertFromCsv(platform::CsvReader& reader) = 0;
};
struct CustomTypeConverterAttribute {
  std::shared_ptr<ICustomTypeConverter> TypeConverter;
};

/// A record member with no column of its name, or a cell with too few parts.
class FieldDontExistInBlueprint : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// Any other failure while reading a row.
class BlueprintReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// A key that the table does not hold.
class BlueprintDataInvalid : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Every table class.
class IGenericBlueprintReader {
 public:
  virtual ~IGenericBlueprintReader() = default;
  /// Reads the whole text; throws on the first row that cannot be read (rows before it stay).
  virtual void DeserializeFromCsv(std::string_view rawCsv) = 0;
  /// The same, for text read from the file `source`: its errors and warnings name that file too.
  void DeserializeFromCsv(std::string_view rawCsv, std::string source);

 protected:
  /// The file being read, named in read errors; empty outside a named read.
  [[nodiscard]] const std::string& Source() const { return source_; }

 private:
  std::string source_;
};

/// Shared state of the table readers: the converter cache and the member lists by type.
class CsvHelper {
 public:
  static TypeConverterCache& Converters();
  /// Public fields then public properties of `type`, base classes first; gathered once per type.
  static const std::vector<const platform::MemberInfo*>& GetAllFieldAndProperties(TypeId type);
  /// The named column's text in the current row; logs "GetField - " and gives "" on failure.
  static std::string GetField(const platform::CsvReader& reader, std::string_view name);
  /// The cell at `index` converted to `type`.
  static std::any GetField(const platform::CsvReader& reader, TypeId type, size_t index);
  /// The named column converted to `T`; a missing column throws `FieldDontExistInBlueprint`.
  template <class T>
  static T GetField(const platform::CsvReader& reader, std::string_view name);
  /// How other subsystems add converters, before their table is read.
  static void RegisterTypeConverter(TypeId type, std::shared_ptr<ITypeConverter> converter);
  static platform::CsvOptions CsvDataReaderOptions() { return platform::CsvOptions{}; }
};

/// What a sub-table member needs: a way to make an empty collection and see it as `IBlueprintCollection`.
struct SubTableShape {
  std::function<std::pair<std::any, IBlueprintCollection*>()> make;
};
void AddSubTableShape(TypeId memberType, SubTableShape shape);
[[nodiscard]] const SubTableShape* FindSubTableShape(TypeId memberType);

/// Reads one record of `recordType` from the current row.
class BlueprintRecordReader {
 public:
  BlueprintRecordReader(TypeId blueprintType, TypeId recordType);
  /// The record (a pointer to the record type), or null when the row's key cell is empty.
  [[nodiscard]] std::shared_ptr<void> GetRecord(platform::CsvReader& reader);
  [[nodiscard]] const std::string& RequireKey() const { return requireKey_; }
  /// Forgets the sub-tables that rows with an empty key feed; called when a new read starts.
  void ResetCurrentSubTables() {
    listBlueprintCollections_.clear();
    currentSubTableOwners_.clear();
  }

 private:
  void SetMember(void* record, const platform::MemberInfo& member, std::any value) const;

  TypeId blueprintType_;
  TypeId recordType_;
  const platform::TypeInfo* recordInfo_ = nullptr;
  std::vector<const platform::MemberInfo*> fieldAndProperties_;
  /// Converters of `fieldAndProperties_`, looked up once so rows take no lock on the shared cache.
  std::vector<std::shared_ptr<ITypeConverter>> memberConverters_;
  std::string tableName_;
  std::function<std::shared_ptr<void>()> createRecord_;
  std::vector<const platform::MemberInfo*> blueprintCollectionMemberInfos_;
  std::vector<IBlueprintCollection*> listBlueprintCollections_;
  /// Keeps the sub-tables above alive even when their record is dropped by a new read.
  std::vector<std::any> currentSubTableOwners_;
  std::vector<std::pair<const platform::MemberInfo*, std::unique_ptr<BlueprintRecordReader>>> nestedReaders_;
  std::string requireKey_;
  std::shared_ptr<ICustomTypeConverter> customTypeConverter_;
};

/// Logs a warning naming the table, file and line when the row has more cells than the header: they are dropped.
void WarnExtraCells(const platform::CsvReader& reader, const std::type_info& table, const std::string& source = {});
/// Rethrows the current read error with the table, the file (when known) and the row's line added. A missing
/// field stays a `FieldDontExistInBlueprint`; everything else (a CSV syntax error included) becomes a
/// `BlueprintReadError`.
[[noreturn]] void RethrowAtLine(const platform::CsvReader& reader, const std::type_info& table,
                                const std::string& source = {});

/// A display name of a table object's class: its registered simple name.
[[nodiscard]] std::string BlueprintName(const std::type_info& type, bool full = false);

/// A dictionary of records by key, in row order; also a sub-table.
template <class TKey, class TRecord>
class BlueprintByRow : public IBlueprintCollection {
 public:
  using Entry = std::pair<TKey, std::shared_ptr<TRecord>>;

  void Add(platform::CsvReader& reader) override {
    std::shared_ptr<void> record = RecordReader().GetRecord(reader);
    if (!record) return;
    TKey key = ReadKey(reader);
    if (index_.contains(key)) {
      throw BlueprintReadError("An item with the same key has already been added. Key: " +
                               platform::Format("{0}", key));
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::static_pointer_cast<TRecord>(std::move(record)));
  }
  virtual void CleanUp() {
    entries_.clear();
    index_.clear();
  }

  [[nodiscard]] size_t Count() const { return entries_.size(); }
  [[nodiscard]] bool ContainsKey(const TKey& key) const { return index_.contains(key); }
  [[nodiscard]] const TRecord* TryGetValue(const TKey& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second.get();
  }
  [[nodiscard]] std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    for (const auto& e : entries_) keys.push_back(e.first);
    return keys;
  }
  /// The records in row order.
  [[nodiscard]] std::vector<const TRecord*> Values() const {
    std::vector<const TRecord*> values;
    values.reserve(entries_.size());
    for (const auto& e : entries_) values.push_back(e.second.get());
    return values;
  }
  /// Records in row order.
  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }

 protected:
  BlueprintRecordReader& RecordReader() {
    // Made on first use: only then is the object's own concrete class known.
    if (!blueprintRecordReader_) {
      blueprintRecordReader_ = std::make_unique<BlueprintRecordReader>(TypeId(typeid(*this)), TypeId::Of<TRecord>());
    }
    return *blueprintRecordReader_;
  }

 private:
  /// The key cell converted like any cell. The converter is looked up once per table, not once per row:
  /// the shared cache's lock and reference count would otherwise be touched by every parsing thread on every row.
  TKey ReadKey(const platform::CsvReader& reader) {
    const std::string& name = RecordReader().RequireKey();
    auto index = reader.GetFieldIndex(name);
    if (!index) throw FieldDontExistInBlueprint("Field with name '" + name + "' does not exist.");
    if (!keyConverter_) keyConverter_ = CsvHelper::Converters().GetConverter(TypeId::Of<TKey>());
    std::any value = keyConverter_->ConvertFromString(reader.Cell(*index), TypeId::Of<TKey>());
    if (!value.has_value()) return TKey{};
    return std::any_cast<TKey>(std::move(value));
  }

  std::unique_ptr<BlueprintRecordReader> blueprintRecordReader_;
  std::shared_ptr<ITypeConverter> keyConverter_;
  std::vector<Entry> entries_;
  std::unordered_map<TKey, size_t> index_;
};

/// A keyed row table.
template <class TKey, class TRecord>
class GenericBlueprintReaderByRow : public BlueprintByRow<TKey, TRecord>, public IGenericBlueprintReader {
 public:
  using IGenericBlueprintReader::DeserializeFromCsv;
  void DeserializeFromCsv(std::string_view rawCsv) override {
    this->CleanUp();
    this->RecordReader().ResetCurrentSubTables();
    platform::CsvReader reader(rawCsv, CsvHelper::CsvDataReaderOptions());
    try {
      while (reader.Read()) {
        WarnExtraCells(reader, typeid(*this), this->Source());
        this->Add(reader);
      }
    } catch (...) {
      RethrowAtLine(reader, typeid(*this), this->Source());
    }
  }
  /// The record under `id`; throws "Blueprint {0} doesn't contain Id {1}" when absent.
  [[nodiscard]] virtual const TRecord& GetDataById(const TKey& id) const {
    if (const TRecord* record = this->TryGetValue(id)) return *record;
    throw BlueprintDataInvalid(
        platform::Format("Blueprint {0} doesn't contain Id {1}", BlueprintName(typeid(*this)), id));
  }
  const TRecord& operator[](const TKey& id) const { return GetDataById(id); }
};

/// A name-value table: each row sets one member of the table object itself.
class GenericBlueprintReaderByCol : public IGenericBlueprintReader {
 public:
  using IGenericBlueprintReader::DeserializeFromCsv;
  void DeserializeFromCsv(std::string_view rawCsv) override;
};

template <class Table>
void EnsureSubTable() {
  static_assert(std::is_base_of_v<IBlueprintCollection, Table>);
  AddSubTableShape(TypeId::Of<std::shared_ptr<Table>>(), SubTableShape{[] {
                     auto table = std::make_shared<Table>();
                     IBlueprintCollection* collection = table.get();
                     return std::pair<std::any, IBlueprintCollection*>(std::any(table), collection);
                   }});
}

template <class T>
T CsvHelper::GetField(const platform::CsvReader& reader, std::string_view name) {
  auto index = reader.GetFieldIndex(name);
  if (!index) throw FieldDontExistInBlueprint("Field with name '" + std::string(name) + "' does not exist.");
  std::any value = GetField(reader, TypeId::Of<T>(), *index);
  if (!value.has_value()) return T{};
  return std::any_cast<T>(std::move(value));
}

}  // namespace datatables
