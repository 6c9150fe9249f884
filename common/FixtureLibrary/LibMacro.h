#pragma once
// A library macro: a named sequence of timed steps that set, wait for and
// release parameter levels (lamp and reset commands, fixture tests).

#include "Library/Object/Object.h"

#include <wx/list.h>
#include <wx/string.h>

class tbConfigFile;
class tbLibFixture;
class tbLibMacro;
class tbLibMacroStep;

WX_DECLARE_LIST(tbLibMacro, tbMacroList);
WX_DECLARE_LIST(tbLibMacroStep, tbMacroStepList);

class tbLibMacroStep : public pqObject
{
public:
    enum Kind
    {
        KindOther = 0,
        KindSet = 1,
        KindDelay = 2,
        KindReleaseOne = 3,
        KindReleaseAll = 4,
        KindLoop = 5
    };
    enum
    {
        LevelHighlight = -2,
        LevelDefault = -3
    };

    // Built from a "step" line; the step is not appended by this constructor.
    tbLibMacroStep(tbConfigFile& reader, tbLibMacro* owner);

    int m_Kind = KindOther;
    int m_Value = 0;  // set: the level (or LevelHighlight, LevelDefault); delay: milliseconds
    int m_Time = 0;   // set: the fade time in milliseconds
    wxString m_ParameterName;
    int m_Number = 0;  // position in the owning macro
    tbLibMacro* m_Owner = nullptr;

private:
    wxDECLARE_CLASS(tbLibMacroStep);
};

class tbLibMacro : public pqObject
{
public:
    tbLibMacro();
    explicit tbLibMacro(tbConfigFile& reader);
    // The fixture is not kept.
    tbLibMacro(tbConfigFile& reader, tbLibFixture* fixture);
    ~tbLibMacro() override;
    tbLibMacro(const tbLibMacro&) = delete;
    tbLibMacro& operator=(const tbLibMacro&) = delete;

    // Builds a step from a "step" line and appends it.
    void AddStep(tbConfigFile& reader);
    // Null when the position is not below the number of steps.
    tbLibMacroStep* GetStep(unsigned position) const;

    wxString m_Name;
    tbMacroStepList m_Steps;

private:
    wxDECLARE_CLASS(tbLibMacro);
};
