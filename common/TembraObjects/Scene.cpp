#include "common/TembraObjects/Scene.h"

#include "Library/Object/ObjectTable.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/App/TembraLog.h"
#include "common/PropertyGridWithPool.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/SceneWizard.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>
#include <unordered_map>

wxIMPLEMENT_DYNAMIC_CLASS(tbScene, pqObjectWithProperties);

namespace
{
const wxChar* const kSceneFixtures = wxT("SceneFixtures");
const wxChar* const kSceneFixture = wxT("SceneFixture");

// The first entry of each fixture ID: IDs in the fixtures' range in an
// array, others beside it.
class FirstEntries
{
public:
    explicit FirstEntries(const tbSceneFixtureList& entries)
    {
        std::int32_t highest = 0;
        for (const auto& e : entries)
            if (e->m_FixtureID > highest && std::uint32_t(e->m_FixtureID) <= tbFixture::kMaxId)
                highest = e->m_FixtureID;
        m_InRange.assign(size_t(highest) + 1, nullptr);
        for (const auto& e : entries)
        {
            const tbSceneFixture*& slot = Slot(e->m_FixtureID);
            if (!slot)
            {
                slot = e.get();
                m_Ids.push_back(e->m_FixtureID);
            }
        }
    }
    const tbSceneFixture* Find(std::int32_t id) const
    {
        if (id >= 0 && size_t(id) < m_InRange.size())
            return m_InRange[size_t(id)];
        auto it = m_Others.find(id);
        return it == m_Others.end() ? nullptr : it->second;
    }
    // Each ID once, in entry order.
    const std::vector<std::int32_t>& GetIds() const { return m_Ids; }

private:
    const tbSceneFixture*& Slot(std::int32_t id)
    {
        if (id >= 0 && size_t(id) < m_InRange.size())
            return m_InRange[size_t(id)];
        return m_Others[id];
    }
    std::vector<const tbSceneFixture*> m_InRange;
    std::unordered_map<std::int32_t, const tbSceneFixture*> m_Others;
    std::vector<std::int32_t> m_Ids;
};

// The texts of the file: attribute names "Val1", "Val2" ... and the levels
// -1..255, made once.
const wxString& ValueName(size_t number)
{
    static std::vector<wxString> names;
    while (names.size() <= number)
        names.push_back(wxString::Format(wxT("Val%d"), int(names.size())));
    return names[number];
}

wxString ValueText(std::int32_t value)
{
    static const std::vector<wxString> levels = [] {
        std::vector<wxString> texts;
        for (int v = -1; v <= 255; ++v)
            texts.push_back(wxString::Format(wxT("%d"), v));
        return texts;
    }();
    if (value >= -1 && value <= 255)
        return levels[size_t(value + 1)];
    return wxString::Format(wxT("%d"), int(value));
}

bool ParseInteger(const wxString& text, wxLongLong_t& value)
{
    return !text.empty() && text.ToLongLong(&value, 10);
}

// The number n of an attribute named "Val" followed by n written as "%d"
// writes it (no sign, no leading zero), else 0.
long ValueNumber(const wxString& name)
{
    if (name.length() < 4 || name.length() > 13 || !name.StartsWith(wxT("Val")) || name[3] == wxT('0'))
        return 0;
    long n = 0;
    for (size_t i = 3; i < name.length(); ++i)
    {
        const wxUniChar c = name[i];
        if (c < wxT('0') || c > wxT('9'))
            return 0;
        n = n * 10 + (c.GetValue() - wxT('0'));
        if (n > tbScene::kMaxParameterCount)
            return 0;
    }
    return n;
}
}  // namespace

// ---------------------------------------------------------------- entries

tbSceneFixture::tbSceneFixture(const tbFixture* fixture)
{
    if (!fixture)
        return;
    m_FixtureID = std::int32_t(fixture->m_Id.GetValue());
    // No more than a file read back can hold, so the scene reopens as saved.
    ResetValues(std::min(fixture->m_Parameters.size(), size_t(tbScene::kMaxParameterCount)));
}

