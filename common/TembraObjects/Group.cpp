#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/FixtureIdList.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/ObjectTable.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/IntegerRules.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/PropertyGridWithPool.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(tbGroup, pqObjectWithProperties);

namespace
{
// "ID": a key column, unique among groups.
constexpr wxUint32 kIdFlags = pqPROPERTY_KEY | pqPROPERTY_UNIQUE;
}  // namespace

tbGroup::tbGroup() { Build(_("New Group")); }

tbGroup::tbGroup(const wxString& name, const wxArrayInt& fixtureIds) : m_FixtureIDs(fixtureIds) { Build(name); }

tbGroup::~tbGroup() = default;

void tbGroup::AttachToShow() { SetUndoController(g_UndoController); }

void tbGroup::Build(const wxString& name)
{
    SetXmlName(wxT("Group"));
    SetOwner(g_PropertyGrid);
    // No undo controller yet: a group made only to learn the kind's columns
    // may outlive the frame's controller. The makers of show groups attach it.
    // Labels stay untranslated: they are the show file's names.
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, kIdFlags, 1);
    m_Id.SetRange(kMinId, kMaxId);
    AddProperty(&m_Id);
    // Group IDs are unique among groups only: fixtures and scenes have IDs
    // under other names.
    m_Id.SetName(wxT("GenericGroupID"));
    m_Id.SetPool(g_Pool);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_READONLY | pqPROPERTY_KEY, name);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Group"));
    AddProperty(&m_Description);
}

// ---------------------------------------------------------------- selection


void tbGroup::SetSelected(bool select, bool, int modifiers)
{
    if (g_Pool)
    {
        // The steps walk the show in pool order, but only the objects they
        // change: the selected ones (the selection knows them) and the
        // members (the fixture IDs' index knows them). The pool's array of
        // pointers gives the order, and a table of those objects is all the
        // walk reads. A listener told of a change may change the selection,
        // so each step takes the objects it changes before it changes any.
        static_assert(alignof(pqObjectWithProperties) >= 2, "the table keeps a flag in the low bit");

        // Selected objects of the other kinds, in pool order, go first.
        std::vector<pqObjectWithProperties*> otherKinds;
        for (pqObjectWithProperties* object : GetSelectedObjects())
            if (!tbFixture::FromObject(object))
                otherKinds.push_back(object);
        if (!otherKinds.empty())
        {
            pqObjectTable others(otherKinds.size());
            for (pqObjectWithProperties* object : otherKinds)
                others.Insert(object, false);
            std::vector<pqObjectWithProperties*> deselect;
            for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
                if (others.Find(object))
                    deselect.push_back(object);
            for (pqObjectWithProperties* object : deselect)
                object->SetSelected(false, true, 0);
        }

        // Then the fixtures: the members follow select, and without Ctrl or
        // Shift every other selected fixture is dropped.
        std::vector<tbFixture*> found;
        found.reserve(m_FixtureIDs.size());
        for (int id : m_FixtureIDs)
            tbFixtureIdProperty::AppendFixturesWithId(std::uint32_t(id), found);
        const bool keepOthers = (modifiers & (pqMODIFIER_CONTROL | pqMODIFIER_SHIFT)) != 0;
        const std::vector<pqObjectWithProperties*>& selected = GetSelectedObjects();
        // Whether an object is a fixture is asked only where it is changed:
        // on a large show the first read of an object is a cache miss.
        pqObjectTable fixtures(found.size() + (keepOthers ? 0 : selected.size()));
        for (tbFixture* fixture : found)
            fixtures.Insert(fixture, true);
        if (!keepOthers)
            for (pqObjectWithProperties* object : selected)
                fixtures.Insert(object, false);
        if (fixtures.GetCount() > 0)
        {
            struct Entry
            {
                pqObjectWithProperties* object;
                bool member;
            };
            std::vector<Entry> entries;
            entries.reserve(fixtures.GetCount());
            for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
                if (const int in = fixtures.Find(object))
                    entries.push_back({object, in == 2});
            for (const Entry& e : entries)
            {
                tbFixture* fixture = tbFixture::FromObject(e.object);
                if (!fixture)
                    continue;
                if (e.member)
                    fixture->SetSelected(select, true, 0);
                else if (fixture->IsSelected())
                    fixture->SetSelected(false, true, 0);
            }
        }
    }
    // The group itself never holds the selection, so it never reaches the
    // property grid through it.
    pqObjectWithProperties::SetSelected(false, false, modifiers);
}

void tbGroup::SetMembersFromSelection()
{
    const std::vector<tbFixture*> selected = tbFixture::GetSelectedFixtures();
    if (selected.empty())
        return;
    m_FixtureIDs.clear();
    for (tbFixture* fixture : selected)
        m_FixtureIDs.push_back(int(fixture->m_Id.GetValue()));
    std::sort(m_FixtureIDs.begin(), m_FixtureIDs.end());
}

