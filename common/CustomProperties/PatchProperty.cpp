/*
 * Holds one part of a fixture's patch: a mode (unpatched, universe with address, or node and port
 * with address) and its numbers. Texts typed into the grid are parsed into it, and the owner is
 * registered with the universes its fields name. The part is also saved to and read from the show
 * file, undone, copied and ordered. Typed text goes through ApplyPiece, which resolves the address
 * against the previous patch when one is given, moves the owner's universe registration through
 * MoveToUniverse, and marks the part and its parent modified through Touch. Instances come from
 * the huge-page block allocator.
 */
#include "common/CustomProperties/PatchProperty.h"

#include "Library/Object/DebugPrint.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/Platform/HugePageBlocks.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/xml/xml.h>

#include <climits>
#include <cstdint>
#include <tuple>

wxIMPLEMENT_DYNAMIC_CLASS(tbPatchProperty, pqObject);

// Accepts optional spaces around, an optional sign, at least one digit and an optional fraction
// that is dropped: " -12.7 " gives -12 and "5." gives 5, while "", "-", ".5" and "1e3" are
// refused.
bool tbReadPatchNumber(const wxString& text, int& value)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    size_t i = 0;
    bool negative = false;
    if (i < t.length() && (t[i] == wxT('-') || t[i] == wxT('+')))
    {
        negative = t[i] == wxT('-');
        ++i;
    }
    const size_t digitsFrom = i;
    int64_t number = 0;
    for (; i < t.length() && t[i] >= wxT('0') && t[i] <= wxT('9'); ++i)
    {
        number = number * 10 + (t[i].GetValue() - '0');
        // The limit is INT_MAX + 1 so "-2147483648" can still reach INT_MIN; a positive 2147483648
        // passes here and is refused by the range check below.
        if (number > (int64_t)INT_MAX + 1)
            return false;
    }
    if (i == digitsFrom)
        return false;
    if (i < t.length() && t[i] == wxT('.'))
    {
        ++i;
        while (i < t.length() && t[i] >= wxT('0') && t[i] <= wxT('9'))
            ++i;
    }
    if (i != t.length())
        return false;
    if (negative)
        number = -number;
    if (number > INT_MAX || number < INT_MIN)
        return false;
    value = (int)number;
    return true;
}

namespace
{
// tbUniverse::FindOrCreate, or the universe found before for the same piece
// while the universe list has not changed since (GUI thread: the list
// changes only there, so an unchanged revision means the universe is still
// in the list, and alive).
tbUniverse* FindUniverse(int id, int type, tbPatchFoundUniverse* found)
{
    // The cache is used only on the main thread, never for Orbalis universes and not while the
    // list is being cleared from here; otherwise each call goes to FindOrCreate.
    const bool usable = found && g_UniverseList && type != tbUNIVERSE_ORBALIS && wxThread::IsMain() &&
                        !g_UniverseList->IsBeingClearedHere();
    // A hit needs the same list, an unchanged revision and a universe that still has the asked id
    // and type.
    if (usable && found->m_Universe && found->m_List == g_UniverseList &&
        found->m_Revision == g_UniverseList->GetRevision() && found->m_Universe->GetId() == id &&
        found->m_Universe->GetType() == type)
        return found->m_Universe;
    tbUniverse* universe = tbUniverse::FindOrCreate(id, type);
    // The revision is stored after FindOrCreate, so a universe that call created is already
    // counted in it.
    if (usable)
        *found = tbPatchFoundUniverse{g_UniverseList, g_UniverseList->GetRevision(), universe};
    return universe;
}

// The universe list's names, read under its lock.
wxString UniverseName(int type, int id)
{
    // Without a universe list the default name is made from type and id alone.
    if (!g_UniverseList)
        return tbUniverse::MakeDefaultName(type, id);
    wxMutexLocker lock(g_UniverseList->GetLock());
    return tbUniverse::GetName(g_UniverseList->GetList(), type, id);
}

wxString PortLetter(int port)
{
    // Ports from a file can hold anything; only A..H are letters.
    if (port < 0 || port > 7)
        return wxT("-");
    // Port 0 gives "A", port 7 "H".
    return wxString(wxUniChar(wxT('A') + port));
}

wxString NumberOrDash(int value)
{
    // -1 marks an unset field and shows as "-".
    return value == -1 ? wxString(wxT("-")) : wxString::Format(wxT("%d"), value);
}

// An attribute as an integer: missing gives the default, a text that is not
// a number 0.
int ReadAttribute(wxXmlNode* element, const wxChar* name, int missing)
{
    // Found and read where it stands: every fixture's patch reads six.
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == name)
        {
            int value = 0;
            // A present attribute that tbReadPatchNumber refuses gives 0, not the missing default:
            // Universe="x" gives 0 where a missing Universe gives -1.
            return tbReadPatchNumber(a->GetValue(), value) ? value : 0;
        }
    return missing;
}
}  // namespace

