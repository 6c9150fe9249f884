// The native node's context menu, its replacement by another model and its
// print row.

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/PoolPrint.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/UpdatePropList.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <climits>

namespace
{
// The main frame's "Partially Save" command.
constexpr int kPartialSaveCommand = 6039;

// Only these three states count as online here: just they add Update Settings and, when the
// firmware allows, the View Output submenu.
bool IsOnlineState(uint32_t state)
{
    return state == tbNETWORK_ITEM_ONLINE || state == tbNETWORK_ITEM_DUPLICATE || state == tbNETWORK_ITEM_UNIT_MISSING;
}

// The replaced node goes once the menu handler that replaced it has
// returned: nothing up the call stack may still use it then.
void DeleteReplacedNode(tbRVTNode* node)
{
    // The node leaves the property update list before it is deleted, so that list keeps no pointer
    // to the freed node.
    if (g_UpdatePropList)
        g_UpdatePropList->RemoveObject(node);
    // Its questions close (clearing the question flag), its ports drop their
    // universe registrations and its port views let go of it.
    delete node;
}
}  // namespace

// Takes the last space-separated word, drops every dot, trims trailing non-digits, then parses
// what is left. For example, "Firmware 2.0.7b" becomes "2.0.7b", then "207b", then "207", giving
// 207. "V1.2" becomes "V12", whose leading V gives -1. The result is also -1 for an empty
// remainder or a value above UINT32_MAX.
long long tbRVTNode::GetSoftwareVersionNumber() const
{
    // Only the ASCII digits count, whatever the locale calls a digit.
    auto digit = [](wxUniChar c) { return c >= wxT('0') && c <= wxT('9'); };
    wxString text = m_SoftwareVersion.GetValue().AfterLast(wxT(' '));
    text.Replace(wxT("."), wxString());
    while (!text.empty() && !digit(text.Last()))
        text.RemoveLast();
    if (text.empty())
        return -1;
    unsigned long long number = 0;
    for (wxUniChar c : text)
    {
        if (!digit(c))
            return -1;
        // The check runs after every digit, so the value never exceeds UINT32_MAX*10+9, which fits
        // in unsigned long long.
        number = number * 10 + (unsigned)(c.GetValue() - '0');
        if (number > UINT32_MAX)
            return -1;
    }
    // The value is at most UINT32_MAX here, so the cast keeps it positive.
    return (long long)number;
}

// The base items always come first. The node's own items appear only while it is selected, Update
// Settings only in an online state, and View Output only from version number 207 on. A version
// that does not parse gives -1 and falls below that limit.
void tbRVTNode::AppendContextMenu(wxMenu* menu)
{
    tbNetworkItem::AppendContextMenu(menu);
    if (!IsSelected())
        return;
    menu->Append(tbNODE_MENU_REPLACE, _("Replace Node"), _("Replace this node with a different type"));
    menu->Append(tbNODE_MENU_SAVE_TEMPLATE, _("Save Template"), _("Save a template with the settings of this node"));
    menu->Append(tbNODE_MENU_LOAD_TEMPLATE, _("Load Template"), _("Load the settings of this node from a template"));
    menu->Append(tbNODE_MENU_DUPLICATE, _("Duplicate"), _("Duplicate this node"));
    menu->Append(tbNODE_MENU_PARTIAL_SAVE, _("Partially Save"), _("Save the configuration of the selected nodes in a partially file"));
    if (!IsOnlineState(m_State))
        return;
    menu->Append(tbNODE_MENU_UPDATE_SETTINGS, _("Update Settings"), _("Update this item with the latest settings"));
    // For example, "1.2.7" gives 127, which is below 207, so no submenu is added.
    if (GetSoftwareVersionNumber() < 207)
        return;
    auto* ports = new wxMenu();
    const PortList& list = GetPortList();
    // The loop stops at the end of the reserved id range, so ports beyond it get no entry. Each
    // entry's id minus tbNODE_MENU_VIEW_PORT is its index in the port list, which OnContextMenu
    // relies on.
    for (size_t i = 0; i < list.size() && tbNODE_MENU_VIEW_PORT + (int)i <= tbNODE_MENU_VIEW_PORT_LAST; ++i)
    {
        const int id = tbNODE_MENU_VIEW_PORT + (int)i;
        ports->Append(id, wxString::Format(_("View Port %d"), (int)i + 1), _("View the values currently coming out of this port"));
        // A port that cannot take over stays listed but disabled, so the numbering keeps matching
        // the list index.
        ports->Enable(id, list[i]->CanTakeOver());
    }
    menu->AppendSubMenu(ports, _("View Output"), wxString());
}

