/*
 * Keeps the opponents' names and difficulty factors in one table and folds an ever-growing counter
 * into a position in it; GameManager looks up an entry this way and multiplies its factors by the
 * maxima in AppConst.
 */
#include "game/shell/AppConst.h"

// Built on the first call and kept for the rest of the run, so references to its entries stay
// valid.
const std::array<AiInfos, AppConst::kRosterSize>& AppConst::m_AiInfos() {
    // name, skill, loop, speed
    static const std::array<AiInfos, kRosterSize> roster = {{
        {"XMAN", 1.0f, 1.0f, 1.0f},       {"Yellow Swag", 0, 1.0f, 0.5f},
        {"Purple Boy", 0, 1.0f, 0.5f},    {"Police Champ", 0, 1.0f, 0.5f},
        {"Clothes Hater", 0, 1.0f, 0.5f}, {"One Piece", 0, 1.0f, 0.5f},
        {"Peasant", 0, 0.9f, 0.6f},       {"White Head", 0, 0.9f, 0.6f},
        {"Somany Beard", 0, 1.0f, 0.6f},  {"Ice Women", 0, 0.9f, 0.6f},
        {"Fire man", 0, 0.9f, 0.6f},      {"The Musician", 0, 0.8f, 0.7f},
        {"The Viking", 0, 0.8f, 0.7f},    {"Doctor Champ", 0, 0.8f, 0.7f},
        {"The Wizard", 0, 0.8f, 0.7f},    {"King of rus", 0, 0.8f, 0.7f},
        {"Lovely Elf", 0, 0.8f, 0.7f},    {"The sadness", 0, 0.8f, 0.7f},
        {"One Eye Boy", 0, 0.8f, 0.7f},   {"The Princess", 0, 0.8f, 0.7f},
        {"The Prince", 0, 0.8f, 0.7f},    {"The Angel", 0, 0.8f, 0.7f},
        {"Neza", 0, 0.8f, 0.7f},          {"Fan of Halloween", 0, 0.8f, 0.7f},
        {"Bull man", 0, 0.8f, 0.7f},      {"Knight of the north", 0, 0.8f, 0.7f},
        {"Housewife", 0, 0.8f, 0.7f},     {"White Wizard", 0, 0.8f, 0.7f},
        {"Red Worrier", 0, 0.8f, 0.7f},   {"Game Coder", 0, 0.8f, 0.7f},
        {"Santa", 0, 0.8f, 0.7f},
    }};
    return roster;
}

int AppConst::rosterIndex(int k) {
    if (k < 0) k = 0;  // no caller passes one; an index must still land in the roster
    // The first pass reaches all 31 entries and later ones cycle through 0 to 29: 30 stays 30, 31
    // becomes 1 and 60 becomes 0.
    return k < kRosterSize ? k : k % (kRosterSize - 1);
}
