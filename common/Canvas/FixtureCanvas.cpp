/*
 * Paints a scrolling table of fixtures from a list handed in by the caller: each fixture is one
 * row, and a header row comes before each run of fixtures that share a library fixture mode.
 * PlanPaint turns the list and the scroll position into header and row steps, and PaintOn draws
 * them on a graphics context. A 50 ms timer repaints the view, so changes to the list show without
 * any call. A menu symbol in the top-left corner opens a menu of four value display modes; the
 * chosen mode is kept in the tab description.
 */
#include "common/Canvas/FixtureCanvas.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(tbFixtureCanvas, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(tbFixtureCanvas, wxScrolledWindow)
    EVT_PAINT(tbFixtureCanvas::OnPaint)
    EVT_SIZE(tbFixtureCanvas::OnSize)
    EVT_MOUSE_EVENTS(tbFixtureCanvas::OnMouse)
    EVT_MENU_RANGE(tbFixtureCanvas::ID_VIEW_DECIMAL, tbFixtureCanvas::ID_VIEW_RANGES, tbFixtureCanvas::OnMenu)
    EVT_TIMER(tbFixtureCanvas::ID_TIMER, tbFixtureCanvas::OnTimer)
wxEND_EVENT_TABLE()

void (*tbFixtureCanvas::ms_MenuSeam)(tbFixtureCanvas*, wxMenu*, const wxPoint&) = nullptr;

namespace
{
// An object that is not a fixture gives null, and ModeOf turns null into no mode.
tbFixture* AsFixture(pqObjectWithProperties* object)
{
    return dynamic_cast<tbFixture*>(object);
}

const tbLibFixture* ModeOf(tbFixture* fixture)
{
    return fixture ? fixture->GetLibraryFixture() : nullptr;
}

// A fixture has one parameter per parameter of its library fixture mode.
int ParameterCount(const tbLibFixture* mode)
{
    return mode ? (int)mode->m_Parameters.GetCount() : 0;
}
}  // namespace

tbFixtureCanvas::tbFixtureCanvas() = default;

