// CSV data tables: one header row of column names and data rows below it, read from a text
// resource or from the text itself, looked up by data row and by column number or name.
//
// Rows end at a carriage return or a line feed and empty rows are dropped; cells are separated by
// commas. A cell may be quoted ("a, b", with "" for a quote inside), so a name with a comma or a
// line break survives a round trip through CsvTable::ToText. Table text comes from bundles, which
// are outside input: it is bounded (kMaxBytes, kMaxCells, kMaxCellBytes), and anything over a
// limit or a quote left open is reported in the log and through error(), never a crash.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ReadCsvTools {
public:
    static constexpr std::size_t kMaxBytes = 32u << 20;
    static constexpr std::size_t kMaxCells = 4u << 20;
    static constexpr std::size_t kMaxCellBytes = 64u << 10;

    /// `headIndex` and `dataIndex` are one-based row numbers (the header row, the first data row).
    /// `loadType` 0 reads the text resource at `pathOrData`; any other value takes `pathOrData` as
    /// the CSV text itself.
    ReadCsvTools(std::string_view pathOrData, int headIndex, int dataIndex, int loadType);

    /// Data rows: all rows less the zero-based data index (never below 0).
    int GetRowsCount() const { return m_count; }
    /// Cells in the first row.
    int GetColumnCount() const { return m_colCount; }
    /// The cell of data row `nRow`, column `nCol` (zero-based): the empty text when there is no such
    /// cell, "0" for an empty one.
    std::string GetDataByRowAndCol(int nRow, int nCol) const;
    /// The cell of data row `nRow` under the column named `strName` in the header row: the empty
    /// text for an unknown name or a missing row, "0" for an empty cell.
    std::string GetDataByRowAndName(int nRow, std::string_view strName) const;

    /// Why the text was refused or cut short (empty when it read cleanly).
    const std::string& error() const { return m_error; }
    const std::vector<std::vector<std::string>>& rows() const { return m_strArray; }

    /// Parses CSV text into rows of cells; false with `error` (and the rows read before it) for text
    /// over a limit or a quote left open.
    static bool LoadCsvByData(std::string_view text, std::vector<std::vector<std::string>>& rows, std::string& error);

private:
    std::vector<std::vector<std::string>> m_strArray;
    int m_headIndex = 0;
    int m_dataIndex = 0;
    std::string m_path;
    int m_count = 0;
    int m_colCount = 0;
    std::string m_error;
};

/// Rows of cells to write out as CSV text.
struct CsvTable {
    std::vector<std::vector<std::string>> m_strRows;
    /// The rows as CSV text, each line ended by "\r\n"; a cell with a comma, a quote, a line break
    /// or leading or trailing spaces is quoted. An empty cell stays empty (and reads back as "0").
    std::string ToText() const;
};

}  // namespace Engine
