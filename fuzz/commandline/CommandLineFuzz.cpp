// Any words (the input split at line feeds): the parser answers options or a message, never
// crashes; an accepted command line names only values it checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            word += static_cast<char>(data[i]);
            continue;
        }
        args.push_back(word);
        word.clear();
    }
    if (!word.empty()) args.push_back(word);
    const bool windowBuilt = size % 2 == 1;
    const app::ParseResult parsed = app::parseCommandLine(args, windowBuilt);
    if (!parsed.ok()) return 0;
    const app::Options& o = parsed.options;
    if ((o.dataDir && o.dataDir->empty()) || (o.script && o.script->empty()) || (o.frames && *o.frames < 0))
        std::abort();
    if (!windowBuilt && o.fullscreen) std::abort();
    return 0;
}
