#pragma once
// The "Add Network Item" wizard: the model, then the node's identity (node
// ID, or IP address for models whose ID row is hidden), optionally a port
// preset with its first universe, and a name. In replace mode only the model
// is asked (a node's "Replace Node" command). The new item belongs to the
// wizard until ConfigureNewItem or TakeNewItem hands it over; a cancelled
// wizard leaves nothing behind.
#include "Library/Dialogs/Wizard.h"

#include <wx/arrstr.h>

#include <vector>

class pqPool;
class tbNetworkItem;

class tbNetworkItemWizard : public pqWizard
{
public:
    enum
    {
        PAGE_TYPE = 6000,
        PAGE_IDENTITY = 6001,  // Node ID or IP Address
        PAGE_MACRO = 6002,     // or Node Name for a model without presets
        PAGE_UNIVERSE = 6003,  // or Node Name for preset 0
        PAGE_NAME_AFTER_UNIVERSE = 6004,
        PAGE_NAME_AFTER_ADDRESS = 6005,
        PAGE_END = 6007
    };

    tbNetworkItemWizard(wxWindow* parent, bool replace);
    ~tbNetworkItemWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // The Node Type page's choices, in order.
    static wxArrayString ModelNames();
    // Makes the object of the model list's entry (null outside the list);
    // setName names it after its type without the first word.
    virtual tbNetworkItem* CreateOemNode(int modelIndex, bool setName);
    // The highest "ID" of the pool's network items (g_Pool unless given) + 1;
    // 1 without any.
    static int NextFreeItemId(pqPool* pool = nullptr);

    // After Finish (not in replace mode): the completed new item, handed to
    // the caller.
    tbNetworkItem* ConfigureNewItem();
    // Hands the new item over as it stands (replace mode).
    tbNetworkItem* TakeNewItem();
    tbNetworkItem* GetNewItem() const { return m_NewItem; }
    bool IsReplacement() const { return m_Replace; }

    // Chooses a model by its type name, as picking it on the first page does
    // (the pages after it are built again); false when the list has none.
    bool SelectModel(const wxString& typeName);

    // The first universe the answers give (number in the notation of
    // universe texts, and type); false when the text names no universe and
    // holds no number.
    bool ResolveFirstUniverse(int& number, int& type) const;

    int m_ModelIndex = 0;
    int m_PresetIndex = 0;
    int m_NodeId = 0;
    wxString m_FirstUniverse;
    pqWizardPage* m_TypePage = nullptr;

private:
    bool IdRowShown() const;
    void OnPageChanging(wxWizardEvent& event);
    // The new item is replaced; the old one goes with the wizard, after the
    // pages bound to it.
    void Retire();

    bool m_Replace = false;
    tbNetworkItem* m_NewItem = nullptr;
    std::vector<tbNetworkItem*> m_Retired;
};
