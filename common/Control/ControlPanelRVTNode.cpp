/*
 * Shows a scrolled page for one network node. Identify and Test Connection act on every selected
 * node in the show, and one row per port handles RDM enable and discovery, up to kMaxRows rows.
 * SetNode makes rows on demand, never removes them, and hides any beyond the node's port count.
 * Rows map to port numbers, with unit-nibble numbering for the third-generation switch class. The
 * event tables turn a button id into a row by subtracting the range's base. The Falcon page adds
 * eight Test Port buttons that send a cable test to one port.
 */
#include "common/Control/ControlPanelRVTNode.h"

#include "Library/Object/Pool.h"
#include "common/Control/PageLabel.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelRVTNode, wxScrolledWindow);
wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelRVTFalcon, tbControlPanelRVTNode);

// Each button range spans kMaxRows ids, so the id minus its base is the row index.
wxBEGIN_EVENT_TABLE(tbControlPanelRVTNode, wxScrolledWindow)
    EVT_BUTTON(tbControlPanelRVTNode::ID_IDENTIFY, tbControlPanelRVTNode::IdentifySelected)
    EVT_BUTTON(tbControlPanelRVTNode::ID_TEST_CONNECTION, tbControlPanelRVTNode::TestSelected)
    EVT_COMMAND_RANGE(tbControlPanelRVTNode::ID_RDM, tbControlPanelRVTNode::ID_RDM + tbControlPanelRVTNode::kMaxRows - 1,
                      wxEVT_BUTTON, tbControlPanelRVTNode::ToggleRdm)
    EVT_COMMAND_RANGE(tbControlPanelRVTNode::ID_DISCOVERY,
                      tbControlPanelRVTNode::ID_DISCOVERY + tbControlPanelRVTNode::kMaxRows - 1, wxEVT_BUTTON,
                      tbControlPanelRVTNode::OnRdmDiscovery)
    EVT_COMMAND_RANGE(tbControlPanelRVTNode::ID_ADDITIONAL_DISCOVERY,
                      tbControlPanelRVTNode::ID_ADDITIONAL_DISCOVERY + tbControlPanelRVTNode::kMaxRows - 1, wxEVT_BUTTON,
                      tbControlPanelRVTNode::OnRdmAdditionalDiscovery)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(tbControlPanelRVTFalcon, tbControlPanelRVTNode)
    EVT_COMMAND_RANGE(tbControlPanelRVTFalcon::ID_TEST_PORT, tbControlPanelRVTFalcon::ID_TEST_PORT + 7, wxEVT_BUTTON,
                      tbControlPanelRVTFalcon::OnTestPort)
wxEND_EVENT_TABLE()

tbControlPanelRVTNode::tbControlPanelRVTNode() = default;

tbControlPanelRVTNode::tbControlPanelRVTNode(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, wxT("panel"))
{
    m_MainSizer = new wxBoxSizer(wxVERTICAL);
    m_Title = tbMakePageTitle(this);
    m_MainSizer->Add(m_Title, 0, wxEXPAND, 0);
    m_MainSizer->Add(new wxButton(this, ID_IDENTIFY, _("Identify")), 0, wxALL, 5);
    m_MainSizer->Add(new wxButton(this, ID_TEST_CONNECTION, _("Test Connection")), 0, wxALL, 5);
    SetSizer(m_MainSizer);
    // The scroll rate matches the 20-pixel steps that LayoutPage relies on.
    SetScrollRate(20, 20);
    LayoutPage();
    Scroll(0, 0);
}

void tbControlPanelRVTNode::LayoutPage()
{
    // The page scrolls 20 pixels a step over all of its rows (a fixed
    // virtual size would leave the lower rows of a large switch out of reach).
    Layout();
    FitInside();
}

// ------------------------------------------------------------------ showing

