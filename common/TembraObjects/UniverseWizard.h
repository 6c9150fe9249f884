#pragma once
// The "Add Universe" wizard: a name, how many universes, their type and the
// ID of the first one, gathered in a template universe that the caller adds
// itself or copies with consecutive IDs. The ID page proposes the next free
// ID of the chosen type and takes an Art-Net ID in the notation the rest of
// the program shows (hexadecimal, or decimal as ID + 1).

#include "Library/Dialogs/Wizard.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <cstdint>

class tbUniverse;

class tbUniverseWizard : public pqWizard
{
public:
    enum
    {
        PAGE_NAME_AND_COUNT = 6000,
        PAGE_TYPE = 6002,
        PAGE_ID = 6003,
        PAGE_END = 6004
    };

    explicit tbUniverseWizard(wxWindow* parent);
    ~tbUniverseWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // After Finish: the template with the chosen type and ID, handed to the
    // caller, who owns it from then on. Null when the answers do not hold a
    // valid ID (see CheckAnswers).
    tbUniverse* MakeUniverse();

    // False with the reason when the ID text does not read or the count
    // would carry the IDs past what the type allows; the ID page refuses to
    // be left then.
    bool CheckAnswers(wxString& problem) const;
    // The ID of the first universe as the answers stand; -1 when the text
    // does not read.
    int ChosenId() const;

    // The highest ID the ID page offers and the highest ID a universe of the
    // type may have.
    static int PageLimit(int type);
    static int TypeLimit(int type);
    // The next free ID of the type in g_Pool: the highest + 1; with none, 0
    // for Art-Net and 1 for the others.
    static int NextFreeId(int type);

    tbUniverse* m_Template = nullptr;
    int m_Type = 0;
    int m_FirstId = 1;
    int m_Count = 1;
    uint8_t m_ArtNetHex = 0;
    pqStringProperty m_IdText;
    // The decimal Art-Net page shows the ID + 1, as everywhere else.
    int m_ShownId = 1;

private:
    bool IsHexArtNet() const;
    bool IsDecimalArtNet() const;
    void OnPageChanging(wxWizardEvent& event);

    bool m_TemplateTaken = false;
};
