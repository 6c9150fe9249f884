/*
 * Manages a notebook whose last page is a "+" new-tab page; every real tab is inserted before it.
 * Pages are made from tbTabInfo records by MakePage, saved back into records by StoreTabInfo, and
 * their captions are shortened by FitTitles to fit the panel's width. m_PageInserted and
 * m_NewTabLocked keep the "+" page inert until the first page change after an insertion. Every
 * panel shares g_DragTabInfo for copying, moving and dragging tabs, and a panel's destructor
 * clears any of its fields that name that panel.
 */
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/UpdateUIMode.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"

#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <memory>
#include <set>

// The one record shared by all panels, defined here.
tbTabInfo g_DragTabInfo;

wxIMPLEMENT_DYNAMIC_CLASS(tbTabPanel, wxNotebook);

wxBEGIN_EVENT_TABLE(tbTabPanel, wxNotebook)
    EVT_NOTEBOOK_PAGE_CHANGING(wxID_ANY, tbTabPanel::OnPageChanging)
    EVT_CONTEXT_MENU(tbTabPanel::ShowTabMenu)
    EVT_SIZE(tbTabPanel::OnSize)
    EVT_MENU(wxID_ANY, tbTabPanel::OnTabMenu)
    EVT_UPDATE_UI(tbTabPanel::ID_NOTEBOOK, tbTabPanel::OnUpdateUI)
    EVT_MOUSE_EVENTS(tbTabPanel::OnMouse)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_TEXT_CHANGED, tbTabPanel::OnAddTabRequest)
wxEND_EVENT_TABLE()

tbTabPanel::tbTabPanel() = default;

