/*
 * Runs the wizard that adds a new tool or edits an existing one. The constructor copies the tool's
 * settings into the wizard's answer fields. CreatePage then builds one page at a time, choosing
 * each page from the answers already given, and each page writes into one of those fields.
 * BuildTool writes the answers back into the tool. In edit mode the wizard holds a reference on
 * the show's tool and lets go of it if the tool is deleted. In add mode the wizard owns a fresh
 * tool until BuildTool hands it out, and deletes it otherwise. Groups, fixtures and scenes appear
 * as "id: name" texts, and ListTextNumber reads the id back from them.
 */
#include "common/ToolBar/ToolWizard.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/ObjectWithReference.h"
#include "Library/Object/Pool.h"
#include "common/PoolObjects.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <climits>

namespace
{

// Gathers the pool's fixtures in the order the snapshot gives them; with no pool the list is
// empty.
std::vector<tbFixture*> PoolFixtures()
{
    std::vector<tbFixture*> fixtures;
    if (!g_Pool)
        return fixtures;
    // Objects that are not fixtures are skipped, because FromObject yields no fixture for them.
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
        if (tbFixture* fixture = tbFixture::FromObject(object))
            fixtures.push_back(fixture);
    return fixtures;
}

// Builds the list entry text that ListTextNumber and BuildToolDescription take apart again; e.g.
// id 7 and name "Front" give "7: Front".
wxString ListText(std::uint32_t id, const wxString& name)
{
    return wxString::Format(wxT("%d: "), int(id)) + name;
}

// Each text is translated for display. The radio pages store the index of the chosen entry, so the
// order of the texts must match the enum the answer is written to.
wxArrayString Texts(std::initializer_list<const wxChar*> texts)
{
    wxArrayString array;
    for (const wxChar* text : texts)
        array.Add(wxGetTranslation(text));
    return array;
}

// Lists every group as an "id: name" entry for the group list pages.
wxArrayString GroupList()
{
    wxArrayString entries;
    for (tbGroup* group : tbPoolObjectsOfKind<tbGroup>(wxT("Group")))
        entries.Add(ListText(group->GetId(), group->GetName()));
    return entries;
}

// The order matches FixtureAction, from Release (0) to Release Fade Out (5), because the chosen
// index is stored directly in m_FixtureAction.
wxArrayString FixtureActions()
{
    return Texts({wxT("Release"), wxT("Default"), wxT("Lock"), wxT("Macro"), wxT("Fade Out"), wxT("Release Fade Out")});
}
}  // namespace

