/*
 * Wraps one slave unit as a grid property that borrows the unit node's bidirectional ports.
 * CreatePorts checks that the node has enough of them and recreates each under the master's owner,
 * with an index that encodes unit and port. It also caches every name the unit answers for. Rows,
 * edits, saving, undo and the summary text all go to those ports by index, so m_Node, m_PortCount
 * and the cached names must change together, as ForgetNode does.
 */
#include "common/CustomProperties/SlaveNodeProperty.h"

#include "Library/Object/DebugPrint.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/TembraLog.h"

#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>

#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(tbSlaveNodeProperty, pqObject);

tbSlaveNodeProperty::tbSlaveNodeProperty()
{
    // With no owner or node nothing is taken: m_PortCount becomes 8 but the node stays null, so
    // port lookups return null and no names are cached.
    CreatePorts(nullptr, wxString(), nullptr, 0, 8);
}

tbSlaveNodeProperty::~tbSlaveNodeProperty()
{
    // Its snapshots are freed as its own (the base's hook frees nothing).
    pqForgetUndoStates(this);
}

tbSlaveNodeProperty::tbSlaveNodeProperty(pqObjectWithProperties* owner, const wxString& name, tbRVTNode* node,
                                         uint32_t flags, int32_t portCount, int32_t slaveIndex)
{
    Create(owner, name, node, flags, portCount, slaveIndex);
}

tbSlaveNodeProperty* tbSlaveNodeProperty::Create(pqObjectWithProperties* owner, const wxString& name,
                                                 tbRVTNode* node, uint32_t flags, int32_t portCount,
                                                 int32_t slaveIndex)
{
    // Set before CreatePorts because PortIndex reads it for every port.
    m_SlaveIndex = slaveIndex;
    CreatePorts(owner, name, node, flags, portCount);
    return this;
}

int32_t tbSlaveNodeProperty::FirstMissingPort(tbRVTNode* node, int32_t count)
{
    // A null node counts as missing at port 0; a count of zero or less gives -1.
    for (int32_t i = 0; i < count; ++i)
        if (!node || !dynamic_cast<tbBidirectionalPortProperty*>(node->GetPort(i)))
            return i;
    return -1;
}

tbBidirectionalPortProperty* tbSlaveNodeProperty::GetUnitPort(int32_t i) const
{
    // Checked against m_PortCount, not the node's own list; a port of another type casts to null.
    if (!m_Node || i < 0 || i >= m_PortCount)
        return nullptr;
    return dynamic_cast<tbBidirectionalPortProperty*>(m_Node->GetPort(i));
}

void tbSlaveNodeProperty::CreatePorts(pqObjectWithProperties* owner, const wxString& name, tbRVTNode* node,
                                      uint32_t flags, int32_t portCount)
{
    m_Node = node;
    m_PortCount = portCount;
    m_SoftwareVersion = wxT("-");
    Init(owner, name, wxPG_LABEL_STRING, flags);
    SetName(name);
    if (!owner || !node || portCount < 1)
    {
        BuildChildNames();
        return;
    }
    // A unit node with fewer bidirectional ports than the unit's count would
    // leave ports unmanaged or index past its list: the unit takes none.
    const int32_t missing = FirstMissingPort(node, portCount);
    if (missing >= 0)
    {
        if (g_Log)
            g_Log->AddLog(wxString::Format(_("%s: the unit has no bidirectional port %d"), name, missing + 1), node,
                          false);
        m_Node = nullptr;
        m_PortCount = 0;
        BuildChildNames();
        return;
    }
    for (int32_t i = 0; i < portCount; ++i)
    {
        tbBidirectionalPortProperty* port = GetUnitPort(i);
        const wxString label = wxString::Format(wxT("Port %d"), i + 1);
        // The name is the unit's name followed directly by the label, e.g. "Slave 1Port 1"; unit
        // 1, port i=2 gets index 16 + 16 + 2 = 34.
        port->Create(owner, label, name + label, 3, 512, 1, PortIndex(m_SlaveIndex, i));
        port->m_SerialLedFlag = 1;
    }
    BuildChildNames();
}

void tbSlaveNodeProperty::ForgetNode()
{
    m_Node = nullptr;
    BuildChildNames();
}

void tbSlaveNodeProperty::BuildChildNames()
{
    // Cleared first so a node that went leaves no names; without a node HasChildName is false for
    // every name.
    m_ChildNames.Clear();
    if (!m_Node)
        return;
    m_ChildNames.Add(GetName());
    for (int32_t i = 0; i < m_PortCount; ++i)
    {
        tbBidirectionalPortProperty* port = GetUnitPort(i);
        if (!port)
            continue;
        m_ChildNames.Add(port->GetName());
        for (const wxString& child : port->GetChildNames())
            m_ChildNames.Add(port->GetName() + wxT(".") + child);
    }
}

