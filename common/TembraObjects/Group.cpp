#include "common/TembraObjects/Group.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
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
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(tbGroup, pqObjectWithProperties);

namespace
{
const wxChar* const kFixtureIds = wxT("FixtureIDs");

// The show's fixtures: the objects that "GenericDescription==Fixture" picks.
// A fixture's kind text is fixed (read-only, set again when read from a
// file), so the class answers without the filter engine's text lookup, and
// without reading the text at all, which on a large show costs a cache miss
// per object.
tbFixture* AsFixture(pqObjectWithProperties* object)
{
    if (object->GetClassInfo() == wxCLASSINFO(tbFixture))
        return static_cast<tbFixture*>(object);
    auto* fixture = dynamic_cast<tbFixture*>(object);
    static const wxString kind(wxT("Fixture"));
    return fixture && fixture->m_Description.GetValue() == kind ? fixture : nullptr;
}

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
        // Fixture IDs lie in 1..100000: a bitmap answers "member?" without
        // hashing, which the walk over a large show asks of every fixture.
        std::vector<bool> members(tbFixture::kMaxId + 1, false);
        for (int id : m_FixtureIDs)
            if (id >= int(tbFixture::kMinId) && id <= int(tbFixture::kMaxId))
                members[size_t(id)] = true;
        auto isMember = [&](std::uint32_t id) {
            if (id <= tbFixture::kMaxId)
                return bool(members[id]);
            return std::find(m_FixtureIDs.begin(), m_FixtureIDs.end(), int(id)) != m_FixtureIDs.end();
        };

        // One walk takes what the steps need, so a fixture that stays as it
        // is is read once; a listener told of a change may change the
        // selection, so nothing is changed during the walk.
        struct Entry
        {
            tbFixture* fixture;
            bool member;
            bool selected;
        };
        std::vector<Entry> fixtures;
        fixtures.reserve(g_Pool->GetCount());
        std::vector<pqObjectWithProperties*> others;
        // The pool's array, not its list: on a large show the walk is bound
        // by memory, and chasing the list's nodes costs a miss per object.
        for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
        {
            if (tbFixture* fixture = AsFixture(object))
                fixtures.push_back({fixture, isMember(fixture->m_Id.GetValue()), fixture->IsSelected()});
            else if (object->IsSelected())
                others.push_back(object);
        }
        for (pqObjectWithProperties* object : others)
            object->SetSelected(false, true, 0);
        // Their listeners may have selected fixtures: then ask each again.
        const bool askAgain = !others.empty();

        const bool keepOthers = (modifiers & (pqMODIFIER_CONTROL | pqMODIFIER_SHIFT)) != 0;
        for (const Entry& e : fixtures)
        {
            if (e.member)
                e.fixture->SetSelected(select, true, 0);
            else if (!keepOthers && (askAgain ? e.fixture->IsSelected() : e.selected))
                e.fixture->SetSelected(false, true, 0);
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

// ---------------------------------------------------------------- show file

void tbGroup::SaveExtraXml(wxXmlNode* element)
{
    if (!element || m_FixtureIDs.empty())
        return;
    auto* ids = new wxXmlNode(element, wxXML_ELEMENT_NODE, kFixtureIds);
    // Each new child goes first: made from the last member to the first.
    for (size_t i = m_FixtureIDs.size(); i-- > 0;)
    {
        auto* fixture = new wxXmlNode(ids, wxXML_ELEMENT_NODE, wxT("Fixture"));
        fixture->AddAttribute(wxT("ID"), wxString::Format(wxT("%d"), m_FixtureIDs[i]));
    }
}

void tbGroup::LoadExtraXml(wxXmlNode* element)
{
    if (!element)
        return;
    wxXmlNode* ids = element->GetChildren();
    while (ids && !(ids->GetType() == wxXML_ELEMENT_NODE && ids->GetName() == kFixtureIds))
        ids = ids->GetNext();
    if (!ids)
        return;
    for (wxXmlNode* child = ids->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // Any child name; an entry that is no whole base-10 number, or does
        // not fit an ID, is skipped.
        wxLongLong_t value = 0;
        if (!child->GetAttribute(wxT("ID"), wxString()).ToLongLong(&value, 10))
            continue;
        if (value < INT_MIN || value > INT_MAX)
            continue;
        m_FixtureIDs.push_back(int(value));
    }
}

void tbGroup::LoadGroups(wxXmlNode* section, pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!section || !pool)
        return;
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
        if (!pool->Add(group, false, false))
            delete group;
    }
}
