#include "common/ToolBar/ToolBar.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/ObjectWithReference.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "common/Dialogs/BaseDialog.h"
#include "common/ToolBar/ToolObject.h"
#include "common/ToolBar/ToolWizard.h"
#include "common/UpdatePropList.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tbToolBar, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(tbToolBar, wxScrolledWindow)
    EVT_SIZE(tbToolBar::OnSize)
    EVT_BUTTON(wxID_ANY, tbToolBar::OnButton)
    EVT_CONTEXT_MENU(tbToolBar::OnRightClick)
    EVT_MENU(wxID_ANY, tbToolBar::OnMenuCommand)
wxEND_EVENT_TABLE()

namespace
{
// Counts a handler of the bar as under way while it lives.
class Busy
{
public:
    explicit Busy(int& count) : m_Count(count) { ++m_Count; }
    ~Busy() { --m_Count; }

private:
    int& m_Count;
};

// Below this a label is no longer read at a glance; a longer word is cut.
const int kSmallestLabelPoints = 7;

// The size of a text, lines and all, in a font, measured on the label.
wxSize TextSize(wxStaticText* label, const wxString& text, const wxFont& font)
{
    wxClientDC dc(label);
    dc.SetFont(font);
    wxCoord width = 0, height = 0;
    dc.GetMultiLineTextExtent(text, &width, &height);
    return wxSize(width, height);
}

// The label's words in lines narrower than a cell, the font made smaller
// (the same face) until its longest word fits: the desktop's bold face is
// wider than the one the 70-pixel cell was made for. The wrap is made here,
// not left to the toolkit, so that the label's height holds every line.
// Leaves the wrapped text and the font in the label and returns the text's
// height.
int FitLabel(wxStaticText* label, const wxString& text, const wxFont& font)
{
    // A pixel or two of the cell go to the toolkit's own rounding.
    const int room = tbToolBar::kCellWidth - 2;
    const wxArrayString words = wxStringTokenize(text, wxT(" \t\r\n"), wxTOKEN_STRTOK);
    wxFont fitted = font;
    for (;;)
    {
        int widest = 0;
        for (const wxString& word : words)
            widest = std::max(widest, TextSize(label, word, fitted).x);
        if (widest <= room || fitted.GetPointSize() <= kSmallestLabelPoints)
            break;
        fitted.SetPointSize(fitted.GetPointSize() - 1);
    }
    wxString wrapped, line;
    for (const wxString& word : words)
    {
        const wxString longer = line.empty() ? word : line + wxT(" ") + word;
        if (line.empty() || TextSize(label, longer, fitted).x <= room)
            line = longer;
        else
        {
            wrapped += (wrapped.empty() ? wxString() : wxString(wxT("\n"))) + line;
            line = word;
        }
    }
    if (!line.empty())
        wrapped += (wrapped.empty() ? wxString() : wxString(wxT("\n"))) + line;
    label->SetFont(fitted);
    label->SetLabel(wrapped);
    return TextSize(label, wrapped, fitted).y;
}
}  // namespace

tbToolBar::tbToolBar() = default;

tbToolBar::tbToolBar(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, wxT("panel"))
{
    Init();
}

void tbToolBar::Init()
{
    SetDarkBackground(this);
    SetGreyForeground(this);
}

tbToolBar::~tbToolBar()
{
    // The tools outlive the bar (the pool owns them): they forget it.
    for (auto& e : m_Entries)
        if (e->m_Tool)
            e->m_Tool->RemoveReference(&m_Listener);
}

// ---------------------------------------------------------------- entries

void tbToolBar::AddButton(int id, const wxString& label, const wxBitmap& bitmap, bool on, const wxColour& onColour,
                          const wxColour& offColour, int number)
{
    auto e = std::make_unique<tbToolBarEntry>();
    e->m_Id = id;
    e->m_Label = label;
    e->m_Bitmap = bitmap;
    e->m_On = on;
    e->m_OnColour = onColour;
    e->m_OffColour = offColour;
    e->m_Number = number;
    m_Entries.push_back(std::move(e));
    MarkDirty();
}

