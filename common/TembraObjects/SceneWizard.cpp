/*
 * The scene wizard's pages, their answers and what Finish does with them. CreatePage chains the
 * fixture choice, then a group or fixture list or the parameter page, then the name page.
 * ChosenFixtures turns the answers into pool fixtures, Apply numbers, flags, names and captures
 * the scene, and Record runs all of it and hands the scene to g_Pool. In update mode the wizard
 * holds a reference on the show's scene and lets go of it if that scene is deleted. Otherwise it
 * owns a new scene until Apply sets m_SceneTaken, and the destructor deletes a scene that was
 * never taken.
 */
#include "common/TembraObjects/SceneWizard.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/PoolObjects.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"

#include <wx/intl.h>

#include <climits>
#include <memory>
#include <unordered_set>

namespace
{
// The show's fixtures in pool order.
std::vector<tbFixture*> PoolFixtures()
{
    std::vector<tbFixture*> fixtures;
    // Without a show there are no fixtures, so choices that rely on this one come out empty.
    if (!g_Pool)
        return fixtures;
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
        if (tbFixture* fixture = tbFixture::FromObject(object))
            fixtures.push_back(fixture);
    return fixtures;
}


// The entries' indices are the values of m_ParameterChoice: 0 all parameters, 1 only the
// controlled ones.
wxArrayString ParameterChoices()
{
    wxArrayString choices;
    choices.Add(wxT("All Parameters"));
    choices.Add(wxT("Controlled Parameters"));
    return choices;
}
}  // namespace

tbSceneWizard::tbSceneWizard(wxWindow* parent, tbScene* scene)
    : pqWizard(parent, scene ? _("Update Scene") : _("Add Scene"), pqGetLogoBitmap(218))
{
    if (scene)
    {
        m_UpdateMode = true;
        m_FixtureChoice = CHOICE_ORIGINAL;
        m_WizardScene = scene;
        // The parameter page starts from the scene's stored flag, so an untouched answer keeps it.
        m_ParameterChoice = scene->m_OnlyControlledParameters.GetValue() ? 1 : 0;
        // The scene belongs to the show: should it go while the wizard
        // runs, the wizard lets go of it and ends as if cancelled.
        Bind(pqEVT_OBJECT_DELETED, &tbSceneWizard::OnSceneDeleted, this);
        scene->AddReference(this);
    }
    else
        m_WizardScene = new tbScene();
    // The name page starts from the scene's name, which is "New Scene" for a new one.
    m_SceneName.SetValue(m_WizardScene->GetName());
}

tbSceneWizard::~tbSceneWizard()
{
    // The reference is released only if the scene still exists; a new scene is deleted only if
    // Apply never passed it on.
    if (m_UpdateMode)
    {
        if (m_WizardScene)
            m_WizardScene->RemoveReference(this);
    }
    else if (!m_SceneTaken)
        delete m_WizardScene;
}

void tbSceneWizard::OnSceneDeleted(wxCommandEvent& event)
{
    // Deletions of other objects, or any deletion in add mode, go on to other handlers.
    if (!m_UpdateMode || event.GetEventObject() != m_WizardScene)
    {
        event.Skip();
        return;
    }
    // Nulled so that Apply returns null and the destructor does not touch the deleted scene.
    m_WizardScene = nullptr;
    if (IsModal())
        EndModal(wxID_CANCEL);
}

pqWizardPage* tbSceneWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_FIXTURES:
    {
        wxArrayString choices;
        // These entries' indices are CHOICE_ALL through CHOICE_SELECTED; CHOICE_ORIGINAL (4)
        // exists only as the fifth entry added in update mode.
        for (const wxChar* choice : {wxT("All Fixtures"), wxT("Fixture Group"), wxT("Single Fixture"), wxT("Selected Fixtures")})
            choices.Add(choice);
        if (m_UpdateMode)
            choices.Add(wxT("Same as original selection"));
        return new pqWizardPageRadio(this, PAGE_DETAIL, previous, &m_FixtureChoice, _("Fixtures"), choices, wxString());
    }
    case PAGE_DETAIL:
        // Groups and fixtures are picked in virtual lists: a show holds
        // tens of thousands of fixtures.
        if (m_FixtureChoice == CHOICE_GROUP)
        {
            wxArrayString entries;
            for (tbGroup* group : tbPoolObjectsOfKind<tbGroup>(wxT("Group")))
                entries.Add(wxString::Format(wxT("%d: "), int(group->GetId())) + group->GetName());
            return new pqWizardPageListChoice(this, PAGE_PARAMETERS, previous, &m_ChoiceText, _("Select Group"), entries, wxString());
        }
        if (m_FixtureChoice == CHOICE_FIXTURE)
        {
            wxArrayString entries;
            for (tbFixture* fixture : PoolFixtures())
                entries.Add(wxString::Format(wxT("%d: "), int(fixture->m_Id.GetValue())) + fixture->m_Name.GetValue());
            return new pqWizardPageListChoice(this, PAGE_PARAMETERS, previous, &m_ChoiceText, _("Select Fixture"), entries,
                                              wxString());
        }
        // These choices need no group or fixture, so the detail page is already the parameter page
        // and leads straight to the name.
        if (m_FixtureChoice == CHOICE_ALL || m_FixtureChoice == CHOICE_SELECTED || m_FixtureChoice == CHOICE_ORIGINAL)
            return new pqWizardPageRadio(this, PAGE_NAME, previous, &m_ParameterChoice, _("Parameters"), ParameterChoices(),
                                         wxString());
        // Any other choice goes on as after a group or a fixture.
        return CreatePage(PAGE_PARAMETERS, previous);
    case PAGE_PARAMETERS:
        return new pqWizardPageRadio(this, PAGE_NAME, previous, &m_ParameterChoice, _("Parameters"), ParameterChoices(), wxString());
    case PAGE_NAME:
        // PAGE_END yields no page from the default case, so this page finishes the wizard.
        return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("Scene Name"), m_SceneName.GetValue(), &m_SceneName,
                                        wxString());
    default:
        return nullptr;
    }
}

