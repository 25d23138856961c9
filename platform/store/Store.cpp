#include "platform/store/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/json/Json.h"

namespace platform {
namespace {

// Type column values; kept stable because they are on disk.
constexpr int kTypeString = 0;
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;

std::unique_ptr<Store>& sharedSlot() {
    static std::unique_ptr<Store> store;
    return store;
}

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Keeps a damaged database (and its journal) under a new name beside it: the player's progress may
// still be recoverable from it by hand, so it is never deleted.
std::filesystem::path moveAside(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::string base = path.string() + ".corrupt-" + stamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log::error(strCat("store: could not move the damaged ", path.string(), " aside: ", ec.message()));
        return {};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = path.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
    }
    return target;
}

}  // namespace

struct Store::Statements {
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* all = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {set, get, del, delAll, keys, all}) sqlite3_finalize(s);
    }
};

Store::Store(const std::filesystem::path& path) {
    if (path == ":memory:") {
        openMemory();
        return;
    }
    std::string why;
    OpenResult r = tryOpen(path, why);
    if (r == OpenResult::Damaged) {
        close();
        movedAside_ = moveAside(path);
        if (!movedAside_.empty()) {
            Log::error(strCat("store: ", path.string(), " is damaged (", why, "); moved it to ", movedAside_.string(),
                              " and started a fresh store"));
            r = tryOpen(path, why);
        }
    }
    if (r != OpenResult::Ok) {
        close();
        Log::error(strCat("store: cannot open ", path.string(), " (", why,
                          "); settings are kept in memory only and will be lost at exit"));
        openMemory();
    }
}

Store::~Store() { close(); }

void Store::close() {
    st_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Store::openMemory() {
    std::string why;
    persistent_ = false;
    path_.clear();
    if (tryOpen(":memory:", why) != OpenResult::Ok) {
        // Only out of memory gets here; every call then answers its fallback.
        close();
        Log::error("store: cannot open an in-memory store: " + why);
    }
    persistent_ = false;
    path_.clear();
}

Store::OpenResult Store::tryOpen(const std::filesystem::path& path, std::string& why) {
    close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A second copy of the game on the same folder waits briefly instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);

    auto fail = [&](int code) {
        why = sqlite3_errmsg(db_);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    bool memory = path == ":memory:";
    // Write-ahead log: a commit is one append and one fsync of the log (synchronous=FULL), about
    // half the syncs of the rollback journal, and a kill mid-write leaves an uncommitted tail that
    // the next open ignores. The database is only ever used by this process, on a local disk.
    if (!memory) {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode);
        std::string got = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return fail(sqlite3_errcode(db_));
        if (got != "wal") Log::warning("store: write-ahead log not available, using journal mode " + got);
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    if (!memory) {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        std::string verdict;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (!verdict.empty()) verdict += "; ";
            std::string line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            for (char& c : line)
                if (c == '\n') c = ' ';
            verdict += line;
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_DONE) return fail(sqlite3_errcode(db_));
        if (verdict != "ok") {
            why = "integrity check: " + verdict.substr(0, 200);
            return OpenResult::Damaged;
        }
    }

    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS prefs ("
                      " key TEXT PRIMARY KEY NOT NULL,"
                      " type INTEGER NOT NULL,"
                      " value NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    st_ = std::make_unique<Statements>();
    struct Prep {
        sqlite3_stmt** slot;
        const char* sql;
    };
    for (Prep p : {Prep{&st_->set,
                        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
                        " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
                   Prep{&st_->get, "SELECT type, value FROM prefs WHERE key = ?1"},
                   Prep{&st_->del, "DELETE FROM prefs WHERE key = ?1"}, Prep{&st_->delAll, "DELETE FROM prefs"},
                   Prep{&st_->keys, "SELECT key FROM prefs ORDER BY key"},
                   Prep{&st_->all, "SELECT key, type, value FROM prefs ORDER BY key"}}) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr);
        if (rc != SQLITE_OK) {
            // A table of that name with other columns: a file from something else.
            int code = rc;
            why = sqlite3_errmsg(db_);
            return isDamage(code) || code == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    path_ = path;
    persistent_ = !memory;
    return OpenResult::Ok;
}

// ---- the shared store ----

Store& Store::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        const auto& dir = dataDir();
        if (dir.empty()) {
            Log::warning("store: no data folder is set; settings are kept in memory only");
            slot = std::make_unique<Store>(":memory:");
        } else {
            slot = std::make_unique<Store>(dir / kFileName);
        }
    }
    return *slot;
}

bool Store::openShared(const std::filesystem::path& path) {
    auto& slot = sharedSlot();
    slot.reset();
    slot = std::make_unique<Store>(path);
    return slot->persistent() || path == ":memory:";
}

void Store::closeShared() { sharedSlot().reset(); }

bool Store::sharedIsOpen() { return sharedSlot() != nullptr; }

// ---- operations ----

bool Store::step(sqlite3_stmt* stmt, const char* what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) Log::error(strCat("store: ", what, " \"", key, "\" failed: ", sqlite3_errmsg(db_)));
    return ok;
}

namespace {
// An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};
}  // namespace

