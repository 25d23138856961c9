// The cups' brackets as stored in the save record: six of them, one per cup.
#pragma once

#include <string>
#include <vector>

// Holds one cup's bracket as plain integers and hands each member, with its key, to a visitor. A
// fresh record has the team indices 0 to 15 in order and a source of 0 for each.
struct MatchListInfo {
    int m_selfInd = 0;
    std::vector<int> m_teamInds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The parentheses matter: with braces, 16 and 0 would become the list's only two elements
    // instead of sixteen zeros.
    std::vector<int> m_teamIndSrcs = std::vector<int>(16, 0);
    int m_loopInd = 0;
    // The group defaults run on across the four groups: the field ending in g_p starts at (g - 1)
    // * 4 + p, so 3_2 gives 2 * 4 + 2 = 10.
    int m_groupTourInd_1_1 = 1, m_groupTourInd_1_2 = 2, m_groupTourInd_1_3 = 3, m_groupTourInd_1_4 = 4;
    int m_groupTourInd_2_1 = 5, m_groupTourInd_2_2 = 6, m_groupTourInd_2_3 = 7, m_groupTourInd_2_4 = 8;
    int m_groupTourInd_3_1 = 9, m_groupTourInd_3_2 = 10, m_groupTourInd_3_3 = 11, m_groupTourInd_3_4 = 12;
    int m_groupTourInd_4_1 = 13, m_groupTourInd_4_2 = 14, m_groupTourInd_4_3 = 15, m_groupTourInd_4_4 = 16;
    // The elimination defaults restart at 1 in each round, with 8, 4, 2 and 1 fields, so each
    // default equals the last number in its field's name.
    int m_elimTourInd_1_1 = 1, m_elimTourInd_1_2 = 2, m_elimTourInd_1_3 = 3, m_elimTourInd_1_4 = 4;
    int m_elimTourInd_1_5 = 5, m_elimTourInd_1_6 = 6, m_elimTourInd_1_7 = 7, m_elimTourInd_1_8 = 8;
    int m_elimTourInd_2_1 = 1, m_elimTourInd_2_2 = 2, m_elimTourInd_2_3 = 3, m_elimTourInd_2_4 = 4;
    int m_elimTourInd_3_1 = 1, m_elimTourInd_3_2 = 2;
    int m_elimTourInd_4_1 = 1;

    // The visitor gets each key with a reference to the member, so one list can serve both reading
    // and writing. A new member needs a line here or visitors never see it, and a changed key no
    // longer matches records stored under the old one.
    template <class V>
    void fields(V& v) {
        v("m_selfInd", m_selfInd);
        v("m_teamInds", m_teamInds);
        v("m_teamIndSrcs", m_teamIndSrcs);
        v("m_loopInd", m_loopInd);
        v("m_groupTourInd_1_1", m_groupTourInd_1_1);
        v("m_groupTourInd_1_2", m_groupTourInd_1_2);
        v("m_groupTourInd_1_3", m_groupTourInd_1_3);
        v("m_groupTourInd_1_4", m_groupTourInd_1_4);
        v("m_groupTourInd_2_1", m_groupTourInd_2_1);
        v("m_groupTourInd_2_2", m_groupTourInd_2_2);
        v("m_groupTourInd_2_3", m_groupTourInd_2_3);
        v("m_groupTourInd_2_4", m_groupTourInd_2_4);
        v("m_groupTourInd_3_1", m_groupTourInd_3_1);
        v("m_groupTourInd_3_2", m_groupTourInd_3_2);
        v("m_groupTourInd_3_3", m_groupTourInd_3_3);
        v("m_groupTourInd_3_4", m_groupTourInd_3_4);
        v("m_groupTourInd_4_1", m_groupTourInd_4_1);
        v("m_groupTourInd_4_2", m_groupTourInd_4_2);
        v("m_groupTourInd_4_3", m_groupTourInd_4_3);
        v("m_groupTourInd_4_4", m_groupTourInd_4_4);
        v("m_elimTourInd_1_1", m_elimTourInd_1_1);
        v("m_elimTourInd_1_2", m_elimTourInd_1_2);
        v("m_elimTourInd_1_3", m_elimTourInd_1_3);
        v("m_elimTourInd_1_4", m_elimTourInd_1_4);
        v("m_elimTourInd_1_5", m_elimTourInd_1_5);
        v("m_elimTourInd_1_6", m_elimTourInd_1_6);
        v("m_elimTourInd_1_7", m_elimTourInd_1_7);
        v("m_elimTourInd_1_8", m_elimTourInd_1_8);
        v("m_elimTourInd_2_1", m_elimTourInd_2_1);
        v("m_elimTourInd_2_2", m_elimTourInd_2_2);
        v("m_elimTourInd_2_3", m_elimTourInd_2_3);
        v("m_elimTourInd_2_4", m_elimTourInd_2_4);
        v("m_elimTourInd_3_1", m_elimTourInd_3_1);
        v("m_elimTourInd_3_2", m_elimTourInd_3_2);
        v("m_elimTourInd_4_1", m_elimTourInd_4_1);
    }
};

// Both arrays are indexed by cup and start with kCups entries. A visitor can replace them with
// lists of another length, so check has to run after a record is read and before a cup is looked
// up.
struct MatchInfo {
    static constexpr int kCups = 6;
    std::vector<int> m_matchTp = std::vector<int>(kCups, 0);
    std::vector<MatchListInfo> m_matchListInfo = std::vector<MatchListInfo>(kCups);

    /// The cup screens index one entry per cup: a stored record with another count keeps the
    /// entries it has, cut or filled with defaults to exactly six. Says what was wrong, one line
    /// per array (nothing when both were right).
    std::vector<std::string> check();

    template <class V>
    void fields(V& v) {
        v("m_matchTp", m_matchTp);
        // The list goes to the visitor whole; the fields template of MatchListInfo is its way into
        // each entry.
        v("m_matchListInfo", m_matchListInfo);
    }
};
