// The missions' progress as stored in the save record.
#pragma once

#include <vector>

struct MissionInfo {
    int LastSigninDay = 0;  ///< day of the month of the last daily reset
    int DayBallteNum = 0;
    int DayTourNums = 0;
    int DayVedioNums = 0;
    int AllBallteNum = 0;
    int AllTourNums = 0;
    std::vector<int> m_DayTp = std::vector<int>(2, 0);   ///< daily missions claimed
    std::vector<int> m_AchTp = std::vector<int>(8, 0);   ///< achievements claimed
    std::vector<int> m_DayVal = std::vector<int>(2, 0);  ///< daily progress
    std::vector<int> m_AchVal = std::vector<int>(8, 0);  ///< achievement progress

    template <class V>
    void fields(V& v) {
        v("LastSigninDay", LastSigninDay);
        v("DayBallteNum", DayBallteNum);
        v("DayTourNums", DayTourNums);
        v("DayVedioNums", DayVedioNums);
        v("AllBallteNum", AllBallteNum);
        v("AllTourNums", AllTourNums);
        v("m_DayTp", m_DayTp);
        v("m_AchTp", m_AchTp);
        v("m_DayVal", m_DayVal);
        v("m_AchVal", m_AchVal);
    }
};
