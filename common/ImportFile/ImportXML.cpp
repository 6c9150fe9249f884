/*
 * Builds and drives the dialog that teaches the importer an XML patch file. The file is read into
 * a flat tree of items, and a tree control shows it level by level as nodes are opened. The user
 * selects leaf items and presses a role's Learn to store their paths as that role's attributes.
 * m_Shown maps each tree item to its control item once that item is made, so ShowItem can open the
 * way down to any item. The constructor lays out the tree, one row per role and the buttons, then
 * loads the adjustment file and then the patch tree.
 */
#include "common/ImportFile/ImportXML.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/ImportFile/AdjustmentQuestions.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace
{
// These are indexed by role number. SetRoleLabel keeps each text up to its ":", and Reset and
// InitialRoleLabel restore the whole text.
const wxChar* const kRoleLabels[tbROLE_COUNT] = {
    wxT("ID Attributes: Unknown"),       wxT("Manufacturer Attributes: Unknown"), wxT("Type Attributes: Unknown"),
    wxT("Mode Attributes: Unknown"),     wxT("Universe Attributes: Unknown"),     wxT("Address Attributes: Unknown"),
    wxT("Name Attributes: Unknown"),     wxT("Location Attributes: Unknown"),     wxT("Info Attributes: Unknown")};
// Learn buttons take kLearnId plus the role number, and Reset takes the next id. The event table's
// range must stay below kResetId: with 9 roles, the last Learn id is 6008.
const int kLearnId = 6000;  // 6000 to 6008, in role order
const int kResetId = 6009;
// Elements are blue and values red, and Learn's message asks for the red items.
const wxColour kElementColour(0, 0, 255);
const wxColour kValueColour(255, 0, 0);

// The patch-tree item a tree-control item shows.
class ItemIndex : public wxTreeItemData
{
public:
    // The tree control owns this data and deletes it with its item.
    explicit ItemIndex(int item) : m_Item(item) {}
    int m_Item;
};
}  // namespace

wxBEGIN_EVENT_TABLE(tbImportXML, tbBaseDialog)
    EVT_COMMAND_RANGE(kLearnId, kLearnId + tbROLE_COUNT - 1, wxEVT_BUTTON, tbImportXML::OnLearn)
    EVT_BUTTON(kResetId, tbImportXML::OnReset)
wxEND_EVENT_TABLE()

tbImportXML::tbImportXML(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile)
    : tbBaseDialog(parent, wxID_ANY, _("Import XML file"), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxT("dialogBox")),
      m_PatchFile(patchFile), m_AdjustmentFile(adjustmentFile)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_TreeCtrl = new wxTreeCtrl(m_Panel, wxID_ANY, wxDefaultPosition, wxSize(500, 400),
                                wxTR_MULTIPLE | wxTR_HAS_BUTTONS, wxDefaultValidator, wxT("treeCtrl"));
    m_TreeCtrl->Bind(wxEVT_TREE_ITEM_EXPANDING, &tbImportXML::OnTreeItemExpanding, this);
    sizer->Add(m_TreeCtrl, 1, wxEXPAND | wxALL, 5);

    AddRoleRows(m_Panel, sizer, kLearnId, kRoleLabels);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(m_Panel, kResetId, wxT("Reset")), 0, wxALL, 5);
    bottom->AddStretchSpacer(1);
    bottom->Add(new wxButton(m_Panel, wxID_CANCEL, wxT("Cancel")), 0, wxALL, 5);
    bottom->Add(new wxButton(m_Panel, wxID_OK, wxT("Ok")), 0, wxALL, 5);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 5);

    m_Panel->SetSizer(sizer);
    sizer->Fit(m_Panel);
    sizer->SetSizeHints(m_Panel);
    FitToSizer();
    // The width is fixed at 800, and the fitted height is kept.
    SetSize(wxSize(800, GetSize().GetHeight()));
    Centre(wxBOTH);

    LoadAdjustmentFile(adjustmentFile);
    LoadPatchFileTree(patchFile);
}

tbImportXML::~tbImportXML() = default;

