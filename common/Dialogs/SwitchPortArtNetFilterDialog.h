#pragma once
// Edits a switch port's Art-Net filter list in place: "+" adds the Art-Net
// universe chosen below the list, "-" removes the selected rows. Every
// change reaches the port's list at once; the dialog has no OK or Cancel
// and is closed with its close box. The port records its undo state before
// it opens the dialog.
#include "common/Dialogs/BaseDialog.h"

class tbUniverse;
class tbUniverseRefList;
class wxChoice;
class wxCommandEvent;
class wxListCtrl;

class tbSwitchPortArtNetFilterDialog : public tbBaseDialog
{
public:
    enum
    {
        ID_ADD = 6000,
        ID_REMOVE = 6001,
        ID_UNIVERSE = 6003,
        ID_LIST = 6004
    };

    // The choice offers the show's Art-Net universes as they are now; the
    // rows are the entries of filterList, in its order.
    tbSwitchPortArtNetFilterDialog(wxWindow* parent, tbUniverseRefList& filterList, const wxString& title);
    ~tbSwitchPortArtNetFilterDialog() override;

    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);

    // The text of a row and of a choice entry: number, ": ", name.
    static wxString MakeUniverseText(const tbUniverse* universe);

    wxListCtrl* m_List = nullptr;
    wxChoice* m_Universes = nullptr;

private:
    void AppendRow(tbUniverse* universe);

    tbUniverseRefList& m_FilterList;

    wxDECLARE_EVENT_TABLE();
};
