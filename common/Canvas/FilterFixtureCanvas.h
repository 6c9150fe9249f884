#pragma once
// The filtered fixture view: a filter entry above a fixture parameter view
// that shows the show's fixtures matching the filter, in a fixed sort order.
// The fixtures are kept pre-sorted in a pool of their own; bursts of changes
// are caught up by one refresh 500 ms later, but a fixture that leaves the
// show leaves the shown list at once.
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

class pqFilterComboCtrl;
class pqSortedPool;
class tbFixtureCanvas;
struct tbTabInfo;

class tbFilterFixtureCanvas : public wxPanel, public pqPoolClearGuard
{
    wxDECLARE_DYNAMIC_CLASS(tbFilterFixtureCanvas);

public:
    enum
    {
        ID_CANVAS = 6000,
        ID_FILTER = 6001,
        ID_REFRESH_TIMER = 6002,
    };
    static constexpr int RefreshDelayMs = 500;

    tbFilterFixtureCanvas();
    tbFilterFixtureCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter);
    ~tbFilterFixtureCanvas() override;

    // The text with ",GenericDescription==Fixture" appended unless it holds
    // that condition already (an empty text becomes the condition alone).
    static wxString WithFixtureCondition(const wxString& filter);

    void StoreTabInfo(tbTabInfo* description);
    void SetFilter(const wxString& filter);
    wxString GetFilter() const;
    // At shutdown: empties the shown list and stops following the show.
    void DetachObjects();
    void AddFilterColumns();
    void RebuildFixturePool();
    // The refresh the timer runs: the shown list from the sorted fixtures.
    void Rebuild();

    tbFixtureCanvas* GetFixtureCanvas() const { return m_Canvas; }
    pqFilterComboCtrl* GetFilterCombo() const { return m_FilterCombo; }
    pqObjectWithPropertiesPool& GetList() { return m_FixtureList; }
    pqSortedPool* GetFixturePool() const { return m_FixturePool; }
    bool IsRefreshPending() const { return m_RefreshTimer.IsRunning(); }
    bool IsDetached() const { return m_Detached; }
    bool IsUpdating() const { return m_Updating; }
    // How often the sorted pool was rebuilt from the whole show (tests).
    int GetPoolRebuildCount() const { return m_PoolRebuilds; }

    void BeginPoolClear(pqPool* pool) override;
    void EndPoolClear(pqPool* pool, bool objectsDeleted) override;

    tbFixtureCanvas* m_Canvas = nullptr;
    pqFilterComboCtrl* m_FilterCombo = nullptr;

private:
    void OnFilterApplied(wxCommandEvent& event);
    void OnAddTabRequest(wxCommandEvent& event);
    void OnPoolEvent(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void StartRefresh();
    void AddKindColumns(pqObjectWithProperties* object);
    void ClearShown();
    void FillShown();

    pqPool* m_ObjectPool = nullptr;
    pqSortedPool* m_FixturePool = nullptr;
    pqObjectWithPropertiesPool m_FixtureList;
    // The nodes of m_FixtureList by fixture, so that a removal costs no walk
    // of the shown list, shown or not.
    std::unordered_multimap<const pqObjectWithProperties*, pqObjectWithPropertiesPool::compatibility_iterator> m_Shown;
    bool m_Updating = false;
    bool m_Detached = false;
    wxTimer m_RefreshTimer;
    wxArrayString m_SeenKinds;
    std::unordered_set<std::wstring> m_SeenIndex;
    // The kind asked about last, seen already: a run of one kind skips the index.
    wxString m_LastKind;
    int m_PoolRebuilds = 0;

    wxDECLARE_EVENT_TABLE();
};