// Without a tool the wizard keeps the "Add Tool" title and works on a fresh tool; with one it
// switches to edit mode.
tbToolWizard::tbToolWizard(wxWindow* parent, tbToolObject* tool)
    : pqWizard(parent, _("Add Tool"), pqGetLogoBitmap(218)), m_ImageList(32, 32, true)
{
    if (tool)
    {
        SetTitle(_("Edit Tool"));
        m_EditMode = true;
        m_Tool = tool;
        // The tool belongs to the show: should it go while the wizard runs,
        // the wizard lets go of it and ends as if cancelled.
        Bind(pqEVT_OBJECT_DELETED, &tbToolWizard::OnToolDeleted, this);
        // This reference is dropped in the destructor, or cleared in OnToolDeleted if the tool
        // goes first.
        tool->AddReference(this);
        // The stored numbers are turned back into list entry texts, so answers left unchanged give
        // the same numbers again in BuildTool.
        const int type = tool->m_ToolType.GetValue();
        const int select = tool->m_SelectType.GetValue();
        const std::uint32_t number = tool->m_SelectNr.GetValue();
        if ((type == tbToolObject::TOOL_FIXTURE && select == tbToolObject::SELECT_GROUP) || type == tbToolObject::TOOL_GROUP_SELECT)
        {
            // If no group has that id, m_Target stays empty, which ListTextNumber later reads as
            // 0.
            for (tbGroup* group : tbPoolObjectsOfKind<tbGroup>(wxT("Group")))
                if (group->GetId() == number)
                {
                    m_Target = ListText(group->GetId(), group->GetName());
                    break;
                }
        }
        else if (type == tbToolObject::TOOL_FIXTURE && select == tbToolObject::SELECT_FIXTURE)
        {
            // m_Target ends up as the text of the last collected fixture; if none is collected it
            // stays empty.
            for (tbFixture* fixture : tool->CollectFixtures())
                m_Target = ListText(fixture->m_Id.GetValue(), fixture->m_Name.GetValue());
        }
        else if (type == tbToolObject::TOOL_SCENE)
        {
            for (tbScene* scene : tbPoolObjectsOfKind<tbScene>(wxT("Scene")))
                if (scene->GetId() == tool->m_SceneId.GetValue())
                {
                    m_Scene = ListText(scene->GetId(), scene->GetName());
                    break;
                }
        }
        else if (type == tbToolObject::TOOL_SWITCH_NODE_CONFIG)
            m_PartialFile = tool->m_PartialFile.GetValue();
    }
    else
        m_Tool = new tbToolObject();
    m_ToolType = m_Tool->m_ToolType.GetValue();
    // The stored number is clamped to INT_MAX so that a large unsigned value cannot become a
    // negative int.
    m_Bitmap = int(std::min<std::uint32_t>(m_Tool->m_BitmapNr.GetValue(), INT_MAX));
    m_SelectType = m_Tool->m_SelectType.GetValue();
    m_FixtureAction = m_Tool->m_FixtureAction.GetValue();
    m_UniverseAction = m_Tool->m_UniverseAction.GetValue();
    m_Macro = m_Tool->m_Macro.GetValue();
    m_SceneAction = m_Tool->m_SceneAction.GetValue();
    // Milliseconds become whole seconds and the rest is dropped, e.g. 2500 ms becomes 2 s, which
    // BuildTool saves back as 2000 ms.
    m_FadeTime = int(m_Tool->m_FadeTime.GetValue() / 1000);
    // Bit 0 is Confirmation and bit 1 is Use Fade, in the same order as the entries of the Options
    // check list.
    m_Options = (m_Tool->m_Confirmation.GetValue() ? 1u : 0u) | (m_Tool->m_UseFade.GetValue() ? 2u : 0u);
    m_FadeIntensity = m_Tool->m_FadeIntensityType.GetValue();
    m_NameAnswer.SetValue(m_Tool->m_Name.GetValue());
    m_ControlAnswer.SetValue(m_Tool->m_UniverseControlString.GetValue());
    // Fills the image list that the bitmap page shows.
    tbToolObject::FillImageList(&m_ImageList);
}

// In edit mode only the reference is released, and only if the tool still exists. A new tool is
// deleted unless BuildTool has handed it out.
tbToolWizard::~tbToolWizard()
{
    if (m_EditMode)
    {
        if (m_Tool)
            m_Tool->RemoveReference(this);
    }
    else if (!m_ToolTaken)
        delete m_Tool;
}

void tbToolWizard::OnToolDeleted(wxCommandEvent& event)
{
    // Deletions of other objects are skipped so that other handlers still receive them.
    if (!m_EditMode || !m_Tool || event.GetEventObject() != static_cast<wxObject*>(static_cast<pqObject*>(m_Tool)))
    {
        event.Skip();
        return;
    }
    // Clearing the pointer keeps the destructor from touching the tool and makes BuildTool return
    // null.
    m_Tool = nullptr;
    if (IsModal())
        EndModal(wxID_CANCEL);
}

// ---------------------------------------------------------------- pages

pqWizardPage* tbToolWizard::MakeBitmapPage(int pageId, pqWizardPage* previous)
{
    (void)pageId;
    // The page starts at the image the tool has stored.
    if (m_Tool)
        m_Bitmap = int(std::min<std::uint32_t>(m_Tool->m_BitmapNr.GetValue(), INT_MAX));
    // Every bitmap page leads on to the Options page.
    return new pqWizardPageBitmap(this, PAGE_OPTIONS, previous, &m_Bitmap, _("Select Bitmap"), tbToolObject::FillBitmapChoice(),
                                  &m_ImageList, wxString());
}

