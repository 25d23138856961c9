// The save record: one compact JSON text under "SaveData" in the settings store.
//
// The stored text is parsed once per run and every manager holds its sub-record inside this one
// record, so each save writes what each manager holds. A stored text that cannot be read whole (a
// field of the wrong type or outside what the game can hold, a row that is not text) is copied aside
// before anything can overwrite it: nothing a player earned is silently lost. While no copy could be
// made (a full disk), no save writes over the stored text; each save tries the copy again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    ~SaveDataManager() override;
    void Init() override;

    /// Reading a stored text into a record, with every field checked against what the game can
    /// hold: `ok` false when the text is not a JSON object (the record is then untouched), else
    /// each field that could not be kept as stored is named in `problems`.
    struct ReadOutcome {
        bool ok = false;
        std::string error;
        std::vector<std::string> problems;
    };
    static ReadOutcome readRecord(std::string_view text, Data& record);
    /// Puts every field the game cannot hold back to its default; one line per field changed.
    static std::vector<std::string> keepWithinLimits(Data& record);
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
    bool keepCopyOf(const std::string& text, const std::string& why, bool retry = false);
    bool read_ = false;
    /// A damaged stored text that could not be copied aside yet, and why it was damaged.
    std::optional<std::string> uncopied_;
    std::string uncopiedWhy_;
    bool hadRecord_ = false;  ///< the first read found a readable record
    SaveOutcome lastSave_;
};
