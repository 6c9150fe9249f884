#include "Library/PropertyGridBaseClasses/Property.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/intl.h>
#include <wx/listimpl.cpp>
#include <wx/propgrid/property.h>
#include <wx/xml/xml.h>

#include <functional>
#include <mutex>
#include <unordered_map>

WX_DEFINE_LIST(pqPropertyList);

namespace
{
// The steps that make shared texts from others.
enum : unsigned char
{
    kStepInit = 1,         // label and name set, XML name made of the label
    kStepPlace = 2,        // category set, name made of category and label
    kStepPlaceCategory = 3 // category set, name kept
};

// Every property starts from these; never freed, never counted.
pqPropertyTexts* EmptyTexts()
{
    static pqPropertyTexts* const empty = new pqPropertyTexts;
    return empty;
}

// The shared texts alive, by source, step and the texts the step took.
// Kept for the program's life: a property may end after static objects.
struct MadeTexts
{
    std::mutex lock;
    std::unordered_multimap<size_t, pqPropertyTexts*> byKey;
};
MadeTexts& Made()
{
    static MadeTexts* const made = new MadeTexts;
    return *made;
}

size_t Mix(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

size_t HashText(const wxString& text)
{
    size_t h = 1469598103934665603ull;
    for (wxUniChar c : text)
    {
        h ^= (size_t)c.GetValue();
        h *= 1099511628211ull;
    }
    return h;
}

void Acquire(pqPropertyTexts* texts)
{
    if (texts != EmptyTexts())
        texts->refs.fetch_add(1, std::memory_order_relaxed);
}

// Whether the label makes an XML name as it stands (pqXmlName gives it back).
bool IsXmlNameAsIs(const wxString& text);

bool IsCategoryAndLabel(const wxString& name, const wxString& category, const wxString& label)
{
    return name.length() == category.length() + label.length() && name.compare(0, category.length(), category) == 0 &&
           name.compare(category.length(), label.length(), label) == 0;
}

// The texts the step makes from the source (counted for the caller): the
// ones made before by the same step from the same source with the same
// texts while they live, else new ones.
pqPropertyTexts* Derive(pqPropertyTexts* from, unsigned char step, const wxString& a, const wxString& b)
{
    size_t key = Mix(Mix(std::hash<const void*>()(from), step), HashText(a));
    if (step == kStepInit)
        key = Mix(key, HashText(b));
    MadeTexts& made = Made();
    std::lock_guard<std::mutex> guard(made.lock);
    const auto range = made.byKey.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
    {
        pqPropertyTexts* t = it->second;
        if (t->source != from || t->step != step)
            continue;
        if (step == kStepInit ? (t->label != a || t->name != b) : t->category != a)
            continue;
        // Texts whose last holder is letting them go are not taken again.
        long refs = t->refs.load(std::memory_order_relaxed);
        while (refs > 0 && !t->refs.compare_exchange_weak(refs, refs + 1, std::memory_order_acq_rel))
        {
        }
        if (refs > 0)
            return t;
    }
    auto* t = new pqPropertyTexts;
    switch (step)
    {
    case kStepInit:
        t->name = b;
        t->label = a;
        t->category = from->category;
        t->xmlName = IsXmlNameAsIs(a) ? a : pqXmlName(a);
        break;
    case kStepPlace:
        t->name.reserve(a.length() + from->label.length());
        t->name += a;
        t->name += from->label;
        t->label = from->label;
        t->category = a;
        t->xmlName = from->xmlName;
        break;
    default:
        t->name = from->name;
        t->label = from->label;
        t->category = a;
        t->xmlName = from->xmlName;
        break;
    }
    Acquire(from);
    t->source = from;
    t->step = step;
    t->key = key;
    made.byKey.emplace(key, t);
    return t;
}
}  // namespace

void pqProperty::ReleaseTexts(pqPropertyTexts* texts)
{
    while (texts && texts != EmptyTexts())
    {
        if (texts->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        pqPropertyTexts* source = texts->source;
        if (texts->step)
        {
            MadeTexts& made = Made();
            std::lock_guard<std::mutex> guard(made.lock);
            const auto range = made.byKey.equal_range(texts->key);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == texts)
                {
                    made.byKey.erase(it);
                    break;
                }
        }
        delete texts;
        texts = source;
    }
}

pqPropertyTexts* pqProperty::UnshareTexts()
{
    pqPropertyTexts* held = m_Texts;
    if (held->step == 0 && held != EmptyTexts() && held->refs.load(std::memory_order_acquire) == 1)
        return nullptr;
    auto* own = new pqPropertyTexts;
    own->name = held->name;
    own->label = held->label;
    own->category = held->category;
    own->xmlName = held->xmlName;
    m_Texts = own;
    return held;
}

void pqProperty::TakeTexts(pqPropertyTexts* texts)
{
    pqPropertyTexts* held = m_Texts;
    m_Texts = texts;
    if (m_IndexLink.object && held->name != texts->name)
        m_IndexLink.object->ReindexProperty(this);
    ReleaseTexts(held);
}

void pqProperty::PlaceInCategory(const wxString& categoryKey)
{
    pqPropertyTexts* t = m_Texts;
    // Placed again, the texts are made from what the last placing started
    // from (the same name, label and XML name), so no chain grows.
    pqPropertyTexts* from = (t->step == kStepPlace || t->step == kStepPlaceCategory) ? t->source : t;
    if (IsCategory())
    {
        if (t->category != categoryKey)
            TakeTexts(Derive(from, kStepPlaceCategory, categoryKey, wxEmptyString));
    }
    else if (t->category != categoryKey || !IsCategoryAndLabel(t->name, categoryKey, t->label))
        TakeTexts(Derive(from, kStepPlace, categoryKey, wxEmptyString));
}

pqProperty::pqProperty(pqObjectWithProperties* owner) : m_Owner(owner), m_Texts(EmptyTexts())
{
}

pqProperty::~pqProperty()
{
    // No undo step may keep a saved value of a property that is gone.
    if (m_Owner && m_Owner->GetUndoController())
        m_Owner->GetUndoController()->RemoveProperty(this);
    // A member goes before its object's base: the index forgets it first.
    if (m_IndexLink.object)
        m_IndexLink.object->ForgetIndexedProperty(this);
    ReleaseTexts(m_Texts);
}

void pqProperty::SetName(const wxString& name)
{
    pqPropertyTexts* held = UnshareTexts();
    m_Texts->name = name;
    ReleaseTexts(held);
    if (m_IndexLink.object)
        m_IndexLink.object->ReindexProperty(this);
}

void pqProperty::SetLabel(const wxString& label)
{
    pqPropertyTexts* held = UnshareTexts();
    m_Texts->label = label;
    ReleaseTexts(held);
}

void pqProperty::SetCategory(const wxString& category)
{
    pqPropertyTexts* held = UnshareTexts();
    m_Texts->category = category;
    ReleaseTexts(held);
}

void pqProperty::SetXmlName(const wxString& xmlName)
{
    pqPropertyTexts* held = UnshareTexts();
    m_Texts->xmlName = xmlName;
    ReleaseTexts(held);
}

void pqProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name, wxUint32 flags)
{
    // Objects of one kind make their properties alike: they share the texts.
    // Made from the category alone, so that a property made again and again
    // does not keep a chain of what it was.
    pqPropertyTexts* base = EmptyTexts();
    if (!m_Texts->category.empty())
        base = Derive(EmptyTexts(), kStepPlaceCategory, m_Texts->category, wxEmptyString);
    TakeTexts(Derive(base, kStepInit, label, (name == wxPG_LABEL_STRING) ? label : name));
    ReleaseTexts(base);
    m_Owner = owner;
    m_Flags = flags;
    UpdateXmlName();
}