void tbToolBar::AddTool(tbToolObject* tool)
{
    if (!tool)
        return;
    auto e = std::make_unique<tbToolBarEntry>();
    e->m_Id = -1;
    e->m_Label = tool->m_Name.GetValue();
    e->m_Bitmap = tool->GetBitmap();
    e->m_On = true;
    e->m_OnColour = GetGreyColour();
    e->m_OffColour = GetGreyColour();
    e->m_Tool = tool;
    m_Entries.push_back(std::move(e));
    tool->AddReference(&m_Listener);
    MarkDirty();
}

void tbToolBar::RemoveTool(tbToolObject* tool)
{
    if (!tool)
        return;
    ForgetTool(tool);
    tool->RemoveReference(&m_Listener);
}

void tbToolBar::RemoveTools()
{
    while (!m_Entries.empty() && m_Entries.back()->m_Tool)
    {
        tbToolObject* tool = m_Entries.back()->m_Tool;
        m_Entries.pop_back();
        // Another entry of the same tool keeps the bar listening.
        if (std::none_of(m_Entries.begin(), m_Entries.end(), [tool](const auto& e) { return e->m_Tool == tool; }))
            tool->RemoveReference(&m_Listener);
        if (m_ContextTool == tool)
            m_ContextTool = nullptr;
    }
    // The removed tools' buttons go at the next rebuild.
    MarkDirty();
}

void tbToolBar::ForgetTool(const tbToolObject* tool)
{
    const size_t before = m_Entries.size();
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [tool](const auto& e) { return e->m_Tool == tool; }),
                    m_Entries.end());
    if (m_ContextTool == tool)
        m_ContextTool = nullptr;
    if (m_Entries.size() != before)
        MarkDirty();
}

bool tbToolBar::ToolListener::ProcessEvent(wxEvent& event)
{
    if (event.GetEventType() == pqEVT_OBJECT_DELETED)
        m_Bar->OnToolDeleted(event.GetEventObject());
    return true;
}

void tbToolBar::OnToolDeleted(wxObject* object)
{
    // Sent from the tool's destructor: the object is only an identity now.
    for (auto& e : m_Entries)
        if (e->m_Tool && static_cast<wxObject*>(static_cast<pqObject*>(e->m_Tool)) == object)
        {
            tbToolObject* tool = e->m_Tool;
            ForgetTool(tool);
            return;
        }
}

tbToolBarEntry* tbToolBar::FindButton(int id)
{
    for (auto& e : m_Entries)
        if (e->m_Id == id)
            return e.get();
    return nullptr;
}

std::vector<int> tbToolBar::GetHiddenToolNumbers() const
{
    std::vector<int> numbers;
    for (const auto& e : m_Entries)
        if (!e->m_Tool && !e->m_Shown && e->m_Number != -1)
            numbers.push_back(e->m_Number);
    return numbers;
}

void tbToolBar::HideTool(int number)
{
    for (auto& e : m_Entries)
        if (!e->m_Tool && e->m_Number == number)
            e->m_Shown = false;
}

void tbToolBar::ShowAllButtons()
{
    for (auto& e : m_Entries)
        if (!e->m_Tool && !e->m_Shown)
        {
            e->m_Shown = true;
            MarkDirty();
        }
}

// ---------------------------------------------------------------- state

void tbToolBar::Paint(tbToolBarEntry& e)
{
    if (!e.m_Button || !e.m_LabelCtrl)
        return;
    e.m_LabelCtrl->SetForegroundColour(e.m_On ? e.m_OnColour : e.m_OffColour);
    e.m_Button->Enable(e.m_On);
    e.m_LabelCtrl->Refresh();
}

