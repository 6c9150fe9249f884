#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include "Library/PropertyGridBaseClasses/MultiProperty.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/KindCast.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"

#include <wx/listctrl.h>
#include <wx/listimpl.cpp>

#include <cstddef>
#include <functional>
#include <string_view>

WX_DEFINE_LIST(pqObjectWithPropertiesPool);

wxDEFINE_EVENT(pqEVT_OBJECT_SELECTED, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_OBJECT_DESELECTED, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_OBJECT_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_OBJECT_STATE_CHANGED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(pqObjectWithProperties, pqObjectWithReference);

pqObjectWithProperties::pqObjectWithProperties(pqPropertyGrid* owner) : m_Owner(owner)
{
}

pqObjectWithProperties::~pqObjectWithProperties()
{
    if (m_Selected)
        LeaveSelection();
    // The kinds' properties purged their own entries already; this catches
    // the rest (properties that are not members of the kind).
    if (m_UndoController)
        m_UndoController->RemoveOwner(this);
    // Member properties have left the index as they went; the rest outlive
    // the object and must not tell it of a rename.
    for (NameEntry& entry : m_NameIndex)
        if (entry.property && entry.property->m_IndexLink.object == this)
            entry.property->m_IndexLink.object = nullptr;
    m_NameIndex.clear();
    m_Properties.Clear();
}

void pqObjectWithProperties::NotifyListeners(wxEventType type, void* clientData, int integer, const wxString& text)
{
    if (type == pqEVT_OBJECT_CHANGED)
    {
        m_ChangeSource = clientData;
        m_Changed = true;
    }
    pqObjectWithReference::NotifyListeners(type, clientData, integer, text);
}

// ---------------------------------------------------------------------------
// Building the property list

void pqObjectWithProperties::AddProperty(pqProperty* property)
{
    if (property->IsCategory())
        m_CurrentCategory = MakeKey(property->GetLabel());
    property->PlaceInCategory(m_CurrentCategory);
    RemoveProperty(property);
    m_Properties.Append(property);
    IndexInsert(m_NameIndex.size(), property);
}

void pqObjectWithProperties::AddPropertyToCategory(pqProperty* property, const wxString& categoryLabel)
{
    RemoveProperty(property);
    const wxString key = property->MakeXmlName(categoryLabel);
    property->SetName(key + property->GetLabel());
    property->SetCategory(key);
    property->UpdateXmlName();

    const wxString runKey = MakeKey(categoryLabel);
    bool inCategory = false;
    size_t place = 0;
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext(), ++place)
    {
        pqProperty* p = node->GetData();
        if (!inCategory)
        {
            if (p->IsCategory() && p->GetName() == categoryLabel)
                inCategory = true;
            continue;
        }
        if (p->GetCategory() != runKey)
        {
            m_Properties.Insert(node, property);
            IndexInsert(place, property);
            return;
        }
    }
    if (inCategory)
    {
        m_Properties.Append(property);
        IndexInsert(m_NameIndex.size(), property);
    }
}

void pqObjectWithProperties::InsertProperty(pqProperty* category, const wxString& categoryName)
{
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
    {
        pqProperty* p = node->GetData();
        if (p->IsCategory() && p->GetName() == category->GetName())
            return;
    }
    category->SetCategory(MakeKey(category->GetLabel()));

    bool afterNamed = false;
    size_t place = 0;
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext(), ++place)
    {
        pqProperty* p = node->GetData();
        if (!p->IsCategory())
            continue;
        if (afterNamed)
        {
            m_Properties.Insert(node, category);
            IndexInsert(place, category);
            return;
        }
        if (p->GetName() == categoryName)
            afterNamed = true;
    }
    m_Properties.Append(category);
    IndexInsert(m_NameIndex.size(), category);
}