void tbControlPanelRVTNode::SetNode(tbRVTNode* node)
{
    // With no node, the previous node, title and rows stay as they were; only the layout is
    // refreshed.
    if (!node)
    {
        LayoutPage();
        return;
    }
    m_Node.Set(node);
    // A node that is not RDM-capable shows no port rows; otherwise the row count is its port
    // count, capped at kMaxRows.
    const int rows = node->m_RdmCapable ? (int)std::min<size_t>(node->GetPortList().size(), kMaxRows) : 0;
    m_Title->SetLabel(node->GetName());
    // Rows only grow; surplus rows are hidden in the loop below rather than destroyed.
    if (rows > m_RowCount)
        CreatePortRows(rows);
    for (int i = 0; i < m_RowCount; ++i)
    {
        // The recursive flag also hides or shows each row's label and buttons.
        m_MainSizer->Show(m_PortRows[i], i < rows, true);
        if (i < rows)
            UpdateRdmButtons(i);
    }
    UpdatePortLabels();
    LayoutPage();
}

// New rows start hidden, for SetNode to show. Their plain "Port n" labels may be renamed by
// UpdatePortLabels.
void tbControlPanelRVTNode::CreatePortRows(int count)
{
    for (int i = m_RowCount; i < count && i < kMaxRows; ++i)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_PortLabels[i] = tbMakePageLabel(this, wxString::Format(wxT("Port %d"), i + 1));
        row->Add(m_PortLabels[i], 0, wxALIGN_CENTRE_VERTICAL, 0);
        m_RdmButtons[i] = new wxButton(this, ID_RDM + i, _("Enable RDM"));
        m_DiscoveryButtons[i] = new wxButton(this, ID_DISCOVERY + i, _("RDM Disc."));
        m_AdditionalDiscoveryButtons[i] = new wxButton(this, ID_ADDITIONAL_DISCOVERY + i, _("RDM Add. Disc."));
        for (wxButton* b : {m_RdmButtons[i], m_DiscoveryButtons[i], m_AdditionalDiscoveryButtons[i]})
            row->Add(b, 0, wxALL, 5);
        m_MainSizer->Add(row, 0, 0, 0);
        m_PortRows[i] = row;
        m_MainSizer->Show(row, false, true);
    }
    m_RowCount = std::min(count, kMaxRows);
}

// Detected by the runtime class name, so subclasses of that switch class do not match.
bool tbControlPanelRVTNode::HasUnitPorts() const
{
    const tbRVTNode* node = m_Node;
    return node && wxString(node->GetClassInfo()->GetClassName()) == wxT("tbRVTSwitchV3");
}

// Example: row 10 is unit 2, port 2, giving (2 << 4) | 2 = 34; row 3 gives 0x13 = 19. Other nodes
// use the row index itself.
int tbControlPanelRVTNode::RowPortNumber(int row) const
{
    // A third-generation switch numbers its ports by unit (high nibble, from
    // 1) and port within the unit; its rows go eight to a unit.
    return HasUnitPorts() ? (row / 8 + 1) << 4 | row % 8 : row;
}

void tbControlPanelRVTNode::UpdatePortLabels()
{
    // The third-generation switches name their rows by unit letter and port.
    const bool unitPorts = HasUnitPorts();
    // Example: row 10 becomes "Port B-3" on a unit switch and "Port 11" otherwise.
    for (int i = 0; i < m_RowCount; ++i)
        tbSetPageLabel(m_PortLabels[i], unitPorts ? wxString::Format(wxT("Port %c-%d"), (char)('A' + i / 8), i % 8 + 1)
                                                  : wxString::Format(wxT("Port %d"), i + 1));
}

tbBasePortProperty* tbControlPanelRVTNode::RowPort(int row) const
{
    tbRVTNode* node = m_Node;
    return node ? node->GetPort(RowPortNumber(row)) : nullptr;
}

