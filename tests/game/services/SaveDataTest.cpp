/*
 * Checks how the player's progress is stored, reloaded and repaired, and what happens when the
 * store cannot take it. Most tests put a text under the key SaveData, let the managers load it,
 * change values through GameManager and save with OnPause; relaunch() then starts a new run, so
 * what is read afterwards comes from the store. The order matters because the record is read once
 * per run: a text stored after the first manager call would go unseen. Damaged text is expected
 * both under the key SaveData.bak and in a .bak file in the test's directory.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>

#include <fstream>

#include "../GameFixture.h"
#include "game/economy/MissionManager.h"
#include "game/services/SaveDataManager.h"
#include "game/shell/GameConsole.h"
#include "game/shell/GameManager.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/SystemNotice.h"
#include "platform/json/Json.h"
#include "tests/support/SmallDisk.h"

namespace {

// backupFiles() counts only files on disk. The copy kept inside the store under SaveData.bak is a
// separate one and is checked by its key.
class SaveDataTest : public GameFixture {
protected:
    std::string stored() { return store().getString("SaveData"); }
    int backupFiles() {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().extension() == ".bak") ++n;
        return n;
    }
};

// Written out character by character, so a change in field order, array length or a default breaks
// the test. The leading 1 in each ownership array is the one ball and the one role a new player
// has.
const char* kDefaultUser =
    R"({"YaoState":true,"SoundState":true,"m_coins":0,"m_missInd":1,"m_skinInd":0,"m_hightSrc":0,)"
    R"("m_cointimes":0,"m_isClickSkip":false,"m_roleInd":0,"m_ballInd":0,"m_leagueLv":0,"m_leagueLvStep":0,)"
    R"("m_guidSteps":[0,0,0,0,0],"m_ballInfos":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
    R"("m_roleInfos":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})";

TEST_F(SaveDataTest, FirstLaunchStoresNothingUntilTheFirstSaveWhichWritesTheWholeRecord) {
    GameManager::Instance();
    // Creating the managers reads the record but must not write one.
    EXPECT_FALSE(store().has("SaveData"));
    GameManager::Instance().OnPause();
    const std::string text = stored();
    // A search that may match only at position 0 is a starts-with test. It covers the user part
    // and the beginning of the sign-in part; the cups are looked for separately below.
    EXPECT_EQ(text.rfind(std::string(R"({"UserData":)") + kDefaultUser + R"(,"SigninData":{"ConSigninDays":0,)", 0), 0u)
        << text;
    // One cup as it is before play. The check finds it twice in a row after the six zero types,
    // which shows that the entries of the list start out alike.
    const std::string bracket =
        R"({"m_selfInd":0,"m_teamInds":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15],"m_teamIndSrcs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
        R"("m_loopInd":0,"m_groupTourInd_1_1":1,"m_groupTourInd_1_2":2,"m_groupTourInd_1_3":3,"m_groupTourInd_1_4":4,)"
        R"("m_groupTourInd_2_1":5,"m_groupTourInd_2_2":6,"m_groupTourInd_2_3":7,"m_groupTourInd_2_4":8,)"
        R"("m_groupTourInd_3_1":9,"m_groupTourInd_3_2":10,"m_groupTourInd_3_3":11,"m_groupTourInd_3_4":12,)"
        R"("m_groupTourInd_4_1":13,"m_groupTourInd_4_2":14,"m_groupTourInd_4_3":15,"m_groupTourInd_4_4":16,)"
        R"("m_elimTourInd_1_1":1,"m_elimTourInd_1_2":2,"m_elimTourInd_1_3":3,"m_elimTourInd_1_4":4,)"
        R"("m_elimTourInd_1_5":5,"m_elimTourInd_1_6":6,"m_elimTourInd_1_7":7,"m_elimTourInd_1_8":8,)"
        R"("m_elimTourInd_2_1":1,"m_elimTourInd_2_2":2,"m_elimTourInd_2_3":3,"m_elimTourInd_2_4":4,)"
        R"("m_elimTourInd_3_1":1,"m_elimTourInd_3_2":2,"m_elimTourInd_4_1":1})";
    EXPECT_NE(text.find(R"("MatchData":{"m_matchTp":[0,0,0,0,0,0],"m_matchListInfo":[)" + bracket + "," + bracket),
              std::string::npos);
    // The text is compact: no space stands anywhere in it, names and values included.
    EXPECT_EQ(text.find(' '), std::string::npos);

    GameManager::Instance().OnPause();
    EXPECT_EQ(stored(), text);  // saving twice without changes writes the same text
}

TEST_F(SaveDataTest, EverySaveWritesWhatEachManagerHolds) {
    // The missions and the user data are changed through different managers, but one OnPause has
    // to store both. The 1 expected after the relaunch is what this call left in day mission 0.
    MissionManager::Instance().addMissionVal(0, 0);  // read first, by the missions
    GameManager::Instance().m_UserInfo->m_coins = 1234;
    GameManager::Instance().OnPause();
    relaunch();
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, 1234);
    EXPECT_EQ(MissionManager::Instance().getDayMissionDeVal(0), 1);
}

TEST_F(SaveDataTest, TheRecordIsReadOncePerRunEvenWhenNothingWasStored) {
    UserInfo& user = *GameManager::Instance().m_UserInfo;  // the first read finds nothing
    user.m_coins = 100;
    // This puts a record with 100 coins in the store. If ReadData read it again, the 777 held in
    // memory would fall back to 100; returning false shows that it left the data alone.
    GameManager::Instance().OnPause();
    user.m_coins = 777;                                    // won since the save
    EXPECT_FALSE(SaveDataManager::Instance().ReadData());  // a later reader (the console, the cups)
    EXPECT_EQ(user.m_coins, 777);
}

TEST_F(SaveDataTest, AConsoleEditBeforeTheFirstReadIsKept) {
    store().setString("SaveData", R"({"UserData":{"m_coins":50,"m_missInd":4}})");
    std::string error;
    // The edit comes before any manager has read the record. It must load the stored one first, or
    // missInd would be 1 instead of 4, and the later first read must not undo the 5000.
    ASSERT_TRUE(game::setRecordField("UserData.m_coins", "5000", error)) << error;
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, 5000);
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_missInd, 4);  // edited over the stored record
}

TEST_F(SaveDataTest, AFailedSaveIsLoggedOnceWithItsCauseShownInTheStateDumpAndRetried) {
    game::registerConsole();
    // Takes the first section registered under "state", calls it and parses its text, so the
    // result is checked as the state dump shows it and not through the manager.
    auto lastSave = [] {
        auto state = platform::parseJson(platform::Automation::dumpSections("state").front()());
        return state.value["lastSave"];
    };
    // A second connection makes every write to the store fail, as a full disk would.
    auto refuse = [this](bool on) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / platform::Store::kFileName).c_str(), &db), SQLITE_OK);
        // Triggers live in the database file, so they also stop the game's own connection. There
        // is one for inserts and one for updates, as a save may do either, and the text given to
        // RAISE becomes the error that the log and the dump repeat.
        const char* sql =
            on ? "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"
                 "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"
               : "DROP TRIGGER no_insert; DROP TRIGGER no_update;";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(lastSave().is_null());  // nothing saved yet this run
    // A good save comes first, so the run of failures starts from zero.
    ASSERT_TRUE(gm.OnPause());
    refuse(true);

    platform::LogCapture log;
    gm.m_UserInfo->m_coins = 40;
    EXPECT_FALSE(gm.OnPause());
    gm.m_UserInfo->m_coins = 50;
    EXPECT_FALSE(gm.OnPause());
    // Two saves failed but one line was logged, while failedInARow goes on counting to 2.
    EXPECT_EQ(log.count("SaveData: the record could not be stored (disk is full)"), 1);
    EXPECT_EQ(lastSave()["ok"], false);
    EXPECT_EQ(lastSave()["error"], "disk is full");
    EXPECT_EQ(lastSave()["failedInARow"], 2);

    refuse(false);
    // Nothing is queued: the save writes what the managers hold now, so the stored balance is the
    // latest 50 and not the 40 of the first failed attempt.
    EXPECT_TRUE(gm.OnPause());  // the next save writes the whole record
    EXPECT_EQ(platform::parseJson(stored()).value["UserData"]["m_coins"], 50);
    EXPECT_EQ(lastSave()["ok"], true);
}

TEST_F(SaveDataTest, ShortOwnershipArraysGrowLongOnesStay) {
    std::string balls = "[1";
    // Twenty entries, with a 1 at index 5. After loading there are 28: the stored ones keep their
    // places and indexes 20 to 27 are filled with 0.
    for (int i = 1; i < 20; ++i) balls += i == 5 ? ",1" : ",0";
    balls += "]";
    std::string roles = "[0";
    // Thirty entries, more than the default has, starting with 0. Nothing is cut off, so entries
    // from a longer list are not lost at the next save.
    for (int i = 1; i < 30; ++i) roles += ",1";
    roles += "]";
    store().setString("SaveData",
                      R"({"UserData":{"m_coins":50,"m_ballInfos":)" + balls + R"(,"m_roleInfos":)" + roles + "}}");
    UserInfo& user = *GameManager::Instance().m_UserInfo;
    ASSERT_EQ(user.m_ballInfos.size(), 28u);
    EXPECT_EQ(user.m_ballInfos[5], 1);
    EXPECT_EQ(user.m_ballInfos[20], 0);
    ASSERT_EQ(user.m_roleInfos.size(), 30u);
    EXPECT_EQ(user.m_roleInfos[0], 0);  // a stored first entry of 0 stays 0
    EXPECT_EQ(user.m_coins, 50);
    EXPECT_EQ(user.m_missInd, 1);  // a missing key takes its default
    // A different length here is not treated as damage, so no copy is put aside.
    EXPECT_EQ(backupFiles(), 0);
}

TEST_F(SaveDataTest, CupEntriesAreCutOrFilledToSixKeepingTheStoredOnes) {
    // Numbers the cups from 10, so each stored entry can be told from a filled one, which has 0.
    // For n = 7 the values run from 10 to 16 and the last is cut; for n = 0 the list is empty.
    auto brackets = [](int n) {
        std::string a = "[";
        for (int i = 0; i < n; ++i) a += platform::strCat(i ? "," : "", R"({"m_selfInd":)", 10 + i, "}");
        return a + "]";
    };
    for (int n : {0, 1, 7}) {
        SCOPED_TRACE(n);
        // The type list has only two entries, so the same record also shows that it is filled to
        // six.
        const std::string text = R"({"UserData":{"m_coins":9},"MatchData":{"m_matchTp":[1,1],"m_matchListInfo":)" +
                                 brackets(n) + "}}";
        store().setString("SaveData", text);
        SaveDataManager& save = SaveDataManager::Instance();
        save.ReadData();
        const MatchInfo& cups = save.getMatchInfo();
        ASSERT_EQ(cups.m_matchListInfo.size(), 6u);
        ASSERT_EQ(cups.m_matchTp.size(), 6u);
        // With n = 1, entry 0 keeps 10 and entries 1 to 5 are new with 0; with n = 7, all six hold
        // 10 to 15.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(cups.m_matchListInfo[i].m_selfInd, i < n ? 10 + i : 0) << i;
        EXPECT_EQ(cups.m_matchListInfo[5].m_teamInds.size(), 16u);
        EXPECT_EQ(cups.m_matchTp[1], 1);
        EXPECT_EQ(cups.m_matchTp[2], 0);
        EXPECT_EQ(save.getUserInfo().m_coins, 9);            // the rest of the record is read as stored
        // Unlike the ownership arrays, a cup list of the wrong length counts as damage, even when
        // it is only too short.
        EXPECT_EQ(store().getString("SaveData.bak"), text);  // the damaged text is kept aside
        GameManager::Instance().OnPause();
        auto saved = platform::parseJson(stored());
        EXPECT_EQ(saved.value["MatchData"]["m_matchListInfo"].size(), 6u);
        // Needed for the next length, as ReadData would not look at a new text in the same run.
        relaunch();
    }
}

TEST_F(SaveDataTest, AnUnreadableRecordIsCopiedAsideBeforeAnythingOverwritesIt) {
    struct Case {
        const char* name;
        std::string text;
        // The first text lacks its closing brace, so nothing can be read and the coins are 0. The
        // other two parse, and only their bad fields are dropped: 99999999999 is above 2147483647,
        // the most a 32-bit int holds.
        std::int64_t coinsKept;
    } cases[] = {
        {"not JSON", R"({"UserData":{"m_coins":900)", 0},
        {"wrong type", R"({"UserData":{"m_coins":900,"m_missInd":"seven","m_ballInfos":[1,"x"]}})", 900},
        {"out of range", R"({"UserData":{"m_coins":900,"m_leagueLv":99999999999}})", 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setString("SaveData", c.text);
        // Files from the case before are removed, so the count of one below belongs to this case.
        for (auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().extension() == ".bak") std::filesystem::remove(e.path());
        platform::LogCapture log;
        GameManager& gm = GameManager::Instance();
        MissionManager::Instance();  // a second reader makes no second copy
        EXPECT_EQ(gm.m_UserInfo->m_coins, c.coinsKept);
        EXPECT_EQ(gm.m_UserInfo->m_missInd, 1);
        EXPECT_EQ(store().getString("SaveData.bak"), c.text);
        EXPECT_EQ(backupFiles(), 1);
        EXPECT_TRUE(log.contains("SaveData"));
        // The save replaces the main record with clean values; the copy has to keep the damaged
        // text.
        gm.OnPause();
        EXPECT_EQ(store().getString("SaveData.bak"), c.text);
        relaunch();
    }
}

TEST_F(SaveDataTest, AFieldOutsideWhatTheGameHoldsTakesItsDefaultAndTheTextIsKeptAside) {
    struct Case {
        const char* field;   // as the log names it
        // Each record has one value that is valid JSON but outside its range or length. The
        // largest 64-bit number still fits its type, yet it is above the coin limit and is
        // refused.
        std::string record;  // the stored text
    } cases[] = {
        {"UserData.m_ballInd", R"({"UserData":{"m_coins":900,"m_ballInd":50}})"},
        {"UserData.m_roleInd", R"({"UserData":{"m_coins":900,"m_roleInd":40}})"},
        {"UserData.m_leagueLv", R"({"UserData":{"m_coins":900,"m_leagueLv":2147483647}})"},
        {"UserData.m_leagueLvStep", R"({"UserData":{"m_coins":900,"m_leagueLv":7,"m_leagueLvStep":2}})"},
        {"UserData.m_missInd", R"({"UserData":{"m_coins":900,"m_missInd":-3}})"},
        {"UserData.m_coins", R"({"UserData":{"m_coins":9223372036854775807}})"},
        {"UserData.m_coins", R"({"UserData":{"m_coins":-1}})"},
        {"UserData.m_ballInfos", R"({"UserData":{"m_coins":900,"m_ballInfos":[1,0,7]}})"},
        {"MissioninData.m_AchVal", R"({"UserData":{"m_coins":900},"MissioninData":{"m_AchVal":[0,-5]}})"},
        {"MissioninData.m_DayTp", R"({"UserData":{"m_coins":900},"MissioninData":{"m_DayTp":[0,0,0,0,0]}})"},
        {"MatchData.m_matchListInfo[2].m_selfInd",
         R"({"UserData":{"m_coins":900},"MatchData":{"m_matchListInfo":[{},{},{"m_selfInd":99},{},{},{}]}})"},
        {"MatchData.m_matchListInfo[0].m_teamInds",
         R"({"UserData":{"m_coins":900},"MatchData":{"m_matchListInfo":[{"m_teamInds":[3]},{},{},{},{},{}]}})"},
        {"SigninData.LastSigninMonth", R"({"UserData":{"m_coins":900},"SigninData":{"LastSigninMonth":13}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        store().setString("SaveData", c.record);
        platform::LogCapture log;
        SaveDataManager& save = SaveDataManager::Instance();
        // A field that had to be replaced does not make the read fail; it still returns true.
        ASSERT_TRUE(save.ReadData());
        const auto& user = save.getUserInfo();
        // Two rows damage the coins themselves and fall to 0; in the others 900 must survive
        // beside the bad field.
        const bool coinsWereBad = std::string(c.field) == "UserData.m_coins";
        EXPECT_EQ(user.m_coins, coinsWereBad ? 0 : 900) << "the rest of the record is kept";
        EXPECT_EQ(user.m_ballInd, 0);
        EXPECT_EQ(user.m_roleInd, 0);
        // In the step row level 7 is itself valid and stays. Only the step of 2, too high for that
        // level, goes back to 0.
        EXPECT_EQ(user.m_leagueLv, std::string(c.field) == "UserData.m_leagueLvStep" ? 7 : 0);
        EXPECT_EQ(user.m_leagueLvStep, 0);
        EXPECT_EQ(user.m_missInd, 1);
        // The row [1,0,7] has its bad entry at index 2. In the other rows this is the default 0,
        // so the same line holds for all of them.
        EXPECT_EQ(user.m_ballInfos[2], 0);
        // These lists have fixed lengths: the two stored achievement values become eight zeros,
        // and the five day types become two.
        EXPECT_EQ(save.getMissionInfo().m_AchVal, std::vector<int>(8, 0));
        EXPECT_EQ(save.getMissionInfo().m_DayTp.size(), 2u);
        EXPECT_EQ(save.getMatchInfo().m_matchListInfo[2].m_selfInd, 0);
        EXPECT_EQ(save.getMatchInfo().m_matchListInfo[0].m_teamInds.size(), 16u);
        EXPECT_EQ(save.getSigninInfo().LastSigninMonth, 0);
        EXPECT_TRUE(log.contains(std::string("SaveData: ") + c.field)) << "the log names the field";
        EXPECT_EQ(store().getString("SaveData.bak"), c.record) << "the stored text is kept aside";
        relaunch();
    }
}

TEST_F(SaveDataTest, TheLadderTheRecordIsCheckedAgainstIsTheGameStatesOwn) {
    GameManager& gm = GameManager::Instance();
    // Fourteen levels go twice through the seven steps: level 7 uses index 0 again and level 13
    // uses index 6. The limits used for checking a record must match the ones used in play.
    for (int lv = 0; lv < 14; ++lv) {
        gm.m_UserInfo->m_leagueLv = lv;
        EXPECT_EQ(gm.getLeagueMax(), UserInfo::kLeagueSteps[lv % 7]) << lv;
    }
    // The highest level a record may hold is tried too, because the rank text is built from the
    // level and must stay bounded.
    gm.m_UserInfo->m_leagueLv = UserInfo::kMaxLeagueLv;
    EXPECT_LT(gm.getLeagueStr().size(), 1001u) << "the highest rank read still has a short text";
}

TEST_F(SaveDataTest, CoinsAreHeldAtTheMostTheRecordKeeps) {
    GameManager& gm = GameManager::Instance();
    // Five below the limit, so adding 2147483647 has to stop at the limit. The call still returns
    // true, though only five coins were added.
    gm.m_UserInfo->m_coins = UserInfo::kMaxCoins - 5;
    EXPECT_TRUE(gm.addCoins(2147483647));
    EXPECT_EQ(gm.m_UserInfo->m_coins, UserInfo::kMaxCoins);
    // Written as a subtraction because 2147483648 does not fit an int. The cost is refused and the
    // balance stays as it was, which the exact result of the next line confirms.
    EXPECT_FALSE(gm.addCoins(-2147483647 - 1)) << "more than the balance";
    EXPECT_TRUE(gm.addCoins(-1000));
    EXPECT_EQ(gm.m_UserInfo->m_coins, UserInfo::kMaxCoins - 1000);
    gm.m_UserInfo->m_coins = UserInfo::kMaxCoins;
    // The limit itself must be accepted on loading; otherwise a player who reached it would start
    // the next run with 0.
    gm.OnPause();
    relaunch();
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, UserInfo::kMaxCoins) << "a held balance reads back";
}

TEST_F(SaveDataTest, ASaveDataRowOfAnotherTypeIsKeptAsideNotReplacedUnseen) {
    // A whole number, a fraction and a null, each put where the record's text should be.
    for (const char* value : {"12345", "2.5", "NULL"}) {
        SCOPED_TRACE(value);
        store().setString("SaveData", R"({"UserData":{"m_coins":1}})");
        // What one changed byte in the file makes of the row: the type code still says text.
        platform::Store::closeShared();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / platform::Store::kFileName).c_str(), &db), SQLITE_OK);
        // Rewrites the stored definition of the table so that value has neither a type nor NOT
        // NULL, then puts the bare value in the row. The type column is not touched and goes on
        // saying text.
        const std::string sql = std::string(
                                    "PRAGMA writable_schema=ON;"
                                    "UPDATE sqlite_master SET sql='CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                                    " type INTEGER NOT NULL, value)' WHERE name='prefs';") +
                                "UPDATE prefs SET value=" + value + " WHERE key='SaveData';";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // The store was closed during the edit and is opened again here, so the manager below
        // meets the changed row through a new connection.
        platform::Store::openShared(dir_ / platform::Store::kFileName);
        for (auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().extension() == ".bak") std::filesystem::remove(e.path());

        platform::LogCapture log;
        GameManager& gm = GameManager::Instance();
        EXPECT_EQ(gm.m_UserInfo->m_coins, 0);
        // The value is kept as text, 12345 as "12345"; a database NULL is written in lower case.
        const std::string kept = std::string(value) == "NULL" ? "null" : value;
        EXPECT_EQ(store().getString("SaveData.bak"), kept);
        EXPECT_EQ(backupFiles(), 1);
        EXPECT_TRUE(log.contains("where its text belongs"));
        relaunch();
    }
}

TEST_F(SaveDataTest, ABackupFileIsThePlayersAlone) {
    // A text where a number belongs is enough to make the manager put a copy aside.
    store().setString("SaveData", R"({"UserData":{"m_coins":"lots"}})");
    GameManager::Instance();
    int seen = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_)) {
        if (e.path().extension() != ".bak") continue;
        ++seen;
        struct stat st {};
        ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
        // The mask drops the file type bits from the mode. What is left must be read and write for
        // the owner and nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // Without this count, the loop would pass when there was no backup file at all.
    EXPECT_EQ(seen, 1);
}

TEST_F(SaveDataTest, ADamagedRecordThatCannotBeCopiedOnAFullDiskIsNeverSavedOver) {
    const std::string damaged = R"({"UserData":{"m_coins":4321,"m_ballInd":"x"}})";
    // The body reports by text: empty when all is well, otherwise the failed checks one after
    // another. An answer that begins with "skip:" skips the test.
    const std::string answer = smalldisk::run(dir_, 512 * 1024, [&]() -> std::string {
        // Closed and opened again inside the body, so the store's file is the one on the small
        // disk.
        platform::Store::closeShared();
        if (!platform::Store::openShared(dir_ / platform::Store::kFileName)) return "no store on the small disk";
        // Written while there is still room; the filler then takes the space that the copy would
        // need.
        store().setString("SaveData", damaged);
        const auto filler = smalldisk::fill(dir_);
        std::string out;
        {
            platform::LogCapture log;
            GameManager& gm = GameManager::Instance();
            if (gm.m_UserInfo->m_coins != 4321) out += "the readable fields were not kept; ";
            if (!log.contains("could not be copied aside")) out += "the failed copy is not logged as such; ";
            if (log.contains("was copied to")) out += "a copy was reported that was not made; ";
            // The coins were readable and go on being used, but the row is still the only place
            // with the damaged text. The save must therefore fail and leave it untouched.
            gm.m_UserInfo->m_coins = 5000;
            if (gm.OnPause()) out += "a save over the uncopied record said it was stored; ";
            if (SaveDataManager::Instance().lastSave().error.find("not written over") == std::string::npos)
                out += "lastSave: " + SaveDataManager::Instance().lastSave().error + "; ";
            if (!platform::SystemNotice::shown("SaveData")) out += "no notice on screen; ";
            if (store().getString("SaveData") != damaged) out += "the damaged text was written over; ";
        }
        // With the space back, the same run tries again: the next save first makes the copy and
        // only then writes over the record.
        std::filesystem::remove(filler);
        {
            // A new capture, so the late copy is looked for only in lines logged after the space
            // was freed.
            platform::LogCapture log;
            if (!GameManager::Instance().OnPause())
                out += "no save once there was room: " + SaveDataManager::Instance().lastSave().error + "; ";
            if (!log.contains("at last copied")) out += "the late copy is not logged; ";
            if (store().getString("SaveData.bak") != damaged) out += "the copy in the store is not the damaged text; ";
            if (platform::SystemNotice::shown("SaveData")) out += "the notice stayed; ";
        }
        relaunch();
        // The 5000 set while saving was refused stayed in memory and went out with the later save.
        if (GameManager::Instance().m_UserInfo->m_coins != 5000) out += "the progress of the run was lost; ";
        if (backupFiles() != 1) out += platform::strCat(backupFiles(), " backup files; ");
        return out;
    });
    if (answer.rfind("skip:", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
}

TEST_F(SaveDataTest, AFullDiskAtStartStillShowsTheStoredProgressAndSavesWhenThereIsRoom) {
    const std::string answer = smalldisk::run(dir_, 512 * 1024, [&]() -> std::string {
        platform::Store::closeShared();
        platform::Store::openShared(dir_ / platform::Store::kFileName);
        store().setString("SaveData", R"({"UserData":{"m_coins":4321,"m_missInd":7}})");
        // The record is stored with room to spare; the store is then closed and opened again on
        // the full disk, as when the game starts there.
        platform::Store::closeShared();
        const auto filler = smalldisk::fill(dir_);
        platform::Store::openShared(dir_ / platform::Store::kFileName);
        std::string out;
        GameManager& gm = GameManager::Instance();
        // The disk being full must not stop reading, so both stored values have to appear and not
        // the defaults 0 and 1.
        if (gm.m_UserInfo->m_coins != 4321 || gm.m_UserInfo->m_missInd != 7) out += "an empty profile is shown; ";
        gm.m_UserInfo->m_coins = 4400;
        if (gm.OnPause()) out += "a save on the full disk said it was stored; ";
        // This notice is keyed by the store's path and not by "SaveData": here the record itself
        // is sound and the store as a whole cannot be written.
        if (!platform::SystemNotice::shown("store:" + (dir_ / platform::Store::kFileName).string()))
            out += "no notice that progress cannot be saved; ";
        std::filesystem::remove(filler);
        // The same run saves without a restart once the filler is gone, and the relaunch below
        // confirms that 4400 reached the disk.
        if (!gm.OnPause()) out += "no save once there was room; ";
        relaunch();
        if (GameManager::Instance().m_UserInfo->m_coins != 4400) out += "the progress of the run was lost; ";
        return out;
    });
    if (answer.rfind("skip:", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
}

}  // namespace