void pqObjectWithProperties::RemoveProperty(pqProperty* property)
{
    const wxString& name = property->GetName();
    // An index in step rules out most names by their hash, unread.
    const bool indexed = m_NameIndex.size() == m_Properties.GetCount();
    const size_t hash = indexed ? NameHash(name) : 0;
    size_t place = 0;
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext(), ++place)
    {
        if (indexed)
        {
            const NameEntry& entry = m_NameIndex[place];
            if (entry.property == node->GetData() && entry.property->m_IndexLink.object == this && entry.hash != hash)
                continue;
        }
        if (node->GetData()->GetName() == name)
        {
            m_Properties.Erase(node);
            IndexErase(place);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The name index

size_t pqObjectWithProperties::NameHash(const wxString& name)
{
    return std::hash<std::wstring_view>()(std::wstring_view(name.wc_str(), name.length()));
}

void pqObjectWithProperties::IndexInsert(size_t place, pqProperty* property)
{
    ++m_LookupVersion;
    // The index mirrors the list; one that lost step (the list edited
    // through GetProperties) is left alone and lookups walk instead.
    if (m_NameIndex.size() + 1 != m_Properties.GetCount() || place > m_NameIndex.size())
        return;
    // Objects of every kind have more than a handful: the index does not
    // grow through its small sizes one by one.
    if (m_NameIndex.capacity() == 0)
        m_NameIndex.reserve(16);
    const bool multi = property->IsMulti();
    const bool anyName = multi && !static_cast<pqMultiProperty*>(property)->ChildNamesFollowName();
    m_NameIndex.insert(m_NameIndex.begin() + (std::ptrdiff_t)place,
                       NameEntry{NameHash(property->GetName()), property, multi, anyName});
    if (anyName)
        ++m_AnyNameEntries;
    property->m_IndexLink.object = this;
}

void pqObjectWithProperties::IndexErase(size_t place)
{
    ++m_LookupVersion;
    if (m_NameIndex.size() != m_Properties.GetCount() + 1 || place >= m_NameIndex.size())
        return;
    if (m_NameIndex[place].anyName)
        --m_AnyNameEntries;
    pqProperty* property = m_NameIndex[place].property;
    m_NameIndex.erase(m_NameIndex.begin() + (std::ptrdiff_t)place);
    if (property && property->m_IndexLink.object == this)
    {
        // Still in the list at another place (added twice): it keeps its link.
        bool still = false;
        for (const NameEntry& entry : m_NameIndex)
            still = still || entry.property == property;
        if (!still)
            property->m_IndexLink.object = nullptr;
    }
}

void pqObjectWithProperties::ReindexProperty(pqProperty* property)
{
    ++m_LookupVersion;
    const size_t hash = NameHash(property->GetName());
    for (NameEntry& entry : m_NameIndex)
        if (entry.property == property)
            entry.hash = hash;
}

void pqObjectWithProperties::ForgetIndexedProperty(pqProperty* property)
{
    ++m_LookupVersion;
    // The list keeps its node (the object is going, or its owner erases the
    // node); the entry keeps the place but names nothing.
    for (NameEntry& entry : m_NameIndex)
        if (entry.property == property)
            entry.property = nullptr;
}

void pqObjectWithProperties::SetXmlName(const wxString& name)
{
    m_XmlName = MakeKey(name);
}

wxString pqObjectWithProperties::MakeKey(const wxString& text)
{
    // Category keys and element names are XML names (pqXmlName).
    return pqXmlName(text);
}

// ---------------------------------------------------------------------------
// Finding properties

pqProperty* pqObjectWithProperties::FindProperty(const wxString& name) const
{
    // Answers as the walk does: the first property that has the name as a
    // child name (a multi property) or as its name.
    if (m_NameIndex.size() != m_Properties.GetCount())
        return FindPropertyByWalk(name);
    const size_t hash = NameHash(name);
    // A multi property has a child name only of the form "its name.child"
    // (unless it says otherwise): only one whose name hashes as a piece of
    // name before a "." is asked, so the properties in front of the one
    // looked for are not read. With more full stops than are kept here every
    // multi property is asked.
    const std::wstring_view text(name.wc_str(), name.length());
    size_t prefixes[4];
    size_t prefixCount = 0;
    bool askEvery = false;
    for (size_t at = text.find(L'.'); at != std::wstring_view::npos; at = text.find(L'.', at + 1))
    {
        if (prefixCount == 4)
        {
            askEvery = true;
            break;
        }
        prefixes[prefixCount++] = std::hash<std::wstring_view>()(text.substr(0, at));
    }
    auto mayHaveChild = [&](size_t entryHash) {
        if (askEvery)
            return true;
        for (size_t i = 0; i < prefixCount; ++i)
            if (prefixes[i] == entryHash)
                return true;
        return false;
    };
    for (const NameEntry& entry : m_NameIndex)
    {
        pqProperty* p = entry.property;
        if (!p)
            continue;
        if (entry.hash == hash && p->GetName() == name)
            return p;
        if (entry.multi && (entry.anyName || mayHaveChild(entry.hash)) &&
            static_cast<pqMultiProperty*>(p)->HasChildName(name))
            return p;
    }
    return nullptr;
}

pqProperty* pqObjectWithProperties::FindPropertyAgain(const wxString& name, pqProperty* found,
                                                     unsigned long version) const
{
    // Without a full stop only the properties' own names answer (and those
    // multi properties that answer any name, whose child names may have
    // changed unseen), so an unchanged index gives the same answer.
    if (IsLookupUnchanged(version) && m_AnyNameEntries == 0 && name.find(wxT('.')) == wxString::npos)
        return found;
    return FindProperty(name);
}

pqProperty* pqObjectWithProperties::FindPropertyByWalk(const wxString& name) const
{
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
    {
        pqProperty* p = node->GetData();
        if (p->IsMulti() && static_cast<pqMultiProperty*>(p)->HasChildName(name))
            return p;
        if (p->GetName() == name)
            return p;
    }
    return nullptr;
}

pqProperty* pqObjectWithProperties::FindPropertyByLabel(const wxString& label) const
{
    // The index holds the same properties in the same order, one array
    // instead of a node per property.
    if (m_NameIndex.size() == m_Properties.GetCount())
    {
        for (const NameEntry& entry : m_NameIndex)
            if (entry.property && entry.property->GetLabel() == label)
                return entry.property;
        return nullptr;
    }
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->GetLabel() == label)
            return node->GetData();
    return nullptr;
}

pqProperty* pqObjectWithProperties::FindPropertyById(int id) const
{
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->GetId() == id)
            return node->GetData();
    return nullptr;
}

