#include "game/shell/GameConsole.h"

#include "game/services/LocalDataManager.h"
#include "game/services/SaveDataManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/Persistence.h"
#include "game/shell/SceneManager.h"
#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"

namespace game {

namespace {

/// A console word as a JSON value: numbers, true/false and [arrays] as JSON, else the text.
platform::Json parseWord(std::string_view value) {
    auto parsed = platform::parseJson(value);
    if (parsed) return parsed.value;
    return std::string(value);
}

}  // namespace

bool setRecordField(std::string_view path, std::string_view value, std::string& error) {
    auto& save = SaveDataManager::Instance();
    // The stored record first: an edit made before the game's own first read would otherwise be
    // replaced by that read.
    save.ReadData();
    platform::Json whole = save.toJson();
    platform::Json* at = &whole;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t dot = path.find('.', start);
        std::string part(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!at->is_object() || !at->contains(part)) {
            error = "no field " + std::string(path) + " in the save record";
            return false;
        }
        at = &(*at)[part];
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    *at = parseWord(value);
    // Read back into the live record in place: the managers' sub-records stay where they are,
    // and a value of the wrong type leaves the field as it was.
    std::vector<std::string> problems;
    platform::fromJsonValue(whole, save.m_Data, std::string(), platform::JsonReadOptions{}, problems);
    if (!problems.empty()) {
        error = problems.front();
        return false;
    }
    return true;
}

void registerConsole() {
    static bool done = false;
    if (done) return;
    done = true;
    reachable<GameManager>();
    reachable<SaveDataManager>();
    reachable<LocalDataManager>();
    reachable<SceneManager>();
    platform::Automation::addDumpSection("state", [] {
        auto& save = SaveDataManager::Instance();
        save.ReadData();  // the record as the managers will hold it, even before their first use
        platform::Json j = save.toJson();
        // The last save's outcome: null before the first save of the run.
        const SaveDataManager::SaveOutcome& last = save.lastSave();
        j["lastSave"] = last.attempted ? platform::Json{{"ok", last.ok},
                                                        {"error", last.error},
                                                        {"failedInARow", last.failedInARow}}
                                       : platform::Json();
        if (auto* gm = GameManager::Existing()) {
            j["match"] = {{"m_userPoint", gm->m_userPoint},
                          {"m_aiPoint", gm->m_aiPoint},
                          {"m_gameMode", gm->m_gameMode},
                          {"m_sceneInd", gm->m_sceneInd}};
            // The account record, ids shortened as in the log.
            j["account"] = {{"isUserLoggedIn", gm->isUserLoggedIn},
                            {"userModel", gm->userModel ? gm->userModel->toDumpJson() : platform::Json()}};
        }
        j["canShowSign"] = Global::canShowSign;
        // What carries over scene loads, by object name.
        platform::Json kept = platform::Json::array();
        if (auto* engine = platform::Engine::tryCurrent())
            for (platform::GameObject* o : engine->objects())
                if (o->alive() && !o->transform().parent() && o->scene() && o->scene()->isPersistent())
                    kept.push_back(o->name());
        j["persistent"] = std::move(kept);
        return platform::dumpJson(j);
    });
    for (const char* root : {"UserData", "SigninData", "MissioninData", "MatchData"}) {
        platform::Automation::addSetter(root, [root](std::string_view path, std::string_view value) {
            // Whether the console hands over the whole path or what follows the root.
            std::string full(path);
            if (!full.starts_with(std::string(root) + ".")) full = std::string(root) + "." + full;
            std::string error;
            if (!setRecordField(full, value, error)) return platform::Automation::Result::fail(error);
            return platform::Automation::Result{};
        });
    }
}

}  // namespace game
