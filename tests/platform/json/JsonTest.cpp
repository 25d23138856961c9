/*
 * Exercises the Json layer both ways: records to compact text, and text to records or single
 * values. A record names its members once in a fields() template, and that list serves both toJson
 * and fromJson. Failures come in two kinds: unreadable text gives ok false with an error, while
 * readable text with unsuitable members gives ok true and one entry in problems for each bad spot.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Json.h"

using namespace platform;

namespace {

// The default of m_teamInds is not empty, so a test can tell a member that kept its default from
// one that was read as an empty array.
struct Bracket {
    int m_selfInd = 0;
    std::vector<int> m_teamInds{0, 1, 2};
    // The visitor gets each member's JSON name and a reference to it, so the same list can write
    // the member or read into it. The names here are the keys in the text.
    template <class V>
    void fields(V& v) {
        v("m_selfInd", m_selfInd);
        v("m_teamInds", m_teamInds);
    }
};

// Field order deliberately not alphabetical: the writer must follow the list, not sort.
struct Profile {
    bool YaoState = true;
    std::int64_t m_coins = 0;
    int m_missInd = 1;
    float speed = 0.5f;
    std::string name = "player";
    std::vector<Bracket> brackets{Bracket{}, Bracket{}};
    template <class V>
    void fields(V& v) {
        v("YaoState", YaoState);
        v("m_coins", m_coins);
        v("m_missInd", m_missInd);
        v("speed", speed);
        v("name", name);
        v("brackets", brackets);
    }
};

struct Reply {
    // Starting at -1 lets a test see that no code was read.
    int code = -1;
    std::string version;
    template <class V>
    void fields(V& v) {
        v("code", code);
        v("version", version);
    }
};

// nested(2) gives "[[]]": the argument is the nesting depth, and the text is balanced.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(JsonWriter, FieldsInDeclarationOrderCompact) {
    Profile p;
    // Five billion does not fit in 32 bits, so a writer that narrowed the value would show here.
    p.m_coins = 5'000'000'000;
    p.brackets[1].m_selfInd = 7;
    EXPECT_EQ(toJson(p), R"({"YaoState":true,"m_coins":5000000000,"m_missInd":1,"speed":0.5,"name":"player",)"
                         R"("brackets":[{"m_selfInd":0,"m_teamInds":[0,1,2]},{"m_selfInd":7,"m_teamInds":[0,1,2]}]})");
}

TEST(JsonWriter, FloatsUseTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Digits are chosen for float, not double: 0.1f widened to double would print as
    // 0.10000000149011612. Whole values keep ".0", so 1.0f does not turn into the integer 1.
    for (Case c : {Case{0.1f, "0.1"}, Case{0.5f, "0.5"}, Case{1.0f, "1.0"}, Case{-2.75f, "-2.75"},
                   Case{3.4028235e38f, "3.4028235e+38"}, Case{1e-7f, "1e-07"}, Case{16777216.0f, "16777216.0"}}) {
        std::string text = dumpJson(jsonFloat(c.value));
        EXPECT_EQ(text, c.text) << c.value;
        float back = 0;
        std::string why;
        ASSERT_TRUE(jsonRead(parseJson(text).value, back, why)) << why;
        // Exact equality is intended, since the shortest text still has to give back the same
        // float.
        EXPECT_EQ(back, c.value) << text;
    }
    // JSON has no spelling for NaN, so it is written as null.
    EXPECT_EQ(dumpJson(jsonFloat(std::numeric_limits<float>::quiet_NaN())), "null");
}

TEST(JsonWriter, InvalidUtf8InAStringDoesNotThrow) {
    // The stray byte FF becomes U+FFFD, which is EF BF BD in UTF-8, and the text around it is
    // kept.
    EXPECT_EQ(dumpJson(Json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

TEST(JsonWriter, RoundTripThroughReader) {
    Profile p;
    p.YaoState = false;
    p.m_coins = -12;
    p.speed = 0.3f;
    p.name = "中文 \"quoted\"";
    // One element with other values replaces the two defaults, so reading into q has to shrink its
    // array as well as fill it.
    p.brackets = {Bracket{3, {9}}};
    Profile q;
    auto r = fromJson(toJson(p), q);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.problems.empty());
    // Profile has no operator==, so the two records are compared through their text.
    EXPECT_EQ(toJson(q), toJson(p));
}

TEST(JsonParse, GoodAndBadInputs) {
    struct Case {
        std::string text;
        bool ok;
        const char* errorHas;
    };
    // The depth limit is tested on both sides: kJsonMaxDepth levels pass and one more fails. The
    // 100000 open braces must be reported as too deep rather than as a plain parse error. 1e400 is
    // well-formed but beyond the largest double, about 1.8e308.
    const std::vector<Case> cases = {
        {R"({"a":1,"b":[1,2]})", true, ""},
        {"  [] ", true, ""},
        {R"("\u00e9\ud83d\ude00")", true, ""},
        {"\"\xC3\xA9\"", true, ""},
        {"-0.5e3", true, ""},
        {nested(kJsonMaxDepth), true, ""},
        {"", false, "parse error"},
        {"{", false, "parse error"},
        {R"({"a":1,})", false, "parse error"},
        {"{'a':1}", false, "parse error"},
        {"{} x", false, "end of input"},
        {"NaN", false, "parse error"},
        {"\"\xFF\"", false, "UTF-8"},
        {"\"\xC0\xAF\"", false, "UTF-8"},      // overlong "/"
        {"\"\xED\xA0\x80\"", false, "UTF-8"},  // encoded surrogate
        {R"("\ud800")", false, "surrogate"},
        {"1e400", false, "overflow"},
        {nested(kJsonMaxDepth + 1), false, "nesting deeper than 64"},
        {std::string(100000, '{'), false, "nesting deeper"},
        {R"(["[[[[", "]]]"])", true, ""},  // brackets inside strings are not nesting
    };
    for (const Case& c : cases) {
        JsonParseResult r = parseJson(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text.substr(0, 40) << " -> " << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.text.substr(0, 40) << " -> " << r.error;
            // A failed parse hands out null, not the part that was read before the error.
            EXPECT_TRUE(r.value.is_null());
        }
    }
}

TEST(JsonParse, FindKeyNoCase) {
    // "code" and "Code" differ only in case, so this object shows which one a lookup picks.
    Json obj = parseJson(R"({"UserID":"u1","code":0,"Code":1,"data":{"User":{"fcm_token":"t"}}})").value;
    ASSERT_NE(findKeyNoCase(obj, "userId"), nullptr);
    EXPECT_EQ(*findKeyNoCase(obj, "userId"), "u1");
    EXPECT_EQ(*findKeyNoCase(obj, "Code"), 1);  // exact spelling wins
    EXPECT_EQ(*findKeyNoCase(obj, "CODE"), 0);  // else the first in the text
    // "user" must match a whole key at this level: neither "UserID" nor the "User" nested inside
    // "data" counts.
    EXPECT_EQ(findKeyNoCase(obj, "user"), nullptr);
    EXPECT_EQ(findKey(obj, "userid"), nullptr);
    const Json* user = findKeyNoCase(*findKeyNoCase(obj, "Data"), "user");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(jsonGet<std::string>(findKeyNoCase(*user, "FCM_TOKEN"), ""), "t");
    // Searching something that is not an object gives null, so a caller need not check the type
    // first.
    EXPECT_EQ(findKeyNoCase(Json::array(), "a"), nullptr);
}

TEST(JsonParse, TypedGettersReportWrongTypesAndRanges) {
    // The numbers sit just past the limits: big is the int32 maximum plus one, neg the int32
    // minimum minus one, u64 the int64 maximum plus one, and huge is 2^64.
    Json obj = parseJson(R"({"i":2147483647,"big":2147483648,"neg":-2147483649,"huge":18446744073709551616,)"
                         R"("u64":9223372036854775808,"f":1.5,"whole":1234.0,"fhuge":3e9,"fbig":1e39,"s":"x","b":true,)"
                         R"("n":null})")
                   .value;
    std::string why;
    EXPECT_EQ(jsonGet<int>(findKey(obj, "i"), -1, &why), 2147483647);
    EXPECT_TRUE(why.empty());

    struct Bad {
        const char* key;
        const char* whyHas;
    };
    // A number written with a decimal point is refused as an integer even when its fraction is
    // zero, as "whole" shows. For fhuge, 3e9, the reported reason is the range.
    for (Bad b : {Bad{"big", "out of range for int32"}, Bad{"neg", "out of range"}, Bad{"huge", "out of range"},
                  Bad{"f", "1.5 is not a whole number"}, Bad{"whole", "1234.0 is not a whole number"},
                  Bad{"fhuge", "out of range for int32"}, Bad{"s", "expected an integer, found string"},
                  Bad{"n", "found null"}}) {
        // The -1 is the fallback passed in, returned whenever the value cannot be used.
        EXPECT_EQ(jsonGet<int>(findKey(obj, b.key), -1, &why), -1) << b.key;
        EXPECT_NE(why.find(b.whyHas), std::string::npos) << b.key << ": " << why;
    }
    EXPECT_EQ(jsonGet<std::int64_t>(findKey(obj, "big"), 0), 2147483648);
    EXPECT_EQ(jsonGet<std::int64_t>(findKey(obj, "u64"), 7, &why), 7);
    EXPECT_NE(why.find("out of range for int64"), std::string::npos) << why;
    EXPECT_EQ(jsonGet<float>(findKey(obj, "fbig"), 2.f, &why), 2.f);
    EXPECT_NE(why.find("out of range for float"), std::string::npos) << why;
    EXPECT_EQ(jsonGet<float>(findKey(obj, "i"), 0.f), 2147483647.f);  // integers read as numbers
    EXPECT_EQ(jsonGet<std::string>(findKey(obj, "b"), "d", &why), "d");
    EXPECT_NE(why.find("expected a string, found boolean"), std::string::npos);
    // No conversion from number to bool: a nonzero integer would otherwise come back as true.
    EXPECT_EQ(jsonGet<bool>(findKey(obj, "i"), false, &why), false);
    EXPECT_EQ(jsonGet<bool>(findKey(obj, "absent"), true, &why), true);
    // why held a message after the string read above, so empty text here means that a later call
    // cleared it and left no stale reason.
    EXPECT_TRUE(why.empty()) << "absent is not an error";
}

TEST(JsonReader, MissingFieldsKeepDefaultsAndBadFieldsAreReported) {
    Profile p;
    p.name = "kept";
    // Wrong types, a bad nested element and an unknown key in one text: the first two are
    // reported, and "extra" is passed over silently.
    auto r = fromJson(R"({"m_coins":"lots","m_missInd":7,"speed":"fast",)"
                      R"("brackets":[{"m_selfInd":2},{"m_teamInds":[1,"x"]}],"extra":1})",
                      p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(p.m_missInd, 7);
    EXPECT_EQ(p.m_coins, 0);
    EXPECT_EQ(p.speed, 0.5f);
    EXPECT_EQ(p.name, "kept");
    EXPECT_TRUE(p.YaoState);
    // One bad element keeps the whole array as it was.
    ASSERT_EQ(p.brackets.size(), 2u);
    // The first element was good and said 2, yet 0 remains, because the array is replaced as a
    // whole or not at all.
    EXPECT_EQ(p.brackets[0].m_selfInd, 0);
    ASSERT_EQ(r.problems.size(), 3u);
    EXPECT_EQ(r.problems[0], "m_coins: expected an integer, found string");
    EXPECT_EQ(r.problems[1], "speed: expected a number, found string");
    // The path leads to the exact spot: second bracket, second entry of its m_teamInds.
    EXPECT_EQ(r.problems[2], "brackets[1].m_teamInds[1]: expected an integer, found string");

    // An array of records: absent members of each element get that element's defaults.
    r = fromJson(R"({"brackets":[{"m_selfInd":2}]})", p);
    ASSERT_EQ(p.brackets.size(), 1u);
    EXPECT_EQ(p.brackets[0].m_selfInd, 2);
    EXPECT_EQ(p.brackets[0].m_teamInds, (std::vector<int>{0, 1, 2}));
}

TEST(JsonReader, UnreadableTextLeavesTheRecordUntouched) {
    // "[1,2]" and "\"text\"" are valid JSON but not objects, and a record needs an object. The
    // last text breaks off right after naming m_missInd, and the 42 must still survive.
    for (const char* text : {"", "{}x", "[1,2]", "\"text\"", "{\"m_missInd\":"}) {
        Profile p;
        p.m_missInd = 42;
        auto r = fromJson(text, p);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_EQ(p.m_missInd, 42) << text;
    }
}

TEST(JsonReader, IgnoreCaseForOutsideReplies) {
    Reply reply;
    // Under exact matching neither key fits, which is no error: missing members just keep their
    // defaults.
    ASSERT_TRUE(fromJson(R"({"Code":200,"VERSION":"1.2"})", reply));
    EXPECT_EQ(reply.code, -1) << "exact names by default";
    ASSERT_TRUE(fromJson(R"({"Code":200,"VERSION":"1.2"})", reply, {.ignoreCase = true}));
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.version, "1.2");
}
