// The save record: one compact JSON text under "SaveData" in the settings store.
//
// The stored text is parsed once per run and every manager holds its sub-record inside this one
// record, so each save writes what each manager holds. A stored text that cannot be read whole is
// copied aside before anything can overwrite it: nothing a player earned is silently lost.
#pragma once

#include <string>

#include "game/services/MatchInfo.h"
#include "game/services/MissionInfo.h"
#include "game/services/SigninInfo.h"
#include "game/services/UserInfo.h"
#include "game/shell/Singleton.h"
#include "platform/json/JsonFwd.h"

class SaveDataManager : public Util::Singleton<SaveDataManager> {
public:
    static constexpr const char* kKey = "SaveData";
    static constexpr const char* kBackupKey = "SaveData.bak";

    struct Data {
        UserInfo UserData;
        SigninInfo SigninData;
        MissionInfo MissioninData;
        MatchInfo MatchData;

        template <class V>
        void fields(V& v) {
            v("UserData", UserData);
            v("SigninData", SigninData);
            v("MissioninData", MissioninData);
            v("MatchData", MatchData);
        }
    };

    Data m_Data;

    void Init() override;
    /// Reads the stored record once per run; false when nothing (or "{}") was stored. Later calls
    /// answer the same and keep the live record, so the sub-records the managers hold stay the
    /// ones saved and nothing changed since is read over.
    bool ReadData();
    /// Writes the whole record, compact, under "SaveData"; false when the store refused it. A
    /// refusal is logged once with its cause until a save succeeds again; the record stays in
    /// memory, and every later save writes it whole, so the next one is the retry.
    bool SaveDate();

    /// How the last save of this run went.
    struct SaveOutcome {
        bool attempted = false;  ///< a save was asked for this run
        bool ok = false;
        std::string error;     ///< the store's reason when it failed
        int failedInARow = 0;  ///< saves refused since the last one that succeeded
    };
    const SaveOutcome& lastSave() const { return lastSave_; }

    UserInfo& getUserInfo() { return m_Data.UserData; }
    void setUserInfo(const UserInfo& data);
    SigninInfo& getSigninInfo() { return m_Data.SigninData; }
    MissionInfo& getMissionInfo() { return m_Data.MissioninData; }
    MatchInfo& getMatchInfo() { return m_Data.MatchData; }

    /// The record as it would be stored.
    std::string toText() const;
    platform::Json toJson() const;

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<SaveDataManager>;
    SaveDataManager() = default;
    void keepCopyOf(const std::string& text, const std::string& why);
    bool read_ = false;
    bool hadRecord_ = false;  ///< the first read found a readable record
    SaveOutcome lastSave_;
};
