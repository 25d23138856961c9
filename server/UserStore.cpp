/*
 * Stores users through one SQLite connection and five statements that open() prepares and close()
 * finalizes. Each public call wraps its SQL in a lambda and hands it to run(), which queues it and
 * blocks; commitBatch() then executes the queued lambdas on whichever caller's thread is leading.
 * The connection and statements have no lock of their own: committing_ lets one leader at a time
 * use them, while mutex_ guards the queue and the flags. Results written by a lambda count only if
 * run() returns true, since the commit can still fail after it.
 */
#include "server/UserStore.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <sqlite3.h>

namespace server {

namespace {

// IF NOT EXISTS leaves an existing table as it is, so a column added here does not reach databases
// already made. The UNIQUE pair is what the insert's ON CONFLICT clause relies on, and it limits
// each update to one row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS users ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " game_id INTEGER NOT NULL,"
    " mobile_id TEXT NOT NULL,"
    " name TEXT NOT NULL DEFAULT '',"
    " email TEXT NOT NULL DEFAULT '',"
    " fcm_token TEXT,"
    " total_game_played INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL,"
    " UNIQUE (game_id, mobile_id))";

// The order is fixed: readUser() reads these by position, for the select and for both RETURNING
// clauses. Change the two together.
constexpr const char* kColumns =
    "id, game_id, mobile_id, name, email, fcm_token, total_game_played, created_at, updated_at";

/// Resets a statement when it goes out of scope, whatever path the call takes.
struct Reset {
    sqlite3_stmt* s;
    // A statement has to be reset before it can be bound again, and a write statement left
    // unfinished would make COMMIT fail. Clearing the bindings also lets go of the copied text.
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

std::string text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    // The length comes from SQLite and is asked for after the text, so it is the size of the UTF-8
    // form. A NULL column becomes an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : std::string();
}

User readUser(sqlite3_stmt* s, int first) {
    User u;
    u.id = sqlite3_column_int64(s, first + 0);
    u.gameId = sqlite3_column_int64(s, first + 1);
    u.mobileId = text(s, first + 2);
    u.name = text(s, first + 3);
    u.email = text(s, first + 4);
    // Tested apart because text() would turn NULL into "", and a user with no token must stay
    // distinct from one with a value.
    if (sqlite3_column_type(s, first + 5) != SQLITE_NULL) u.fcmToken = text(s, first + 5);
    u.totalGamePlayed = sqlite3_column_int64(s, first + 6);
    u.createdAt = text(s, first + 7);
    u.updatedAt = text(s, first + 8);
    return u;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes. Callers pass temporaries such as utcTimestamp(),
// which are gone before the statement is stepped.
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string utcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // The part of the time below one second. 1714564800000042 microseconds leaves 42, printed as
    // ".000042" after 2024-05-01T12:00:00. Both parts come from one clock reading, so they can't
    // disagree.
    auto micros = static_cast<long long>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000);
    if (micros < 0) micros = 0;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, micros);
    return buf;
}

UserStore::~UserStore() { close(); }

// SQLite keeps only the latest error of the connection, so read this before making another call on
// it.
std::string UserStore::lastError() const { return db_ ? sqlite3_errmsg(db_) : "the database is not open"; }

bool UserStore::exec(const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    // SQLite allocated msg, so it is copied and then released with sqlite3_free, which accepts
    // null. On success error is left untouched.
    error = msg ? msg : lastError();
    sqlite3_free(msg);
    return false;
}

