#include "common/CustomProperties/MultiPatchProperty.h"

#include "Library/Object/DebugPrint.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <map>
#include <mutex>
#include <unordered_map>

wxIMPLEMENT_DYNAMIC_CLASS(tbMultiPatchProperty, pqObject);

namespace
{
// The undo state: one saved value per part, by Patch Part.
using UndoState = std::vector<tbPatchUndoValue*>;

// The item names of a patch and its child names, made of them.
struct PatchNames
{
    pqSharedStrings items, children;
};

const wxString& AllItem()
{
    static const wxString* const all = new wxString(wxT("All"));
    return *all;
}

PatchNames MakePatchNames(const wxArrayString& items)
{
    static const wxChar* const details[] = {wxT(".Patch Mode"), wxT(".Universe"), wxT(".Node ID"),
                                            wxT(".Port"),       wxT(".Address"),  wxT(".Universe Type")};
    wxArrayString children;
    children.Alloc(items.GetCount() * (1 + WXSIZEOF(details)));
    for (const wxString& name : items)
    {
        children.Add(name);
        for (const wxChar* detail : details)
        {
            children.Add(wxEmptyString);
            wxString& child = children.Last();
            child.reserve(name.length() + wxStrlen(detail));
            child << name << detail;
        }
    }
    return PatchNames{pqSharedStrings(items), pqSharedStrings(children)};
}

size_t HashNames(const wxArrayString& names)
{
    size_t h = 1469598103934665603ull;
    for (const wxString& name : names)
    {
        for (wxUniChar c : name)
        {
            h ^= (size_t)c.GetValue();
            h *= 1099511628211ull;
        }
        h ^= 0xff;
        h *= 1099511628211ull;
    }
    return h;
}

// The names of a patch of one item, the most common: "All".
const PatchNames& AllPatchNames()
{
    // Never freed: a patch may end after static objects have ended.
    static const PatchNames* const all = new PatchNames(MakePatchNames(wxArrayString(1, &AllItem())));
    return *all;
}

// The names of the patches with these item names, shared by every fixture
// whose library fixture has them: a show's fixtures are of a few modes.
// Any thread may make a patch.
PatchNames SharedPatchNames(const wxArrayString& items)
{
    if (items.GetCount() == 1 && items[0] == AllItem())
        return AllPatchNames();
    struct Made
    {
        std::mutex lock;
        std::unordered_multimap<size_t, PatchNames> byHash;
    };
    static Made* const made = new Made;
    const size_t hash = HashNames(items);
    std::lock_guard<std::mutex> guard(made->lock);
    const auto range = made->byHash.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.items == items)
            return it->second;
    // The patches keep the names they hold; past this many kinds the kept
    // ones are let go, so that names no patch holds any more do not pile up.
    if (made->byHash.size() >= 4096)
        made->byHash.clear();
    return made->byHash.emplace(hash, MakePatchNames(items))->second;
}
}  // namespace

tbMultiPatchProperty::tbMultiPatchProperty()
{
    pqProperty::Init(nullptr, wxEmptyString, wxEmptyString, 0);
    m_DefaultAligns.Add(0);
    // Every fixture's patch starts so: one array for all.
    static const pqSharedStrings* const unnamed = new pqSharedStrings(wxArrayString(1, &wxEmptyString));
    m_ItemNames = *unnamed;
}

tbMultiPatchProperty::tbMultiPatchProperty(pqObjectWithProperties* owner, const wxArrayString& itemNames,
                                           const wxArrayInt& defaultAligns, wxUint32 flags)
{
    Create(owner, itemNames, defaultAligns, flags);
}

tbMultiPatchProperty::~tbMultiPatchProperty()
{
    // The undo controller's saved values are freed while this kind's
    // DeleteUndoState can still be reached.
    pqForgetUndoStates(this);
    DeleteParts();
}

void tbMultiPatchProperty::DeleteParts()
{
    // First to last.
    for (auto& part : m_Parts)
        part.reset();
    m_Parts.clear();
}

