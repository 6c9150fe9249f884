/*
 * Builds one library fixture mode from a fixture file. The constructor reads the lines after the
 * reader's current position, turning parameter and macro lines into owned objects. It sends
 * attribute lines to the latest parameter or macro, and lays parameters out in cells and, after a
 * matrix line, on a grid. After the body ends it derives the colour-mixing, intensity and pan/tilt
 * indices and folds variant macro names into standard ones. The parameter lookups walk
 * m_ParameterIndex, which holds m_Parameters' objects in file order, and the destructor deletes
 * the contents of all three lists.
 */
#include "common/FixtureLibrary/LibFixture.h"

#include "Library/ConfigFile/ConfigFile.h"

#include <climits>
#include <cstdint>

#include <wx/listimpl.cpp>
WX_DEFINE_LIST(tbFixtureList);
WX_DEFINE_LIST(tbParameterListList);

wxIMPLEMENT_CLASS(tbLibFixture, pqObject);

namespace
{
enum Keyword
{
    KeyManufacturer,
    KeyFixture,
    KeyParameter,
    KeyMacro,
    KeyHighlight,
    KeyDefault,
    KeyRange,
    KeyOption,
    KeyLimit,
    KeyStep,
    KeyColor,
    KeyMatrix,
    KeyMatrixPos
};

// The words are listed in the order of Keyword, so GetStringIndex's result can be switched on
// directly; nullptr ends the list.
const wxChar* const kKeywords[] = {wxT("manufacturer"), wxT("fixture"), wxT("parameter"), wxT("macro"), wxT("highlight"),
                                   wxT("default"),      wxT("range"),   wxT("option"),    wxT("limit"), wxT("step"),
                                   wxT("color"),        wxT("matrix"),  wxT("matrixpos"), nullptr};

wxString ItemText(const tbConfigFile& reader, int i)
{
    const wxChar* text = reader.GetString(i);
    return text ? wxString(text) : wxString();
}

// Compares word exactly, case included, with each candidate.
bool IsOneOf(const wxString& word, std::initializer_list<const wxChar*> words)
{
    for (const wxChar* w : words)
        if (word == w)
            return true;
    return false;
}
}  // namespace

tbLibFixture::tbLibFixture(tbConfigFile& reader, const wxString& manufacturer, const wxString& fixture, const wxString& mode)
    : m_Manufacturer(manufacturer), m_Fixture(fixture), m_Mode(mode), m_Colour(150, 150, 150)
{
    int index = 0;
    int cell = 0;
    int channel = 0;
    bool haveParameter = false;
    tbLibParameter* parameter = nullptr;
    tbLibMacro* macro = nullptr;

    bool bodyEnded = false;
    // The loop ends on a manufacturer or fixture line read after at least one parameter, leaving
    // that line current in the reader; before the first parameter such lines are passed over,
    // since several mode lines share one body.
    while (!bodyEnded && reader.ReadLine())
    {
        switch (reader.GetStringIndex(kKeywords, -1))
        {
        case KeyManufacturer:
        case KeyFixture:
            bodyEnded = haveParameter;
            break;
        case KeyParameter:
        {
            parameter = new tbLibParameter(reader, this);
            // m_Index counts parameters from 0 in file order, which matches each parameter's
            // position in m_ParameterIndex.
            parameter->m_Index = index++;
            // A break starts the next cell; on the first parameter there is
            // no cell before it to end, so no empty cell is made.
            if (parameter->m_Break && haveParameter)
            {
                ++cell;
                parameter->m_ChannelInCell = 0;
            }
            else
                parameter->m_ChannelInCell = channel;
            parameter->m_Cell = cell;
            // Trace: A, then B with break, then C give cells 0, 1, 1 and channels 0, 0, 1; a break
            // on the very first parameter keeps it in cell 0 at channel 0.
            channel = parameter->m_ChannelInCell + 1;
            haveParameter = true;
            m_Parameters.Append(parameter);
            m_ParameterIndex.push_back(parameter);
            break;
        }
        case KeyMacro:
            macro = new tbLibMacro(reader, this);
            m_Macros.Append(macro);
            break;
        case KeyHighlight:
            // Attribute lines go to the latest parameter even when a macro line came in between,
            // and are dropped before the first parameter.
            if (parameter)
                parameter->m_Highlight = reader.GetInt(0);
            break;
        case KeyDefault:
            if (parameter)
                parameter->m_Default = reader.GetInt(0);
            break;
        case KeyLimit:
            if (parameter)
                parameter->m_Limit = reader.GetInt(0);
            break;
        case KeyRange:
            if (parameter)
                parameter->AddRange(reader);
            break;
        case KeyOption:
            if (parameter)
                parameter->SetOption(ItemText(reader, 0));
            break;
        case KeyStep:
            // Step lines before any macro line are dropped.
            if (macro)
                macro->AddStep(reader);
            break;
        case KeyColor:
            // Each component is reduced modulo 256 before the narrowing cast, so 300 becomes 44;
            // alpha is always 255.
            m_Colour.Set(static_cast<unsigned char>(reader.GetInt(0) % 256), static_cast<unsigned char>(reader.GetInt(1) % 256),
                         static_cast<unsigned char>(reader.GetInt(2) % 256), 255);
            break;
        case KeyMatrix:
            ReadMatrixLine(reader);
            break;
        case KeyMatrixPos:
            m_ExplicitPositions = true;
            if (parameter)
            {
                parameter->m_PositionX = reader.GetFloat(0);
                parameter->m_PositionY = reader.GetFloat(1);
                // Each matrixpos line gives the parameter the current m_CellCount as its cell,
                // then raises the count, capped at INT_MAX; the count rises even when no parameter
                // has been read.
                parameter->m_MatrixCell = m_CellCount;
                parameter->m_HasMatrixPosition = true;
            }
            if (m_CellCount < INT_MAX)
                ++m_CellCount;
            break;
        default:
            break;
        }
    }
    DetectColourMixing();
    DetectStandardMacros();
}