void tbToolBar::SetButtonState(int id, bool on)
{
    for (auto& e : m_Entries)
    {
        if (e->m_Id != id)
            continue;
        // A hidden button, or one added since the last rebuild, stays as it is.
        if (!e->m_Button || !e->m_LabelCtrl)
            return;
        if (e->m_Button->IsThisEnabled() != on)
        {
            e->m_On = on;
            Paint(*e);
        }
    }
}

// ---------------------------------------------------------------- building

void tbToolBar::RebuildIfDirty()
{
    if (!m_Dirty || m_Busy > 0)
        return;
    BuildButtons();
    m_Dirty = false;
}

void tbToolBar::BuildButtons()
{
    if (m_Building)
        return;
    m_Building = true;
    m_BuiltSize = GetSize();
    const int width = m_BuiltSize.x;
    // Only the grid goes: a tool's open question is a top-level child of the
    // bar and must outlive the rebuild (its tool holds it until answered).
    const std::vector<wxWindow*> children(GetChildren().begin(), GetChildren().end());
    for (wxWindow* child : children)
        if (!child->IsTopLevel())
            delete child;
    m_Inner = nullptr;
    m_Rows = 0;
    for (auto& e : m_Entries)
    {
        e->m_Button = nullptr;
        e->m_LabelCtrl = nullptr;
    }
    wxFont font = MakeBoldFont(-1);
    font.SetPointSize(font.GetPointSize() + 1);
    // The grid for a number of cells per row: the inner panel and its rows.
    auto makeGrid = [this, &font](int perRow) {
        auto* inner = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, wxT("panel"));
        inner->SetBackgroundColour(GetBackgroundColour());
        inner->SetForegroundColour(GetForegroundColour());
        m_Inner = inner;
        m_Rows = 0;
        auto* rows = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        int count = 0;
        if (perRow > 0)
            for (auto& e : m_Entries)
            {
                if (!e->m_Shown)
                    continue;
                if (count == perRow)
                {
                    rows->Add(row, 0, wxEXPAND);
                    ++m_Rows;
                    row = new wxBoxSizer(wxHORIZONTAL);
                    count = 0;
                }
                auto* cell = new wxBoxSizer(wxVERTICAL);
                const wxBitmap bitmap = e->m_Bitmap.IsOk() ? e->m_Bitmap : wxBitmap(32, 32, 32);
                auto* button = new wxBitmapButton(inner, e->m_Id, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                                  wxDefaultValidator, wxT("button"));
                e->m_Button = button;
                cell->Add(button, 0, wxALIGN_CENTER_HORIZONTAL);
                auto* label = new wxStaticText(inner, wxID_ANY, e->m_Label, wxDefaultPosition, wxSize(kCellWidth, -1),
                                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxT("staticText"));
                e->m_LabelCtrl = label;
                cell->Add(label, 0, wxEXPAND);
                // The font first: the wrap and the label's height follow it.
                // Every cell is 70 wide whatever its longest word, and cells
                // stand 10 apart: a row of n cells is 80n - 10 wide, as the
                // count assumes. The label is as high as its wrapped lines.
                const int height = FitLabel(label, e->m_Label, font);
                label->SetMinSize(wxSize(kCellWidth, height));
                label->SetForegroundColour(e->m_On ? e->m_OnColour : e->m_OffColour);
                if (!e->m_On)
                    button->Disable();
                if (count > 0)
                    row->AddSpacer(kCellGap);
                row->Add(cell, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
                ++count;
            }
        if (count > 0)
            ++m_Rows;
        rows->Add(row, 0, wxEXPAND);
        inner->SetSizer(rows);
        return rows->GetMinSize();
    };

    const int perRow = CellsPerRow(width);
    wxSize minimum = makeGrid(perRow);
    if (minimum.y > GetSize().y)
    {
        // The grid scrolls: its scroll bar takes its width from the cells,
        // and a row that no longer fits loses its last cell.
        const int narrower = CellsPerRow(width - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
        if (narrower > 0 && narrower < perRow)
        {
            for (auto& e : m_Entries)
            {
                e->m_Button = nullptr;
                e->m_LabelCtrl = nullptr;
            }
            delete m_Inner;
            minimum = makeGrid(narrower);
        }
    }
    auto* inner = static_cast<wxScrolledWindow*>(m_Inner);
    if (minimum.y > GetSize().y)
    {
        inner->SetVirtualSize(minimum);
        inner->SetScrollbars(5, 5, 0, minimum.y / 5);
    }
    FitInside();
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND);
    SetSizer(outer);
    Layout();
    Refresh();
    m_Building = false;
}

