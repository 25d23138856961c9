// The animator state each action of a character plays: both characters share one table (the
// models name their poses the same way), one name per action in a one-entry list.
#pragma once

#include <string>
#include <vector>

struct CharacterStates {
    static inline const std::vector<std::string> m_readyAniStrs{"Idle"};
    static inline const std::vector<std::string> m_sipJumpAniStrs{"SJump"};
    static inline const std::vector<std::string> m_atkJumpAniStrs{"AJump"};
    static inline const std::vector<std::string> m_walkAniStrs{"Idle"};
    static inline const std::vector<std::string> m_walkBackAniStrs{"Idle"};
    static inline const std::vector<std::string> m_runAniStrs{"Idle"};
    static inline const std::vector<std::string> m_runBackAniStrs{"Idle"};
    static inline const std::vector<std::string> m_winAniStrs{"Win"};
    static inline const std::vector<std::string> m_faileAniStrs{"Faile"};

    static std::string getReadyStr() { return m_readyAniStrs.front(); }
    static std::string getSipJumpStr() { return m_sipJumpAniStrs.front(); }
    static std::string getAtkJumpStr() { return m_atkJumpAniStrs.front(); }
    static std::string getWalkStr() { return m_walkAniStrs.front(); }
    static std::string getWalkBackStr() { return m_walkBackAniStrs.front(); }
    static std::string getRunStr() { return m_runAniStrs.front(); }
    static std::string getRunBackStr() { return m_runBackAniStrs.front(); }
    static std::string getWinStr() { return m_winAniStrs.front(); }
    static std::string getFaileStr() { return m_faileAniStrs.front(); }
};