tbLibFixture::~tbLibFixture()
{
    WX_CLEAR_LIST(tbParameterList, m_Parameters);
    WX_CLEAR_LIST(tbMacroList, m_Macros);
    WX_CLEAR_LIST(tbParameterListList, m_CellLists);
}

void tbLibFixture::ReadMatrixLine(tbConfigFile& reader)
{
    // Items 0 and 1 are the column and row counts, item 2 the start corner and item 3 the
    // direction.
    const int columns = reader.GetInt(0);
    const int rows = reader.GetInt(1);
    // A matrix without columns or rows has no cells to place parameters in.
    if (columns <= 0 || rows <= 0)
        return;
    m_Columns = columns;
    m_Rows = rows;
    m_CursorColumn = m_CursorRow = m_CellCounter = 0;
    m_ExplicitPositions = false;
    // The product is taken in 64 bits and capped, so a 70000 by 70000 matrix gives INT_MAX cells
    // instead of overflowing int.
    const int64_t cells = static_cast<int64_t>(columns) * rows;
    m_CellCount = cells > INT_MAX ? INT_MAX : static_cast<int>(cells);

    const wxString corner = ItemText(reader, 2);
    // A single column or single row also accepts the letter of its one axis, and yields only
    // corner 0 or 3; an unknown corner word keeps the previous m_StartCorner.
    if (columns == 1)
    {
        if (IsOneOf(corner, {wxT("u"), wxT("ul"), wxT("ur")}))
            m_StartCorner = 0;
        else if (IsOneOf(corner, {wxT("l"), wxT("ll"), wxT("lr")}))
            m_StartCorner = 3;
    }
    else if (rows == 1)
    {
        if (IsOneOf(corner, {wxT("l"), wxT("ul"), wxT("ll")}))
            m_StartCorner = 0;
        else if (IsOneOf(corner, {wxT("r"), wxT("ur"), wxT("lr")}))
            m_StartCorner = 3;
    }
    else
    {
        // m_StartCorner takes the word's position in this table: "ul" 0, "ur" 1, "ll" 2, "lr" 3.
        static const wxChar* const corners[] = {wxT("ul"), wxT("ur"), wxT("ll"), wxT("lr")};
        for (int i = 0; i < 4; ++i)
            if (corner == corners[i])
                m_StartCorner = i;
    }
    const wxString direction = ItemText(reader, 3);
    // Any other direction word keeps m_Direction as it was.
    if (direction == wxT("h"))
        m_Direction = 0;
    else if (direction == wxT("v"))
        m_Direction = 1;
    // m_Advance is 0 only when the line has exactly five items, and -1 otherwise.
    m_Advance = reader.GetItemCount() == 5 ? 0 : -1;
    m_IsMatrix = true;
}

