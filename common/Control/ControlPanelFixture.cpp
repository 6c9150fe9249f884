// The fixture page: its frame, the tab plan for a library fixture, the lazy
// building of tabs, the RDM tab and the buttons of the Basic tab. The Test
// tab lives in ControlPanelFixtureTests.cpp.
#include "common/Control/ControlPanelFixture.h"
#include "common/MainFrame/UpdateUIMode.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/Control/ControlPanelGroupedParameter.h"
#include "common/Control/ControlPanelPanTiltParameter.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/Control/PageLabel.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The run-time class information needs the argument-free constructor, which builds no windows;
// SetFixture recognises that instance by its missing notebook and returns at once.
wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelFixture, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(tbControlPanelFixture, wxPanel)
    EVT_BUTTON(tbControlPanelFixture::ID_RELEASE, tbControlPanelFixture::OnRelease)
    EVT_BUTTON(tbControlPanelFixture::ID_ON, tbControlPanelFixture::OnOn)
    EVT_BUTTON(tbControlPanelFixture::ID_GRAB, tbControlPanelFixture::OnGrab)
    EVT_BUTTON(tbControlPanelFixture::ID_LOCK, tbControlPanelFixture::OnLock)
    EVT_CHOICE(tbControlPanelFixture::ID_MACRO_CHOICE, tbControlPanelFixture::OnMacroChoice)
    EVT_BUTTON(tbControlPanelFixture::ID_RUN_MACRO, tbControlPanelFixture::OnRunMacro)
    EVT_BUTTON(tbControlPanelFixture::ID_START, tbControlPanelFixture::OnStartTest)
    EVT_BUTTON(tbControlPanelFixture::ID_STOP, tbControlPanelFixture::StopTest)
    EVT_BUTTON(tbControlPanelFixture::ID_PAUSE, tbControlPanelFixture::OnPauseTest)
    EVT_BUTTON(tbControlPanelFixture::ID_PREVIOUS, tbControlPanelFixture::OnPreviousFixture)
    EVT_BUTTON(tbControlPanelFixture::ID_NEXT, tbControlPanelFixture::OnNextFixture)
    EVT_SLIDER(tbControlPanelFixture::ID_SPEED, tbControlPanelFixture::OnSpeed)
    EVT_CHECKBOX(tbControlPanelFixture::ID_INVERT, tbControlPanelFixture::OnInvertCheck)
    EVT_COMMAND_RANGE(tbControlPanelFixture::ID_SKIP, tbControlPanelFixture::ID_SKIP + tbControlPanelFixture::kMaxTestRows - 1,
                      wxEVT_CHECKBOX, tbControlPanelFixture::OnSkipCheck)
    EVT_COMMAND_RANGE(tbControlPanelFixture::ID_REPEAT, tbControlPanelFixture::ID_REPEAT + tbControlPanelFixture::kMaxTestRows - 1,
                      wxEVT_CHECKBOX, tbControlPanelFixture::OnRepeatCheck)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, tbControlPanelFixture::OnPageChanged)
    EVT_UPDATE_UI(wxID_ANY, tbControlPanelFixture::OnUpdateUI)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// Indexed by the TAB_ constants, so the order must match them; the constructor reads only the
// captions before TAB_RDM, and the RDM tab is inserted later under its own translated caption.
const wxChar* const kTabCaptions[] = {wxT("Basic"), wxT("Colour"), wxT("Beam"), wxT("Extra"), wxT("Test"), wxT("RDM")};

// The label belongs to the scrolled content but takes the fixture page's background colour, so it
// blends with the page rather than with its own parent.
wxStaticText* MakeSectionLabel(wxWindow* parent, wxWindow* page, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text);
    label->SetBackgroundColour(page->GetBackgroundColour());
    SetGreyForeground(label);
    label->SetFont(MakeBoldFont(10));
    return label;
}

