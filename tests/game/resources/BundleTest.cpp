// The bundle and CSV layer: protection, packed bundles loaded through the index ahead of the
// resource folder, CSV tables, the download cache record.
#include <gtest/gtest.h>

#include <fstream>

#include "../GameFixture.h"
#include "game/resources/AssetDownFileRecord.h"
#include "game/resources/AssetLoadManager.h"
#include "game/resources/ReadCsvTools.h"
#include "game/resources/ResourcesLoad.h"
#include "game/resources/SystemManager.h"
#include "game/resources/TXTFileLoader.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

using Engine::AssetDownFileRecord;
using Engine::ReadCsvTools;
using Engine::SystemManager;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A string literal passed here ends at its first zero byte, while a std::string keeps all of its
// bytes, as packed bundles need.
Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Protection puts a four-byte mark in front and XORs the content with one mask byte. Input without
// the whole mark, here three bytes, none at all or another header, must pass through untouched.
TEST(BundleProtection, ShortAndUnmarkedInputComesBackUnchangedAndProtectingIsUndone) {
    platform::LogCapture log;
    EXPECT_EQ(SystemManager::DecryptBundleFile(bytesOf("RMX")), bytesOf("RMX"));
    EXPECT_EQ(SystemManager::DecryptBundleFile({}), Bytes{});
    EXPECT_EQ(SystemManager::DecryptBundleFile(bytesOf("PK\x03\x04rest")), bytesOf("PK\x03\x04rest"));
    EXPECT_TRUE(log.contains("解密标记不对，不需要解密PK"));

    // Every possible byte value is present once, so the round trip covers the whole range.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const Bytes protectedBytes = SystemManager::EncryptBundleBytes(all);
    // The four extra bytes are the "RMXT" mark checked next.
    ASSERT_EQ(protectedBytes.size(), all.size() + 4);
    EXPECT_EQ(textOf(Bytes(protectedBytes.begin(), protectedBytes.begin() + 4)), "RMXT");
    EXPECT_EQ(protectedBytes[4], SystemManager::kDefaultMask);  // 0 ^ mask
    EXPECT_EQ(SystemManager::DecryptBundleFile(protectedBytes), all);
    EXPECT_EQ(SystemManager::EncryptBundleBytes(protectedBytes), protectedBytes);  // never twice

    // The mask is a setting; the same value must read what it wrote, a bad value keeps the default.
    platform::Settings::set("bundleMask", "0x21");
    // The first content byte is 0, so the stored byte is the mask itself: 0 ^ 0x21 = 0x21.
    const Bytes other = SystemManager::EncryptBundleBytes(all);
    EXPECT_EQ(other[4], 0x21);
    EXPECT_EQ(SystemManager::DecryptBundleFile(other), all);
    // 300 does not fit into a byte, which ends at 255, so the setting is logged and ignored.
    platform::Settings::set("bundleMask", "300");
    EXPECT_EQ(SystemManager::maskByte(), SystemManager::kDefaultMask);
    EXPECT_TRUE(log.contains("bundleMask: \"300\" is not a byte"));
    // Settings are shared by the whole process and this test has no fixture to restore them, so
    // the mask must not stay behind.
    platform::Settings::clear();
}

