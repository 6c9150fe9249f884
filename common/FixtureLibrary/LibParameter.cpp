/*
 * Builds fixture parameters and their value ranges from library lines, and lays matrix parameters
 * out over the owning fixture's cell grid. A parameter takes its name and one option word from its
 * line. When the owner is a matrix fixture, the constructor places the parameter at once, using
 * the cursor, cell counter and first-cell names kept on the fixture, so matrix parameters must be
 * built in file order. Ranges are appended in file order and looked up by value through FindRange.
 * Each parameter owns its ranges.
 */
#include "common/FixtureLibrary/LibParameter.h"

#include "Library/ConfigFile/ConfigFile.h"
#include "common/FixtureLibrary/LibFixture.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include <wx/listimpl.cpp>
WX_DEFINE_LIST(tbParameterList);
WX_DEFINE_LIST(tbParameterRangeList);

wxIMPLEMENT_CLASS(tbLibParameter, pqObject);
wxIMPLEMENT_CLASS(tbLibParameterRange, pqObject);

namespace
{
wxString ItemText(const tbConfigFile& reader, int i)
{
    const wxChar* text = reader.GetString(i);
    return text ? wxString(text) : wxString();
}
}  // namespace

tbLibParameterRange::tbLibParameterRange(tbConfigFile& reader, tbLibParameter* owner)
    : m_Name(ItemText(reader, 0)), m_Owner(owner)
{
    const int count = reader.GetItemCount();
    if (count < 2)
        return;
    // A single number sets both ends; e.g. "5, Open" gives From = To = 5 with the name in item 1.
    m_From = m_To = reader.GetInt(0);
    int nameItem;
    if (reader.GetItemType(1) == tbConfigFile::ItemText)
        nameItem = 1;
    else if (count > 2)
    {
        m_To = reader.GetInt(1);
        nameItem = 2;
    }
    else
    {
        // Two numeric items leave no name item, so the range gets -1 ends and keeps the name read
        // from item 0.
        m_From = m_To = -1;
        return;
    }
    m_Name = ItemText(reader, nameItem);
    for (int i = nameItem + 1; i < count; ++i)
    {
        const wxChar* word = reader.GetString(i);
        if (!word)
            continue;
        if (std::wcscmp(word, wxT("centre")) == 0)
            m_CentreFlag = true;
        else if (std::wcscmp(word, wxT("noauto")) == 0)
            m_NoAuto = true;
    }
    // The centre is the midpoint rounded down, computed in 64 bits so wide ends cannot overflow;
    // e.g. 10..21 gives 15. When To is below From, m_Centre stays -1.
    if (m_To > m_From)
        m_Centre = static_cast<int>(m_From + (static_cast<int64_t>(m_To) - m_From) / 2);
    else if (m_To == m_From)
        m_Centre = m_From;
}

tbLibParameter::tbLibParameter(tbConfigFile& reader, tbLibFixture* owner) : m_Name(ItemText(reader, 0)), m_Owner(owner)
{
    if (reader.GetItemCount() > 1)
        SetOption(ItemText(reader, 1));
    // Placement reads the fixture's cursor, cell lists and grid sizes, so the owner must set these
    // before it builds its matrix parameters.
    if (m_Owner && m_Owner->m_IsMatrix)
        PlaceInMatrix();
}

tbLibParameter::~tbLibParameter() { WX_CLEAR_LIST(tbParameterRangeList, m_Ranges); }

void tbLibParameter::SetOption(const wxString& word)
{
    if (word == wxT("fine"))
        m_Fine = true;
    else if (word == wxT("break"))
        m_Break = true;
    else if (word == wxT("skip"))
        m_Skip = true;
    else if (word == wxT("htp"))
        m_Htp = true;
    else if (word == wxT("snap"))
        m_Snap = true;
}

void tbLibParameter::AddRange(tbConfigFile& reader) { m_Ranges.Append(new tbLibParameterRange(reader, this)); }

wxArrayString tbLibParameter::GetRangeNames() const
{
    wxArrayString names;
    for (const tbLibParameterRange* range : m_Ranges)
        names.Add(range->m_Name);
    return names;
}

int tbLibParameter::GetRangeCentre(unsigned position) const
{
    if (position >= m_Ranges.GetCount())
        return -1;
    return m_Ranges.Item(position)->GetData()->m_Centre;
}

