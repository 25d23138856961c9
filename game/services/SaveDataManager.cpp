/*
 * Loads the save record from the settings store into one live object and writes it back whole.
 * ReadData takes the stored row once, readRecord parses and repairs it in a scratch record, and
 * only a text that parses replaces the live one. A text that is damaged or needed repair goes to
 * keepCopyOf, which tries both a backup key in the store and a file. If both fail, uncopied_ holds
 * the text and SaveDate refuses to write over the row until a retried copy succeeds.
 */
#include "game/services/SaveDataManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "game/services/LocalDataManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/SystemNotice.h"
#include "platform/json/Json.h"
#include "platform/store/Store.h"

using platform::Log;
using platform::strCat;

namespace {
constexpr const char* kNoticeKey = "SaveData";
constexpr const char* kUncopied =
    "the stored record is damaged and could not be copied aside, so it is not written over";
}  // namespace

// The notice lives outside this object under a fixed key, so it has to be withdrawn here.
SaveDataManager::~SaveDataManager() { platform::SystemNotice::clear(kNoticeKey); }

// Only the record goes back to its defaults; read_, hadRecord_ and a text waiting in uncopied_
// keep their state.
void SaveDataManager::Init() { m_Data = Data{}; }

SaveDataManager::ReadOutcome SaveDataManager::readRecord(std::string_view text, Data& record) {
    ReadOutcome out;
    Data fresh;
    platform::JsonReadResult result = platform::fromJson(text, fresh);
    if (!result) {
        out.error = result.error;
        return out;
    }
    out.ok = true;
    out.problems = std::move(result.problems);
    // MatchData.check() runs first because keepWithinLimits leaves the length of m_matchTp to it
    // and goes through just the bracket entries that exist by then.
    for (std::string& p : fresh.MatchData.check()) out.problems.push_back(std::move(p));
    for (std::string& p : keepWithinLimits(fresh)) out.problems.push_back(std::move(p));
    // The move assigns into the existing object, so references handed out by getUserInfo() and the
    // other getters stay valid.
    record = std::move(fresh);
    return out;
}

bool SaveDataManager::ReadData() {
    // Once per run, whatever was stored: after the first read the live record is the truth, and
    // the stored text is only ever older (a record first saved this run must not be read back
    // over what was won since).
    if (read_) return hadRecord_;
    // Set before the outcome is known, so a failed read is not tried again: later calls return
    // hadRecord_, which is still false.
    read_ = true;
    const platform::StoreRow row = LocalDataManager::Instance().storedRow(kKey);
    if (!row.present) return false;
    if (!row.readable || row.claimed != platform::StoreValue::Type::String) {
        // One changed byte in the file can do this; SQLite's own check does not see it.
        keepCopyOf(row.text, strCat("it holds ", row.readable ? "a number" : row.storage, " where its text belongs"));
        Log::error("SaveData: the stored record could not be read; starting from the default record");
        return false;
    }
    const std::string& text = row.text;
    if (text.empty() || text == "{}") return false;

    ReadOutcome result = readRecord(text, m_Data);
    if (!result.ok) {
        keepCopyOf(text, "it cannot be read (" + result.error + ")");
        Log::error("SaveData: the stored record could not be read; starting from the default record");
        return false;  // one copy per run: the managers now all hold the default record
    }
    if (!result.problems.empty()) {
        // The repaired record stays in use; the copy is taken now because the next save replaces
        // the original text with the repaired one.
        keepCopyOf(text, strCat(result.problems.size(),
                                " field(s) could not be kept as stored (each keeps its default or was repaired)"));
        for (const std::string& p : result.problems) Log::warning("SaveData: " + p);
    }
    hadRecord_ = true;
    return true;
}

bool SaveDataManager::SaveDate() {
    LocalDataManager& local = LocalDataManager::Instance();
    // A damaged stored text is written over only once a copy of it is kept somewhere.
    const bool copied = !uncopied_ || keepCopyOf(*uncopied_, uncopiedWhy_, true);
    // The short circuit is the guard: while copied is false, the stored row is not touched.
    const bool ok = copied && local.setStringValue(kKey, toText());
    const int failedBefore = lastSave_.failedInARow;
    lastSave_.attempted = true;
    lastSave_.ok = ok;
    if (ok) {
        lastSave_.error.clear();
        lastSave_.failedInARow = 0;
        if (failedBefore > 0)
            Log::info(strCat("SaveData: the record was stored again after ", failedBefore, " failed save(s)"));
        return true;
    }
    lastSave_.error = copied ? local.lastError() : kUncopied;
    lastSave_.failedInARow = failedBefore + 1;
    // Three refusals in a row log one error, at the first, where failedBefore is 0; a success
    // after them sees 3 and logs the recovery.
    if (failedBefore == 0)
        Log::error(strCat("SaveData: the record could not be stored (", lastSave_.error,
                          "); it is kept in memory and stored again at the next save"));
    return false;
}

