/*
 * Keeps events as rows of one SQLite table and reads them back as EventRow values. The constructor
 * opens the file, moves a damaged one aside and falls back to a memory database, so appending can
 * go on either way. Append turns the typed parameters into JSON text and stamps the row with the
 * run number and both clocks; Read, Find and ReadFile share one query routine, and ToJsonLine
 * turns a row into a line of output. Failures are reported to the engine log or through an error
 * string, not thrown.
 */
#include "sdk/EventLog.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/SqliteFile.h"
#include "sdk/Platform.h"

namespace sdk {
namespace {

// AUTOINCREMENT keeps ids from being reused, so they go on rising even after Clear has emptied the
// table.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " run INTEGER NOT NULL,"
    " wall_time TEXT NOT NULL,"
    " game_time REAL NOT NULL,"
    " service TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " parameters TEXT NOT NULL)";

// ReadRows fetches the columns by position, 0 to 6, so a change of order here needs the same
// change there.
constexpr const char* kSelect =
    "SELECT id, run, wall_time, game_time, service, name, parameters FROM events";

// Frees a prepared statement on every path out of a function.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing a null statement is harmless, so this also holds after a failed prepare.
    ~Statement() { sqlite3_finalize(stmt); }
};

std::string Column(sqlite3_stmt* stmt, int i) {
    const unsigned char* text = sqlite3_column_text(stmt, i);
    // SQLite returns null for a NULL value, and a std::string must not be built from a null
    // pointer.
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool ReadRows(sqlite3* db, const std::string& where, const std::vector<std::string>& binds,
              std::vector<EventRow>& rows, std::string& error) {
    Statement st;
    // The condition is appended directly to the SELECT, so it is either empty or begins with a
    // space. Values go through placeholders and may contain quotes.
    const std::string sql = std::string(kSelect) + where + " ORDER BY id";
    // A missing table or column already fails here, which is how ReadFile recognises a database
    // that is not an event log.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    for (std::size_t i = 0; i < binds.size(); ++i)
        sqlite3_bind_text(st.stmt, static_cast<int>(i + 1), binds[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        EventRow row;
        row.id = sqlite3_column_int64(st.stmt, 0);
        row.run = sqlite3_column_int64(st.stmt, 1);
        row.wallTime = Column(st.stmt, 2);
        row.gameTime = sqlite3_column_double(st.stmt, 3);
        row.service = Column(st.stmt, 4);
        row.name = Column(st.stmt, 5);
        row.parameters = Column(st.stmt, 6);
        rows.push_back(std::move(row));
    }
    // Any result but SQLITE_DONE means the read broke off; rows fetched before that stay in the
    // output.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

std::string ParametersJson(const std::vector<EventParam>& parameters) {
    // Starting from an explicit object makes an empty list "{}" rather than "null". The keys keep
    // the order of the list, and a repeated key overwrites the earlier value in its place. A NaN
    // or infinite float is written as null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const EventParam& p : parameters) {
        switch (p.kind) {
            case EventParam::Kind::Text:
                object[p.key] = p.text;
                break;
            case EventParam::Kind::Int:
                object[p.key] = p.intValue;
                break;
            case EventParam::Kind::Float:
                object[p.key] = p.floatValue;
                break;
            case EventParam::Kind::Bool:
                object[p.key] = p.boolValue;
                break;
        }
    }
    // Invalid UTF-8 in a parameter must not cost the event.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Returns the pointer by reference so that callers can assign it. The log is not owned here.
EventLog*& DefaultSlot() {
    static EventLog* log = nullptr;
    return log;
}

}  // namespace

// Each factory fills the one value member that matches its kind; ParametersJson reads that member
// and ignores the others.
EventParam EventParam::Text(std::string key, std::string value) {
    EventParam p;
    p.key = std::move(key);
    p.kind = Kind::Text;
    p.text = std::move(value);
    return p;
}
EventParam EventParam::Int(std::string key, std::int64_t value) {
    EventParam p;
    p.key = std::move(key);
    p.kind = Kind::Int;
    p.intValue = value;
    return p;
}
EventParam EventParam::Float(std::string key, double value) {
    EventParam p;
    p.key = std::move(key);
    p.kind = Kind::Float;
    p.floatValue = value;
    return p;
}
EventParam EventParam::Bool(std::string key, bool value) {
    EventParam p;
    p.key = std::move(key);
    p.kind = Kind::Bool;
    p.boolValue = value;
    return p;
}

struct EventLog::Impl {
    std::string path;
    // While this is null, Append and Clear do nothing and the readers return no rows.
    sqlite3* db = nullptr;
    bool ok = true;
    std::int64_t run = 0;  // assigned at the first append

    // Opens `file` and makes sure it holds the events table. On failure nothing stays
    // open; `unusable` tells a damaged file from one that is busy or out of reach.
    bool Open(const std::string& file, std::string* why = nullptr, bool* unusable = nullptr) {
        // The reason arrives as finished text because SQLite's message belongs to the connection
        // that Close is about to end. Closing is needed even when the open failed, since SQLite
        // usually hands out a handle anyway.
        auto fail = [&](int rc, std::string reason) {
            if (why) *why = std::move(reason);
            if (unusable) *unusable = engine::SqliteContentUnusable(rc);
            Close();
            return false;
        };
        if (std::optional<std::string> garbage = engine::NotADatabase(file))
            return fail(SQLITE_NOTADB, *garbage);
        int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Error());
        // The log is a developer's record: losing the last rows on power loss is
        // acceptable, a sync per event is not.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Error());
        return true;
    }
    void Close() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    std::string Error() const { return db ? sqlite3_errmsg(db) : "no database"; }

    std::int64_t NextRun() {
        Statement st;
        // MAX over an empty table is NULL, which COALESCE turns into 0, so the first run is 1;
        // with 4 as the highest stored run, the next is 5.
        sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(run), 0) + 1 FROM events", -1, &st.stmt,
                           nullptr);
        if (st.stmt && sqlite3_step(st.stmt) == SQLITE_ROW) return sqlite3_column_int64(st.stmt, 0);
        return 1;
    }
};

