#pragma once
// One DMX channel of a library fixture mode and the named value ranges it has.

#include "Library/Object/Object.h"

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/string.h>

class tbConfigFile;
class tbLibFixture;
class tbLibParameter;
class tbLibParameterRange;

WX_DECLARE_LIST(tbLibParameter, tbParameterList);
WX_DECLARE_LIST(tbLibParameterRange, tbParameterRangeList);

class tbLibParameterRange : public pqObject
{
public:
    // Built from a "range" line: "value, name, words", "from, to, name,
    // words", or a name alone.
    tbLibParameterRange(tbConfigFile& reader, tbLibParameter* owner);

    wxString m_Name;
    int m_From = -1;
    int m_To = -1;
    int m_Centre = -1;  // the value that stands for the range
    bool m_CentreFlag = false;
    bool m_NoAuto = false;
    tbLibParameter* m_Owner = nullptr;

private:
    wxDECLARE_CLASS(tbLibParameterRange);
};

class tbLibParameter : public pqObject
{
public:
    // Built from a "parameter" line; placed in the owner's matrix when the
    // owner is a matrix fixture.
    tbLibParameter(tbConfigFile& reader, tbLibFixture* owner);
    ~tbLibParameter() override;
    tbLibParameter(const tbLibParameter&) = delete;
    tbLibParameter& operator=(const tbLibParameter&) = delete;

    // Sets the flag of an option word ("fine", "break", "skip", "htp",
    // "snap"); other words are ignored.
    void SetOption(const wxString& word);
    void AddRange(tbConfigFile& reader);
    wxArrayString GetRangeNames() const;
    // -1 beyond the last range.
    int GetRangeCentre(unsigned position) const;
    // Position of the first range that holds the value, else of the range
    // with the nearest end (the earlier one on a tie); -1 when none.
    int FindRange(int value) const;
    // Name of the range FindRange gives; "" when none.
    wxString GetRangeName(int value) const;
    // Moves the owner's matrix cursor on to the next cell.
    void AdvanceMatrixPosition();
    // Classifies the owner's first matrix cell by its parameter names.
    void DetectColourMixing();

    wxString m_Name;
    int m_Index = 0;
    int m_ChannelInCell = 0;
    int m_Cell = 0;
    int m_Highlight = -1;  // -1: no highlight level
    int m_Default = 0;
    bool m_Fine = false;
    bool m_Break = false;
    bool m_Skip = false;
    bool m_Htp = false;
    bool m_Snap = false;
    bool m_TestOnly = false;
    // Marks of the control panel's fixture page, in memory only: a control
    // was made for the record, and a grouped control shows its cells.
    bool m_HasControl = false;
    bool m_ShowMembers = false;
    int m_Limit = 255;
    int m_MatrixColumn = 0;
    int m_MatrixRow = 0;
    float m_PositionX = 0.0f;
    float m_PositionY = 0.0f;
    int m_MatrixCell = 0;
    bool m_HasMatrixPosition = false;
    tbLibFixture* m_Owner = nullptr;
    tbParameterRangeList m_Ranges;

private:
    void PlaceInMatrix();

    wxDECLARE_CLASS(tbLibParameter);
};