void SaveDataManager::setUserInfo(const UserInfo& data) {
    // A caller may pass back the reference it got from getUserInfo(), and then there is nothing to
    // copy.
    if (&data != &m_Data.UserData) m_Data.UserData = data;
}

std::string SaveDataManager::toText() const { return platform::toJson(m_Data); }

platform::Json SaveDataManager::toJson() const { return platform::toJsonValue(m_Data); }

namespace {
// A file per incident beside the database, so an older copy is never overwritten by a newer one;
// readable by the player alone, written whole and synced, or removed. Empty with `why` on failure.
std::filesystem::path writeBackupFile(const std::string& text, std::string& why) {
    const auto& dir = platform::dataDir();
    if (dir.empty()) {
        why = "no data folder";
        return {};
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &tm);
    // O_EXCL makes open fail with EEXIST when the name is taken, so a second copy in the same
    // second gets the suffix -1, and so on up to -999.
    for (int n = 0; n < 1000; ++n) {
        const auto path = dir /
                          (n == 0 ? strCat("SaveData-", stamp, ".bak") : strCat("SaveData-", stamp, "-", n, ".bak"));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            why = std::strerror(errno);
            return {};
        }
        std::size_t done = 0;
        // One write may take only part of the text, so the loop goes on from done. An interrupted
        // call is repeated; another failure or a zero count leaves done short, which makes whole
        // false.
        while (done < text.size()) {
            const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<std::size_t>(w);
        }
        const bool whole = done == text.size() && ::fsync(fd) == 0;
        // close can change errno, so the cause of a failed write or fsync is saved first; EIO
        // stands in when none was set.
        const int err = errno;
        if (::close(fd) != 0 || !whole) {
            why = whole ? std::strerror(errno) : std::strerror(err ? err : EIO);
            ::unlink(path.c_str());  // a cut copy would pass for the whole one
            return {};
        }
        return path;
    }
    why = "too many copies this second";
    return {};
}
}  // namespace

bool SaveDataManager::keepCopyOf(const std::string& text, const std::string& why, bool retry) {
    LocalDataManager& local = LocalDataManager::Instance();
    // Both places are tried on each call and one success is enough to let saves go on.
    const bool inStore = local.setStringValue(kBackupKey, text);
    const std::string storeWhy = inStore ? "" : local.lastError();
    std::string fileWhy;
    const std::filesystem::path file = writeBackupFile(text, fileWhy);
    if (!inStore && file.empty()) {
        if (!retry)
            Log::error(strCat("SaveData: ", why, "; the stored text could not be copied aside (to \"", kBackupKey,
                              "\": ", storeWhy, "; to a file: ", fileWhy,
                              "): it stays as stored and no save writes over it until a copy is made"));
        uncopied_ = text;
        uncopiedWhy_ = why;
        platform::SystemNotice::raise(kNoticeKey, platform::Store::kNoticeText);
        return false;
    }
    // Only what was made is reported as made.
    std::string where;
    if (inStore) where = strCat("\"", kBackupKey, "\"");
    if (!file.empty()) where += strCat(where.empty() ? "" : " and ", file.string());
    std::string missed;
    if (!inStore) missed = strCat(" (not to \"", kBackupKey, "\": ", storeWhy, ")");
    if (file.empty()) missed = strCat(" (not to a file: ", fileWhy, ")");
    Log::warning(
        strCat("SaveData: ", why, "; the stored text was ", retry ? "at last " : "", "copied to ", where, missed));
    // On a retry, text refers to the string inside uncopied_, so the reset has to come after its
    // last use.
    if (uncopied_) {
        uncopied_.reset();
        platform::SystemNotice::clear(kNoticeKey);
    }
    return true;
}

const platform::MethodTable& SaveDataManager::methods() const {
    // Built once, on the first call, from the base class's entries plus these three, then shared
    // by later calls.
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("ReadData", &SaveDataManager::ReadData),
                                                 platform::method("SaveDate", &SaveDataManager::SaveDate),
                                                 platform::method("toText", &SaveDataManager::toText),
                                             });
    return table;
}
