// The third-generation switch: its switch ports, its slave units (found,
// lost, saved and loaded with the switch), its context menu and list cell,
// and the announcements' link states.
#include "common/NetworkItems/SwitchBases.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/ModelPorts.h"
#include "common/NetworkItems/SwitchBlock.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"

#include <wx/listbase.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTSwitchV3, tbRVTNodeV3);

tbRVTSwitchV3::tbRVTSwitchV3()
{
    m_Id.SetFlags(pqPROPERTY_KEY);
    m_ControlCategory.Init(this, _("Control"));
    AddProperty(&m_ControlCategory);
    m_ControlVlan.Init(this, _("Control VLAN"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, 1);
    AddProperty(&m_ControlVlan);
    m_PresetMask = 0;
    // RDM cycles run over the slave units' ports.
    m_RdmCapable = true;
    m_IsGeneration3 = true;
}

tbRVTSwitchV3::~tbRVTSwitchV3()
{
    // The port list lets the units' ports go before their nodes do; no
    // listener hears of it from a switch being destroyed.
    const int units = m_UnitCount;
    m_UnitCount = 0;
    BuildPortArray();
    for (int i = units; i-- > 0;)
        DropUnit(i);
    tbRemoveMemberProperties(this, m_SwitchPorts, 18);
    tbRemoveMemberProperty(this, &m_ControlVlan);
    tbRemoveMemberProperty(this, &m_ControlCategory);
    m_PortList.clear();
    m_PortArray.clear();
}

void tbRVTSwitchV3::AddSwitchPorts(int first, int count, const wxString& format, uint32_t optionMask,
                                   int32_t partners)
{
    // The bound first + i < 18 keeps writes inside m_SwitchPorts. For example, first 16 with count
    // 4 creates only members 16 and 17, labelled 1 and 2 by the format.
    for (int i = 0; i < count && first + i < 18; ++i)
    {
        tbSwitchGBPortProperty& port = m_SwitchPorts[first + i];
        port.Create(this, wxString::Format(format, i + 1), optionMask, pqPROPERTY_TELL_OWNER, partners);
        AddPropertyToCategory(&port, wxT("Port"));
    }
}

// ------------------------------------------------------------ ports

tbSwitchGBPortProperty* tbRVTSwitchV3::GetSwitchPort(int index)
{
    // Both bounds are checked: an index below m_PortCount may still lie past the end of the built
    // array.
    if (index < 0 || index >= m_PortCount || (size_t)index >= m_PortArray.size())
        return nullptr;
    return dynamic_cast<tbSwitchGBPortProperty*>(m_PortArray[(size_t)index]);
}

tbRVTNode* tbRVTSwitchV3::GetUnitNode(int index) const
{
    return index >= 0 && index < m_UnitCount ? m_Units[index].m_Node : nullptr;
}

tbBasePortProperty* tbRVTSwitchV3::GetPort(int address) const
{
    // Worked example: address 0x23 means unit 2, port 3. It resolves through m_Units[1] only if at
    // least two units exist and unit 2 last reported more than three ports. Unit 0 is never a unit
    // address.
    const int unit = (address >> 4) & 0x0F;
    const int port = address & 0x0F;
    if (address < 0 || address > 0xFF || unit == 0 || unit > m_UnitCount)
        return nullptr;
    tbRVTNode* node = m_Units[unit - 1].m_Node;
    // Ports past the count the unit last reported stay hidden even when the node has them.
    if (!node || port >= m_PortCounts[unit - 1])
        return nullptr;
    return node->GetPort(port);
}

void tbRVTSwitchV3::BuildPortArray()
{
    PortList ports;
    for (int u = 0; u < m_UnitCount; ++u)
        if (tbRVTNode* node = m_Units[u].m_Node)
            for (int i = 0; i < m_PortCounts[u]; ++i)
                if (tbBasePortProperty* port = node->GetPort(i))
                    ports.push_back(port);
    {
        // The take-over thread walks this list under the item list's lock.
        tbSingleTypeList::ChangeLock lock(g_NetworkItemList);
        // The list is built outside the lock so the lock only covers the swap and the revision
        // count.
        m_UnitPortList.swap(ports);
        ++ms_PortListRevision;
    }
    tbRVTNodeV3::BuildPortArray();
}

int tbRVTSwitchV3::FindNextRdmPort(int after)
{
    // -2 passes through unchanged. Any other negative value starts the search at unit 1, port 0
    // (0x10).
    if (after == -2)
        return -2;
    int address = after < 0 ? 0x10 : after + 1;
    // Past the last port of a unit the next unit's first port.
    while (address <= 0xFF)
    {
        const int unit = address >> 4;
        if (unit == 0 || unit > m_UnitCount)
            return -1;
        // For example, with unit 1 reporting 3 ports, the step after 0x12 lands on 0x13. That is
        // past its count, so the search jumps to 0x20. Past the last unit, the search ends with
        // -1.
        if ((address & 0x0F) >= m_PortCounts[unit - 1])
        {
            address = (unit + 1) << 4;
            continue;
        }
        tbBasePortProperty* port = GetPort(address);
        if (!port)
            return -1;
        // Only output ports whose RDM mode is above zero are returned; inputs are stepped over.
        if (port->m_RdmMode > 0 && port->IsOutput())
            return address;
        ++address;
    }
    return -1;
}

uint32_t tbRVTSwitchV3::GetUniverseRole(uint32_t number, uint32_t kind)
{
    // The first unit reporting a nonzero role decides; later units are not asked.
    for (int u = 0; u < m_UnitCount; ++u)
        if (tbRVTNode* node = m_Units[u].m_Node)
            if (const uint32_t role = node->GetUniverseRole(number, kind))
                return role;
    return 0;
}

// ------------------------------------------------------------ units

wxString tbRVTSwitchV3::UnitName(int index)
{
    return wxString::Format(wxT("Unit %c"), (char)('A' + index));
}

int tbRVTSwitchV3::UnitNibble(const uint8_t* block, int unit)
{
    // Each byte holds two units, the even unit in the low nibble. For example, unit 3 is the high
    // nibble of byte 1346 + 1 = 1347.
    const uint8_t byte = block[tbSWITCH_V3_UNIT_NIBBLES + (uint32_t)unit / 2];
    return unit % 2 == 0 ? byte & 0x0F : byte >> 4;
}

void tbRVTSwitchV3::AddSlaveUnit(tbRVTNode* node, bool ask)
{
    if (!node)
        return;
    if (m_UnitCount >= tbSWITCH_MAX_UNITS)
    {
        if (ask)
            pqMessageBox(_("Too much slave units for this master. Please select a different master unit."),
                         wxT("Message"), wxOK);
        else if (g_Log && !m_TooManyUnitsLogged)
            g_Log->AddLog(_("Too much slave units for this master."), this, false);
        // The flag is set only for refusals from replies, so each refusal by the user still shows
        // its box, while repeated refusals from replies log one line.
        m_TooManyUnitsLogged = m_TooManyUnitsLogged || !ask;
        // Both refusal paths delete the node, so callers must not use it after a refused call.
        delete node;
        return;
    }
    const int i = m_UnitCount;
    const wxString name = UnitName(i);
    // The unit takes over the node's first eight ports: a node without them
    // is refused whole, and is nobody's to keep.
    const int32_t missing = tbSlaveNodeProperty::FirstMissingPort(node, 8);
    // A non-negative result is the zero-based index of the first missing port, logged 1-based.
    if (missing >= 0)
    {
        if (g_Log)
            g_Log->AddLog(wxString::Format(_("%s: the unit has no bidirectional port %d"), name, missing + 1), this,
                          false);
        delete node;
        return;
    }
    m_UnitCategories[i].Init(this, name);
    AddProperty(&m_UnitCategories[i]);
    // From here the unit owns the node; DropUnit is where it is deleted.
    m_Units[i].Create(this, name, node, 512, 8, i);
    AddProperty(&m_Units[i]);
    // The unit's ports are named after the unit, not after its category key.
    m_Units[i].SetName(name);
    // The count rises only once the unit's properties exist. A unit loaded from file still
    // contributes no ports until a block reports its port count.
    ++m_UnitCount;
    BuildPortArray();
}

void tbRVTSwitchV3::DropUnit(int index)
{
    // Undo entries name the unit's slot: a new unit at the same letter
    // must not get this one's ports back.
    pqForgetUndoStates(&m_Units[index]);
    tbRVTNode* node = m_Units[index].m_Node;
    m_Units[index].ForgetNode();
    delete node;
    RemoveProperty(&m_Units[index]);
    RemoveProperty(&m_UnitCategories[index]);
}

void tbRVTSwitchV3::RemoveLastSlaveUnit()
{
    if (m_UnitCount < 1)
        return;
    // Decrementing first and zeroing the port count make BuildPortArray leave out this unit's
    // ports before DropUnit deletes its node.
    --m_UnitCount;
    m_PortCounts[m_UnitCount] = 0;
    // The port list drops the unit's ports before its node goes.
    BuildPortArray();
    DropUnit(m_UnitCount);
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void tbRVTSwitchV3::UpdateSlave(const uint8_t* block)
{
    for (int i = 0; i < tbSWITCH_MAX_UNITS; ++i)
    {
        const int n = UnitNibble(block, i);
        const int o = m_PortCounts[i];
        // A zero nibble clears the unit's gap bit, so a later report after a gap is logged again.
        if (n == 0)
            m_GapLogged &= (uint16_t)~(1u << i);
        m_PortCounts[i] = n;
        tbRVTNode* node = i < m_UnitCount ? m_Units[i].m_Node : nullptr;
        // Old count o against new count n: an unchanged nonzero count marks the node online, and a
        // drop marks it lost and relabels. A rise from zero re-verifies a known unit, adds the
        // next unit, or, past a gap, is refused. A rise between two nonzero counts changes only
        // the stored count.
        if (o != 0 && n == o)
        {
            if (node)
                node->m_State = tbNETWORK_ITEM_ONLINE;
        }
        else if (o != 0 && n < o)
        {
            if (node)
                node->m_State = tbNETWORK_ITEM_LOST;
            UpdateUnitStates();
            if (g_Log)
                g_Log->AddLog(_("Lost Slave"), this, true);
        }
        else if (o == 0 && n != 0)
        {
            if (node)
            {
                node->m_State = tbNETWORK_ITEM_ONLINE;
                StartVerify();
            }
            else if (i == m_UnitCount)
            {
                AddSlaveUnit(new tbRVTHarrier(), false);
                if (m_State == tbNETWORK_ITEM_ONLINE)
                    StartRead();
            }
            else
            {
                // A unit reported after a gap would take another unit's
                // letter: it is logged (once while the gap lasts) and
                // counted again once the gap closes.
                m_PortCounts[i] = 0;
                if (g_Log && !(m_GapLogged & (1u << i)))
                    g_Log->AddLog(wxString::Format(_("Slave %s reported while %s is absent"), UnitName(i),
                                                   UnitName(m_UnitCount)),
                                  this, false);
                m_GapLogged |= (uint16_t)(1u << i);
                continue;
            }
            if (g_Log)
                g_Log->AddLog(_("Detected Slave"), this, false);
        }
    }
    // The rebuild happens once, after every unit's count has been taken.
    BuildPortArray();
}

void tbRVTSwitchV3::UpdateUnitStates()
{
    bool changed = false;
    for (int i = 0; i < m_UnitCount; ++i)
    {
        tbRVTNode* node = m_Units[i].m_Node;
        if (!node)
            continue;
        wxString label;
        // Other node states leave the label as it is; for example, the loaded-from-file label
        // stays until the node is marked online or lost.
        if (node->m_State == tbNETWORK_ITEM_ONLINE)
            label = UnitName(i);
        else if (node->m_State == tbNETWORK_ITEM_LOST)
            label = UnitName(i) + _(" - LOST -");
        else
            continue;
        if (m_UnitCategories[i].GetLabel() != label)
        {
            m_UnitCategories[i].SetLabel(label);
            changed = true;
        }
    }
    bool allOnline = true;
    for (int i = 0; i < m_UnitCount && m_Units[i].m_Node; ++i)
        if (m_Units[i].m_Node->m_State != tbNETWORK_ITEM_ONLINE)
            allOnline = false;
    // The switch moves only between online and unit missing. With no units it counts as all
    // online, while a lost or loaded unit moves it to unit missing from any other state.
    if (allOnline && m_State == tbNETWORK_ITEM_UNIT_MISSING)
    {
        m_State = tbNETWORK_ITEM_ONLINE;
        changed = true;
    }
    else if (!allOnline && m_State != tbNETWORK_ITEM_UNIT_MISSING)
    {
        m_State = tbNETWORK_ITEM_UNIT_MISSING;
        changed = true;
    }
    if (changed)
        NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

// ------------------------------------------------------------ show file, lists, menu

void tbRVTSwitchV3::LoadExtraXml(wxXmlNode* element)
{
    tbRVTNodeV3::LoadExtraXml(element);
    if (!element)
        return;
    // Existing units keep their letters and loading continues at the next one. Saved units are
    // matched in letter order while walking the children, so after Unit A only Unit B's key
    // matches.
    int index = m_UnitCount;
    wxString target = pqObjectWithProperties::MakeKey(UnitName(index));
    for (wxXmlNode* child = element->GetChildren(); child && index < tbSWITCH_MAX_UNITS; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != target)
            continue;
        wxXmlNode* nodeElement = child->GetChildren();
        while (nodeElement && nodeElement->GetType() != wxXML_ELEMENT_NODE)
            nodeElement = nodeElement->GetNext();
        // Loading stops at the first saved unit without a node element, with an unknown type, or
        // refused, so no later unit can take a wrong letter.
        if (!nodeElement)
            return;
        tbNetworkItem* item = CreateNetworkItemByTypeName(GetItemTypeAttribute(nodeElement));
        tbRVTNode* node = dynamic_cast<tbRVTNode*>(item);
        if (!node)
        {
            delete item;
            return;
        }
        AddSlaveUnit(node);
        // A refused node has already been deleted by AddSlaveUnit and must not be loaded.
        if (m_UnitCount != index + 1)
            return;
        node->LoadFromXml(nodeElement);
        node->m_State = tbNETWORK_ITEM_LOADED;
        m_UnitCategories[index].SetLabel(UnitName(index) + _(" - LOADED FROM FILE -"));
        ++index;
        target = pqObjectWithProperties::MakeKey(UnitName(index));
    }
}

void tbRVTSwitchV3::GetCellInfo(const wxString& name, wxListItem& cell)
{
    tbRVTNodeV3::GetCellInfo(name, cell);
    if (name == wxT("GenericID") && m_State == tbNETWORK_ITEM_UNIT_MISSING)
        cell.SetImage(2);
}

void tbRVTSwitchV3::AppendContextMenu(wxMenu* menu)
{
    // The entry appears only while a unit exists; its id comes back through OnContextMenu.
    if (menu && m_UnitCount > 0)
        menu->Append(tbSWITCH_MENU_REMOVE_UNIT, _("Remove Last Slave Unit"),
                     _("Remove the last slave unit from this switch"));
    tbRVTNodeV3::AppendContextMenu(menu);
}

void tbRVTSwitchV3::OnContextMenu(wxCommandEvent& event, wxWindow* window)
{
    if (event.GetId() == tbSWITCH_MENU_REMOVE_UNIT)
        RemoveLastSlaveUnit();
    else
        tbRVTNodeV3::OnContextMenu(event, window);
}

// ------------------------------------------------------------ announcements

void tbRVTSwitchV3::ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length)
{
    // Items of any other type are ignored.
    if (tbRVTSwitchV3* sw = dynamic_cast<tbRVTSwitchV3*>(item))
        sw->ParseAnnouncement(packet, length);
}

void tbRVTSwitchV3::ParseAnnouncement(const uint8_t* packet, uint32_t length)
{
    // Unit missing counts as online here, so a switch with a lost unit keeps logging link changes
    // rather than re-verifying.
    if (m_State != tbNETWORK_ITEM_ONLINE && m_State != tbNETWORK_ITEM_UNIT_MISSING)
    {
        StartVerify();
        return;
    }
    // At least one link-state byte must follow the port count byte.
    if (!packet || length <= tbSWITCH_ANNOUNCEMENT_LINKS)
        return;
    // The count is cut to the store and to the datagram.
    const int count = std::min<int>({(int)packet[tbSWITCH_ANNOUNCEMENT_PORTS], (int)sizeof(m_LinkStates),
                                     (int)(length - tbSWITCH_ANNOUNCEMENT_LINKS)});
    const uint8_t* announced = packet + tbSWITCH_ANNOUNCEMENT_LINKS;
    // When the states match, nothing is logged or stored.
    if (count == 0 || std::memcmp(announced, m_LinkStates, (size_t)count) == 0)
        return;
    if (g_Log)
        for (const wxString& line :
             tbSwitchBlock::LinkStateLines([this](int i) { return GetSwitchPort(i); }, m_LinkStates, announced, count))
            g_Log->AddLog(line, this, false);
    // Only the first count entries are replaced; entries past a shorter announcement keep their
    // last values.
    std::memcpy(m_LinkStates, announced, (size_t)count);
}
