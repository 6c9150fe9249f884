#include "common/TembraObjects/AutoGroupWizard.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"

#include <wx/intl.h>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
struct TextHash
{
    size_t operator()(const wxString& text) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(text.wx_str(), text.length()));
    }
};

// What one walk over the fixtures finds: the manufacturer and type pairs,
// the locations and, per location, its pairs, each in the order of first
// occurrence with the member IDs in pool order. Texts compare exactly.
class Survey
{
public:
    struct Key
    {
        wxString manufacturer, type;
        std::vector<int> members;
    };
    struct Combination
    {
        size_t key;
        std::vector<int> members;
    };
    struct Location
    {
        wxString name;
        std::vector<int> members;
        std::vector<Combination> combinations;
        std::unordered_map<size_t, size_t> combinationOfKey;
    };

    explicit Survey(unsigned kinds) : m_Kinds(kinds) {}

    void Add(const tbFixture& fixture)
    {
        const int id = int(fixture.m_Id.GetValue());
        const size_t key = KeyOf(fixture.m_Manufacturer.GetValue(), fixture.m_Type.GetValue());
        if (m_Kinds & tbAutoGroupWizard::KIND_TYPE)
            keys[key].members.push_back(id);

        const wxString& place = fixture.m_Location.GetValue();
        if (place.empty() || !(m_Kinds & (tbAutoGroupWizard::KIND_LOCATION | tbAutoGroupWizard::KIND_LOCATION_AND_TYPE)))
            return;
        const size_t where = LocationOf(place);
        Location& location = locations[where];
        if (m_Kinds & tbAutoGroupWizard::KIND_LOCATION)
            location.members.push_back(id);
        if (m_Kinds & tbAutoGroupWizard::KIND_LOCATION_AND_TYPE)
        {
            if (m_LastCombination.location != where || m_LastCombination.key != key)
            {
                auto c = location.combinationOfKey.find(key);
                if (c == location.combinationOfKey.end())
                {
                    c = location.combinationOfKey.emplace(key, location.combinations.size()).first;
                    location.combinations.push_back({key, {}});
                }
                m_LastCombination = {where, key, c->second};
            }
            location.combinations[m_LastCombination.index].members.push_back(id);
        }
    }

    std::vector<Key> keys;
    std::vector<Location> locations;

private:
    // Fixtures added together often share their texts: the last answer is
    // asked first.
    size_t KeyOf(const wxString& manufacturer, const wxString& type)
    {
        if (m_LastKey < keys.size() && keys[m_LastKey].type == type && keys[m_LastKey].manufacturer == manufacturer)
            return m_LastKey;
        auto found = m_KeysOfType.find(type);
        if (found == m_KeysOfType.end())
            found = m_KeysOfType.emplace(type, std::vector<size_t>()).first;
        for (size_t k : found->second)
            if (keys[k].manufacturer == manufacturer)
                return m_LastKey = k;
        keys.push_back({manufacturer, type, {}});
        found->second.push_back(keys.size() - 1);
        return m_LastKey = keys.size() - 1;
    }
    size_t LocationOf(const wxString& place)
    {
        if (m_LastLocation < locations.size() && locations[m_LastLocation].name == place)
            return m_LastLocation;
        auto found = m_LocationIndex.find(place);
        if (found == m_LocationIndex.end())
        {
            found = m_LocationIndex.emplace(place, locations.size()).first;
            locations.push_back(Location{place, {}, {}, {}});
        }
        return m_LastLocation = found->second;
    }

    unsigned m_Kinds;
    std::unordered_map<wxString, std::vector<size_t>, TextHash> m_KeysOfType;
    std::unordered_map<wxString, size_t, TextHash> m_LocationIndex;
    size_t m_LastKey = size_t(-1), m_LastLocation = size_t(-1);
    // The last location and key, and their combination's index there.
    struct
    {
        size_t location, key, index;
    } m_LastCombination{size_t(-1), size_t(-1), 0};
};

