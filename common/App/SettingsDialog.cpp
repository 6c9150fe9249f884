/*
 * The Preferences window: seven pages in a list book, where each control is tied to one shared
 * preference value through a table of Field entries. DefineFields builds that table first. Each
 * Create...Page then lays out its controls, loads its page's keys from the configuration and fills
 * the controls, recording in m_Shown what every control shows. Writing back (on close, on Escape,
 * or through the Save... methods) compares the controls with m_Shown, so only fields the user
 * edited replace the values in force; the network choice always comes from its control, and each
 * page is refilled after it is written. Code that sets a control itself must update m_Shown too,
 * as the browse handlers and ApplyPathSettings do. Network interfaces are scanned into a radio box
 * whose entries match the names in m_NetworkChoiceNames, and the broadcast address list is built
 * from the selected name.
 */
#include "common/App/SettingsDialog.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/Platform/AtomicFile.h"
#include "common/ShowFile/ShowFile.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <functional>

namespace
{
// Side in pixels of the square colour swatches shown on the two colour buttons.
const int kSwatchSize = 32;

// Fills the whole bitmap with the colour by clearing it with a background brush of that colour.
wxBitmap MakeSwatchBitmap(const wxColour& colour)
{
    wxBitmap bitmap(kSwatchSize, kSwatchSize);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    // Detaches the bitmap from the memory DC before it is returned and drawn on a button.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A page icon: a dark tile with a short grey caption.
wxBitmap MakePageIcon(const wxString& caption)
{
    // The 32 by 32 size matches the image list the constructor creates for the book.
    wxBitmap bitmap(32, 32);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(GetGreyColour()));
    dc.Clear();
    dc.SetBrush(wxBrush(GetDarkColour()));
    dc.SetPen(wxPen(GetBrandRedColour(), 2));
    // Inset by one pixel with a 2-pixel pen, so the red border stays inside the 32-pixel tile.
    dc.DrawRoundedRectangle(1, 1, 30, 30, 5);
    // Captions longer than two characters ("Net") get a 7-point font and shorter ones a 10-point
    // font, so three letters still fit in the tile.
    dc.SetFont(MakeBoldFont(caption.length() > 2 ? 7 : 10));
    dc.SetTextForeground(GetGreyColour());
    const wxSize extent = dc.GetTextExtent(caption);
    // Centres the caption: a caption 14 pixels wide starts at x = (32 - 14) / 2 = 9.
    dc.DrawText(caption, (32 - extent.x) / 2, (32 - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A labelled box whose label is drawn in black, matching the pages' black foreground.
wxStaticBoxSizer* MakeBox(wxWindow* page, int orient, const wxString& label)
{
    wxStaticBoxSizer* box = new wxStaticBoxSizer(orient, page, label);
    box->GetStaticBox()->SetForegroundColour(*wxBLACK);
    return box;
}

// With oneRow the column count equals the number of choices, so three choices sit in one row;
// otherwise a single column puts each choice on its own row.
wxRadioBox* MakeRadio(wxWindow* parent, int id, const wxString& label, const wxArrayString& choices, bool oneRow)
{
    wxRadioBox* radio =
        new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, choices, oneRow ? int(choices.size()) : 1, wxRA_SPECIFY_COLS);
    radio->SetBackgroundColour(GetGreyColour());
    return radio;
}

// Turns a brace list of literals into the array form that the wx constructors take.
wxArrayString Choices(std::initializer_list<const wxChar*> texts)
{
    wxArrayString a;
    for (const wxChar* t : texts)
        a.Add(t);
    return a;
}

// The spin control starts at 0 whatever its range; the page's FillPage replaces that value with
// the one in force.
wxSpinCtrl* MakeSpin(wxWindow* parent, int id, int min, int max)
{
    return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max, 0);
}
} // namespace

// One preference shown by one control: how to read it from the control into
// a value set, put it into the control, and compare or copy it.
struct tbSettingsDialog::Field
{
    // The page this field belongs to; FillPage and WritePage only touch fields of the page they
    // are given.
    Page page;
    bool alwaysFromControl = false; // the control is the only writer
    // Moves the control's value into a value set; read-only with respect to the control.
    std::function<void(tbPreferenceValues&)> read;
    // Puts a value from a set into the control.
    std::function<void(const tbPreferenceValues&)> fill;
    // Whether two value sets disagree on this one member; this is how an edit is detected against
    // m_Shown.
    std::function<bool(const tbPreferenceValues&, const tbPreferenceValues&)> differs;
    // Copies this member from one set to another without touching the control.
    std::function<void(tbPreferenceValues&, const tbPreferenceValues&)> copy;
};

namespace
{
// Binds one member pointer and one pair of control accessors into the four closures: read and fill
// go through the control, while differs and copy compare or move only the member between two value
// sets.
template <class T>
tbSettingsDialog::Field MakeField(tbSettingsDialog::Page page, T tbPreferenceValues::*member, std::function<T()> get,
                                  std::function<void(const T&)> set)
{
    tbSettingsDialog::Field f;
    f.page = page;
    f.read = [member, get](tbPreferenceValues& v) { v.*member = get(); };
    f.fill = [member, set](const tbPreferenceValues& v) { set(v.*member); };
    f.differs = [member](const tbPreferenceValues& a, const tbPreferenceValues& b) { return a.*member != b.*member; };
    f.copy = [member](tbPreferenceValues& dst, const tbPreferenceValues& src) { dst.*member = src.*member; };
    return f;
}
} // namespace

// Lets wx create the dialog through its default constructor; such an instance has no book, which
// the m_Book checks below allow for.
wxIMPLEMENT_DYNAMIC_CLASS(tbSettingsDialog, tbBaseDialog);

// The two colour buttons share OnPickColour and the two Default buttons share OnDefaultColour;
// each handler tells them apart by the event's id.
wxBEGIN_EVENT_TABLE(tbSettingsDialog, tbBaseDialog) EVT_CLOSE(tbSettingsDialog::OnClose)
    EVT_BUTTON(tbSettingsDialog::ID_BROWSE_FIXTURE_LIBRARY, tbSettingsDialog::OnBrowseFixtureLibrary)
        EVT_BUTTON(tbSettingsDialog::ID_BROWSE_CUSTOM_LIBRARY, tbSettingsDialog::OnBrowseCustomLibrary)
            EVT_BUTTON(tbSettingsDialog::ID_BROWSE_DEFAULT_LAYOUT, tbSettingsDialog::OnBrowseDefaultLayout)
                EVT_BUTTON(tbSettingsDialog::ID_BROWSE_RDM_PROFILES, tbSettingsDialog::OnBrowseRdmProfiles)
                    EVT_BUTTON(tbSettingsDialog::ID_SAVE_CURRENT_LAYOUT, tbSettingsDialog::OnSaveCurrentLayout)
                        EVT_BUTTON(tbSettingsDialog::ID_BACKGROUND_COLOUR, tbSettingsDialog::OnPickColour)
                            EVT_BUTTON(tbSettingsDialog::ID_GRID_COLOUR, tbSettingsDialog::OnPickColour)
                                EVT_BUTTON(tbSettingsDialog::ID_BACKGROUND_COLOUR_DEFAULT, tbSettingsDialog::OnDefaultColour)
                                    EVT_BUTTON(tbSettingsDialog::ID_GRID_COLOUR_DEFAULT, tbSettingsDialog::OnDefaultColour)
                                        wxEND_EVENT_TABLE()