void* tbPatchProperty::operator new(std::size_t bytes)
{
    // Every instance is placed in tbHugePageBlocks, and the sized delete below hands the same size
    // back to it.
    return tbHugePageBlocks::Allocate(bytes);
}

void tbPatchProperty::operator delete(void* object, std::size_t bytes)
{
    tbHugePageBlocks::Free(object, bytes);
}

tbPatchProperty::tbPatchProperty()
{
    pqProperty::Init(nullptr, wxEmptyString, wxEmptyString, 0);
}

tbPatchProperty::tbPatchProperty(pqObjectWithProperties* owner, const wxString& patchItem, int defaultAlign,
                                 wxUint32 flags)
{
    Create(owner, patchItem, defaultAlign, flags);
}

tbPatchProperty::~tbPatchProperty() = default;

void tbPatchProperty::Create(pqObjectWithProperties* owner, const wxString& patchItem, int defaultAlign,
                             wxUint32 flags)
{
    // Name and label are both the patch item text; the part then starts unpatched, with every
    // number -1 but the universe type and the part, which are 0.
    pqProperty::Init(owner, patchItem, patchItem, flags);
    m_PatchMode = tbPATCH_UNPATCHED;
    m_Universe = -1;
    m_UniverseType = 0;
    m_NodeId = -1;
    m_Port = -1;
    m_Address = -1;
    m_DefaultAlign = defaultAlign;
    m_PatchItem = patchItem;
    m_PatchPart = 0;
}

void tbPatchProperty::Touch()
{
    // The parent is marked too, so an edit of one part shows as a change of the whole multi-part
    // patch.
    m_Modified = true;
    if (m_Parent)
        m_Parent->SetModified(true);
}

// ---------------------------------------------------------------- typed texts

bool tbPatchProperty::SetFromText(const wxString& text, tbMultiPatchProperty* previous, wxPGProperty* partRow)
{
    return ApplyPiece(tbReadPatchPiece(text), previous, partRow);
}