pqProperty* pqObjectWithProperties::GetChangedProperty(const wxString& name) const
{
    pqProperty* p = FindProperty(name);
    return (p && p->IsModified()) ? p : nullptr;
}

pqProperty* pqObjectWithProperties::GetProperty(size_t index) const
{
    wxCHECK_MSG(index < m_Properties.GetCount(), nullptr, wxT("property index out of range"));
    return m_Properties.Item(index)->GetData();
}

pqPropertyList* pqObjectWithProperties::GetProperties(pqPropertyList* list)
{
    if (!list)
    {
        ++m_LookupVersion;  // the list may be edited through it
        return &m_Properties;
    }
    list->Clear();
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
        list->Append(node->GetData());
    return list;
}

void pqObjectWithProperties::GetKeyProperties(pqPropertyList& list) const
{
    list.Clear();
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->HasFlag(pqPROPERTY_KEY))
            list.Append(node->GetData());
}

wxArrayString pqObjectWithProperties::GetPropertyNames(const wxString& categoryKey) const
{
    wxArrayString names;
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
    {
        pqProperty* p = node->GetData();
        if (!p->IsCategory() && p->GetCategory() == categoryKey)
            names.Add(p->GetName());
    }
    return names;
}

// ---------------------------------------------------------------------------
// Texts of properties

pqProperty* pqObjectWithProperties::FindByWholeName(const wxString& name) const
{
    // Lists and filters call this per cell: no copy of the name is made, and
    // the index is read instead of the list's nodes.
    const size_t dot = name.find(wxT('.'));
    const size_t length = dot == wxString::npos ? name.length() : dot;
    auto isNamed = [&](const pqProperty* p) {
        const wxString& candidate = p->GetName();
        return candidate.length() == length && candidate.compare(0, length, name, 0, length) == 0;
    };
    if (m_NameIndex.size() == m_Properties.GetCount())
    {
        const size_t hash = std::hash<std::wstring_view>()(std::wstring_view(name.wc_str(), length));
        for (const NameEntry& entry : m_NameIndex)
            if (entry.hash == hash && entry.property && isNamed(entry.property))
                return entry.property;
        return nullptr;
    }
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
        if (isNamed(node->GetData()))
            return node->GetData();
    return nullptr;
}

wxString pqObjectWithProperties::GetValueText(const wxString& name) const
{
    pqProperty* p = FindByWholeName(name);
    return p ? p->GetValueAsString() : wxString();
}

wxString pqObjectWithProperties::GetDisplayText(const wxString& name)
{
    pqProperty* p = FindByWholeName(name);
    return p ? p->GetDisplayString() : wxString();
}

wxString pqObjectWithProperties::GetValueByLabel(const wxString& label) const
{
    pqProperty* p = FindPropertyByLabel(label);
    return p ? p->GetValueAsString() : wxString();
}

void pqObjectWithProperties::GetCellInfo(const wxString& name, wxListItem& cell)
{
    cell.SetMask(cell.GetMask() | wxLIST_MASK_TEXT);
    cell.SetText(GetDisplayText(name));
}

