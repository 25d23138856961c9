// The settings store: string, int and float values by key, kept in one SQLite file in the data
// folder ("settings.db").
//
// Every set is durable when it returns and atomic: a crash or a kill at any moment leaves the old
// or the new value, never a torn one. Values keep the type they were set with; a get of another
// type answers the fallback, as does any failure (logged). A file that is not a readable database
// is moved aside (never deleted) and a fresh store is started.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// A stored value with its type, for dumps.
struct StoreValue {
    enum class Type { String, Int, Float };
    Type type = Type::String;
    std::string s;
    int i = 0;
    float f = 0;
    bool operator==(const StoreValue&) const = default;
};

class Store {
public:
    static constexpr const char* kFileName = "settings.db";

    /// Opens (or creates) the database at `path`; ":memory:" gives a store that keeps nothing.
    explicit Store(const std::filesystem::path& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The process's store, opened on first use as settings.db in the data folder (in memory, with
    /// a warning, when no data folder is set).
    static Store& shared();
    /// Replaces the process's store by one at `path`; false (with a log line) when it could only
    /// be opened in memory.
    static bool openShared(const std::filesystem::path& path);
    /// Closes the process's store; the next shared() opens it again (a relaunch on the same
    /// folder). A reference from shared() must not be kept across closeShared() or openShared().
    static void closeShared();
    static bool sharedIsOpen();

    bool setString(std::string_view key, std::string_view value);
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);

    std::string getString(std::string_view key, std::string_view fallback = {});
    int getInt(std::string_view key, int fallback = 0);
    float getFloat(std::string_view key, float fallback = 0);

    /// The value with its type, or nothing when the key is absent.
    std::optional<StoreValue> get(std::string_view key);
    bool has(std::string_view key);
    bool deleteKey(std::string_view key);
    bool deleteAll();
    /// Every key, sorted by byte value.
    std::vector<std::string> keys();
    /// Every key with its value, sorted by key.
    std::vector<std::pair<std::string, StoreValue>> entries();

    /// The file in use (empty for an in-memory store).
    const std::filesystem::path& path() const { return path_; }
    /// False when the store fell back to memory because its file could not be opened.
    bool persistent() const { return persistent_; }
    /// Where a damaged file was moved on open, if one was.
    const std::filesystem::path& movedAside() const { return movedAside_; }

private:
    struct Statements;

    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult tryOpen(const std::filesystem::path& path, std::string& why);
    void openMemory();
    void close();
    bool step(sqlite3_stmt* stmt, const char* what, std::string_view key);
    bool setValue(std::string_view key, const StoreValue& value);
    std::optional<StoreValue> read(std::string_view key, const char* what);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool persistent_ = false;
};

/// Console access to the shared store: dumps `prefs` (every key with its value as stored) and
/// `stored` (the JSON text under `saveKey` parsed, `{}` when absent or unreadable), and the command
/// `prefs set KEY VALUE | setint KEY N | setfloat KEY X | del KEY`. Registering twice adds nothing.
void registerStoreAutomation(const std::string& saveKey = "SaveData");

/// The store's contents as the `prefs` dump shows them: strings as JSON strings, numbers as
/// numbers.
std::string storeDumpJson(Store& store);

}  // namespace platform
