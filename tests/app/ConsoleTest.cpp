// The automation console driven line by line against a small fake game.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "app/Console.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace {

using app::Console;
using app::Runtime;

/// Records what input it saw each frame and exposes a few operations by name.
class Probe : public platform::Component {
public:
    std::vector<std::string> seen;  // "frame:event"
    std::string lastName;
    // Events are stamped with the frame number seen inside the update, which is 1 for the first
    // frame after a start. The tests compare these strings exactly, so positions are cut to whole
    // numbers.
    void update() override {
        auto& in = platform::Input::get();
        int f = platform::Time::frameCount();
        if (in.getMouseButtonDown(0))
            seen.push_back(std::to_string(f) + ":down@" + std::to_string(int(in.mousePosition().x)) + "," +
                           std::to_string(int(in.mousePosition().y)));
        if (in.getMouseButtonUp(0)) seen.push_back(std::to_string(f) + ":up");
        if (in.getKeyDown(platform::Key::Escape)) seen.push_back(std::to_string(f) + ":escape");
        // The exchange empties the field as it hands the text over, so the line is logged in one
        // update and not again in the next.
        if (!later.empty()) platform::Log::warning(std::exchange(later, {}));
    }
    int add(int a, int b) { return a + b; }
    void rename(std::string name) { lastName = std::move(name); }
    void quitGame() { platform::Engine::current().requestQuit(); }
    // This logs while the call line is still being executed, whereas sayLater puts the message
    // into a later frame. The fault tests need both timings.
    void say(std::string line) { platform::Log::warning(line); }
    void sayLater(std::string line) { later = std::move(line); }
    std::string later;  // logged in the next update
    void slowDown(double scale) { platform::Time::setTimeScale(static_cast<float>(scale)); }
    // The table is built on first use and chained to the base class's own. The strings are the
    // names a script uses in "call Probe.add", so a method left out of the list cannot be called.
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table(Component::methods(),
                                                 {
                                                     platform::method("add", &Probe::add),
                                                     platform::method("rename", &Probe::rename),
                                                     platform::method("quitGame", &Probe::quitGame),
                                                     platform::method("slowDown", &Probe::slowDown),
                                                     platform::method("say", &Probe::say),
                                                     platform::method("sayLater", &Probe::sayLater),
                                                 });
        return table;
    }
};

// Records the game's starts, shutdowns and restart hooks in the order they happen, which the
// restart test compares as a whole.
struct Journal {
    std::vector<std::string> events;
    int installs = 0;
};
// It is global so that the captureless lambdas given to the runtime can reach it. The fixture
// resets it for each test.
Journal g_journal;

// What the fake game's services register with the console, once per process as real ones do.
std::string g_setPath, g_setValue;
int g_pauses = 0;           // pauses the real-time condition was given
int g_doneAfterPauses = 0;  // it holds once it had this many (a negative count: never)
std::vector<std::string> g_commandArgs;
// The "ready" condition holds from this frame on, so a test decides in advance how long an "until"
// has to run.
int g_readyAtFrame = 0;

