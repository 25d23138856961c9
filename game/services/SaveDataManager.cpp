#include "game/services/SaveDataManager.h"

#include "platform/json/Json.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "game/services/LocalDataManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"

using platform::Log;
using platform::strCat;

void SaveDataManager::Init() { m_Data = Data{}; }

bool SaveDataManager::ReadData() {
    // Once per run, whatever was stored: after the first read the live record is the truth, and
    // the stored text is only ever older (a record first saved this run must not be read back
    // over what was won since).
    if (read_) return hadRecord_;
    read_ = true;
    std::string text = LocalDataManager::Instance().getStringValue(kKey, "");
    if (text.empty() || text == "{}") return false;

    Data fresh;
    platform::JsonReadResult result = platform::fromJson(text, fresh);
    if (!result) {
        keepCopyOf(text, "it cannot be read (" + result.error + ")");
        Log::error("SaveData: the stored record could not be read; starting from the default record");
        return false;  // one copy per run: the managers now all hold the default record
    }
    for (std::string& p : fresh.MatchData.check()) result.problems.push_back(std::move(p));
    if (!result.problems.empty()) {
        keepCopyOf(text, strCat(result.problems.size(),
                                " field(s) could not be read as stored (each keeps its default or was repaired)"));
        for (const std::string& p : result.problems) Log::warning("SaveData: " + p);
    }
    m_Data = std::move(fresh);
    hadRecord_ = true;
    return true;
}

bool SaveDataManager::SaveDate() {
    LocalDataManager& local = LocalDataManager::Instance();
    const bool ok = local.setStringValue(kKey, toText());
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
    lastSave_.error = local.lastError();
    lastSave_.failedInARow = failedBefore + 1;
    if (failedBefore == 0)
        Log::error(strCat("SaveData: the record could not be stored (", lastSave_.error,
                          "); it is kept in memory and stored again at the next save"));
    return false;
}

void SaveDataManager::setUserInfo(const UserInfo& data) {
    if (&data != &m_Data.UserData) m_Data.UserData = data;
}

std::string SaveDataManager::toText() const { return platform::toJson(m_Data); }

platform::Json SaveDataManager::toJson() const { return platform::toJsonValue(m_Data); }

void SaveDataManager::keepCopyOf(const std::string& text, const std::string& why) {
    LocalDataManager& local = LocalDataManager::Instance();
    const bool inStore = local.setStringValue(kBackupKey, text);
    const auto& dir = platform::dataDir();
    std::string where;
    if (!dir.empty()) {
        // A file per incident, so an older copy is never overwritten by a newer one.
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", std::gmtime(&now));
        auto path = dir / strCat("SaveData-", stamp, ".bak");
        for (int n = 1; std::filesystem::exists(path); ++n) path = dir / strCat("SaveData-", stamp, "-", n, ".bak");
        std::ofstream out(path, std::ios::binary);
        out << text;
        out.close();
        if (out) where = path.string();
    }
    if (inStore)
        Log::warning(strCat("SaveData: ", why, "; the stored text was copied to \"", kBackupKey, "\" and ",
                            where.empty() ? "the settings store only" : where));
    else if (!where.empty())
        Log::warning(strCat("SaveData: ", why, "; the stored text was copied to ", where, " (not to \"", kBackupKey,
                            "\": ", local.lastError(), ")"));
    else
        Log::error(strCat("SaveData: ", why, "; the stored text could not be copied anywhere (", local.lastError(),
                          "): it is lost at the next save"));
}

const platform::MethodTable& SaveDataManager::methods() const {
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("ReadData", &SaveDataManager::ReadData),
                                                 platform::method("SaveDate", &SaveDataManager::SaveDate),
                                                 platform::method("toText", &SaveDataManager::toText),
                                             });
    return table;
}
