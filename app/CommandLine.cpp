/*
 * Turns the argument words into an Options record or a one-line error, and builds the help and
 * version texts. parseCommandLine walks the words from left to right and stops at the first one it
 * cannot accept. Some flags fill fields of Options; others are appended to its settings list as
 * name and value pairs, in the order they were typed. Nothing is opened or applied here, so a
 * refused command line leaves no trace. Asking for help or the version only sets a flag, and a bad
 * word after it still makes the whole line an error.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace app {

namespace {

// The end pointer must reach the end of the text, so "12x" is refused, as are "-1", "+1" and " 1",
// which from_chars does not read as unsigned. A number beyond 64 bits comes back as an error code.
// Use `out` only after true: "12x" may already have written 12 there.
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && p == text.data() + text.size();
}

// Splits at the first 'x', so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not a number. A missing side is empty text, which parseUnsigned refuses. Each side
// must lie from 64 to 16384.
bool parseWindowSize(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    return parseUnsigned(text.substr(0, x), w) && parseUnsigned(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 16384 && h <= 16384;
}

// rfind with position 0 tests the start of the text only. The match is case-sensitive, and nothing
// after the scheme is checked.
bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// Built on the first call and kept for the rest of the run, so callers may hold the reference. The
// parser's error message and the usage text spell these modes out by hand: a new mode has to be
// added there too.
const std::vector<std::string>& pushModes() {
    static const std::vector<std::string> modes = {"available", "unavailable", "noanalytics"};
    return modes;
}

const std::vector<std::string>& adsModes() {
    static const std::vector<std::string> modes = {"fill", "nofill", "failshow", "double", "silent"};
    return modes;
}

ParseResult parseCommandLine(const std::vector<std::string>& args, bool windowBuilt) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the error set, which makes ok() false. Options read before
    // the bad word are still in it, so callers check ok() first.
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with "--" are split, at their first '=': "--data-dir=a=b" becomes
        // "--data-dir" with the value "a=b". A file name or "-h" stays whole.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // Takes the flag's value from "--flag=value" or the next argument.
        auto value = [&](std::string& out) {
            // An empty inline value counts as given, which is how "--backend=" asks for offline.
            // Flags that need some text test for empty themselves.
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            // Moving the outer loop's index keeps the value from being read again as a flag. The
            // next word is taken whatever it looks like, so "--script -" works.
            out = args[++i];
            return true;
        };
        // Part of the switches' own conditions: "--headless=1" does not match its branch and falls
        // through to the "takes no value" error further down.
        auto noValue = [&] { return !inlineValue; };

        std::string v;
        if (flag == "--headless" && noValue()) {
            o.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version" && noValue()) {
            o.version = true;
        } else if (flag == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file name (or - for standard input)");
            o.script = v;
        } else if (flag == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !parseUnsigned(v, seed))
                return fail("--seed needs a whole number 0 or more, not '" + v + "'");
            o.seed = seed;
        } else if (flag == "--frames") {
            std::uint64_t n = 0;
            // The upper bound of 10^12 is far inside the range of long long, so the cast below
            // cannot change the number.
            if (!value(v) || !parseUnsigned(v, n) || n > 1'000'000'000'000ULL)
                return fail("--frames needs a whole number 0 or more, not '" + v + "'");
            o.frames = static_cast<long long>(n);
        } else if (flag == "--backend") {
            if (!value(v)) return fail("--backend needs an address (empty for offline)");
            if (!v.empty() && !isWebAddress(v))
                return fail("--backend needs an http:// or https:// address, not '" + v + "'");
            o.settings.emplace_back("backend", v);
        } else if (flag == "--ads") {
            if (!value(v)) return fail("--ads needs a mode");
            const auto& modes = adsModes();
            if (std::find(modes.begin(), modes.end(), v) == modes.end())
                return fail("--ads mode must be fill, nofill, failshow, double or silent, not '" + v + "'");
            o.settings.emplace_back("ads", v);
        } else if (flag == "--push") {
            if (!value(v)) return fail("--push needs a mode");
            const auto& modes = pushModes();
            if (std::find(modes.begin(), modes.end(), v) == modes.end())
                return fail("--push mode must be available, unavailable or noanalytics, not '" + v + "'");
            o.settings.emplace_back("push", v);
        } else if (flag == "--audio") {
            if (!value(v) || (v != "device" && v != "silent" && v != "capture"))
                return fail("--audio must be device, silent or capture, not '" + v + "'");
            o.settings.emplace_back("audio", v);
        } else if (flag == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.settings.emplace_back("screenshot", v);
        } else if (flag == "--fps" && noValue()) {
            o.settings.emplace_back("fps", "1");
        } else if (windowBuilt && flag == "--window") {
            // The checked text itself is stored, not the two numbers. In a build without a window
            // the flag is not matched here and ends as an unknown option.
            if (!value(v) || !parseWindowSize(v)) return fail("--window needs a size like 1280x720, not '" + v + "'");
            o.settings.emplace_back("window", v);
        } else if (windowBuilt && flag == "--fullscreen" && noValue()) {
            o.fullscreen = true;
            o.settings.emplace_back("fullscreen", "1");
        } else if (flag.rfind("-", 0) == 0 && inlineValue) {
            return fail("option " + flag + " takes no value");
        } else {
            // No branch that calls value() falls through to here, so args[i] is still the word as
            // the user typed it.
            return fail("unknown option '" + args[i] + "' (try --help)");
        }
    }
    return r;
}

// The window flags are listed under the same condition that lets the parser accept them.
// `extraLines` is inserted as it is, so it must end with a line break or the --version line runs
// on from it.
std::string usageText(bool windowBuilt, const std::string& extraLines) {
    std::string s =
        "Usage: spike-rally [options]\n"
        "\n"
        "  --headless            no window and no sound; frames run on a virtual 60 fps clock\n"
        "  --script FILE|-       run an automation script (- reads standard input); exit status 0\n"
        "                        when every expect held and no line failed\n"
        "  --frames N            headless without a script: stop after N frames\n"
        "  --data-dir DIR        where settings, the device id and the log live\n"
        "                        (default $XDG_DATA_HOME/spike-rally or ~/.local/share/spike-rally);\n"
        "                        one copy of the game at a time: a second one exits with status 3\n"
        "  --seed N              seed of the game's random source, for reproducible runs\n"
        "  --backend URL         base address of the game's web backend; empty means offline\n"
        "  --ads MODE            advert simulator: fill (default), nofill, failshow, double, silent\n"
        "  --push MODE           push SDK simulator: available (default), unavailable (its dependency\n"
        "                        check fails), noanalytics (the analytics switch fails)\n"
        "  --screenshot FILE     where the console's screenshot command writes by default\n"
        "  --audio MODE          device (the default in a window), silent (headless default), or\n"
        "                        capture (keeps what was mixed, for tests)\n"
        "  --fps                 show the frames per second in the corner (also the stored key ShowFPS = 1)\n";
    if (windowBuilt)
        s += "  --window WxH          window size (default 1280x720)\n"
             "  --fullscreen          start in full screen\n";
    s += extraLines;
    s += "  --version             print the version and exit\n"
         "  --help                print this help and exit\n";
    return s;
}

std::string versionText() { return std::string("spike-rally ") + SPIKE_VERSION; }

}  // namespace app