bool Store::setValue(std::string_view key, const StoreValue& value) {
    if (!st_) return false;
    sqlite3_stmt* s = st_->set;
    Reset reset{s};
    bindText(s, 1, key);
    switch (value.type) {
        case StoreValue::Type::String:
            sqlite3_bind_int(s, 2, kTypeString);
            bindText(s, 3, value.s);
            break;
        case StoreValue::Type::Int:
            sqlite3_bind_int(s, 2, kTypeInt);
            sqlite3_bind_int(s, 3, value.i);
            break;
        case StoreValue::Type::Float:
            sqlite3_bind_int(s, 2, kTypeFloat);
            sqlite3_bind_double(s, 3, value.f);
            break;
    }
    return step(s, "set", key);
}

bool Store::setString(std::string_view key, std::string_view value) {
    StoreValue v;
    v.type = StoreValue::Type::String;
    v.s = value;
    return setValue(key, v);
}

bool Store::setInt(std::string_view key, int value) {
    StoreValue v;
    v.type = StoreValue::Type::Int;
    v.i = value;
    return setValue(key, v);
}

bool Store::setFloat(std::string_view key, float value) {
    StoreValue v;
    v.type = StoreValue::Type::Float;
    v.f = value;
    return setValue(key, v);
}

namespace {

// A row as a value; false for a type code or number this store never writes (a hand-edited file).
bool rowValue(sqlite3_stmt* s, int typeCol, StoreValue& out) {
    int valueCol = typeCol + 1;
    switch (sqlite3_column_int(s, typeCol)) {
        case kTypeString: {
            out.type = StoreValue::Type::String;
            const unsigned char* text = sqlite3_column_text(s, valueCol);
            out.s.assign(text ? reinterpret_cast<const char*>(text) : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(s, valueCol)));
            return true;
        }
        case kTypeInt: {
            out.type = StoreValue::Type::Int;
            sqlite3_int64 v = sqlite3_column_int64(s, valueCol);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            out.i = static_cast<int>(v);
            return true;
        }
        case kTypeFloat: {
            out.type = StoreValue::Type::Float;
            double d = sqlite3_column_double(s, valueCol);
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
            out.f = static_cast<float>(d);
            return true;
        }
        default: return false;
    }
}

}  // namespace

std::optional<StoreValue> Store::read(std::string_view key, const char* what) {
    if (!st_) return std::nullopt;
    sqlite3_stmt* s = st_->get;
    Reset reset{s};
    bindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        Log::error(strCat("store: ", what, " \"", key, "\" failed: ", sqlite3_errmsg(db_)));
        return std::nullopt;
    }
    StoreValue v;
    if (!rowValue(s, 0, v)) {
        Log::once(LogLevel::Warning, strCat("store-bad-row:", key),
                  strCat("store: \"", key, "\" holds a value this store cannot read; answering the default"));
        return std::nullopt;
    }
    return v;
}

namespace {
const char* typeName(StoreValue::Type t) {
    switch (t) {
        case StoreValue::Type::String: return "a string";
        case StoreValue::Type::Int: return "an int";
        case StoreValue::Type::Float: return "a float";
    }
    return "?";
}

// A get of another type answers the fallback, like the engine store the game was written for;
// said once per key so a wrong read is findable.
template <class T>
T typed(std::optional<StoreValue> v, StoreValue::Type want, std::string_view key, T fallback, T StoreValue::*field) {
    if (!v) return fallback;
    if (v->type != want) {
        Log::once(LogLevel::Warning, strCat("store-type:", key, ":", static_cast<int>(want)),
                  strCat("store: \"", key, "\" holds ", typeName(v->type), ", read as ", typeName(want),
                         "; answering the default"));
        return fallback;
    }
    return std::move((*v).*field);
}
}  // namespace

std::string Store::getString(std::string_view key, std::string_view fallback) {
    return typed(read(key, "get"), StoreValue::Type::String, key, std::string(fallback), &StoreValue::s);
}

int Store::getInt(std::string_view key, int fallback) {
    return typed(read(key, "get"), StoreValue::Type::Int, key, fallback, &StoreValue::i);
}

float Store::getFloat(std::string_view key, float fallback) {
    return typed(read(key, "get"), StoreValue::Type::Float, key, fallback, &StoreValue::f);
}

std::optional<StoreValue> Store::get(std::string_view key) { return read(key, "get"); }

bool Store::has(std::string_view key) { return read(key, "has").has_value(); }

bool Store::deleteKey(std::string_view key) {
    if (!st_) return false;
    Reset reset{st_->del};
    bindText(st_->del, 1, key);
    return step(st_->del, "delete", key);
}

bool Store::deleteAll() {
    if (!st_) return false;
    Reset reset{st_->delAll};
    return step(st_->delAll, "delete all", "");
}

std::vector<std::string> Store::keys() {
    std::vector<std::string> out;
    if (!st_) return out;
    sqlite3_stmt* s = st_->keys;
    Reset reset{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    if (rc != SQLITE_DONE) Log::error(strCat("store: listing keys failed: ", sqlite3_errmsg(db_)));
    return out;
}

std::vector<std::pair<std::string, StoreValue>> Store::entries() {
    std::vector<std::pair<std::string, StoreValue>> out;
    if (!st_) return out;
    sqlite3_stmt* s = st_->all;
    Reset reset{s};
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        StoreValue v;
        if (rowValue(s, 1, v)) out.emplace_back(std::move(key), std::move(v));
    }
    if (rc != SQLITE_DONE) Log::error(strCat("store: listing values failed: ", sqlite3_errmsg(db_)));
    return out;
}

}  // namespace platform
