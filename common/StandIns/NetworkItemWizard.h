#pragma once
// Stand-in of the Add Network Item wizard: only its replacement mode, one
// page on which the user chooses the model of the new item.

#include <wx/dialog.h>

class tbNetworkItem;
class wxListBox;

class tbNetworkItemWizard : public wxDialog
{
public:
    tbNetworkItemWizard(wxWindow* parent, const wxString& title, bool replacement);
    ~tbNetworkItemWizard() override;

    // Runs the page modally (through the modal seam); on OK the chosen
    // model's new item is made. The wizard's end code.
    int RunWizard();
    // Chooses a model by its type name (tests, the seam's answer); false
    // when the list has no such model.
    bool SelectModel(const wxString& typeName);
    // The item made on OK; the caller takes it over (null before).
    tbNetworkItem* GetNewItem() const { return m_NewItem; }
    bool IsReplacement() const { return m_Replacement; }

private:
    wxListBox* m_Models = nullptr;
    tbNetworkItem* m_NewItem = nullptr;
    bool m_Replacement = false;
};