int tbLibFixture::GetCellCount() const
{
    // Cells are numbered from 0 with no gaps, so the highest cell plus one is the count; without
    // parameters the count is 1.
    int highest = 0;
    for (const tbLibParameter* p : m_ParameterIndex)
        if (p->m_Cell > highest)
            highest = p->m_Cell;
    return highest + 1;
}

int tbLibFixture::GetCellChannelCount(int cell) const
{
    // Returns -1 for a cell outside 0 to GetCellCount() - 1; every cell inside that range holds a
    // parameter, so the result there is at least 1.
    if (cell < 0 || cell >= GetCellCount())
        return -1;
    int highest = 0;
    for (const tbLibParameter* p : m_ParameterIndex)
        if (p->m_Cell == cell && p->m_ChannelInCell > highest)
            highest = p->m_ChannelInCell;
    return highest + 1;
}

wxArrayString tbLibFixture::GetCellNames() const
{
    wxArrayString names;
    int next = 0;  // cells are numbered in file order, so each first parameter comes in turn
    for (const tbLibParameter* p : m_ParameterIndex)
        if (p->m_Cell >= next)
        {
            names.Add(p->m_Name);
            next = p->m_Cell + 1;
        }
    return names;
}

wxArrayInt tbLibFixture::GetCellChannelCounts() const
{
    const int cells = GetCellCount();
    // Every m_Cell is below cells, so indexing by it stays in range; channels 0, 1, 2 in cell 0
    // and channel 0 in cell 1 give 3, 1.
    std::vector<int> highest(static_cast<size_t>(cells), 0);
    for (const tbLibParameter* p : m_ParameterIndex)
        if (p->m_ChannelInCell > highest[static_cast<size_t>(p->m_Cell)])
            highest[static_cast<size_t>(p->m_Cell)] = p->m_ChannelInCell;
    wxArrayInt counts;
    for (int h : highest)
        counts.Add(h + 1);
    return counts;
}

wxArrayString tbLibFixture::GetMacroNames() const
{
    wxArrayString names;
    for (const tbLibMacro* m : m_Macros)
        names.Add(m->m_Name);
    return names;
}

tbLibParameter* tbLibFixture::FindParameter(const wxString& name, bool includeMatrix) const
{
    for (tbLibParameter* p : m_ParameterIndex)
        if ((includeMatrix || !p->m_HasMatrixPosition) && p->m_Name == name)
            return p;
    return nullptr;
}

tbLibParameter* tbLibFixture::FindFineParameter(const wxString& name, bool includeMatrix) const
{
    for (tbLibParameter* p : m_ParameterIndex)
        if (p->m_Fine && (includeMatrix || !p->m_HasMatrixPosition) && p->m_Name == name)
            return p;
    return nullptr;
}

tbLibParameter* tbLibFixture::GetParameter(unsigned index) const
{
    // A negative int argument converts to a large unsigned value and yields nullptr, like any
    // index past the end.
    return index < m_ParameterIndex.size() ? m_ParameterIndex[index] : nullptr;
}

wxArrayString tbLibFixture::GetCellParameterLabels(int cell) const
{
    wxArrayString labels;
    for (const tbLibParameter* p : m_ParameterIndex)
        if (p->m_Cell == cell)
            labels.Add(p->m_Fine ? p->m_Name + wxT(" Fine") : p->m_Name);
    return labels;
}

// Sets bit value 1 for RGB, 2 for CMY and 4 for white; RGB with white gives 5.
int tbLibFixture::GetColourMixFlags() const { return (m_HasRgb ? 1 : 0) | (m_HasCmy ? 2 : 0) | (m_HasWhite ? 4 : 0); }

tbLibMacro* tbLibFixture::FindMacro(const wxString& name) const
{
    for (tbLibMacro* m : m_Macros)
        if (m->m_Name == name)
            return m;
    return nullptr;
}

