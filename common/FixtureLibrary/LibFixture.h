#pragma once
// One fixture mode of the fixture library as fixture.txt describes it: names,
// plan colour, parameters, macros, cells and pixel matrix.

#include "Library/Object/Object.h"
#include "common/FixtureLibrary/LibMacro.h"
#include "common/FixtureLibrary/LibParameter.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/list.h>
#include <wx/string.h>

#include <vector>

class tbConfigFile;
class tbLibFixture;

WX_DECLARE_LIST(tbLibFixture, tbFixtureList);
WX_DECLARE_LIST(tbParameterList, tbParameterListList);

class tbLibFixture : public pqObject
{
public:
    // Reads the mode's body from the reader's current line on, up to the end
    // of the file or the first "manufacturer" or "fixture" line after a
    // parameter.
    tbLibFixture(tbConfigFile& reader, const wxString& manufacturer, const wxString& fixture, const wxString& mode);
    ~tbLibFixture() override;
    tbLibFixture(const tbLibFixture&) = delete;
    tbLibFixture& operator=(const tbLibFixture&) = delete;

    // Highest cell number plus 1; 1 without parameters.
    int GetCellCount() const;
    // -1 for a cell out of range; 1 for a cell without parameters.
    int GetCellChannelCount(int cell) const;
    wxArrayString GetCellNames() const;
    wxArrayInt GetCellChannelCounts() const;
    wxArrayString GetMacroNames() const;
    // The first parameter of that name outside the matrix (or anywhere with
    // includeMatrix); null when none.
    tbLibParameter* FindParameter(const wxString& name, bool includeMatrix) const;
    tbLibParameter* FindFineParameter(const wxString& name, bool includeMatrix) const;
    tbLibParameter* GetParameter(unsigned index) const;
    wxArrayString GetCellParameterLabels(int cell) const;
    // Bit 0 RGB, bit 1 CMY, bit 2 white.
    int GetColourMixFlags() const;
    tbLibMacro* FindMacro(const wxString& name) const;
    void DetectColourMixing();
    void DetectStandardMacros();
    // Names of the coarse parameters, in file order, whose name the library
    // lists as basic (0), colour (1) or beam (2); 3: listed in none.
    wxArrayString GetParameterNamesOfClass(int parameterClass) const;

    wxString m_Manufacturer;
    wxString m_Fixture;
    wxString m_Mode;
    wxColour m_Colour;
    tbParameterList m_Parameters;
    tbMacroList m_Macros;
    bool m_IsMatrix = false;
    bool m_ExplicitPositions = false;
    int m_CursorColumn = 0;
    int m_CursorRow = 0;
    int m_CellCounter = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    int m_CellCount = 0;
    int m_StartCorner = 0;  // 0 upper left, 1 upper right, 2 lower left, 3 lower right
    int m_Direction = 0;    // 0 "h", 1 "v"
    int m_Advance = -1;     // -1: the cursor moves on for each cell; 0: it stays
    wxArrayString m_FirstCellNames;
    tbParameterListList m_CellLists;
    int m_ColourClass = 0;  // first matrix cell: 0 intensity, 1 RGB, 2 RGBW, -1 other
    bool m_HasRgb = false;
    bool m_HasCmy = false;
    bool m_HasWhite = false;
    bool m_HasPanTilt = false;
    bool m_HasIntensity = false;
    bool m_CmyInverted = false;
    int m_IntensityIndex = -1;
    int m_PanIndex = -1;
    int m_TiltIndex = -1;
    int m_CyanIndex = -1;
    int m_MagentaIndex = -1;
    int m_YellowIndex = -1;
    int m_RedIndex = -1;
    int m_GreenIndex = -1;
    int m_BlueIndex = -1;
    int m_WhiteIndex = -1;

private:
    void ReadMatrixLine(tbConfigFile& reader);

    // Index beside m_Parameters, so GetParameter does not walk the list.
    std::vector<tbLibParameter*> m_ParameterIndex;

    wxDECLARE_CLASS(tbLibFixture);
};
