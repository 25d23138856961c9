// The settings store: string, int and float values by key, kept in one SQLite file in the data
// folder ("settings.db").
//
// Every set is durable when it returns true and atomic: a crash or a kill at any moment leaves the
// old or the new value, never a torn one. Values keep the type they were set with; a get of another
// type answers the fallback, as does any failure (logged). A file that is not a readable database
// is moved aside (never deleted) and a fresh store is started.
//
// When the file cannot be written (a full disk, a folder without write permission, the data folder
// removed while the game runs), the store keeps every value in memory (read from the file when it
// can be read), sets answer false with lastError() saying why, the first failure of a run of them
// is logged, and a notice tells the player that progress cannot be saved. Each later write tries
// the file again and, once it takes them, writes everything kept in memory and goes on as before.
// A file that exists but cannot be read at all is never written over in that run.
//
// The database and its journal files are created readable by the player alone (0600).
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

/// A row as it lies in the file, readable or not (a damaged row is worth keeping aside).
struct StoreRow {
    bool present = false;
    /// It reads as a value of the type it claims; false for a row this store never writes (a
    /// text row holding an integer, real or null, an unknown type code).
    bool readable = false;
    StoreValue::Type claimed = StoreValue::Type::String;  ///< when readable
    const char* storage = "";  ///< SQLite's storage class: "text", "integer", "real", "blob", "null"
    std::string text;          ///< the value as text: a text's bytes, a number's digits, "null"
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

    /// The value with its type, or nothing when the key is absent (or its row cannot be read).
    std::optional<StoreValue> get(std::string_view key);
    /// The row under `key` as stored, also when it cannot be read as a value.
    StoreRow row(std::string_view key);
    bool has(std::string_view key);
    bool deleteKey(std::string_view key);
    bool deleteAll();
    /// Every key, sorted by byte value.
    std::vector<std::string> keys();
    /// Every key with its value, sorted by key.
    std::vector<std::pair<std::string, StoreValue>> entries();

    /// The file this store keeps (empty for a store opened as ":memory:").
    const std::filesystem::path& path() const { return path_; }
    /// True while values go to the file; false for an in-memory store and while the file cannot
    /// be written (values are then kept in memory).
    bool persistent() const { return onDisk_; }
    /// Where a damaged file was moved on open, if one was.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    /// Why the last refused write was refused ("database or disk is full"); empty after a write
    /// that reached the file.
    const std::string& lastError() const { return lastError_; }

    /// The notice shown while a store cannot write its file.
    static constexpr const char* kNoticeText = "Progress cannot be saved right now";

private:
    struct Statements;

    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult tryOpen(const std::filesystem::path& path, std::string& why);
    bool openMemory();
    void close();
    template <class Apply>
    bool write(const char* what, std::string_view key, Apply apply);
    void keepInMemory(const std::string& why);
    bool writeBack();
    bool seedFromFile(const std::filesystem::path& path, std::string& why);
    void refused(const char* what, std::string_view key, const std::string& why);
    void noticeShown(bool shown);
    bool setValue(std::string_view key, const StoreValue& value);
    std::optional<StoreValue> read(std::string_view key, const char* what);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool onDisk_ = false;
    /// Values are kept in memory for a file that cannot be written now.
    bool waiting_ = false;
    /// False when the file must not be written this run (it exists but could not be read).
    bool mayWrite_ = true;
    std::string keepReason_;  ///< why the file is left alone, when !mayWrite_
    /// The folder held the file when the store opened: if it disappears, it is made again.
    bool folderExisted_ = false;
    bool failing_ = false;  ///< the last write was refused (a run of refusals is logged once)
    std::string lastError_;
    std::string noticeKey_;
};

/// Console access to the shared store: dumps `prefs` (every key with its value as stored) and
/// `stored` (the JSON text under `saveKey` parsed, `{}` when absent or unreadable), and the command
/// `prefs set KEY VALUE | setint KEY N | setfloat KEY X | del KEY`. Registering twice adds nothing.
void registerStoreAutomation(const std::string& saveKey = "SaveData");

/// The store's contents as the `prefs` dump shows them: strings as JSON strings, numbers as
/// numbers.
std::string storeDumpJson(Store& store);

}  // namespace platform
