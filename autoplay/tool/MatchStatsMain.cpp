// match-stats: seeded headless bot matches, and the table of how they played.
//   match-stats [--matches N] [--seed FIRST] [--skill SKILL] [--league ENTRY] [--cup C] [--only league|cup]
//               [--speed 0.8|1.0|1.2] [--trace]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoplay/BotMatch.h"
#include "platform/core/Log.h"

namespace {

// One block of the table: a label and the setup its matches share, apart from the seed.
struct Row {
    const char* name;
    autoplay::MatchSetup base;
};

// Goes to stderr, so redirected table output stays free of it.
void usage() {
    std::fprintf(stderr,
                 "usage: match-stats [--matches N] [--seed FIRST] [--skill SKILL] [--league ENTRY] [--cup C] "
                 "[--only league|cup] [--speed 0.8|1.0|1.2] [--trace]\n");
}

// Plays the matches one after another, printing a line for each, then the totals. Expects at least
// one match, which main() checks; the last seed in the heading is computed from the count.
void runRow(const Row& row, int matches, std::uint64_t firstSeed) {
    autoplay::MatchTally all;
    int ended = 0, won = 0;
    double minT = 1e9, maxT = 0, sumT = 0, wall = 0, game = 0;
    for (int i = 0; i < matches; ++i) {
        autoplay::MatchSetup s = row.base;
        // Consecutive seeds make any single match repeatable: with a first seed of 10 and three
        // matches, seed 12 alone replays the third.
        s.seed = firstSeed + static_cast<std::uint64_t>(i);
        const autoplay::MatchOutcome o = autoplay::playBotMatch(s);
        all.add(o.tally);
        // Only finished matches enter the length figures, since a match cut short would distort
        // them. The tally, the win percentage's denominator and the speed take in all of them.
        if (o.ended) {
            ++ended;
            minT = std::min(minT, o.gameSeconds);
            maxT = std::max(maxT, o.gameSeconds);
            sumT += o.gameSeconds;
        }
        if (o.playerWon()) ++won;
        wall += o.wallSeconds;
        game += o.gameSeconds;
        std::printf("  %-8s seed %3llu  %d:%d  %6.1f s  rallies %2d  touches %3d  smashes %2d\n", row.name,
                    static_cast<unsigned long long>(s.seed), o.playerPoints, o.aiPoints, o.gameSeconds, o.tally.rallies,
                    o.tally.touches, o.tally.smashes);
        // Shows each result as soon as its match is over, even when the output goes to a pipe or
        // file.
        std::fflush(stdout);
    }
    std::printf("%s: seeds %llu..%llu, %d matches\n", row.name, static_cast<unsigned long long>(firstSeed),
                static_cast<unsigned long long>(firstSeed + static_cast<std::uint64_t>(matches) - 1), matches);
    std::printf("  ended                 %d / %d\n", ended, matches);
    std::printf("  bot wins              %d / %d = %.0f%%\n", won, matches, 100.0 * won / std::max(1, matches));
    // With no finished match, the starting minimum of 1e9 and a division by zero are both replaced
    // by 0.
    std::printf("  match length (game s) min %.1f  mean %.1f  max %.1f\n", ended ? minT : 0, ended ? sumT / ended : 0,
                maxT);
    std::printf("  rallies               %d\n", all.rallies);
    std::printf("  touches per rally     %.2f  (player %d of %d)\n", all.touchesPerRally(), all.playerTouches,
                all.touches);
    // Counts standing knocks as well as jumps; the next line narrows this to touches made in a
    // jump.
    std::printf("  touches to other half %d / %d = %.0f%%\n", all.outcomesOver, all.outcomes,
                100 * all.touchOverShare());
    std::printf("  passes to other half  %d / %d = %.0f%%  (touches in a jump)\n", all.passesOver, all.passes,
                100 * all.overShare());
    // The opponent's numbers are what remains of the totals: 30 passes over, 18 of them the
    // player's, leaves 12.
    std::printf("    player's passes     %d / %d, opponent's %d / %d\n", all.playerPassesOver, all.playerPasses,
                all.passesOver - all.playerPassesOver, all.passes - all.playerPasses);
    std::printf("  rallies ending on the player's half %d / %d\n", all.lostOnPlayerHalf, all.rallies);
    std::printf("  rallies with a smash  %d / %d = %.0f%%  (smashes %d)\n", all.smashRallies, all.rallies,
                100 * all.smashShare(), all.smashes);
    std::printf("    opponent smashed last %d, won %d of those\n", all.aiSmashRallies, all.aiSmashRalliesWon);
    std::printf("  longest rally         %.1f s  (over 40 s: %d)\n", all.longestRally, all.longRallies);
    std::printf("  non-finite steps      %d\n", all.nonFinite);
    std::printf("  ball under the floor  %d steps (lowest centre %.2f)\n", all.belowFloor, all.lowestBall);
    std::printf("  decided outside court %d\n", all.restOutside);
    // Game seconds per wall second: 600 s of play computed in 3 s prints 200x.
    std::printf("  speed                 %.0fx real time\n", wall > 0 ? game / wall : 0);
}

}  // namespace

