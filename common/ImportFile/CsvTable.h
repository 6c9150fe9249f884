#pragma once
// The cells of a CSV patch file as the CSV import dialog shows them and the
// import run reads them. Window-free, so the reader can be tested and fuzzed
// on bytes alone.
//
// Reading: one separator byte splits fields; CR or LF ends a line (so CR LF
// leaves an empty line after each line); every line is one row and the table
// always has one row more than the file has line ends, the last holding the
// text after the last line end. A field that begins with a double quote runs
// to its closing quote, a doubled quote standing for one, so separators and
// line ends inside it are text. Each field's bytes are UTF-8, or Latin-1
// when they are not. After 101 empty lines in a row (a line of separators
// only counts as empty) reading stops.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class tbCsvTable
{
public:
    tbCsvTable() { Clear(); }

    // One empty row in one column: what an unreadable file shows.
    void Clear();
    // Replaces the cells with those of the bytes.
    void Read(const char* data, size_t size, char separator);

    int GetRowCount() const { return int(m_RowStart.size() - 1); }
    int GetColumnCount() const { return m_Columns; }
    // Empty outside the table.
    wxString GetCell(int row, int column) const
    {
        const Span* span = Find(row, column);
        return span ? wxString(m_Text.data() + span->offset, span->length) : wxString();
    }
    bool IsEmptyCell(int row, int column) const { return Find(row, column) == nullptr; }

    // Lines read before reading stopped at empty lines; what follows is
    // not read.
    static const int kMaxEmptyLines = 101;

private:
    // A cell's text in m_Text; length 0 for an empty cell.
    struct Span
    {
        size_t offset = 0;
        size_t length = 0;
    };
    // The cell's span when it holds text.
    const Span* Find(int row, int column) const
    {
        if (row < 0 || row >= GetRowCount() || column < 0)
            return nullptr;
        const size_t first = m_RowStart[size_t(row)];
        const size_t count = m_RowStart[size_t(row) + 1] - first;
        if (size_t(column) >= count)
            return nullptr;
        const Span& span = m_Cells[first + size_t(column)];
        return span.length ? &span : nullptr;
    }

    // The text of every cell, one after another: the file decoded once,
    // without a string of its own for each cell.
    std::wstring m_Text;
    // The cells of each row, one after another; a row's cells run from its
    // start to the next row's start. Cells past a row's last are empty.
    std::vector<Span> m_Cells;
    std::vector<size_t> m_RowStart;
    int m_Columns = 1;
};