wxString tbImportXML::InitialRoleLabel(int role)
{
    // A role outside 0 to tbROLE_COUNT - 1 gives an empty text.
    return role >= 0 && role < tbROLE_COUNT ? wxString(kRoleLabels[role]) : wxString();
}

// ---------------------------------------------------------------- adjustment file

void tbImportXML::SetRoleLabel(int role)
{
    wxStaticText* label = GetRoleLabel(role);
    const wxArrayString& locations = RoleAttributes(role);
    // With no label or no attributes, the label is left as it is, so a role never learned keeps
    // its "Unknown" text.
    if (!label || locations.empty())
        return;
    wxString text = label->GetLabel().BeforeFirst(wxT(':')) + wxT(": ");
    for (size_t i = 0; i < locations.size(); ++i)
        text += (i > 0 ? wxT(" and ") : wxT("")) + locations[i];
    text.Replace(wxT("~"), wxT("->"));
    label->SetLabel(text);
}

void tbImportXML::LoadAdjustmentFile(const wxString& path)
{
    m_AdjustmentFile = path;
    const tbAdjustmentRead result = tbLoadAdjustment(
        m_AdjustmentFile, [this](const wxXmlDocument& document) { return ReadDocument(document); },
        wxT("This adjustment file is not compatible with the .xml patch files. Please create a new one."));
    // Labels are set only when the file was read. Any other result leaves the constructed labels.
    if (result != tbAdjustmentRead::Read)
        return;
    for (int role = 0; role < tbROLE_COUNT; ++role)
        SetRoleLabel(role);
}

wxString tbImportXML::SaveAdjustmentFile()
{
    return tbSaveAdjustment(this, m_AdjustmentFile, [this]() { return Write(); });
}

// ---------------------------------------------------------------- tree

void tbImportXML::LoadPatchFileTree(const wxString& path)
{
    // The control and m_Shown are cleared first, so nothing from an earlier file remains.
    m_TreeCtrl->DeleteAllItems();
    m_Shown.clear();
    const tbXmlPatchTree::Load result = m_Tree.LoadFile(path);
    switch (result)
    {
    // A missing file is quiet. Each other failure shows a message naming the file.
    case tbXmlPatchTree::Load::NoFile:
    case tbXmlPatchTree::Load::Loaded: break;
    case tbXmlPatchTree::Load::Unreadable:
        pqMessageBox(wxT("The patch file could not be read:\n") + path, wxT("Message"), wxOK | wxCENTRE);
        break;
    case tbXmlPatchTree::Load::NotXml:
        pqMessageBox(wxT("The patch file is no well-formed XML:\n") + path, wxT("Message"), wxOK | wxCENTRE);
        break;
    case tbXmlPatchTree::Load::TooDeep:
        pqMessageBox(wxString::Format(wxT("The patch file is nested deeper than %d levels and is not read:\n"),
                                      tbXmlPatchTree::kMaxDepth) +
                         path,
                     wxT("Message"), wxOK | wxCENTRE);
        break;
    case tbXmlPatchTree::Load::TooLarge:
        pqMessageBox(wxT("The patch file is not read: ") + tbOutsideXml::TooLargeText() + wxT(":\n") + path, wxT("Message"),
                     wxOK | wxCENTRE);
        break;
    }
    if (m_Tree.IsEmpty())
        return;
    // m_Shown gets one entry per tree item, all invalid until made. The root is item 0.
    m_Shown.assign(m_Tree.GetCount(), wxTreeItemId());
    const wxTreeItemId root = m_TreeCtrl->AddRoot(m_Tree.Get(0).m_Text, -1, -1, new ItemIndex(0));
    m_Shown[0] = root;
    FillChildren(root);
    m_TreeCtrl->Expand(root);
}