// For a Single Fixture selection, lists only the library macros of the fixture whose id is in
// m_Target; this is empty if that fixture or its library entry is missing. For any other
// selection, lists three stock entries and then, under a header line, the library macros of the
// first selected fixture in the pool.
wxArrayString tbToolWizard::MacroChoices() const
{
    wxArrayString names;
    if (m_SelectType == tbToolObject::SELECT_FIXTURE)
    {
        // Reads the fixture id from the entry chosen on the fixture list page, e.g. "12: Spot"
        // gives 12.
        const int id = ListTextNumber(m_Target);
        for (tbFixture* fixture : PoolFixtures())
            if (int(fixture->m_Id.GetValue()) == id)
            {
                if (const tbLibFixture* lib = fixture->GetLibraryFixture())
                    names = lib->GetMacroNames();
                break;
            }
        return names;
    }
    names = Texts({wxT("Lamp On"), wxT("Lamp Off"), wxT("Reset")});
    if (!g_Pool)
        return names;
    if (tbFixture* fixture = tbFixture::FromObject(g_Pool->GetFirstSelected(wxT("GenericDescription==Fixture"))))
        if (const tbLibFixture* lib = fixture->GetLibraryFixture())
        {
            const wxArrayString macros = lib->GetMacroNames();
            if (!macros.empty())
            {
                names.Add(wxT("-- ") + fixture->m_Type.GetValue() + wxT(" Macros --"));
                for (const wxString& macro : macros)
                    names.Add(macro);
            }
        }
    return names;
}

