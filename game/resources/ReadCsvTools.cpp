/*
 * Parses CSV text into rows of cells, answers lookups in them, and writes rows back out as text.
 * The constructor gets the text, parses it once and derives the row and column counts that the
 * lookups rely on. Parsing is a single pass that collects characters into a cell, cells into a row
 * and rows into the result. ToText quotes what that pass would otherwise split or drop.
 */
#include "game/resources/ReadCsvTools.h"

#include <algorithm>

#include "game/resources/ResourcesLoad.h"
#include "platform/core/Log.h"

namespace Engine {

bool ReadCsvTools::LoadCsvByData(std::string_view text, std::vector<std::vector<std::string>>& rows,
                                 std::string& error) {
    // Rows from an earlier parse are cleared first, but error is left as it was unless this parse
    // fails.
    rows.clear();
    if (text.size() > kMaxBytes) {
        error = platform::strCat("the table is ", text.size(), " bytes, over the limit of ", kMaxBytes);
        return false;
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a spreadsheet's byte-order mark

    std::vector<std::string> row;
    std::string cell;
    bool rowStarted = false;  // anything (a cell, a comma, a quote) on this line yet
    std::size_t cells = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;

    auto endCell = [&]() -> bool {
        // The count covers the whole text, not one row, so it bounds the total number of cells.
        if (++cells > kMaxCells) {
            error = platform::strCat("more than ", kMaxCells, " cells");
            return false;
        }
        row.push_back(std::move(cell));
        cell.clear();
        return true;
    };
    auto endRow = [&] {
        // A line on which nothing was seen adds no row, which is how empty lines are dropped.
        if (rowStarted) rows.push_back(std::move(row));
        row.clear();
        rowStarted = false;
    };
    auto addChar = [&](char c) -> bool {
        if (cell.size() >= kMaxCellBytes) {
            // The number counts rows kept so far, so dropped empty lines make it smaller than the
            // line number in the text.
            error = platform::strCat("row ", rows.size() + 1, ": a cell is longer than ", kMaxCellBytes, " bytes");
            return false;
        }
        cell.push_back(c);
        return true;
    };

    while (i < n) {
        const char c = text[i];
        // A quote opens a quoted cell only while the cell is still empty; in ab"c it is an
        // ordinary character. For example, "b,c" gives the one cell b,c.
        if (c == '"' && cell.empty()) {
            // A quoted cell, to the matching quote; "" is a quote inside it.
            rowStarted = true;
            const std::size_t openedAt = rows.size() + 1;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        if (!addChar('"')) return false;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (!addChar(text[i])) return false;
                ++i;
            }
            if (!closed) {
                error = platform::strCat("row ", openedAt, ": a quoted cell is never closed");
                return false;
            }
            // Text after the closing quote belongs to the same cell, as spreadsheets read it.
            continue;
        }
        if (c == ',') {
            rowStarted = true;
            if (!endCell()) return false;
            ++i;
            continue;
        }
        // Either character ends a row. In "\r\n" the first ends it and the second finds nothing
        // started, so no extra row appears. A line "a," gives two cells, the second empty.
        if (c == '\r' || c == '\n') {
            if (rowStarted || !cell.empty()) {
                rowStarted = true;
                if (!endCell()) return false;
            }
            endRow();
            ++i;
            continue;
        }
        rowStarted = true;
        if (!addChar(c)) return false;
        ++i;
    }
    // Text that does not end in a line break still has its last row to store.
    if (rowStarted || !cell.empty()) {
        rowStarted = true;
        if (!endCell()) return false;
        endRow();
    }
    return true;
}

ReadCsvTools::ReadCsvTools(std::string_view pathOrData, int headIndex, int dataIndex, int loadType)
    : m_headIndex(headIndex - 1), m_dataIndex(dataIndex - 1) {
    std::string text;
    if (loadType == 0) {
        m_path = std::string(pathOrData);
        if (auto asset = ResourcesLoad::Load<platform::TextAsset>(pathOrData)) text = asset->text();
        else m_error = "no table at " + m_path;
    } else {
        text = std::string(pathOrData);
    }
    // After a failed parse the rows read before the failure stay in m_strArray, and the counts
    // below are taken from them.
    if (m_error.empty() && !LoadCsvByData(text, m_strArray, m_error))
        platform::Log::warning("CSV table " + (m_path.empty() ? std::string("(text)") : m_path) + ": " + m_error);
    m_colCount = m_strArray.empty() ? 0 : static_cast<int>(m_strArray.front().size());
    // With a data index of 2, m_dataIndex is 1, so five rows in all give four data rows.
    m_count = std::max(0, static_cast<int>(m_strArray.size()) - m_dataIndex);
}

std::string ReadCsvTools::GetDataByRowAndCol(int nRow, int nCol) const {
    // Added as long long so that a large nRow cannot overflow int before the range check.
    const long long row = static_cast<long long>(m_dataIndex) + nRow;
    // The width is that of the first row, so cells beyond it in a longer row are not returned.
    if (row < 0 || row >= static_cast<long long>(m_strArray.size()) || nCol < 0 || nCol >= m_colCount) return {};
    const auto& cells = m_strArray[static_cast<std::size_t>(row)];
    // A short row holds no such cell.
    if (static_cast<std::size_t>(nCol) >= cells.size()) return {};
    const std::string& cell = cells[static_cast<std::size_t>(nCol)];
    return cell.empty() ? "0" : cell;
}

std::string ReadCsvTools::GetDataByRowAndName(int nRow, std::string_view strName) const {
    if (m_headIndex < 0 || m_headIndex >= static_cast<int>(m_strArray.size())) return {};
    const auto& head = m_strArray[static_cast<std::size_t>(m_headIndex)];
    const std::size_t cols = std::min(head.size(), static_cast<std::size_t>(m_colCount));
    // The first column with a matching name decides; a later duplicate is not reached, even when
    // the first has no cell in this row.
    for (std::size_t c = 0; c < cols; ++c)
        if (head[c] == strName) {
            const long long row = static_cast<long long>(m_dataIndex) + nRow;
            if (row < 0 || row >= static_cast<long long>(m_strArray.size())) return {};
            const auto& cells = m_strArray[static_cast<std::size_t>(row)];
            if (c >= cells.size()) return {};
            return cells[c].empty() ? "0" : cells[c];
        }
    return {};
}

std::string CsvTable::ToText() const {
    std::string out;
    for (const auto& row : m_strRows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out.push_back(',');
            const std::string& cell = row[c];
            // A row of one empty cell is written "" so that it is not read as an empty line; a cell
            // opening with a byte-order mark is quoted so that reading does not drop the mark.
            const bool quote = cell.find_first_of(",\"\r\n") != std::string::npos ||
                               (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) ||
                               (row.size() == 1 && cell.empty()) || cell.starts_with("\xEF\xBB\xBF");
            if (!quote) {
                out += cell;
                continue;
            }
            out.push_back('"');
            for (char ch : cell) {
                // A quote inside a quoted cell is doubled: a"b is written as "a""b", which the
                // parser reads back as a"b.
                if (ch == '"') out.push_back('"');
                out.push_back(ch);
            }
            out.push_back('"');
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace Engine