                                            tbSettingsDialog::tbSettingsDialog() = default;

// Builds the book, the field table and all pages, loading each page's stored values from config as
// it is created.
tbSettingsDialog::tbSettingsDialog(wxWindow* parent, const wxString& title, wxConfigBase* config)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(600, 450), wxDEFAULT_DIALOG_STYLE, wxT("dialogBox")),
      m_Config(config)
{
    wxBoxSizer* content = new wxBoxSizer(wxVERTICAL);
    // The list of pages runs down the left side; its list view gets the dark background with grey
    // text.
    m_Book = new wxListbook(m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    SetDarkBackground(m_Book->GetListView());
    SetGreyForeground(m_Book->GetListView());
    content->Add(m_Book, 1, wxEXPAND | wxALL, 5);

    // Must come before the pages: each Create...Page ends with FillPage, which runs over this
    // table.
    DefineFields();
    CreateUniversePage();
    CreateNodePage();
    CreatePathsPage();
    CreateLogPage();
    CreateNetworkPage();
    CreatePlanViewPage();
    CreateFixturePage();

    // Both arrays are indexed by Page, so index i is that page's label, its panel in m_Pages and
    // its image in the list.
    const wxChar* const labels[PAGE_COUNT] = {wxT("Universe"), wxT("Node"),      wxT("Paths"),  wxT("Log"),
                                              wxT("Network"),  wxT("Plan View"), wxT("Fixture")};
    const wxChar* const icons[PAGE_COUNT] = {wxT("U"), wxT("Nd"), wxT("P"), wxT("L"), wxT("Net"), wxT("PV"), wxT("Fx")};
    // The dialog owns the image list; SetImageList only points the book at it.
    m_ImageList = std::make_unique<wxImageList>(32, 32, true);
    for (const wxChar* icon : icons)
        m_ImageList->Add(MakePageIcon(icon));
    m_Book->SetImageList(m_ImageList.get());
    for (int i = 0; i < PAGE_COUNT; ++i)
        m_Book->AddPage(m_Pages[i], wxGetTranslation(labels[i]), i == 0, i);

    m_Panel->SetSizer(content);
    content->Fit(m_Panel);
    // Fits the panel to its content first, then fixes the window at 600 by 500.
    FitToSizer();
    SetSize(wxSize(600, 500));
    Centre();
    // With no Cancel or OK button the toolkit's Escape does nothing: it
    // closes the window here as the close box does, writing every page back.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Only a bare Escape closes the window; any other key, or Escape with a modifier, is
        // passed on so the focused control still gets it.
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            Close();
        else
            event.Skip();
    });
}

// Members are freed before the base class destroys the child windows, so the book would otherwise
// hold a pointer to the freed image list.
tbSettingsDialog::~tbSettingsDialog()
{
    // The book only borrows the image list.
    if (m_Book)
        m_Book->SetImageList(nullptr);
}