int tbSceneWizard::NextSceneNumber()
{
    bool any = false;
    long long highest = 0;
    for (tbScene* scene : tbPoolObjectsOfKind<tbScene>(wxT("Scene")))
    {
        // The ID is read as a signed 32-bit value, so one above INT32_MAX counts as negative. With
        // scenes 3 and 7 the result is 8.
        const long long id = std::int32_t(scene->GetId());
        highest = any ? std::max(highest, id) : id;
        any = true;
    }
    // A highest ID of INT_MAX gives INT_MAX rather than overflowing; with no scenes the result is
    // 1.
    return any ? int(std::min<long long>(highest + 1, INT_MAX)) : 1;
}

std::vector<tbFixture*> tbSceneWizard::ChosenFixtures() const
{
    std::vector<tbFixture*> chosen;
    switch (m_FixtureChoice)
    {
    case CHOICE_ALL: return PoolFixtures();
    case CHOICE_GROUP:
    {
        // Every group of that name adds its fixtures: one in two such
        // groups is listed twice.
        const int blank = m_ChoiceText.Find(wxT(' '));
        // "12: Front Wash" gives "Front Wash". Text without a blank gives an empty name, so groups
        // are matched by name, never by ID.
        const wxString name = blank == wxNOT_FOUND ? wxString() : m_ChoiceText.Mid(size_t(blank) + 1);
        std::vector<tbFixture*> fixtures;
        bool walked = false;
        for (tbGroup* group : tbPoolObjectsOfKind<tbGroup>(wxT("Group")))
        {
            if (group->GetName() != name)
                continue;
            if (!walked)
            {
                // The pool is walked only once, on the first matching group, and members come out
                // in pool order rather than group order.
                fixtures = PoolFixtures();
                walked = true;
            }
            const std::unordered_set<int> members(group->m_FixtureIDs.begin(), group->m_FixtureIDs.end());
            for (tbFixture* fixture : fixtures)
                if (members.count(int(fixture->m_Id.GetValue())))
                    chosen.push_back(fixture);
        }
        return chosen;
    }
    case CHOICE_FIXTURE:
    {
        long id = 0;
        const wxString number = m_ChoiceText.BeforeFirst(wxT(':'));
        // "42: Spot" gives 42. Unparsable text falls back to 0, which picks only a fixture whose
        // ID is 0.
        if (!number.ToLong(&id, 10))
            id = 0;
        for (tbFixture* fixture : PoolFixtures())
            if (long(std::int32_t(fixture->m_Id.GetValue())) == id)
                chosen.push_back(fixture);
        return chosen;
    }
    case CHOICE_SELECTED: return tbFixture::GetSelectedFixtures();
    case CHOICE_ORIGINAL:
        // These are the fixtures the scene already holds, in pool order; the result is empty once
        // the scene has been deleted.
        if (m_WizardScene)
            for (const auto& member : m_WizardScene->FindMembers())
                chosen.push_back(member.first);
        return chosen;
    default: return chosen;
    }
}

tbScene* tbSceneWizard::Apply()
{
    if (!m_WizardScene)
        return nullptr;
    // The fixtures are chosen before the scene changes, so CHOICE_ORIGINAL sees its old entries.
    const std::vector<tbFixture*> fixtures = ChosenFixtures();
    tbScene* scene = m_WizardScene;
    if (!m_UpdateMode)
        scene->AttachToShow();
    // Through the setter: past the highest ID it wraps, and the uniqueness
    // rule steps on to a free one.
    scene->m_Id.SetPool(g_Pool);
    // An updated scene is renumbered as well: with scenes 1, 2 and 5, updating scene 2 gives it 6.
    scene->m_Id.SetValue(std::uint32_t(NextSceneNumber()));
    scene->m_OnlyControlledParameters.SetValue(m_ParameterChoice != 0);
    scene->m_Name.SetValue(m_SceneName.GetValue());
    scene->Capture(fixtures);
    // From here on the destructor leaves a new scene alone, because the caller owns it.
    m_SceneTaken = true;
    return scene;
}

bool tbSceneWizard::Record(wxWindow* parent, tbScene* scene, int fixtureChoice)
{
    struct Closer
    {
        // Wizards are windows, so they are ended with Destroy instead of delete.
        void operator()(tbSceneWizard* w) const { w->Destroy(); }
    };
    std::unique_ptr<tbSceneWizard, Closer> wizard(new tbSceneWizard(parent, scene));
    if (fixtureChoice != kKeepChoice)
        wizard->m_FixtureChoice = fixtureChoice;
    // On Cancel, or if the scene is deleted, a new scene is still untaken and the wizard's
    // destructor deletes it.
    if (!wizard->Run() || wizard->GetReturnCode() != wxID_OK)
        return false;
    tbScene* recorded = wizard->Apply();
    if (!recorded)
        return false;
    if (g_Pool && g_Pool->Add(recorded, true, false))
    {
        // A scene of the show changed its number, name and levels: the
        // lists and the property grid that show it read it again.
        if (wizard->m_UpdateMode)
            recorded->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        return true;
    }
    // A scene of the show stays where it is; a new one goes.
    if (!wizard->m_UpdateMode)
        delete recorded;
    return false;
}
