/*
 * Edits m_FilterList through a list of its universes, a choice of every Art-Net universe in the
 * show, and "+" and "-" buttons. The buttons add to or remove from both m_FilterList and the
 * visible rows. Each row keeps a pointer to its universe as item data, which is how OnAdd finds
 * duplicates and OnRemove knows what to drop. The dialog has no OK or Cancel; each change happens
 * when its button is pressed.
 */
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseRefList.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>


namespace
{
// The show's Art-Net universes in pool order.
std::vector<tbUniverse*> ArtNetUniverses()
{
    std::vector<tbUniverse*> universes;
    // Without a pool the result is empty, and the choice then has no entries.
    if (!g_Pool)
        return universes;
    pqObjectWithPropertiesPool list;
    // The filter text selects by description; the dynamic_cast and the type check below keep only
    // Art-Net universe objects.
    g_Pool->GetFiltered(&list, wxT("GenericDescription==Universe"));
    for (pqObjectWithProperties* o : list)
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(o))
            if (u->GetType() == tbUNIVERSE_ARTNET)
                universes.push_back(u);
    return universes;
}
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(tbSwitchPortArtNetFilterDialog, tbBaseDialog)
    EVT_BUTTON(tbSwitchPortArtNetFilterDialog::ID_ADD, tbSwitchPortArtNetFilterDialog::OnAdd)
    EVT_BUTTON(tbSwitchPortArtNetFilterDialog::ID_REMOVE, tbSwitchPortArtNetFilterDialog::OnRemove)
wxEND_EVENT_TABLE()
// clang-format on

tbSwitchPortArtNetFilterDialog::tbSwitchPortArtNetFilterDialog(wxWindow* parent, tbUniverseRefList& filterList,
                                                               const wxString& title)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxT("dialogBox")),
      m_FilterList(filterList)
{
    wxPanel* p = m_Panel;
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);

    m_List = new wxListCtrl(p, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    SetDarkBackground(m_List);
    m_List->InsertColumn(0, _("Enabled Universes"), wxLIST_FORMAT_LEFT, 300);
    for (tbUniverse* u : m_FilterList)
        AppendRow(u);
    column->Add(m_List, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_Universes = new wxChoice(p, ID_UNIVERSE);
    for (tbUniverse* u : ArtNetUniverses())
        m_Universes->Append(MakeUniverseText(u));
    row->Add(m_Universes, 2, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(p, ID_REMOVE, wxT("-")), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(p, ID_ADD, wxT("+")), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(row, 0, wxEXPAND, 0);

    p->SetSizer(column);
    FitToSizer();
    // The fixed size wins over the controls' wishes; the border resizes it.
    SetMinSize(wxDefaultSize);
    SetSize(300, 300);
    Centre(wxBOTH);
}

tbSwitchPortArtNetFilterDialog::~tbSwitchPortArtNetFilterDialog() = default;

wxString tbSwitchPortArtNetFilterDialog::MakeUniverseText(const tbUniverse* universe)
{
    // Used for both the row text and the choice text: the formatted id, then ": ", then the
    // universe name. OnAdd matches universes by this text.
    return tbUniverse::FormatId(universe->GetType(), universe->GetId()) + wxT(": ") + universe->GetUniverseName();
}

void tbSwitchPortArtNetFilterDialog::AppendRow(tbUniverse* universe)
{
    const long row = m_List->InsertItem(m_List->GetItemCount(), MakeUniverseText(universe));
    // The pointer is stored as item data so rows can be matched to universes without parsing their
    // text.
    m_List->SetItemPtrData(row, (wxUIntPtr)universe);
    m_List->SetItemTextColour(row, GetGreyColour());
}

void tbSwitchPortArtNetFilterDialog::OnAdd(wxCommandEvent&)
{
    const int selection = m_Universes->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    const wxString text = m_Universes->GetString((unsigned)selection);
    // The first universe of that text in the show now: one made or renamed
    // since the dialog opened is taken by its present text.
    tbUniverse* universe = nullptr;
    for (tbUniverse* u : ArtNetUniverses())
        if (MakeUniverseText(u) == text)
        {
            universe = u;
            break;
        }
    if (!universe)
        return;
    // The filter list and the rows are checked separately, so a universe already in one is still
    // added to the other. Adding the same universe twice changes neither.
    if (!m_FilterList.Contains(universe))
        m_FilterList.Append(universe);
    for (long row = 0; row < m_List->GetItemCount(); ++row)
        if ((tbUniverse*)m_List->GetItemData(row) == universe)
            return;
    AppendRow(universe);
}

void tbSwitchPortArtNetFilterDialog::OnRemove(wxCommandEvent&)
{
    std::vector<long> selected;
    // All selected rows are collected first, because deleting while walking would shift later
    // indices.
    for (long row = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(row);
    // Deleting from the highest index down keeps the remaining collected indices valid. With rows
    // 1 and 3 selected, row 3 goes first and row 1 is still row 1.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    {
        m_FilterList.RemoveFirst((tbUniverse*)m_List->GetItemData(*it));
        m_List->DeleteItem(*it);
    }
}