bool tbPatchProperty::ApplyPiece(const tbPatchPiece& piece, tbMultiPatchProperty* previous, wxPGProperty* partRow)
{
    switch (piece.m_Form)
    {
    case tbPatchForm::Empty:
        return true;  // an empty text leaves the part as it is
    case tbPatchForm::NodePort:
    {
        // Node Id.Port.Address
        if (!piece.m_Read)
            return false;
        int address = 0;
        if (!ResolveAddress(piece.m_Address, previous, address))
            return false;
        m_PatchMode = tbPATCH_NODE_PORT;
        m_NodeId = piece.m_Node;
        m_Port = piece.m_Port;
        // The node-port form leaves the universe fields as they were; ApplyAddress still looks up
        // or makes that universe and tells its views.
        ApplyAddress(address);
        break;
    }
    case tbPatchForm::UniverseAddress:
    {
        // Universe.Address or Universe.Address/Align
        if (!piece.m_Read)
            return false;
        int address = 0;
        if (!ResolveAddress(piece.m_Address, previous, address))
            return false;
        m_PatchMode = tbPATCH_UNIVERSE;
        // The universe the owner registers with is the one the address
        // tells: looked up once.
        tbUniverse* universe = nullptr;
        // With no owner MoveToUniverse returns false, and the address is applied through the
        // overload that does its own lookup.
        if (MoveToUniverse(piece.m_UniverseId, piece.m_UniverseType, &universe, &piece.m_Found))
            ApplyAddress(address, universe);
        else
            ApplyAddress(address);
        break;
    }
    case tbPatchForm::Unpatch:
        m_PatchMode = tbPATCH_UNPATCHED;
        // Unpatching changes only the mode; universe, node, port and address keep their values.
        Touch();
        break;
    case tbPatchForm::Universe:
    {
        // A universe alone: its next free address, or the same universe as the
        // part before and the address after it.
        int type = -1, id = -1;
        // With a previous patch the universe typed is not used: the part follows the universe that
        // patch has for the same part, and fails if it has none.
        if (previous)
        {
            tbUniverse* u = previous->GetUniverse(m_PatchPart);
            if (!u)
                return false;
            type = u->GetType();
            id = u->GetId();
        }
        else if (!piece.m_Read)
            return false;
        else
        {
            type = piece.m_UniverseType;
            id = piece.m_UniverseId;
        }
        // When the universe can't be found or made, the part is still set to it at address 0.
        tbUniverse* universe = tbUniverse::FindOrCreate(id, type);
        if (!universe)
        {
            m_PatchMode = tbPATCH_UNIVERSE;
            MoveToUniverse(id, type);
            m_Address = 0;
            Touch();
            break;
        }
        tbPatchAddressText next;
        next.m_AddressRead = true;
        // The universe's next free address for this owner is then resolved like a typed one, so
        // the range and Only Allow Valid Patch rules still apply.
        next.m_Address = universe->GetNextFreeAddress(m_Owner);
        int address = 0;
        if (ResolveAddress(next, previous, address))
        {
            m_PatchMode = tbPATCH_UNIVERSE;
            MoveToUniverse(id, type);
            ApplyAddress(address);
            break;
        }
        if (!previous)
            return false;
        // No room left: the next universe of the same type, from channel 1.
        tbUniverse* last = previous->GetUniverse(m_PatchPart);
        // A last universe with id INT_MAX has no next one, as its id + 1 would overflow.
        if (!last || last->GetId() == INT_MAX)
            return false;
        tbPatchAddressText first;
        first.m_AddressRead = true;
        first.m_Address = 1;
        // Address 1 is resolved without the previous patch, so it stays 1 rather than following
        // the previous address.
        if (!ResolveAddress(first, nullptr, address))
            return false;
        m_PatchMode = tbPATCH_UNIVERSE;
        // For example, a previous part on universe 4 with no room left puts this part on universe
        // 5 of the same type, at address 1.
        MoveToUniverse(last->GetId() + 1, last->GetType());
        ApplyAddress(address);
        break;
    }
    case tbPatchForm::Refused:
    default:
        return false;  // four pieces or more: no form of a patch
    }
    if (partRow)
        RefreshRows(partRow, wxString(), piece.m_Form == tbPatchForm::NodePort);
    return true;
}

bool tbPatchProperty::ReadAddressText(const wxString& text, tbMultiPatchProperty* previous, int& address) const
{
    return ResolveAddress(tbReadPatchAddress(text), previous, address);
}

bool tbPatchProperty::ResolveAddress(const tbPatchAddressText& text, tbMultiPatchProperty* previous,
                                     int& address) const
{
    if (!text.m_AddressRead)
        return false;
    const int typed = text.m_Address;
    // With Only Allow Valid Patch set, the whole part must fit, so typed + default align - 1 must
    // not pass 512; otherwise only the typed address is checked.
    const bool onlyValid = tbPreferences::ms_OnlyAllowValidPatch.load();
    if (onlyValid ? (int64_t)typed + m_DefaultAlign - 1 > 512 : typed > 512)
        return false;

    // -2 means no previous patch; -1 means the previous patch has no address for this part, and
    // then a relative address can't be made.
    const int previousAddress = previous ? previous->GetAddress(m_PatchPart) : -2;
    int64_t result = typed;
    if (!text.m_HasAlign)
    {
        if (previousAddress == -1)
            return false;
        if (previousAddress != -2)
            result = (int64_t)previousAddress + previous->GetDefaultAlign(m_PatchPart);
    }
    else
    {
        if (!text.m_AlignRead)
            return false;
        if (previousAddress == -1)
            return false;
        if (previousAddress != -2)
            result = (int64_t)previousAddress + text.m_Align;
    }
    if (result == -1)
        return false;
    // The result is checked again, as the previous address plus the step can pass 512: 510 + 6 =
    // 516 is refused.
    const bool inRange = onlyValid ? result >= 0 && result + m_DefaultAlign - 1 <= 512 : result >= 0 && result <= 512;
    if (!inRange)
        return false;
    address = (int)result;
    return true;
}