int tbToolBar::GetHeightForWidth(int width)
{
    int shown = 0;
    for (const auto& e : m_Entries)
        if (e->m_Shown)
            ++shown;
    const int perRow = CellsPerRow(width);
    if (shown == 0 || perRow == 0)
        return 0;
    // A cell: the 32-pixel image in its button, two lines of label, borders.
    int cellHeight = 80;
    for (const auto& e : m_Entries)
        if (e->m_Button && e->m_LabelCtrl)
        {
            cellHeight = e->m_Button->GetBestSize().y + e->m_LabelCtrl->GetBestSize().y + 10;
            break;
        }
    return ((shown + perRow - 1) / perRow) * cellHeight;
}

// ---------------------------------------------------------------- events

void tbToolBar::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_Building || GetSize() == m_BuiltSize)
        return;
    // Not under a handler of one of the buttons that would go.
    if (m_Busy > 0)
        MarkDirty();
    else
        BuildButtons();
}

void tbToolBar::OnButton(wxCommandEvent& event)
{
    Busy busy(m_Busy);
    wxObject* sender = event.GetEventObject();
    // A button left from before the last change belongs to no entry: it runs
    // nothing. The tools are taken first: a run may delete tools.
    std::vector<tbToolObject*> tools;
    for (auto& e : m_Entries)
        if (e->m_Tool && e->m_Button && e->m_Button == sender)
            tools.push_back(e->m_Tool);
    for (tbToolObject* tool : tools)
    {
        const bool listed = std::any_of(m_Entries.begin(), m_Entries.end(), [tool](const auto& e) { return e->m_Tool == tool; });
        if (listed)
            tool->Execute(this);
    }
    // The main frame's handler of a fixed button's id follows, still under
    // this handler, so that no rebuild takes the button while it runs.
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

wxMenu* tbToolBar::BuildContextMenu(const wxPoint& screenPosition)
{
    auto* menu = new wxMenu;
    menu->Append(ID_ADD_TOOL, _("Add Tool"));
    m_ContextTool = nullptr;
    for (auto& e : m_Entries)
    {
        if (!e->m_Shown || !e->m_Button)
            continue;
        if (!e->m_Button->GetScreenRect().Contains(screenPosition))
            continue;
        if (e->m_Tool)
        {
            m_ContextTool = e->m_Tool;
            menu->Append(ID_DELETE_TOOL, _("Delete Tool"));
            menu->Append(ID_EDIT_TOOL, _("Edit Tool"));
            break;
        }
        if (e->m_Number == 0 && g_UpdatePropList && !g_UpdatePropList->m_Entries.empty())
        {
            menu->AppendSeparator();
            menu->Append(ID_SHOW_UPDATE_PROPERTIES, _("Show Properties to Update"));
        }
    }
    menu->AppendSeparator();
    for (auto& e : m_Entries)
    {
        if (e->m_Tool)
            continue;
        menu->AppendCheckItem(e->m_Id, _("Show ") + e->m_Label);
        menu->Check(e->m_Id, e->m_Shown);
    }
    return menu;
}

void tbToolBar::OnRightClick(wxContextMenuEvent& event)
{
    Busy busy(m_Busy);
    wxPoint at = event.GetPosition();
    if (at == wxDefaultPosition)
        at = wxGetMousePosition();
    std::unique_ptr<wxMenu> menu(BuildContextMenu(at));
    PopupMenu(menu.get(), ScreenToClient(at));
}

void tbToolBar::OnMenuCommand(wxCommandEvent& event)
{
    Busy busy(m_Busy);
    switch (event.GetId())
    {
        case ID_DELETE_TOOL:
            OnDeleteTool();
            break;
        case ID_EDIT_TOOL:
            OnEditTool();
            break;
        case ID_ADD_TOOL:
            OnAddTool();
            break;
        case ID_SHOW_UPDATE_PROPERTIES:
            ShowUpdatePropertiesDialog();
            break;
        default:
            for (auto& e : m_Entries)
                if (!e->m_Tool && e->m_Id == event.GetId())
                    e->m_Shown = !e->m_Shown;
            MarkDirty();
            break;
    }
    // Menu commands go no further: a Show item never runs its button's command.
}

void tbToolBar::OnDeleteTool()
{
    tbToolObject* tool = m_ContextTool;
    if (!tool)
        return;
    ForgetTool(tool);
    tool->RemoveReference(&m_Listener);
    // With the pool's notice: lists and the property grid let go of it.
    if (g_Pool && g_Pool->Contains(tool))
        g_Pool->Remove(tool, true, true, true);
    else
        delete tool;
    m_ContextTool = nullptr;
    MarkDirty();
}

void tbToolBar::OnEditTool()
{
    tbToolObject* tool = m_ContextTool;
    if (!tool)
        return;
    tbToolWizard* wizard = new tbToolWizard(GetParent(), tool);
    wizard->Run();
    tbToolObject* edited = wizard->GetReturnCode() == wxID_OK ? wizard->BuildTool() : wizard->GetTool();
    wizard->Destroy();
    // The tool may have gone while the wizard was open (its entries with it).
    if (!edited)
        return;
    for (auto& e : m_Entries)
        if (e->m_Tool == edited)
        {
            e->m_Label = edited->m_Name.GetValue();
            e->m_Bitmap = edited->GetBitmap();
        }
    MarkDirty();
}

void tbToolBar::OnAddTool()
{
    tbToolWizard* wizard = new tbToolWizard(GetParent(), nullptr);
    wizard->Run();
    if (wizard->GetReturnCode() == wxID_OK)
    {
        tbToolObject* tool = wizard->BuildTool();
        if (tool && g_Pool && g_Pool->Add(tool, true, false))
        {
            AddTool(tool);
            MarkDirty();
        }
        else
            delete tool;
    }
    wizard->Destroy();
}

void tbToolBar::ShowUpdatePropertiesDialog()
{
    tbBaseDialog dialog(this, wxID_ANY, _("Update Properties"), wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(dialog.m_Panel, wxID_ANY, _("The following properties will be updated:")), 0, wxALL, 5);
    auto* list = new wxListCtrl(dialog.m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                                wxDefaultValidator, wxT("listCtrl"));
    SetDarkBackground(list);
    list->AppendColumn(_("ID"), wxLIST_FORMAT_LEFT, 60);
    list->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, 200);
    list->AppendColumn(_("Property"), wxLIST_FORMAT_LEFT, 320);
    if (g_UpdatePropList)
    {
        long row = 0;
        for (const auto& entry : g_UpdatePropList->m_Entries)
        {
            if (!entry.node)
                continue;
            const wxString id = entry.node->GetValueByLabel(wxT("ID"));
            list->InsertItem(row, id == wxT("0") ? wxString(wxT("-")) : id);
            list->SetItem(row, 1, entry.node->GetValueByLabel(wxT("Name")));
            list->SetItem(row, 2, entry.property);
            list->SetItemTextColour(row, GetGreyColour());
            ++row;
        }
    }
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(new wxButton(dialog.m_Panel, wxID_OK, _("Ok")), 0, wxALIGN_RIGHT | wxALL, 10);
    dialog.m_Panel->SetSizer(sizer);
    dialog.FitToSizer();
    dialog.SetSize(600, 600);
    dialog.CentreOnScreen();
    pqShowModal(&dialog);
}