// ---------------------------------------------------------------------------
// Selection and change state

unsigned long pqObjectWithProperties::ms_SelectionSerial = 0;

// Never destroyed: an object that ends during the program's exit may still
// leave it.
std::vector<pqObjectWithProperties*>& pqObjectWithProperties::SelectedObjects()
{
    static auto* selected = new std::vector<pqObjectWithProperties*>();
    return *selected;
}

const std::vector<pqObjectWithProperties*>& pqObjectWithProperties::GetSelectedObjects() { return SelectedObjects(); }

void pqObjectWithProperties::EnterSelection()
{
    std::vector<pqObjectWithProperties*>& selected = SelectedObjects();
    m_SelectedSlot = static_cast<std::uint32_t>(selected.size());
    selected.push_back(this);
}

void pqObjectWithProperties::LeaveSelection()
{
    // The last entry takes the place that frees.
    std::vector<pqObjectWithProperties*>& selected = SelectedObjects();
    const size_t slot = m_SelectedSlot;
    if (slot >= selected.size() || selected[slot] != this)
        return;
    pqObjectWithProperties* last = selected.back();
    selected[slot] = last;
    last->m_SelectedSlot = static_cast<std::uint32_t>(slot);
    selected.pop_back();
}

void pqObjectWithProperties::SetSelected(bool select, bool notify, int /*modifiers*/)
{
    if (m_Selected == select)
        return;
    m_Selected = select;
    if (select)
    {
        ++ms_SelectionSerial;
        EnterSelection();
    }
    else
        LeaveSelection();
    OnSelectionChanged(select);
    if (notify)
        NotifyListeners(select ? pqEVT_OBJECT_SELECTED : pqEVT_OBJECT_DESELECTED, nullptr, -1, wxEmptyString);
    if (m_Owner)
    {
        if (select)
            m_Owner->ObjectSelected(this);
        else
            m_Owner->ObjectDeselected(this, true);
    }
}

void pqObjectWithProperties::SetChangeSource(void* source, bool changed)
{
    m_ChangeSource = source;
    m_Changed = changed;
}

// ---------------------------------------------------------------------------
// Copying

void pqObjectWithProperties::CopyPropertiesFrom(pqObjectWithProperties* source)
{
    if (!source || source == this)
        return;
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
    {
        pqProperty* p = node->GetData();
        pqProperty* from = source->FindProperty(p->GetName());
        if (!from)
            continue;
        if (from->IsMulti())
        {
            if (p->IsMulti())
                static_cast<pqMultiProperty*>(p)->CopyFrom(static_cast<pqMultiProperty*>(from));
        }
        else if (const auto* editEnum = pqKindCast<pqEditEnumProperty>(from))
        {
            // An editable enumeration's text is its label, which reads as no
            // number: it copies by value instead.
            p->SetValueFromVariant(wxVariant(static_cast<long>(editEnum->GetValue())), 0);
        }
        else
        {
            p->SetValueFromVariant(wxVariant(from->GetValueAsString()), 0);
        }
        p->SetFlags(from->GetFlags());
    }
}

pqObjectWithProperties* pqObjectWithProperties::CreateInstance()
{
    return new pqObjectWithProperties(nullptr);
}

// ---------------------------------------------------------------------------
// Hooks (empty in the base)

void pqObjectWithProperties::SaveExtraXml(wxXmlNode*)
{
}

void pqObjectWithProperties::LoadExtraXml(wxXmlNode*)
{
}

void pqObjectWithProperties::AppendContextMenu(wxMenu*)
{
}

void pqObjectWithProperties::OnContextMenu(wxCommandEvent&, wxWindow*)
{
}

void pqObjectWithProperties::UpdateChoices(pqProperty*, wxPGChoices&)
{
}

void pqObjectWithProperties::OnPropertyChanged(const wxString&)
{
}

void pqObjectWithProperties::OnTimer(int)
{
}

void pqObjectWithProperties::MoveOrder(bool)
{
}

void pqObjectWithProperties::OnActivated()
{
}

wxArrayString pqObjectWithProperties::GetSortKeys()
{
    return wxArrayString();
}

wxString pqObjectWithProperties::GetHtmlHeader()
{
    return wxString();
}

wxString pqObjectWithProperties::GetHtmlRow()
{
    return wxString();
}

wxString pqObjectWithProperties::GetHtmlFooter()
{
    return wxString();
}

void pqObjectWithProperties::OnSelectionChanged(bool)
{
}