// A fixture's ID and texts (their places in the object first, then what
// they hold), asked for before the walk reaches it.
void PrefetchTexts(const pqObjectWithProperties* object, bool held)
{
    if (object->GetClassInfo() != wxCLASSINFO(tbFixture))
        return;
    const auto* fixture = static_cast<const tbFixture*>(object);
    for (const pqStringProperty* text : {&fixture->m_Manufacturer, &fixture->m_Type, &fixture->m_Location})
    {
        if (held)
            __builtin_prefetch(text->GetValue().wx_str());
        else
            __builtin_prefetch(&text->GetValue());
    }
    if (!held)
        __builtin_prefetch(&fixture->m_Id);
}

bool IsShowGroup(pqObjectWithProperties* object, tbGroup*& group)
{
    group = dynamic_cast<tbGroup*>(object);
    return group && group->m_Description.GetValue() == wxT("Group");
}

// The groups made in one run: the IDs they take and, in replace mode, the
// groups that were there before by name.
class GroupMaker
{
public:
    GroupMaker(pqPool* pool, bool replaceByName) : m_Pool(pool), m_ReplaceByName(replaceByName) {}

    // One walk over the pool's objects finds the taken IDs, the groups to
    // replace and the fixtures. Each fixture waits on memory for its texts;
    // asking a few fixtures ahead lets those waits overlap.
    void Walk(Survey& survey)
    {
        const std::vector<pqObjectWithProperties*>& objects = m_Pool->GetSnapshot();
        const size_t count = objects.size();
        for (size_t i = 0; i < count; ++i)
        {
            if (i + 12 < count)
                __builtin_prefetch(objects[i + 12]);
            if (i + 6 < count)
                PrefetchTexts(objects[i + 6], false);
            if (i + 3 < count)
                PrefetchTexts(objects[i + 3], true);
            pqObjectWithProperties* object = objects[i];
            // The class answers for the usual kinds without a cast.
            const wxClassInfo* kind = object->GetClassInfo();
            tbFixture* fixture = nullptr;
            if (kind == wxCLASSINFO(tbFixture) || (kind != wxCLASSINFO(tbGroup) && (fixture = tbFixture::FromObject(object))))
            {
                survey.Add(fixture ? *fixture : *static_cast<tbFixture*>(object));
                continue;
            }
            // Any group holds its ID, whatever its kind text says; the text
            // is read only where groups are replaced by name.
            auto* group = kind == wxCLASSINFO(tbGroup) ? static_cast<tbGroup*>(object) : dynamic_cast<tbGroup*>(object);
            if (!group)
                continue;
            Take(group);
            tbGroup* shown = nullptr;
            if (m_ReplaceByName && IsShowGroup(object, shown))
                m_Existing.emplace(group->GetName(), group);
        }
        m_KnownRevision = m_Pool->GetRevision();
    }

    void Make(const wxString& name, const std::vector<int>& members)
    {
        const wxString full = name + wxString::Format(wxT(" (%dx)"), int(members.size()));
        if (m_Pool->GetRevision() != m_KnownRevision)
            Retake();
        if (m_ReplaceByName)
        {
            auto found = m_Existing.find(full);
            // A group that a listener took out of the show meanwhile is no
            // longer there to replace.
            if (found != m_Existing.end() && (!m_PoolChanged || m_Pool->Contains(found->second)))
            {
                found->second->m_FixtureIDs = wxArrayInt(members.begin(), members.end());
                return;
            }
        }
        auto* group = new tbGroup(full, wxArrayInt(members.begin(), members.end()));
        group->AttachToShow();
        group->m_Id.SetPool(m_Pool);
        group->SetFreeId(NextFreeId());
        const unsigned long before = m_Pool->GetRevision();
        if (!m_Pool->Add(group, true, false))
        {
            delete group;
            return;
        }
        m_KnownRevision = before + 1;
    }

private:
    void Take(const tbGroup* group)
    {
        const std::uint32_t id = group->GetId();
        if (id >= tbGroup::kMinId && id <= tbGroup::kMaxId)
            m_Taken[id] = true;
    }
    // A listener changed the pool: its groups are taken anew.
    void Retake()
    {
        m_PoolChanged = true;
        m_Taken.assign(tbGroup::kMaxId + 1, false);
        m_Cursor = tbGroup::kMinId;
        for (pqObjectWithProperties* object : m_Pool->GetSnapshot())
            if (auto* group = dynamic_cast<tbGroup*>(object))
                Take(group);
        m_KnownRevision = m_Pool->GetRevision();
    }
    // What "ID" 1 becomes on a new group: the lowest free ID counting up,
    // or the highest when every one is taken.
    std::uint32_t NextFreeId()
    {
        while (m_Cursor <= tbGroup::kMaxId && m_Taken[m_Cursor])
            ++m_Cursor;
        if (m_Cursor > tbGroup::kMaxId)
            return tbGroup::kMaxId;
        m_Taken[m_Cursor] = true;
        return m_Cursor;
    }

