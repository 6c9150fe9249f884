#include "Library/Canvas/DrawObjectConnection.h"

#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"

#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <map>
#include <unordered_map>

wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObjectConnection, pqDrawObject);

namespace
{
// Leading blanks, an optional sign and the decimal digits that follow; text
// without such digits reads as 0. Saturates far beyond any ID.
long long ReadWholeNumber(const wxString& text)
{
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' ||
                     text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 100000000000000000LL)
            value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// The letter of a universe type in a key: sACN, Art-Net, Orbalis.
wxString UniverseLetter(const wxString& typeText)
{
    if (typeText == wxT("0"))
        return wxT("S");
    if (typeText == wxT("1"))
        return wxT("A");
    if (typeText == wxT("2"))
        return wxT("N");
    return wxString();
}

// The form under which a key and an object meet: numbers as read, so that
// "F012" finds the fixture with ID 12. Empty when the key can match nothing.
wxString LookupForm(const wxString& key)
{
    if (key.empty())
        return wxString();
    const wxString rest = key.Mid(1);
    switch (static_cast<wxChar>(key[0]))
    {
    case 'F':
        return wxString::Format(wxT("F%lld"), ReadWholeNumber(rest));
    case 'N':
        return key;
    case 'U':
        if (rest.empty())
            return wxString();
        if (rest[0] == 'A' || rest[0] == 'S' || rest[0] == 'N')
            return wxString::Format(wxT("U%c%lld"), static_cast<wxChar>(rest[0]), ReadWholeNumber(rest.Mid(1)));
        return wxString();
    default:
        return wxString();
    }
}

wxString ObjectLookupForm(pqObjectWithProperties* object)
{
    const wxString kind = object->GetValueText(wxT("GenericDescription"));
    if (kind == wxT("Fixture"))
        return wxString::Format(wxT("F%lld"), ReadWholeNumber(object->GetValueText(wxT("GenericID"))));
    if (kind == wxT("Network Item"))
        return wxT("N") + object->GetValueText(wxT("GenericIP Address"));
    if (kind == wxT("Universe"))
    {
        const wxString letter = UniverseLetter(object->GetValueText(wxT("GenericUniverse Type")));
        if (letter.empty())
            return wxString();
        return wxString::Format(wxT("U%s%lld"), letter, ReadWholeNumber(object->GetValueText(wxT("GenericUniverseID"))));
    }
    return wxString();
}
}  // namespace

