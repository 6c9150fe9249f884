#pragma once
// The control panel: a docked pane that shows one live page for the first
// selected show object in pool order (fixture, universe, RDM device, scene,
// native node or the 8-port switch alone). It listens to every object of the
// pool for selection changes and RDM replies, gathers selection changes into
// at most one rebuild per 100 ms of its tick, makes each page on first use
// and keeps it. A page larger than the pane scrolls in it, its controls
// at their least size. GUI thread.
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstddef>
#include <memory>
#include <vector>

class tbControlPanelFixture;
class tbControlPanelRVTFalcon;
class tbControlPanelRVTNode;
class tbControlPanelRdmDevice;
class tbControlPanelScene;
class tbControlPanelUniverse;
class pqObjectWithProperties;
class tbPaneWheel;
class wxBoxSizer;

class tbControlPanel : public wxScrolledWindow
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanel);

public:
    // Made so only for the run-time class information: no pages, no sizer,
    // listening to nothing.
    tbControlPanel();
    tbControlPanel(wxWindow* parent, wxWindowID id);
    ~tbControlPanel() override;

    // The main timer's tick with the milliseconds since the last one.
    void OnTimer(int elapsedMs);
    // Whether OnTimer has anything to do (a rebuild waits, a fixture test
    // runs); time passed without ticks is given to Rested.
    bool NeedsTick() const;
    void Rested(int elapsedMs);
    // Shows the page of the current selection (nothing while the pane is closed).
    void Rebuild();
    // What the pool and its objects hold to reach the container.
    wxEvtHandler* GetListener() { return &m_Listener; }

    void OnPoolEvent(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void OnObjectDeselected(wxCommandEvent& event);
    void OnObjectChanged(wxCommandEvent& event);
    void OnRdmReply(wxCommandEvent& event);

    wxWindow* m_CurrentPage = nullptr;
    tbControlPanelFixture* m_FixturePage = nullptr;
    tbControlPanelUniverse* m_UniversePage = nullptr;
    tbControlPanelRVTNode* m_NodePage = nullptr;
    tbControlPanelRVTFalcon* m_SwitchPage = nullptr;
    tbControlPanelRdmDevice* m_RdmPage = nullptr;
    tbControlPanelScene* m_ScenePage = nullptr;
    wxPanel* m_EmptyPage = nullptr;
    bool m_RebuildPending = false;
    int m_ElapsedMs = 0;
    wxBoxSizer* m_Sizer = nullptr;
    bool m_BulkUpdate = false;

private:
    // Every notice of the pool and its objects ends here: selection changes
    // only mark the rebuild, without the window's event search, since a
    // rubber band brings thousands of them.
    class Listener : public wxEvtHandler
    {
    public:
        explicit Listener(tbControlPanel* panel) : m_Panel(panel) {}
        bool ProcessEvent(wxEvent& event) override;

    private:
        tbControlPanel* m_Panel;
    };

    // The first selected object in pool order, and whether it is the only
    // selected object of the pool; found without reading unselected objects.
    pqObjectWithProperties* FindFirstSelected(bool& alone);
    void Register(pqObjectWithProperties* object);
    // Every object of the pool holds the container once.
    void RegisterAll();
    // The same after objects were added without notice, walking only the
    // new ones where the pool's counts show that they stand at its end.
    void RegisterAdded();
    // The pool's state at which every object of it was known to hold the
    // container, kept in step with the single notifications.
    void MarkRegistered();
    void FollowSingleChange(long expectedCountChange, pqObjectWithProperties* object);
    // The page for the object, made on first use, or null for the empty page.
    wxWindow* ShowObject(pqObjectWithProperties* object, bool alone);
    void SetCurrentPage(wxWindow* page);

    Listener m_Listener{this};
    // The wheel over the pane and its pages scrolls them, never a control.
    std::unique_ptr<tbPaneWheel> m_Wheel;
    // The selected objects as an open-addressing table (FindFirstSelected).
    std::vector<const pqObjectWithProperties*> m_SelectedTable;
    bool m_Registered = false;
    unsigned long m_RegisteredRevision = 0;
    size_t m_RegisteredCount = 0;
};