// Returns 2 for bad arguments and 0 once the rows have run, whatever the matches' results.
int main(int argc, char** argv) {
    int matches = 20;
    std::uint64_t seed = 1;
    autoplay::Skill skill = autoplay::skillFor(0.5f);
    int league = 1, cup = 5;
    std::string only;
    bool trace = false;
    float speed = 1.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value fails its own test and falls through to the usage
        // message.
        const bool hasValue = i + 1 < argc;
        if (a == "--matches" && hasValue) {
            // Text that is not a number becomes 0 here and is turned away by the check after the
            // loop.
            matches = std::atoi(argv[++i]);
        } else if (a == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--skill" && hasValue) {
            auto s = autoplay::parseSkill(argv[++i]);
            if (!s) {
                std::fprintf(stderr, "match-stats: bad skill '%s'\n", argv[i]);
                return 2;
            }
            skill = *s;
        } else if (a == "--league" && hasValue) {
            league = std::atoi(argv[++i]);
        } else if (a == "--cup" && hasValue) {
            cup = std::atoi(argv[++i]);
        } else if (a == "--speed" && hasValue) {
            speed = std::strtof(argv[++i], nullptr);
            // Exact comparison works because strtof and the compiler round the same decimal to the
            // same float. No other speed is accepted.
            if (speed != 0.8f && speed != 1.0f && speed != 1.2f) {
                std::fprintf(stderr, "match-stats: the speed is 0.8, 1.0 or 1.2\n");
                return 2;
            }
        } else if (a == "--trace") {
            trace = true;
        } else if (a == "--only" && hasValue) {
            only = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (matches < 1) {
        usage();
        return 2;
    }
    // Keeps the engine's lesser messages from mixing with the table on a terminal.
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    std::printf("skill %.2f (reaction %.0f ms, spread +-%.0f ms), game speed %.1f\n", skill.level,
                skill.reaction * 1000, skill.spread * 1000, static_cast<double>(speed));
    // Both rows are tested by what they are not, so without --only the league and the cup both
    // run.
    if (only != "cup") {
        autoplay::MatchSetup s;
        s.skill = skill;
        s.missInd = league;
        s.gameSpeed = speed;
        // Trace lines come out while a match runs, so they stand above that match's result line.
        if (trace) s.trace = [](const std::string& line) { std::printf("    %s\n", line.c_str()); };
        runRow({"league", s}, matches, seed);
    }
    if (only != "league") {
        // A fresh setup, so the league entry chosen above does not carry over into the cup.
        autoplay::MatchSetup s;
        s.skill = skill;
        s.gameMode = 1;
        s.cup = cup;
        s.gameSpeed = speed;
        if (trace) s.trace = [](const std::string& line) { std::printf("    %s\n", line.c_str()); };
        runRow({"cup", s}, matches, seed);
    }
    return 0;
}
