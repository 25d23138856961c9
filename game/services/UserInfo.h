// The player profile as stored in the save record.
#pragma once

#include <cstdint>
#include <vector>

struct UserInfo {
    static constexpr int kBalls = 28;
    static constexpr int kRoles = 23;
    /// The balance is held within 32 bits: the most a read accepts and the most coins can reach.
    static constexpr std::int64_t kMaxCoins = 2147483647;
    /// Counters (the opponent number, unused tallies, mission progress) read up to this, so a
    /// stored one can still be raised for as long as anyone plays without overflowing.
    static constexpr int kMaxCount = 1000000000;
    /// The highest rank a read accepts: 999 "S" in front of the letter, some 56,000 wins up the
    /// ladder, so no player gets there while its text stays small enough to draw.
    static constexpr int kMaxLeagueLv = 6999;
    /// Wins to leave each rank letter, F to S (the game state's ladder table; they must agree).
    static constexpr int kLeagueSteps[7] = {2, 4, 6, 6, 8, 10, 20};

    bool YaoState = true;    ///< vibration on
    bool SoundState = true;  ///< sound on
    std::int64_t m_coins = 0;
    int m_missInd = 1;  ///< next league opponent, raised after each league win
    int m_skinInd = 0;
    int m_hightSrc = 0;
    std::int64_t m_cointimes = 0;
    bool m_isClickSkip = false;
    int m_roleInd = 0;
    int m_ballInd = 0;
    int m_leagueLv = 0;
    int m_leagueLvStep = 0;
    std::vector<int> m_guidSteps = std::vector<int>(5, 0);
    std::vector<int> m_ballInfos = ownedFirst(kBalls);
    std::vector<int> m_roleInfos = ownedFirst(kRoles);

    /// Grows ownership arrays of an older save to full length, keeping what was stored.
    /// True when either array was replaced.
    bool check();

    template <class V>
    void fields(V& v) {
        v("YaoState", YaoState);
        v("SoundState", SoundState);
        v("m_coins", m_coins);
        v("m_missInd", m_missInd);
        v("m_skinInd", m_skinInd);
        v("m_hightSrc", m_hightSrc);
        v("m_cointimes", m_cointimes);
        v("m_isClickSkip", m_isClickSkip);
        v("m_roleInd", m_roleInd);
        v("m_ballInd", m_ballInd);
        v("m_leagueLv", m_leagueLv);
        v("m_leagueLvStep", m_leagueLvStep);
        v("m_guidSteps", m_guidSteps);
        v("m_ballInfos", m_ballInfos);
        v("m_roleInfos", m_roleInfos);
    }

    static std::vector<int> ownedFirst(int n) {
        std::vector<int> a(static_cast<std::size_t>(n), 0);
        a[0] = 1;
        return a;
    }
};