    pqPool* m_Pool;
    bool m_ReplaceByName;
    bool m_PoolChanged = false;
    unsigned long m_KnownRevision = 0;
    std::vector<bool> m_Taken = std::vector<bool>(tbGroup::kMaxId + 1, false);
    std::uint32_t m_Cursor = tbGroup::kMinId;
    // The first group of each name.
    std::unordered_map<wxString, tbGroup*, TextHash> m_Existing;
};
}  // namespace

tbAutoGroupWizard::tbAutoGroupWizard(wxWindow* parent) : pqWizard(parent, _("Auto Generate Groups"), pqGetLogoBitmap(218))
{
    SetPageSize(wxSize(400, -1));
}

pqWizardPage* tbAutoGroupWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_KINDS:
    {
        const wxChar* const kinds[] = {wxT("Same Manufacturer/Type"), wxT("Same Location"),
                                       wxT("Same Manufacturer/Type and Location"), nullptr};
        return new pqWizardPageCheckListBox(this, PAGE_REPLACE, previous, &m_GroupKinds, _("Create groups with the same"), kinds,
                                            wxString());
    }
    case PAGE_REPLACE:
    {
        const wxChar* const modes[] = {wxT("Keep all existing groups"), wxT("Replace groups with the same name"),
                                       wxT("Remove all existing groups"), nullptr};
        return new pqWizardPageRadio(this, PAGE_END, previous, &m_ReplaceMode, _("Replace Mode"), modes, wxString());
    }
    default: return nullptr;
    }
}

void tbAutoGroupWizard::MakeGroups(unsigned kinds, int replaceMode)
{
    pqPool* pool = g_Pool;
    if (kinds == 0 || !pool)
        return;
    if (replaceMode == REMOVE_ALL)
    {
        std::vector<tbGroup*> groups;
        tbGroup* group = nullptr;
        for (pqObjectWithProperties* object : pool->GetSnapshot())
            if (IsShowGroup(object, group))
                groups.push_back(group);
        pool->BeginUpdate();
        for (tbGroup* g : groups)
            if (pool->Contains(g))
                pool->Remove(g, true, false, true);
        pool->EndUpdate();
    }

    Survey survey(kinds);
    GroupMaker maker(pool, replaceMode == REPLACE_SAME_NAME);
    maker.Walk(survey);
    if (kinds & KIND_TYPE)
        for (const Survey::Key& key : survey.keys)
            maker.Make(wxT("All ") + key.type, key.members);
    if (kinds & KIND_LOCATION)
        for (const Survey::Location& location : survey.locations)
            maker.Make(wxT("All Fixtures at ") + location.name, location.members);
    if (kinds & KIND_LOCATION_AND_TYPE)
        for (const Survey::Location& location : survey.locations)
            for (const Survey::Combination& c : location.combinations)
                maker.Make(location.name + wxT(" ") + survey.keys[c.key].type, c.members);
}