void tbImportXML::FillChildren(const wxTreeItemId& id)
{
    const int item = GetTreeItem(id);
    // An item whose children are already in the control is not filled again, so an item that is
    // opened again never doubles its children.
    if (item < 0 || m_TreeCtrl->GetChildrenCount(id, false) > 0)
        return;
    // Only what is opened is made: a file of many thousand fixtures shows
    // at once.
    for (int c = m_Tree.Get(item).m_FirstChild; c >= 0; c = m_Tree.Get(c).m_Next)
    {
        const tbXmlPatchTree::Item& child = m_Tree.Get(c);
        const wxTreeItemId shown = m_TreeCtrl->AppendItem(id, child.m_Text, -1, -1, new ItemIndex(c));
        m_TreeCtrl->SetItemTextColour(shown, child.m_Kind == tbXmlPatchTree::ELEMENT ? kElementColour : kValueColour);
        // This gives a closed item its expand button before its children exist. Opening it then
        // calls FillChildren.
        if (child.m_FirstChild >= 0)
            m_TreeCtrl->SetItemHasChildren(shown, true);
        m_Shown[size_t(c)] = shown;
    }
}

void tbImportXML::OnTreeItemExpanding(wxTreeEvent& event)
{
    FillChildren(event.GetItem());
    // Skip lets the control go on with the expansion.
    event.Skip();
}

wxTreeItemId tbImportXML::ShowItem(int item)
{
    if (item < 0 || size_t(item) >= m_Shown.size())
        return wxTreeItemId();
    // The ancestors not shown yet, nearest first; then filled from the top.
    std::vector<int> hidden;
    // The walk climbs from the item through parents that are not yet shown. For item 7 under 4
    // under a shown 0, hidden holds 7 and 4. Filling 0 makes 4, and filling 4 makes 7. If the
    // chain breaks, an invalid id is returned.
    for (int i = item; i >= 0 && !m_Shown[size_t(i)].IsOk(); i = m_Tree.Get(i).m_Parent)
        hidden.push_back(i);
    for (auto i = hidden.rbegin(); i != hidden.rend(); ++i)
    {
        const int parent = m_Tree.Get(*i).m_Parent;
        if (parent < 0 || !m_Shown[size_t(parent)].IsOk())
            break;
        FillChildren(m_Shown[size_t(parent)]);
    }
    return m_Shown[size_t(item)];
}

int tbImportXML::GetTreeItem(const wxTreeItemId& id) const
{
    if (!id.IsOk())
        return -1;
    // An item without ItemIndex gives -1.
    const auto* data = dynamic_cast<const ItemIndex*>(m_TreeCtrl->GetItemData(id));
    return data ? data->m_Item : -1;
}

wxString tbImportXML::GetItemPath(const wxTreeItemId& id) const
{
    return m_Tree.GetItemPath(GetTreeItem(id));
}

// ---------------------------------------------------------------- teaching

void tbImportXML::Learn(int buttonId)
{
    wxArrayTreeItemIds selected;
    // With nothing selected, the role stays as it was.
    if (m_TreeCtrl->GetSelections(selected) == 0)
        return;
    wxArrayString locations;
    for (const wxTreeItemId id : selected)
    {
        const int item = GetTreeItem(id);
        // A single element, or an unknown item, in the selection stops the whole learn. No role is
        // changed.
        if (item < 0 || m_Tree.HasChildren(item))
        {
            pqMessageBox(wxT("Please make sure only attributes are selected (Red items)"), wxT("Message"), wxOK | wxCENTRE);
            return;
        }
        locations.Add(m_Tree.GetItemPath(item));
    }
    const int role = buttonId - kLearnId;
    if (role < 0 || role >= tbROLE_COUNT)
        return;
    // The selection's paths replace the role's attributes, in the order the control returns the
    // selection.
    RoleAttributes(role) = locations;
    SetRoleLabel(role);
}

void tbImportXML::ResetLocations()
{
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        // The adjustment file is not written here. Only the dialog's owner saves it.
        RoleAttributes(role).clear();
        if (wxStaticText* label = GetRoleLabel(role))
            label->SetLabel(kRoleLabels[role]);
    }
}

void tbImportXML::OnLearn(wxCommandEvent& event)
{
    Learn(event.GetId());
}

void tbImportXML::OnReset(wxCommandEvent&)
{
    ResetLocations();
}