void tbLibFixture::DetectColourMixing()
{
    // Only the flags are reset here; each prefix index below is taken only while it still holds
    // -1.
    m_HasRgb = m_HasCmy = m_HasWhite = m_HasPanTilt = m_HasIntensity = false;
    bool cyanFull = false;
    bool magentaFull = false;
    bool yellowFull = false;
    struct Prefix
    {
        const wxChar* prefix;
        int* index;
    };
    const Prefix prefixes[] = {
        {wxT("Red"), &m_RedIndex}, {wxT("Green"), &m_GreenIndex}, {wxT("Blue"), &m_BlueIndex}, {wxT("White"), &m_WhiteIndex}};
    for (const tbLibParameter* p : m_ParameterIndex)
    {
        if (p->m_Fine)
            continue;
        bool gave = false;
        // Red, Green, Blue and White match by prefix and keep the first non-fine parameter found,
        // so "Red 1" wins over "Red 2"; a parameter that fills a prefix slot is not checked
        // against the exact names below.
        for (const Prefix& pre : prefixes)
            if (*pre.index == -1 && p->m_Name.StartsWith(pre.prefix))
            {
                *pre.index = p->m_Index;
                gave = true;
                break;
            }
        if (gave)
            continue;
        // Cyan, Magenta, Yellow, Pan and Tilt match exactly, and the last such parameter wins;
        // Intensity counts only when the parameter has no matrix position.
        if (p->m_Name == wxT("Cyan"))
        {
            m_CyanIndex = p->m_Index;
            cyanFull |= p->m_Highlight == 255;
        }
        else if (p->m_Name == wxT("Magenta"))
        {
            m_MagentaIndex = p->m_Index;
            magentaFull |= p->m_Highlight == 255;
        }
        else if (p->m_Name == wxT("Yellow"))
        {
            m_YellowIndex = p->m_Index;
            yellowFull |= p->m_Highlight == 255;
        }
        else if (p->m_Name == wxT("Intensity") && !p->m_HasMatrixPosition)
        {
            m_HasIntensity = true;
            m_IntensityIndex = p->m_Index;
        }
        else if (p->m_Name == wxT("Pan"))
            m_PanIndex = p->m_Index;
        else if (p->m_Name == wxT("Tilt"))
            m_TiltIndex = p->m_Index;
    }
    m_HasRgb = m_RedIndex != -1 && m_GreenIndex != -1 && m_BlueIndex != -1;
    m_HasCmy = m_CyanIndex != -1 && m_MagentaIndex != -1 && m_YellowIndex != -1;
    m_HasWhite = m_WhiteIndex != -1;
    // CMY counts as inverted only when each of the three colours has some parameter with highlight
    // 255.
    m_CmyInverted = cyanFull && magentaFull && yellowFull;
    m_HasPanTilt = m_PanIndex != -1 && m_TiltIndex != -1;
}

void tbLibFixture::DetectStandardMacros()
{
    for (tbLibMacro* m : m_Macros)
    {
        // The three lists are checked in turn against the name as possibly renamed; each list maps
        // only case and wording variants to its one standard name.
        if (IsOneOf(m->m_Name, {wxT("Reset"), wxT("reset"), wxT("Reset All"), wxT("Reset all"), wxT("reset all"), wxT("Recalibrate"),
                                wxT("recalibrate"), wxT("Recalibrate All"), wxT("Recalibrate all"), wxT("recalibrate all")}))
            m->m_Name = wxT("Reset");
        if (IsOneOf(m->m_Name, {wxT("Lamp On"), wxT("Lamp on"), wxT("lamp on"), wxT("Lamp Strike"), wxT("Lamp strike"),
                                wxT("lamp strike"), wxT("Lamp Start"), wxT("Lamp start"), wxT("lamp start")}))
            m->m_Name = wxT("Lamp On");
        if (IsOneOf(m->m_Name, {wxT("Lamp Off"), wxT("Lamp off"), wxT("lamp off"), wxT("Lamp Douse"), wxT("Lamp douse"),
                                wxT("lamp douse")}))
            m->m_Name = wxT("Lamp Off");
    }
}
