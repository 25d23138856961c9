/*
 * Checks the automation side of a match: the named wait conditions held by platform::Automation
 * and the JSON text made by match::matchDumpJson. Both tests start a real rally through the
 * fixture, then compare what the conditions or the dump report with the live manager and ball. The
 * conditions test also writes scores into the manager and drops the ball by hand, so it need not
 * play out a rally.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "game/match/MatchConsole.h"
#include "platform/core/Automation.h"
#include "platform/json/Json.h"

namespace {

class MatchConsoleTest : public MatchFixture {
protected:
    // An unknown name counts as a test failure as well as returning false, so a misspelt condition
    // cannot satisfy an EXPECT_FALSE unnoticed.
    bool holds(const std::string& name, platform::Automation::Args args, std::string* errorOut = nullptr) {
        const auto* condition = platform::Automation::condition(name);
        EXPECT_NE(condition, nullptr) << name;
        if (!condition) return false;
        std::string error;
        bool result = (*condition)(args, error);
        if (errorOut) *errorOut = error;
        return result;
    }
};

TEST_F(MatchConsoleTest, WaitConditionsFollowTheMatch) {
    startRally();
    EXPECT_TRUE(holds("score", {"0", "0"}));
    EXPECT_FALSE(holds("rally_over", {}));
    gm().m_userPoint = 2;
    gm().m_aiPoint = 1;
    EXPECT_TRUE(holds("score", {"2", "1"}));
    EXPECT_FALSE(holds("score", {"1", "2"}));
    EXPECT_FALSE(holds("match_over", {}));
    // x = -1 lies in the opponent's half, so the downed ball scores for the user: 2 : 1 becomes 3
    // : 1, which ends the match along with the rally.
    ball()->transform().setPosition({-1, 0.3f, 0});
    view_->downBall(&ball()->transform());
    EXPECT_TRUE(holds("rally_over", {}));
    EXPECT_TRUE(holds("match_over", {}));
    EXPECT_TRUE(holds("score", {"3", "1"}));

    std::string error;
    // One argument too few and a non-numeric score must each leave an error text.
    holds("score", {"3"}, &error);
    EXPECT_FALSE(error.empty());
    holds("score", {"x", "1"}, &error);
    EXPECT_FALSE(error.empty());
}

TEST_F(MatchConsoleTest, DumpCarriesActorsFlagsScoreAndTime) {
    startRally();
    seconds(0.5);
    gm().m_userPoint = 1;
    auto parsed = platform::parseJson(match::matchDumpJson());
    ASSERT_TRUE(parsed.ok);
    const platform::Json& m = parsed.value["match"];
    EXPECT_EQ(m["m_userPoint"], 1);
    EXPECT_EQ(m["m_aiPoint"], 0);
    EXPECT_EQ(m["m_isStartGame"], true);
    EXPECT_EQ(m["canPlay"], true);
    EXPECT_EQ(m["timeScale"], 1.0);
    EXPECT_NEAR(m["time"].get<double>(), 2.5, 0.05);  // the intro and half a second: the wait for the tap is frozen
    EXPECT_NEAR(m["ball"]["position"][0].get<double>(), ball()->transform().position().x, 1e-4);
    EXPECT_NEAR(m["ball"]["velocity"][1].get<double>(), ball()->m_body->velocity().y, 1e-4);
    EXPECT_EQ(m["ball"]["tag"], "ball");
    EXPECT_TRUE(m["player"]["position"].is_array());
    EXPECT_TRUE(m["ai"]["velocity"].is_array());
    const auto sections = platform::Automation::dumpSections("match");
    EXPECT_FALSE(sections.empty());
}

}  // namespace