// Pages are made on demand by id, and each page names the page after it. The choice of page
// depends on earlier answers, so one id can give different pages; for example, PAGE_TARGET depends
// on the tool type. An id with no page gives null.
pqWizardPage* tbToolWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
        case PAGE_TOOL_TYPE:
            // The index stored in m_ToolType follows ToolType, from Fixture (0) to Switch Node
            // Config (4).
            return new pqWizardPageRadio(
                this, PAGE_TARGET, previous, &m_ToolType, _("Tool Type"),
                Texts({wxT("Control Fixture(s)"), wxT("Control Universe"), wxT("Scene"), wxT("Group Select"), wxT("Switch Node Config")}),
                wxString());
        case PAGE_TARGET:
            switch (m_ToolType)
            {
                // The entries follow SelectType, from All (0) to Live (4).
                case tbToolObject::TOOL_FIXTURE:
                    return new pqWizardPageRadio(this, PAGE_FIXTURE_SELECTION, previous, &m_SelectType, _("Select Fixture"),
                                                 Texts({wxT("All Fixtures"), wxT("Fixture Group"), wxT("Single Fixture"),
                                                        wxT("Current Selected Fixtures"), wxT("Live Selected Fixtures")}),
                                                 wxString());
                case tbToolObject::TOOL_UNIVERSE:
                {
                    wxArrayString names;
                    for (tbUniverse* universe : tbPoolObjectsOfKind<tbUniverse>(wxT("Universe")))
                        names.Add(universe->GetUniverseName());
                    // The page starts at the first universe, also for a tool being edited.
                    if (!names.empty())
                        m_Universe = names[0];
                    return new pqWizardPageChoice(this, PAGE_UNIVERSE_ACTION, previous, &m_Universe, _("Universe"), names, wxString());
                }
                case tbToolObject::TOOL_SCENE:
                    return new pqWizardPageRadio(this, PAGE_SCENE, previous, &m_SceneAction, _("Select Action"),
                                                 Texts({wxT("Release Scene"), wxT("Play Scene")}), wxString());
                case tbToolObject::TOOL_GROUP_SELECT:
                    return new pqWizardPageListChoice(this, PAGE_GROUP_BITMAP, previous, &m_Target, _("Select Group"), GroupList(),
                                                      wxString());
                case tbToolObject::TOOL_SWITCH_NODE_CONFIG:
                    return new pqWizardPageFileSelect(this, PAGE_FILE_BITMAP, previous, _("Select Partial File"),
                                                      wxT("Partial File(*.tmb)|*.tmb"), &m_PartialFile, wxString());
                default:
                    return nullptr;
            }
        case PAGE_UNIVERSE_ACTION:
            return new pqWizardPageRadio(this, PAGE_UNIVERSE_COMMAND, previous, &m_UniverseAction, _("Select Action"),
                                         Texts({wxT("Release"), wxT("Control")}), wxString());
        case PAGE_UNIVERSE_COMMAND:
            // Index 1 is Control, which asks for the command text. Release goes straight to the
            // bitmap page.
            if (m_UniverseAction == 1)
                return new pqWizardPageTextCtrl(this, PAGE_UNIVERSE_BITMAP, previous, _("Control Universe"), m_ControlAnswer.GetValue(),
                                                &m_ControlAnswer,
                                                _("Please make sure to keep spaces\nbetween all numbers and commands.\nExample: 1 > 24 @ 50"));
            return MakeBitmapPage(pageId, previous);
        case PAGE_UNIVERSE_BITMAP:
        case PAGE_MACRO_BITMAP:
        case PAGE_SCENE_BITMAP:
        case PAGE_GROUP_BITMAP:
        case PAGE_FILE_BITMAP:
            return MakeBitmapPage(pageId, previous);
        case PAGE_FIXTURE_SELECTION:
            // Groups and fixtures are picked in virtual lists: a show holds
            // tens of thousands of fixtures.
            if (m_SelectType == tbToolObject::SELECT_GROUP)
                return new pqWizardPageListChoice(this, PAGE_FIXTURE_ACTION, previous, &m_Target, _("Select Group"), GroupList(),
                                                  wxString());
            if (m_SelectType == tbToolObject::SELECT_FIXTURE)
            {
                wxArrayString entries;
                for (tbFixture* fixture : PoolFixtures())
                    entries.Add(ListText(fixture->m_Id.GetValue(), fixture->m_Name.GetValue()));
                return new pqWizardPageListChoice(this, PAGE_FIXTURE_ACTION, previous, &m_Target, _("Select Fixture"), entries,
                                                  wxString());
            }
            // All, Current Selected and Live Selected have no target list, so the action page
            // comes right after the selection page and PAGE_FIXTURE_ACTION is skipped.
            return new pqWizardPageRadio(this, PAGE_MACRO, previous, &m_FixtureAction, _("Select Action"), FixtureActions(),
                                         wxString());
        case PAGE_FIXTURE_ACTION:
            return new pqWizardPageRadio(this, PAGE_MACRO, previous, &m_FixtureAction, _("Select Action"), FixtureActions(),
                                         wxString());
        case PAGE_MACRO:
            // Only the Macro action goes through the macro and fade intensity pages; the other
            // actions reach the bitmap page straight away.
            if (m_FixtureAction == tbToolObject::FIXTURE_MACRO)
                return new pqWizardPageChoice(this, PAGE_FADE_INTENSITY, previous, &m_Macro, _("Select Macro"), MacroChoices(),
                                              wxString());
            return MakeBitmapPage(pageId, previous);
        case PAGE_FADE_INTENSITY:
            // Index 0 is No Fade and 1 is Fade Out; BuildTool saves any nonzero answer as 1.
            return new pqWizardPageRadio(this, PAGE_MACRO_BITMAP, previous, &m_FadeIntensity, _("Fade Intensity"),
                                         Texts({wxT("No Fade"), wxT("Fade Out")}), wxString());
        case PAGE_SCENE:
        {
            wxArrayString entries;
            for (tbScene* scene : tbPoolObjectsOfKind<tbScene>(wxT("Scene")))
                entries.Add(ListText(scene->GetId(), scene->GetName()));
            return new pqWizardPageChoice(this, PAGE_FADE_TIME, previous, &m_Scene, _("Select Scene"), entries, wxString());
        }
        case PAGE_FADE_TIME:
            // The scene fade time can be set from 0 to 300 seconds.
            return new pqWizardPageSpinCtrl(this, PAGE_SCENE_BITMAP, previous, &m_FadeTime, _("Fade Time (in seconds)"), 0, 300,
                                            wxString());
        case PAGE_OPTIONS:
        {
            wxArrayString options = Texts({wxT("Confirm before executing tool")});
            // The second check box appears only for the Release and Default fixture actions. For
            // any other case bit 1 is cleared, so that a Use Fade answer the page no longer shows
            // is not saved.
            if (m_ToolType == tbToolObject::TOOL_FIXTURE &&
                (m_FixtureAction == tbToolObject::FIXTURE_RELEASE || m_FixtureAction == tbToolObject::FIXTURE_DEFAULT))
                options.Add(_("Use default fade time"));
            else
                m_Options &= 1u;
            return new pqWizardPageCheckListBox(this, PAGE_NAME, previous, &m_Options, _("Options"), options, wxString());
        }
        case PAGE_NAME:
            // A new tool is offered a name made from the answers; an edited
            // tool keeps its own.
            if (!m_EditMode)
                m_NameAnswer.SetValue(BuildToolDescription());
            return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("Tool Name"), m_NameAnswer.GetValue(), &m_NameAnswer,
                                            wxString());
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------- answers

