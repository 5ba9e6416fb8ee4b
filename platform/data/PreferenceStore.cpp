/*
 * Keeps text preferences by key in two stores, one in memory and one in a SQLite table, which
 * share a staged-write scheme. Sets and deletes go to a pending map, where an empty optional marks
 * a deletion. Reads look there first and then in the saved data, so callers see their own unsaved
 * changes. Save applies the pending entries and clears them only on success, so a failed save can
 * be repeated.
 */
#include "platform/data/PreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/core/Console.h"

namespace platform {

// ---- in memory ----

std::optional<std::string> InMemoryPreferenceStore::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // A pending deletion answers here with its empty optional. With "a" saved and then deleted, the
  // lookup must stop at this point or the old saved value would show again.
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
  // Staged even when the key was never saved. Dropping the pending entry instead would bring the
  // saved value back into view.
  pending_[key] = std::nullopt;
}

bool InMemoryPreferenceStore::Save() {
  std::lock_guard lock(mutex_);
  // Leaves before anything is touched: the pending entries stay and the count does not move.
  if (failSaves_) return false;
  for (auto& [key, value] : pending_) {
    if (value)
      saved_[key] = *value;
    else
      saved_.erase(key);
  }
  pending_.clear();
  // Counts a save with nothing pending too.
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
  // Stays null when OpenStore fails, since that function closes its own handle.
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close_v2(handle);
  }
};

namespace {

// Owns one prepared statement. A failed prepare leaves it null, so test it before Bind; copying is
// barred because two owners would finalize the same statement.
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
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    // Parameter indexes start at 1.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

namespace {

/// Opens the database and makes sure it is a usable store; on failure the handle is closed and `error` says why.
/// `damaged` is set when the file is there but is not (or no longer) a database.
sqlite3* OpenStore(const std::filesystem::path& path, std::string& error, bool& damaged) {
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  auto fail = [&](const std::string& what) -> sqlite3* {
    // Message and code are read before the handle is closed, as both belong to it.
    error = what + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory");
    // The low byte is the primary code: an extended code such as 267 (11 + 256) becomes 11,
    // SQLITE_CORRUPT.
    const int code = handle ? (sqlite3_errcode(handle) & 0xFF) : SQLITE_NOMEM;
    damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    if (handle) sqlite3_close_v2(handle);
    return nullptr;
  };
  // SQLite reads the file lazily, so one that is not a database usually passes here and fails at
  // the first statements below.
  if (rc != SQLITE_OK) return fail("cannot open");
  // Set before the statements below so that they too wait up to five seconds for another
  // connection's lock.
  sqlite3_busy_timeout(handle, 5000);
  // WAL with full sync: a killed process leaves either the whole last commit or none of it.
  if (!Exec(handle, "PRAGMA journal_mode=WAL") || !Exec(handle, "PRAGMA synchronous=FULL") ||
      !Exec(handle, "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))
    return fail("not a usable store");
  return handle;
}

/// A free name beside `path` for its damaged copy: "<name>.damaged", then "<name>.damaged-2", ...
std::filesystem::path DamagedName(const std::filesystem::path& path) {
  std::error_code ec;
  for (int i = 1;; ++i) {
    std::filesystem::path candidate = path;
    // Path += appends to the file name itself, where / would start a new component.
    candidate += i == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(i);
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& path)
    : path_(path), db_(std::make_unique<Db>()) {
  std::error_code ec;
  if (path.has_parent_path() && !std::filesystem::exists(path.parent_path(), ec)) {
    std::filesystem::create_directories(path.parent_path(), ec);
    // Only a folder created here gets this mode; an existing one keeps its own.
    if (!ec) ::chmod(path.parent_path().c_str(), 0700);  // saved data is the player's own
  }
  std::string error;
  bool damaged = false;
  db_->handle = OpenStore(path, error, damaged);
  // Other failures, such as a locked or unreadable file, leave the file where it is and end in the
  // throw below.
  if (!db_->handle && damaged) {
    // The player's data is kept aside for recovery, and the game still starts with a fresh store.
    const std::filesystem::path aside = DamagedName(path);
    std::filesystem::rename(path, aside, ec);
    if (!ec) {
      // SQLite finds these side files by the database's name. Left behind, the old log would sit
      // beside the fresh store, and the copy would lack its latest commits.
      for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = path;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code sideError;
        if (std::filesystem::exists(side, sideError)) std::filesystem::rename(side, sideAside, sideError);
      }
      Console::LogError("Preference store " + path.string() + " is damaged (" + error + "); kept as " + aside.string() +
                        ", starting a fresh store");
      db_->handle = OpenStore(path, error, damaged);
    } else {
      error += "; cannot move it aside: " + ec.message();
    }
  }
  if (!db_->handle) {
    db_.reset();
    throw std::runtime_error("Preference store " + path.string() + ": " + error);
  }
}

// Defined here because the unique_ptr needs the complete Db type to delete it.
SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::optional<std::string> SqlitePreferenceStore::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto p = pending_.find(key); p != pending_.end()) return p->second;
  Statement select(db_->handle, "SELECT value FROM preferences WHERE key = ?1");
  if (!select) return std::nullopt;
  select.Bind(1, key);
  if (sqlite3_step(select.stmt) != SQLITE_ROW) return std::nullopt;
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
  // Asked after the text, so the size is that of the UTF-8 form. The copy is made before the
  // statement is finalized, which ends the buffer's life.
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

// Writes all pending entries in one transaction; any failure rolls the whole batch back and keeps
// it pending.
bool SqlitePreferenceStore::Save() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return true;
  sqlite3* db = db_->handle;
  auto failed = [&] {
    // Read first, because the rollback would replace the connection's message.
    lastError_ = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
    return false;
  };
  // Takes the write lock at once, so a competing writer shows up here and not halfway through the
  // batch.
  if (!Exec(db, "BEGIN IMMEDIATE")) return failed();
  Statement upsert(db,
                   "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  Statement remove(db, "DELETE FROM preferences WHERE key = ?1");
  if (!upsert || !remove) return failed();
  for (auto& [key, value] : pending_) {
    Statement& stmt = value ? upsert : remove;
    // A stepped statement must be reset before it accepts new bindings.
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

// The first variable that is set and not empty wins. A relative XDG_DATA_HOME such as "data" is
// passed over and HOME is tried next. The folder is not created here; the SQLite store's
// constructor does that.
std::filesystem::path DefaultPreferenceStorePath() {
  std::filesystem::path folder;
  if (const char* own = std::getenv("TINTORA_DATA_HOME"); own && *own) {
    folder = own;
  } else if (const char* engine = std::getenv("TINTORA_DATA_DIR"); engine && *engine) {
    folder = engine;  // the engine's name for the same folder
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
