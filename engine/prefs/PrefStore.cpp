#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/prefs/SqliteFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Written to the file as the `kind` column: never renumber.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// `value` has no declared type so SQLite keeps what we bind (no affinity conversion:
// the string "42" stays a string); `kind` says how to read it back.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Why a file could not be opened as a store. Only a file that cannot be read as a
// store is moved aside; locks, I/O errors or a full disk leave the file alone.
struct OpenFailure {
    std::string reason;
    bool contentUnusable = false;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// Reads the stored value of one row into `out`; false if this build cannot read it.
bool ReadValue(sqlite3_stmt* stmt, Value& out) {
    const int type = sqlite3_column_type(stmt, 2);
    switch (sqlite3_column_int(stmt, 1)) {
        case kInt: {
            if (type != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return false;
            }
            out.emplace<int>(static_cast<int>(v));
            return true;
        }
        case kFloat:
            if (type == SQLITE_NULL) {  // SQLite stores NaN as NULL
                out.emplace<float>(std::numeric_limits<float>::quiet_NaN());
            } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                out.emplace<float>(static_cast<float>(sqlite3_column_double(stmt, 2)));
            } else {
                return false;
            }
            return true;
        case kString:
            if (type != SQLITE_TEXT) return false;
            out.emplace<std::string>(ColumnText(stmt, 2));
            return true;
        default:
            return false;
    }
}

PrefStore*& InstalledDefault() {
    static PrefStore* store = nullptr;
    return store;
}

}  // namespace

struct PrefStore::Impl {
    std::string path;
    bool recovered = false;
    bool writeFailing = false;  // reports a failing disk once, not on every write
    std::unordered_map<std::string, Value> cache;
    int batchDepth = 0;
    bool inTransaction = false;  // the outermost batch's transaction is open

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    explicit Impl(std::string p) : path(std::move(p)) {}
    ~Impl() { Close(); }

    void Close() {
        for (sqlite3_stmt** stmt : {&upsert, &remove, &removeAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }

    OpenFailure Fail(int rc) {
        OpenFailure failure{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                            SqliteContentUnusable(rc)};
        Close();
        cache.clear();
        return failure;
    }

    int Prepare(const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    }

    // Opens `path` and fills the cache from it; on failure nothing stays open. Nothing
    // is written to the file before it is known to be a store of ours.
    std::optional<OpenFailure> Open() {
        if (std::optional<std::string> reason = NotADatabase(path)) {
            return OpenFailure{*reason, true};
        }
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            OpenFailure failure = Fail(rc);
            // An existing file that cannot even be opened is as lost as a garbled one.
            std::error_code ec;
            failure.contentUnusable = fs::is_regular_file(path, ec);
            return failure;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        if (auto failure = CheckIntegrity()) return failure;
        if (auto failure = CheckLayout()) return failure;
        // synchronous=FULL syncs every commit to storage before the call returns, so a
        // value survives both a killed process and a phone losing power; NORMAL+WAL
        // survives the kill but can lose the last writes on power loss. WAL keeps FULL to
        // one sync of the log per write instead of syncing journal and database.
        for (const char* sql :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreateTable}) {
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Fail(rc);
        }
        if ((rc = Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                          &upsert)) != SQLITE_OK ||
            (rc = Prepare("DELETE FROM prefs WHERE key = ?1", &remove)) != SQLITE_OK ||
            (rc = Prepare("DELETE FROM prefs", &removeAll)) != SQLITE_OK) {
            return Fail(rc);
        }
        if ((rc = Load()) != SQLITE_DONE) return Fail(rc);
        return std::nullopt;
    }