// Writes and reads a good bundle first, then builds damaged ones by hand, since the writer is not
// meant to produce them.
TEST(ResourcePackFormat, RoundTripsAndRefusesMalformedBundles) {
    std::string why;
    const std::string packed = platform::ResourcePack::write({{"Texture/a.png", "png"}, {"b.txt", ""}}, why);
    auto pack = platform::ResourcePack::read(packed, "p", why);
    ASSERT_TRUE(pack) << why;
    EXPECT_EQ(*pack->find("Texture/a.png"), "png");
    // Lookup ignores letter case, which is why a.txt and A.txt count as the same file in the cases
    // below.
    EXPECT_EQ(*pack->find("texture/A.PNG"), "png");
    // An empty file is still found and gives an empty text; only an absent one gives null.
    EXPECT_EQ(*pack->find("b.txt"), "");
    EXPECT_FALSE(pack->find("c.txt"));

    // Builds one entry: path length, path, content length, content. For "a.txt" with "1" that is 4
    // + 5 + 4 + 1 = 14 bytes, so the case that keeps 12 of them ends inside the second length.
    auto entry = [](std::string path, std::string bytes) {
        std::string out;
        auto u32 = [&](std::size_t v) {
            // Lengths are stored with the lowest byte first, so 5 becomes 05 00 00 00.
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        u32(path.size());
        out += path;
        u32(bytes.size());
        return out + bytes;
    };
    // The count is passed separately from the entries, so that a case can claim more of them than
    // it holds.
    auto bundle = [&](std::uint32_t count, const std::string& body) {
        std::string out = "SRPK";
        // The length must be given: built from the literal alone, the string would end at the
        // first zero byte and hold one byte instead of four.
        out += std::string("\x01\x00\x00\x00", 4);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
        return out + body;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    // Each case carries a piece of the expected message. The huge count comes with no entries at
    // all, so it has to be refused for the number itself and not for running out of data.
    const Case cases[] = {
        {"no header", "PK\x03\x04", "no SRPK header"},
        {"cut header", "SRPK\x01", "cut short"},
        {"escaping path", bundle(1, entry("../settings.db", "x")), "leaves the resource folder"},
        {"absolute path", bundle(1, entry("/etc/passwd", "x")), "leaves the resource folder"},
        {"back-slash path", bundle(1, entry("a\\..\\b", "x")), "leaves the resource folder"},
        {"twice", bundle(2, entry("a.txt", "1") + entry("A.txt", "2")), "packed twice"},
        {"size past the end", bundle(1, entry("a.txt", "1").substr(0, 12)), "cut short"},
        {"count past the entries", bundle(3, entry("a.txt", "1")), "cut short"},
        {"huge count", bundle(0xFFFFFFFF, ""), "over the limit"},
        {"trailing bytes", bundle(1, entry("a.txt", "1") + "zz"), "after the last entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(platform::ResourcePack::read(c.bytes, "bad", reason));
        // Matching the reason as well as the refusal keeps a case from passing because some other
        // check caught it first.
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
    }
}

TEST(CsvTable, HeaderRowOneAndDataRowTwoOfThreeRows) {
    // The last argument, 1 here, makes the first one the CSV text itself; with 0, as further down,
    // it is a resource path.
    ReadCsvTools table("id,name\r\n1,\r\n2,b\r\n", 1, 2, 1);
    // Of the three rows the first holds the names, so two data rows remain and row 0 is the line
    // with id 1.
    EXPECT_EQ(table.GetRowsCount(), 2);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_EQ(table.GetDataByRowAndName(0, "name"), "0");  // an empty cell
    EXPECT_EQ(table.GetDataByRowAndName(1, "name"), "b");
    // An unknown column gives an empty string, unlike an empty cell in a known column, which reads
    // as "0".
    EXPECT_EQ(table.GetDataByRowAndName(0, "unknown"), "");
    EXPECT_EQ(table.GetDataByRowAndName(2, "name"), "");  // no such row
    EXPECT_EQ(table.GetDataByRowAndCol(1, 0), "2");
    EXPECT_EQ(table.GetDataByRowAndCol(0, 2), "");  // not below the column count
    EXPECT_EQ(table.GetDataByRowAndCol(-5, 0), "");
    EXPECT_TRUE(table.error().empty());
}

TEST(CsvTable, QuotedCellsRoundTripAndBadTextIsReported) {
    Engine::CsvTable out;
    // The cells hold what plain splitting would break: a comma, quotes, a line break and outer
    // spaces. The row with one empty cell must also survive, although blank lines are dropped on
    // reading.
    out.m_strRows = {{"id", "name", "note"}, {"1", "Spike, the \"Ace\"", "two\nlines"}, {""}, {"3", " pad ", ""}};
    const std::string text = out.ToText();
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(ReadCsvTools::LoadCsvByData(text, rows, error)) << error;
    EXPECT_EQ(rows, out.m_strRows);

    // Blank lines and a spreadsheet's byte-order mark are dropped.
    ASSERT_TRUE(ReadCsvTools::LoadCsvByData("\xEF\xBB\xBFid\n\n\r\n7\n", rows, error));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"id"}, {"7"}}));

    platform::LogCapture log;
    // The open quote swallows everything after it, the line "2,b" included. Only the header row is
    // complete, hence two columns and no data rows.
    ReadCsvTools open("id,name\n1,\"never closed\n2,b\n", 1, 2, 1);
    EXPECT_NE(open.error().find("row 2: a quoted cell is never closed"), std::string::npos) << open.error();
    EXPECT_TRUE(log.contains("CSV table (text): row 2"));
    EXPECT_EQ(open.GetColumnCount(), 2);  // the rows read before it stay
    EXPECT_EQ(open.GetRowsCount(), 0);

    // One byte over the limit is the smallest cell that must be refused.
    const std::string longCell(ReadCsvTools::kMaxCellBytes + 1, 'x');
    EXPECT_FALSE(ReadCsvTools::LoadCsvByData("a\n" + longCell, rows, error));
    EXPECT_NE(error.find("longer than"), std::string::npos);

    // A missing table resource reads as an empty table.
    ReadCsvTools missing("TextData/none", 1, 2, 0);
    EXPECT_EQ(missing.GetRowsCount(), 0);
    EXPECT_EQ(missing.GetDataByRowAndName(0, "id"), "");
}