tbTabPanel::tbTabPanel(wxWindow* parent, wxWindowID, const wxString& name, tbTabInfo* description)
    : wxNotebook(parent, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"))
{
    // The tabs keep the desktop theme's face while the window around them is
    // dark, so the grey the pages inherit would be unreadable on them. The
    // labels get the look's dark text on a light face, white on a dark one;
    // only the labels: the pages keep their own colours.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Perceived brightness with the 299/587/114 weights: a face of (240,240,240) gives 240, which
    // is at least 128, so the labels get the dark colour.
    const bool lightFace = (face.Red() * 299 + face.Green() * 587 + face.Blue() * 114) / 1000 >= 128;
    SetOwnForegroundColour(lightFace ? GetDarkColour() : *wxWHITE);

    // Tab drags and the new-tab page are followed at idle time.
    tbAskForUpdateUI(this);
    m_ShowsPlus = true;
    m_NewTabPage = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    SetDarkBackground(m_NewTabPage);
    SetGreyForeground(m_NewTabPage);
    SetName(name);
    // The new-tab page, being the first page, becomes the selection without
    // a notification; it stays locked until the first page change, so a new
    // panel does not run the wizard by itself.
    m_PageInserted = true;
    AddPage(m_NewTabPage, wxT("+"), false);
    m_NewTabLocked = true;
    if (description)
        AddTab(description, -1);
}

tbTabPanel::~tbTabPanel()
{
    // The shared record must not name a panel or page that is gone.
    if (g_DragTabInfo.m_SourcePanel == this)
    {
        // A drag whose source panel is gone is ended as well, not only unlinked.
        g_DragTabInfo.m_SourcePanel = nullptr;
        g_DragTabInfo.m_Dragging = false;
        g_DragTabInfo.m_MouseState = 0;
    }
    if (g_DragTabInfo.m_TargetPanel == this)
        g_DragTabInfo.m_TargetPanel = nullptr;
    // Compared, never read: the page may be gone already.
    for (wxWindow* child : GetChildren())
        if (child == g_DragTabInfo.m_DragPage)
            g_DragTabInfo.m_DragPage = nullptr;
}

namespace
{
// The kind of object a list filter names, as its class name: the first row
// whose text stands anywhere in the filter.
wxString TemplateClassFor(const wxString& filter)
{
    // The first row whose filter text appears anywhere in the filter wins, so the order of the
    // rows matters. For example "GenericDescription==Universe,Name==A" gives "tbUniverse". No
    // match gives an empty string, and MakePage then makes no list.
    static const struct
    {
        const wxChar* filter;
        const wxChar* className;
    } kinds[] = {
        {wxT("GenericDescription==Fixture"), wxT("tbFixture")},
        {wxT("GenericDescription==Network Item"), wxT("tbNetworkItem")},
        {wxT("GenericDescription==Universe"), wxT("tbUniverse")},
        {wxT("GenericDescription==Group"), wxT("tbGroup")},
        {wxT("GenericDescription==Layout"), wxT("tbLayout")},
        {wxT("GenericDescription==RDM Device"), wxT("tbRdmDevice")},
        {wxT("GenericDescription==Scene"), wxT("tbScene")},
        {wxT("GenericDescription==Draw Object"), wxT("pqDrawObject")},
        {wxT("GenericDescription==VLAN"), wxT("tbVLAN")},
    };
    for (const auto& kind : kinds)
        if (filter.Find(kind.filter) != wxNOT_FOUND)
            return kind.className;
    return wxString();
}

// The universe of the show with that ID and type, or null.
tbUniverse* FindShowUniverse(int id, int type)
{
    // Without the live universe list the pool is searched directly; with it, the list's lock is
    // held while searching. The two finders take the ID and the type in different orders.
    if (!g_UniverseList)
        return tbUniverse::FindInPool(id, type);
    wxMutexLocker lock(g_UniverseList->GetLock());
    return tbUniverse::FindInList(g_UniverseList->GetList(), type, id);
}

// The native node of the show at that address, or null.
tbRVTNode* FindPortViewNode(uint32_t address)
{
    // Address 0 marks a view of a universe of the show, not of a node's port, so no node is looked
    // up.
    if (address == 0)
        return nullptr;
    return static_cast<tbRVTNode*>(
        FindNetworkItemInPool(address, [](tbNetworkItem* item) { return dynamic_cast<tbRVTNode*>(item) != nullptr; }));
}
}  // namespace

// The record is only read; the caller keeps it. Returns false for a null record or when no page
// can be made from it. The caption comes from the new page's name.
bool tbTabPanel::AddTab(tbTabInfo* description, int index)
{
    if (!description)
        return false;
    wxWindow* page = MakePage(*description);
    if (!page)
        return false;
    InsertTab(page, wxString(), index);
    return true;
}

// Chooses the page by its class name in Type; an unknown type, or a page whose object cannot be
// found, gives null.
wxWindow* tbTabPanel::MakePage(const tbTabInfo& description)
{
    const wxString& type = description.Type;
    if (type == wxT("tbFilterList"))
    {
        const wxString className = TemplateClassFor(description.Filter);
        // An object of the filtered kind is made only so the list can learn its columns; it is
        // deleted again right after.
        wxObject* made = className.empty() ? nullptr : wxCreateDynamicObject(className);
        auto* templateObject = dynamic_cast<pqObjectWithProperties*>(made);
        if (!templateObject)
        {
            delete made;
            return nullptr;
        }
        auto* list = new tbFilterList(this, wxID_ANY, g_Pool, description.Name, description.Filter);
        list->SetColumnsFromObject(templateObject);
        // Its deletion must tell no window.
        templateObject->SetOwner(nullptr);
        delete templateObject;
        AddListStateIcons(list, className);
        list->SetColumns(description.ColumnLabels, description.ColumnWidths);
        list->Refresh();
        // Sorted ascending on the first column.
        list->GetList()->SortByColumn(0, true);
        return list;
    }
    if (type == wxT("tbFilterCanvas"))
    {
        auto* canvas = new tbFilterCanvas(this, wxID_ANY, g_Pool, description.Name, description.Filter);
        canvas->RestoreTabInfo(description);
        return canvas;
    }
    if (type == wxT("tbUniverseCanvas"))
    {
        tbUniverseCanvas* view = nullptr;
        if (description.PortNumber > 0)
        {
            // A port view follows the same port of the same node, or is not made.
            view = tbUniverseCanvas::MakePortView(this, description.Name, FindPortViewNode(description.NodeAddress),
                                                  description.PortNumber - 1);
            if (!view)
                return nullptr;
        }
        else
        {
            // A view never adds a universe to the show.
            tbUniverse* universe = FindShowUniverse((int)description.UniverseID, description.UniverseType);
            if (!universe)
                return nullptr;
            view = new tbUniverseCanvas(this, wxID_ANY, description.Name, universe);
        }
        view->RestoreTabInfo(description);
        return view;
    }
    if (type == wxT("tbFilterFixtureCanvas"))
    {
        auto* view = new tbFilterFixtureCanvas(this, wxID_ANY, g_Pool, description.Name, description.Filter);
        view->GetFixtureCanvas()->RestoreTabInfo(description);
        return view;
    }
    return nullptr;
}

// Loads the state icons of universes, network items or RDM devices into the list's image list;
// lists of other kinds are left unchanged.
void AddListStateIcons(pqFilterList* list, const wxString& className)
{
    if (!list)
        return;
    if (className == wxT("tbUniverse"))
        tbUniverse::AddStateIcons(*list->GetImageList());
    else if (className == wxT("tbNetworkItem"))
        LoadNetworkStatusIcons(*list->GetImageList());
    else if (className == wxT("tbRdmDevice"))
        tbRdmDevice::FillStateImages(*list->GetImageList());
}

// Ignores null, the "+" page and pages that are not in this notebook.
void tbTabPanel::CloseTab(wxWindow* page)
{
    const int index = page && page != m_NewTabPage ? FindPage(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        return;
    // The selection moves to a neighbouring tab first, so the notebook never
    // falls on the new-tab page, whose selection runs the wizard.
    if (GetSelection() == index && GetTabCount() > 1)
        SetSelection(index > 0 ? (size_t)index - 1 : 1);
    DeletePage((size_t)FindPage(page));
    if (GetTabCount() == 0)
        m_NewTabLocked = true;  // as a new panel: the new-tab page alone runs nothing
    else if (GetSelection() == (int)GetPageCount() - 1)
        ChangeSelection(0);
    FitTabCaptions();
}

// Works on a copy because the other overload may overwrite the caption with the page name.
void tbTabPanel::InsertTab(wxWindow* page, const wxString& caption, int index)
{
    wxString text = caption;
    InsertTab(page, text, index);
}

void tbTabPanel::InsertTab(wxWindow* page, wxString& caption, int index)
{
    if (!page)
        return;
    // The next page change clears this flag and unlocks the new-tab page.
    m_PageInserted = true;
    if (caption.empty())
        caption = page->GetName();
    const size_t count = GetPageCount();
    // Every insertion selects the new page. With [A,B,+] the count is 3, so index -1 inserts at 2,
    // giving [A,B,new,+].
    if (count == 0)
        InsertPage(0, page, caption, true);
    else if (index >= 0 && (size_t)index < count)  // -1 and the page count go last
        InsertPage((size_t)index, page, caption, true);
    else
        InsertPage(count - 1, page, caption, true);
    FitTabCaptions();
}

// Returns the first of the longest titles, or -1 when none is longer than 2 characters; the strict
// comparison keeps the earliest of equal lengths.
int tbTabPanel::LongestNameIndex(const wxArrayString& titles)
{
    int best = -1;
    size_t longest = 2;
    for (size_t i = 0; i < titles.size(); ++i)
        if (titles[i].length() > longest)
        {
            longest = titles[i].length();
            best = (int)i;
        }
    return best;
}

// Titles are shortened until their total width fits n*((panelWidth-60)/n - 22); with width 500 and
// 4 titles that is 4*(110-22) = 352. Each round cuts the first of the longest titles that still
// shows more than 2 characters: the first cut drops 3 characters and adds "..", and each later cut
// drops one more character, so "Fixtures" becomes "Fixtu.." and then "Fixt..". Every cut shortens
// a title by at least one character, so the loop ends, at the latest when each title shows at most
// 2 characters.
wxArrayString tbTabPanel::FitTitles(const wxArrayString& titles, int panelWidth,
                                    const std::function<std::vector<int>(const wxString&)>& prefixWidths, int dotsWidth)
{
    const int n = (int)titles.size();
    if (n == 0)
        return titles;
    // Each title is measured once: a shortened title is a prefix of its text
    // followed by "..", whose width is that prefix's width plus the dots'.
    struct Title
    {
        std::vector<int> prefix;  // width of the first k characters at k - 1
        size_t length;            // characters of the original text
        size_t kept;              // characters kept once shortened
        bool dotted = false;
        size_t Length() const { return dotted ? kept + 2 : length; }
        long long Width(int dots) const
        {
            if (!dotted)
                return length ? prefix[length - 1] : 0;
            return (kept ? prefix[kept - 1] : 0) + dots;
        }
    };
    std::vector<Title> state((size_t)n);
    long long total = 0;
    for (int i = 0; i < n; ++i)
    {
        Title& t = state[(size_t)i];
        t.length = titles[(size_t)i].length();
        t.prefix = prefixWidths(titles[(size_t)i]);
        // A measurer that returns fewer widths than characters, or none at all, is padded with its
        // last width or 0, so a title that could not be measured counts as 0 wide.
        t.prefix.resize(t.length, t.prefix.empty() ? 0 : t.prefix.back());
        t.kept = t.length;
        total += t.Width(dotsWidth);
    }
    // The divisions are done in integers; a width under 60 makes the budget negative, and then
    // every title is cut as far as it can go.
    const long long perTab = ((long long)panelWidth - 60) / n;
    const long long budget = (long long)n * (perTab - 22);
    while (total > budget)
    {
        // The first of the longest titles, when it has at least 3 characters.
        int longest = -1;
        size_t most = 2;
        for (int i = 0; i < n; ++i)
            if (state[(size_t)i].Length() > most)
            {
                most = state[(size_t)i].Length();
                longest = i;
            }
        // No title can be cut any further, so the loop stops even though the titles do not fit.
        if (longest < 0)
            break;
        Title& t = state[(size_t)longest];
        total -= t.Width(dotsWidth);
        // Its text without the last 3 characters, followed by "..".
        if (t.dotted)
            --t.kept;
        else
        {
            t.kept = t.length - 3;
            t.dotted = true;
        }
        total += t.Width(dotsWidth);
    }
    wxArrayString fitted;
    for (int i = 0; i < n; ++i)
    {
        const Title& t = state[(size_t)i];
        fitted.Add(t.dotted ? titles[(size_t)i].Left(t.kept) + wxT("..") : titles[(size_t)i]);
    }
    return fitted;
}

// The full titles are the pages' window names, so shortening a caption never loses the name. The
// "+" page is left out of the fitting, and a panel with only that page is left alone.
void tbTabPanel::FitTabCaptions()
{
    const size_t n = GetPageCount();
    if (n < 2)
        return;
    wxArrayString titles;
    for (size_t i = 0; i + 1 < n; ++i)
        titles.Add(GetPage(i)->GetName());
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // GetPartialTextExtents gives the width of each prefix, one per character; when it fails, the
    // result is empty.
    auto prefixWidths = [&dc](const wxString& title) {
        wxArrayInt widths;
        std::vector<int> out;
        if (!title.empty() && dc.GetPartialTextExtents(title, widths))
            out.assign(widths.begin(), widths.end());
        return out;
    };
    const int dots = dc.GetTextExtent(wxT("..")).GetWidth();
    const wxArrayString fitted = FitTitles(titles, GetSize().GetWidth(), prefixWidths, dots);
    for (size_t i = 0; i < fitted.size(); ++i)
        if (GetPageText(i) != fitted[i])
            SetPageText(i, fitted[i]);
}

// Gathers the numeric names of every tbTabPanel in the given list and among the children of
// windows named "frame", then returns the smallest non-negative number not yet used. For example
// "0", "1" and "3" give "2"; names that are not numbers are ignored.
wxString tbTabPanel::NewPanelName(const wxWindowList& windows)
{
    std::set<long> used;
    auto take = [&used](wxWindow* w) {
        long n;
        if (w->GetClassInfo() && wxString(w->GetClassInfo()->GetClassName()) == wxT("tbTabPanel") && w->GetName().ToLong(&n, 10))
            used.insert(n);
    };
    for (wxWindow* w : windows)
    {
        if (w->GetName() == wxT("frame"))
            for (wxWindow* c : w->GetChildren())
                take(c);
        take(w);
    }
    long n = 0;
    while (used.count(n))
        ++n;
    return wxString::Format(wxT("%d"), (int)n);
}

void tbTabPanel::OnAddTabRequest(wxCommandEvent& event)
{
    // Takes ownership of the record passed in the client data and clears it from the event, so the
    // record is freed exactly once, on every path out, including a cancelled name dialog.
    std::unique_ptr<tbTabInfo> description(static_cast<tbTabInfo*>(event.GetClientData()));
    event.SetClientData(nullptr);
    if (!description)
        return;
    // The suggested name is the event's text, a space and the record's name; on OK that text is
    // also appended to the filter after a comma.
    tbStringDialog dialog(this, wxID_ANY, _("New Tab Name"), _("Name"), event.GetString() + wxT(" ") + description->Name);
    if (pqShowModal(&dialog) != wxID_OK)
        return;
    description->Name = dialog.m_Text->GetValue();
    description->Filter += wxT(",") + event.GetString();
    AddTab(description.get(), -1);
}

// An index outside the pages is ignored. Type is set from the page's class name so that MakePage
// can make the same kind again; only the four known page kinds fill in more fields.
void tbTabPanel::StoreTabInfo(int index, tbTabInfo* description)
{
    if (!description || index < 0 || (size_t)index >= GetPageCount())
        return;
    wxWindow* page = GetPage((size_t)index);
    description->Type = page->GetClassInfo()->GetClassName();
    if (auto* list = dynamic_cast<tbFilterList*>(page))
        list->StoreTabInfo(description);
    else if (auto* canvas = dynamic_cast<tbFilterCanvas*>(page))
        canvas->StoreTabInfo(description);
    else if (auto* fixtures = dynamic_cast<tbFilterFixtureCanvas*>(page))
        fixtures->StoreTabInfo(description);
    else if (auto* universe = dynamic_cast<tbUniverseCanvas*>(page))
        universe->StoreTabInfo(description);
}

// Appends one record per page, except the "+" page at the end; the list is not cleared first.
void tbTabPanel::StoreTabInfos(tbTabInfoList& list)
{
    if (GetPageCount() < 2)
        return;
    for (size_t i = 0; i + 1 < GetPageCount(); ++i)
    {
        auto description = std::make_unique<tbTabInfo>();
        StoreTabInfo((int)i, description.get());
        list.push_back(std::move(description));
    }
}

// Only the panel's direct children are checked, and the base filter must match exactly.
bool tbTabPanel::HasListWithFilter(const wxString& filter) const
{
    for (wxWindow* child : GetChildren())
        if (auto* list = dynamic_cast<tbFilterList*>(child))
            if (list->GetFilterCombo() && list->GetFilterCombo()->GetBaseFilter() == filter)
                return true;
    return false;
}

// A page is inserted only when the wizard ends with OK and actually makes one; it goes at the end,
// before the "+" page.
void tbTabPanel::RunNewTabWizard()
{
    tbTabPanelWizard wizard(this);
    wizard.Run();
    if (wizard.GetReturnCode() == wxID_OK)
        if (wxWindow* page = wizard.CreateTab())
            InsertTab(page, wxString(), -1);
}

// Lists drop their pool and canvases detach their objects; universe views are left as they are.
void tbTabPanel::ClearTabContents()
{
    for (wxWindow* child : GetChildren())
    {
        if (auto* list = dynamic_cast<tbFilterList*>(child))
        {
            list->ResetPool();
            list->SetPool(nullptr);
        }
        else if (auto* canvas = dynamic_cast<tbFilterCanvas*>(child))
            canvas->DetachObjects();
        else if (auto* fixtures = dynamic_cast<tbFilterFixtureCanvas*>(child))
            fixtures->DetachObjects();
    }
}

void tbTabPanel::OnSize(wxSizeEvent& event)
{
    // Skipping first lets the notebook do its own resizing as well as the caption fitting.
    event.Skip();
    FitTabCaptions();
}

// The first page change after an insertion unlocks the new-tab page; skipping the event lets the
// change go ahead.
void tbTabPanel::OnPageChanging(wxBookCtrlEvent& event)
{
    if (m_PageInserted)
    {
        m_PageInserted = false;
        m_NewTabLocked = false;
    }
    event.Skip();
}

// Clears the pending mark, then adds a tab from a copy of the shared record, so the shared record
// itself is never handed to page code.
void tbTabPanel::PlacePendingTab()
{
    g_DragTabInfo.m_NoTabPending = true;
    tbTabInfo description = g_DragTabInfo;
    AddTab(&description, -1);
}

// Returns every tab panel of the manager's window except those named "~delete~"; a null manager or
// a missing managed window gives an empty list.
std::vector<tbTabPanel*> FindTabPanels(wxAuiManager* manager)
{
    std::vector<tbTabPanel*> panels;
    wxWindow* window = manager ? manager->GetManagedWindow() : nullptr;
    if (!window)
        return panels;
    for (tbTabPanel* panel : tbTabPanel::AllPanels(window))
        if (panel->GetName() != wxT("~delete~"))
            panels.push_back(panel);
    return panels;
}

// True when any of those panels has a list filtered exactly on RDM devices.
bool FindRdmDeviceList(wxAuiManager* manager)
{
    for (tbTabPanel* panel : FindTabPanels(manager))
        if (panel->HasListWithFilter(wxT("GenericDescription==RDM Device")))
            return true;
    return false;
}

// The tab goes to the first panel found, from a copy of the record; nothing happens when there is
// no panel.
void AddRdmDeviceListTab(wxAuiManager* manager, const tbTabInfo& tab)
{
    const std::vector<tbTabPanel*> panels = FindTabPanels(manager);
    if (panels.empty())
        return;
    tbTabInfo copy = tab;
    panels.front()->AddTab(&copy, -1);
}