    // Runs a query for its first text column; SQLITE_ROW if there was a row.
    int QueryText(const char* sql, std::string* out) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) *out = ColumnText(stmt, 0);
        sqlite3_finalize(stmt);
        return rc;
    }

    // A damaged page elsewhere in the file would otherwise surface later as a failing write.
    std::optional<OpenFailure> CheckIntegrity() {
        std::string verdict;
        const int rc = QueryText("PRAGMA quick_check(1)", &verdict);
        if (rc != SQLITE_ROW) return Fail(rc);
        if (verdict == "ok") return std::nullopt;
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // one log line
        Close();
        return OpenFailure{"integrity check failed: " + verdict, true};
    }

    // A new file has no tables; one with other tables, or a prefs table of another
    // layout, holds data that is not ours to change.
    std::optional<OpenFailure> CheckLayout() {
        std::string table;
        int rc = QueryText("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                           &table);
        if (rc == SQLITE_DONE) {
            rc = QueryText("SELECT name FROM sqlite_master WHERE type = 'table'", &table);
            if (rc == SQLITE_DONE) return std::nullopt;
            if (rc != SQLITE_ROW) return Fail(rc);
            Close();
            return OpenFailure{"it holds other data (table " + table + ")", true};
        }
        if (rc != SQLITE_ROW) return Fail(rc);
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) return Fail(rc);
        return std::nullopt;
    }

    int Load() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW) break;
            std::string key = ColumnText(stmt, 0);
            Value value;
            if (ReadValue(stmt, value)) {
                cache.insert_or_assign(std::move(key), std::move(value));
            } else {
                Log::Warning("prefs: " + path + ": ignoring key '" + key +
                             "', its stored value has an unknown type");
            }
        }
        sqlite3_finalize(stmt);
        return rc;
    }

    // Runs a bound write statement; a failure keeps the cached value for this session.
    void Run(sqlite3_stmt* stmt, int bindRc, const std::string& what) {
        int rc = bindRc == SQLITE_OK ? sqlite3_step(stmt) : bindRc;
        const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) {
            writeFailing = false;
            return;
        }
        if (!writeFailing) {
            Log::Error("prefs: " + path + ": could not save " + what + ": " + message +
                       "; changes are kept for this session only");
        }
        writeFailing = true;
    }

    static int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
        // The statement is reset before `text` goes away, so SQLite need not copy it.
        return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }

    void Store(const std::string& key, Value value) {
        if (db) {
            int rc = BindText(upsert, 1, key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
            if (rc == SQLITE_OK) {
                if (const int* i = std::get_if<int>(&value)) {
                    rc = sqlite3_bind_int(upsert, 3, *i);
                } else if (const float* f = std::get_if<float>(&value)) {
                    rc = sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
                } else {
                    rc = BindText(upsert, 3, std::get<std::string>(value));
                }
            }
            Run(upsert, rc, "'" + key + "'");
        }
        cache.insert_or_assign(key, std::move(value));
    }

    // A batch that cannot open its transaction leaves each write durable on its own.
    void BeginBatch() {
        if (batchDepth++ > 0 || !db) return;
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        inTransaction = rc == SQLITE_OK;
        if (!inTransaction)
            Log::Error("prefs: " + path + ": could not group writes: " + sqlite3_errmsg(db) +
                       "; each is saved on its own");
    }

    void EndBatch() {
        if (batchDepth == 0 || --batchDepth > 0 || !inTransaction) return;
        inTransaction = false;
        if (!db) return;
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
        Log::Error("prefs: " + path + ": could not save a group of writes: " +
                   sqlite3_errmsg(db) + "; changes are kept for this session only");
        writeFailing = true;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    template <typename T>
    const T* Find(const std::string& key) const {
        auto it = cache.find(key);
        return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

static_assert(std::variant_size_v<Value> == 3 &&
                  std::is_same_v<std::variant_alternative_t<kInt, Value>, int> &&
                  std::is_same_v<std::variant_alternative_t<kFloat, Value>, float> &&
                  std::is_same_v<std::variant_alternative_t<kString, Value>, std::string>,
              "the variant index is written to the file as the kind");

PrefStore::PrefStore(std::string path) : impl_(std::make_unique<Impl>(std::move(path))) {
    Impl& s = *impl_;
    if (s.path == ":memory:") return;
    if (s.path.empty()) {
        // SQLite would open a temporary file and silently forget everything.
        Log::Error("prefs: no file given; preferences are kept in memory only");
        return;
    }
    std::optional<OpenFailure> failure = s.Open();
    if (failure && failure->contentUnusable) {
        std::string moveFailure;
        if (std::optional<std::string> aside = MoveAside(s.path, &moveFailure)) {
            s.recovered = true;
            Log::Error("prefs: " + s.path + " is unreadable (" + failure->reason +
                       "); moved it to " + *aside + " and starting with empty preferences");
            failure = s.Open();
        } else {
            failure->reason += "; " + moveFailure;
        }
    }
    if (failure) {
        Log::Error("prefs: cannot use " + s.path + " (" + failure->reason +
                   "); preferences are kept in memory only and will not persist");
        return;
    }
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        s.Close();
        Log::Error("prefs: " + s.path +
                   " is read-only; its values are used but changes will not persist");
    }
}

PrefStore::~PrefStore() {
    if (InstalledDefault() == this) InstalledDefault() = nullptr;
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    const int* v = impl_->Find<int>(key);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(const std::string& key, float defaultValue) const {
    const float* v = impl_->Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string* v = impl_->Find<std::string>(key);
    return v ? *v : defaultValue;
}

void PrefStore::SetInt(const std::string& key, int value) {
    impl_->Store(key, value);
}

void PrefStore::SetFloat(const std::string& key, float value) {
    impl_->Store(key, value);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    impl_->Store(key, value);
}

bool PrefStore::HasKey(const std::string& key) const {
    return impl_->cache.contains(key);
}

void PrefStore::DeleteKey(const std::string& key) {
    Impl& s = *impl_;
    s.cache.erase(key);
    // Runs even for keys not in the cache: a row this build could not read is removed too.
    if (s.db) s.Run(s.remove, Impl::BindText(s.remove, 1, key), "the removal of '" + key + "'");
}

void PrefStore::DeleteAll() {
    Impl& s = *impl_;
    s.cache.clear();
    if (s.db) s.Run(s.removeAll, SQLITE_OK, "the removal of every key");
}

void PrefStore::Save() {}

PrefStore::Batch::Batch(PrefStore& store) : store_(store) {
    store_.impl_->BeginBatch();
}

PrefStore::Batch::~Batch() {
    store_.impl_->EndBatch();
}

const std::string& PrefStore::path() const {
    return impl_->path;
}

bool PrefStore::recoveredFromCorruption() const {
    return impl_->recovered;
}

PrefStore& PrefStore::Default() {
    if (PrefStore* installed = InstalledDefault()) return *installed;
    static std::unique_ptr<PrefStore> fallback;
    if (!fallback) {
        Log::Warning("prefs: no preference store installed; using one in memory, nothing persists");
        fallback = std::make_unique<PrefStore>(":memory:");
    }
    return *fallback;
}

void PrefStore::SetDefault(PrefStore* store) {
    InstalledDefault() = store;
}

}  // namespace engine