// The fallback is kept only while a range end is nearer than 65535, and the strict < keeps the
// earlier range on a tie. E.g. with ranges 0–9 and 20–29, value 14 gives distances 5 and 6, so the
// result is 0; value 25 returns 1 at once.
int tbLibParameter::FindRange(int value) const
{
    // Distances in 64 bits: a value far from a range must not overflow.
    int64_t best = 65535;
    int result = -1;
    int i = 0;
    for (const tbLibParameterRange* range : m_Ranges)
    {
        const int64_t d1 = std::llabs(static_cast<int64_t>(value) - range->m_From);
        const int64_t d2 = std::llabs(static_cast<int64_t>(value) - range->m_To);
        const int64_t d = d1 < d2 ? d1 : d2;
        if (d < best)
        {
            result = i;
            best = d;
        }
        // A range that holds the value wins even when an earlier range has a nearer end.
        if (range->m_From <= value && value <= range->m_To)
            return i;
        ++i;
    }
    return result;
}

wxString tbLibParameter::GetRangeName(int value) const
{
    const int i = FindRange(value);
    return i < 0 ? wxString() : m_Ranges.Item(static_cast<size_t>(i))->GetData()->m_Name;
}

void tbLibParameter::PlaceInMatrix()
{
    tbLibFixture& f = *m_Owner;
    // A name not yet listed and read at the cursor origin extends the first cell. A repeat of name
    // 0 closes the previous cell and opens the next. Any other listed name joins the current cell
    // without moving the cursor.
    const int known = f.m_FirstCellNames.Index(m_Name, true);
    if (known == wxNOT_FOUND)
    {
        // A new name after the first cell belongs to the whole fixture.
        if (f.m_CursorColumn != 0 || f.m_CursorRow != 0)
            return;
        if (f.m_CellCounter == 0)
            f.m_CellLists.Append(new tbParameterList);
        f.m_FirstCellNames.Add(m_Name);
        AdvanceMatrixPosition();
    }
    else if (known == 0)
    {
        // The first cell's first name again: a new matrix cell starts.
        DetectColourMixing();
        f.m_CellLists.Append(new tbParameterList);
        AdvanceMatrixPosition();
    }
    m_MatrixColumn = f.m_CursorColumn;
    m_MatrixRow = f.m_CursorRow;
    m_MatrixCell = f.m_CellCounter;
    m_HasMatrixPosition = true;
    // Positions are cell centres as fractions of the grid; e.g. with 4 columns, column 1 gives x =
    // 0.125 + 0.25 = 0.375.
    const float columnWidth = 1.0f / static_cast<float>(f.m_Columns);
    const float rowHeight = 1.0f / static_cast<float>(f.m_Rows);
    m_PositionX = columnWidth * 0.5f + static_cast<float>(m_MatrixColumn) * columnWidth;
    m_PositionY = rowHeight * 0.5f + static_cast<float>(m_MatrixRow) * rowHeight;
    if (!f.m_CellLists.IsEmpty())
        f.m_CellLists.GetLast()->GetData()->Append(this);
}

void tbLibParameter::AdvanceMatrixPosition()
{
    tbLibFixture& f = *m_Owner;
    if (f.m_ExplicitPositions)
        return;
    // While the first cell is still being read, only the counter moves and the cursor stays at the
    // origin.
    if (f.m_CellCounter < static_cast<int>(f.m_FirstCellNames.GetCount()))
    {
        ++f.m_CellCounter;
        return;
    }
    if (f.m_Advance != -1)
        return;
    // The counter stops at INT_MAX instead of overflowing.
    if (f.m_CellCounter < INT_MAX)
        ++f.m_CellCounter;
    // Direction 1 fills a column top to bottom and then moves right; otherwise a row fills left to
    // right and then moves down.
    if (f.m_Direction == 1)
    {
        if (++f.m_CursorRow >= f.m_Rows)
        {
            ++f.m_CursorColumn;
            f.m_CursorRow = 0;
        }
    }
    else if (++f.m_CursorColumn >= f.m_Columns)
    {
        ++f.m_CursorRow;
        f.m_CursorColumn = 0;
    }
}

void tbLibParameter::DetectColourMixing()
{
    tbLibFixture& f = *m_Owner;
    const wxArrayString& names = f.m_FirstCellNames;
    f.m_ColourClass = -1;
    // The names must match exactly, in this order and case; e.g. Blue, Green, Red leaves -1.
    if (names.GetCount() == 4 && names[0] == wxT("Red") && names[1] == wxT("Green") && names[2] == wxT("Blue") &&
        names[3] == wxT("White"))
        f.m_ColourClass = 2;
    else if (names.GetCount() == 3 && names[0] == wxT("Red") && names[1] == wxT("Green") && names[2] == wxT("Blue"))
        f.m_ColourClass = 1;
    else if (names.GetCount() == 1 && names[0] == wxT("Intensity"))
        f.m_ColourClass = 0;
}
