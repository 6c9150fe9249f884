#pragma once
// A group: a named set of the show's fixtures, held as their IDs, with a
// group ID of its own (unique among groups). Selecting a group selects its
// fixtures; the group itself never stays selected.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <wx/dynarray.h>

class pqPool;
class wxWindow;

class tbGroup : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbGroup);

public:
    // Context-menu entries.
    enum
    {
        ID_UPDATE_GROUP = 6100,
        ID_RENAME_GROUP = 6101,
    };
    // The range of "ID".
    static constexpr std::uint32_t kMinId = 1, kMaxId = 6000;

    // "New Group", ID 1, no members.
    tbGroup();
    // That name, ID 1 and these members in the order given. Neither
    // constructor looks for a free ID: the creator sets "ID" to 1 before the
    // group enters the pool, and the uniqueness rule steps up from there.
    tbGroup(const wxString& name, const wxArrayInt& fixtureIds);
    ~tbGroup() override;

    // A group that enters the show records its grid edits for undo.
    void AttachToShow();
    // A group has nothing to do on the main timer: its walk leaves it out.
    bool NeedsTick() const override { return false; }

    // Selecting or deselecting a group acts on its fixtures: other selected
    // kinds are dropped, the members follow select, and the other fixtures
    // are deselected unless modifiers hold Ctrl or Shift.
    void SetSelected(bool select, bool notify = true, int modifiers = 0) override;
    void SaveExtraXml(wxXmlNode* element) override;
    void LoadExtraXml(wxXmlNode* element) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;
    // Swaps IDs with the nearest group below (up) or above it in ID order.
    void MoveOrder(bool up) override;
    // Stores an ID that the caller found free (the value the uniqueness rule
    // would give), without searching the pool again.
    void SetFreeId(std::uint32_t id);

    // The members become the selected fixtures, sorted; nothing changes
    // when no fixture is selected.
    void SetMembersFromSelection();
    // On a new group: asks for its name and, on OK, makes the selected
    // fixtures its members and adds it to the show. False when it was not
    // added (no selection, Cancel, a full pool): the caller still owns it.
    bool CreateFromSelection(wxWindow* parent);
    // The "Groups" section: every "Group" child becomes a group of the pool
    // (g_Pool unless given).
    static void LoadGroups(wxXmlNode* section, pqPool* pool = nullptr);

    wxString GetName() const { return m_Name.GetValue(); }
    std::uint32_t GetId() const { return m_Id.GetValue(); }

    pqCategoryProperty m_Generic;
    pqUIntProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    // The member fixtures' IDs in list order; may name fixtures that are gone.
    wxArrayInt m_FixtureIDs;

private:
    void Build(const wxString& name);
};
