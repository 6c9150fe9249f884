// The CSV reader as a table of bytes to rows and cells, and the column
// letters the grid's headers and the role labels show.
#include "common/ImportFile/CsvTable.h"
#include "common/ImportFile/ImportCSV.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Rows = std::vector<std::vector<std::string>>;

// Every row of the table with every column (empty cells included).
Rows Cells(const tbCsvTable& table)
{
    // Each row is read up to the table's widest column, so cells past a short row's end come back
    // as empty strings through GetCell.
    Rows rows;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        std::vector<std::string> row;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            row.push_back(std::string(table.GetCell(r, c).utf8_str()));
        rows.push_back(row);
    }
    return rows;
}

// Builds the long runs of empty or separator-only lines used by the empty-line limit test.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
}  // namespace

TEST(CsvTable, BytesToRowsAndCells)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        char separator;
        Rows rows;
    } cases[] = {
        {"CR LF leaves an empty row after each line, and the last row after the last line end", "a,b\r\nc,d\r\n", ',',
         {{"a", "b"}, {"", ""}, {"c", "d"}, {"", ""}, {"", ""}}},
        {"another separator is text", "x;y", ',', {{"x;y"}}},
        {"the chosen separator splits", "x;y", ';', {{"x", "y"}}},
        {"no final line end: the last line is the last row", "a\nb", ',', {{"a"}, {"b"}}},
        {"a lone CR ends a line", "a\rb\n", ',', {{"a"}, {"b"}, {""}}},
        {"blanks stay; the widest line sets the columns", " a ,b\nc,d,e\n", ',', {{" a ", "b", ""}, {"c", "d", "e"}, {"", "", ""}}},
        {"a line of separators is empty cells", ",,\nx\n", ',', {{"", "", ""}, {"x", "", ""}, {"", "", ""}}},
        {"a quoted field keeps separators and line ends", "\"Spot, left\",\"two\r\nlines\"\n", ',',
         {{"Spot, left", "two\r\nlines"}, {"", ""}}},
        {"a doubled quote is one quote", "\"say \"\"hi\"\"\",x", ',', {{"say \"hi\"", "x"}}},
        {"a quote inside a field is text", "ab\"c,d", ',', {{"ab\"c", "d"}}},
        {"text after the closing quote stays with the field", "\"ab\"cd,e", ',', {{"abcd", "e"}}},
        {"an open quote runs to the end", "\"ab,c\nd", ',', {{"ab,c\nd"}}},
        {"an empty quoted field", "\"\",x", ',', {{"", "x"}}},
        {"the vertical bar as separator", "a|b|c", '|', {{"a", "b", "c"}}},
        {"a tab as separator", "a\tb", '\t', {{"a", "b"}}},
        {"a quote as separator splits without quoting", "a\"b", '"', {{"a", "b"}}},
        {"UTF-8 text", "Caf\xC3\xA9,x", ',', {{"Caf\xC3\xA9", "x"}}},
        {"Latin-1 text", "Caf\xE9,x", ',', {{"Caf\xC3\xA9", "x"}}},
        {"a cut UTF-8 sequence is Latin-1", "a\xC3", ',', {{"a\xC3\x83"}}},
        {"an overlong form is Latin-1", "\xC0\xAF", ',', {{"\xC3\x80\xC2\xAF"}}},
        {"empty file", "", ',', {{""}}},
    };
    // Every line end starts a new row, so a trailing line end leaves one more empty row, and CR LF
    // counts as two line ends. An empty file is one row with one empty cell. Bytes that are not
    // valid UTF-8 are taken as Latin-1 and returned as UTF-8.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbCsvTable table;
        // Read takes a pointer and a length, so the embedded bytes in the cases are passed whole.
        table.Read(c.bytes.data(), c.bytes.size(), c.separator);
        EXPECT_EQ(Cells(table), c.rows);
    }
}

TEST(CsvTable, ReadingStopsAfter101EmptyLines)
{
    // 100 empty lines are within the limit; at 101 reading stops before the next text line.
    for (int empty : {100, 101})
    {
        SCOPED_TRACE(empty);
        // One text line, a run of bare line ends, another text line, and a final line end.
        const std::string bytes = "a\n" + Repeat("\n", empty) + "b\n";
        tbCsvTable table;
        table.Read(bytes.data(), bytes.size(), ',');
        if (empty == 100)
        {
            // a, 100 empty rows, b, the row after the last line end.
            ASSERT_EQ(table.GetRowCount(), 103);
            // Row 0 is a and rows 1 to 100 are empty, so b lands at row 101.
            EXPECT_EQ(table.GetCell(101, 0), wxT("b"));
        }
        else
        {
            // a, 101 empty rows, the row after them: b is not read.
            ASSERT_EQ(table.GetRowCount(), 103);
            // Rows 1 to 102 are all empty, showing that b was never read even though the row count
            // matches the 100 case.
            for (int r = 1; r < table.GetRowCount(); ++r)
                EXPECT_EQ(table.GetCell(r, 0), wxString()) << "row " << r;
        }
    }
    // A line of separators counts as empty; a line with text restarts the count.
    const std::string bytes = Repeat(",\n", 60) + "x\n" + Repeat(",,\n", 60) + "y\n";
    tbCsvTable table;
    table.Read(bytes.data(), bytes.size(), ',');
    // Each run of 60 separator-only lines stays below the limit, so x lands at row 60 and y at row
    // 121, after 60 more rows.
    EXPECT_EQ(table.GetCell(60, 0), wxT("x"));
    EXPECT_EQ(table.GetCell(121, 0), wxT("y"));
}

TEST(CsvTable, CellsOutsideTheTableAreEmpty)
{
    const std::string bytes = "a,b\nc\n";
    tbCsvTable table;
    table.Read(bytes.data(), bytes.size(), ',');
    // GetCell returns an empty string instead of failing for negative indices, rows past the end,
    // and cells a short row does not have.
    EXPECT_EQ(table.GetCell(1, 1), wxString()) << "past the row's last cell";
    EXPECT_EQ(table.GetCell(-1, 0), wxString());
    EXPECT_EQ(table.GetCell(0, -1), wxString());
    EXPECT_EQ(table.GetCell(3, 0), wxString());
    EXPECT_EQ(table.GetCell(0, 677), wxString());
    // Clear leaves a single empty cell, the same shape as reading an empty file.
    table.Clear();
    EXPECT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetColumnCount(), 1);
}

TEST(CsvTable, ColumnLetters)
{
    // Single letters cover 0 to 25, and 26 starts the two-letter names at AA. 676 ("ZA") is the
    // last column with a name, and 677 or a negative index gives an empty string.
    const std::pair<int, const char*> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"}, {27, "AB"}, {51, "AZ"},
                                                 {52, "BA"}, {675, "YZ"}, {676, "ZA"}, {677, ""},  {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(tbImportCSV::GetColumnName(c.first), wxString::FromUTF8(c.second)) << c.first;
}
