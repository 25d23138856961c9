/*
 * Checks that a key-value store on SQLite keeps typed values through reopening, killed processes,
 * damaged files, full or read-only disks and a data folder that disappears. The usual pattern is
 * to write through one Store, let its scope end or its process die, then open a second Store on
 * the same path and compare. Where the file cannot take a write, the tests expect the setter to
 * return false while the getter still answers the new value from memory, and a later successful
 * set to bring the held values to disk. The last tests cover the process-wide shared store and the
 * console commands and dumps built on it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/core/Automation.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/SystemNotice.h"
#include "platform/json/Json.h"
#include "platform/store/Store.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/SmallDisk.h"

using namespace platform;
using storetest::TempDir;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's database. dir has to
// stay declared before db, because members are initialised in that order and db is built from
// dir.path.
struct StoreTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path db = dir.path / Store::kFileName;
};

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

TEST_F(StoreTest, ValuesRoundTripWithTheirTypeAndSurviveReopen) {
    const std::string big = storetest::saveText(1);
    // The explicit length of 10 keeps the embedded zero byte; built from the bare literal, the
    // string would stop at "nul".
    const std::string odd("nul\0inside", 10);
    // Keys that would change the SQL if they were pasted into it.
    const std::string evilKey = "k'); DROP TABLE prefs; --";
    {
        // The inner scope destroys this store before the next one opens, so the values read below
        // must come from the file and not from this object's memory.
        Store s(db);
        ASSERT_TRUE(s.persistent());
        EXPECT_TRUE(s.setString("SaveData", big));
        EXPECT_TRUE(s.setString("empty", ""));
        EXPECT_TRUE(s.setString("中文", "主页-点击联赛"));
        EXPECT_TRUE(s.setString("odd", odd));
        EXPECT_TRUE(s.setString(evilKey, "v"));
        EXPECT_TRUE(s.setInt("min", INT_MIN));
        EXPECT_TRUE(s.setInt("max", INT_MAX));
        EXPECT_TRUE(s.setFloat("tenth", 0.1f));
        // The lowest finite float. Like 0.1f it is compared with exact equality below, so any
        // rounding on the way to the file and back would fail.
        EXPECT_TRUE(s.setFloat("huge", -3.4028235e38f));
    }
    Store s(db);
    EXPECT_EQ(s.getString("SaveData"), big);
    EXPECT_EQ(s.getString("empty", "fallback"), "");
    EXPECT_EQ(s.getString("中文"), "主页-点击联赛");
    EXPECT_EQ(s.getString("odd"), odd);
    EXPECT_EQ(s.getString(evilKey), "v");
    EXPECT_EQ(s.getInt("min"), INT_MIN);
    EXPECT_EQ(s.getInt("max"), INT_MAX);
    EXPECT_EQ(s.getFloat("tenth"), 0.1f);
    EXPECT_EQ(s.getFloat("huge"), -3.4028235e38f);
    // Keys come back in byte order: capitals before small letters, and the UTF-8 key last because
    // its bytes are above ASCII. The hostile key sits between "huge" and "max" as an ordinary
    // string.
    EXPECT_EQ(s.keys(),
              (std::vector<std::string>{"SaveData", "empty", "huge", evilKey, "max", "min", "odd", "tenth", "中文"}));
}

TEST_F(StoreTest, AGetOfAnotherTypeAnswersTheFallbackAndASetReplacesTheType) {
    Store s(db);
    s.setInt("SIGNNUM", 3);
    // Capturing starts after the set, so the message found below comes from the mismatched reads.
    LogCapture log;
    EXPECT_EQ(s.getString("SIGNNUM", "none"), "none");
    EXPECT_EQ(s.getFloat("SIGNNUM", -1.f), -1.f);
    EXPECT_TRUE(log.contains("\"SIGNNUM\" holds an int, read as a string"));
    EXPECT_EQ(s.getInt("SIGNNUM", -1), 3);
    EXPECT_EQ(s.getInt("absent", -7), -7);

    // A key has one value of one type: after this the int is gone, and getInt falls back to -1
    // instead of converting 2.5.
    s.setFloat("SIGNNUM", 2.5f);
    EXPECT_EQ(s.getInt("SIGNNUM", -1), -1);
    ASSERT_TRUE(s.get("SIGNNUM"));
    EXPECT_EQ(s.get("SIGNNUM")->type, StoreValue::Type::Float);
    EXPECT_EQ(s.get("SIGNNUM")->f, 2.5f);
    EXPECT_FALSE(s.get("absent"));
}

TEST_F(StoreTest, HasDeleteAndDeleteAll) {
    Store s(db);
    s.setString("a", "1");
    s.setInt("b", 2);
    EXPECT_TRUE(s.has("a"));
    EXPECT_FALSE(s.has("A"));
    EXPECT_TRUE(s.deleteKey("a"));
    EXPECT_FALSE(s.has("a"));
    EXPECT_EQ(s.getString("a", "gone"), "gone");
    // Deleting a key that does not exist counts as success; false is not a way to learn whether it
    // was there.
    EXPECT_TRUE(s.deleteKey("never-there"));
    EXPECT_TRUE(s.deleteAll());
    EXPECT_TRUE(s.keys().empty());
    // Opened while the first store is still open, so the deletion has to be visible in the
    // database itself.
    Store again(db);
    EXPECT_FALSE(again.has("b"));
}

TEST_F(StoreTest, AValueSurvivesAKillRightAfterTheSet) {
    for (int variant = 0; variant < 2; ++variant) {
        // The child opens its own Store after the fork, so no SQLite connection crosses it. It
        // must end through _exit or the signal: returning would run the fixture's destructor in
        // the child and remove the folder the parent is about to read.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Store s(db);
            bool ok = s.setString("SaveData", storetest::saveText(77 + variant)) && s.setInt("counter", 5 + variant);
            if (!ok) _exit(1);
            if (variant == 0) _exit(0);  // no destructor: the store is never closed
            // The second variant dies by a signal that cannot be caught, after overwriting the
            // first variant's values: saveText(78) replaces saveText(77) and counter goes from 5
            // to 6.
            raise(SIGKILL);
        }
        int status = 0;
        // Waiting first ensures the writer is dead before the file is reopened.
        waitpid(pid, &status, 0);
        EXPECT_EQ(variant == 0 ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : WIFSIGNALED(status), true);
        Store s(db);
        EXPECT_EQ(s.getString("SaveData"), storetest::saveText(77 + variant));
        EXPECT_EQ(s.getInt("counter"), 5 + variant);
    }
}

// Five kills. The fixed seed 42 repeats the same delays, each under 40 ms, though where a kill
// lands among the writes still depends on the machine.
TEST_F(StoreTest, KillsWhileWritingLeaveTheOldOrTheNewValue) { storetest::killWhileWriting(db, 5, 42); }

TEST_F(StoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        bool keepHeader;  // damage past the header: the file still says it is a database
    };
    for (Case c : {Case{"not a database", false}, Case{"damaged pages", true}}) {
        SCOPED_TRACE(c.name);
        TempDir d;
        std::filesystem::path file = d.path / Store::kFileName;
        if (c.keepHeader) {
            {
                Store s(file);
                // 200 texts of about 4 KB make a file of many pages. The scope then closes the
                // store, so that the bytes read next are those of a finished database.
                for (int i = 0; i < 200; ++i) s.setString("key" + std::to_string(i), storetest::saveText(i));
            }
            std::string bytes = readFile(file);
            ASSERT_GT(bytes.size(), 40000u);
            // Leaves the first 4096 bytes alone, which include SQLite's 100-byte header, then
            // overwrites one byte in seven. The file is still recognised as a database and the
            // damage has to be found in its pages.
            for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
            writeFile(file, bytes);
        } else {
            writeFile(file, std::string(5000, 'x'));
        }
        // Taken before the store opens, because opening moves this file away; it is the reference
        // for the copy that was set aside.
        const std::string damaged = readFile(file);

        LogCapture log;
        Store s(file);
        EXPECT_TRUE(s.persistent());
        ASSERT_FALSE(s.movedAside().empty());
        EXPECT_EQ(readFile(s.movedAside()), damaged) << "the old file is kept as it was";
        EXPECT_TRUE(log.containsLevel(LogLevel::Error, "is damaged")) << "logged";
        EXPECT_TRUE(log.contains(s.movedAside().string()));
        EXPECT_TRUE(s.keys().empty());
        EXPECT_TRUE(s.setInt("fresh", 1));
        // The replacement at the original path must be a sound database: a second open finds the
        // new value and moves nothing aside.
        Store again(file);
        EXPECT_TRUE(again.movedAside().empty());
        EXPECT_EQ(again.getInt("fresh"), 1);
    }
}

TEST_F(StoreTest, AFileThatCannotBeOpenedKeepsValuesInMemoryAndSaysSetsAreNotSaved) {
    LogCapture log;
    {
        // The parent folder does not exist, so the open fails and the store falls back to memory.
        // Setters then return false although the getters answer with the latest value.
        Store s(dir.path / "missing-folder" / Store::kFileName);
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(log.containsLevel(LogLevel::Error, "cannot open"));
        EXPECT_FALSE(s.setString("a", "b")) << "not durable, so not reported as saved";
        EXPECT_FALSE(s.setString("a", "c"));
        EXPECT_FALSE(s.lastError().empty());
        EXPECT_EQ(s.getString("a"), "c") << "kept in memory for the rest of the run";
        EXPECT_EQ(log.count("could not be written"), 1) << "a run of refusals is logged once";
        // Notices are looked up by "store:" plus the path, so each store file has its own.
        EXPECT_TRUE(SystemNotice::shown("store:" + s.path().string()));
        EXPECT_FALSE(std::filesystem::exists(dir.path / "missing-folder")) << "a folder never there is not made";
    }
    EXPECT_TRUE(SystemNotice::current().empty()) << "the notice goes with its store";
    // Contrast with the fallback above: here memory is what the caller asked for, so a set reports
    // success.
    Store memory(":memory:");
    EXPECT_TRUE(memory.setString("a", "b")) << "a store meant to live in memory saves into memory";
}

TEST_F(StoreTest, ARowOfAnotherTypeIsReportedAsStoredNotReadAsText) {
    // A type code that says text over a value SQLite holds as something else: one changed byte in
    // the file does it, and the integrity check does not see it.
    {
        // The rows are written through SQLite directly, because they pair a type code with a value
        // of another storage class. The value column has no declared type, so SQLite keeps 12345
        // an integer and 2.5 a real instead of converting them.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                               "INSERT INTO prefs VALUES('int', 0, 12345), ('real', 0, 2.5), ('null', 0, NULL),"
                               "('blob', 0, x'7b7d'), ('text', 0, 'ok'), ('intAsFloat', 2, 7);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    Store s(db);
    // storage is SQLite's name for what the row really holds, and text is how row() shows it. The
    // blob x'7b7d' is the two bytes "{}", so it appears as that text but still does not count as a
    // string.
    struct Case {
        const char* key;
        const char* storage;
        const char* text;
    };
    for (Case c : {Case{"int", "integer", "12345"}, Case{"real", "real", "2.5"}, Case{"null", "null", "null"},
                   Case{"blob", "blob", "{}"}, Case{"intAsFloat", "integer", "7"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getString(c.key, "fallback"), "fallback");
        // has() and the getters treat a mismatched row as absent, while row() reports it as
        // present but not readable. That difference lets a caller tell a bad row from a missing
        // one.
        EXPECT_FALSE(s.has(c.key));
        const StoreRow row = s.row(c.key);
        EXPECT_TRUE(row.present);
        EXPECT_FALSE(row.readable);
        EXPECT_STREQ(row.storage, c.storage);
        EXPECT_EQ(row.text, c.text);
    }
    const StoreRow text = s.row("text");
    EXPECT_TRUE(text.readable);
    EXPECT_EQ(text.claimed, StoreValue::Type::String);
    EXPECT_EQ(text.text, "ok");
    EXPECT_FALSE(s.row("absent").present);
}

TEST_F(StoreTest, TheStoreAndItsJournalFilesAreThePlayersAlone) {
    // An empty file is a valid empty database to SQLite, so the store opens this one and has to
    // tighten the mode it finds.
    writeFile(db, "");
    ::chmod(db.c_str(), 0644);  // left open to others by an older run
    Store s(db);
    // The write makes SQLite create its -wal and -shm files. The store has to stay open during the
    // checks, since closing the last connection normally removes both.
    ASSERT_TRUE(s.setString("k", "v"));
    // Files that are missing are skipped in the loop, so this count is what proves that all three
    // were examined.
    int seen = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        if (::stat((db.string() + suffix).c_str(), &st) != 0) continue;
        ++seen;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(StoreTest, AFullDiskKeepsWhatWasStoredReadableAndSavesAgainOnceThereIsRoom) {
    // The body reports problems as text instead of using EXPECT: an empty answer means success,
    // one starting with "skip:" means the small disk could not be set up, and anything else lists
    // what went wrong.
    const std::string answer = smalldisk::run(dir.path, 384 * 1024, [&]() -> std::string {
        const auto file = dir.path / Store::kFileName;
        {
            Store s(file);
            if (!s.setString("SaveData", storetest::saveText(1)) || !s.setInt("SIGNNUM", 3)) return "no first save";
        }
        // The filler takes up the remaining room; removing the file at this path is how the test
        // frees the disk again.
        const auto filler = smalldisk::fill(dir.path);
        std::string out;
        {
            // A start on the full disk: what was stored is there to play with.
            Store s(file);
            if (s.getString("SaveData") != storetest::saveText(1)) out += "the stored record is not shown; ";
            if (s.getInt("SIGNNUM") != 3) out += "a stored int is not shown; ";
            if (s.setString("SaveData", storetest::saveText(2))) out += "a save on a full disk said it was stored; ";
            if (s.lastError().find("No space left") == std::string::npos) out += "lastError: " + s.lastError() + "; ";
            if (!SystemNotice::shown("store:" + file.string())) out += "no notice; ";
            if (s.getString("SaveData") != storetest::saveText(2)) out += "the newer value is not kept in memory; ";
            // The result is ignored because the disk is still full. The 4 is held in memory and is
            // looked for in the file by the next store.
            s.setInt("SIGNNUM", 4);
            std::filesystem::remove(filler);
            // One successful set of an unrelated key must also write what was held back: the
            // second save text and SIGNNUM 4 are both expected on reopening.
            if (!s.setInt("other", 1)) out += "no save once there was room: " + s.lastError() + "; ";
            if (!s.persistent()) out += "not back on the file; ";
            if (SystemNotice::shown("store:" + file.string())) out += "the notice stayed; ";
        }
        {
            // The disk fills while the game runs.
            Store again(file);
            if (again.getString("SaveData") != storetest::saveText(2)) out += "the value set while full was lost; ";
            if (again.getInt("SIGNNUM") != 4 || again.getInt("other") != 1) out += "values set while full were lost; ";
            smalldisk::fill(dir.path);
            // 64 KB in one value, so the write needs new space and cannot fit into what is left of
            // the full disk.
            std::string big(64 * 1024, 'x');
            if (again.setString("big", big)) out += "a write past the end of the disk said it was stored; ";
            if (again.getString("big") != big) out += "the refused value is not kept; ";
            // Uses the path kept from the first fill, so both fills must write the same file.
            std::filesystem::remove(filler);
            if (!again.setInt("after", 1)) out += "no save once there was room again; ";
        }
        // A third open shows that the refused 64 KB value reached the file along with "after", and
        // did not just live on in the previous store.
        Store last(file);
        if (last.getString("big").size() != 64 * 1024 || last.getInt("after") != 1)
            out += "the values set while full were lost; ";
        return out;
    });
    // rfind with position 0 can only match at the start, so "skip:" further inside a report does
    // not hide a failure.
    if (answer.rfind("skip:", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
}

TEST_F(StoreTest, AFolderThatCannotBeWrittenStillShowsWhatItHolds) {
    const std::string answer = smalldisk::run(dir.path, 1024 * 1024, [&]() -> std::string {
        const auto file = dir.path / Store::kFileName;
        {
            Store s(file);
            s.setString("SaveData", storetest::saveText(5));
        }
        // The first store is closed before the remount, so the next one has to open a file it
        // cannot write to.
        if (!smalldisk::readOnly(dir.path, true)) return "skip: cannot remount read-only";
        std::string out;
        Store s(file);
        if (s.getString("SaveData") != storetest::saveText(5)) out += "the stored record is not shown; ";
        if (s.setString("SaveData", storetest::saveText(6))) out += "a save said it was stored; ";
        if (s.getString("SaveData") != storetest::saveText(6)) out += "the newer value is not kept; ";
        smalldisk::readOnly(dir.path, false);
        // Setting "x" is the first write after the folder is writable again, and it must carry the
        // held save text with it.
        if (!s.setString("x", "y")) out += "no save once writable: " + s.lastError() + "; ";
        Store again(file);
        if (again.getString("SaveData") != storetest::saveText(6)) out += "the value set while read-only was lost; ";
        return out;
    });
    if (answer.rfind("skip:", 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
}

TEST_F(StoreTest, ADataFolderRemovedWhileRunningIsMadeAgainAndNothingIsLost) {
    const auto folder = dir.path / "data";
    std::filesystem::create_directory(folder);
    const auto file = folder / Store::kFileName;
    {
        Store s(file);
        ASSERT_TRUE(s.setString("SaveData", storetest::saveText(1)));
        ASSERT_TRUE(s.setInt("SIGNNUM", 2));
        // On POSIX systems an open file outlives its name, so writes to the old handle could
        // succeed and still vanish. The store has to notice that the folder is gone and build the
        // file anew.
        std::filesystem::remove_all(folder);
        LogCapture log;
        EXPECT_TRUE(s.setString("SaveData", storetest::saveText(3))) << s.lastError();
        EXPECT_TRUE(log.contains("was removed while the game ran"));
        EXPECT_TRUE(s.persistent());
    }
    Store again(file);
    EXPECT_EQ(again.getString("SaveData"), storetest::saveText(3));
    EXPECT_EQ(again.getInt("SIGNNUM"), 2) << "what was stored before the folder went is written again too";
}

TEST_F(StoreTest, SharedStoreLivesInTheDataFolderAndReopens) {
    ASSERT_TRUE(setDataDir(dir.path));
    // A shared store left open by an earlier test would keep its old path, so it is closed before
    // the first use in the new data folder.
    Store::closeShared();
    Store::shared().setInt("SIGNNUM", 4);
    EXPECT_EQ(Store::shared().path(), db);
    Store::closeShared();
    EXPECT_FALSE(Store::sharedIsOpen());
    EXPECT_EQ(Store::shared().getInt("SIGNNUM"), 4);

    TempDir other;
    // openShared replaces the shared store that is already open, which is why SIGNNUM is not found
    // afterwards.
    EXPECT_TRUE(Store::openShared(other.path / "other.db"));
    EXPECT_FALSE(Store::shared().has("SIGNNUM"));
    // Closed before other goes out of scope and deletes the folder holding the file.
    Store::closeShared();
}

TEST_F(StoreTest, ConsoleCommandsAndDumps) {
    ASSERT_TRUE(Store::openShared(db));
    registerStoreAutomation();
    // Registering twice must not add the sections twice; the size checks below expect exactly one
    // of each.
    registerStoreAutomation();
    ASSERT_EQ(Automation::dumpSections("prefs").size(), 1u);
    ASSERT_EQ(Automation::dumpSections("stored").size(), 1u);
    const Automation::Command* prefs = Automation::command("prefs");
    ASSERT_NE(prefs, nullptr);
    // Runs the section afresh on each call, so it shows the store as it is at that moment.
    auto stored = [] { return Automation::dumpSections("stored").front()(); };

    EXPECT_EQ(stored(), "{}") << "nothing stored";
    EXPECT_TRUE((*prefs)({"setint", "SIGNNUM", "3"}).ok);
    EXPECT_TRUE((*prefs)({"setfloat", "vol", "0.1"}).ok);
    EXPECT_TRUE((*prefs)({"set", "SaveData", R"({"UserData":{"m_coins":200,"m_missInd":2}})"}).ok);
    // Arguments after the key are joined with one space, giving "two words".
    EXPECT_TRUE((*prefs)({"set", "name", "two", "words"}).ok);
    // The prefs dump lists every key in order, with the save as an escaped string, while the
    // stored dump shows the same save as a JSON object. The float prints as 0.1, not as its longer
    // double expansion.
    EXPECT_EQ(Automation::dumpSections("prefs").front()(),
              R"({"SIGNNUM":3,"SaveData":"{\"UserData\":{\"m_coins\":200,\"m_missInd\":2}}","name":"two words",)"
              R"("vol":0.1})");
    EXPECT_EQ(stored(), R"({"UserData":{"m_coins":200,"m_missInd":2}})");
    EXPECT_TRUE((*prefs)({"del", "name"}).ok);
    EXPECT_FALSE(Store::shared().has("name"));

    // Wrong argument counts, an unknown verb and numbers that do not fit: 3000000000 is above
    // INT_MAX (2147483647) and 1e99 is beyond the float range. Each must fail with a message, and
    // none may leave a value under K.
    for (const Automation::Args& bad : std::vector<Automation::Args>{{},
                                                                     {"setint", "K"},
                                                                     {"setint", "K", "abc"},
                                                                     {"setint", "K", "3000000000"},
                                                                     {"setint", "K", "1.5"},
                                                                     {"setfloat", "K", "1e99"},
                                                                     {"setfloat", "K", "nan"},
                                                                     {"setfloat", "K", ""},
                                                                     {"frob", "K", "1"},
                                                                     {"del", "K", "extra"}}) {
        Automation::Result r = (*prefs)(bad);
        EXPECT_FALSE(r.ok) << (bad.empty() ? "(none)" : bad[0]);
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_FALSE(Store::shared().has("K"));

    // Text that does not parse, or parses to something other than an object, makes the dump "{}",
    // so its reader gets an object either way.
    for (const char* unreadable : {"not json", "[1,2]", "{\"a\":"}) {
        Store::shared().setString("SaveData", unreadable);
        EXPECT_EQ(stored(), "{}") << unreadable;
    }
    Store::shared().setInt("SaveData", 5);
    EXPECT_EQ(stored(), "{}");
    // The shared store outlives the test body, so it is closed here, before the fixture removes
    // its folder.
    Store::closeShared();
}