// ---------------------------------------------------------------- scene

tbScene::tbScene() { Build(_("New Scene")); }

tbScene::tbScene(const wxString& name) { Build(name); }

tbScene::~tbScene() { ClearFixtures(); }

void tbScene::AttachToShow() { SetUndoController(g_UndoController); }

void tbScene::Build(const wxString& name)
{
    SetXmlName(wxT("Scene"));
    SetOwner(g_PropertyGrid);
    // Labels stay untranslated: they are the show file's names.
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_UNIQUE, 1);
    m_Id.SetRange(kMinId, kMaxId);
    AddProperty(&m_Id);
    // Unique among scenes only; files and tools know the name as it stands.
    m_Id.SetName(wxT("GenericScneneID"));
    m_Id.SetPool(g_Pool);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY, name);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Scene"));
    AddProperty(&m_Description);
    m_OnlyControlledParameters.Init(this, wxT("Only Controlled Parameters"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, false);
    AddProperty(&m_OnlyControlledParameters);
}

tbSceneFixture* tbScene::FindFixtureEntry(std::int32_t fixtureId) const
{
    for (const auto& e : m_SceneFixtures)
        if (e->m_FixtureID == fixtureId)
            return e.get();
    return nullptr;
}

void tbScene::AppendEntry(std::unique_ptr<tbSceneFixture> entry)
{
    if (!entry)
        return;
    ++*m_EntriesRevision;
    m_FixtureIDs.push_back(entry->m_FixtureID);
    m_SceneFixtures.push_back(std::move(entry));
}

void tbScene::ClearFixtures()
{
    ++*m_EntriesRevision;
    m_SceneFixtures.clear();
    m_FixtureIDs.clear();
}

std::vector<std::pair<tbFixture*, const tbSceneFixture*>> tbScene::FindMembers() const
{
    std::vector<std::pair<tbFixture*, const tbSceneFixture*>> members;
    if (!g_Pool || m_SceneFixtures.empty())
        return members;
    // The fixture index names the fixtures of each ID; the walk in pool
    // order then reads only the pool's pointers, not every object.
    const FirstEntries entries(m_SceneFixtures);
    std::vector<tbFixture*> candidates;
    candidates.reserve(entries.GetIds().size());
    for (std::int32_t id : entries.GetIds())
        tbFixtureIdProperty::AppendFixturesWithId(std::uint32_t(id), candidates);
    if (candidates.empty())
        return members;
    pqObjectTable table(candidates.size());
    for (tbFixture* fixture : candidates)
        table.Insert(fixture, false);
    members.reserve(candidates.size());
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
    {
        if (!table.Find(object))
            continue;
        tbFixture* fixture = tbFixture::FromObject(object);
        if (!fixture)
            continue;
        if (const tbSceneFixture* entry = entries.Find(std::int32_t(fixture->m_Id.GetValue())))
            members.emplace_back(fixture, entry);
    }
    return members;
}

void tbScene::Capture(const std::vector<tbFixture*>& fixtures)
{
    ClearFixtures();
    const bool controlled = m_OnlyControlledParameters.GetValue();
    for (tbFixture* fixture : fixtures)
    {
        if (!fixture)
            continue;
        auto entry = std::make_unique<tbSceneFixture>(fixture);
        if (entry->m_Values.size() < fixture->m_Parameters.size() && g_Log)
            g_Log->AddLog(wxString::Format(_("Scene %s: fixture %u has %u parameters; only the first %d are stored"), GetName(),
                                           unsigned(fixture->m_Id.GetValue()), unsigned(fixture->m_Parameters.size()),
                                           int(kMaxParameterCount)),
                          fixture, false);
        for (size_t i = 0; i < entry->m_Values.size(); ++i)
        {
            const tbFixtureParameter* p = fixture->m_Parameters[i];
            entry->m_Values[i] = controlled ? p->GetLayerValue(255) : p->GetOutputLevel();
        }
        AppendEntry(std::move(entry));
    }
}