void tbRVTNode::OnContextMenu(wxCommandEvent& event, wxWindow* window)
{
    const int id = event.GetId();
    // A port-view id maps back to a list index by subtraction. The index is checked against the
    // list's size at click time before use.
    if (id >= tbNODE_MENU_VIEW_PORT && id <= tbNODE_MENU_VIEW_PORT_LAST)
    {
        if (id - tbNODE_MENU_VIEW_PORT < (int)GetPortList().size())
            ViewPortOutput(id - tbNODE_MENU_VIEW_PORT, window);
        return;
    }
    switch (id)
    {
    case tbNODE_MENU_UPDATE_SETTINGS: StartProgram(); return;
    case tbNODE_MENU_REPLACE: ReplaceNode(window); return;
    case tbNODE_MENU_SAVE_TEMPLATE: SaveTemplateDialog(window); return;
    case tbNODE_MENU_LOAD_TEMPLATE: LoadTemplateDialog(window); return;
    case tbNODE_MENU_DUPLICATE: Duplicate(); return;
    case tbNODE_MENU_PARTIAL_SAVE:
        if (g_MainFrame)
        {
            // The command is sent to the main frame as a menu event of its own. With no main
            // frame, nothing happens.
            wxCommandEvent save(wxEVT_MENU, kPartialSaveCommand);
            g_MainFrame->GetEventHandler()->ProcessEvent(save);
        }
        return;
    // These two ids are consumed here and never reach the base handler.
    case 6101:
    case 6108: return;
    // Any id not handled above goes to the generic network item menu.
    default: tbNetworkItem::OnContextMenu(event, window);
    }
}

// Walks up the parents of the clicked window to the first tbTabPanel; without one, no view opens.
// For example, node "Stage" with port index 0 gets the tab title "View Stage, Port 1".
void tbRVTNode::ViewPortOutput(int portIndex, wxWindow* window)
{
    if (!GetListedPort(portIndex))
        return;
    tbTabPanel* panel = nullptr;
    for (wxWindow* w = window; w && !panel; w = w->GetParent())
        panel = dynamic_cast<tbTabPanel*>(w);
    if (!panel)
        return;
    const wxString title = wxT("View ") + m_Name.GetValue() + wxString::Format(wxT(", Port %d"), portIndex + 1);
    panel->InsertTab(tbUniverseCanvas::MakePortView(panel, title, this, portIndex), wxString(), -1);
}

wxString tbRVTNode::GetHtmlRow()
{
    // One row is added per Describe line, after the item's own row, with an empty first cell so
    // the port text sits under the item's second column.
    wxString row = tbNetworkItem::GetHtmlRow();
    // Aliases are user text: escaped like the item's own cells.
    for (const wxString& line : Describe())
        row << wxT("<tr><td></td><td>") << pqPoolPrint::EscapeHtml(line) << wxT("</td></tr>\n");
    return row;
}

