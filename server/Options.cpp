/*
 * Reads the command line into Options in one left-to-right pass, stopping at the first bad
 * argument with a message in ParsedOptions::error. Nothing is acted on here: --help and --version
 * only set flags, and dataDir stays empty unless given, so applying defaultDataDir() is up to the
 * caller. A repeated option overrides the earlier one.
 */
#include "server/Options.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdlib>

namespace server {

namespace {

bool isAddress(const std::string& text) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

}  // namespace

std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the path would become relative
    // to the working directory. Only the last fallback below is relative on purpose.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "spike-rally-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "spike-rally-server";
    return "spike-rally-server-data";
}

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& defaultVersion) {
    ParsedOptions r;
    Options& o = r.options;
    o.gameVersion = defaultVersion;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits "--port=8080" into flag and value at the first "=", so "--data-dir=a=b" keeps
        // "a=b" as the folder. Arguments without a leading "--" are left whole.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        // Fetches the option's value: the inline one if there is one, else the next argument,
        // whatever it looks like, which also moves i past it. Call it once per option, or a second
        // argument is swallowed.
        auto next = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto fail = [&](std::string why) {
            r.error = std::move(why);
            return r;
        };
        if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version" && !inlineValue) {
            // The switches take no value, so "--quiet=1" falls through to the unknown option
            // error.
            o.version = true;
        } else if (flag == "--quiet" && !inlineValue) {
            o.quiet = true;
        } else if (flag == "--port") {
            int port = -1;
            bool ok = next();
            if (ok) {
                auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
                // The whole text must be a number: "80a" stops at the "a" and fails. When the
                // value is missing, next() fails and the message shows ''.
                ok = !value.empty() && ec == std::errc{} && p == value.data() + value.size() && port >= 0 &&
                     port <= 65535;
            }
            if (!ok) return fail("--port needs a number 0 to 65535 (0: any free port), not '" + value + "'");
            o.port = port;
        } else if (flag == "--bind") {
            if (!next() || !isAddress(value))
                return fail("--bind needs an IP address such as 127.0.0.1, not '" + value + "'");
            o.bind = value;
        } else if (flag == "--data-dir") {
            if (!next() || value.empty()) return fail("--data-dir needs a folder");
            o.dataDir = value;
        } else if (flag == "--game-version") {
            if (!next() || value.empty() || value.size() > 64)
                return fail("--game-version needs a version text such as 1.0.3");
            o.gameVersion = value;
        } else {
            // Quotes args[i] instead of flag, so the user sees the argument as typed, with any
            // "=value" part. next() has not run on this path, so i still points at it.
            return fail("unknown option '" + args[i] + "' (try --help)");
        }
    }
    return r;
}

// The defaults here are plain text: the port and address must be kept in step with Options, and
// the folders with defaultDataDir().
std::string usage() {
    return "Usage: spike-rally-server [options]\n"
           "\n"
           "The game's backend: registers devices, counts league games and keeps push tokens.\n"
           "\n"
           "  --port N              port to listen on (default 8080; 0 picks a free one)\n"
           "  --bind ADDRESS        address to listen on (default 127.0.0.1, this machine only);\n"
           "                        the game speaks plain http only to loopback addresses, so\n"
           "                        anything else needs https in front of this server\n"
           "  --data-dir DIR        where the database lives (default "
           "$XDG_DATA_HOME/spike-rally-server\n"
           "                        or ~/.local/share/spike-rally-server)\n"
           "  --game-version TEXT   the game version registrations report as current (default: "
           "this\n"
           "                        build's version); a game with another version shows its update "
           "popup\n"
           "  --quiet               no line per request\n"
           "  --version             print the version and exit\n"
           "  --help                print this help and exit\n"
           "\n"
           "Prints \"listening on http://ADDRESS:PORT\" once it takes requests; SIGTERM or Ctrl-C "
           "stops it.\n";
}

}  // namespace server
