/*
 * Turns a Replay into text and back, and reduces the court to a hash for comparing a playback with
 * its recording. replayText and parseReplay must agree on the keywords, the number of words after
 * them and the order of the fields, so a change to one needs the same change in the other. The
 * parser fills a local Replay and hands it over only after the last check, so a refused text
 * yields an error and no replay. readReplayFile adds the disk access and puts the path in front of
 * the parser's errors.
 */
#include "game/match/Replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/shell/GameManager.h"
#include "platform/core/FloatText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr const char* kMagic = "spike-rally-replay";
// Indexed by Replay::Start in both directions, so the order must match the enum: League, Cup,
// Direct.
constexpr const char* kStarts[] = {"league", "cup", "direct"};

std::string floatText(float v) {
    char buf[32];
    // The buffer gets no closing zero, so the returned end pointer gives the length.
    const auto r = platform::toChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string doubleText(double v) {
    char buf[40];
    const auto r = platform::toChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
// The whole word must be a number within lo and hi, and out is left alone on failure. The isfinite
// test is needed because a NaN compares false with both limits and would pass them.
bool realD(std::string_view w, double& out, double lo, double hi) {
    double v = 0;
    const auto [end, ec] = platform::fromChars(w.data(), w.data() + w.size(), v);
    if (w.empty() || ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Words of a line, split at spaces.
std::vector<std::string_view> words(std::string_view line) {
    // The views point into the caller's line and are valid only as long as its text. Runs of
    // spaces count as one separator, so "dt  3 0.5" gives three words.
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = line.find(' ');
        out.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
    }
    return out;
}

// The integer counterpart of realD. Comparing end with the end of the word refuses trailing
// characters, so "12x" fails instead of reading as 12.
template <class T>
bool number(std::string_view w, T& out, T lo, T hi) {
    T v{};
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool real(std::string_view w, float& out, float lo, float hi) {
    float v = 0;
    const auto [end, ec] = platform::fromChars(w.data(), w.data() + w.size(), v);
    if (w.empty() || ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// One FNV-1a pass over n bytes, continuing from h. Passing the result on as the next h chains
// several blocks into one hash that depends on their order; the unsigned multiplication wraps by
// design.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

std::uint64_t hashBody(std::uint64_t h, const platform::Component* c) {
    // A missing component still adds a byte, so its absence shows in the hash.
    if (!c) return fnv(h, "-", 1);
    const platform::GameObject* root = &c->gameObject();
    // The body is on the character's or the ball's root.
    for (const platform::Transform* t = &c->transform(); t; t = t->parent())
        if (t->gameObject().getComponent<platform::Rigidbody>()) {
            // The nearest object with a Rigidbody wins, starting with the component's own. If no
            // ancestor has one, the component's own object is used and its velocity counts as
            // zero.
            root = &t->gameObject();
            break;
        }
    const platform::Vec3 p = root->transform().position();
    float v[6] = {p.x, p.y, p.z, 0, 0, 0};
    if (const auto* body = root->getComponent<platform::Rigidbody>()) {
        const platform::Vec3 vel = body->velocity();
        v[3] = vel.x, v[4] = vel.y, v[5] = vel.z;
    }
    // Hashes the raw bits of the floats, so even the smallest drift in position or speed changes
    // the result.
    return fnv(h, v, sizeof v);
}

}  // namespace

long long Replay::frames() const {
    long long n = 0;
    for (const Delta& d : deltas) n += d.count;
    return n;
}

// Walks the runs and takes their lengths off the frame number. With runs of 2 and 3 frames, frame
// 3 becomes 1 after the first run and falls in the second.
double Replay::deltaOf(long long frame) const {
    for (const Delta& d : deltas) {
        if (frame < d.count) return d.seconds;
        frame -= d.count;
    }
    return 1.0f / 60;
}

std::string replayText(const Replay& r) {
    std::string out;
    auto line = [&out](const std::string& s) {
        out += s;
        out += '\n';
    };
    line(platform::strCat(kMagic, " ", Replay::kVersion));
    // An empty version would leave the keyword without its argument, and parseReplay would refuse
    // the line.
    line("build " + (r.build.empty() ? std::string("unknown") : r.build));
    line(platform::strCat("seed ", r.seed, " ", r.seedIncrement));
    line("speed " + floatText(r.speed));
    line(platform::strCat("start ", kStarts[static_cast<int>(r.start)], " ", r.startInFrame ? "frame" : "between"));
    line(platform::strCat("mode ", r.gameMode));
    line(platform::strCat("player ", r.ball, " ", r.role, " ", r.playerServes ? 1 : 0));
    line(platform::strCat("ladder ", r.rank, " ", r.step, " ", r.opponent));
    line(platform::strCat("cup ", r.cup, " ", r.cupOpponent, " ", r.cupHall));
    line("clock " + doubleText(r.time) + " " + doubleText(r.fixedTime) + " " + doubleText(r.unscaledTime) + " " +
         doubleText(r.accumulator));
    // The keys as "bind ACTION KEY ...", one action a line.
    {
        std::string text = r.bindings.text();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t nl = text.find('\n', at);
            // On a last row without a newline, nl - at is huge and substr cuts it at the end of
            // the text.
            std::string row = text.substr(at, nl - at);
            at = nl == std::string::npos ? text.size() : nl + 1;
            const std::size_t eq = row.find(" =");
            // Drops the " =" so that the row becomes plain words: "A = B" is written as "bind A
            // B". parseReplay puts the sign back.
            if (eq != std::string::npos) row.erase(eq, 2);
            line("bind " + row);
        }
    }
    for (const Replay::Delta& d : r.deltas) line(platform::strCat("dt ", d.count, " ", doubleText(d.seconds)));
    for (const Replay::Event& e : r.events)
        line(platform::strCat("ev ", e.frame, " ", static_cast<int>(e.event.kind), " ", e.event.code, " ",
                              floatText(e.event.position.x), " ", floatText(e.event.position.y), " ",
                              static_cast<int>(e.event.source)));
    // Must stay last, since the parser refuses text after it and takes its presence as proof that
    // the file is complete.
    line(platform::strCat("end ", r.endFrame, " ", r.playerPoints, " ", r.aiPoints, " ", r.courtHash));
    return out;
}

// Lines between the header and the end line may come in different orders. A repeated single-value
// line replaces the earlier one, while dt, ev and bind lines add up. Settings that are absent keep
// the defaults of Replay.
ReplayRead parseReplay(std::string_view text) {
    ReplayRead read;
    if (text.size() > Replay::kMaxBytes) {
        read.error = platform::strCat("the file is over ", Replay::kMaxBytes, " bytes");
        return read;
    }
    Replay r;
    int lineNo = 0;
    bool ended = false;
    long long frames = 0;
    // Returns a copy of read with only the error set, so callers see an empty replay.
    auto fail = [&](const std::string& why) {
        read.error = platform::strCat("line ", lineNo, ": ", why);
        return read;
    };
    constexpr int kBig = 1000000000;
    std::string bindings;  // the bind lines in the key settings file's form
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        // A last line without a newline is still read; text then becomes empty and ends the loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.size() > Replay::kMaxLine) return fail("the line is too long");
        // Only printable ASCII passes. Tabs are refused, and so are carriage returns, which means
        // a file saved with Windows line endings fails on its first line.
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
                return fail("a character that has no place in a replay");
        const auto w = words(line);
        if (w.empty()) continue;
        if (lineNo == 1) {
            int version = 0;
            if (w.size() != 2 || w[0] != kMagic) return fail("not a Spike Rally replay");
            if (!number(w[1], version, 0, kBig) || version != Replay::kVersion)
                return fail(
                    platform::strCat("replay version ", w[1], " (this build reads version ", Replay::kVersion, ")"));
            continue;
        }
        if (ended) return fail("text after the end line");
        const std::string_view key = w[0];
        // Counts the words after the keyword. A known keyword with the wrong count matches no
        // branch and ends in the malformed-line error.
        auto args = [&](std::size_t n) { return w.size() == n + 1; };
        if (key == "build" && args(1)) {
            r.build = std::string(w[1].substr(0, 40));
        } else if (key == "seed" && args(2)) {
            if (!number<std::uint64_t>(w[1], r.seed, 0, UINT64_MAX) ||
                !number<std::uint64_t>(w[2], r.seedIncrement, 0, UINT64_MAX))
                return fail("a bad seed");
        } else if (key == "speed" && args(1)) {
            if (!real(w[1], r.speed, 0.25f, 4.0f)) return fail("a bad speed");
        } else if (key == "start" && args(2)) {
            int s = -1;
            for (int i = 0; i < 3; ++i)
                if (w[1] == kStarts[i]) s = i;
            if (s < 0 || (w[2] != "frame" && w[2] != "between")) return fail("a bad start");
            // s is 0 to 2 here, so the cast gives one of the three starts.
            r.start = static_cast<Replay::Start>(s);
            r.startInFrame = w[2] == "frame";
        } else if (key == "mode" && args(1)) {
            if (!number(w[1], r.gameMode, 0, 1)) return fail("a bad game mode");
        } else if (key == "player" && args(3)) {
            int serves = 0;
            if (!number(w[1], r.ball, 0, 27) || !number(w[2], r.role, 0, 22) || !number(w[3], serves, 0, 1))
                return fail("a bad ball, character or serve");
            r.playerServes = serves == 1;
        } else if (key == "ladder" && args(3)) {
            if (!number(w[1], r.rank, 0, 6999) || !number(w[2], r.step, 0, kBig) || !number(w[3], r.opponent, 1, kBig))
                return fail("a bad ladder");
        } else if (key == "cup" && args(3)) {
            if (!number(w[1], r.cup, 0, 5) || !number(w[2], r.cupOpponent, 0, 1000) || !number(w[3], r.cupHall, 0, 5))
                return fail("a bad cup");
        } else if (key == "bind" && w.size() >= 3 && w.size() <= 2 + platform::Bindings::kMaxKeysPerAction) {
            // Rebuilds the row replayText took apart: "bind A B" becomes "A = B" and a newline.
            // The keys themselves are checked later by parseBindings, in one go.
            bindings.append(w[1]).append(" =");
            for (std::size_t i = 2; i < w.size(); ++i) bindings.append(" ").append(w[i]);
            bindings.append("\n");
        } else if (key == "clock" && args(4)) {
            constexpr double kYear = 3.2e7;
            if (!realD(w[1], r.time, 0, kYear) || !realD(w[2], r.fixedTime, 0, kYear) ||
                !realD(w[3], r.unscaledTime, 0, kYear) || !realD(w[4], r.accumulator, -1, 1))
                return fail("a bad clock");
        } else if (key == "dt" && args(2)) {
            Replay::Delta d;
            if (!number(w[1], d.count, 1LL, Replay::kMaxFrames) || !realD(w[2], d.seconds, 0.0, 1.0))
                return fail("a bad frame length");
            // A single count is at most kMaxFrames and the sum is tested after each addition, so
            // it cannot overflow before it is refused.
            frames += d.count;
            if (frames > Replay::kMaxFrames) return fail("too many frames");
            r.deltas.push_back(d);
        } else if (key == "ev" && args(6)) {
            if (r.events.size() >= Replay::kMaxEvents) return fail("too many events");
            Replay::Event e;
            int kind = 0, source = 0;
            // The upper limits for kind and source come from the enums, so the casts below stay
            // within their range.
            if (!number(w[1], e.frame, 0LL, Replay::kMaxFrames) ||
                !number(w[2], kind, 0, static_cast<int>(platform::InputEvent::Kind::Count) - 1) ||
                !number(w[3], e.event.code, -1, 1000) || !real(w[4], e.event.position.x, -1e5f, 1e5f) ||
                !real(w[5], e.event.position.y, -1e5f, 1e5f) ||
                !number(w[6], source, 0, static_cast<int>(platform::TapSource::Gamepad)))
                return fail("a bad input event");
            // Several events may share a frame, but the frame may not go back. This also makes the
            // last event the latest one, which the check against endFrame relies on.
            if (!r.events.empty() && e.frame < r.events.back().frame) return fail("events out of order");
            e.event.kind = static_cast<platform::InputEvent::Kind>(kind);
            e.event.source = static_cast<platform::TapSource>(source);
            r.events.push_back(e);
        } else if (key == "end" && args(4)) {
            if (!number(w[1], r.endFrame, 0LL, Replay::kMaxFrames) || !number(w[2], r.playerPoints, 0, 100) ||
                !number(w[3], r.aiPoints, 0, 100) || !number<std::uint64_t>(w[4], r.courtHash, 0, UINT64_MAX))
                return fail("a bad end line");
            ended = true;
        } else {
            return fail("unknown or malformed line '" + std::string(key.substr(0, 20)) + "'");
        }
    }
    if (lineNo == 0) {
        read.error = "the file is empty";
        return read;
    }
    if (!ended) return fail("the replay has no end line (cut short?)");
    // Frames count from 0, so 100 recorded frames allow an end at 99 at most. A replay without dt
    // lines is refused here too.
    if (r.endFrame >= frames) return fail("the end lies beyond the recorded frames");
    if (!bindings.empty()) {
        // Without bind lines this is skipped and the default keys stay. Its errors carry no replay
        // line number, because the parser sees only the collected rows.
        platform::BindingsRead keys = platform::parseBindings(bindings);
        if (!keys.error.empty()) {
            read.error = "the keys: " + keys.error;
            return read;
        }
        r.bindings = std::move(keys.bindings);
    }
    if (!r.events.empty() && r.events.back().frame > r.endFrame) return fail("events after the end");
    read.replay = std::move(r);
    return read;
}

ReplayRead readReplayFile(const std::filesystem::path& path) {
    ReplayRead read;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        read.error = "cannot read " + path.string() + ": " + ec.message();
        return read;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. parseReplay
    // repeats the check for text that comes from elsewhere.
    if (size > Replay::kMaxBytes) {
        read.error = platform::strCat(path.string(), ": the file is over ", Replay::kMaxBytes, " bytes");
        return read;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Catches a file that did not open as well as one that became shorter after its size was
    // taken.
    if (!in) {
        read.error = "cannot read " + path.string();
        return read;
    }
    read = parseReplay(text);
    if (!read.error.empty()) read.error = path.string() + ": " + read.error;
    return read;
}

// The order of the calls is part of the result: ball, player, opponent, then points. Changing it,
// or the fields hashed, makes the hashes in existing replays mismatch.
std::uint64_t courtHash(const MainGameView& view) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    h = hashBody(h, view.m_ballView.get());
    h = hashBody(h, view.m_PlayerView.get());
    h = hashBody(h, view.m_aiView.get());
    const GameManager& gm = GameManager::Instance();
    const int points[2] = {gm.m_userPoint, gm.m_aiPoint};
    return fnv(h, points, sizeof points);
}