// The registrations are process-wide while the fixture is built anew for each test, so the flag
// keeps a second test from registering everything again.
void registerFakeServices() {
    static bool done = false;
    if (done) return;
    done = true;
    // Holds one value of each JSON kind, with a text buried in an object inside an array, for the
    // path and "has" checks.
    platform::Automation::addDumpSection("apptest", [] {
        return std::string(R"({"n":5,"f":2.5,"neg":-3,"s":"LEAGUE : SF","b":true,"none":null,)"
                           R"("list":[1,{"t":"deep text"}],"obj":{"a":{"x":1}}})");
    });
    // A second section under the same name is merged into the first, not put in its place. Both
    // define obj.a, and the merged object must have x from the first and y from this one.
    platform::Automation::addDumpSection("apptest", [] { return std::string(R"({"obj":{"a":{"y":2},"b":3}})"); });
    // The fields here join those already offered under "state", such as frame and scene, in one
    // object.
    platform::Automation::addDumpSection("state", [] { return std::string(R"({"UserData":{"m_coins":200}})"); });
    platform::Automation::addDumpSection("broken", [] { return std::string("not json"); });
    platform::Automation::addCondition("ready", "ready",
                                       [](const platform::Automation::Args& args, std::string& error) {
                                           // A bad argument is reported through the error text,
                                           // not through the result, which is still computed as
                                           // usual.
                                           if (!args.empty()) error = "ready takes no arguments";
                                           return platform::Time::frameCount() >= g_readyAtFrame;
                                       });
    // The second function stands where the real sleep would be. It only counts, so the tests never
    // actually rest.
    platform::Automation::addRealTimeCondition(
        "settled", "until settled SECONDS",
        [](const platform::Automation::Args&, std::string&) {
            return g_doneAfterPauses >= 0 && g_pauses >= g_doneAfterPauses;
        },
        [](double seconds) {
            EXPECT_GT(seconds, 0.0);
            // A rest may last at most one frame at 60 per second; the small allowance absorbs
            // rounding.
            EXPECT_LE(seconds, 1.0 / 60 + 1e-9);
            ++g_pauses;
        });
    // The setter receives the full path, including the segment that selected it, and the value as
    // plain text.
    platform::Automation::addSetter("UserData", [](std::string_view path, std::string_view value) {
        g_setPath = std::string(path);
        g_setValue = std::string(value);
        if (value == "bad") return platform::Automation::Result::fail("not a number");
        return platform::Automation::Result{};
    });
    // The brackets make word boundaries visible: the words a, "b c" and 3 come out as [a][b c][3].
    platform::Automation::addCommand("echo", "echo WORDS", [](const platform::Automation::Args& args) {
        g_commandArgs = args;
        if (!args.empty() && args[0] == "fail") return platform::Automation::Result::fail("asked to fail");
        std::string joined;
        for (const auto& a : args) joined += "[" + a + "]";
        return platform::Automation::Result::print(joined);
    });
}

// Each test gets its own started runtime with one Probe in it, and a console writing to two string
// streams. The registered services and the g_ variables are shared by the whole process.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest()
        : runtime({[](platform::Engine& e) {
                       ++g_journal.installs;
                       g_journal.events.push_back("install");
                       // The Probe is created by the install function, so a restart makes a new
                       // one.
                       e.createObject("probe", nullptr)->addComponent<Probe>();
                   },
                   [] { g_journal.events.push_back("shutdown"); }}),
          console(runtime, out, err) {
        registerFakeServices();
        // This must come before start(), which adds the first "install" event that the restart
        // test expects to find.
        g_journal = {};
        g_readyAtFrame = 0;
        runtime.addRestartHook([] { g_journal.events.push_back("hook"); });
        runtime.start();
    }

    /// Runs each line as a script line of its own number; answers whether the last one passed.
    bool run(std::initializer_list<std::string_view> lines) {
        // Later lines still run after one has failed, and only the last result is returned.
        // Callers that need every line to pass must run them singly or check the error stream.
        bool ok = true;
        for (auto line : lines) ok = console.execute(line, ++lineNo);
        return ok;
    }
    // The Probe is looked up on each call because a restart replaces it; a reference kept across a
    // restart would dangle. There must be a live Probe, since the result is dereferenced
    // unchecked.
    Probe& probe() { return *runtime.engine().findObjectOfType<Probe>(); }
    int frame() { return runtime.engine().clock().frameCount; }

    // The console is constructed from the three members above it. Members are initialised in
    // declaration order, so it has to stay below them.
    Runtime runtime;
    std::ostringstream out, err;
    Console console;
    int lineNo = 0;
};