void tbScene::Capture()
{
    std::vector<tbFixture*> fixtures;
    for (const auto& member : FindMembers())
        fixtures.push_back(member.first);
    Capture(fixtures);
}

namespace
{
// Acts on each member in pool order. A fixture tells its listeners of its
// new status, and a listener may change or delete the scene (the walk
// stops) or take a fixture out of the show (it is skipped).
template <class Act>
void ForEachMember(const std::vector<std::pair<tbFixture*, const tbSceneFixture*>>& members,
                   const std::shared_ptr<std::uint64_t>& revision, Act act)
{
    if (members.empty() || !g_Pool)
        return;
    const std::uint64_t entries = *revision;
    const unsigned long pool = g_Pool->GetRevision();
    for (const auto& member : members)
    {
        if (revision.use_count() < 2 || *revision != entries)
            return;
        if (g_Pool->GetRevision() != pool && !g_Pool->Contains(member.first))
            continue;
        act(member.first, *member.second);
    }
}
}  // namespace

void tbScene::Play(int fadeMs)
{
    const std::shared_ptr<std::uint64_t> revision = m_EntriesRevision;
    ForEachMember(FindMembers(), revision, [fadeMs](tbFixture* fixture, const tbSceneFixture& entry) {
        const size_t count = std::min(entry.m_Values.size(), fixture->m_Parameters.size());
        for (size_t i = 0; i < count; ++i)
            if (entry.m_Values[i] != -1)
                fixture->m_Parameters[i]->SetDirectValue(entry.m_Values[i], fadeMs);
        if (fixture->m_FadeTimeLeft < fadeMs)
            fixture->m_FadeTimeLeft = fadeMs;
        fixture->WakeTick();
        fixture->UpdateStatus();
    });
}

void tbScene::Release(int fadeMs)
{
    const std::shared_ptr<std::uint64_t> revision = m_EntriesRevision;
    ForEachMember(FindMembers(), revision, [fadeMs](tbFixture* fixture, const tbSceneFixture&) {
        fixture->ApplyToParameters(0, -1, tbLAYER_DIRECT, fadeMs);
    });
}

void tbScene::CopyPropertiesFrom(pqObjectWithProperties* source)
{
    pqObjectWithProperties::CopyPropertiesFrom(source);
    auto* other = dynamic_cast<tbScene*>(source);
    if (!other || other == this)
        return;
    // The copy appends: entries this scene has already stay.
    for (const auto& e : other->m_SceneFixtures)
        AppendEntry(std::make_unique<tbSceneFixture>(*e));
}

// ---------------------------------------------------------------- context menu

void tbScene::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    menu->Append(ID_UPDATE_SCENE, _("Update Scene"), _("Update the scene"));
    menu->Append(ID_DUPLICATE_SCENE, _("Duplicate Scene"), _("Duplicate the scene"));
}

void tbScene::OnContextMenu(wxCommandEvent& event, wxWindow* parent)
{
    switch (event.GetId())
    {
    case ID_UPDATE_SCENE: Update(parent); break;
    case ID_DUPLICATE_SCENE: Duplicate(); break;
    default: break;
    }
}

void tbScene::Update(wxWindow* parent) { tbSceneWizard::Record(parent, this, tbSceneWizard::kKeepChoice); }