// The toolkit's notebook gives the keyboard focus to every page it selects,
// also to one the program selects (the first tab as the notebook is made,
// the Basic tab as the RDM tab goes): the page built for a fixture selected
// on the plan or in a list would take the keys from there. A page that the
// program selects leaves the focus where it is; the user's click on a tab
// selects it without this.
class Notebook : public wxNotebook
{
public:
    using wxNotebook::wxNotebook;
    // True only while DoSetSelection runs, which is the window in which NotebookTab refuses the
    // focus.
    bool IsSelecting() const { return m_Selecting; }

protected:
    // The flag is raised around the base call because the toolkit calls the new page's SetFocus
    // from inside it.
    int DoSetSelection(size_t page, int flags) override
    {
        m_Selecting = true;
        const int old = wxNotebook::DoSetSelection(page, flags);
        m_Selecting = false;
        return old;
    }

private:
    bool m_Selecting = false;
};

// A tab page of the notebook that ignores focus requests made while the notebook is selecting it.
class NotebookTab : public wxPanel
{
public:
    using wxPanel::wxPanel;
    void SetFocus() override
    {
        // Outside a Notebook of this file the cast yields null and the focus is taken as usual.
        auto* book = dynamic_cast<Notebook*>(GetParent());
        if (!book || !book->IsSelecting())
            wxPanel::SetFocus();
    }
};
}  // namespace

// Sets up only the test-fixture pool and its deletion watch; no header, notebook, tabs or sizer
// are made.
tbControlPanelFixture::tbControlPanelFixture()
{
    // The pool of fixtures for a test, with two sort keys; a deleted fixture is reported through
    // m_TestWatch to OnTestFixtureDeleted.
    m_TestFixtures = std::make_unique<pqSortedPool>(2147483647);
    m_TestFixtures->AddSortKey(wxT("GenericDescription"));
    m_TestFixtures->AddSortKey(wxT("GenericID"));
    m_TestWatch.Bind(pqEVT_OBJECT_DELETED, &tbControlPanelFixture::OnTestFixtureDeleted, this);
}

