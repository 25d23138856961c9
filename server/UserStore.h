// The backend's records: one user per (game, mobile id) with its play count and push token, in one
// SQLite file. A call returns once its change is on disk. Calls from the server's worker threads
// that arrive together share one commit (and so one disk sync): the first caller to find no commit
// running takes every waiting call into one transaction, each call in its own savepoint, commits,
// and wakes the others.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct User {
    std::int64_t id = 0;
    std::int64_t gameId = 0;
    std::string mobileId;
    std::string name;
    std::string email;
    std::optional<std::string> fcmToken;  ///< none until the device sends one
    std::int64_t totalGamePlayed = 0;
    std::string createdAt, updatedAt;  ///< "2024-05-01T12:00:00.000000Z" (UTC)
};

class UserStore {
public:
    static constexpr const char* kFileName = "spike-rally-server.db";

    UserStore() = default;
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    /// Opens (or makes) the database in `dir`. False with the reason in `error`.
    bool open(const std::filesystem::path& dir, std::string& error);
    void close();

    /// The device's user, made on its first registration. `created` says which. Empty with the
    /// reason in `error` when the database fails.
    std::optional<User> registerUser(std::int64_t gameId, const std::string& mobileId, bool& created,
                                     std::string& error);
    /// Counts one game; the user after it, or empty when there is no such user (`error` empty)
    /// or the database failed (`error` set).
    std::optional<User> addGamePlay(std::int64_t gameId, const std::string& mobileId, std::string& error);
    /// Keeps the device's push token; as addGamePlay.
    std::optional<User> setToken(std::int64_t gameId, const std::string& mobileId, const std::string& token,
                                 std::string& error);

private:
    /// One call's work inside the shared transaction: false with `error` set undoes it alone.
    using Work = std::function<bool(std::string& error)>;
    struct Job {
        Work work;
        std::string error;
        bool done = false;
        bool ok = false;
    };
    /// Runs `work` in the next commit and waits until that commit is on disk.
    bool run(const Work& work, std::string& error);
    void commitBatch(std::vector<Job*>& batch);
    std::optional<User> selectUser(std::int64_t gameId, const std::string& mobileId, std::string& error);
    bool exec(const char* sql, std::string& error);
    std::string lastError() const;

    std::mutex mutex_;
    std::condition_variable committed_;
    std::vector<Job*> waiting_;
    bool committing_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* name_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* play_ = nullptr;
    sqlite3_stmt* token_ = nullptr;
};

/// The current UTC time as the store writes it.
std::string utcTimestamp();

}  // namespace server