tbScene* tbScene::Duplicate()
{
    const wxString name = GetName() + wxT(" (Copy)");
    auto* copy = new tbScene(name);
    copy->AttachToShow();
    // The copied ID moves on to one that no scene of the show has.
    copy->CopyPropertiesFrom(this);
    copy->m_Name.SetValue(name);
    if (!g_Pool || !g_Pool->Add(copy, true, false))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

// ---------------------------------------------------------------- show file

void tbScene::SaveExtraXml(wxXmlNode* element)
{
    if (!element || m_SceneFixtures.empty())
        return;
    auto* list = new wxXmlNode(element, wxXML_ELEMENT_NODE, kSceneFixtures);
    // Each new child goes first: made from the last entry to the first, the
    // file holds the entries in their order, so that a show opened and saved
    // again is the same file.
    for (size_t i = m_SceneFixtures.size(); i-- > 0;)
    {
        const tbSceneFixture& entry = *m_SceneFixtures[i];
        auto* fixture = new wxXmlNode(list, wxXML_ELEMENT_NODE, kSceneFixture);
        // The attributes chained here in order: adding each walks the
        // chain, which for a fixture of many parameters grows quadratic.
        auto* first = new wxXmlAttribute(wxT("ID"), ValueText(entry.m_FixtureID));
        wxXmlAttribute* last = first;
        auto append = [&last](const wxString& name, const wxString& value) {
            auto* attribute = new wxXmlAttribute(name, value);
            last->SetNext(attribute);
            last = attribute;
        };
        append(wxT("ParameterCount"), wxString::Format(wxT("%d"), int(entry.m_Values.size())));
        for (size_t v = 0; v < entry.m_Values.size(); ++v)
            append(ValueName(v + 1), ValueText(entry.m_Values[v]));
        fixture->SetAttributes(first);
    }
}

void tbScene::LoadExtraXml(wxXmlNode* element)
{
    if (!element)
        return;
    wxXmlNode* list = element->GetChildren();
    while (list && !(list->GetType() == wxXML_ELEMENT_NODE && list->GetName() == kSceneFixtures))
        list = list->GetNext();
    if (!list)
        return;
    for (wxXmlNode* child = list->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kSceneFixture)
            continue;
        auto entry = std::make_unique<tbSceneFixture>();
        const wxXmlAttribute* count = nullptr;
        for (const wxXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext())
        {
            wxLongLong_t value = 0;
            if (a->GetName() == wxT("ID") && ParseInteger(a->GetValue(), value) && value >= INT_MIN && value <= INT_MAX)
                entry->m_FixtureID = std::int32_t(value);
            else if (a->GetName() == wxT("ParameterCount"))
                count = a;
        }
        wxLongLong_t n = 0;
        if (count && ParseInteger(count->GetValue(), n))
        {
            // No file makes an entry larger than any fixture can use.
            entry->ResetValues(size_t(std::min<wxLongLong_t>(std::max<wxLongLong_t>(n, 0), kMaxParameterCount)));
            // One walk over the attributes: a missing or unreadable value
            // stays 0, a level out of range is clamped to one Play can set.
            for (const wxXmlAttribute* a = child->GetAttributes(); a && !entry->m_Values.empty(); a = a->GetNext())
            {
                const long number = ValueNumber(a->GetName());
                wxLongLong_t value = 0;
                if (number >= 1 && size_t(number) <= entry->m_Values.size() && ParseInteger(a->GetValue(), value))
                    entry->m_Values[size_t(number - 1)] = std::int32_t(std::min<wxLongLong_t>(std::max<wxLongLong_t>(value, -1), 255));
            }
        }
        AppendEntry(std::move(entry));
    }
}

void tbScene::LoadScenes(wxXmlNode* section, pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!section || !pool)
        return;
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Scene"))
            continue;
        auto* scene = new tbScene();
        scene->AttachToShow();
        // An ID that another scene of the pool has moves on to a free one.
        scene->m_Id.SetPool(pool);
        scene->LoadFromXml(child);
        // The kind text picks the scene's section when the show is saved
        // again: a file cannot make a scene that the next save drops.
        scene->m_Description.SetValue(wxT("Scene"));
        // A scene without a "Generic" element kept the ID it was made with:
        // it, too, moves on to one that no other scene has.
        scene->m_Id.SetValue(scene->m_Id.GetValue());
        if (!pool->Add(scene, false, false))
            delete scene;
    }
}
