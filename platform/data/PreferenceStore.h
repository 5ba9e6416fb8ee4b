#pragma once
/// The key-value preference store that keeps the player's saved data.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

/// String values by key. Changes are buffered until `Save`, which writes all of them at once:
/// after a crash the store holds either everything of one `Save` or nothing of it.
class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;
  /// The value under `key`, pending changes included; empty when nothing is stored.
  [[nodiscard]] virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, std::string value) = 0;
  [[nodiscard]] virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  /// Writes every pending change in one transaction. False (and the changes stay pending) when the write failed.
  [[nodiscard]] virtual bool Save() = 0;
  /// Why the last failed `Save` failed, for log lines; empty when the store cannot tell.
  [[nodiscard]] virtual std::string LastError() const { return {}; }
};

/// Keeps everything in memory; `Save` only counts. For tests.
class InMemoryPreferenceStore : public IPreferenceStore {
 public:
  [[nodiscard]] std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, std::string value) override;
  [[nodiscard]] bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  [[nodiscard]] bool Save() override;

  /// Makes the next `Save` calls fail, to test the callers' error paths.
  void SetFailSaves(bool fail);
  /// "saves are set to fail" while they are.
  [[nodiscard]] std::string LastError() const override;
  int SaveCount() const;
  /// The values as of the last successful `Save`.
  std::map<std::string, std::string> Saved() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::optional<std::string>> pending_;
  std::map<std::string, std::string> saved_;
  int saveCount_ = 0;
  bool failSaves_ = false;
};

/// A SQLite database file. Reads see pending changes first; `Save` is one transaction.
class SqlitePreferenceStore final : public IPreferenceStore {
 public:
  /// Opens (or makes) the database at `path`, making its folder (owner-only) when missing.
  /// A file there that is not a database is moved aside to "<path>.damaged" (kept, with an error line) and a
  /// fresh store is made. Throws std::runtime_error naming the path when no store can be opened.
  explicit SqlitePreferenceStore(const std::filesystem::path& path);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  [[nodiscard]] std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, std::string value) override;
  [[nodiscard]] bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  [[nodiscard]] bool Save() override;

  const std::filesystem::path& Path() const { return path_; }
  /// Text of the last SQLite error, for log lines.
  [[nodiscard]] std::string LastError() const override;

 private:
  struct Db;
  std::filesystem::path path_;
  std::unique_ptr<Db> db_;
  mutable std::mutex mutex_;
  std::map<std::string, std::optional<std::string>> pending_;
  std::string lastError_;
};

/// Where the player's store lives: $TINTORA_DATA_HOME when set, else $TINTORA_DATA_DIR, else $XDG_DATA_HOME/tintora,
/// else ~/.local/share/tintora; the file is "preferences.sqlite" in that folder.
std::filesystem::path DefaultPreferenceStorePath();

}  // namespace platform
