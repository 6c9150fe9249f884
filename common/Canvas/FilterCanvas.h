#pragma once
// The filtered plan view: a filter entry above a plan canvas that shows the
// canvas objects of the pool matching the filter, following the pool.
#include "Library/Object/Pool.h"

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <unordered_set>

class pqFilterComboCtrl;
class pqObjectWithProperties;
class tbCanvas;
struct tbTabInfo;

class tbFilterCanvas : public wxPanel, public pqPoolClearGuard
{
    wxDECLARE_DYNAMIC_CLASS(tbFilterCanvas);

public:
    enum
    {
        ID_CANVAS = 6000,
        ID_FILTER = 6001,
    };

    tbFilterCanvas() = default;
    tbFilterCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter);
    ~tbFilterCanvas() override;

    void StoreTabInfo(tbTabInfo* description);
    // The canvas part of a description (the tab panel hands it after building).
    void RestoreTabInfo(const tbTabInfo& description);
    void SetFilter(const wxString& filter);
    wxString GetFilter() const;
    // At shutdown: lets go of the pool; the canvas shows nothing.
    void DetachObjects();
    // Every kind's list columns offered once to the filter entry.
    void AddFilterColumns();
    // A clear of the pool first empties the canvas: it lets go of every
    // object at once, before any is deleted.
    void BeginPoolClear(pqPool* pool) override;
    void EndPoolClear(pqPool* pool, bool objectsDeleted) override;

    tbCanvas* GetCanvas() const { return m_Canvas; }
    pqFilterComboCtrl* GetFilterCombo() const { return m_FilterCombo; }
    pqPool* GetPool() const { return m_ObjectPool; }
    bool IsUpdating() const { return m_Updating; }
    // How often the whole content was handed to the canvas (tests).
    int GetRebuildCount() const { return m_Rebuilds; }

    tbCanvas* m_Canvas = nullptr;
    pqFilterComboCtrl* m_FilterCombo = nullptr;

private:
    void OnFilterApplied(wxCommandEvent& event);
    void OnAddTabRequest(wxCommandEvent& event);
    void OnPoolEvent(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void Rebuild();
    void AddKindColumns(pqObjectWithProperties* object);
    // One object of a single change, tested and placed alone.
    void FollowObject(pqObjectWithProperties* object);

    pqPool* m_ObjectPool = nullptr;
    bool m_Updating = false;
    wxArrayString m_SeenKinds;
    std::unordered_set<std::wstring> m_SeenIndex;
    // The kind asked about last, seen already: a run of one kind skips the index.
    wxString m_LastKind;
    int m_Rebuilds = 0;

    wxDECLARE_EVENT_TABLE();
};
