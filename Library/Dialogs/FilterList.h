#pragma once
#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/PropertyGridBaseClasses/BaseList.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <unordered_map>
#include <memory>
#include <unordered_set>
#include <vector>

class pqPool;
class wxMenu;

// A panel that lists the objects of a pool that pass a filter text: a filter
// entry above a report list with one row per object and one column per chosen
// property. It follows the pool's notifications and the events of the listed
// objects, and couples the rows' selection with the objects' selection.
class pqFilterList : public wxPanel
{
public:
    // Window ids of the children and the timer.
    enum
    {
        ID_LIST = 6000,
        ID_FILTER = 6001,
        ID_TIMER = 6003,
    };
    // Command ids of the panel's own menu entries and accelerators. They lie
    // apart from the 6000-based ids that objects give their own menu entries,
    // so an object's entry never runs a command of the panel.
    enum
    {
        ID_MOVE_UP = 16004,
        ID_MOVE_DOWN = 16005,
        ID_STATUS = 16006,
        ID_PRINT = 16007,
        ID_RESERVED = 16008,
        ID_REMOVE = 16009,
        ID_COLUMN_FIRST = 16200,
    };
    static const int ms_RebuildInterval = 500;

    pqFilterList();
    pqFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& baseFilter);
    ~pqFilterList() override;

    // The rows of the pool's objects that pass the filter, from scratch: no
    // row stays selected. Rows of unchanged objects are reused; after a
    // change of columns every row is read again.
    void Refresh();
    // The window's repaint, which the rebuild above would otherwise hide.
    void Refresh(bool eraseBackground, const wxRect* rect) override { wxPanel::Refresh(eraseBackground, rect); }
    void SetFilter(const wxString& text);
    void SetColumnsFromObject(pqObjectWithProperties* templateObject);
    void SetColumns(const wxArrayString& labels, const wxArrayInt& widths);
    void AddColumn(const wxString& label, int width, const wxString& name, int format = 0);
    void RemoveColumn(int index);
    wxArrayInt GetColumnWidths() const;
    void SetPool(pqPool* pool);
    void ResetPool();
    void SyncSelectionToObjects();
    void MoveFocusedObject(bool up);
    virtual void AddObjectRow(pqObjectWithProperties* object);
    void UpdateRow(long row);
    bool MatchesFilter(pqObjectWithProperties* object, pqObjectWithPropertiesPool* list = nullptr);
    void RemoveSelectedObjects();

    virtual void ShowColumnMenu(wxListEvent& event);
    virtual wxString GetPrintTitle();
    virtual wxString GetPrintSubtitle();

    // The menus as they would pop up (the caller owns them).
    wxMenu* BuildContextMenu();
    wxMenu* BuildColumnMenu();
    // Row of the object, or -1.
    long FindRow(pqObjectWithProperties* object) const;

    pqFilterComboCtrl* GetFilterCombo() const { return m_FilterCombo; }
    pqVirtualObjectList* GetList() const { return m_List; }
    wxImageList* GetImageList() { return &m_ImageList; }
    const wxArrayString& GetColumnLabels() const { return m_ColumnLabels; }
    const wxArrayString& GetColumnNames() const { return m_ColumnNames; }
    const wxArrayString& GetAllColumnLabels() const { return m_AllColumnLabels; }
    // The objects of the rows, in the rows' order.
    pqObjectWithPropertiesPool& GetShownObjects();
    pqPool* GetPool() const { return m_ObjectPool; }
    bool IsBulkUpdate() const { return m_BulkUpdate; }
    bool IsRebuildPending() const { return m_RebuildPending; }
    // The rebuild timer runs only while a rebuild waits.
    bool IsRebuildTimerRunning() const { return m_RebuildTimer.IsRunning(); }
    // How many full rebuilds ran (for tests and benchmarks).
    unsigned long GetRebuildCount() const { return m_RebuildCount; }

    // --- handlers ---
    void ShowContextMenu(wxContextMenuEvent& event);
    void OnObjectChanged(wxCommandEvent& event);
    void OnObjectStateChanged(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void OnObjectDeselected(wxCommandEvent& event);
    void OnObjectDeleted(wxCommandEvent& event);
    void OnFilterApplied(wxCommandEvent& event);
    void OnPoolChanged(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnListKeyDown(wxListEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnListItemSelected(wxListEvent& event);
    void OnColumnRightClick(wxListEvent& event);

protected:
    pqFilterComboCtrl* m_FilterCombo = nullptr;
    pqVirtualObjectList* m_List = nullptr;
    pqPool* m_ObjectPool = nullptr;
    bool m_BulkUpdate = false;
    bool m_RebuildPending = false;
    wxTimer m_RebuildTimer;
    pqObjectWithPropertiesPool m_ShownObjects;
    wxArrayString m_AllColumnLabels;
    wxArrayString m_AllColumnNames;
    wxArrayString m_ColumnLabels;
    wxArrayString m_ColumnNames;
    wxImageList m_ImageList;

private:
    void ClearRows();
    void DropAllRows();
    void ForgetShown(pqObjectWithProperties* object);
    bool HasShownRow(pqObjectWithProperties* object) const;
    void ForgetAllShown();
    void ObjectChanged(pqObjectWithProperties* object);
    int TextWidth(const wxString& text) const;
    pqObjectWithProperties* FirstSelectedOrFirstRow() const;
    // Reads what a row of the object shows; appends it without showing it.
    bool AppendRow(pqObjectWithProperties* object);
    void ReadCells(pqObjectWithProperties* object, std::vector<wxString>& texts, std::vector<int>& images,
                   wxListItem* first);
    // Measures the rows in view after a change of many rows.
    void MeasureVisibleRows();
    // Reads every row again from the objects, in the pool's order; the
    // objects' selection stays or is cleared.
    void Rebuild(bool keepSelection = false);
    // Brings the rows to the filter: rows that fail go, rows of objects that
    // pass come, the rest stay where they are in the kept order.
    void ApplyFilter();
    // The filter texts of an object that has a row (shown or parked), read
    // for the filter's current columns; null when it has none.
    const pqFilterTexts* CachedTexts(pqObjectWithProperties* object, unsigned long columns);
    void ReadRow(pqListRow& row);
    // Rows of the pool's objects that the filter hides are kept, to come
    // back without being read again; a watcher hears their changes.
    void Park(std::unique_ptr<pqListRow> row);
    // The pool's objects in order with their rows (shown or parked), found
    // again only after the pool changed or a row was destroyed.
    void UpdateFlatRows();
    const pqFilterTexts* FlatTexts(size_t index, unsigned long columns);
    std::unique_ptr<pqListRow> Unpark(pqObjectWithProperties* object);
    void ForgetParked(const void* object, bool release);
    void DropParked();
    void OnParkedObjectEvent(wxCommandEvent& event);

    unsigned long m_RebuildCount = 0;
    // The keep-to-one-kind rule last ran for this kind, and no object was
    // selected since but rows of that kind of this list: it needs no walk.
    bool m_KindRuleClean = false;
    wxString m_KindRuleKind;
    unsigned long m_KindRuleSerial = 0;
    // While the selected objects are removed: the rows to drop at the end.
    bool m_RemovingSelected = false;
    std::unordered_set<pqObjectWithProperties*> m_RemovedRows;

    std::unordered_map<const void*, std::unique_ptr<pqListRow>> m_Parked;
    std::vector<decltype(m_Parked)::node_type> m_SpareParkedNodes;
    std::vector<pqObjectWithProperties*> m_Scratch[4];
    std::vector<std::unique_ptr<pqListRow>> m_ScratchRows;
    unsigned long m_ParkSerial = 0;  // raised whenever a parked row is destroyed
    std::vector<pqObjectWithProperties*> m_FlatObjects;
    std::vector<pqListRow*> m_FlatRows;
    std::vector<size_t> m_FlatKept;
    const pqPool* m_FlatPool = nullptr;
    unsigned long m_FlatPoolRevision = 0;
    unsigned long m_FlatListSerial = 0;
    unsigned long m_FlatParkSerial = 0;
    wxEvtHandler m_ParkedWatcher;
    unsigned long m_Pass = 0;
    bool m_ColumnsChanged = true;

    wxDECLARE_DYNAMIC_CLASS(pqFilterList);
    wxDECLARE_EVENT_TABLE();
};