tbMultiPatchProperty* tbMultiPatchProperty::Create(pqObjectWithProperties* owner, const wxArrayString& itemNames,
                                                   const wxArrayInt& defaultAligns, wxUint32 flags)
{
    DeleteParts();
    m_DefaultAligns = defaultAligns;
    // A single item is called "All".
    const PatchNames names = itemNames.GetCount() == 1 ? AllPatchNames() : SharedPatchNames(itemNames);
    m_ItemNames = names.items;
    m_ChildNames = names.children;
    pqProperty::Init(owner, wxT("Patch"), wxT("Patch"), flags);
    while (m_DefaultAligns.GetCount() < m_ItemNames.GetCount())
        m_DefaultAligns.Add(1);
    for (size_t i = 0; i < m_ItemNames.GetCount(); ++i)
    {
        auto part = std::make_unique<tbPatchProperty>(owner, m_ItemNames[i], m_DefaultAligns[i], 0);
        part->m_PatchPart = (int)i;
        part->SetParent(this);
        m_Parts.push_back(std::move(part));
    }
    m_Modified = true;
    return this;
}

void tbMultiPatchProperty::MakeChildNames()
{
    m_ChildNames = SharedPatchNames(m_ItemNames).children;
}

// ---------------------------------------------------------------- patch text

bool tbMultiPatchProperty::SetFromText(const wxString& text, tbMultiPatchProperty* previous, wxPGProperty* gridRow)
{
    return ApplyText(tbReadPatchText(text), previous, gridRow);
}

bool tbMultiPatchProperty::ApplyText(const tbPatchText& text, tbMultiPatchProperty* previous, wxPGProperty* gridRow)
{
    for (size_t i = 0; i < m_Parts.size() && i < text.size(); ++i)
    {
        wxPGProperty* partRow = gridRow && i < gridRow->GetChildCount() ? gridRow->Item((unsigned)i) : nullptr;
        if (!m_Parts[i]->ApplyPiece(text[i], previous, partRow))
            return false;
    }
    return true;
}

wxString tbMultiPatchProperty::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_Parts.size(); ++i)
    {
        if (i)
            text += wxT(" | ");
        text += m_Parts[i]->GetValueAsString();
    }
    return text;
}

// ---------------------------------------------------------------- queries

int tbMultiPatchProperty::GetTotalAlign() const
{
    int total = 0;
    for (int align : m_DefaultAligns)
        total += align;
    return total;
}

int tbMultiPatchProperty::GetDefaultAlign(int index) const
{
    return index >= 0 && (size_t)index < m_DefaultAligns.GetCount() ? m_DefaultAligns[index] : -1;
}

void tbMultiPatchProperty::SetDefaultAlign(int value, int index)
{
    if (index >= 0 && (size_t)index < m_DefaultAligns.GetCount())
        m_DefaultAligns[index] = value;
}

// Part i is the part of item i: looking a part up by its label would give
// every item of a repeated name the first part of that name.
int tbMultiPatchProperty::GetAddress(int index) const
{
    if (index < 0 || (size_t)index >= m_Parts.size())
        return -2;
    return m_Parts[index]->m_Address;
}

tbUniverse* tbMultiPatchProperty::GetUniverse(int index) const
{
    if (index < 0 || (size_t)index >= m_Parts.size() || !g_UniverseList)
        return nullptr;
    const tbPatchProperty& part = *m_Parts[index];
    wxMutexLocker lock(g_UniverseList->GetLock());
    return tbUniverse::FindListed(part.m_UniverseType, part.m_Universe);
}

wxString tbMultiPatchProperty::GetPatchItem(int index) const
{
    if (index < 0 || (size_t)index >= m_Parts.size())
        return wxString();
    return m_Parts[index]->m_PatchItem;
}

wxArrayInt tbMultiPatchProperty::GetAlignsOnUniverse(const tbUniverse* universe) const
{
    if (!universe)
        return m_DefaultAligns;
    wxArrayInt aligns;
    for (const auto& part : m_Parts)
        aligns.Add(part->IsOnUniverse(universe->GetId(), universe->GetType()) ? part->m_DefaultAlign : 0);
    return aligns;
}

wxArrayInt tbMultiPatchProperty::GetPartsOnUniverse(const tbUniverse* universe) const
{
    wxArrayInt parts;
    if (!universe)
        return parts;
    for (const auto& part : m_Parts)
        if (part->IsOnUniverse(universe->GetId(), universe->GetType()) && part->m_Address != -1)
            parts.Add(part->m_PatchPart);
    return parts;
}

bool tbMultiPatchProperty::NamesUniverse(int universeId, int universeType, const tbPatchProperty* except) const
{
    for (const auto& part : m_Parts)
        if (part.get() != except && part->m_Universe == universeId && part->m_UniverseType == universeType)
            return true;
    return false;
}