tbFixtureCanvas::tbFixtureCanvas(wxWindow* parent, wxWindowID, const wxString& name, pqObjectWithPropertiesPool* list)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, name), m_List(list)
{
    m_Timer.SetOwner(this, ID_TIMER);
    // The view is repainted every 50 ms whether or not anything changed.
    m_Timer.Start(50);
    // The paint handler draws the whole background itself, so no separate erase runs before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

tbFixtureCanvas::~tbFixtureCanvas()
{
    m_Timer.Stop();
}

wxSize tbFixtureCanvas::ComputeVirtualSize(pqObjectWithPropertiesPool* list)
{
    if (!list)
        return wxSize(0, 0);
    // A group is a run of consecutive entries with the same mode, and a mode met again after
    // another one starts a new group; entries with no mode at the very start make no group.
    int groups = 0;
    int most = 0;
    const tbLibFixture* previous = nullptr;
    for (auto node = list->GetFirst(); node; node = node->GetNext())
    {
        const tbLibFixture* mode = ModeOf(AsFixture(node->GetData()));
        if (mode != previous)
        {
            ++groups;
            most = std::max(most, ParameterCount(mode));
        }
        previous = mode;
    }
    const int count = (int)list->GetCount();
    // The width is the widest group's parameter columns plus the id column.
    const int width = kColumnWidth * most + kIdWidth;
    int height = kHeaderHeight * groups + kRowHeight * count + 60;
    if (groups >= 2)
        height += kRowHeight * (groups - 1);
    return wxSize(width, height);
}

void tbFixtureCanvas::UpdateVirtualSize()
{
    if (!m_List)
        return;
    const wxSize size = ComputeVirtualSize(m_List);
    SetVirtualSize(size);
    // Scroll units are one column wide and one row high, so the vertical view start counts list
    // entries, which PlanPaint takes as the first entry to draw.
    SetScrollbars(kColumnWidth, kRowHeight, size.x / kColumnWidth + 1, size.y / kRowHeight, 0, 0);
}

std::vector<tbFixtureCanvas::Step> tbFixtureCanvas::PlanPaint(pqObjectWithPropertiesPool* list, int width, int height, int firstRow)
{
    std::vector<Step> steps;
    // Below the same minimum size that PaintOn uses, nothing is planned.
    if (!list || width < 150 || height < 45)
        return steps;
    // This count covers fixture rows only; headers and gaps push y further down, so the last steps
    // can fall below the window.
    const int rows = (height - kHeaderHeight) / kRowHeight;
    int y = kHeaderHeight;
    int i = 0;
    const tbLibFixture* last = nullptr;
    for (auto node = list->GetFirst(); node; node = node->GetNext(), ++i)
    {
        // Entries above the scroll position are skipped by index. The first drawn entry that has a
        // mode always gets a header, because last starts null.
        if (i < firstRow)
            continue;
        if (i >= firstRow + rows)
            break;
        tbFixture* fixture = AsFixture(node->GetData());
        const tbLibFixture* mode = ModeOf(fixture);
        // An entry with no mode, including a non-fixture whose fixture pointer is null, gets a row
        // step without a header.
        if (mode && mode != last)
        {
            // Every header after the first has a gap of one empty row before it.
            if (last)
                y += kRowHeight;
            steps.push_back({Step::Header, fixture, y});
            last = mode;
            y += kHeaderHeight;
        }
        steps.push_back({Step::Row, fixture, y});
        y += kRowHeight;
    }
    return steps;
}

void tbFixtureCanvas::PaintOn(wxGraphicsContext* gc, int width, int height)
{
    if (!gc)
        return;
    gc->SetBrush(wxBrush(GetDarkColour(), wxBRUSHSTYLE_SOLID));
    gc->SetPen(wxPen(GetDarkColour(), 1, wxPENSTYLE_SOLID));
    // The background and the steps are drawn inside the saved state; PopState undoes the
    // translations, so the menu symbol is drawn in window coordinates.
    gc->PushState();
    gc->DrawRectangle(0, 0, width, height);
    if (width < 150 || height < 45)
    {
        gc->PopState();
        return;
    }
    int firstColumn = 0, firstRow = 0;
    GetViewStart(&firstColumn, &firstRow);
    // Headers and gaps are not counted in scroll units: the view itself
    // starts at row V and column F, so the context is moved step by step.
    double at = 0;
    for (const Step& step : PlanPaint(m_List, width, height, firstRow))
    {
        // Moving by the difference keeps the total translation equal to step.y; for example, steps
        // at 30 and 50 translate by 30 and then by 20.
        gc->Translate(0, step.y - at);
        at = step.y;
        if (step.kind == Step::Header)
            step.fixture->DrawParameterList(gc, firstColumn);
        else if (step.fixture)
            step.fixture->DrawOnFixtureCanvas(gc, firstColumn, m_ViewMode);
    }
    gc->PopState();
    DrawMenuSymbol(gc, 5, 5);
}

void tbFixtureCanvas::OnPaint(wxPaintEvent&)
{
    // The paint DC is created even when nothing is drawn, as wxWidgets requires of every paint
    // handler.
    wxPaintDC dc(this);
    if (!IsShownOnScreen() || !m_List)
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    wxCHECK_RET(gc, wxT("no graphics context for the fixture view"));
    const wxSize size = GetClientSize();
    PaintOn(gc.get(), size.x, size.y);
}

void tbFixtureCanvas::DrawMenuSymbol(wxGraphicsContext* gc, double x, double y)
{
    gc->SetPen(wxPen(GetGreyColour(), 2, wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(GetDarkColour(), wxBRUSHSTYLE_SOLID));
    gc->DrawRoundedRectangle(x, y, 16, 16, 2);
    // Draws three lines, at 4, 8 and 12 pixels down, each a short dash followed by a longer
    // stroke.
    for (int row = 4; row <= 12; row += 4)
    {
        gc->StrokeLine(x + 3, y + row, x + 4, y + row);
        gc->StrokeLine(x + 7, y + row, x + 13, y + row);
    }
}

void tbFixtureCanvas::OnSize(wxSizeEvent&)
{
    UpdateVirtualSize();
}

bool tbFixtureCanvas::OnMenuSymbol(const wxPoint& point)
{
    // This is the same 16 by 16 square that DrawMenuSymbol draws at (5, 5), edges included.
    return point.x >= 5 && point.x <= 21 && point.y >= 5 && point.y <= 21;
}

void tbFixtureCanvas::OnMouse(wxMouseEvent& event)
{
    // m_PointerState is 0 when the pointer is outside, 1 when it is inside and 2 when the left
    // button was pressed inside; other mouse events are dropped while it is 0.
    if (event.Leaving())
    {
        m_PointerState = 0;
        event.Skip();
        return;
    }
    if (event.Entering())
    {
        m_PointerState = 1;
        event.Skip();
        return;
    }
    if (m_PointerState == 0)
        return;
    if (event.LeftDown())
    {
        // The press is not passed on; only a release that follows a press inside can open the
        // menu.
        m_PointerState = 2;
        return;
    }
    if (event.LeftUp())
    {
        // The release also reaches the parent windows.
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
        event.Skip();
        if (m_PointerState == 2)
            OnContextMenu(event.GetPosition());
        m_PointerState = 1;
        return;
    }
    event.Skip();
}

wxMenu* tbFixtureCanvas::BuildViewMenu() const
{
    static const struct
    {
        int id;
        const char* label;
        const char* help;
    } items[] = {
        {ID_VIEW_DECIMAL, "View Decimal", "View the parameters as a decimal value"},
        {ID_VIEW_HEX, "View Hex", "View the parameters as a hexadecimal value"},
        {ID_VIEW_PERCENTAGE, "View Percentage", "View the parameters as a percentage"},
        {ID_VIEW_RANGES, "View Ranges", "View the parameters as the range they are part of"},
    };
    auto* menu = new wxMenu();
    for (const auto& item : items)
        menu->AppendCheckItem(item.id, wxGetTranslation(wxString::FromUTF8(item.label)), wxString::FromUTF8(item.help));
    // A mode outside 0 to 3, such as one restored from a description, leaves every item unchecked.
    if (m_ViewMode >= 0 && m_ViewMode <= 3)
        menu->Check(ID_VIEW_DECIMAL + m_ViewMode, true);
    return menu;
}

void tbFixtureCanvas::OnContextMenu(const wxPoint& position)
{
    if (!OnMenuSymbol(position))
        return;
    // PopupMenu returns after the choice is made, and the menu is deleted when this method
    // returns.
    std::unique_ptr<wxMenu> menu(BuildViewMenu());
    m_LastMenuPosition = wxPoint(20, 20);
    // When the seam is set, it receives the menu and the position instead of a popup appearing.
    if (ms_MenuSeam)
        ms_MenuSeam(this, menu.get(), m_LastMenuPosition);
    else
        PopupMenu(menu.get(), m_LastMenuPosition);
}

void tbFixtureCanvas::OnMenu(wxCommandEvent& event)
{
    // The mode is the chosen id's offset from ID_VIEW_DECIMAL, the same offset BuildViewMenu uses
    // to check an item; the next timer repaint shows the new mode.
    m_ViewMode = event.GetId() - ID_VIEW_DECIMAL;
}

void tbFixtureCanvas::OnTimer(wxTimerEvent&)
{
    Refresh(false);
}

void tbFixtureCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (description)
        description->Options = m_ViewMode;
}

void tbFixtureCanvas::RestoreTabInfo(const tbTabInfo& description)
{
    // The value is taken without a range check.
    m_ViewMode = description.Options;
}