bool UserStore::open(const std::filesystem::path& dir, std::string& error) {
    close();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make the data folder " + dir.string() + ": " + ec.message();
        return false;
    }
    ::chmod(dir.c_str(), 0700);  // push tokens live here
    const std::string file = (dir / kFileName).string();
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves run() to keep threads
    // apart. A failed open can still yield a handle, so the message is read from it before close()
    // frees it.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + file + ": " + lastError();
        close();
        return false;
    }
    // Wait up to 5 seconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db_, 5000);
    // Write-ahead log with a sync of the log on every commit: a reply is only sent for what is on
    // disk.
    if (!exec("PRAGMA journal_mode=WAL", error) || !exec("PRAGMA synchronous=FULL", error) || !exec(kSchema, error)) {
        error = "cannot set up " + file + ": " + error;
        close();
        return false;
    }
    const std::string select = std::string("SELECT ") + kColumns + " FROM users WHERE game_id = ?1 AND mobile_id = ?2";
    const std::string play = std::string(
                                 "UPDATE users SET total_game_played = total_game_played + 1, updated_at = ?3 "
                                 "WHERE game_id = ?1 AND mobile_id = ?2 RETURNING ") +
                             kColumns;
    const std::string token = std::string(
                                  "UPDATE users SET fcm_token = ?3, updated_at = ?4 "
                                  "WHERE game_id = ?1 AND mobile_id = ?2 RETURNING ") +
                              kColumns;
    // Each slot must also be in close()'s list, or its statement would outlive the connection. In
    // the insert, ?3 is used twice so that both timestamps start equal.
    struct {
        sqlite3_stmt** slot;
        std::string sql;
    } statements[] = {
        {&insert_,
         "INSERT INTO users (game_id, mobile_id, created_at, updated_at) VALUES (?1, ?2, ?3, ?3) "
         "ON CONFLICT (game_id, mobile_id) DO NOTHING RETURNING id"},
        {&name_, "UPDATE users SET name = 'Player ' || id WHERE id = ?1"},
        {&select_, select},
        {&play_, play},
        {&token_, token},
    };
    for (auto& st : statements) {
        if (sqlite3_prepare_v3(db_, st.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, st.slot, nullptr) != SQLITE_OK) {
            error = "cannot prepare a statement: " + lastError();
            // Statements prepared before the failure are finalized here; the others are still
            // null, which finalize accepts.
            close();
            return false;
        }
    }
    return true;
}