bool tbGroup::CreateFromSelection(wxWindow* parent)
{
    const std::vector<tbFixture*> selected = tbFixture::GetSelectedFixtures();
    if (selected.empty() || !g_Pool)
        return false;
    const wxString name = selected.front()->m_Type.GetValue() + wxString::Format(wxT(" (%dx)"), int(selected.size()));
    tbStringDialog dialog(parent, wxID_ANY, _("New Group Name"), _("Name"), name);
    if (pqShowModal(&dialog) != wxID_OK)
        return false;
    m_Name.SetValue(dialog.m_Text->GetValue());
    AttachToShow();
    m_Id.SetPool(g_Pool);
    m_Id.SetValue(1);
    for (tbFixture* fixture : selected)
        m_FixtureIDs.push_back(int(fixture->m_Id.GetValue()));
    if (!g_Pool->Add(this, true, false))
        return false;
    std::sort(m_FixtureIDs.begin(), m_FixtureIDs.end());
    return true;
}

// ---------------------------------------------------------------- context menu

void tbGroup::AppendContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    menu->Append(ID_UPDATE_GROUP, _("Update Group"), _("Update the group with the selected fixture(s)"));
    menu->Append(ID_RENAME_GROUP, _("Rename Group"), _("Change the group name"));
}

void tbGroup::OnContextMenu(wxCommandEvent& event, wxWindow* window)
{
    switch (event.GetId())
    {
    case ID_UPDATE_GROUP:
        SetMembersFromSelection();
        break;
    case ID_RENAME_GROUP:
    {
        tbStringDialog dialog(window, wxID_ANY, _("Change the Group name"), _("Name"), m_Name.GetValue());
        if (pqShowModal(&dialog) == wxID_OK)
        {
            m_Name.SetValue(dialog.m_Text->GetValue());
            NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        }
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- order

void tbGroup::MoveOrder(bool up)
{
    if (!g_Pool)
        return;
    const std::int64_t own = m_Id.GetValue();
    tbGroup* nearest = nullptr;
    std::int64_t best = kMaxId;
    for (pqObjectWithProperties* object : g_Pool->GetList())
    {
        auto* group = dynamic_cast<tbGroup*>(object);
        if (!group || group->m_Description.GetValue() != wxT("Group"))
            continue;
        const std::int64_t other = group->m_Id.GetValue();
        const std::int64_t distance = up ? own - other : other - own;
        if (distance >= 1 && distance < best)
        {
            best = distance;
            nearest = group;
        }
    }
    if (!nearest)
        return;
    // Without the unique flag the two values pass each other unchanged.
    const std::uint32_t mine = m_Id.GetValue();
    const std::uint32_t theirs = nearest->m_Id.GetValue();
    m_Id.SetFlags(pqPROPERTY_KEY);
    nearest->m_Id.SetFlags(pqPROPERTY_KEY);
    m_Id.SetValue(theirs);
    nearest->m_Id.SetValue(mine);
    m_Id.SetFlags(kIdFlags);
    nearest->m_Id.SetFlags(kIdFlags);
}

void tbGroup::SetFreeId(std::uint32_t id)
{
    m_Id.SetFlags(pqPROPERTY_KEY);
    m_Id.SetValue(id);
    m_Id.SetFlags(kIdFlags);
}

// ---------------------------------------------------------------- show file

void tbGroup::SaveExtraXml(wxXmlNode* element)
{
    if (!m_FixtureIDs.empty())
        tbFixtureIdList::Save(element, m_FixtureIDs);
}

void tbGroup::LoadExtraXml(wxXmlNode* element)
{
    tbFixtureIdList::Load(element, m_FixtureIDs);
}

void tbGroup::LoadGroups(wxXmlNode* section, pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!section || !pool)
        return;
    // The IDs of the pool are gathered once for all the groups of the file.
    pqIntegerRules::TakenValues<std::uint32_t> taken(pool, wxT("GenericGroupID"));
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Group"))
            continue;
        auto* group = new tbGroup();
        group->AttachToShow();
        // An ID that another group of the pool has moves on to a free one.
        group->m_Id.SetPool(pool);
        group->LoadFromXml(child);
        // The kind text picks the group's section when the show is saved
        // again: a file cannot make a group that the next save drops.
        group->m_Description.SetValue(wxT("Group"));
        // A group without a "Generic" element kept the ID it was made with:
        // it, too, moves on to one that no other group has.
        group->m_Id.SetValue(group->m_Id.GetValue());
        if (pool->Add(group, false, false))
            taken.Add(group->m_Id.GetValue());
        else
            delete group;
    }
}