// Gives each test its own bundle folder inside the fixture's directory and points the loader at
// it.
class BundleLoadTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bundles_ = dir_ / "bundles";
        std::filesystem::create_directories(bundles_ / "ui");
        AssetLoadManager::Instance().setFileBase(bundles_.string());
    }
    // The loader and the mounted bundles are shared state. A bundle left mounted would stand in
    // front of the resource folder in the tests that follow.
    void TearDown() override {
        AssetLoadManager::Depose();
        platform::Resources::unmountAll();
        GameFixture::TearDown();
    }
    // Packs the files, protects them if asked and writes them below the bundle folder. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void writeBundle(const std::string& name, const std::map<std::string, std::string>& files, bool protect) {
        std::string why;
        std::string packed = platform::ResourcePack::write(files, why);
        ASSERT_FALSE(packed.empty()) << why;
        Bytes bytes = bytesOf(packed);
        if (protect) bytes = SystemManager::EncryptBundleBytes(bytes);
        // A name may hold a folder, as "textdata/csv.u3d" does, and opening an output stream does
        // not create one.
        std::filesystem::create_directories((bundles_ / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader can open it.
        std::ofstream(bundles_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path bundles_;
};

TEST_F(BundleLoadTest, AnEmptyIndexHoldsNothingSoLoadsUseTheResourceFolder) {
    EXPECT_FALSE(AssetLoadManager::Instance().HasDicAssetData("Texture/Ui/match/vs"));
    EXPECT_FALSE(AssetLoadManager::Instance().HasDicAssetData(""));
    bool called = false;
    // No frames are run before the check, so the callback has to fire inside the call itself.
    LoadManager::LoadPrefab("Texture/Ui/match/vs", [&](const LoadedObject&, const std::any&) { called = true; }, {});
    EXPECT_TRUE(called);  // answered from the folder before returning
}

TEST_F(BundleLoadTest, AProtectedBundleLoadsAheadOfTheResourceFolderFromMemory) {
    const std::string text = "id,name\n1,Spike\n";
    writeBundle("ui/words.u3d",
                {{"TextData/words.csv", text}, {"Texture/Ui/match/vs.sprite.json", R"({"size":[8,4],"shapes":[]})"}},
                true);
    // The first two entries reach the same file, "UI/Words" once lower-cased and given its .u3d
    // ending. The third repeats a name with another bundle and must not displace the first. The
    // refused fourth entry does not make the whole index fail.
    ASSERT_TRUE(AssetLoadManager::Instance().AnalysisAssetJsonData(R"({"m_bEncrypt":true,"m_assetBaseData":[
        {"m_strAssetName":"Assets/AssetBundle/TextData/words","m_strAssetPath":"UI/Words","m_assetExtension":".csv"},
        {"m_strAssetName":"Assets/AssetBundle/Texture/Ui/match/vs","m_strAssetPath":"ui/words.u3d","m_assetExtension":".sprite.json"},
        {"m_strAssetName":"Assets/AssetBundle/TextData/words","m_strAssetPath":"other","m_assetExtension":".csv"},
        {"m_strAssetName":"Assets/AssetBundle/Escape","m_strAssetPath":"../../settings.db","m_assetExtension":".txt"}]})"));
    EXPECT_TRUE(AssetLoadManager::Instance().HasDicAssetData("TextData/words"));
    EXPECT_FALSE(AssetLoadManager::Instance().HasDicAssetData("Escape"));  // refused: leaves the bundle folder

    // Both callbacks append to this list, so it records the order of the answers along with their
    // content.
    std::vector<std::string> got;
    LoadManager::LoadPrefab(
        "TextData/words",
        [&](const LoadedObject& obj, const std::any& data) {
            got.push_back(obj.text ? obj.text->text() : "none");
            got.push_back(std::any_cast<std::string>(data));
        },
        std::string("mine"));
    LoadManager::LoadPrefab(
        "Texture/Ui/match/vs",
        [&](const LoadedObject& obj, const std::any&) { got.push_back(obj.sprite ? "sprite" : "none"); }, {});
    EXPECT_TRUE(got.empty());  // bundles answer later, on the main thread
    EXPECT_EQ(AssetLoadManager::Instance().statusOf("ui/words"), Engine::AssetStatus::Downloading);
    frames(3);
    // The text and its caller's value come before the picture, in the order of the two requests.
    EXPECT_EQ(got, (std::vector<std::string>{text, "mine", "sprite"}));
    EXPECT_EQ(AssetLoadManager::Instance().statusOf("ui/words"), Engine::AssetStatus::CanUse);
    // The bundle's picture now stands in front of the folder's: 8 x 4, not the folder's VS badge.
    auto vs = platform::Resources::loadSprite("Texture/Ui/match/vs");
    ASSERT_TRUE(vs);
    EXPECT_EQ(vs->texture->width(), 8);
    // Read as a table from the bundle.
    ReadCsvTools table("TextData/words", 1, 2, 0);
    EXPECT_EQ(table.GetDataByRowAndName(0, "name"), "Spike");
}

// Follows a CSV table from a closed bundle to an open one: the first lookup fails and is logged,
// then loading the index opens the bundle and the same lookup succeeds.
TEST_F(BundleLoadTest, LoadAssetDataReadsTheIndexFileOnceThenOpensTheCsvBundle) {
    writeBundle("textdata/csv.u3d", {{"TextData/CSV/level.csv", "lv,coins\n1,200\n"}}, false);
    std::ofstream(bundles_ / "AssetImportData.json")
        << R"({"m_assetBaseData":[{"m_strAssetName":"Assets/AssetBundle/TextData/CSV/level",)"
        << R"("m_strAssetPath":"textdata/csv","m_assetExtension":".csv"}]})";
    platform::LogCapture log;
    // Only the bare table name is passed; the index holds it under "TextData/CSV/".
    EXPECT_EQ(AssetLoadManager::Instance().GetCsvData("level"), "");  // not open yet
    EXPECT_TRUE(log.contains("加载CSV数据error!!! : textdata/csv.u3d"));
    int ready = 0;
    // The first callback adds 1 and the second would add 10, so a final 1 shows that the first ran
    // once and the second never did.
    AssetLoadManager::Instance().LoadAssetData([&] { ++ready; }, "AssetImportData.json");
    AssetLoadManager::Instance().LoadAssetData([&] { ready += 10; }, "AssetImportData.json");  // once only
    // The index is readable as soon as the call returns, while the bundle itself needs the frames
    // below.
    EXPECT_TRUE(AssetLoadManager::Instance().HasDicAssetData("TextData/CSV/level"));
    frames(3);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(AssetLoadManager::Instance().GetCsvData("level"), "lv,coins\n1,200\n");
    // An unknown table also gives an empty text, so only the log tells it from a bundle that is
    // not open yet.
    EXPECT_EQ(AssetLoadManager::Instance().GetCsvData("missing"), "");
    EXPECT_TRUE(log.contains("未找到CSV数据: missing"));
}

TEST_F(BundleLoadTest, AMissingOrDamagedBundleIsLoggedAndAnsweredWithNothing) {
    platform::LogCapture log;
    writeBundle("broken.u3d", {{"a.txt", "a"}}, false);
    {
        // Opening for both reading and writing keeps the existing content; an output stream alone
        // would empty the file. The inner block closes it before the loader reads it.
        std::fstream f(bundles_ / "broken.u3d", std::ios::in | std::ios::out | std::ios::binary);
        // Three four-byte fields come first, so offset 12 is the low byte of the first path's
        // length. It changes from 5 to 127, more than the whole file has left.
        f.seekp(12);
        f.put('\x7f');  // the first path's length now runs past the end
    }
    ASSERT_TRUE(AssetLoadManager::Instance().AnalysisAssetJsonData(R"({"m_assetBaseData":[
        {"m_strAssetName":"Assets/AssetBundle/gone","m_strAssetPath":"gone","m_assetExtension":".txt"},
        {"m_strAssetName":"Assets/AssetBundle/a","m_strAssetPath":"broken","m_assetExtension":".txt"}]})"));
    int answered = 0;
    for (const char* name : {"gone", "a"})
        LoadManager::LoadPrefab(name, [&](const LoadedObject& obj, const std::any&) { answered += obj ? 100 : 1; }, {});
    frames(3);
    // An empty answer adds 1 and a loaded object would add 100, so 2 means that both requests were
    // answered and neither with an object.
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(log.contains("资源不存在, assetPath = "));
    EXPECT_TRUE(log.contains("Bundle broken.u3d cannot be opened"));
    // An unknown name is logged and never answered; index text that is not an index changes nothing.
    AssetLoadManager::Instance().LoadAssetObject("nope", [&](const Engine::AssetLoadData&) { ++answered; });
    EXPECT_TRUE(log.contains("AssetTotal里未找到此资源:Assets/AssetBundle/nope"));
    EXPECT_FALSE(AssetLoadManager::Instance().AnalysisAssetJsonData("[1,2"));
    EXPECT_FALSE(AssetLoadManager::Instance().AnalysisAssetJsonData(R"({"m_assetBaseData":7})"));
    // The two valid entries are still there: text that fails to parse, or has no list in it, does
    // not clear the index.
    EXPECT_EQ(AssetLoadManager::Instance().indexSize(), 2u);
}

