#pragma once
#include "Library/Object/Object.h"
#include "Library/Object/PhasedTimer.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>

#include <unordered_set>
#include <vector>

class pqObjectWithProperties;
class pqProperty;
class pqUndoController;

// The property grid that shows the selected objects. Objects reach it through
// their selection (pqObjectWithProperties::SetSelected). Rows come from the
// first shown object; a row stays only when every shown object has it, and
// differing values show "<..>". An edit goes to every shown object as one undo
// step. Rebuilds and refreshes are only marked here and carried out by a
// 100 ms timer, so a burst of selection changes costs one rebuild. The timer
// rests while nothing is shown and no rebuild waits.
class pqPropertyGrid : public wxPropertyGrid
{
public:
    enum
    {
        ID_TIMER = 6000
    };

    pqPropertyGrid();
    pqPropertyGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                   const wxString& name = wxASCII_STR(wxPropertyGridNameStr));
    ~pqPropertyGrid() override;

    // Registers with the object and marks a rebuild; nothing when already shown.
    virtual void ObjectSelected(pqObjectWithProperties* object);
    // True when the object was shown (and is removed now). With removeReference
    // the grid leaves the object's listeners in any case.
    virtual bool ObjectDeselected(pqObjectWithProperties* object, bool removeReference);

    // Empties the rows and the shown objects; stays registered with them.
    void ClearObjects();
    void GetObjects(pqObjectWithPropertiesPool& list) const;
    void GetObjects(pqObjectList& list) const;
    size_t GetObjectCount() const { return m_Objects.GetCount(); }
    bool IsShowing(const pqObjectWithProperties* object) const;

    // Rows of the properties the shown objects have in common.
    void FillFromSelection();
    // Rows of every property of one object, unmerged.
    void FillFromObject(pqObjectWithProperties* object);
    // Merges one more object into the present rows, deleting the rows it lacks.
    void AppendObjectProperties(pqObjectWithProperties* object);
    // Puts changed values of the shown objects into their rows in place.
    void RefreshValues();

    // A value typed into a row and not applied yet (no Enter, no Escape) goes
    // to the shown objects now, as Enter sends it: with the property's
    // question, as one undo step, the listeners told. Before a save, and
    // before a change of the shown objects takes the row away.
    void ApplyTypedValue();
    // Such a value is dropped: its objects are about to go.
    void DiscardTypedValue();
    // While one lives, selection changes are a peer's (a device's button, an
    // answer from the network, a web remote command) and apply no typed
    // value: a peer never puts a question on the desktop.
    class PeerSelection
    {
    public:
        PeerSelection() { ++ms_Depth; }
        ~PeerSelection() { --ms_Depth; }
        PeerSelection(const PeerSelection&) = delete;
        PeerSelection& operator=(const PeerSelection&) = delete;
        static bool Active() { return ms_Depth > 0; }

    private:
        static int ms_Depth;
    };

    void SetUndoController(pqUndoController* controller) { m_UndoController = controller; }
    pqUndoController* GetUndoController() const { return m_UndoController; }
    void SetFillOnlyWhenShown(bool only) { m_FillOnlyWhenShown = only; }
    bool GetFillOnlyWhenShown() const { return m_FillOnlyWhenShown; }
    bool IsRefillPending() const { return m_RefillPending; }
    // Whether the 100 ms timer runs (it rests while nothing is shown).
    bool IsPolling() const { return m_Timer.IsRunning(); }

    // The row for a property, with the rules of its flags applied; null when
    // the property makes no row.
    wxPGProperty* AddPropertyRows(pqProperty* property);

    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnItemExpanded(wxPropertyGridEvent& event);
    void OnItemCollapsed(wxPropertyGridEvent& event);
    void OnObjectDeleted(wxCommandEvent& event);
    void OnObjectChanged(wxCommandEvent& event);
    void OnIdleUpdate(wxTimerEvent& event);

    bool m_FillOnlyWhenShown = false;

protected:
    // Removes the object from the shown objects (pointer identity only: a
    // dying object may be half destroyed). True when it was shown.
    bool RemoveShown(const wxObject* object);
    void MergeChildRows(pqObjectWithProperties* object, wxPGProperty* row);
    void SetExpandedOfObjects(wxPropertyGridEvent& event, bool expanded);
    // Steps 2 and 5 of a rebuild around the given filling.
    void BeginRebuild();
    void EndRebuild();

    pqObjectList m_Objects;
    // Index beside m_Objects for membership tests.
    std::unordered_set<const wxObject*> m_ObjectSet;
    // Raised whenever an object leaves m_ObjectSet.
    unsigned long m_Removals = 0;
    pqUndoController* m_UndoController = nullptr;
    bool m_RefillPending = true;
    bool m_Applying = false;
    pqPhasedTimer m_Timer;
    wxString m_SavedState;

    // A rebuild is due: marks it and wakes the resting timer.
    void MarkRefill();

private:
    void InitFields();
    // The shown objects in order, in one walk of their list.
    void CopyShown(std::vector<pqObjectWithProperties*>& objects) const;
    // Refreshes a composed row and its child rows from a multi-value property.
    void RefreshComposedRow(wxPGProperty* row, pqProperty* property);
    bool m_WasShown = true;

    wxDECLARE_DYNAMIC_CLASS(pqPropertyGrid);
    wxDECLARE_EVENT_TABLE();
};
