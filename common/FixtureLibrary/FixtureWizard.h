#pragma once
// The "Add Fixture" wizard: the user picks one library fixture mode from
// lists (manufacturer, type, mode) or finds it by text, names it and, when
// adding, chooses how many fixtures to make, the first ID, a patch and a
// group. It fills a template fixture that its caller turns into show fixtures.
//
// Every answer is taken in CreatePage, when the page that follows it is made,
// and again whenever the chain after a changed page is rebuilt.

#include "Library/Dialogs/Wizard.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/arrstr.h>

class tbFixture;

class tbFixtureWizard : public pqWizard
{
public:
    enum
    {
        PAGE_SEARCH_OR_PICK = 6000,
        PAGE_SEARCH_OR_MANUFACTURER = 6001,
        PAGE_TYPE = 6002,
        PAGE_MODES_OR_NAME = 6003,
        PAGE_NAME_AFTER_MODE = 6004,
        PAGE_NAME_AFTER_SEARCH = 6005,
        PAGE_ID = 6006,
        PAGE_GROUP = 6007,
        PAGE_PATCH = 6008
    };

    // The most fixtures one run makes: as many as there are IDs.
    static const int kMaxCount;

    tbFixtureWizard(wxWindow* parent, bool replace);
    ~tbFixtureWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;
    // Sets the template's "ID" to the first ID and hands the template over:
    // the caller owns it from then on.
    tbFixture* GetResult();
    // The first ID of a new batch: 1 in a show without fixtures, else the
    // smallest 10k + 1 above the highest fixture ID, the show's kept fixtures
    // (g_KeptFixtures) counted.
    static int ProposeFirstId();
    // The largest first ID that leaves room in the ID range for count fixtures.
    static int MaxFirstId(int count);
    // The name of a mode entry of the mode page: the entry without its last
    // " (" and what follows.
    static wxString ModeName(const wxString& entry);

    tbFixture* m_Template = nullptr;
    int m_SearchMode = 1;
    int m_FirstId = 1;
    int m_Count = 1;
    bool m_Replace = false;
    wxString m_Key;
    wxString m_Manufacturer;
    wxString m_Fixture;
    wxString m_Mode = wxT("-");
    int m_ModeIndex = 0;
    wxArrayString m_Manufacturers;
    wxArrayString m_Fixtures;
    wxArrayString m_Modes;
    pqStringProperty m_PatchText;
    pqStringProperty m_GroupName;

private:
    pqWizardPage* MakeNamePage(pqWizardPage* previous);
    // The template takes the three names, and the fixture name as its name.
    void ApplyNames();

    bool m_TemplateTaken = false;
};