// The discovery buttons are enabled only while the port's RDM control is on.
void tbControlPanelRVTNode::UpdateRdmButtons(int row)
{
    if (row < 0 || row >= m_RowCount)
        return;
    tbBasePortProperty* port = RowPort(row);
    if (!port)
        return;
    const bool on = port->m_RdmControl != 0;
    m_RdmButtons[row]->SetLabel(on ? wxT("Disable RDM") : wxT("Enable RDM"));
    m_DiscoveryButtons[row]->Enable(on);
    m_AdditionalDiscoveryButtons[row]->Enable(on);
}

// ------------------------------------------------------------------ commands

std::vector<tbRVTNode*> tbControlPanelRVTNode::SelectedNativeItems()
{
    std::vector<tbRVTNode*> nodes;
    if (!g_Pool)
        return nodes;
    pqObjectWithPropertiesPool items;
    g_Pool->GetFiltered(&items, wxT("GenericDescription==Network Item"));
    for (pqObjectWithProperties* o : items)
    {
        auto* item = dynamic_cast<tbNetworkItem*>(o);
        if (item && item->IsSelected() && item->IsRVTNode())
            if (auto* node = dynamic_cast<tbRVTNode*>(item))
                nodes.push_back(node);
    }
    return nodes;
}

void tbControlPanelRVTNode::IdentifySelected(wxCommandEvent&)
{
    for (tbRVTNode* node : SelectedNativeItems())
        node->Identify();
}

void tbControlPanelRVTNode::TestSelected(wxCommandEvent&)
{
    for (tbRVTNode* node : SelectedNativeItems())
        node->StartConnectionTest();
}

// Mode 0 turns RDM off and mode 1 turns it on. RowPort has already confirmed the node exists.
void tbControlPanelRVTNode::ToggleRdm(wxCommandEvent& event)
{
    const int row = event.GetId() - ID_RDM;
    tbBasePortProperty* port = RowPort(row);
    if (!port)
        return;
    if (port->m_RdmControl != 0)
        m_Node->ControlRdmPort(0, RowPortNumber(row));
    else
    {
        // The node sends no mode but off while RDM is off for the program.
        g_RdmEnabled = true;
        m_Node->ControlRdmPort(1, RowPortNumber(row));
    }
    UpdateRdmButtons(row);
}

// The program-wide RDM flag is set before the port is checked, so it is set even for a row without
// a port.
void tbControlPanelRVTNode::Discover(int row, uint32_t mode)
{
    if (!m_Node.Get())
        return;
    g_RdmEnabled = true;
    if (!RowPort(row))
        return;
    m_Node->ControlRdmPort(mode, RowPortNumber(row));
    UpdateRdmButtons(row);
}

void tbControlPanelRVTNode::OnRdmDiscovery(wxCommandEvent& event)
{
    // Mode 3 is plain discovery.
    Discover(event.GetId() - ID_DISCOVERY, 3);
}

void tbControlPanelRVTNode::OnRdmAdditionalDiscovery(wxCommandEvent& event)
{
    // Mode 4 is additional discovery.
    Discover(event.GetId() - ID_ADDITIONAL_DISCOVERY, 4);
}

// ------------------------------------------------------------------ switch page

tbControlPanelRVTFalcon::tbControlPanelRVTFalcon() = default;

tbControlPanelRVTFalcon::tbControlPanelRVTFalcon(wxWindow* parent) : tbControlPanelRVTNode(parent)
{
    // The eight Test Port buttons come after the base page's rows and buttons.
    for (int i = 0; i < 8; ++i)
        m_MainSizer->Add(new wxButton(this, ID_TEST_PORT + i, wxString::Format(_("Test Port %d"), i + 1)), 0, wxALL, 5);
    LayoutPage();
}

void tbControlPanelRVTFalcon::OnTestPort(wxCommandEvent& event)
{
    // The button's offset, 0 to 7, is sent as the port index; a node that is not a Falcon ignores
    // the press.
    if (auto* falcon = dynamic_cast<tbRVTFalcon*>(m_Node.Get()))
        falcon->SendCableTest((uint8_t)(event.GetId() - ID_TEST_PORT));
}