pqDrawObjectConnection::pqDrawObjectConnection()
{
    m_Color.Init(this, wxGetTranslation(wxT("Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_StartConnection.Init(this, wxGetTranslation(wxT("Start connection")), wxPG_LABEL_STRING, 0, false);
    AddProperty(&m_Color);
    AddProperty(&m_StartConnection);
    m_Type.SetValue(wxT("Connection"));
    m_Name.SetValue(wxGetTranslation(wxT("New Connection")));
}

pqDrawObjectConnection::~pqDrawObjectConnection() = default;

wxString pqDrawObjectConnection::MakeKey(pqObjectWithProperties* object)
{
    if (!object)
        return wxString();
    const wxString kind = object->GetValueText(wxT("GenericDescription"));
    if (kind == wxT("Fixture"))
        return wxT("F") + object->GetValueText(wxT("GenericID"));
    if (kind == wxT("Network Item"))
        return wxT("N") + object->GetValueText(wxT("GenericIP Address"));
    if (kind == wxT("Universe"))
        return wxT("U") + UniverseLetter(object->GetValueText(wxT("GenericUniverse Type"))) +
               object->GetValueText(wxT("GenericUniverseID"));
    return wxString();
}

unsigned pqDrawObjectConnection::OccurrenceOf(size_t key) const
{
    return key < m_Occurrences.size() && m_Occurrences[key] > 1 ? m_Occurrences[key] : 1;
}

std::vector<unsigned> pqDrawObjectConnection::FoundOccurrences() const
{
    // The show file keeps the pool's order of the objects of one kind, so
    // the occurrence counted now finds the same object when it is read.
    std::vector<unsigned> occurrences(m_Items.GetCount(), 0);
    std::unordered_map<pqObjectWithProperties*, std::vector<size_t>> wanted;
    if (g_Pool && m_Found.size() == m_Items.GetCount())
        for (size_t i = 0; i < m_Found.size(); ++i)
            if (m_Found[i] && g_Pool->Contains(m_Found[i]) && ObjectLookupForm(m_Found[i]) == LookupForm(m_Items[i]))
                wanted[m_Found[i]].push_back(i);
    if (wanted.empty())
        return occurrences;
    std::map<wxString, unsigned> seen;
    for (auto node = g_Pool->GetList().GetFirst(); node && !wanted.empty(); node = node->GetNext())
    {
        pqObjectWithProperties* object = node->GetData();
        if (!object || !object->IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)))
            continue;
        const wxString form = ObjectLookupForm(object);
        if (form.empty())
            continue;
        const unsigned n = ++seen[form];
        auto it = wanted.find(object);
        if (it == wanted.end())
            continue;
        for (size_t i : it->second)
            occurrences[i] = n;
        wanted.erase(it);
    }
    return occurrences;
}

void pqDrawObjectConnection::SaveExtraXml(wxXmlNode* element)
{
    if (!element || m_Items.IsEmpty())
        return;
    const std::vector<unsigned> occurrences = FoundOccurrences();
    wxXmlNode* items = new wxXmlNode(element, wxXML_ELEMENT_NODE, wxT("ConnectedItems"));
    // A new child goes first among its parent's children: add from the last key.
    for (size_t i = m_Items.GetCount(); i-- > 0;)
    {
        wxXmlNode* connection = new wxXmlNode(items, wxXML_ELEMENT_NODE, wxT("Connection"));
        connection->AddAttribute(wxT("Item"), m_Items[i]);
        // The first is what a key alone finds: only a later one is written.
        const unsigned occurrence = occurrences[i] ? occurrences[i] : OccurrenceOf(i);
        if (occurrence > 1)
            connection->AddAttribute(wxT("Occurrence"), wxString::Format(wxT("%u"), occurrence));
    }
}

void pqDrawObjectConnection::LoadExtraXml(wxXmlNode* element)
{
    if (!element)
        return;
    wxXmlNode* items = element->GetChildren();
    while (items && !(items->GetType() == wxXML_ELEMENT_NODE && items->GetName() == wxT("ConnectedItems")))
        items = items->GetNext();
    if (!items)
        return;
    for (wxXmlNode* child = items->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString key = child->GetAttribute(wxT("Item"), wxEmptyString);
        if (key.empty())
            continue;
        // Keys read before (a second list) stand for their first object.
        m_Occurrences.resize(m_Items.GetCount(), 1);
        m_Items.Add(key);
        unsigned long occurrence = 1;
        if (!child->GetAttribute(wxT("Occurrence"), wxT("1")).ToULong(&occurrence) || occurrence < 1 ||
            occurrence > 0xFFFFFFFFul)
            occurrence = 1;
        m_Occurrences.push_back(unsigned(occurrence));
    }
}

bool pqDrawObjectConnection::HitTest(double, double)
{
    return false;
}

void pqDrawObjectConnection::Clear()
{
    m_Found.clear();
    m_Items.Clear();
    m_Occurrences.clear();
    m_ConnectedObjects.Clear();
    m_FirstObject = nullptr;
    m_SearchNode = pqObjectWithPropertiesPool::compatibility_iterator();
}

void pqDrawObjectConnection::Append(pqObjectWithProperties* object)
{
    m_ConnectedObjects.Append(object);
    if (!m_FirstObject)
        m_FirstObject = dynamic_cast<pqCanvasObjectWithProperties*>(object);
}

void pqDrawObjectConnection::ResolveItems(const wxArrayString& keys)
{
    const wxArrayString given = keys;  // the caller may pass our own list
    // The occurrences belong to the keys the connection holds; other keys
    // stand for their first object.
    std::vector<unsigned> occurrences;
    if (given == m_Items)
    {
        // An object still found under its key keeps its place among the
        // objects of that key.
        occurrences = FoundOccurrences();
        for (size_t i = 0; i < occurrences.size(); ++i)
            if (!occurrences[i])
                occurrences[i] = OccurrenceOf(i);
    }
    occurrences.resize(given.GetCount(), 1);
    Clear();
    m_Items = given;
    m_Occurrences = occurrences;
    if (!m_Items.IsEmpty() && g_Pool)
    {
        // One pass over the pool: the objects of each lookup form, in pool order.
        std::map<wxString, std::vector<pqObjectWithProperties*>> found;
        for (pqObjectWithProperties* object : g_Pool->GetList())
        {
            if (!object || !object->IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)))
                continue;
            const wxString form = ObjectLookupForm(object);
            if (!form.empty())
                found[form].push_back(object);
        }
        m_ResolvedPool = g_Pool;
        m_ResolvedRevision = g_Pool->GetRevision();
        for (size_t i = 0; i < m_Items.GetCount(); ++i)
        {
            const wxString form = LookupForm(m_Items[i]);
            auto it = form.empty() ? found.end() : found.find(form);
            pqObjectWithProperties* object = nullptr;
            if (it != found.end())
            {
                // An occurrence the pool does not hold (any more) finds the
                // first, as a key alone does.
                const unsigned occurrence = OccurrenceOf(i);
                object = occurrence <= it->second.size() ? it->second[occurrence - 1] : it->second.front();
            }
            m_Found.push_back(object);
            if (object)
                Append(object);
        }
    }
    FollowFirstObject();
}

bool pqDrawObjectConnection::FoundStillThere() const
{
    if (!g_Pool || m_Found.size() != m_Items.GetCount())
        return false;
    for (size_t i = 0; i < m_Found.size(); ++i)
    {
        // Contains looks the pointer up without touching the object, which
        // may be gone; one in the pool is alive and can be asked its key.
        pqObjectWithProperties* object = m_Found[i];
        if (object && (!g_Pool->Contains(object) || ObjectLookupForm(object) != LookupForm(m_Items[i])))
            return false;
    }
    return true;
}