// Statements go first, because sqlite3_close refuses to close while one remains. It can be called
// repeatedly, but it takes no lock, so no other call may be in progress.
void UserStore::close() {
    for (sqlite3_stmt** s : {&insert_, &name_, &select_, &play_, &token_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Uses select_ without locking, so call it only from work that run() executes. No matching row
// gives an empty result with error unchanged.
std::optional<User> UserStore::selectUser(std::int64_t gameId, const std::string& mobileId, std::string& error) {
    Reset r{select_};
    sqlite3_bind_int64(select_, 1, gameId);
    bindText(select_, 2, mobileId);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return readUser(select_, 0);
    if (rc != SQLITE_DONE) error = lastError();
    return std::nullopt;
}

bool UserStore::run(const Work& work, std::string& error) {
    // The job lives on this caller's stack and the queue holds a pointer to it. That works because
    // this function does not return until done is set, which also keeps alive the locals its
    // lambda captured by reference.
    Job job{work, {}, false, false};
    std::unique_lock lock(mutex_);
    if (!db_) {
        error = lastError();
        return false;
    }
    waiting_.push_back(&job);
    while (!job.done) {
        // Say A is committing when B and C queue up. Both wait; when A finishes, whichever wakes
        // first, say B, leads and takes both jobs. C waits again and then finds its own job done.
        if (committing_) {
            committed_.wait(lock);
            continue;
        }
        // This caller commits for everyone waiting now; the statements are its alone meanwhile.
        committing_ = true;
        std::vector<Job*> batch;
        // The swap empties the queue, and the lock is dropped during the disk work, so calls
        // arriving meanwhile gather for the next batch.
        batch.swap(waiting_);
        lock.unlock();
        commitBatch(batch);
        lock.lock();
        committing_ = false;
        // All must wake: some have finished jobs to return, and one of the rest has to lead the
        // next batch.
        committed_.notify_all();
    }
    // After success this is normally empty, clearing old text; callers use that to tell an unknown
    // user from a failure.
    error = job.error;
    return job.ok;
}

void UserStore::commitBatch(std::vector<Job*>& batch) {
    std::string error;
    auto failAll = [&](const std::string& why) {
        for (Job* j : batch) {
            j->ok = false;
            j->error = why;
        }
    };
    // IMMEDIATE takes the write lock now, so a busy database fails the batch before any work has
    // run.
    if (!exec("BEGIN IMMEDIATE", error)) {
        failAll(error);
    } else {
        for (Job* j : batch) {
            std::string ignored;
            if (!exec("SAVEPOINT call", j->error)) {
                j->ok = false;
                continue;
            }
            j->ok = j->work(j->error);
            // ROLLBACK TO undoes the call's changes but leaves the savepoint open, so RELEASE
            // follows in either case and frees the name for the next job. Their errors go to
            // ignored to keep the job's own reason.
            if (!j->ok) exec("ROLLBACK TO call", ignored);
            exec("RELEASE call", ignored);
        }
        if (!exec("COMMIT", error)) {
            std::string ignored;
            // A failed COMMIT can leave the transaction open, which would block the next BEGIN.
            // Jobs that had succeeded are then marked failed too, as nothing of theirs was stored.
            exec("ROLLBACK", ignored);
            failAll("the commit failed: " + error);
        }
    }
    std::lock_guard lock(mutex_);
    // Done is set last and under the mutex: once a waiter sees it, its Job goes out of scope and
    // must not be touched again.
    for (Job* j : batch) j->done = true;
}

std::optional<User> UserStore::registerUser(std::int64_t gameId, const std::string& mobileId, bool& created,
                                            std::string& error) {
    std::optional<User> user;
    bool made = false;
    bool ok = run(
        [&](std::string& why) {
            made = false;
            {
                Reset r{insert_};
                sqlite3_bind_int64(insert_, 1, gameId);
                bindText(insert_, 2, mobileId);
                bindText(insert_, 3, utcTimestamp());
                int rc = sqlite3_step(insert_);
                // A returned row means a new user; DONE means the pair already existed and nothing
                // was inserted. The name needs the id, so it is a second statement: id 7 becomes
                // "Player 7".
                if (rc == SQLITE_ROW) {
                    made = true;
                    std::int64_t id = sqlite3_column_int64(insert_, 0);
                    sqlite3_step(insert_);  // finish the statement before the next one
                    Reset rn{name_};
                    sqlite3_bind_int64(name_, 1, id);
                    if (sqlite3_step(name_) != SQLITE_DONE) {
                        why = lastError();
                        return false;
                    }
                } else if (rc != SQLITE_DONE) {
                    why = lastError();
                    return false;
                }
            }
            // Runs in the same transaction, so it sees the new row and its name before they are
            // committed.
            user = selectUser(gameId, mobileId, why);
            if (!user && why.empty()) why = "the user vanished";
            return user.has_value();
        },
        error);
    // A user inserted in a commit that failed is not reported as created.
    created = ok && made;
    if (!ok) return std::nullopt;
    return user;
}

namespace {

/// Steps an UPDATE … RETURNING: the user it changed, none (no such user), or `why` set.
std::optional<User> stepUpdate(sqlite3_stmt* s, sqlite3* db, std::string& why) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        // The row is copied before the next step, which invalidates its columns. That step must
        // report DONE for the update to count as finished.
        User u = readUser(s, 0);
        if (sqlite3_step(s) == SQLITE_DONE) return u;
    } else if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    why = sqlite3_errmsg(db);
    return std::nullopt;
}

}  // namespace

std::optional<User> UserStore::addGamePlay(std::int64_t gameId, const std::string& mobileId, std::string& error) {
    std::optional<User> user;
    bool ok = run(
        [&](std::string& why) {
            Reset r{play_};
            sqlite3_bind_int64(play_, 1, gameId);
            bindText(play_, 2, mobileId);
            bindText(play_, 3, utcTimestamp());
            user = stepUpdate(play_, db_, why);
            // An unknown device is not a failure: why stays empty, the job succeeds, and the
            // caller gets no user and no error.
            return why.empty();
        },
        error);
    // The lambda may have filled user before the commit failed, so ok decides whether it is
    // returned.
    return ok ? user : std::nullopt;
}

std::optional<User> UserStore::setToken(std::int64_t gameId, const std::string& mobileId, const std::string& token,
                                        std::string& error) {
    std::optional<User> user;
    bool ok = run(
        [&](std::string& why) {
            Reset r{token_};
            sqlite3_bind_int64(token_, 1, gameId);
            bindText(token_, 2, mobileId);
            bindText(token_, 3, token);
            bindText(token_, 4, utcTimestamp());
            // Saving the same token again still matches the row, so it succeeds and moves
            // updated_at.
            user = stepUpdate(token_, db_, why);
            return why.empty();
        },
        error);
    return ok ? user : std::nullopt;
}

}  // namespace server
