#pragma once
// The fixture page of the control panel: a header naming the shown fixture
// and a notebook of Basic, Colour, Beam, Extra and Test tabs, plus an RDM tab
// while the fixture is matched to an RDM device. The tabs are built for the
// fixture's library fixture (type and mode), each the first time it is
// needed, and kept while fixtures of that library fixture are shown. Every
// action works on the fixtures selected at that moment. The Test tab walks
// the selected fixtures one by one (the address test) or starts the
// fixtures' own tests. GUI thread.
#include "Library/Object/SortedPool.h"
#include "common/Control/ControlPanelParameter.h"
#include "common/Control/ShownObject.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/panel.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

class tbControlPanelPanTiltParameter;
class tbControlPanelRdmDevice;
class tbLibFixture;
class tbRdmDevice;
class wxBookCtrlEvent;
class wxBoxSizer;
class wxChoice;
class wxNotebook;
class wxScrolledWindow;
class wxSlider;
class wxStaticText;
class wxUpdateUIEvent;

class tbControlPanelFixture : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelFixture);

public:
    enum
    {
        ID_RELEASE = 6999,
        ID_ON = 7000,
        ID_GRAB = 7001,
        ID_LOCK = 7002,
        ID_MACRO_CHOICE = 7003,
        ID_RUN_MACRO = 7004,
        ID_TEST_CHOICE = 7005,
        ID_START = 7006,
        ID_STOP = 7007,
        ID_PAUSE = 7008,
        ID_PREVIOUS = 7009,
        ID_NEXT = 7010,
        ID_SPEED = 7011,
        ID_INVERT = 7014,
        ID_SKIP = 7015,    // + parameter index
        ID_REPEAT = 7527,  // + parameter index
        kMaxTestRows = 512,
    };
    enum Tab
    {
        TAB_BASIC,
        TAB_COLOUR,
        TAB_BEAM,
        TAB_EXTRA,
        TAB_TEST,
        TAB_RDM,
        TAB_COUNT
    };

    // An empty page that the program never shows.
    tbControlPanelFixture();
    explicit tbControlPanelFixture(wxWindow* parent);
    ~tbControlPanelFixture() override;

    // Shows the fixture (null: the first selected fixture); true when the
    // tabs were built anew.
    bool SetFixture(tbFixture* fixture);
    tbFixture* GetFixture() const { return m_Fixture; }
    // The container's tick, shown or not: the address test's clock.
    void OnTimer(int elapsedMs);
    // An RDM reply: to the embedded RDM page when it concerns the shown
    // fixture and the RDM tab is in view.
    void OnRdmReply(tbRdmDevice* device, const uint8_t* message);
    void RelayoutPage();
    void EnsureTabs();
    void RebuildTabs();
    void UpdateHeader(tbFixture* fixture);
    void UpdateRdmTab();
    void UpdateTestButtons(tbFixture* fixture);
    void UpdateTestStatus(tbFixture* fixture);

    // Button and notebook handlers.
    void OnRelease(wxCommandEvent& event);
    void OnOn(wxCommandEvent& event);
    void OnGrab(wxCommandEvent& event);
    void OnLock(wxCommandEvent& event);
    void OnMacroChoice(wxCommandEvent& event);
    void OnRunMacro(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // The Test tab.
    void OnStartTest(wxCommandEvent& event);
    void StopTest(wxCommandEvent& event);
    void OnPauseTest(wxCommandEvent& event);
    void OnPreviousFixture(wxCommandEvent& event);
    void OnNextFixture(wxCommandEvent& event);
    void OnSpeed(wxCommandEvent& event);
    void OnInvertCheck(wxCommandEvent& event);
    void OnSkipCheck(wxCommandEvent& event);
    void OnRepeatCheck(wxCommandEvent& event);
    void TestStep(int direction);
    void StartAddressTest();
    void StartParameterTest();

    // What the tests read.
    tbLibFixture* GetLibFixture() const { return m_LibFixture; }
    const tbControlPanelParameterList& GetParameters() const { return m_Parameters; }
    tbControlPanelPanTiltParameter* GetPanTilt() const { return m_PanTilt; }
    tbControlPanelRdmDevice* GetRdmPage() const { return m_RdmPage; }
    wxNotebook* GetNotebook() const { return m_Notebook; }
    wxStaticText* GetHeader() const { return m_Header; }
    wxStaticText* GetTestStatus() const { return m_TestStatus; }
    wxChoice* GetTestChoice() const { return m_TestChoice; }
    wxChoice* GetMacroChoice() const { return m_MacroChoice; }
    wxSlider* GetSpeedSlider() const { return m_SpeedSlider; }
    wxStaticText* GetSpeedLabel() const { return m_SpeedLabel; }
    wxPanel* GetTab(int tab) const { return tab >= 0 && tab < TAB_COUNT ? m_Tabs[tab] : nullptr; }
    bool IsTabBuilt(int tab) const { return tab >= 0 && tab < TAB_COUNT && m_TabBuilt[tab]; }
    int GetTestState() const { return m_TestState; }
    int GetTestKind() const { return m_TestKind; }
    int GetStepInterval() const { return m_StepInterval; }
    tbFixture* GetHomedFixture() const { return m_HomedFixture; }
    pqSortedPool* GetTestFixtures() const { return m_TestFixtures.get(); }
    bool GetInvert() const { return m_Invert; }

private:
    void BuildTab(int tab);
    wxWindow* BuildParameterTab(wxPanel* tab);
    wxWindow* BuildClassTab(wxPanel* tab, int parameterClass);
    wxWindow* BuildTestTab(wxPanel* tab);
    wxWindow* BuildRdmTab(wxPanel* tab);
    // The scrolling window of a tab and its sizer.
    wxScrolledWindow* MakeScrolledContent(wxPanel* tab, wxBoxSizer*& sizer);
    void FinishScrolledContent(wxPanel* tab, wxScrolledWindow* content, wxBoxSizer* sizer);
    void AddControl(tbControlPanelParameter* control, wxWindow* parent, wxBoxSizer* sizer);
    // The walk of one class's names (N) that makes plain and grouped controls.
    void ClassWalk(wxArrayString names, wxWindow* parent, wxBoxSizer* sizer);
    void DeleteControls();
    // The test layer of the homed fixture released at once (a stop that the
    // page itself causes).
    void ReleaseHomed();
    void ReleaseSelectedWithFadeRule();
    void SetTestButtons(bool running);
    void SetStatusBackground(const wxColour& colour);
    wxWindow* FindTestWindow(int id) const;

    // The fixtures of the address test and the homed one let go of a fixture
    // the moment it is deleted.
    void WatchTestFixture(tbFixture* fixture);
    void ForgetTestFixtures();
    void OnTestFixtureDeleted(wxCommandEvent& event);

    wxBoxSizer* m_Sizer = nullptr;
    tbLibFixture* m_LibFixture = nullptr;
    tbShownObject<tbFixture> m_Fixture;
    tbControlPanelParameterList m_Parameters;
    wxChoice* m_MacroChoice = nullptr;
    wxChoice* m_TestChoice = nullptr;
    wxNotebook* m_Notebook = nullptr;
    wxSlider* m_SpeedSlider = nullptr;
    wxStaticText* m_SpeedLabel = nullptr;
    wxStaticText* m_TestStatus = nullptr;
    wxStaticText* m_Header = nullptr;
    bool m_TabBuilt[TAB_COUNT] = {};
    tbControlPanelRdmDevice* m_RdmPage = nullptr;
    tbControlPanelPanTiltParameter* m_PanTilt = nullptr;
    wxPanel* m_Tabs[TAB_COUNT] = {};
    int m_TestState = 0;
    int m_TestKind = 0;
    int m_StepInterval = 2550;
    int m_StepElapsed = 0;
    tbFixture* m_HomedFixture = nullptr;
    std::unique_ptr<pqSortedPool> m_TestFixtures;
    bool m_Invert = false;

    // Listens to the fixtures of the test set for their deletion.
    wxEvtHandler m_TestWatch;
    // Identity (as the deletion names it) -> the entry of the test set.
    std::unordered_map<const wxObject*, pqObjectWithProperties*> m_TestKeys;

    wxDECLARE_EVENT_TABLE();
};
