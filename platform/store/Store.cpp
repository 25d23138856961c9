#include "platform/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/core/DataDir.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/SystemNotice.h"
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
    ::chmod(target.c_str(), 0600);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = path.string() + suffix;
        if (fs::exists(side, ec)) {
            fs::rename(side, target.string() + suffix, ec);
            ::chmod((target.string() + suffix).c_str(), 0600);
        }
    }
    return target;
}

// The store and the journal files SQLite makes beside it (which take the store's mode) are the
// player's alone: made 0600 before SQLite creates them, and narrowed if an older run left them open.
void makePrivate(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path.string() + suffix;
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(file.c_str(), st.st_mode & 0600);
    }
}

// SQLite's message with the system's reason under it, when there is one: "disk I/O error" alone
// does not say that the disk is full.
std::string errorText(sqlite3* db) {
    std::string why = sqlite3_errmsg(db);
    const int err = sqlite3_system_errno(db);
    if (err != 0) why += strCat(" (", std::strerror(err), ")");
    return why;
}

const char* storageName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_TEXT: return "text";
        case SQLITE_INTEGER: return "integer";
        case SQLITE_FLOAT: return "real";
        case SQLITE_BLOB: return "blob";
        default: return "null";
    }
}

// Copies every row from one connection's table to another's as it lies (a damaged row too, but
// for one whose value is gone altogether), so moving between the file and memory loses nothing.
// `replace` empties the target first, in the same transaction.
bool copyRows(sqlite3* from, sqlite3* to, bool replace, std::string& why) {
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* put = nullptr;
    bool ok = sqlite3_prepare_v2(from, "SELECT key, type, value FROM prefs WHERE value IS NOT NULL", -1, &read,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &put,
                                 nullptr) == SQLITE_OK &&
              sqlite3_exec(to, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) why = errorText(read ? to : from);
    bool began = ok;
    if (ok && replace && sqlite3_exec(to, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = errorText(to);
        ok = false;
    }
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) sqlite3_bind_value(put, c + 1, sqlite3_column_value(read, c));
        if (sqlite3_step(put) != SQLITE_DONE) {
            why = errorText(to);
            ok = false;
        }
        sqlite3_reset(put);
    }
    if (ok && rc != SQLITE_DONE) {
        why = errorText(from);
        ok = false;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(put);
    if (began) {
        if (ok && sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = errorText(to);
            ok = false;
        }
        if (!ok) sqlite3_exec(to, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

// A file name as an SQLite URI, for opening a file read-only and untouched.
std::string fileUri(const std::filesystem::path& path, const char* query) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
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
    path_ = path;
    std::error_code ec;
    folderExisted_ = std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ec);
    noticeKey_ = "store:" + path.string();
    // An empty file holds nothing to keep (one made here just before a failed first write).
    const bool held = std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0;
    std::string why;
    OpenResult r = tryOpen(path, why);
    if (r == OpenResult::Damaged) {
        close();
        movedAside_ = moveAside(path);
        if (!movedAside_.empty()) {
            Log::error(strCat("store: ", path.string(), " is damaged (", why, "); moved it to ", movedAside_.string(),
                              " and started a fresh store"));
            r = tryOpen(path, why);
        } else {
            mayWrite_ = false;
            keepReason_ = strCat(path.string(), " is damaged (", why, ") and could not be moved aside");
        }
    }
    if (r == OpenResult::Ok) {
        onDisk_ = true;
        return;
    }
    close();
    const bool exists = held && std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0;
    openMemory();
    waiting_ = true;
    lastError_ = why;
    if (!mayWrite_) {
        Log::error(strCat("store: ", keepReason_, "; it is left as it is, and settings are kept in memory only"));
    } else if (!exists) {
        Log::error(strCat("store: cannot open ", path.string(), " (", why,
                          "); settings are kept in memory until it can be written"));
    } else {
        std::string readWhy;
        if (seedFromFile(path, readWhy)) {
            Log::error(strCat("store: cannot open ", path.string(), " for writing (", why,
                              "); its values were read and changes are kept in memory until it can be written"));
        } else {
            mayWrite_ = false;
            keepReason_ = strCat(path.string(), " cannot be read (", readWhy, ")");
            Log::error(strCat("store: cannot open ", path.string(), " (", why, ") nor read it (", readWhy,
                              "); it is left as it is, and settings are kept in memory only"));
        }
    }
    noticeShown(true);
}

Store::~Store() {
    close();
    noticeShown(false);
}

void Store::close() {
    st_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Store::openMemory() {
    std::string why;
    onDisk_ = false;
    if (tryOpen(":memory:", why) != OpenResult::Ok) {
        // Only out of memory gets here; every call then answers its fallback.
        close();
        Log::error("store: cannot open an in-memory store: " + why);
        return false;
    }
    return true;
}

void Store::noticeShown(bool shown) {
    if (noticeKey_.empty()) return;
    if (shown) SystemNotice::raise(noticeKey_, kNoticeText);
    else SystemNotice::clear(noticeKey_);
}

// Fills the (in-memory) store from a file that cannot be opened for writing: first as a reader,
// then, when even a reader's shared-memory file cannot be made (a full disk, a read-only folder),
// as an untouchable file, which is exact when no write-ahead log is left beside it.
bool Store::seedFromFile(const std::filesystem::path& path, std::string& why) {
    std::error_code ec;
    const auto walSize = std::filesystem::file_size(path.string() + "-wal", ec);
    const bool walPending = !ec && walSize > 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1 && walPending) break;
        sqlite3* ro = nullptr;
        const std::string name = attempt == 0 ? path.string() : fileUri(path, "immutable=1");
        int rc = sqlite3_open_v2(name.c_str(), &ro, SQLITE_OPEN_READONLY | (attempt == 1 ? SQLITE_OPEN_URI : 0),
                                 nullptr);
        std::string verdict;
        if (rc == SQLITE_OK) {
            sqlite3_stmt* check = nullptr;
            rc = sqlite3_prepare_v2(ro, "PRAGMA quick_check", -1, &check, nullptr);
            if (rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW)
                verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            sqlite3_finalize(check);
        }
        if (verdict == "ok" && copyRows(ro, db_, true, why)) {
            sqlite3_close_v2(ro);
            return true;
        }
        if (verdict.empty() || verdict == "ok") why = ro ? errorText(ro) : sqlite3_errstr(rc);
        else why = "integrity check: " + verdict.substr(0, 200);
        sqlite3_close_v2(ro);
        if (!verdict.empty() && verdict != "ok") break;  // damaged: a second way of reading will not help
    }
    if (walPending && why.empty()) why = "its write-ahead log cannot be read";
    return false;
}