int tbToolWizard::ListTextNumber(const wxString& text)
{
    // Parses the decimal number before the first colon, e.g. "7: Front" gives 7. Text without a
    // colon is parsed whole, so "abc" gives 0. Empty text and numbers below 0 or above INT_MAX
    // also give 0.
    long number = 0;
    if (!text.BeforeFirst(wxT(':')).ToLong(&number, 10) || number < 0 || number > INT_MAX)
        return 0;
    return int(number);
}

// Builds the suggested name for a new tool from the answers. For example, the group "3: Stage
// Left" with the Lock action gives "Stage Left Lock", and fixture "12: Spot" with Release gives
// "#12 Release".
wxString tbToolWizard::BuildToolDescription() const
{
    switch (m_ToolType)
    {
        case tbToolObject::TOOL_FIXTURE:
        {
            wxString prefix;
            switch (m_SelectType)
            {
                case tbToolObject::SELECT_ALL:
                    prefix = wxT("All ");
                    break;
                case tbToolObject::SELECT_GROUP:
                    // Takes everything after the first space, so the "3:" part of the entry text
                    // is dropped.
                    prefix = m_Target.AfterFirst(wxT(' ')) + wxT(" ");
                    break;
                case tbToolObject::SELECT_FIXTURE:
                    prefix = wxT("#") + m_Target.BeforeFirst(wxT(':')) + wxT(" ");
                    break;
                case tbToolObject::SELECT_CUSTOM:
                    prefix = wxT("Custom ");
                    break;
                case tbToolObject::SELECT_LIVE:
                    prefix = wxT("Live Selected ");
                    break;
                default:
                    break;
            }
            // Indexed by FixtureAction. Default and Macro are null here because they are handled
            // first; an index outside 0 to 5 leaves the action empty.
            static const wxChar* const actions[] = {wxT("Release"), nullptr, wxT("Lock"), nullptr, wxT("Fade Out"), wxT("Release Fade Out")};
            wxString action;
            if (m_FixtureAction == tbToolObject::FIXTURE_MACRO)
                action = m_Macro;
            else if (m_FixtureAction == tbToolObject::FIXTURE_DEFAULT)
                action = wxT("Default");
            else if (m_FixtureAction >= 0 && m_FixtureAction < 6 && actions[m_FixtureAction])
                action = actions[m_FixtureAction];
            return prefix + action;
        }
        case tbToolObject::TOOL_UNIVERSE:
            // Uses the universe name chosen on the Universe page.
            return (m_UniverseAction == 1 ? wxT("Control ") : wxT("Release ")) + m_Universe;
        case tbToolObject::TOOL_SCENE:
            return (m_SceneAction == 1 ? wxT("Play Scene ") : wxT("Release Scene ")) + m_Scene;
        case tbToolObject::TOOL_GROUP_SELECT:
            return wxT("Select ") + m_Target;
        case tbToolObject::TOOL_SWITCH_NODE_CONFIG:
            // GetName keeps the bare file name without folder or extension, e.g.
            // "/shows/Stage.tmb" gives "Switch To Stage".
            return wxT("Switch To ") + wxFileName(m_PartialFile).GetName();
        default:
            return wxString();
    }
}

// Returns one above the highest Id among the pool's tools, or 1 if there are none; e.g. ids 2 and
// 5 give 6. The result is capped at INT_MAX, so a highest id of INT_MAX gives INT_MAX again.
int tbToolWizard::NextToolNumber()
{
    bool any = false;
    long long highest = 0;
    for (tbToolObject* tool : tbPoolObjectsOfKind<tbToolObject>(wxT("Tool")))
    {
        const long long id = tool->m_Id.GetValue();
        highest = any ? std::max(highest, id) : id;
        any = true;
    }
    return any ? int(std::min<long long>(highest + 1, INT_MAX)) : 1;
}