bool tbSlaveNodeProperty::HasChildName(const wxString& name) const
{
    return m_ChildNames.Index(name) != wxNOT_FOUND;
}

namespace
{
void Colour(wxPGProperty* row, tbRVTNode* node)
{
    if (!row || !node)
        return;
    // Loaded units show a fixed grey, lost ones the system's grey text; other states keep the
    // grid's colours.
    if (node->m_State == tbNETWORK_ITEM_LOADED)
        row->SetTextColour(wxColour(150, 150, 150), wxPG_RECURSE);
    else if (node->m_State == tbNETWORK_ITEM_LOST)
        row->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT), wxPG_RECURSE);
}
}  // namespace

wxPGProperty* tbSlaveNodeProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The slave index goes into the row name, e.g. "Software Version2", so units' version rows get
    // distinct names.
    wxPGProperty* version = new wxStringProperty(_("Software Version"),
                                                 wxString::Format(_("Software Version%d"), m_SlaveIndex),
                                                 m_SoftwareVersion);
    if (grid)
        grid->Append(version);
    version->Enable(false);
    Colour(version, m_Node);
    wxPGProperty* last = version;
    for (int32_t i = 0; i < m_PortCount; ++i)
        if (tbBidirectionalPortProperty* port = GetUnitPort(i))
        {
            last = port->AddPropertyToPropertyGrid(grid);
            Colour(last, m_Node);
        }
    // The last row added: the last port's top row, or the version row when the unit has no port.
    return last;
}

void tbSlaveNodeProperty::SaveToXml(wxXmlNode* element)
{
    // The qualified call runs the base class's SaveToXml on the node, bypassing any override the
    // node has.
    if (m_Node && element)
        m_Node->pqObjectWithProperties::SaveToXml(element);
}

bool tbSlaveNodeProperty::SetValueFromGrid(wxPGProperty* row, pqProperty* previous)
{
    if (!row || !m_Node)
        return false;
    wxString key = GetName();
    // Blanks become underscores so the key compares with the row name in its XML form.
    key.Replace(wxT(" "), wxT("_"));
    const wxString name = MakeXmlName(row->GetName());
    if (!name.StartsWith(key))
        return false;
    // The port's name is the unit's name and its label; what follows the
    // unit's key up to the first "." is the label without its blank.
    const wxString label = name.Mid(key.length()).BeforeFirst(wxT('.'));
    // The first port whose label in XML form equals that text takes the edit; with no match
    // nothing changes.
    for (int32_t i = 0; i < m_PortCount; ++i)
        if (tbBidirectionalPortProperty* port = GetUnitPort(i))
            if (MakeXmlName(port->GetLabel()) == label)
                return port->SetValueFromGrid(row, previous);
    return false;
}

void* tbSlaveNodeProperty::CreateUndoState()
{
    // One slot per port index, null where a port is missing, so RestoreUndoState pairs snapshots
    // with ports by position.
    auto* states = new std::vector<void*>();
    for (int32_t i = 0; i < m_PortCount; ++i)
    {
        tbBidirectionalPortProperty* port = GetUnitPort(i);
        states->push_back(port ? port->CreateUndoState() : nullptr);
    }
    return states;
}

void tbSlaveNodeProperty::RestoreUndoState(void* saved)
{
    auto* states = static_cast<std::vector<void*>*>(saved);
    if (!states)
        return;
    // A snapshot past the current m_PortCount finds no port and is skipped.
    for (size_t i = 0; i < states->size(); ++i)
        if (tbBidirectionalPortProperty* port = GetUnitPort((int32_t)i))
            port->RestoreUndoState((*states)[i]);
}

void tbSlaveNodeProperty::DeleteUndoState(void* saved)
{
    auto* states = static_cast<std::vector<void*>*>(saved);
    if (!states)
        return;
    // The snapshots are the ports' own records; any port frees them.
    tbBidirectionalPortProperty freer;
    for (void* s : *states)
        if (s)
            freer.DeleteUndoState(s);
    delete states;
}

void tbSlaveNodeProperty::MergeGridValue(wxPGProperty*)
{
    // Only a debug print: no grid value is merged.
    DebugPrint(wxT("InvalidateCheck\n"));
}

wxString tbSlaveNodeProperty::GetValueAsString() const
{
    wxString text;
    // The ports' texts are joined with " | "; the result is empty without a node.
    for (int32_t i = 0; i < m_PortCount; ++i)
        if (tbBidirectionalPortProperty* port = GetUnitPort(i))
        {
            if (!text.empty())
                text += wxT(" | ");
            text += port->GetValueAsString();
        }
    return text;
}