void tbPatchProperty::ApplyAddress(int address)
{
    // Whatever the mode: the universe of the universe fields is made when it
    // is missing, and its views learn that its users changed.
    m_Address = address;
    Touch();
    if (tbUniverse* u = tbUniverse::FindOrCreate(m_Universe, m_UniverseType))
        u->NotifyListeners(tbEVT_UNIVERSE_USERS_CHANGED, nullptr, -1, wxString());
}

void tbPatchProperty::ApplyAddress(int address, tbUniverse* universe)
{
    m_Address = address;
    Touch();
    // This overload takes a universe already looked up, so no second search is made; with null it
    // only sets the address.
    if (universe)
        universe->NotifyListeners(tbEVT_UNIVERSE_USERS_CHANGED, nullptr, -1, wxString());
}

bool tbPatchProperty::SetAddressText(const wxString& text, tbMultiPatchProperty* previous)
{
    int address = 0;
    if (!ReadAddressText(text, previous, address))
        return false;
    ApplyAddress(address);
    return true;
}

bool tbPatchProperty::SetUniverseText(const wxString& text)
{
    int type = -1, id = -1;
    // A text ParseUniverse refuses leaves the part unchanged.
    if (!tbUniverse::ParseUniverse(text, type, id))
        return false;
    MoveToUniverse(id, type);
    return true;
}

int tbPatchProperty::SetUniverse(int universeId, int universeType)
{
    MoveToUniverse(universeId, universeType);
    // Always 0, whatever MoveToUniverse does.
    return 0;
}

bool tbPatchProperty::MoveToUniverse(int universeId, int universeType, tbUniverse** registered,
                                     tbPatchFoundUniverse* found)
{
    const int oldId = m_Universe;
    const int oldType = m_UniverseType;
    m_Universe = universeId;
    m_UniverseType = universeType;
    Touch();
    // Without an owner only the fields change: no universe learns of it and the result is false.
    if (!m_Owner)
        return false;
    // The fixture stays a user of the old universe while another of its parts
    // still names it.
    const bool moved = oldId != universeId || oldType != universeType;
    if (moved && !(m_Parent && m_Parent->NamesUniverse(oldId, oldType, this)))
        tbUniverse::RemoveUserFromUniverse(m_Owner, oldId, oldType);
    // As tbUniverse::AddUserToUniverse does.
    tbUniverse* universe = FindUniverse(universeId, universeType, found);
    if (universe)
        universe->AddUser(m_Owner, true);
    // registered gets the universe even when it is null, so callers can tell the lookup failed.
    if (registered)
        *registered = universe;
    return true;
}

wxString tbPatchProperty::GetUniverseName(int universeId, int universeType)
{
    return UniverseName(universeType, universeId);
}

// ---------------------------------------------------------------- numbers

void tbPatchProperty::SetNumber(int index, int value)
{
    switch (index)
    {
    // Indexes 0-6 are mode, universe, universe type, node, port, address and default align, the
    // order undo and copy walk; any other index changes nothing and doesn't mark the part
    // modified.
    case 0: m_PatchMode = value; break;
    case 1: m_Universe = value; break;
    case 2: m_UniverseType = value; break;
    case 3: m_NodeId = value; break;
    case 4: m_Port = value; break;
    case 5: m_Address = value; break;
    case 6: m_DefaultAlign = value; break;
    default: return;
    }
    Touch();
}

int tbPatchProperty::GetNumber(int index) const
{
    switch (index)
    {
    case 0: return m_PatchMode;
    case 1: return m_Universe;
    case 2: return m_UniverseType;
    case 3: return m_NodeId;
    case 4: return m_Port;
    case 5: return m_Address;
    case 6: return m_DefaultAlign;
    // An unknown index reads as -1, the unset value.
    default: return -1;
    }
}

tbPatchUndoValue* tbPatchProperty::SaveUndoValue() const
{
    auto* value = new tbPatchUndoValue;
    // The snapshot holds the seven numbers with the item and part, and is made with new and handed
    // to the caller.
    for (int i = 0; i < 7; ++i)
        value->m_Numbers[i] = GetNumber(i);
    value->m_PatchItem = m_PatchItem;
    value->m_PatchPart = m_PatchPart;
    return value;
}