wxPGProperty* pqProperty::AddPropertyToPropertyGrid(wxPropertyGrid*)
{
    return nullptr;
}

bool pqProperty::LoadFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    const wxString& category = m_Texts->category;
    if (category.empty())
        return LoadValueFromXml(element);
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == category)
            return LoadValueFromXml(child);
    }
    return false;
}

bool pqProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    // The first attribute of the name, read where it stands (empty when none).
    static const wxString* const none = new wxString;
    const wxString* text = none;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == m_Texts->xmlName)
        {
            text = &a->GetValue();
            break;
        }
    // One variant per thread takes the texts in turn, in place while no one
    // else holds its data: a variant made per property of every object read
    // was two allocations each. A load within a load gets a variant of its own.
    thread_local wxVariant reused{wxString()};
    thread_local bool inUse = false;
    if (inUse)
        SetValueFromVariant(wxVariant(*text), 0);
    else
    {
        struct Use
        {
            Use() { inUse = true; }
            ~Use() { inUse = false; }
        } use;
        reused = *text;
        SetValueFromVariant(reused, 0);
    }
    return !text->empty();
}

void* pqProperty::CreateUndoState()
{
    return nullptr;
}

void pqProperty::RestoreUndoState(void*)
{
}

void pqProperty::DeleteUndoState(void*)
{
}

wxString pqProperty::GetDisplayString() const
{
    return GetValueAsString();
}

