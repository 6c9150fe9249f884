#pragma once
// The scene wizard: which fixtures a scene covers (all, a group, one fixture,
// the selection, or those it holds already), whether it stores every
// parameter or only the controlled ones, and its name; on Finish the scene
// is numbered after the show's highest scene and captures those fixtures.
// It makes a new scene or updates one of the show.
#include "Library/Dialogs/Wizard.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <vector>

class tbFixture;
class tbScene;

class tbSceneWizard : public pqWizard
{
public:
    enum
    {
        PAGE_FIXTURES = 6000,
        PAGE_DETAIL = 6001,  // the parameters, or the group or fixture first
        PAGE_NAME = 6002,
        PAGE_PARAMETERS = 6003,
        PAGE_END = 6004,  // no page: the name page finishes
    };
    // The fixture choices; "Same as original selection" only when updating.
    enum
    {
        CHOICE_ALL = 0,
        CHOICE_GROUP = 1,
        CHOICE_FIXTURE = 2,
        CHOICE_SELECTED = 3,
        CHOICE_ORIGINAL = 4,
    };
    // For Record: the fixture choice the constructor gives.
    static constexpr int kKeepChoice = -1;

    // Without a scene the wizard makes a new one ("Add Scene"); with one it
    // updates that scene of the show ("Update Scene").
    tbSceneWizard(wxWindow* parent, tbScene* scene);
    ~tbSceneWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // After Finish: the scene numbered, flagged, named and captured. A new
    // scene belongs to the caller from then on. Null when the scene being
    // updated was deleted meanwhile.
    tbScene* Apply();
    // The fixtures that the answers choose, in pool order.
    std::vector<tbFixture*> ChosenFixtures() const;
    // One above the highest scene ID of g_Pool; 1 without scenes.
    static int NextSceneNumber();

    // Runs the wizard (the fixture choice preset unless kKeepChoice) and on
    // Finish adds the scene to g_Pool, where an updated scene moves to the
    // end; a new scene that the pool refuses is deleted. True when it was
    // added.
    static bool Record(wxWindow* parent, tbScene* scene, int fixtureChoice);

    int m_FixtureChoice = CHOICE_ALL;
    // The group's or fixture's entry: "<ID>: <name>".
    wxString m_ChoiceText;
    bool m_UpdateMode = false;
    // 0 every parameter, 1 only the controlled ones.
    int m_ParameterChoice = 0;
    tbScene* m_WizardScene = nullptr;
    // What the name page edits; the scene takes it on Finish, so a Cancel
    // leaves a scene being updated as it was.
    pqStringProperty m_SceneName;

private:
    void OnSceneDeleted(wxCommandEvent& event);
    bool m_SceneTaken = false;
};