// Each enabled old port goes to the first new port that is neither taken nor enabled and whose
// kind fits. The same kind copies the whole setting; between an in/out port and a bidirectional
// one the port string is converted. An old port that finds no fitting new port is dropped.
void tbRVTNode::MovePortSettings(const PortList& from, const PortList& to)
{
    std::vector<bool> taken(to.size(), false);
    for (tbBasePortProperty* old : from)
    {
        if (!old->IsEnabled())
            continue;
        for (size_t i = 0; i < to.size(); ++i)
        {
            tbBasePortProperty* port = to[i];
            if (taken[i] || port->IsEnabled())
                continue;
            const uint32_t oldKind = old->m_PortKind;
            // -1 never equals a port kind, so a non-bidirectional old port only fits an in/out
            // port of its own kind.
            const int oldType = oldKind == tbPORT_KIND_BIDIRECTIONAL ? old->GetBidirectionalType() : -1;
            bool snapshot = false;
            wxString text;
            bool useText = false;
            switch (port->m_PortKind)
            {
            case tbPORT_KIND_INPUT:
            case tbPORT_KIND_OUTPUT:
                if (oldKind == port->m_PortKind)
                    snapshot = true;
                else if (oldType == (int)port->m_PortKind)
                {
                    // This is the reverse of the conversion below: a bidirectional string such as
                    // "i,…" loses everything up to its first comma.
                    text = old->GetPortString().AfterFirst(wxT(','));
                    useText = true;
                }
                break;
            case tbPORT_KIND_BIDIRECTIONAL:
                if (oldKind == tbPORT_KIND_BIDIRECTIONAL)
                    snapshot = true;
                else
                {
                    // Any old kind other than input gets the "o," prefix.
                    text = (oldKind == tbPORT_KIND_INPUT ? wxT("i,") : wxT("o,")) + old->GetPortString();
                    useText = true;
                }
                break;
            }
            if (!snapshot && !useText)
                continue;  // no row fits: the next new port
            if (snapshot)
                port->TakeSettingsOf(*old);
            else
                port->FromPortString(text);
            // Marking the slot keeps two old ports from landing on one new port. The break moves
            // on to the next old port.
            taken[i] = true;
            break;
        }
    }
}

// The new item takes over the name, id, position, colour and note. Port settings move only when
// the new item is itself a tbRVTNode. The new item enters the pool before this node leaves it.
// Both a cancelled wizard and a missing pool leave this node untouched.
void tbRVTNode::ReplaceNode(wxWindow* parent)
{
    const wxString title = wxT("Replace ") + m_ItemType.GetValue() + wxT(" \"") + m_Name.GetValue() + wxT("\"");
    auto* wizard = new tbNetworkItemWizard(parent, true);
    wizard->SetTitle(title);
    const bool ran = wizard->Run();
    // The item is taken from the wizard only on OK, so on cancel the wizard still owns any item it
    // built.
    tbNetworkItem* item = ran && wizard->GetReturnCode() == wxID_OK ? wizard->TakeNewItem() : nullptr;
    if (!item || !g_Pool)
    {
        delete item;
        wizard->Destroy();
        return;
    }
    item->m_Name.SetValue(m_Name.GetValue());
    item->m_Id.SetValue(m_Id.GetValue());
    double x = 0, y = 0;
    // GetPosition fills doubles while SetPosition takes floats, so the coordinates are narrowed
    // here.
    GetPosition(x, y);
    item->SetPosition(false, (float)x, (float)y);
    item->m_Colour.SetColour(m_Colour.GetColour());
    item->m_Note.SetValue(m_Note.GetValue());
    if (auto* node = dynamic_cast<tbRVTNode*>(item))
        MovePortSettings(GetPortList(), node->GetPortList());

    // The replacement starts in the loaded state rather than copying this node's state.
    item->m_State = tbNETWORK_ITEM_LOADED;
    g_Pool->Add(item, true);
    // This node is deselected before it leaves the pool.
    SetSelected(false, true);
    g_Pool->Remove(this, true, true);
    // The lambda holds only the raw pointer. The deletion runs from the event loop once this
    // handler and its callers have returned.
    wxTheApp->CallAfter([node = this] { DeleteReplacedNode(node); });

    // The message outlives this node: the main frame keeps it.
    auto* warning = new pqMessageDialog(g_MainFrame, -1, _("Warning"), _("Please check the port configuration"), wxOK, GetLogoMedium());
    if (g_MainFrame)
        g_MainFrame->m_DialogList.Add(warning, true);
    else
        warning->Show();
    // The wizard is disposed of through Destroy on every path, after the item has been taken from
    // it.
    wizard->Destroy();
}