EventLog::EventLog(std::string path) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    std::string why;
    bool unusable = false;
    if (impl_->Open(impl_->path, &why, &unusable)) return;
    // A damaged log is moved aside, as the preference store does, so that this and
    // every later run have a log again.
    if (unusable) {
        std::string moveFailure;
        if (std::optional<std::string> aside = engine::MoveAside(impl_->path, &moveFailure)) {
            const std::string damage = why;
            // If the new file fails as well, why now holds this second reason and the fallback
            // below reports it.
            if (impl_->Open(impl_->path, &why)) {
                engine::Log::Error("event log " + impl_->path + " is unreadable (" + damage +
                                   "); moved it to " + *aside + " and started a new log");
                return;
            }
        } else {
            why += "; " + moveFailure;
        }
    }
    engine::Log::Error("event log " + impl_->path + " cannot be opened (" + why +
                       "); events of this run are kept in memory only");
    // path() keeps naming the requested file although rows now go to memory; ok() tells the two
    // cases apart.
    impl_->ok = false;
    impl_->Open(":memory:");
}

EventLog::~EventLog() {
    // Default then returns the memory log instead of a destroyed object.
    if (DefaultSlot() == this) DefaultSlot() = nullptr;
    impl_->Close();
}

void EventLog::Append(const std::string& service, const std::string& name,
                      const std::vector<EventParam>& parameters) {
    if (!impl_->db) return;
    // Zero means not yet numbered. A run that logs nothing uses up no number, and once assigned
    // the number stays for this object's lifetime, even across Clear.
    if (impl_->run == 0) impl_->run = impl_->NextRun();
    Statement st;
    if (sqlite3_prepare_v2(impl_->db,
                           "INSERT INTO events (run, wall_time, game_time, service, name, "
                           "parameters) VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &st.stmt, nullptr) != SQLITE_OK) {
        engine::Log::Error("event log " + impl_->path + ": " + impl_->Error());
        return;
    }
    const std::string wall = FormatUtc(Platform::NowUnixMillis());
    const std::string params = ParametersJson(parameters);
    // The bind positions follow the column list of the INSERT, with the id left to SQLite.
    sqlite3_bind_int64(st.stmt, 1, impl_->run);
    sqlite3_bind_text(st.stmt, 2, wall.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st.stmt, 3, engine::Time::unscaledTime());
    sqlite3_bind_text(st.stmt, 4, service.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.stmt, 5, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.stmt, 6, params.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.stmt) != SQLITE_DONE)
        engine::Log::Error("event log " + impl_->path + ": " + impl_->Error());
}