TEST(ConsoleWords, SplitsQuotesEscapesAndComments) {
    struct Case {
        std::string line;
        // The quoted flag has to survive splitting, because later steps treat "5" in quotes as
        // text and a bare 5 as a number.
        std::vector<std::pair<std::string, bool>> words;  // text, quoted
    };
    // Tabs and a trailing carriage return separate words like spaces do. A # starts a comment only
    // outside quotes, and an empty pair of quotes is still a word.
    const std::vector<Case> cases = {
        {"  frames   3  ", {{"frames", false}, {"3", false}}},
        {"# a comment only", {}},
        {"tap 1 2 # trailing comment", {{"tap", false}, {"1", false}, {"2", false}}},
        {"expect screen has \"LEAGUE : SF\"",
         {{"expect", false}, {"screen", false}, {"has", false}, {"LEAGUE : SF", true}}},
        {"call A.b \"say \\\"hi\\\" \\\\ # not a comment\"",
         {{"call", false}, {"A.b", false}, {"say \"hi\" \\ # not a comment", true}}},
        {"call A.b \"\" 12", {{"call", false}, {"A.b", false}, {"", true}, {"12", false}}},
        {"\tdump\tstate\r", {{"dump", false}, {"state", false}}},
    };
    for (const auto& c : cases) {
        std::vector<app::Word> words;
        std::string error;
        ASSERT_TRUE(app::splitWords(c.line, words, error)) << c.line << ": " << error;
        // The loop below indexes both lists by the same number, so a difference in length has to
        // end the test here.
        ASSERT_EQ(words.size(), c.words.size()) << c.line;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, c.words[i].first) << c.line;
            EXPECT_EQ(words[i].quoted, c.words[i].second) << c.line;
        }
    }
    // One quote is never closed and the other opens in the middle of a word; both are errors, not
    // text taken literally.
    for (std::string bad : {"expect s == \"open", "call A.b x\"y\""}) {
        std::vector<app::Word> words;
        std::string error;
        EXPECT_FALSE(app::splitWords(bad, words, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// Comment and blank lines count towards the line numbers, so the messages match what an editor
// shows.
TEST_F(ConsoleTest, BadLinesNameTheirLineCountAsFailedAndTheScriptGoesOn) {
    std::istringstream script(
        "# set-up\n"
        "frames two\n"
        "\n"
        "nosuchcommand 1\n"
        "expect state.frame == 0\n"
        "wait -1\n"
        "expect \"unterminated\n"
        "frames 2\n"
        "expect state.frame == 2\n");
    int status = console.run(script);
    EXPECT_NE(status, 0);
    std::string e = err.str();
    for (std::string_view want : {"line 2: frames needs N", "line 4: unknown command 'nosuchcommand'",
                                  "line 6: wait needs SECONDS", "line 7: unterminated quote"})
        EXPECT_NE(e.find(want), std::string::npos) << "missing '" << want << "' in:\n" << e;
    EXPECT_EQ(e.find("line 5"), std::string::npos) << e;
    EXPECT_EQ(console.passed(), 2);
    EXPECT_EQ(console.failed(), 4);
    EXPECT_EQ(out.str(), "2 passed, 4 failed\n");
}

TEST_F(ConsoleTest, ACleanScriptExitsZeroAndQuitStopsReading) {
    // The script begins with a UTF-8 byte order mark and has a carriage return after its first
    // line; neither may disturb parsing. The mark is a separate literal because the f of "frames"
    // is a hex digit and would otherwise be read as part of the last escape.
    std::istringstream script(
        "\xEF\xBB\xBF"
        "frames 1\r\nexpect state.frame == 1\nquit\nnonsense\n");
    EXPECT_EQ(console.run(script), 0);
    EXPECT_TRUE(err.str().empty()) << err.str();
    EXPECT_NE(out.str().find("1 passed, 0 failed"), std::string::npos);
}

TEST_F(ConsoleTest, WaitAndFramesAdvanceWholeUnscaledFrames) {
    struct Case {
        std::string line;
        int frames;
    };
    // A second is 60 frames. A wait of 0.01 s is only 0.6 of a frame but still costs a whole one,
    // while zero costs none.
    for (const Case& c : std::vector<Case>{{"frames 0", 0},
                                           {"frames 7", 7},
                                           {"wait 1", 60},
                                           {"wait 0.5", 30},
                                           {"wait 0.01", 1},
                                           {"wait 0", 0},
                                           {"wait 0.1", 6}}) {
        int before = frame();
        ASSERT_TRUE(run({c.line})) << c.line << ": " << err.str();
        EXPECT_EQ(frame() - before, c.frames) << c.line;
    }
    // Unscaled: a slowed game still gets 60 frames per waited second.
    ASSERT_TRUE(run({"call Probe.slowDown 0.25"}));
    // At a time scale of 0.25, two seconds of scaled time would take 480 frames; the 120 expected
    // here shows that waiting ignores the scale.
    int before = frame();
    ASSERT_TRUE(run({"wait 2"}));
    EXPECT_EQ(frame() - before, 120);
    // A negative count, a fraction, a missing value, a word and an extra argument are all refused.
    for (std::string_view bad : {"frames -1", "frames 1.5", "frames", "wait x", "wait 1 2"})
        EXPECT_FALSE(run({bad})) << bad;
}

TEST_F(ConsoleTest, TapAndKeyGoThroughInputAsOnePressThenARelease) {
    ASSERT_TRUE(run({"tap 100 200", "frames 3", "tap", "frames 2", "key escape", "frames 2"}));
    // tap and key advance no frames themselves; the press is seen in the next frame and the
    // release in the one after. Three frames follow the first tap, so the second is pressed in
    // frame 4, at 640,360 because no position was given. Two more frames put escape in frame 6.
    EXPECT_EQ(probe().seen, (std::vector<std::string>{"1:down@100,200", "2:up", "4:down@640,360", "5:up", "6:escape"}));
    EXPECT_FALSE(run({"tap 5"}));
    EXPECT_FALSE(run({"tap a b"}));
    EXPECT_FALSE(run({"key nosuchkey"}));
    EXPECT_NE(err.str().find("unknown key 'nosuchkey'"), std::string::npos);
}

TEST_F(ConsoleTest, DragPressesMovesOneStepAFrameAndReleasesAtTheEnd) {
    // Unlike tap, drag runs frames itself, so the count is compared around it.
    const int before = frame();
    ASSERT_TRUE(run({"drag 100 200 160 200 3"})) << err.str();
    EXPECT_EQ(frame() - before, 4);  // the press, then three moves
    ASSERT_TRUE(run({"frames 1"}));
    // Only one press is recorded although the button stays down for several frames. The release is
    // seen in the frame after the drag has returned: starting from 0, the press is in frame 1 and
    // the release in frame 5.
    EXPECT_EQ(probe().seen, (std::vector<std::string>{std::to_string(before + 1) + ":down@100,200",
                                                      std::to_string(before + 5) + ":up"}));
    // Four coordinates are required, and the optional step count must be a whole number above
    // zero.
    for (std::string_view bad : {"drag 1 2 3", "drag 1 2 3 x", "drag 1 2 3 4 0", "drag 1 2 3 4 2.5"})
        EXPECT_FALSE(run({bad})) << bad;
}

TEST_F(ConsoleTest, CallReachesTheLiveInstanceAndPrintsWhatItReturns) {
    // Bare numbers become the integers the method takes. The quoted "12" below must instead reach
    // a text parameter unchanged.
    ASSERT_TRUE(run({"call Probe.add 2 40"}));
    EXPECT_EQ(out.str(), "42\n");
    ASSERT_TRUE(run({"call Probe.rename \"12\""}));  // quoted: stays text
    EXPECT_EQ(probe().lastName, "12");
    ASSERT_TRUE(run({"call Probe.rename \"Two words\""}));
    EXPECT_EQ(probe().lastName, "Two words");

    struct Bad {
        std::string line, why;
    };
    for (const Bad& b : std::vector<Bad>{{"call Probe.nothing", "Probe"},
                                         {"call Probe.add 1", "argument"},
                                         {"call Probe.add one two", "wrong argument type"},
                                         {"call Missing.x", "no live instance of Missing"},
                                         {"call Probe", "Class.method"},
                                         {"call", "Class.method"}}) {
        // The error stream is cleared for each case so that a message from an earlier one cannot
        // satisfy the search.
        err.str("");
        EXPECT_FALSE(run({b.line})) << b.line;
        EXPECT_NE(err.str().find(b.why), std::string::npos) << b.line << " -> " << err.str();
    }
}

TEST_F(ConsoleTest, UntilAdvancesUntilTheConditionHoldsOrFailsAtTheTimeout) {
    g_readyAtFrame = 10;
    // The condition first holds in frame 10, well within the 60 frames that one second allows.
    ASSERT_TRUE(run({"until ready 1"})) << err.str();
    EXPECT_EQ(frame(), 10);
    ASSERT_TRUE(run({"until ready 0"}));  // already true: no frame passes
    EXPECT_EQ(frame(), 10);

    g_readyAtFrame = 1000;
    // Half a second is 30 frames, so starting from frame 10 the wait gives up at frame 40.
    EXPECT_FALSE(run({"until ready 0.5"}));
    EXPECT_EQ(frame(), 40);  // gave up after exactly the timeout's frames
    EXPECT_NE(err.str().find("until ready: still not true after 0.5 s"), std::string::npos) << err.str();

    // With a timeout of 0 the condition is still checked once, so this works as a plain test of
    // the current scene.
    EXPECT_TRUE(run({"until scene Untitled 0"}));
    EXPECT_FALSE(run({"until scene Menu 0.1"}));
    // The scale is stored as a float, and 0.4 as a float is not exactly 0.4 as a double, so
    // comparing the two exactly as doubles would fail here.
    EXPECT_TRUE(run({"call Probe.slowDown 0.4", "until timescale 0.4 0"}));
    err.str("");
    // The last word is the timeout, so "until scene 1" lacks a scene name. The other lines have an
    // unknown condition, no timeout, a timeout that is not a number, an extra argument, or a scale
    // that is not a number.
    for (std::string_view bad : {"until nothing 1", "until ready", "until ready x", "until ready extra 1",
                                 "until scene 1", "until timescale slow 1"})
        EXPECT_FALSE(run({bad})) << bad;
    EXPECT_NE(err.str().find("unknown condition 'nothing'"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("ready takes no arguments"), std::string::npos) << err.str();
}

TEST_F(ConsoleTest, ARealTimeConditionRestsBetweenFramesAndTimesOutOnTheRealClock) {
    // The fixture does not reset these counters, so the test sets them itself.
    g_pauses = 0;
    g_doneAfterPauses = 3;
    int before = frame();
    ASSERT_TRUE(run({"until settled 30"})) << err.str();
    EXPECT_EQ(frame() - before, 3) << "a frame, then a rest, until it held";
    EXPECT_EQ(g_pauses, 3);

    // The condition can no longer hold, and the fake rest returns at once, so frames pass much
    // faster than 60 a second. Only the real clock can end this wait.
    g_doneAfterPauses = -1;
    EXPECT_FALSE(run({"until settled 0.05"}));
    EXPECT_NE(err.str().find("until settled: still not true after 0.05 s of real time"), std::string::npos)
        << err.str();
}

TEST_F(ConsoleTest, ExpectOperatorsOnDumpedValues) {
    struct Case {
        std::string line;
        bool holds;
    };
    // A bare operand is read as JSON where possible, so 5.0 equals 5, while a quoted one is text
    // and never equals a number. A path that leads nowhere fails the expectation, as does ordering
    // a text.
    const std::vector<Case> cases = {
        {"expect apptest.n == 5", true},
        {"expect apptest.n == 5.0", true},
        {"expect apptest.n != 6", true},
        {"expect apptest.n == \"5\"", false},  // a quoted value is text, the field a number
        {"expect apptest.f > 2", true},
        {"expect apptest.f >= 2.5", true},
        {"expect apptest.f < 2.5", false},
        {"expect apptest.neg <= -3", true},
        {"expect apptest.n > 5", false},
        {"expect apptest.s == \"LEAGUE : SF\"", true},
        {"expect apptest.s != \"LEAGUE\"", true},
        {"expect apptest.b == true", true},
        {"expect apptest.none == null", true},
        {"expect apptest has \"LEAGUE : SF\"", true},
        {"expect apptest has \"deep\"", true},  // inside an array inside an object
        {"expect apptest has \"obj\"", false},  // keys are not texts
        {"expect apptest lacks \"Cup\"", true},
        {"expect apptest.list lacks \"deep\"", false},
        {"expect apptest haskey \"obj\"", true},  // keys have their own form
        {"expect apptest lackskey \"obj\"", false},
        {"expect apptest haskey \"a\"", false},  // only the object's own keys
        {"expect apptest.obj haskey a", true},
        {"expect apptest lackskey \"LEAGUE : SF\"", true},  // a value is not a key
        {"expect apptest lackskey \"ob\"", true},           // the whole name, not a part of it
        {"expect apptest.s haskey \"x\"", false},           // a text has no keys
        {"expect apptest.list.1.t == \"deep text\"", true},
        {"expect apptest.list.0 == 1", true},
        {"expect apptest.obj.a.x == 1", true},  // sections merge key by key
        {"expect apptest.obj.a.y == 2", true},
        {"expect apptest.obj.b == 3", true},
        {"expect apptest.s > 1", false},  // ordering needs numbers
        {"expect apptest.missing == 1", false},
        {"expect apptest.list.5 == 1", false},
        {"expect apptest.n.deeper == 1", false},
        {"expect state.UserData.m_coins == 200", true},
        {"expect state.frame == 0", true},
        {"expect state.scene == Untitled", true},  // a bare word that is not JSON is text
    };
    // The console is shared by all the cases, so the counters are compared as differences: each
    // expectation must move exactly one of them, by one.
    for (const Case& c : cases) {
        int passed = console.passed(), failed = console.failed();
        EXPECT_EQ(run({c.line}), c.holds) << c.line << "\n" << err.str();
        EXPECT_EQ(console.passed() - passed, c.holds ? 1 : 0) << c.line;
        EXPECT_EQ(console.failed() - failed, c.holds ? 0 : 1) << c.line;
    }
    err.str("");
    // A failure has to quote the value it found as well as the line.
    ASSERT_FALSE(run({"expect apptest.f < 2"}));
    EXPECT_NE(err.str().find("expect failed: apptest.f < 2 (actual 2.5)"), std::string::npos) << err.str();
    // These lines are malformed or cannot be evaluated: an unknown operator, a missing operand, an
    // unknown section, an empty path segment, and a section that is not JSON.
    for (std::string_view bad : {"expect apptest.n ~ 5", "expect apptest.n ==", "expect nodump.x == 1",
                                 "expect apptest..n == 1", "expect broken.x == 1"})
        EXPECT_FALSE(run({bad})) << bad;
}

TEST_F(ConsoleTest, DumpPrintsOneMergedJsonLine) {
    // Logged here so that the "log" section has a known line to find further down.
    platform::Log::info("console test marker line");
    ASSERT_TRUE(run({"frames 3", "dump state"}));
    // Cutting the output after its first newline must leave it unchanged, which proves there is
    // only one line.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1),
              out.str());  // exactly one line
    EXPECT_NE(out.str().find(R"("UserData":{"m_coins":200})"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(R"("frame":3)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(R"("scene":"Untitled")"), std::string::npos) << out.str();
    EXPECT_TRUE(run({"expect log has \"console test marker line\"", "expect log.lines.0.level != null"}));
    err.str("");
    EXPECT_FALSE(run({"dump nothing"}));
    // An unknown name is answered with the names that would have worked.
    EXPECT_NE(err.str().find("known: log, state"), std::string::npos) << err.str();
    EXPECT_FALSE(run({"dump broken"}));
    EXPECT_NE(err.str().find("gave no JSON object"), std::string::npos) << err.str();
}

TEST_F(ConsoleTest, SetGoesToTheSetterOfThePathsFirstSegment) {
    ASSERT_TRUE(run({"set UserData.m_coins 5000"}));
    EXPECT_EQ(g_setPath, "UserData.m_coins");
    EXPECT_EQ(g_setValue, "5000");
    // The setter's own reason is passed on to the script's error stream.
    EXPECT_FALSE(run({"set UserData.m_coins bad"}));
    EXPECT_NE(err.str().find("not a number"), std::string::npos);
    // No setter is registered for Nobody, and the next line lacks a value.
    EXPECT_FALSE(run({"set Nobody.x 1"}));
    EXPECT_FALSE(run({"set UserData.m_coins"}));
}

TEST_F(ConsoleTest, OtherWordsGoToRegisteredCommands) {
    ASSERT_TRUE(run({"echo a \"b c\" 3"}));
    // The quoted words arrive as a single argument, without their quotes.
    EXPECT_EQ(g_commandArgs, (std::vector<std::string>{"a", "b c", "3"}));
    EXPECT_EQ(out.str(), "[a][b c][3]\n");
    EXPECT_FALSE(run({"echo fail"}));
    EXPECT_NE(err.str().find("echo: asked to fail"), std::string::npos) << err.str();
    // Help includes what was registered at run time: the command's usage text, and the condition's
    // with its timeout added.
    ASSERT_TRUE(run({"help"}));
    EXPECT_NE(out.str().find("echo WORDS"), std::string::npos);
    EXPECT_NE(out.str().find("until ready TIMEOUT"), std::string::npos);
}

TEST_F(ConsoleTest, RestartStartsAFreshEngineWithTheGameInstalledAgain) {
    ASSERT_TRUE(run({"frames 5", "call Probe.rename old"}));
    ASSERT_TRUE(run({"restart"}));
    // The old game is shut down before the hooks run, and the hooks run before the new install, so
    // a hook works between two games.
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"install", "shutdown", "hook", "install"}));
    EXPECT_EQ(frame(), 0);
    // Exactly one Probe shows that nothing was carried over from the old engine and that install
    // did not run twice.
    EXPECT_EQ(runtime.engine().findObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(probe().lastName, "");        // the new instance, not the old one
    ASSERT_TRUE(run({"tap", "frames 1"}));  // input belongs to the new engine
    EXPECT_EQ(probe().seen, (std::vector<std::string>{"1:down@640,360"}));
    EXPECT_FALSE(run({"restart now"}));
}

TEST(Runtime, AGameThatThrowsWhileStartingIsLoggedAndTheEngineStillRuns) {
    // The capture has to exist before start(), or the first failure would be logged unseen.
    platform::LogCapture log;
    // The first function is the game's install and the second its shutdown; both throw, so neither
    // exception may escape from start() or restart().
    Runtime runtime(
        {[](platform::Engine&) { throw std::runtime_error("no court"); }, [] { throw std::runtime_error("no exit"); }});
    runtime.start();
    ASSERT_TRUE(runtime.running());
    runtime.frame();
    EXPECT_EQ(runtime.engine().clock().frameCount, 1);
    // This meets both exceptions: shutdown throws, then the install throws again. The frame count
    // of 0 checked below shows that a new engine came up regardless.
    runtime.restart();
    EXPECT_TRUE(log.containsLevel(platform::LogLevel::Error, "the game's start failed: no court"));
    EXPECT_TRUE(log.containsLevel(platform::LogLevel::Error, "the game's shutdown failed: no exit"));
    EXPECT_EQ(runtime.engine().clock().frameCount, 0);
}

TEST_F(ConsoleTest, FaultsInTheLogFailTheScriptUnlessItDeclaresThem) {
    struct Case {
        const char* what;
        std::string script;
        int passed, failed;
        std::string error;  // a part of the error stream
    };
    // A declared fault is matched by part of its text, may be declared before or after it is
    // logged, and counts as a pass. One that is never logged fails under the line that declared
    // it. The last case shows that being a warning does not by itself make a message a fault.
    const std::vector<Case> cases = {
        {"undeclared", "call Probe.say \"Resource not found: Texture/X (Sprite)\"\n", 0, 1,
         "line 1: a fault in the log: Resource not found: Texture/X (Sprite)"},
        {"declared before", "expect fault \"Texture/X\"\ncall Probe.say \"Resource not found: Texture/X (Sprite)\"\n",
         1, 0, ""},
        {"logged in a frame, declared after",
         "call Probe.sayLater \"Handler A.b is not an exposed method\"\nframes 1\nexpect fault A.b\n", 1, 0, ""},
        {"declared and never logged", "expect fault \"Texture/Y\"\nframes 1\n", 0, 1,
         "line 1: expect failed: fault \"Texture/Y\" was never logged"},
        {"a second fault not declared",
         "expect fault Texture/X\ncall Probe.say \"Resource not found: Texture/X\"\n"
         "call Probe.sayLater \"Trying to Invoke method: P.q couldn't be called.\"\nframes 1\n",
         1, 1, "line 4: a fault in the log: Trying to Invoke method: P.q couldn't be called."},
        {"an ordinary warning", "call Probe.say \"Resource cache cleared\"\n", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream o, e;
        // A new console starts with no counts and no declarations. The log is shared, yet faults
        // logged by earlier cases are not charged to this one.
        Console fresh(runtime, o, e);
        std::istringstream script(c.script);
        EXPECT_EQ(fresh.run(script), c.failed == 0 ? 0 : 1);
        EXPECT_EQ(fresh.passed(), c.passed);
        EXPECT_EQ(fresh.failed(), c.failed);
        // A case that should pass must leave the error stream completely empty.
        if (c.error.empty()) EXPECT_EQ(e.str(), "");
        else EXPECT_NE(e.str().find(c.error), std::string::npos) << e.str();
    }

    // The app hands over the run's first log line, so what went wrong while starting counts too.
    const std::uint64_t start = platform::Log::nextSeq();
    platform::Log::warning("Resource not found: Prefab/Boot (Prefab)");
    std::ostringstream o, e;
    Console fresh(runtime, o, e);
    // The warning was logged before this console existed. Moving the start back to the number
    // taken before it brings the warning into this run, where it is reported as "start-up" because
    // no script line caused it.
    fresh.setLogStart(start);
    std::istringstream script("frames 1\n");
    EXPECT_EQ(fresh.run(script), 1);
    EXPECT_NE(e.str().find("start-up: a fault in the log: Resource not found: Prefab/Boot"), std::string::npos)
        << e.str();
}

TEST_F(ConsoleTest, TheGameQuittingEndsTheScript) {
    // The last expectation would fail if it ran, so status 0 shows that reading stopped at the
    // quit.
    std::istringstream script("frames 2\ncall Probe.quitGame\nframes 10\nexpect state.frame == 99\n");
    // The game ending itself is not a failure, unlike a script cut short by a stop signal.
    EXPECT_EQ(console.run(script), 0);
    EXPECT_TRUE(console.finished());
    // The "frames 10" after the quit advanced nothing.
    EXPECT_EQ(frame(), 2);
}

}  // namespace