void tbPatchProperty::RestoreUndoValue(const tbPatchUndoValue* value)
{
    if (!value)
        return;
    for (int i = 0; i < 7; ++i)
        SetNumber(i, value->m_Numbers[i]);
    m_PatchItem = value->m_PatchItem;
    m_PatchPart = value->m_PatchPart;
}

void tbPatchProperty::CopyFrom(const tbPatchProperty* other)
{
    if (!other || other == this)
        return;
    for (int i = 0; i < 7; ++i)
        SetNumber(i, other->GetNumber(i));
    m_PatchItem = other->m_PatchItem;
    m_PatchPart = other->m_PatchPart;
}

void tbPatchProperty::CopyFrom(pqMultiProperty* other)
{
    // Anything but a tbPatchProperty is ignored.
    if (other && other->IsKindOf(wxCLASSINFO(tbPatchProperty)))
        CopyFrom(static_cast<const tbPatchProperty*>(other));
}

void tbPatchProperty::PrintDebug() const
{
    DebugPrint(wxT("Name: ") + GetName() + wxT(", Label: ") + GetLabel() + wxT("\n"));
    DebugPrint(wxT("Patch Item: ") + m_PatchItem + wxT("\n"));
    DebugPrint(wxString::Format(wxT("Patch Mode: %d\n"), m_PatchMode));
    DebugPrint(wxString::Format(wxT("Universe: %d\n"), m_Universe));
    DebugPrint(wxString::Format(wxT("Universe Type: %d\n"), m_UniverseType));
    DebugPrint(wxString::Format(wxT("Node Id: %d\n"), m_NodeId));
    DebugPrint(wxString::Format(wxT("Port: %d\n"), m_Port));
    DebugPrint(wxString::Format(wxT("Address: %d\n"), m_Address));
    DebugPrint(wxString::Format(wxT("Default Align: %d\n"), m_DefaultAlign));
    DebugPrint(wxString::Format(wxT("Patch Part: %d\n"), m_PatchPart));
}

// ---------------------------------------------------------------- texts and order

wxString tbPatchProperty::GetValueAsString() const
{
    switch (m_PatchMode)
    {
    case tbPATCH_UNPATCHED:
        // A universe part gives "<universe name>.12", a node-port part "Node Id 3 Port B.12", and
        // unset numbers show as "-".
        return wxT("Unpatched");
    case tbPATCH_UNIVERSE:
    {
        // An unset universe or type shows "-" instead of a looked-up name.
        const wxString universe =
            (m_Universe == -1 || m_UniverseType == -1) ? wxString(wxT("-")) : UniverseName(m_UniverseType, m_Universe);
        return universe + wxT(".") + NumberOrDash(m_Address);
    }
    case tbPATCH_NODE_PORT:
        return wxT("Node Id ") + NumberOrDash(m_NodeId) + wxT(" Port ") + PortLetter(m_Port) + wxT(".") +
               NumberOrDash(m_Address);
    default:
        return wxString();
    }
}

wxString tbPatchProperty::GetDisplayString() const
{
    switch (m_PatchMode)
    {
    case tbPATCH_UNPATCHED:
        return wxT("-");
    case tbPATCH_UNIVERSE:
        // The short form shows "-" for unpatched and "3.B.12" for node 3, port 1, address 12; here
        // the universe name is looked up even when unset.
        return UniverseName(m_UniverseType, m_Universe) + wxT(".") + NumberOrDash(m_Address);
    case tbPATCH_NODE_PORT:
        return NumberOrDash(m_NodeId) + wxT(".") + PortLetter(m_Port) + wxT(".") + NumberOrDash(m_Address);
    default:
        return wxString();
    }
}

