// Any bytes, read as a CSV table, a bundle index or a bundle file (the first byte says which): each
// reader answers a result or says why not, within its limits, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/resources/AssetLoadManager.h"
#include "game/resources/ReadCsvTools.h"
#include "game/resources/SystemManager.h"
#include "platform/assets/ResourcePack.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool quiet = [] {
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            Engine::ReadCsvTools table(text, 1, 2, 1);
            // Every lookup stays inside the table, whatever the row and column.
            for (int row : {-1, 0, 1, table.GetRowsCount()})
                for (int col : {-1, 0, table.GetColumnCount()}) (void)table.GetDataByRowAndCol(row, col);
            if (!table.rows().empty()) (void)table.GetDataByRowAndName(0, table.rows()[0][0]);
            // What was read writes back to the same rows.
            if (table.error().empty()) {
                Engine::CsvTable out{table.rows()};
                std::vector<std::vector<std::string>> again;
                std::string error;
                if (!Engine::ReadCsvTools::LoadCsvByData(out.ToText(), again, error)) std::abort();
                std::erase_if(again, [](const auto& r) { return r.empty(); });
                auto want = table.rows();
                std::erase_if(want, [](const auto& r) { return r.empty(); });
                if (again != want) std::abort();
            }
            break;
        }
        case 1: {
            auto& manager = Engine::AssetLoadManager::Instance();
            manager.AnalysisAssetJsonData(text);
            Engine::AssetLoadManager::Depose();
            break;
        }
        default: {
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            bytes = Engine::SystemManager::DecryptBundleFile(std::move(bytes));
            std::string why;
            auto pack = platform::ResourcePack::read({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                                     "fuzz", why);
            if (!pack && why.empty()) std::abort();
            if (pack)
                for (const auto& [path, content] : pack->files())
                    if (!platform::Resources::isSafePath(path)) std::abort();
            break;
        }
    }
    return 0;
}