// Builds the frame that lives as long as the page: a header, the notebook and one panel per tab,
// each with a vertical sizer. The page's own sizer stays empty until RebuildTabs adds the header
// and notebook for a library fixture.
tbControlPanelFixture::tbControlPanelFixture(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    // The hold captions follow the page's own update-UI event.
    tbAskForUpdateUI(this);
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    m_TestFixtures = std::make_unique<pqSortedPool>(2147483647);
    m_TestFixtures->AddSortKey(wxT("GenericDescription"));
    m_TestFixtures->AddSortKey(wxT("GenericID"));
    m_TestWatch.Bind(pqEVT_OBJECT_DELETED, &tbControlPanelFixture::OnTestFixtureDeleted, this);

    m_Header = tbMakePageTitle(this);
    m_Header->SetBackgroundColour(GetBackgroundColour());
    // Its id is not unique, so OnPageChanged tells its own notebook apart by the event object
    // instead.
    m_Notebook = new Notebook(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    m_Notebook->SetBackgroundColour(GetBackgroundColour());
    m_Notebook->SetForegroundColour(GetForegroundColour());
    // The tab panels are made once and kept; rebuilds destroy only their children.
    for (int tab = 0; tab < TAB_COUNT; ++tab)
    {
        m_Tabs[tab] = new NotebookTab(m_Notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                      wxT("panel"));
        m_Tabs[tab]->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    // The RDM tab starts hidden and outside the notebook. UpdateRdmTab inserts it when the fixture
    // has an RDM device, and a page count below TAB_COUNT is how its absence is detected.
    m_Tabs[TAB_RDM]->Hide();
    for (int tab = 0; tab < TAB_RDM; ++tab)
        m_Notebook->AddPage(m_Tabs[tab], wxGetTranslation(kTabCaptions[tab]), false);
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_Sizer);
}

tbControlPanelFixture::~tbControlPanelFixture()
{
    // The library may be gone already (the frame ends it first): nothing
    // built from here on, the records are not touched.
    m_LibFixture = nullptr;
    // The pan/tilt control is also in m_Parameters and is deleted by the loop below; clearing the
    // pointer leaves nothing to reach it.
    m_PanTilt = nullptr;
    // The controls' windows go with the panel; their handlers go first, so
    // nothing the windows send later reaches a deleted control.
    for (tbControlPanelParameter* control : m_Parameters)
        delete control;
    m_Parameters.clear();
    ForgetTestFixtures();
}

// ------------------------------------------------------------------ showing a fixture

bool tbControlPanelFixture::SetFixture(tbFixture* fixture)
{
    if (!m_Notebook)  // the empty page of the class information
        return false;
    // Without an argument the first selected fixture is shown; with none selected the page shows
    // no fixture.
    if (!fixture)
    {
        const std::vector<tbFixture*> selected = tbFixture::GetSelectedFixtures();
        fixture = selected.empty() ? nullptr : selected.front();
    }
    // The old library record decides whether the built tabs can serve the new fixture.
    tbLibFixture* old = m_LibFixture;
    m_LibFixture = fixture ? fixture->GetLibraryFixture() : nullptr;
    m_Fixture.Set(fixture);
    // A new selection stops a running address test; a paused one waits.
    if (m_TestState == 1 && m_TestKind == 0)
    {
        m_TestState = 0;
        ReleaseHomed();
    }
    // Same library record, including none before and after: the controls stay and only take the
    // new fixture's values, and false tells the caller nothing was rebuilt. Two fixtures of the
    // same library type thus share one set of built tabs.
    if (m_LibFixture == old)
    {
        UpdateHeader(fixture);
        for (tbControlPanelParameter* control : m_Parameters)
            control->UpdateFromFixture(fixture, this);
        UpdateTestButtons(fixture);
        UpdateRdmTab();
        return false;
    }
    // A different library record needs new tabs; true reports the rebuild.
    RebuildTabs();
    return true;
}

void tbControlPanelFixture::UpdateHeader(tbFixture* fixture)
{
    if (!fixture || !m_Header)
        return;
    // Shows the id and the name, e.g. id 12 named "Spot" gives "12 Spot".
    tbSetPageLabel(m_Header, wxString::Format(wxT("%d "), (int)fixture->m_Id.GetValue()) + fixture->m_Name.GetValue());
}

// The scrolled content of each shown tab gets its virtual size from its sizer's least size, so the
// scrollbars match the controls now present; the hidden RDM tab is skipped.
void tbControlPanelFixture::RelayoutPage()
{
    for (wxPanel* tab : m_Tabs)
        if (tab && tab->IsShown())
            for (wxWindow* child : tab->GetChildren())
                if (auto* scrolled = wxDynamicCast(child, wxScrolledWindow))
                {
                    scrolled->Layout();
                    if (scrolled->GetSizer())
                        scrolled->SetVirtualSize(scrolled->GetSizer()->GetMinSize());
                    scrolled->FitInside();
                }
    Layout();
    Refresh();
}

// Clearing m_HasControl lets ClassWalk make controls for these records again at the next build,
// since it skips marked records.
void tbControlPanelFixture::DeleteControls()
{
    for (tbControlPanelParameter* control : m_Parameters)
    {
        if (tbLibParameter* record = control->GetParameter())
            record->m_HasControl = false;
        delete control;
    }
    m_Parameters.clear();
}

// Any test, running or paused, ends here; homed fixtures are released only for the address test.
// The raw pointers below point into tab children that are destroyed here, so they are cleared
// before anything can use them.
void tbControlPanelFixture::RebuildTabs()
{
    if (m_TestState != 0)
    {
        m_TestState = 0;
        if (m_TestKind == 0)
            ReleaseHomed();
    }
    m_PanTilt = nullptr;
    for (wxPanel* tab : m_Tabs)
        tab->DestroyChildren();
    m_RdmPage = nullptr;
    m_MacroChoice = nullptr;
    m_TestChoice = nullptr;
    m_SpeedSlider = nullptr;
    m_SpeedLabel = nullptr;
    m_TestStatus = nullptr;
    DeleteControls();
    // Without a library record the page's sizer keeps what it held; the tabs are already empty.
    if (!m_LibFixture)
        return;
    // Detaches the header and notebook without deleting them, so they can be added again in order.
    m_Sizer->Clear(false);
    for (bool& built : m_TabBuilt)
        built = false;
    UpdateHeader(m_Fixture);
    m_Sizer->Add(m_Header, 0, wxEXPAND, 0);  // centred by its style
    m_Sizer->Add(m_Notebook, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // Only the visible tab is built now; the others wait for OnPageChanged or EnsureTabs.
    const int selected = m_Notebook->GetSelection();
    if (selected >= 0 && selected < TAB_COUNT)
        BuildTab(selected);
    UpdateRdmTab();
    tbFixture* fixture = m_Fixture;
    if (!fixture)
    {
        Layout();
        return;
    }
    // Each control takes the fixture's level from the direct or locked layer; -1 means neither
    // holds a value, and the control is released instead.
    for (tbControlPanelParameter* control : m_Parameters)
    {
        tbLibParameter* record = control->GetParameter();
        tbFixtureParameter* parameter = record ? fixture->FindParameterByName(record->m_Name) : nullptr;
        const int level = parameter ? parameter->GetLayerValue(tbLAYER_DIRECT | tbLAYER_LOCKED) : -1;
        if (level != -1)
            control->SetValue(level, this);
        else
            control->Release();
    }
    // A fixture with state text gets its Test tab built now, even when another tab is shown.
    if (!fixture->GetStateText().empty() && !m_TabBuilt[TAB_TEST])
        BuildTab(TAB_TEST);
    UpdateTestButtons(fixture);
    SetAutoLayout(true);
    Layout();
}

// ------------------------------------------------------------------ tabs

void tbControlPanelFixture::BuildTab(int tab)
{
    // Any earlier content of the tab is destroyed first, and the tab counts as built even when no
    // content results, so it is not tried again.
    wxPanel* panel = m_Tabs[tab];
    panel->DestroyChildren();
    wxWindow* content = nullptr;
    switch (tab)
    {
    case TAB_BASIC: content = BuildParameterTab(panel); break;
    case TAB_COLOUR:
    case TAB_BEAM:
    case TAB_EXTRA: content = BuildClassTab(panel, tab); break;
    case TAB_TEST: content = BuildTestTab(panel); break;
    case TAB_RDM: content = BuildRdmTab(panel); break;
    default: break;
    }
    if (content)
        panel->GetSizer()->Add(content, 1, wxEXPAND, 0);
    m_TabBuilt[tab] = true;
    panel->Layout();
}

void tbControlPanelFixture::OnPageChanged(wxBookCtrlEvent& event)
{
    // Skipped so the notebook's own handling still runs.
    event.Skip();
    // Page-change events of notebooks inside the tabs travel up to here as well; only this page's
    // notebook counts.
    if (event.GetEventObject() != m_Notebook || !m_LibFixture)
        return;
    const int tab = event.GetSelection();
    if (tab >= 0 && tab < TAB_COUNT && !m_TabBuilt[tab])
        BuildTab(tab);
}

// Builds every tab so that m_Parameters holds a control for every parameter before a button acts
// on all controls. The RDM tab is marked built even without a device, so it is not checked again
// until UpdateRdmTab resets the mark.
void tbControlPanelFixture::EnsureTabs()
{
    if (!m_LibFixture)
        return;
    for (int tab = 0; tab < TAB_RDM; ++tab)
        if (!m_TabBuilt[tab])
            BuildTab(tab);
    if (!m_TabBuilt[TAB_RDM])
    {
        tbFixture* fixture = m_Fixture;
        if (fixture && fixture->m_RdmDevice)
            BuildTab(TAB_RDM);
        m_TabBuilt[TAB_RDM] = true;
    }
}

// The sizer is handed back through the reference but not yet set; the caller fills it and then
// calls FinishScrolledContent.
wxScrolledWindow* tbControlPanelFixture::MakeScrolledContent(wxPanel* tab, wxBoxSizer*& sizer)
{
    // Scrolled both ways: a row of controls wider than the pane is reached
    // sideways rather than cut.
    auto* content = new wxScrolledWindow(tab, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, wxT("panel"));
    content->SetBackgroundColour(GetBackgroundColour());
    content->SetForegroundColour(GetForegroundColour());
    sizer = new wxBoxSizer(wxVERTICAL);
    return content;
}

void tbControlPanelFixture::FinishScrolledContent(wxPanel*, wxScrolledWindow* content, wxBoxSizer* sizer)
{
    content->SetSizer(sizer);
    // The virtual size follows the filled sizer; scrolling moves 10 pixels per step in each
    // direction.
    content->SetVirtualSize(sizer->GetMinSize());
    content->SetScrollRate(10, 10);
    content->Layout();
}

void tbControlPanelFixture::AddControl(tbControlPanelParameter* control, wxWindow* parent, wxBoxSizer* sizer)
{
    // The control is kept, and later deleted, even when it makes no sizer.
    m_Parameters.push_back(control);
    if (wxSizer* controls = control->CreateControls(parent))
        sizer->Add(controls, 0, wxEXPAND);
}

// Holds the class 0 parameters plus the hold buttons and macros. Intensity and Pan/Tilt are placed
// first with their own controls and removed from the name list, so that ClassWalk does not add
// them again.
wxWindow* tbControlPanelFixture::BuildParameterTab(wxPanel* tab)
{
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* content = MakeScrolledContent(tab, sizer);
    sizer->Add(MakeSectionLabel(content, this, _("Control")), 0, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const struct
    {
        int id;
        const char* caption;
    } kButtons[] = {{ID_RELEASE, "Release"}, {ID_ON, "On"}, {ID_GRAB, "Grab"}, {ID_LOCK, "Lock"}};
    for (const auto& b : kButtons)
    {
        // Shared out, but never below the least size the caption needs: the
        // tab scrolls instead.
        auto* button = new wxButton(content, b.id, wxGetTranslation(b.caption), wxDefaultPosition, wxSize(20, 20), wxBU_EXACTFIT);
        button->SetMinSize(wxDefaultSize);
        buttons->Add(button, 1, wxEXPAND);
    }
    sizer->Add(buttons, 0, wxEXPAND);
    sizer->Add(MakeSectionLabel(content, this, _("Macros")), 0, wxTOP, 5);
    auto* macros = new wxBoxSizer(wxHORIZONTAL);
    // The macro names come from the library record; the first is preselected when there is any.
    m_MacroChoice = new wxChoice(content, ID_MACRO_CHOICE, wxDefaultPosition, wxDefaultSize, m_LibFixture->GetMacroNames(), 0,
                                 wxDefaultValidator, wxT("choice"));
    if (m_MacroChoice->GetCount() > 0)
        m_MacroChoice->SetSelection(0);
    macros->Add(m_MacroChoice, 1, wxEXPAND);
    macros->Add(new wxButton(content, ID_RUN_MACRO, _("Run")), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(macros, 0, wxEXPAND);

    wxArrayString names = m_LibFixture->GetParameterNamesOfClass(0);
    const wxString intensity = wxT("Intensity");
    // The name appears once per parameter of that name, e.g. a master intensity and four cell
    // intensities give 5.
    int intensities = 0;
    for (const wxString& name : names)
        intensities += name == intensity ? 1 : 0;
    if (intensities > 0)
    {
        // One intensity, or a fixture without cells, gets a single control joining the coarse and
        // fine parameters.
        if (intensities == 1 || m_LibFixture->m_FirstCellNames.IsEmpty())
            AddControl(new tbControlPanelIntensityParameter(content, m_LibFixture->FindParameter(intensity, false),
                                                            m_LibFixture->FindFineParameter(intensity, false), -2),
                       content, sizer);
        else
        {
            const bool inCells = m_LibFixture->m_FirstCellNames.Index(intensity, true) != wxNOT_FOUND;
            bool grouped = false;
            // Among the coarse intensity records, a record without a matrix position gets its own
            // control when Intensity is a cell name; the rest share one grouped control, made at
            // the first of them. A master and four cells thus give two controls; when Intensity is
            // no cell name, every record goes to the group.
            for (tbLibParameter* p : m_LibFixture->m_Parameters)
            {
                if (p->m_Name != intensity || p->m_Fine)
                    continue;
                if (!p->m_HasMatrixPosition && inCells)
                    AddControl(new tbControlPanelIntensityParameter(content, p, nullptr, -1), content, sizer);
                else if (!grouped)
                {
                    grouped = true;
                    AddControl(new tbControlPanelGroupedParameter(content, m_LibFixture, intensity, this), content, sizer);
                }
            }
        }
        // Remove deletes only the first match, so it repeats until every entry of the name is
        // gone.
        while (names.Index(intensity, true) != wxNOT_FOUND)
            names.Remove(intensity);
    }
    // A fixture with a pan/tilt pair gets one combined control, kept in m_PanTilt; otherwise Pan
    // and Tilt get a control each, if named.
    if (m_LibFixture->m_HasPanTilt)
    {
        m_PanTilt = new tbControlPanelPanTiltParameter(content, m_LibFixture);
        AddControl(m_PanTilt, content, sizer);
    }
    else
        for (const wxChar* axis : {wxT("Pan"), wxT("Tilt")})
            if (names.Index(axis, true) != wxNOT_FOUND)
                AddControl(new tbControlPanelParameter(content, m_LibFixture->FindParameter(axis, false),
                                                       m_LibFixture->FindFineParameter(axis, false), -2),
                           content, sizer);
    // Removed in either case, so ClassWalk makes no second control for Pan or Tilt.
    for (const wxChar* axis : {wxT("Pan"), wxT("Tilt")})
        while (names.Index(axis, true) != wxNOT_FOUND)
            names.Remove(axis);
    ClassWalk(names, content, sizer);
    FinishScrolledContent(tab, content, sizer);
    return content;
}

// The tab number is passed as the library's parameter class, so TAB_COLOUR, TAB_BEAM and TAB_EXTRA
// must equal those class numbers.
wxWindow* tbControlPanelFixture::BuildClassTab(wxPanel* tab, int parameterClass)
{
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* content = MakeScrolledContent(tab, sizer);
    ClassWalk(m_LibFixture->GetParameterNamesOfClass(parameterClass), content, sizer);
    FinishScrolledContent(tab, content, sizer);
    return content;
}

// Takes the names by value. A name that is no cell name gets a control joining its coarse and fine
// parameters. A cell name may appear once per record: with records master, cell 1, cell 2 and
// three entries of the name, the first entry marks the master and makes its control, the second
// marks cell 1 and makes the group, and the third finds cell 2 already grouped and makes nothing.
void tbControlPanelFixture::ClassWalk(wxArrayString names, wxWindow* parent, wxBoxSizer* sizer)
{
    const wxArrayString& cells = m_LibFixture->m_FirstCellNames;
    wxArrayString grouped;
    for (const wxString& name : names)
    {
        if (cells.Index(name, true) == wxNOT_FOUND)
        {
            AddControl(new tbControlPanelParameter(parent, m_LibFixture->FindParameter(name, false),
                                                   m_LibFixture->FindFineParameter(name, false), -2),
                       parent, sizer);
            continue;
        }
        // A cell name: its master parameter (outside the cells) gets a
        // control of its own; the cells one grouped control, at the first
        // entry of the name that finds it unmade.
        for (tbLibParameter* p : m_LibFixture->m_Parameters)
        {
            // m_HasControl lasts across tabs until DeleteControls clears it, so a record is never
            // given two controls within one build.
            if (p->m_Fine || p->m_Name != name || p->m_HasControl)
                continue;
            if (!p->m_HasMatrixPosition)
            {
                p->m_HasControl = true;
                AddControl(new tbControlPanelParameter(parent, p, nullptr, -1), parent, sizer);
                break;
            }
            // The group list is local, so it only stops a second group within this call; across
            // calls the marks on the records do that.
            if (grouped.Index(name, true) == wxNOT_FOUND)
            {
                grouped.Add(name);
                p->m_HasControl = true;
                AddControl(new tbControlPanelGroupedParameter(parent, m_LibFixture, name, this), parent, sizer);
                break;
            }
        }
    }
}

// Holds the RDM device page inside scrolled content, given the shown fixture's device, or null
// when there is none.
wxWindow* tbControlPanelFixture::BuildRdmTab(wxPanel* tab)
{
    if (m_RdmPage)
        m_RdmPage->Destroy();
    m_RdmPage = nullptr;
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* content = MakeScrolledContent(tab, sizer);
    m_RdmPage = new tbControlPanelRdmDevice(content, true);
    sizer->Add(m_RdmPage, 1, wxEXPAND | wxALL, 0);
    tbFixture* fixture = m_Fixture;
    m_RdmPage->SetRdmDevice(fixture ? fixture->m_RdmDevice : nullptr);
    FinishScrolledContent(tab, content, sizer);
    return content;
}

// Three cases: a device with the tab missing inserts and builds the tab; a device with the tab
// present only passes the device on; no device with the tab present takes the tab out. No fixture
// leaves the notebook as it is.
void tbControlPanelFixture::UpdateRdmTab()
{
    tbFixture* fixture = m_Fixture;
    if (!fixture)
        return;
    tbRdmDevice* device = fixture->m_RdmDevice;
    const bool inNotebook = m_Notebook->GetPageCount() >= (size_t)TAB_COUNT;
    if (device && !inNotebook)
    {
        m_Tabs[TAB_RDM]->DestroyChildren();
        m_RdmPage = nullptr;
        // A hidden page cannot be selected.
        m_Tabs[TAB_RDM]->Show();
        // Inserted unselected at its fixed place; the notebook does not own the panel after
        // RemovePage, so the same panel is reused each time.
        m_Notebook->InsertPage(TAB_RDM, m_Tabs[TAB_RDM], _("RDM"), false);
        BuildTab(TAB_RDM);
        if (m_RdmPage)
            m_RdmPage->SetRdmDevice(device);
    }
    else if (device)
    {
        if (m_RdmPage)
            m_RdmPage->SetRdmDevice(device);
    }
    else if (inNotebook)
    {
        const bool wasSelected = m_Notebook->GetSelection() == TAB_RDM;
        // Moving to Basic before removing the page stops the notebook from choosing a page of its
        // own; ChangeSelection raises no event, which is why the Basic tab is built by hand below.
        m_Notebook->ChangeSelection(TAB_BASIC);
        m_Notebook->RemovePage(TAB_RDM);
        m_Tabs[TAB_RDM]->Hide();
        m_RdmPage = nullptr;
        m_TabBuilt[TAB_RDM] = false;
        // The switch raises no page change: the Basic tab is built here.
        if (wasSelected && m_LibFixture && !m_TabBuilt[TAB_BASIC])
            BuildTab(TAB_BASIC);
    }
}

// Replies reach the RDM page only while its tab is selected; replies arriving while another tab is
// shown are dropped.
void tbControlPanelFixture::OnRdmReply(tbRdmDevice* device, const uint8_t* message)
{
    tbFixture* fixture = m_Fixture;
    if (!fixture || !device || !m_RdmPage || m_Notebook->GetSelection() != TAB_RDM)
        return;
    // Compared, never read: a posted reply may name a device deleted since.
    if (static_cast<const wxObject*>(fixture->m_RdmDevice) != static_cast<const wxObject*>(device))
        return;
    m_RdmPage->OnRdmReply(device, message);
}

// ------------------------------------------------------------------ buttons

void tbControlPanelFixture::ReleaseSelectedWithFadeRule()
{
    // Every tab is built first, so every parameter's control is released, not just those on tabs
    // already seen.
    EnsureTabs();
    if (m_TestState == 1)
    {
        // A running test is stopped through the same handler as the Stop button, with an event
        // made here.
        wxCommandEvent stop(wxEVT_BUTTON, ID_STOP);
        StopTest(stop);
    }
    for (tbControlPanelParameter* control : m_Parameters)
        control->Release();
    // The fade applies to every selected fixture, not just the one shown.
    const tbControlFade fade = tbGetControlFade();
    for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
        fixture->ApplyToParameters(0, -1, -1, fade.ms);
}

void tbControlPanelFixture::OnRelease(wxCommandEvent&)
{
    ReleaseSelectedWithFadeRule();
}

void tbControlPanelFixture::OnOn(wxCommandEvent&)
{
    // Builds all tabs so that every control returns to its default.
    EnsureTabs();
    for (tbControlPanelParameter* control : m_Parameters)
        control->SetToDefault();
    const tbControlFade fade = tbGetControlFade();
    for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
        fixture->ApplyToParameters(2, -1, tbLAYER_DIRECT, fade.ms);
}

namespace
{
// What the fixture receives for the control's parameter name; -1 for none.
int ReceivedFor(tbControlPanelParameter* control, tbFixture* fixture)
{
    // Looks the parameter up by name; -1 when the control has no record or the fixture has no such
    // parameter.
    tbLibParameter* record = control->GetParameter();
    tbFixtureParameter* parameter = record ? fixture->FindParameterByName(record->m_Name) : nullptr;
    return parameter ? parameter->GetReceivedLevel() : -1;
}
}  // namespace

// Only the first selected fixture is read; controls that are held keep their values.
void tbControlPanelFixture::OnGrab(wxCommandEvent&)
{
    EnsureTabs();
    const std::vector<tbFixture*> selected = tbFixture::GetSelectedFixtures();
    if (selected.empty())
        return;
    for (tbControlPanelParameter* control : m_Parameters)
    {
        const int level = ReceivedFor(control, selected.front());
        if (level != -1 && !control->IsHeld())
            control->ShowValue(level, this);
    }
}

// Every selected fixture is locked and its status refreshed; the controls then take the first
// fixture's received levels.
void tbControlPanelFixture::OnLock(wxCommandEvent&)
{
    EnsureTabs();
    const std::vector<tbFixture*> selected = tbFixture::GetSelectedFixtures();
    for (tbFixture* fixture : selected)
    {
        fixture->Lock();
        fixture->UpdateStatus();
    }
    if (selected.empty())
        return;
    for (tbControlPanelParameter* control : m_Parameters)
    {
        const int level = ReceivedFor(control, selected.front());
        if (level != -1)
            control->SetValue(level, this);
    }
}

void tbControlPanelFixture::OnMacroChoice(wxCommandEvent&)
{
}

// The selected fixtures start the macro in a staggered order: the k-th starts at (k mod 10) × 500,
// giving 0, 500, … 4500 and then 0 again for the eleventh.
void tbControlPanelFixture::OnRunMacro(wxCommandEvent&)
{
    if (!m_MacroChoice || m_MacroChoice->GetCount() == 0)
        return;
    const wxString name = m_MacroChoice->GetStringSelection();
    int k = 0;
    for (tbFixture* fixture : tbFixture::GetSelectedFixtures())
        fixture->StartMacro(name, (k++ % 10) * 500, tbLAYER_MACRO);
}

void tbControlPanelFixture::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    // Every window of the page asks in each idle time; the page's own asking
    // is enough to bring the captions in line.
    if (event.GetEventObject() != this)
        return;
    // Only refreshes the hold captions; the false argument is passed to every control alike.
    for (tbControlPanelParameter* control : m_Parameters)
        control->UpdateHoldButton(false);
}