std::vector<EventRow> EventLog::Read(const std::string& service) const {
    std::vector<EventRow> rows;
    std::string error;
    if (!impl_->db) return rows;
    // An empty service selects the events of all services. After a failed read the caller still
    // gets the rows read so far.
    const bool ok = service.empty()
                        ? ReadRows(impl_->db, "", {}, rows, error)
                        : ReadRows(impl_->db, " WHERE service = ?", {service}, rows, error);
    if (!ok) engine::Log::Error("event log " + impl_->path + ": " + error);
    return rows;
}

std::vector<EventRow> EventLog::Find(const std::string& service, const std::string& name) const {
    std::vector<EventRow> rows;
    std::string error;
    if (impl_->db &&
        !ReadRows(impl_->db, " WHERE service = ? AND name = ?", {service, name}, rows, error))
        engine::Log::Error("event log " + impl_->path + ": " + error);
    return rows;
}

void EventLog::Clear() {
    // Removes the rows of earlier runs too, not just those of this one.
    if (impl_->db) sqlite3_exec(impl_->db, "DELETE FROM events", nullptr, nullptr, nullptr);
}

const std::string& EventLog::path() const {
    return impl_->path;
}
bool EventLog::ok() const {
    return impl_->ok;
}

bool EventLog::ReadFile(const std::string& path, std::vector<EventRow>& rows, std::string& error) {
    sqlite3* db = nullptr;
    // Read-only and without creating: printing must leave no file behind.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message is read from the handle before it is closed. The handle may be null if
        // SQLite could not allocate it, and closing null does nothing.
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return false;
    }
    std::string why;
    const bool ok = ReadRows(db, "", {}, rows, why);
    if (!ok) error = path + ": not an event log (" + why + ")";
    sqlite3_close(db);
    return ok;
}

EventLog& EventLog::Default() {
    if (DefaultSlot()) return *DefaultSlot();
    // Created at the first call made while no log is installed. Events collected here are not
    // carried over to a log installed later.
    static EventLog memory(":memory:");
    return memory;
}

void EventLog::SetDefault(EventLog* log) {
    DefaultSlot() = log;
}

std::string ToJsonLine(const EventRow& row) {
    nlohmann::ordered_json line;
    line["id"] = row.id;
    line["run"] = row.run;
    line["time"] = row.wallTime;
    // Ticks of 1/60 s summed in float carry noise in the last digits; microseconds are plenty.
    line["game_time"] = std::round(row.gameTime * 1e6) / 1e6;
    line["service"] = row.service;
    line["name"] = row.name;
    // With exceptions switched off, text that is not JSON comes back as discarded and is then
    // written as a plain string, so the row is still printed.
    nlohmann::ordered_json params = nlohmann::ordered_json::parse(row.parameters, nullptr, false);
    line["parameters"] = params.is_discarded() ? nlohmann::ordered_json(row.parameters) : params;
    // An indent of -1 puts everything on one line, and line breaks inside strings are escaped, so
    // one row stays one line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sdk