Store::OpenResult Store::tryOpen(const std::filesystem::path& path, std::string& why) {
    close();
    if (path != ":memory:") makePrivate(path);
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? errorText(db_) : sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another connection (a tool reading the file) is waited for briefly instead of failing at
    // once; a second copy of the game never gets this far (the data folder's lock).
    sqlite3_busy_timeout(db_, 2000);

    auto fail = [&](int code) {
        why = errorText(db_);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    bool memory = path == ":memory:";
    // Write-ahead log: a commit is one append and one fsync of the log (synchronous=FULL), about
    // half the syncs of the rollback journal, and a kill mid-write leaves an uncommitted tail that
    // the next open ignores. The database is only ever used by this process, on a local disk.
    // In the browser the folder is in memory and copied out whole after each commit (keepDataDir),
    // so every copy holds committed data only: the journal stays in memory, with no files of its
    // own in the copy.
#ifdef __EMSCRIPTEN__
    constexpr const char* kJournalMode = "memory";
#else
    constexpr const char* kJournalMode = "wal";
#endif
    if (!memory) {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, strCat("PRAGMA journal_mode=", kJournalMode).c_str(), -1, &mode, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode);
        std::string got = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return fail(sqlite3_errcode(db_));
        if (got != kJournalMode)
            Log::warning(strCat("store: journal mode ", kJournalMode, " not available, using ", got));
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
            why = errorText(db_);
            return isDamage(code) || code == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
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

void Store::refused(const char* what, std::string_view key, const std::string& why) {
    lastError_ = why;
    if (failing_) return;  // said once for a run of refusals
    failing_ = true;
    Log::error(strCat("store: ", what, " \"", key, "\" could not be written to ", path_.string(), ": ", why,
                      "; values are kept in memory until it can be written"));
}

// The file is left for memory: every value is copied over as it lies, then the file is closed (it
// may be gone, or its disk full); the next writes try it again.
void Store::keepInMemory(const std::string& why) {
    sqlite3* file = db_;
    std::unique_ptr<Statements> fileSt = std::move(st_);
    db_ = nullptr;
    if (!openMemory()) return;
    std::string copyWhy;
    if (!copyRows(file, db_, true, copyWhy)) {
        // The open file cannot even be read: nothing it holds is known, so it is not written over.
        mayWrite_ = false;
        keepReason_ = strCat(path_.string(), " could not be read back (", copyWhy, ")");
        Log::error(strCat("store: ", keepReason_, "; it is left as it is"));
    }
    fileSt.reset();
    sqlite3_close_v2(file);
    waiting_ = true;
    lastError_ = why;
    noticeShown(true);
}

// Writes everything kept in memory to the file in one transaction, replacing what it holds.
bool Store::writeBack() {
    if (!mayWrite_) {
        lastError_ = keepReason_ + "; it is not written over";
        return false;
    }
    std::error_code ec;
    const auto folder = path_.parent_path();
    if (folderExisted_ && !folder.empty() && !std::filesystem::exists(folder, ec) &&
        std::filesystem::is_directory(folder.parent_path().empty() ? "." : folder.parent_path(), ec)) {
        // The data folder was removed while the game ran: made again, private, to save into.
        if (::mkdir(folder.c_str(), 0700) == 0)
            Log::warning(
                strCat("store: the folder ", folder.string(), " was removed while the game ran; made it again"));
    }
    sqlite3* memory = db_;
    std::unique_ptr<Statements> memorySt = std::move(st_);
    db_ = nullptr;
    std::string why;
    bool ok = tryOpen(path_, why) == OpenResult::Ok && copyRows(memory, db_, true, why);
    if (ok) {
        memorySt.reset();
        sqlite3_close_v2(memory);
        onDisk_ = true;
        waiting_ = false;
        lastError_.clear();
        failing_ = false;
        noticeShown(false);
        Log::info(strCat("store: ", path_.string(), " can be written again; everything kept in memory is saved"));
        return true;
    }
    close();
    db_ = memory;
    st_ = std::move(memorySt);
    lastError_ = why;
    return false;
}

template <class Apply>
bool Store::write(const char* what, std::string_view key, Apply apply) {
    if (!st_) {
        lastError_ = "the store is not open";
        return false;
    }
    if (onDisk_) {
        int moved = 0;
        std::string why;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
            // Writing on would fill a file nobody can open again (its folder removed, it renamed).
            why = "the file was removed or moved while the game ran";
        } else if (apply()) {
            lastError_.clear();
            failing_ = false;
            keepDataDir();
            return true;
        } else {
            why = errorText(db_);
        }
        keepInMemory(why);
        if (!st_ || !apply()) {
            lastError_ = why;
            return false;
        }
        if (writeBack()) {  // the folder was made again, or the disk had room after all
            keepDataDir();
            return true;
        }
        refused(what, key, why);
        return false;
    }
    if (!apply()) {
        lastError_ = errorText(db_);
        return false;
    }
    if (!waiting_) return true;  // a store that lives in memory by design
    if (writeBack()) {
        keepDataDir();
        return true;
    }
    refused(what, key, lastError_);
    return false;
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
    return write("set", key, [&] {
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
        const int rc = sqlite3_step(s);
        return rc == SQLITE_DONE;
    });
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
    // The value's own storage class must be the one its type code says: one changed byte in the
    // file can turn a text into an integer that SQLite would quietly convert back.
    const int storage = sqlite3_column_type(s, valueCol);
    switch (sqlite3_column_int(s, typeCol)) {
        case kTypeString: {
            if (storage != SQLITE_TEXT) return false;
            out.type = StoreValue::Type::String;
            const unsigned char* text = sqlite3_column_text(s, valueCol);
            out.s.assign(text ? reinterpret_cast<const char*>(text) : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(s, valueCol)));
            return true;
        }
        case kTypeInt: {
            if (storage != SQLITE_INTEGER) return false;
            out.type = StoreValue::Type::Int;
            sqlite3_int64 v = sqlite3_column_int64(s, valueCol);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            out.i = static_cast<int>(v);
            return true;
        }
        case kTypeFloat: {
            if (storage != SQLITE_FLOAT) return false;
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

StoreRow Store::row(std::string_view key) {
    StoreRow out;
    if (!st_) return out;
    sqlite3_stmt* s = st_->get;
    Reset reset{s};
    bindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW) return out;
    out.present = true;
    const int storage = sqlite3_column_type(s, 1);
    out.storage = storageName(storage);
    StoreValue v;
    out.readable = rowValue(s, 0, v);
    if (out.readable) out.claimed = v.type;
    switch (storage) {
        case SQLITE_NULL: out.text = "null"; break;
        case SQLITE_FLOAT: {
            char buf[40];
            const auto res = toChars(buf, buf + sizeof buf, sqlite3_column_double(s, 1));
            out.text.assign(buf, res.ptr);
            break;
        }
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
            if (storage == SQLITE_INTEGER) bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            out.text.assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        }
    }
    return out;
}

bool Store::has(std::string_view key) { return read(key, "has").has_value(); }

bool Store::deleteKey(std::string_view key) {
    return write("delete", key, [&] {
        Reset reset{st_->del};
        bindText(st_->del, 1, key);
        return sqlite3_step(st_->del) == SQLITE_DONE;
    });
}

bool Store::deleteAll() {
    return write("delete all", "", [&] {
        Reset reset{st_->delAll};
        return sqlite3_step(st_->delAll) == SQLITE_DONE;
    });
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