bool pqProperty::IsCategory() const
{
    return false;
}

wxString pqProperty::GetRowText(wxPGProperty* row)
{
    if (!row)
        return wxString();
    const wxVariant value = row->GetValue();
    if (value.IsNull())
        return wxString();
    return row->ValueToString(const_cast<wxVariant&>(value), wxPG_FULL_VALUE);
}

wxString pqProperty::GetChangeConfirmation(wxPGProperty* row) const
{
    wxString from = GetValueAsString();
    wxString to = GetRowText(row);
    if (HasFlag(pqPROPERTY_PASSWORD))
    {
        // A question on screen never shows a password.
        from = wxString(wxT('*'), from.length());
        to = wxString(wxT('*'), to.length());
    }
    return wxGetTranslation(wxT("Are you sure you want to change the ")) + m_Texts->label + wxGetTranslation(wxT(" from '")) +
           from + wxGetTranslation(wxT("' to '")) + to + wxGetTranslation(wxT("'?"));
}

void pqProperty::UpdateXmlName()
{
    // Texts that Init made (and their placings, which keep label and XML
    // name) have the XML name of their label already.
    const pqPropertyTexts* made = m_Texts;
    if (made->step == kStepPlace || made->step == kStepPlaceCategory)
        made = made->source;
    if (made->step == kStepInit)
        return;
    const wxString& label = m_Texts->label;
    if (IsXmlNameAsIs(label) ? m_Texts->xmlName == label : m_Texts->xmlName == pqXmlName(label))
        return;
    wxString xmlName = pqXmlName(label);
    pqPropertyTexts* held = UnshareTexts();
    m_Texts->xmlName = std::move(xmlName);
    ReleaseTexts(held);
}

bool pqProperty::OnGridButton(wxPropertyGrid*, wxWindow*, wxEvent&)
{
    return true;
}

int pqProperty::GetValueAsInt() const
{
    return 0;
}

void pqProperty::SetExpanded(bool)
{
}

wxString pqProperty::MakeXmlName(const wxString& text) const
{
    if (text.empty())
        return m_Texts->xmlName;
    return pqXmlName(text);
}

namespace
{
bool IsNameStartChar(wxUint32 c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(wxUint32 c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
}  // namespace

namespace
{
bool IsXmlNameAsIs(const wxString& text)
{
    bool asIs = text.empty() || IsNameStartChar(text[0].GetValue());
    for (auto it = text.begin(); asIs && it != text.end(); ++it)
    {
        const wxUint32 code = (*it).GetValue();
        asIs = code != ' ' && code != '&' && code != '\'' && code != '"' && code != '<' && code != '>' && code != '(' &&
               code != ')' && IsNameChar(code);
    }
    return asIs;
}
}  // namespace

wxString pqXmlName(const wxString& text)
{
    // Most labels are names already: they come back as they are, without a
    // character by character rebuild.
    if (IsXmlNameAsIs(text))
        return text;
    wxString result;
    result.reserve(text.length() + 1);
    for (wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        switch (code)
        {
        case ' ': result += wxT('_'); break;
        case '&':
        case '\'':
        case '"':
        case '<':
        case '>':
        case '(':
        case ')': break;
        default: result += IsNameChar(code) ? c : wxUniChar(wxT('_')); break;
        }
    }
    if (!result.empty() && !IsNameStartChar(result[0].GetValue()))
        result.insert(0, wxT("_"));
    return result;
}

wxArrayString SplitString(const wxString& text, wxChar separator)
{
    wxArrayString parts;
    wxString rest = text;
    while (!rest.empty())
    {
        const int pos = rest.Find(separator);
        wxString part = (pos == wxNOT_FOUND) ? rest : rest.Left(pos);
        part.Trim(true).Trim(false);
        parts.Add(part);
        rest = (pos == wxNOT_FOUND) ? wxString() : rest.Mid(pos + 1);
        rest.Trim(true).Trim(false);
    }
    return parts;
}

namespace
{
// A whole, finite decimal number in the C locale (files and grid texts use it).
bool ReadNumber(const wxString& text, double& value)
{
    return !text.empty() && text.ToCDouble(&value) && std::isfinite(value);
}
}  // namespace

bool ParseSeriesValue(const wxString& text, int index, double& value)
{
    const wxArrayString parts = SplitString(text, wxT('/'));
    if (parts.GetCount() == 1)
        return ReadNumber(parts[0], value);
    if (parts.GetCount() == 2)
    {
        double start = 0, step = 0;
        if (!ReadNumber(parts[0], start) || !ReadNumber(parts[1], step))
            return false;
        value = start + index * step;
        return true;
    }
    return false;
}