// Every page is a child of the book and starts hidden; the book shows whichever page is selected.
wxPanel* tbSettingsDialog::MakePage()
{
    // Tab traversal lets the keyboard move between the page's controls.
    wxPanel* page = new wxPanel(m_Book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    page->SetBackgroundColour(GetGreyColour());
    page->SetForegroundColour(*wxBLACK);
    page->Hide();
    return page;
}

// Each helper takes the address of a control member rather than the control, and dereferences it
// on every call, so the table can be built before the controls exist.
void tbSettingsDialog::DefineFields()
{
    auto radio = [](wxRadioBox** box)
    {
        return std::make_pair(std::function<int()>([box] { return (*box)->GetSelection(); }),
                              std::function<void(const int&)>(
                                  [box](const int& v)
                                  {
                                      // An index outside the box's choices is ignored: a stored 5
                                      // in a three-choice box leaves the current selection as it
                                      // is.
                                      if (v >= 0 && v < int((*box)->GetCount()))
                                          (*box)->SetSelection(v);
                                  }));
    };
    auto spin = [](wxSpinCtrl** ctrl)
    {
        return std::make_pair(std::function<int()>([ctrl] { return (*ctrl)->GetValue(); }),
                              std::function<void(const int&)>([ctrl](const int& v) { (*ctrl)->SetValue(v); }));
    };
    auto check = [](wxCheckBox** ctrl)
    {
        return std::make_pair(std::function<bool()>([ctrl] { return (*ctrl)->GetValue(); }),
                              std::function<void(const bool&)>([ctrl](const bool& v) { (*ctrl)->SetValue(v); }));
    };
    auto text = [](wxTextCtrl** ctrl)
    {
        return std::make_pair(std::function<wxString()>([ctrl] { return (*ctrl)->GetValue(); }),
                              std::function<void(const wxString&)>([ctrl](const wxString& v) { (*ctrl)->ChangeValue(v); }));
    };
    // Generic so one helper serves int, bool and wxString members alike; the field is appended in
    // the order given.
    auto add = [this](Page page, auto member, auto accessors)
    { m_Fields.push_back(MakeField(page, member, accessors.first, accessors.second)); };

    add(PAGE_UNIVERSE, &tbPreferenceValues::defaultUniverseType, radio(&m_UniverseTypeRadio));
    // The bool is kept as a radio index: 0 is the decimal mode and 1 the hex mode.
    add(PAGE_UNIVERSE, &tbPreferenceValues::artNetHex,
        std::make_pair(std::function<bool()>([this] { return m_ArtNetHexRadio->GetSelection() != 0; }),
                       std::function<void(const bool&)>([this](const bool& v) { m_ArtNetHexRadio->SetSelection(v ? 1 : 0); })));
    add(PAGE_UNIVERSE, &tbPreferenceValues::universeControlWindow, radio(&m_UniverseControlRadio));
    add(PAGE_UNIVERSE, &tbPreferenceValues::universeEnumerateStyle, radio(&m_EnumerateStyleRadio));
    add(PAGE_UNIVERSE, &tbPreferenceValues::defaultHighlightLevel, spin(&m_HighlightSpin));

    // Text typed into the editable combo box names no model: it is no change.
    add(PAGE_NODE, &tbPreferenceValues::defaultNodeChoice,
        std::make_pair(std::function<int()>(
                           [this]
                           {
                               // GetSelection gives -1 when typed text matches no entry; returning
                               // the shown value makes differs see no edit, so the value in force
                               // stays.
                               const int sel = m_NodeCombo->GetSelection();
                               return sel >= 0 ? sel : m_Shown.defaultNodeChoice;
                           }),
                       std::function<void(const int&)>(
                           [this](const int& v)
                           {
                               // An out-of-range stored choice leaves the box's text and selection
                               // unchanged.
                               if (v >= 0 && v < int(m_NodeCombo->GetCount()))
                                   m_NodeCombo->SetSelection(v);
                           })));
    // The check box stands for generation 3 when checked and 2 when not; any stored value other
    // than 3 unchecks it, so a stored 1 reads back, and is recorded in m_Shown, as 2.
    add(PAGE_NODE, &tbPreferenceValues::softpatchGeneration,
        std::make_pair(std::function<int()>([this] { return m_SoftpatchCheck->GetValue() ? 3 : 2; }),
                       std::function<void(const int&)>([this](const int& v) { m_SoftpatchCheck->SetValue(v == 3); })));
    add(PAGE_NODE, &tbPreferenceValues::rdmMode, radio(&m_RdmModeRadio));
    // The password goes through the field table like any text; WriteNode decides where it is kept.
    add(PAGE_NODE, &tbPreferenceValues::password, text(&m_PasswordText));

    add(PAGE_PATHS, &tbPreferenceValues::fixtureLibraryLocation, text(&m_FixtureLibraryText));
    add(PAGE_PATHS, &tbPreferenceValues::customFixtureLibraryLocation, text(&m_CustomLibraryText));
    // Blanks around a pasted address are no part of it.
    add(PAGE_PATHS, &tbPreferenceValues::fixtureLibraryServer,
        std::make_pair(std::function<wxString()>([this] { return m_FixtureLibraryServerText->GetValue().Strip(wxString::both); }),
                       std::function<void(const wxString&)>([this](const wxString& v) { m_FixtureLibraryServerText->ChangeValue(v); })));
    add(PAGE_PATHS, &tbPreferenceValues::firmwareArchiveUrl,
        std::make_pair(std::function<wxString()>([this] { return m_FirmwareArchiveUrlText->GetValue().Strip(wxString::both); }),
                       std::function<void(const wxString&)>([this](const wxString& v) { m_FirmwareArchiveUrlText->ChangeValue(v); })));
    add(PAGE_PATHS, &tbPreferenceValues::defaultLayoutLocation, text(&m_DefaultLayoutText));
    add(PAGE_PATHS, &tbPreferenceValues::useDefaultLayout, check(&m_UseDefaultLayoutCheck));
    add(PAGE_PATHS, &tbPreferenceValues::rdmFixtureProfilesLocation, text(&m_RdmProfilesText));
    add(PAGE_PATHS, &tbPreferenceValues::webServerPort, spin(&m_WebServerPortSpin));
    add(PAGE_PATHS, &tbPreferenceValues::enableWebServer, check(&m_EnableWebServerCheck));

    add(PAGE_LOG, &tbPreferenceValues::logEnable, check(&m_LogEnableCheck));
    add(PAGE_LOG, &tbPreferenceValues::logTime, spin(&m_LogTimeSpin));
    add(PAGE_LOG, &tbPreferenceValues::useLogSound, check(&m_LogSoundCheck));

    // The interface choice: the name behind the selected entry.
    add(PAGE_NETWORK, &tbPreferenceValues::networkInterface,
        std::make_pair(std::function<wxString()>(
                           [this]
                           {
                               // Entry 0 is the "all interfaces" choice; that, no selection (-1)
                               // or an index past the list all read as "All".
                               const int sel = m_NetworkRadio->GetSelection();
                               return sel > 0 && sel < int(m_NetworkChoiceNames.size()) ? m_NetworkChoiceNames[sel] : wxString(wxT("All"));
                           }),
                       std::function<void(const wxString&)>(
                           [this](const wxString& v)
                           {
                               // Index returns -1 for a name no longer present, so both "All" and
                               // an unknown name select entry 0: a stored interface that has
                               // disappeared shows as all interfaces.
                               const int pos = v == wxT("All") ? 0 : m_NetworkChoiceNames.Index(v);
                               m_NetworkRadio->SetSelection(pos > 0 ? pos : 0);
                           })));
    // The network choice is written back even when unedited, since the list may have been rebuilt
    // since it was shown.
    m_Fields.back().alwaysFromControl = true;

    // Colours travel as text: read formats the stored swatch colour, and fill parses the text and
    // repaints the swatch.
    add(PAGE_PLAN_VIEW, &tbPreferenceValues::gridColour,
        std::make_pair(std::function<wxString()>([this] { return FormatColour(m_GridColour); }),
                       std::function<void(const wxString&)>([this](const wxString& v)
                                                            { SetSwatch(m_GridColourButton, m_GridColour, ParseColour(v)); })));
    add(PAGE_PLAN_VIEW, &tbPreferenceValues::gridSize, spin(&m_GridSizeSpin));
    add(PAGE_PLAN_VIEW, &tbPreferenceValues::backgroundColour,
        std::make_pair(std::function<wxString()>([this] { return FormatColour(m_BackgroundColour); }),
                       std::function<void(const wxString&)>([this](const wxString& v)
                                                            { SetSwatch(m_BackgroundColourButton, m_BackgroundColour, ParseColour(v)); })));

    add(PAGE_FIXTURE, &tbPreferenceValues::alwaysFade, check(&m_AlwaysFadeCheck));
    add(PAGE_FIXTURE, &tbPreferenceValues::controlFadeTime, spin(&m_FadeTimeSpin));
    add(PAGE_FIXTURE, &tbPreferenceValues::onlyAllowValidPatch, check(&m_ValidPatchCheck));
    add(PAGE_FIXTURE, &tbPreferenceValues::saveRdmMatch, check(&m_SaveRdmMatchCheck));
}

// Each Create...Page follows the same pattern: build the controls, load only its own page's keys
// from the configuration, then fill the controls from the values in force.
void tbSettingsDialog::CreateUniversePage()
{
    wxPanel* page = m_Pages[PAGE_UNIVERSE] = MakePage();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // sACN, Art-Net and the third type appear as indexes 0, 1 and 2; the stored value is that
    // index.
    m_UniverseTypeRadio =
        MakeRadio(page, ID_UNIVERSE_TYPE, _("Standard Universe Type"), Choices({wxT("sACN"), wxT("Art-Net"), wxT("Orbalis")}), true);
    sizer->Add(m_UniverseTypeRadio, 0, wxEXPAND | wxALL, 5);
    m_ArtNetHexRadio = MakeRadio(
        page, ID_ARTNET_HEX, _("Art-Net ID mode"),
        Choices({wxT("Art-Net ID in Decimal value (1 = Subnet 0, Universe 0)"), wxT("Art-Net ID in HEX value (1 = Subnet 0, Universe 1)")}),
        false);
    sizer->Add(m_ArtNetHexRadio, 0, wxEXPAND | wxALL, 5);
    // "Alphabetical" is spelled right here; only the number is stored.
    m_EnumerateStyleRadio =
        MakeRadio(page, ID_ENUMERATE_STYLE, _("Universe Enumerate Style"), Choices({wxT("Numerical"), wxT("Alphabetical")}), true);
    sizer->Add(m_EnumerateStyleRadio, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* control = MakeBox(page, wxHORIZONTAL, _("Universe Control"));
    wxBoxSizer* group = new wxBoxSizer(wxVERTICAL);
    // Controls inside a labelled box are created as children of its static box, here and on every
    // page.
    m_UniverseControlRadio = MakeRadio(control->GetStaticBox(), ID_UNIVERSE_CONTROL_WINDOW, _("Universe Control Window"),
                                       Choices({wxT("1 Upper Left"), wxT("1 Lower Left")}), true);
    group->Add(m_UniverseControlRadio, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(control->GetStaticBox(), wxID_ANY, _("Default Highlight Level (%)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The spin range matches the range the preference is held to.
    m_HighlightSpin = MakeSpin(control->GetStaticBox(), ID_HIGHLIGHT_LEVEL, kHighlightMin, kHighlightMax);
    row->Add(m_HighlightSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    group->Add(row, 0, wxEXPAND | wxALL, 5);
    control->Add(group, 0, wxALL, 5);
    sizer->Add(control, 0, wxEXPAND | wxALL, 5);

    sizer->Add(new wxStaticText(page, wxID_ANY, _("Changes only have effect after restarting Tembra")), 0, wxALL, 5);
    page->SetSizer(sizer);

    // Loading must come first, so FillPage shows the stored values rather than whatever was in
    // force before.
    LoadUniverse(m_Config);
    FillPage(PAGE_UNIVERSE, Current());
}

void tbSettingsDialog::CreateNodePage()
{
    wxPanel* page = m_Pages[PAGE_NODE] = MakePage();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* nodeBox = MakeBox(page, wxHORIZONTAL, _("Default Node Choice"));
    // The combo box is editable, so it starts with its label as text; FillPage then selects the
    // stored entry if it is in range.
    m_NodeCombo = new wxComboBox(nodeBox->GetStaticBox(), ID_NODE_CHOICE, _("Default Node Choice"), wxDefaultPosition, wxDefaultSize,
                                 Choices({wxT("TPW Valta Starling"), wxT("TPW Valta Curlew")}));
    nodeBox->Add(m_NodeCombo, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(nodeBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* softpatch = MakeBox(page, wxVERTICAL, _("Softpatch Settings"));
    m_SoftpatchCheck = new wxCheckBox(softpatch->GetStaticBox(), wxID_ANY, _("Use Softpatch Generation 3 (2.xx firmware)"));
    softpatch->Add(m_SoftpatchCheck, 0, wxEXPAND | wxALL, 5);
    sizer->Add(softpatch, 0, wxEXPAND | wxALL, 5);

    m_RdmModeRadio = MakeRadio(
        page, ID_RDM_MODE, _("RDM Mode"),
        Choices({wxT("RDM Disabled"), wxT("RDM Enabled, Load properties on Refresh"), wxT("RDM Enabled, Load properties Automatically")}),
        false);
    sizer->Add(m_RdmModeRadio, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* passwordBox = MakeBox(page, wxHORIZONTAL, _("Password"));
    // The password field masks what is typed.
    m_PasswordText = new wxTextCtrl(passwordBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    passwordBox->Add(m_PasswordText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(passwordBox, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    LoadNode(m_Config);
    FillPage(PAGE_NODE, Current());
}

void tbSettingsDialog::CreatePathsPage()
{
    wxPanel* page = m_Pages[PAGE_PATHS] = MakePage();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // One labelled row with a text field and a Browse button; the new field is stored through the
    // given member pointer so the field table reaches it.
    auto fileRow = [&](const wxString& label, int textId, int buttonId, wxTextCtrl** text)
    {
        wxStaticBoxSizer* box = MakeBox(page, wxHORIZONTAL, label);
        *text = new wxTextCtrl(box->GetStaticBox(), textId, wxEmptyString);
        box->Add(*text, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        box->Add(new wxButton(box->GetStaticBox(), buttonId, _("Browse")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        sizer->Add(box, 0, wxEXPAND | wxALL, 5);
    };
    fileRow(_("Fixture Library Location"), wxID_ANY, ID_BROWSE_FIXTURE_LIBRARY, &m_FixtureLibraryText);
    fileRow(_("Custom Fixture Library Location (Optional)"), wxID_ANY, ID_BROWSE_CUSTOM_LIBRARY, &m_CustomLibraryText);
    // Where Update Fixture Library downloads from: host, or host:port.
    wxStaticBoxSizer* serverBox = MakeBox(page, wxHORIZONTAL, _("Fixture Library Server"));
    // The hint shows only while the field is empty; it is not part of the value read.
    m_FixtureLibraryServerText = new wxTextCtrl(serverBox->GetStaticBox(), ID_FIXTURE_LIBRARY_SERVER, wxEmptyString);
    m_FixtureLibraryServerText->SetHint(_("host or host:port"));
    serverBox->Add(m_FixtureLibraryServerText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Beside it, where the firmware check downloads the archive of images from.
    serverBox->Add(new wxStaticText(serverBox->GetStaticBox(), wxID_ANY, _("Firmware Archive")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_FirmwareArchiveUrlText = new wxTextCtrl(serverBox->GetStaticBox(), wxID_ANY, wxEmptyString);
    m_FirmwareArchiveUrlText->SetHint(_("http://host/path/archive.zip"));
    // A stretch factor of 2 against the server field's 1 gives the archive address two thirds of
    // the spare width.
    serverBox->Add(m_FirmwareArchiveUrlText, 2, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(serverBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* layoutBox = MakeBox(page, wxVERTICAL, _("Default Layout Location"));
    wxWindow* layoutParent = layoutBox->GetStaticBox();
    wxBoxSizer* layoutRow = new wxBoxSizer(wxHORIZONTAL);
    m_DefaultLayoutText = new wxTextCtrl(layoutParent, wxID_ANY, wxEmptyString);
    layoutRow->Add(m_DefaultLayoutText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    layoutRow->Add(new wxButton(layoutParent, ID_BROWSE_DEFAULT_LAYOUT, _("Browse")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    layoutBox->Add(layoutRow, 0, wxEXPAND, 0);
    wxBoxSizer* layoutRow2 = new wxBoxSizer(wxHORIZONTAL);
    layoutRow2->Add(new wxButton(layoutParent, ID_SAVE_CURRENT_LAYOUT, _("Save Current")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Its value is read through the field table; the Save Current button beside it writes the file
    // itself.
    m_UseDefaultLayoutCheck = new wxCheckBox(layoutParent, ID_USE_DEFAULT_LAYOUT, _("Always use default Layout"));
    layoutRow2->Add(m_UseDefaultLayoutCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    layoutBox->Add(layoutRow2, 0, wxEXPAND, 0);
    sizer->Add(layoutBox, 0, wxEXPAND | wxALL, 5);

    // "Fixture" is spelled right in the shown label.
    fileRow(_("RDM Fixture Profiles"), ID_BROWSE_RDM_PROFILES, ID_BROWSE_RDM_PROFILES, &m_RdmProfilesText);

    wxStaticBoxSizer* webBox = MakeBox(page, wxVERTICAL, _("Web Server"));
    wxWindow* webParent = webBox->GetStaticBox();
    wxBoxSizer* webRow = new wxBoxSizer(wxHORIZONTAL);
    webRow->Add(new wxStaticText(webParent, wxID_ANY, _("Web Server Port")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The port's spin range comes from the shared constants.
    m_WebServerPortSpin = MakeSpin(webParent, ID_WEB_SERVER_PORT, kWebPortMin, kWebPortMax);
    webRow->Add(m_WebServerPortSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    webRow->AddStretchSpacer();
    m_EnableWebServerCheck = new wxCheckBox(webParent, ID_ENABLE_WEB_SERVER, _("Enable Web Server"));
    webRow->Add(m_EnableWebServerCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    webBox->Add(webRow, 0, wxEXPAND | wxALL, 5);
    sizer->Add(webBox, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    LoadPaths(m_Config);
    FillPage(PAGE_PATHS, Current());
}

void tbSettingsDialog::CreateLogPage()
{
    wxPanel* page = m_Pages[PAGE_LOG] = MakePage();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* logBox = MakeBox(page, wxVERTICAL, _("Universe Logging"));
    wxWindow* logParent = logBox->GetStaticBox();
    // On the Log page each control maps to one field; the spin range bounds the minimum log time.
    m_LogEnableCheck = new wxCheckBox(logParent, wxID_ANY, _("Enable DMX Logging"));
    logBox->Add(m_LogEnableCheck, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(logParent, wxID_ANY, _("Minimum Log Time (s) ")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_LogTimeSpin = MakeSpin(logParent, ID_LOG_TIME, kLogTimeMin, kLogTimeMax);
    row->Add(m_LogTimeSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    logBox->Add(row, 0, wxEXPAND, 0);
    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxStaticText(logParent, wxID_ANY, _("(For 44 Frames per second)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    logBox->Add(row2, 0, wxEXPAND, 0);
    sizer->Add(logBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* soundBox = MakeBox(page, wxHORIZONTAL, _("Sound"));
    m_LogSoundCheck = new wxCheckBox(soundBox->GetStaticBox(), wxID_ANY, _("Play sound if Network Items or Universes Fail"));
    soundBox->Add(m_LogSoundCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(soundBox, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    LoadLog(m_Config);
    FillPage(PAGE_LOG, Current());
}

// Entry 0 is the all-interfaces choice and entry i + 1 is interface i, with m_NetworkChoiceNames
// kept in step by index; the names are cleared first so a rebuild does not append to the old list.
wxRadioBox* tbSettingsDialog::MakeNetworkRadio(wxWindow* parent)
{
    wxArrayString choices;
    choices.Add(wxT("Use all network interfaces"));
    m_NetworkChoiceNames.clear();
    m_NetworkChoiceNames.Add(wxT("All"));
    for (size_t i = 0; i < m_Interfaces.GetCount(); ++i)
    {
        choices.Add(m_Interfaces.m_InterfaceLabels[i]);
        m_NetworkChoiceNames.Add(m_Interfaces.m_InterfaceNames[i]);
    }
    return MakeRadio(parent, ID_NETWORK_INTERFACE, _("Network Interface Options"), choices, false);
}

void tbSettingsDialog::CreateNetworkPage()
{
    wxPanel* page = m_Pages[PAGE_NETWORK] = MakePage();
    m_NetworkSizer = new wxBoxSizer(wxVERTICAL);
    // The interfaces are scanned before the radio box is built from them.
    m_Interfaces.Scan();
    m_NetworkRadio = MakeNetworkRadio(page);
    m_NetworkSizer->Add(m_NetworkRadio, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(m_NetworkSizer);

    LoadNetwork(m_Config);
    FillPage(PAGE_NETWORK, Current());
    // Built after FillPage, so the broadcast list follows the interface loaded from the
    // configuration.
    BuildBroadcastList();
}

void tbSettingsDialog::CreatePlanViewPage()
{
    wxPanel* page = m_Pages[PAGE_PLAN_VIEW] = MakePage();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* gridBox = MakeBox(page, wxVERTICAL, _("Grid Settings"));
    wxWindow* gridParent = gridBox->GetStaticBox();
    wxBoxSizer* colourRow = new wxBoxSizer(wxHORIZONTAL);
    // White is only a placeholder until FillPage paints the stored colour.
    m_GridColourButton = new wxBitmapButton(gridParent, ID_GRID_COLOUR, MakeSwatchBitmap(*wxWHITE));
    colourRow->Add(m_GridColourButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    colourRow->Add(new wxStaticText(gridParent, wxID_ANY, _("Grid Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    colourRow->Add(new wxButton(gridParent, ID_GRID_COLOUR_DEFAULT, _("Default")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    gridBox->Add(colourRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    wxBoxSizer* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(gridParent, wxID_ANY, _("Default Grid Spacing")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_GridSizeSpin = MakeSpin(gridParent, ID_GRID_SIZE, kGridSizeMin, kGridSizeMax);
    sizeRow->Add(m_GridSizeSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    gridBox->Add(sizeRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    sizer->Add(gridBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* planBox = MakeBox(page, wxHORIZONTAL, _("Plan View"));
    wxWindow* planParent = planBox->GetStaticBox();
    m_BackgroundColourButton = new wxBitmapButton(planParent, ID_BACKGROUND_COLOUR, MakeSwatchBitmap(*wxWHITE));
    planBox->Add(m_BackgroundColourButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    planBox->Add(new wxStaticText(planParent, wxID_ANY, _("Background Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    planBox->Add(new wxButton(planParent, ID_BACKGROUND_COLOUR_DEFAULT, _("Default")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(planBox, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    LoadPlanView(m_Config);
    FillPage(PAGE_PLAN_VIEW, Current());
}

void tbSettingsDialog::CreateFixturePage()
{
    wxPanel* page = m_Pages[PAGE_FIXTURE] = MakePage();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* fadeBox = MakeBox(page, wxVERTICAL, _("Take Over / Release"));
    wxWindow* fadeParent = fadeBox->GetStaticBox();
    m_AlwaysFadeCheck = new wxCheckBox(fadeParent, ID_ALWAYS_FADE, _("Always Fade Take Over / Release"));
    fadeBox->Add(m_AlwaysFadeCheck, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(fadeParent, wxID_ANY, _("Default Fade Time (s) ")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The fade time spin accepts 0, so a fade of no length can be set.
    m_FadeTimeSpin = MakeSpin(fadeParent, ID_FADE_TIME, kFadeTimeMin, kFadeTimeMax);
    row->Add(m_FadeTimeSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fadeBox->Add(row, 0, wxEXPAND, 0);
    sizer->Add(fadeBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* patchBox = MakeBox(page, wxVERTICAL, _("Patch Options"));
    m_ValidPatchCheck = new wxCheckBox(patchBox->GetStaticBox(), ID_VALID_PATCH, _("Only allow valid patch"));
    patchBox->Add(m_ValidPatchCheck, 0, wxEXPAND | wxALL, 5);
    sizer->Add(patchBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* rdmBox = MakeBox(page, wxVERTICAL, _("RDM Match"));
    m_SaveRdmMatchCheck = new wxCheckBox(rdmBox->GetStaticBox(), ID_SAVE_RDM_MATCH, _("Save RDM Matches"));
    rdmBox->Add(m_SaveRdmMatchCheck, 0, wxEXPAND | wxALL, 5);
    sizer->Add(rdmBox, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    LoadFixture(m_Config);
    FillPage(PAGE_FIXTURE, Current());
}

// Keeps only red, green and blue, dropping any alpha, so the stored colour formats and compares on
// those three channels; a null button updates only the stored colour.
void tbSettingsDialog::SetSwatch(wxBitmapButton* button, wxColour& store, const wxColour& colour)
{
    store = wxColour(colour.Red(), colour.Green(), colour.Blue());
    if (button)
        button->SetBitmapLabel(MakeSwatchBitmap(store));
}

// Starts from m_Shown so the result is complete; every field then overwrites its member with what
// its control holds now.
tbPreferenceValues tbSettingsDialog::ReadControls() const
{
    tbPreferenceValues v = m_Shown;
    for (const Field& f : m_Fields)
        f.read(v);
    return v;
}

void tbSettingsDialog::FillPage(Page page, const tbPreferenceValues& values)
{
    // What a control shows is read back from it, so that a control's own
    // bounds (a spin control's range) count as shown, not as an edit.
    for (const Field& f : m_Fields)
    {
        if (f.page != page)
            continue;
        // Fill first, then read back into m_Shown, in that order per field, so m_Shown records
        // exactly what the control took.
        f.fill(values);
        f.read(m_Shown);
    }
}

// A field whose control still matches m_Shown is unedited and takes the value in force; a field
// the user has changed keeps the edit. A password set by the program while the window was hidden
// thus shows up unless the user has typed in that field.
void tbSettingsDialog::RefreshUnedited()
{
    const tbPreferenceValues controls = ReadControls();
    const tbPreferenceValues current = Current();
    for (const Field& f : m_Fields)
    {
        // Edited fields are skipped, so the user's pending change survives until it is written
        // back.
        if (f.differs(controls, m_Shown))
            continue;
        f.fill(current);
        f.read(m_Shown);
    }
}

void tbSettingsDialog::WritePage(Page page, wxConfigBase* config)
{
    // A dialog built by the default constructor has no controls to read.
    if (!m_Book)
        return;
    const tbPreferenceValues controls = ReadControls();
    // Starts from the values in force, so unedited fields keep anything the program set after the
    // page was shown.
    tbPreferenceValues values = Current();
    for (const Field& f : m_Fields)
        if (f.page == page && (f.alwaysFromControl || f.differs(controls, m_Shown)))
            f.copy(values, controls);

    // Each writer writes its page's keys and stores the values that the rest of the program reads.
    switch (page)
    {
    case PAGE_UNIVERSE:
        WriteUniverse(config, values);
        break;
    case PAGE_NODE:
        WriteNode(config, values);
        break;
    case PAGE_PATHS:
        WritePaths(config, values);
        break;
    case PAGE_LOG:
        WriteLog(config, values);
        break;
    case PAGE_NETWORK:
        WriteNetwork(config, values);
        break;
    case PAGE_PLAN_VIEW:
        WritePlanView(config, values);
        break;
    case PAGE_FIXTURE:
        WriteFixture(config, values);
        break;
    default:
        break;
    }
    // Refilling makes the controls and m_Shown agree with what was just stored, so the next
    // write-back starts with no edits.
    FillPage(page, Current());
}

void tbSettingsDialog::SaveUniverseSettings(wxConfigBase* config)
{
    WritePage(PAGE_UNIVERSE, config);
}

// Writes the Node page, then, while RDM is disabled, tells the host to switch it off on the nodes
// as well.
void tbSettingsDialog::SaveNodeSettings(wxConfigBase* config)
{
    WritePage(PAGE_NODE, config);
    // Repeated at every write-back with RDM disabled: a node may have turned
    // RDM on by itself since.
    if (m_Book && ms_RdmMode == 0 && m_Host)
        m_Host->DisableRdmOnNodes();
}

void tbSettingsDialog::SavePathSettings(wxConfigBase* config)
{
    // The locations in force are captured before the write so a typed change can be detected
    // afterwards.
    const wxString library = ms_FixtureLibraryLocation;
    const wxString custom = ms_CustomFixtureLibraryLocation;
    WritePage(PAGE_PATHS, config);
    // A location typed into its field picks a library as a browsed one does:
    // every later look-up reads it, none answers from the one before.
    if (m_Host && (library != ms_FixtureLibraryLocation || custom != ms_CustomFixtureLibraryLocation))
        m_Host->ReloadFixtureLibrary();
}

void tbSettingsDialog::SaveLogSettings(wxConfigBase* config)
{
    WritePage(PAGE_LOG, config);
}

void tbSettingsDialog::SaveNetworkSettings(wxConfigBase* config)
{
    BuildBroadcastList();
    WritePage(PAGE_NETWORK, config);
}

void tbSettingsDialog::SavePlanViewSettings(wxConfigBase* config)
{
    WritePage(PAGE_PLAN_VIEW, config);
}

void tbSettingsDialog::SaveFixtureSettings(wxConfigBase* config)
{
    WritePage(PAGE_FIXTURE, config);
}

// Puts the three path values in force into their fields and marks them as shown, so the write that
// follows treats them as unedited and keeps them; then writes the Paths page.
void tbSettingsDialog::ApplyPathSettings()
{
    if (!m_Book)
        return;
    m_FixtureLibraryText->ChangeValue(ms_FixtureLibraryLocation);
    m_CustomLibraryText->ChangeValue(ms_CustomFixtureLibraryLocation);
    m_RdmProfilesText->ChangeValue(ms_RdmFixtureProfilesLocation);
    m_Shown.fixtureLibraryLocation = ms_FixtureLibraryLocation;
    m_Shown.customFixtureLibraryLocation = ms_CustomFixtureLibraryLocation;
    m_Shown.rdmFixtureProfilesLocation = ms_RdmFixtureProfilesLocation;
    SavePathSettings(m_Config);
}

bool tbSettingsDialog::ScanNetworkInterfaces()
{
    return m_Interfaces.Scan();
}

// Returns false when the network page has not been built; otherwise returns what Replace reports
// for the new list.
bool tbSettingsDialog::BuildBroadcastList()
{
    if (!m_NetworkRadio)
        return false;
    // The choice is kept by the interface's name: when the interfaces are
    // listed in another order, broadcasts still go where the user chose.
    const int sel = m_NetworkRadio->GetSelection();
    wxArrayString list;
    // A selection outside the name list falls back to the call with no name.
    if (sel >= 0 && sel < int(m_NetworkChoiceNames.size()))
        list = m_Interfaces.BroadcastsFor(m_NetworkChoiceNames[sel]);
    else
        list = m_Interfaces.BroadcastsFor(wxString()); // nothing chosen: the two fixed addresses
    return ms_BroadcastAddresses.Replace(list);
}

// Both calls are made before combining: written as one || expression, a successful scan would skip
// the rebuild.
bool tbSettingsDialog::UpdateNetworkInterfaces()
{
    const bool scanned = ScanNetworkInterfaces();
    const bool built = BuildBroadcastList();
    return scanned || built;
}

// Rescans the interfaces and swaps in a new radio box while keeping the selected interface by
// name. Whether m_Shown follows depends on whether the old selection was unedited, so an unedited
// choice stays unedited and an edit stays an edit.
void tbSettingsDialog::RefreshNetworkPage()
{
    if (!m_NetworkRadio || !m_NetworkSizer)
        return;
    const int oldSel = m_NetworkRadio->GetSelection();
    const wxString oldName = oldSel >= 0 && oldSel < int(m_NetworkChoiceNames.size()) ? m_NetworkChoiceNames[oldSel] : wxString();
    // True when the control's current choice is the one last recorded as shown, meaning the user
    // has not changed it.
    const bool wasShown = m_Shown.networkInterface == oldName;
    ScanNetworkInterfaces();

    wxRadioBox* fresh = MakeNetworkRadio(m_Pages[PAGE_NETWORK]);
    // The new box takes the old one's place in the sizer before the old one is destroyed, so the
    // sizer never refers to a destroyed window.
    m_NetworkSizer->Replace(m_NetworkRadio, fresh);
    // A vanished interface gives Index -1: say "eth1" was selected and is gone, then entry 0 is
    // selected and, if unedited, m_Shown becomes "All", which the control also reads, so no edit
    // appears.
    const int pos = oldName == wxT("All") ? 0 : m_NetworkChoiceNames.Index(oldName);
    fresh->SetSelection(pos > 0 ? pos : 0);
    m_NetworkRadio->Destroy();
    m_NetworkRadio = fresh;
    if (wasShown)
        m_Shown.networkInterface = pos > 0 ? oldName : wxString(wxT("All"));
    m_Pages[PAGE_NETWORK]->Layout();
}

// Runs on every call, hiding included, once the book exists: brings the window to the front,
// rebuilds the network list, takes in values the program changed while the user did not edit them,
// then writes the Paths page.
bool tbSettingsDialog::Show(bool show)
{
    if (m_Book)
    {
        Raise();
        RefreshNetworkPage();
        // The program may have changed the password or a path meanwhile.
        RefreshUnedited();
        // Writing the Paths page here reloads the fixture library if a location field differs from
        // the one in force.
        SavePathSettings(m_Config);
    }
    return tbBaseDialog::Show(show);
}

// Writes every page back, one after another, each from its own controls and each followed by a
// refill of that page.
void tbSettingsDialog::OnClose(wxCloseEvent& event)
{
    SaveUniverseSettings(m_Config);
    SavePathSettings(m_Config);
    SaveNodeSettings(m_Config);
    SaveLogSettings(m_Config);
    SaveNetworkSettings(m_Config);
    SavePlanViewSettings(m_Config);
    SaveFixtureSettings(m_Config);
    // The default handling hides a modeless dialog; it is not destroyed.
    event.Skip();
}

// Returns an empty text on cancel; every caller treats an empty path as no choice.
wxString tbSettingsDialog::AskFile(const wxString& title, const wxString& wildcard, long style)
{
    wxFileDialog dialog(this, title, wxEmptyString, wxEmptyString, wildcard, style, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (pqShowModal(&dialog) != wxID_OK)
        return wxString();
    // The GTK dialog reports only what was picked in its own window; a path
    // set by the program (an answer given through the modal seam) is kept by
    // the portable base.
    const wxString picked = dialog.GetPath();
    // The native path is preferred when it is not empty; otherwise the base class's stored path is
    // used.
    return picked.empty() ? dialog.wxFileDialogBase::GetPath() : picked;
}

void tbSettingsDialog::OnBrowseFixtureLibrary(wxCommandEvent&)
{
    // The chosen file is put in force, into the field and into m_Shown together, so the next
    // write-back sees no edit and keeps it.
    const wxString path = AskFile(_("Select a fixture.txt file"), wxT("fixture.txt (fixture.txt)|*.txt"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    ms_FixtureLibraryLocation = path;
    m_FixtureLibraryText->ChangeValue(path);
    m_Shown.fixtureLibraryLocation = path;
    // The library is reloaded at once, rather than waiting for the window to close.
    if (m_Host)
        m_Host->ReloadFixtureLibrary();
}

void tbSettingsDialog::OnBrowseCustomLibrary(wxCommandEvent&)
{
    const wxString path = AskFile(_("Select a .txt file"), wxT("* (*.txt)|*.txt"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    // Same pattern as the standard library: value in force, field and m_Shown change together,
    // then the library is reloaded.
    ms_CustomFixtureLibraryLocation = path;
    m_CustomLibraryText->ChangeValue(path);
    m_Shown.customFixtureLibraryLocation = path;
    if (m_Host)
        m_Host->ReloadFixtureLibrary();
}

void tbSettingsDialog::OnBrowseDefaultLayout(wxCommandEvent&)
{
    // Only the field changes, not m_Shown, so the chosen path counts as an edit and is stored at
    // the next write-back of the Paths page.
    const wxString path = AskFile(_("Select file"), wxT("Default layout (*.tmb)|*.tmb"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        m_DefaultLayoutText->ChangeValue(path);
}

void tbSettingsDialog::OnBrowseRdmProfiles(wxCommandEvent&)
{
    const wxString path = AskFile(_("Select file"), wxT("RDM Fixture Profiles (*.rtb)|*.rtb"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // As with the layout, only the field changes; the path is stored when the Paths page is
    // written back.
    if (!path.empty())
        m_RdmProfilesText->ChangeValue(path);
}

void tbSettingsDialog::OnSaveCurrentLayout(wxCommandEvent&)
{
    // Asks for the target file with a .tmb extension; an empty answer means the user cancelled.
    const wxString path = pqAskSavePath(this, _("Save current Layout"), wxString(), wxT("Default layout (*.tmb)|*.tmb"), wxT(".tmb"));
    if (path.empty())
        return;

    wxXmlDocument doc;
    // The document owns the root after SetRoot, and the CurrentLayout node is attached to the root
    // by its constructor, so neither is freed here.
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tembra"));
    root->AddAttribute(wxT("version"), wxT("4.0"));
    doc.SetRoot(root);
    wxXmlNode* current = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("CurrentLayout"));
    // Without a host the file is still written, with an empty CurrentLayout element.
    if (m_Host)
        m_Host->SaveCurrentLayout(current);

    // Written beside the target and renamed over it: a failed save leaves any
    // older file whole, and the field keeps its path only when the file exists.
    std::string bytes;
    wxString error;
    // If the document cannot be turned into bytes, no file is written at all.
    if (!tbShowFileWriter::ToBytes(doc, bytes) || !tbAtomicFile::Write(path, bytes, error))
    {
        pqMessageBox(_("The layout file could not be written."), _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    // As with Browse, only the field changes, so the saved path is stored as an edit at the next
    // write-back.
    m_DefaultLayoutText->ChangeValue(path);
}

void tbSettingsDialog::OnPickColour(wxCommandEvent& event)
{
    // One handler serves both colour buttons; the event's id picks which stored colour and swatch
    // are used.
    const bool grid = event.GetId() == ID_GRID_COLOUR;
    wxColourData data;
    // The colour dialog opens on the colour currently shown in that swatch.
    data.SetColour(grid ? m_GridColour : m_BackgroundColour);
    wxColourDialog dialog(this, &data);
    if (pqShowModal(&dialog) != wxID_OK)
        return;
    // The chosen colour only updates the swatch and its stored colour; the value is read through
    // the field table and stored at the next write-back.
    const wxColour chosen = dialog.GetColourData().GetColour();
    if (grid)
        SetSwatch(m_GridColourButton, m_GridColour, chosen);
    else
        SetSwatch(m_BackgroundColourButton, m_BackgroundColour, chosen);
}

// The Default buttons use the shared grey for the grid and the shared dark colour for the
// background; like a picked colour, this counts as an edit until the page is written.
void tbSettingsDialog::OnDefaultColour(wxCommandEvent& event)
{
    if (event.GetId() == ID_GRID_COLOUR_DEFAULT)
        SetSwatch(m_GridColourButton, m_GridColour, GetGreyColour());
    else
        SetSwatch(m_BackgroundColourButton, m_BackgroundColour, GetDarkColour());
}
