// Any line: the word splitter answers words or a message and never crashes; words written back with
// quotes split into the same words. The line is then run as an `expect`, `dump` or `set` line on a
// bare engine, which answers a result or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Console.h"
#include "app/Runtime.h"
#include "platform/core/Log.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

app::Console& console() {
    static app::Runtime* runtime = [] {
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        auto* r = new app::Runtime(app::Runtime::Game{});
        r->start();
        return r;
    }();
    static std::ostringstream sink;
    static app::Console* c = new app::Console(*runtime, sink, sink);
    sink.str({});
    return *c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<app::Word> words;
    std::string error;
    if (app::splitWords(line, words, error)) {
        std::string again;
        for (const app::Word& w : words) again += quoted(w.text) + " ";
        std::vector<app::Word> back;
        if (!app::splitWords(again, back, error) || back.size() != words.size()) std::abort();
        for (std::size_t i = 0; i < words.size(); ++i)
            if (back[i].text != words[i].text || !back[i].quoted) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    // Only commands that never move time: a fuzzed `wait` would just run frames.
    static const char* kCommands[] = {"expect ", "dump ", "set ", ""};
    const char* command = kCommands[data[0] % 4];
    if (*command == '\0') return 0;
    console().execute(std::string(command) + std::string(line), 1);
    return 0;
}
