// Any stored text: the reader answers a record or says why it could not, never crashes; what it
// answers is within what the game can hold, and once written it reads back as itself with nothing
// to report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/services/SaveDataManager.h"
#include "platform/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SaveDataManager::Data record;
    const SaveDataManager::ReadOutcome read = SaveDataManager::readRecord(text, record);
    if (!read.ok && read.error.empty()) std::abort();
    if (!SaveDataManager::keepWithinLimits(record).empty()) std::abort();
    if (!record.MatchData.check().empty()) std::abort();
    record.UserData.check();  // as the game state does after reading
    const std::string written = platform::toJson(record);
    SaveDataManager::Data again;
    const SaveDataManager::ReadOutcome back = SaveDataManager::readRecord(written, again);
    if (!back.ok || !back.problems.empty() || platform::toJson(again) != written) std::abort();
    return 0;
}
