#include "platform/data/PreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

namespace platform {

// ---- in memory ----

std::optional<std::string> InMemoryPreferenceStore::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto p = pending_.find(key); p != pending_.end()) return p->second;
  if (auto s = saved_.find(key); s != saved_.end()) return s->second;
  return std::nullopt;
}

void InMemoryPreferenceStore::SetString(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  pending_[key] = std::move(value);
}

bool InMemoryPreferenceStore::HasKey(const std::string& key) const { return GetString(key).has_value(); }

void InMemoryPreferenceStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  pending_[key] = std::nullopt;
}

bool InMemoryPreferenceStore::Save() {
  std::lock_guard lock(mutex_);
  if (failSaves_) return false;
  for (auto& [key, value] : pending_) {
    if (value)
      saved_[key] = *value;
    else
      saved_.erase(key);
  }
  pending_.clear();
  ++saveCount_;
  return true;
}

void InMemoryPreferenceStore::SetFailSaves(bool fail) {
  std::lock_guard lock(mutex_);
  failSaves_ = fail;
}

std::string InMemoryPreferenceStore::LastError() const {
  std::lock_guard lock(mutex_);
  return failSaves_ ? "saves are set to fail" : "";
}

int InMemoryPreferenceStore::SaveCount() const {
  std::lock_guard lock(mutex_);
  return saveCount_;
}

std::map<std::string, std::string> InMemoryPreferenceStore::Saved() const {
  std::lock_guard lock(mutex_);
  return saved_;
}

// ---- SQLite ----

struct SqlitePreferenceStore::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close_v2(handle);
  }
};

namespace {

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt != nullptr; }
  // Keys and values are always bound, never spliced into the SQL text.
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& path)
    : path_(path), db_(std::make_unique<Db>()) {
  std::error_code ec;
  if (path.has_parent_path() && !std::filesystem::exists(path.parent_path(), ec)) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!ec) ::chmod(path.parent_path().c_str(), 0700);  // saved data is the player's own
  }
  int rc = sqlite3_open_v2(path.c_str(), &db_->handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  auto fail = [&](const std::string& what) {
    std::string message = "Preference store " + path.string() + ": " + what + ": " +
                          (db_->handle ? sqlite3_errmsg(db_->handle) : "out of memory");
    db_.reset();
    throw std::runtime_error(message);
  };
  if (rc != SQLITE_OK) fail("cannot open");
  sqlite3_busy_timeout(db_->handle, 5000);
  // WAL with full sync: a killed process leaves either the whole last commit or none of it.
  if (!Exec(db_->handle, "PRAGMA journal_mode=WAL") || !Exec(db_->handle, "PRAGMA synchronous=FULL") ||
      !Exec(db_->handle, "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))
    fail("not a usable store");
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::optional<std::string> SqlitePreferenceStore::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto p = pending_.find(key); p != pending_.end()) return p->second;
  Statement select(db_->handle, "SELECT value FROM preferences WHERE key = ?1");
  if (!select) return std::nullopt;
  select.Bind(1, key);
  if (sqlite3_step(select.stmt) != SQLITE_ROW) return std::nullopt;
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
  int size = sqlite3_column_bytes(select.stmt, 0);
  return std::string(text ? text : "", static_cast<size_t>(size));
}

void SqlitePreferenceStore::SetString(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  pending_[key] = std::move(value);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const { return GetString(key).has_value(); }

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  pending_[key] = std::nullopt;
}

bool SqlitePreferenceStore::Save() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return true;
  sqlite3* db = db_->handle;
  auto failed = [&] {
    lastError_ = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
    return false;
  };
  if (!Exec(db, "BEGIN IMMEDIATE")) return failed();
  Statement upsert(db,
                   "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  Statement remove(db, "DELETE FROM preferences WHERE key = ?1");
  if (!upsert || !remove) return failed();
  for (auto& [key, value] : pending_) {
    Statement& stmt = value ? upsert : remove;
    sqlite3_reset(stmt.stmt);
    sqlite3_clear_bindings(stmt.stmt);
    stmt.Bind(1, key);
    if (value) stmt.Bind(2, *value);
    if (sqlite3_step(stmt.stmt) != SQLITE_DONE) return failed();
  }
  if (!Exec(db, "COMMIT")) return failed();
  pending_.clear();
  return true;
}

std::string SqlitePreferenceStore::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

std::filesystem::path DefaultPreferenceStorePath() {
  std::filesystem::path folder;
  if (const char* own = std::getenv("TINTORA_DATA_HOME"); own && *own) {
    folder = own;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    folder = std::filesystem::path(xdg) / "tintora";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::filesystem::path(home) / ".local" / "share" / "tintora";
  } else {
    folder = std::filesystem::current_path() / "tintora-data";
  }
  return folder / "preferences.sqlite";
}

}  // namespace platform