void pqDrawObjectConnection::SearchMissing(size_t limit)
{
    std::map<wxString, size_t> missing;  // lookup form -> first key index without an object
    for (size_t i = 0; i < m_Found.size(); ++i)
        if (!m_Found[i])
        {
            const wxString form = LookupForm(m_Items[i]);
            if (!form.empty())
                missing.emplace(form, i);
        }
    if (missing.empty())
        return;
    if (!m_SearchNode)
        m_SearchNode = g_Pool->GetList().GetFirst();
    for (size_t n = 0; n < limit && m_SearchNode && !missing.empty(); ++n)
    {
        pqObjectWithProperties* object = m_SearchNode->GetData();
        m_SearchNode = m_SearchNode->GetNext();
        if (!object || !object->IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)))
            continue;
        auto it = missing.find(ObjectLookupForm(object));
        if (it == missing.end())
            continue;
        // Every key of that form takes the object, as a whole resolution would.
        for (size_t i = it->second; i < m_Found.size(); ++i)
            if (!m_Found[i] && LookupForm(m_Items[i]) == it->first)
                m_Found[i] = object;
        missing.erase(it);
    }
}

bool pqDrawObjectConnection::StillFound() const
{
    if (!FoundStillThere())
        return false;
    for (pqObjectWithProperties* object : m_Found)
        if (!object)
            return false;
    return true;
}

void pqDrawObjectConnection::BuildFromObjects(const pqObjectWithPropertiesPool& objects)
{
    Clear();
    for (pqObjectWithProperties* object : objects)
    {
        if (!object || !object->IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)))
            continue;
        const wxString key = MakeKey(object);
        if (key.empty())
            continue;
        m_Items.Add(key);
        m_Found.push_back(object);
        Append(object);
    }
    FollowFirstObject();
}

void pqDrawObjectConnection::ConnectSelection()
{
    ConnectSelection(GetOwner());
}

void pqDrawObjectConnection::ConnectSelection(pqPropertyGrid* grid)
{
    pqObjectWithPropertiesPool shown;
    if (grid)
        grid->GetObjects(shown);
    BuildFromObjects(shown);
}

void pqDrawObjectConnection::FollowFirstObject()
{
    if (!m_FirstObject)
        return;
    double fx = 0, fy = 0, x = 0, y = 0;
    m_FirstObject->GetPosition(fx, fy);
    GetPosition(x, y);
    if (fx == x && fy == y)
        return;
    SetPosition(false, static_cast<float>(fx), static_cast<float>(fy));
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void pqDrawObjectConnection::DrawObject(wxGraphicsContext* gc, float)
{
    m_LinesDrawn = 0;
    // The context's origin is the inner corner of the box where it stood
    // when the drawing began.
    double px = 0, py = 0;
    GetPosition(px, py);
    const double originX = px + m_OffsetX - m_Width / 2 + m_Margin;
    const double originY = py + m_OffsetY - m_Height / 2 + m_Margin;

    // Every drawing finds the objects again; while all of them are still in
    // the pool under their keys the search would find the same ones.
    bool reuse = StillFound();
    if (!reuse && g_Pool && g_Pool == m_ResolvedPool && g_Pool->GetRevision() == m_ResolvedRevision &&
        FoundStillThere())
    {
        SearchMissing(1000);
        reuse = true;
    }
    if (reuse)
    {
        m_ConnectedObjects.Clear();
        m_FirstObject = nullptr;
        for (pqObjectWithProperties* object : m_Found)
            if (object)
                Append(object);
        FollowFirstObject();
    }
    else
        ResolveItems(wxArrayString(m_Items));
    if (!gc || m_ConnectedObjects.GetCount() < 2 || !m_FirstObject)
        return;
    gc->SetPen(wxPen(IsSelected() ? wxColour(200, 200, 200) : m_Color.GetColour(), 2, wxPENSTYLE_SOLID));

    auto point = [&](pqObjectWithProperties* object) {
        auto* canvasObject = static_cast<pqCanvasObjectWithProperties*>(object);
        double ox = 0, oy = 0;
        canvasObject->GetPosition(ox, oy);
        return wxPoint2DDouble(ox + canvasObject->m_OffsetX - originX, oy + canvasObject->m_OffsetY - originY);
    };
    const wxPoint2DDouble first = point(m_FirstObject);
    wxPoint2DDouble previous = first;
    const bool star = m_StartConnection.GetValue();
    for (pqObjectWithProperties* object : m_ConnectedObjects)
    {
        if (object == m_FirstObject || !object->IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)))
            continue;
        const wxPoint2DDouble to = point(object);
        const wxPoint2DDouble& from = star ? first : previous;
        gc->StrokeLine(from.m_x, from.m_y, to.m_x, to.m_y);
        ++m_LinesDrawn;
        previous = to;
    }
}
