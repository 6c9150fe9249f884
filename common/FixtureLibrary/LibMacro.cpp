/*
 * Parses the fixture library's macro lines into tbLibMacro objects and their steps. A macro takes
 * its name from the first item of its line, and each later step line goes through AddStep, which
 * builds a tbLibMacroStep and then appends it. Times written in seconds become milliseconds,
 * clamped to the int range. The macro owns its steps and deletes them when it is destroyed.
 */
#include "common/FixtureLibrary/LibMacro.h"

#include "Library/ConfigFile/ConfigFile.h"

#include <climits>

#include <wx/listimpl.cpp>
WX_DEFINE_LIST(tbMacroList);
WX_DEFINE_LIST(tbMacroStepList);

wxIMPLEMENT_CLASS(tbLibMacro, pqObject);
wxIMPLEMENT_CLASS(tbLibMacroStep, pqObject);

namespace
{
// Seconds as written in the file to whole milliseconds; huge values are
// clamped before the conversion instead of overflowing it.
int SecondsToMs(float seconds)
{
    // NaN, zero and negative inputs all fail the ms > 0 test and give 0; e.g. 1.5 s gives 1500 ms
    // and -2 s gives 0.
    const float ms = seconds * 1000.0f;
    if (!(ms > 0.0f))
        return 0;
    // 2147483647.0f rounds up to 2^31 as a float, so this test catches every value the int cast
    // could not hold.
    if (ms >= 2147483647.0f)
        return INT_MAX;
    return static_cast<int>(ms);
}

wxString ItemText(const tbConfigFile& reader, int i)
{
    const wxChar* text = reader.GetString(i);
    return text ? wxString(text) : wxString();
}
}  // namespace

tbLibMacroStep::tbLibMacroStep(tbConfigFile& reader, tbLibMacro* owner)
    : m_Number(owner ? static_cast<int>(owner->m_Steps.GetCount()) : 0), m_Owner(owner)
{
    static const wxChar* const words[] = {wxT("set"), wxT("delay"), wxT("release"), wxT("loop"), nullptr};
    // Item 0 picks the kind; any other word falls to the default and leaves KindOther with every
    // value at its default.
    switch (reader.GetStringIndex(words, 0))
    {
    case 0:
    {
        m_Kind = KindSet;
        m_ParameterName = ItemText(reader, 1);
        // A text level must be one of the two words, and any other word gives 0; e.g. "highlight"
        // stores LevelHighlight (-2).
        if (reader.GetItemType(2) == tbConfigFile::ItemText)
        {
            static const wxChar* const levels[] = {wxT("highlight"), wxT("default"), nullptr};
            const int level = reader.GetStringIndex(levels, 2);
            m_Value = level == 0 ? LevelHighlight : level == 1 ? LevelDefault : 0;
        }
        else
            m_Value = reader.GetInt(2);
        m_Time = SecondsToMs(reader.GetFloat(3));
        break;
    }
    case 1:
        m_Kind = KindDelay;
        m_Value = SecondsToMs(reader.GetFloat(1));
        break;
    case 2:
        if (ItemText(reader, 1) == wxT("all"))
            m_Kind = KindReleaseAll;
        else
        {
            m_Kind = KindReleaseOne;
            m_ParameterName = ItemText(reader, 1);
        }
        break;
    case 3:
        m_Kind = KindLoop;
        break;
    default:
        break;
    }
}

tbLibMacro::tbLibMacro() = default;

tbLibMacro::tbLibMacro(tbConfigFile& reader) : m_Name(ItemText(reader, 0)) {}

tbLibMacro::tbLibMacro(tbConfigFile& reader, tbLibFixture*) : m_Name(ItemText(reader, 0)) {}

tbLibMacro::~tbLibMacro() { WX_CLEAR_LIST(tbMacroStepList, m_Steps); }

void tbLibMacro::AddStep(tbConfigFile& reader) { m_Steps.Append(new tbLibMacroStep(reader, this)); }

tbLibMacroStep* tbLibMacro::GetStep(unsigned position) const
{
    if (position >= m_Steps.GetCount())
        return nullptr;
    return m_Steps.Item(position)->GetData();
}