void tbMultiPatchProperty::PrintDebug() const
{
    DebugPrint(wxT("Name: ") + GetName() + wxT(", Label: ") + GetLabel() + wxT("\n"));
    for (const auto& part : m_Parts)
        part->PrintDebug();
}

// ---------------------------------------------------------------- grid

wxPGProperty* tbMultiPatchProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* top = new wxStringProperty(wxGetTranslation(GetLabel()), GetName(), wxEmptyString);
    top->SetHelpString(
        wxGetTranslation(wxT("Type Universe.Address/Align to patch to a universe with a custom align\n"
                             "Type Node Id.Port.Address to patch the fixture to a port with the default align\n"
                             "Divide Patch items with a comma")));
    if (grid)
        grid->Append(top);
    for (auto& part : m_Parts)
        part->AppendGridRows(top);
    return top;
}

bool tbMultiPatchProperty::SetValueFromGrid(wxPGProperty* row, pqProperty* previous)
{
    if (!row)
        return false;
    // The top row (every fixture of the selection passes here): its name is
    // compared in place, not put together and split.
    if (GetName().Find(wxT('.')) == wxNOT_FOUND && tbRowNameIs(row, GetName()))
    {
        ApplyTopRow(row, previous);
        return false;
    }
    const wxArrayString pieces = wxSplit(row->GetName(), wxT('.'), wxT('\0'));
    if (pieces.IsEmpty() || pieces[0] != GetName())
        return false;
    if (pieces.GetCount() == 1)
        ApplyTopRow(row, previous);
    else if (pieces.GetCount() == 2 || pieces.GetCount() == 3)
    {
        for (auto& part : m_Parts)
            if (part->GetLabel() == pieces[1])
                part->SetValueFromGrid(row, previous);
    }
    return false;
}

void tbMultiPatchProperty::PrefetchEdit(int stage) const
{
    switch (stage)
    {
    case 0:
        __builtin_prefetch(this);
        __builtin_prefetch(&m_Parts);
        break;
    case 1:
        __builtin_prefetch(m_Parts.data());
        break;
    case 2:
        for (const auto& part : m_Parts)
            part->Prefetch();
        break;
    default:
        break;
    }
}

void tbMultiPatchProperty::ApplyTopRow(wxPGProperty* row, pqProperty* previous)
{
    auto* previousPatch = previous && previous->IsKindOf(wxCLASSINFO(tbMultiPatchProperty))
                              ? static_cast<tbMultiPatchProperty*>(previous)
                              : nullptr;
    // The fixture before read this very row value (held by it, so it cannot
    // have changed in place): take its reading. Every fixture of a selection
    // leaves its reading here, so one taken always comes from the same edit.
    const wxVariant& value = row->GetValueRef();
    const bool sameEdit = previousPatch && previousPatch->m_Typed && !value.IsNull() &&
                          previousPatch->m_TypedFrom.GetData() == value.GetData();
    if (sameEdit)
    {
        m_Typed = std::move(previousPatch->m_Typed);
        previousPatch->m_TypedFrom.MakeNull();
    }
    else
    {
        wxString text;
        if (!row->IsValueUnspecified())
            text = row->GetValue().GetString();
        m_Typed = std::make_shared<const tbPatchText>(tbReadPatchText(text));
    }
    // Shares the value's data (all the test above compares) without copying
    // the variant's name, a text of its own for every fixture.
    m_TypedFrom.Ref(value);
    // The first fixture edited writes the rows; every later one merges
    // into them, so rows that differ show no value.
    const bool first = previous == nullptr;
    ApplyText(*m_Typed, previousPatch, first ? row : nullptr);
    m_MergedInto = nullptr;
    if (first || !tbRowNameIs(row, GetName()))
        return;
    // The fixture before merged into these rows last: what still shows a
    // value shows its values.
    const bool follows = sameEdit && previousPatch->m_MergedInto == row;
    for (size_t i = 0; i < m_Parts.size() && i < row->GetChildCount(); ++i)
        m_Parts[i]->MergeAfter(row->Item((unsigned)i), follows ? previousPatch->GetPart(i) : nullptr);
    m_MergedInto = row;
}

void tbMultiPatchProperty::MergeGridValue(wxPGProperty* row)
{
    if (!tbRowNameIs(row, GetName()))
        return;
    for (size_t i = 0; i < m_Parts.size() && i < row->GetChildCount(); ++i)
        m_Parts[i]->MergeGridValue(row->Item((unsigned)i));
}

// ---------------------------------------------------------------- show file

void tbMultiPatchProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    wxXmlNode* patch = new wxXmlNode(parent, wxXML_ELEMENT_NODE, wxT("Patch"));
    // Each part's element goes first: the file holds them last part first.
    for (auto& part : m_Parts)
        part->SaveToXml(patch);
}

bool tbMultiPatchProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return true;
    wxXmlNode* patch = element->GetChildren();
    while (patch && patch->GetType() != wxXML_ELEMENT_NODE)
        patch = patch->GetNext();
    if (!patch || patch->GetName() != wxT("Patch"))
        return true;
    if (m_Parts.size() == 1)
    {
        // One part: the first element of its name is its own.
        const wxString name = m_Parts[0]->MakeXmlName(m_Parts[0]->GetLabel());
        for (wxXmlNode* child = patch->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            {
                m_Parts[0]->LoadFromXml(child);
                break;
            }
        m_Modified = true;
        return true;
    }
    // Parts of one name stand in the file last part first: the n-th element
    // of a name belongs to the n-th part of that name counted from the end.
    std::map<wxString, std::vector<tbPatchProperty*>> byName;
    for (auto& part : m_Parts)
        byName[part->MakeXmlName(part->GetLabel())].push_back(part.get());
    std::map<wxString, size_t> seen;
    for (wxXmlNode* child = patch->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        auto found = byName.find(child->GetName());
        if (found == byName.end())
            continue;
        const size_t n = seen[child->GetName()]++;
        const std::vector<tbPatchProperty*>& parts = found->second;
        if (n < parts.size())
            parts[parts.size() - 1 - n]->LoadFromXml(child);
    }
    m_Modified = true;
    return true;
}

// ---------------------------------------------------------------- undo, copy, order

void* tbMultiPatchProperty::CreateUndoState()
{
    auto* state = new UndoState;
    for (size_t i = 0; i < m_Parts.size(); ++i)
    {
        tbPatchProperty* part = GetPatchOfPart((int)i);
        state->push_back(part ? part->SaveUndoValue() : nullptr);
    }
    return state;
}

void tbMultiPatchProperty::RestoreUndoState(void* saved)
{
    auto* state = static_cast<UndoState*>(saved);
    if (!state)
        return;
    for (size_t i = 0; i < state->size(); ++i)
        if (tbPatchProperty* part = GetPatchOfPart((int)i))
            part->RestoreUndoValue((*state)[i]);
    m_Modified = true;
    // Undo and redo resolve the patch again, as a grid edit does.
    if (m_Owner && HasFlag(pqPROPERTY_TELL_OWNER))
        m_Owner->OnPropertyChanged(GetName());
}

void tbMultiPatchProperty::DeleteUndoState(void* saved)
{
    auto* state = static_cast<UndoState*>(saved);
    if (!state)
        return;
    for (tbPatchUndoValue* value : *state)
        delete value;
    delete state;
}

void tbMultiPatchProperty::SetValueFromVariant(const wxVariant&, int)
{
}

wxVariant tbMultiPatchProperty::GetValueAsVariant() const
{
    return wxVariant();
}

void tbMultiPatchProperty::CopyFrom(pqMultiProperty* other)
{
    if (!other || other == this || !other->IsKindOf(wxCLASSINFO(tbMultiPatchProperty)))
        return;
    auto* source = static_cast<tbMultiPatchProperty*>(other);
    m_ItemNames = source->m_ItemNames;
    m_DefaultAligns = source->m_DefaultAligns;
    MakeChildNames();
    DeleteParts();
    for (size_t i = 0; i < source->m_Parts.size(); ++i)
    {
        const wxString name = i < m_ItemNames.GetCount() ? m_ItemNames[i] : wxString();
        const int align = i < m_DefaultAligns.GetCount() ? m_DefaultAligns[i] : 1;
        auto part = std::make_unique<tbPatchProperty>(m_Owner, name, align, 0);
        part->SetParent(this);
        part->CopyFrom(source->m_Parts[i].get());
        m_Parts.push_back(std::move(part));
    }
    m_Modified = true;
}

int tbMultiPatchProperty::Compare(const pqProperty* other) const
{
    if (!other || !other->IsKindOf(wxCLASSINFO(tbMultiPatchProperty)))
        return 0;
    const auto* theirs = static_cast<const tbMultiPatchProperty*>(other);
    for (size_t i = 0; i < m_Parts.size() && i < theirs->m_Parts.size(); ++i)
        if (const int result = m_Parts[i]->Compare(theirs->m_Parts[i].get()))
            return result;
    return 0;
}