TEST_F(BundleLoadTest, EncryptBundleFileWritesTheProtectedFormOnceAndRemovesTheSourceWhenAsked) {
    const auto plain = dir_ / "plain.u3d", out = dir_ / "out.u3d";
    std::ofstream(plain, std::ios::binary) << "bundle bytes";
    // The last argument asks for the source to be deleted after the protected copy is written,
    // which the next check confirms.
    ASSERT_TRUE(SystemManager::EncryptBundleFile(plain.string(), out.string(), true));
    EXPECT_FALSE(std::filesystem::exists(plain));
    Bytes stored;
    std::string why;
    // The read is limited to 1 << 20, or 1048576 bytes, far more than this small file needs.
    ASSERT_TRUE(Engine::TXTFileLoader::readBytes(out.string(), 1 << 20, stored, why));
    EXPECT_EQ(textOf(SystemManager::DecryptBundleFile(stored)), "bundle bytes");
    // A source that does not exist makes the call return false.
    EXPECT_FALSE(SystemManager::EncryptBundleFile((dir_ / "none").string(), out.string(), false));
}

TEST_F(BundleLoadTest, TheCacheRecordKeepsCodesAndRefusesNamesThatLeaveTheDataFolder) {
    // The cache name is the last folder and the file name, with the host, the earlier folders and
    // the query dropped.
    EXPECT_EQ(AssetDownFileRecord::cacheName("https://cdn.example.org/bundles/android/ui.u3d?random=42"),
              "android/ui.u3d");
    // Each address fails to give a plain folder and file: some hold dot parts, a drive letter or a
    // backslash, others lack the folder or the file name.
    for (const char* url :
         {"https://h/a/../ui.u3d", "https://h/../x", "https://h/a/..", "https://h/a/.", "https://h/ui.u3d",
          "https://h/a/", "https://h/C:/x.u3d", "https://h/a\\b/x.u3d", "file:///"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(AssetDownFileRecord::cacheName(url));
    }
    // The explicit length keeps the zero byte inside the string. Without it the text would stop
    // after "x" and test an ordinary name instead.
    EXPECT_FALSE(AssetDownFileRecord::cacheName(std::string("https://h/a/x\0y", 16)));
    platform::LogCapture log;
    auto& cache = AssetDownFileRecord::Instance();
    // A refused address gives an empty path, so callers have to check for one before writing.
    EXPECT_EQ(cache.GetCacheDataSavePath("https://h/a/../../x.u3d"), "");
    EXPECT_TRUE(log.contains("refused the address"));

    const std::string url = "https://h/android/ui.u3d";
    const std::string path = cache.GetCacheDataSavePath(url);
    EXPECT_EQ(path, (dir_ / "android" / "ui.u3d").string());
    std::ofstream(path) << "bytes";
    // The file is already on disk, but without a record of its code it does not count as cached.
    EXPECT_FALSE(cache.HasCache(url, "v1"));  // not recorded yet
    cache.SaveCacheData(url, "v1");
    EXPECT_TRUE(cache.HasCache(url, "v1"));
    // The record survives a relaunch, as the JSON array the game stores.
    AssetDownFileRecord::Depose();
    // The earlier reference belonged to the instance just disposed of, so the record is fetched
    // anew and has to be read back from storage.
    auto& again = AssetDownFileRecord::Instance();
    ASSERT_EQ(again.records().size(), 1u);
    EXPECT_EQ(again.records()[0].m_strName, "android/ui.u3d");
    // Another code: the stale record and its file go.
    EXPECT_FALSE(again.HasCache(url, "v2"));
    // Merely asking with another code removes the old file, so a caller that gets false has to
    // download it again.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(again.records().empty());
    // The fixture's TearDown above does not dispose of this singleton, so the test does it here to
    // keep its record out of later ones.
    AssetDownFileRecord::Depose();
}

}  // namespace