namespace
{
// The order key of a part: its kind, then its fields with -1 (not set) after
// every set value.
std::tuple<int, int64_t, int64_t, int64_t> OrderKey(const tbPatchProperty& p)
{
    auto field = [](int value) { return value == -1 ? INT64_MAX : (int64_t)value; };
    // Universe parts sort first, then node-port, then unpatched, then any other mode; universe
    // type 0, id 3, address 1 comes before type 0, id 3, address 5.
    switch (p.m_PatchMode)
    {
    case tbPATCH_UNIVERSE:
        return {0, field(p.m_UniverseType), field(p.m_Universe), field(p.m_Address)};
    case tbPATCH_NODE_PORT:
        return {1, field(p.m_NodeId), field(p.m_Port), field(p.m_Address)};
    case tbPATCH_UNPATCHED:
        return {2, 0, 0, 0};
    default:
        return {3, 0, 0, 0};
    }
}
}  // namespace

int tbPatchProperty::Compare(const pqProperty* other) const
{
    // Anything that is not a patch part compares equal.
    if (!other || !other->IsKindOf(wxCLASSINFO(tbPatchProperty)))
        return 0;
    const auto mine = OrderKey(*this);
    const auto theirs = OrderKey(*static_cast<const tbPatchProperty*>(other));
    // A smaller key gives 1 and a larger one -1, so the sign runs opposite to the key order.
    if (mine < theirs)
        return 1;
    if (theirs < mine)
        return -1;
    return 0;
}

wxVariant tbPatchProperty::GetValueAsVariant() const
{
    // The value lives in the numbers, not in a variant: an empty variant is returned.
    return wxVariant();
}

void tbPatchProperty::SetValueFromVariant(const wxVariant& value, int childIndex)
{
    // Child rows are numbered differently from SetNumber: child 1 is the universe and child 5 the
    // universe type (SetNumber index 2).
    static const int fields[] = {0, 1, 3, 4, 5, 2};  // mode, universe, node, port, address, universe type
    if (childIndex < 0 || childIndex > 5)
        return;
    long number = 0;
    if (value.GetType() == wxT("long"))
        number = value.GetLong();
    else
    {
        int read = 0;
        // A text that doesn't read as a number, like "A", sets 0.
        number = tbReadPatchNumber(value.GetString(), read) ? read : 0;
    }
    // long can be wider than int, so values outside int set 0 rather than wrapping.
    if (number < INT_MIN || number > INT_MAX)
        number = 0;
    SetNumber(fields[childIndex], (int)number);
}

// ---------------------------------------------------------------- show file

void tbPatchProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    // Made with its parent, the element goes first among the parent's children.
    wxXmlNode* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, MakeXmlName(m_PatchItem));
    auto add = [element](const wxChar* name, int value) { element->AddAttribute(name, wxString::Format(wxT("%d"), value)); };
    add(wxT("Patch_Mode"), m_PatchMode);
    // Only the numbers of the current mode are written, and only those set: a universe part with
    // universe -1 gets no Universe or Universe_Type attribute.
    if (m_PatchMode == tbPATCH_UNIVERSE)
    {
        if (m_Universe != -1)
        {
            add(wxT("Universe"), m_Universe);
            add(wxT("Universe_Type"), m_UniverseType);
        }
        if (m_Address != -1)
            add(wxT("Address"), m_Address);
    }
    else if (m_PatchMode == tbPATCH_NODE_PORT)
    {
        if (m_NodeId != -1)
            add(wxT("Node_ID"), m_NodeId);
        if (m_Port != -1)
            add(wxT("Port"), m_Port);
        if (m_Address != -1)
            add(wxT("Address"), m_Address);
    }
}

bool tbPatchProperty::LoadValueFromXml(wxXmlNode* element)
{
    // A null element changes nothing and still counts as loaded.
    if (!element)
        return true;
    // Missing attributes give -1, except Universe_Type, which gives 0.
    m_PatchMode = ReadAttribute(element, wxT("Patch_Mode"), -1);
    m_Universe = ReadAttribute(element, wxT("Universe"), -1);
    m_UniverseType = ReadAttribute(element, wxT("Universe_Type"), 0);
    // The owner is registered with the universe as soon as its fields are read, whatever the mode.
    if (m_Owner)
        tbUniverse::AddUserToUniverse(m_Owner, m_Universe, m_UniverseType);
    m_NodeId = ReadAttribute(element, wxT("Node_ID"), -1);
    m_Port = ReadAttribute(element, wxT("Port"), -1);
    m_Address = ReadAttribute(element, wxT("Address"), -1);
    // Loading always succeeds: a bad value loads as 0 and a missing one as its default.
    Touch();
    return true;
}