// Writes the answers into the tool and returns it; from then on the caller has the tool. Returns
// null if the edited tool was deleted while the wizard ran.
tbToolObject* tbToolWizard::BuildTool()
{
    tbToolObject* tool = m_Tool;
    if (!tool)
        return nullptr;
    // What the pages would have written as they were made.
    tool->m_ToolType.SetValue(m_ToolType);
    tool->m_UniverseAction.SetValue(m_UniverseAction);
    tool->m_SelectType.SetValue(m_SelectType);
    tool->m_FixtureAction.SetValue(m_FixtureAction);
    tool->m_SceneAction.SetValue(m_SceneAction);
    tool->m_UniverseControlString.SetValue(m_ControlAnswer.GetValue());
    tool->m_Name.SetValue(m_NameAnswer.GetValue());
    switch (m_ToolType)
    {
        case tbToolObject::TOOL_FIXTURE:
            // For All, Current Selected and Live Selected, m_Target is normally empty, so the
            // number saved is 0.
            tool->m_SelectNr.SetValue(std::uint32_t(ListTextNumber(m_Target)));
            // The current selection is copied only when the tool has no ids yet, so an edited
            // custom tool keeps its list. Its number is reset to 0.
            if (m_SelectType == tbToolObject::SELECT_CUSTOM && tool->m_FixtureIDs.empty())
            {
                for (tbFixture* fixture : tbFixture::GetSelectedFixtures())
                    tool->m_FixtureIDs.Add(int(fixture->m_Id.GetValue()));
                tool->m_SelectNr.SetValue(0);
            }
            // Fade Out saves 1 and Release Fade Out saves 2; Macro saves the answer as 0 or 1. The
            // other actions leave the stored value as it was.
            if (m_FixtureAction == tbToolObject::FIXTURE_MACRO)
            {
                tool->m_Macro.SetValue(m_Macro);
                tool->m_FadeIntensityType.SetValue(m_FadeIntensity != 0 ? 1 : 0);
            }
            else if (m_FixtureAction == tbToolObject::FIXTURE_FADE_OUT)
                tool->m_FadeIntensityType.SetValue(1);
            else if (m_FixtureAction == tbToolObject::FIXTURE_RELEASE_FADE_OUT)
                tool->m_FadeIntensityType.SetValue(2);
            break;
        case tbToolObject::TOOL_UNIVERSE:
            // With several universes of that name the last one wins.
            for (tbUniverse* universe : tbPoolObjectsOfKind<tbUniverse>(wxT("Universe")))
                if (universe->GetUniverseName() == m_Universe)
                {
                    tool->m_UniverseId.SetValue(std::uint32_t(universe->GetId()));
                    tool->m_UniverseType.SetValue(universe->GetType());
                }
            break;
        case tbToolObject::TOOL_SCENE:
            tool->m_SceneId.SetValue(std::uint32_t(ListTextNumber(m_Scene)));
            // Negative answers become 0 before the seconds are turned into milliseconds, e.g. 300
            // s becomes 300000 ms.
            tool->m_FadeTime.SetValue(std::uint32_t(std::max(0, m_FadeTime)) * 1000u);
            break;
        case tbToolObject::TOOL_GROUP_SELECT:
            tool->m_SelectNr.SetValue(std::uint32_t(ListTextNumber(m_Target)));
            break;
        case tbToolObject::TOOL_SWITCH_NODE_CONFIG:
            tool->m_PartialFile.SetValue(m_PartialFile);
            break;
        default:
            break;
    }
    // A negative image answer is saved as 0.
    tool->m_BitmapNr.SetValue(std::uint32_t(std::max(0, m_Bitmap)));
    tool->m_Confirmation.SetValue((m_Options & 1u) != 0);
    tool->m_UseFade.SetValue((m_Options & 2u) != 0);
    // Updates the tool's button image to match the saved number.
    tool->SetBitmapByIndex(std::uint32_t(std::max(0, m_Bitmap)));
    // Marks the tool as handed out, so the destructor of an add-mode wizard no longer deletes it.
    m_ToolTaken = true;
    return tool;
}
