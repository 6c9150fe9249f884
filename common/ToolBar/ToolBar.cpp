#include "common/ToolBar/ToolBar.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/bmpbuttn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include <algorithm>

tbToolBar::tbToolBar(wxWindow* parent, wxWindowID id) : wxScrolledWindow(parent, id)
{
    SetDarkBackground(this);
    // The buttons run in rows as wide as the pane, so a docked bar shows
    // them all at once and a narrow floating one scrolls.
    SetSizer(new wxWrapSizer(wxHORIZONTAL));
    SetScrollRate(0, 10);
}

void tbToolBar::AddButton(int id, const wxString& label, const wxBitmap& bitmap, bool state, const wxColour& onColour,
                          const wxColour& offColour, int number)
{
    auto e = std::make_unique<tbToolBarEntry>();
    e->m_Id = id;
    e->m_Label = label;
    e->m_Bitmap = bitmap;
    e->m_State = state;
    e->m_OnColour = onColour;
    e->m_OffColour = offColour;
    e->m_Number = number;
    m_Entries.push_back(std::move(e));
    Rebuild();
}

void tbToolBar::AddTool(tbToolObject* tool)
{
    auto e = std::make_unique<tbToolBarEntry>();
    e->m_Id = wxID_ANY;
    e->m_Label = tool ? tool->m_Name.GetValue() : wxString();
    e->m_State = true;
    e->m_OnColour = GetGreyColour();
    e->m_OffColour = GetGreyColour();
    e->m_Tool = tool;
    m_Entries.push_back(std::move(e));
    MarkDirty();
}

void tbToolBar::RemoveTool(const tbToolObject* tool)
{
    const size_t before = m_Entries.size();
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [tool](const std::unique_ptr<tbToolBarEntry>& e) { return tool && e->m_Tool == tool; }),
                    m_Entries.end());
    if (m_Entries.size() != before)
        MarkDirty();
}

std::vector<int> tbToolBar::GetHiddenToolNumbers() const
{
    std::vector<int> numbers;
    for (const auto& e : m_Entries)
        if (e->m_Tool && e->m_Hidden && e->m_Number != -1)
            numbers.push_back(e->m_Number);
    return numbers;
}

void tbToolBar::HideTool(int number)
{
    for (auto& e : m_Entries)
        if (e->m_Tool && e->m_Number == number)
            e->m_Hidden = true;
}

int tbToolBar::GetHeightForWidth(int width)
{
    int cellWidth = 1;
    int cellHeight = 0;
    int shown = 0;
    for (auto& e : m_Entries)
        if (e->m_Panel)
        {
            const wxSize best = e->m_Panel->GetBestSize();
            cellWidth = std::max(cellWidth, best.x);
            cellHeight = std::max(cellHeight, best.y + 2);
            ++shown;
        }
    if (shown == 0)
        return 0;
    const int perRow = std::max(1, width / cellWidth);
    return ((shown + perRow - 1) / perRow) * cellHeight;
}

tbToolBarEntry* tbToolBar::FindButton(int id)
{
    for (auto& e : m_Entries)
        if (e->m_Id == id)
            return e.get();
    return nullptr;
}

void tbToolBar::Paint(tbToolBarEntry& e)
{
    if (!e.m_Panel)
        return;
    e.m_Panel->SetBackgroundColour(e.m_State ? e.m_OnColour : e.m_OffColour);
    e.m_Button->Enable(e.m_State);
    e.m_Panel->Refresh();
}

void tbToolBar::SetButtonState(int id, bool on)
{
    tbToolBarEntry* e = FindButton(id);
    if (!e || e->m_State == on)
        return;
    e->m_State = on;
    Paint(*e);
}

void tbToolBar::RebuildIfDirty()
{
    if (m_Dirty)
        Rebuild();
}

namespace
{
const int kCellWidth = 70;
}

void tbToolBar::Rebuild()
{
    m_Dirty = false;
    GetSizer()->Clear(true);
    for (auto& e : m_Entries)
    {
        e->m_Panel = nullptr;
        e->m_Button = nullptr;
        if (e->m_Hidden)
            continue;
        wxPanel* panel = new wxPanel(this, wxID_ANY);
        wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
        const wxBitmap bitmap = e->m_Bitmap.IsOk() ? e->m_Bitmap : wxBitmap(32, 32, 24);
        wxBitmapButton* button = new wxBitmapButton(panel, e->m_Id, bitmap, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        button->SetToolTip(e->m_Label);
        col->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 3);
        wxStaticText* text = new wxStaticText(panel, wxID_ANY, e->m_Label, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
        text->SetForegroundColour(*wxWHITE);
        wxFont f = text->GetFont();
        f.SetPointSize(7);
        text->SetFont(f);
        text->Wrap(kCellWidth - 6);
        col->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
        panel->SetSizer(col);
        // One cell size for every button, so the rows line up.
        panel->SetMinSize(wxSize(kCellWidth, -1));
        e->m_Panel = panel;
        e->m_Button = button;
        Paint(*e);
        GetSizer()->Add(panel, 0, wxEXPAND | wxBOTTOM | wxRIGHT, 2);
    }
    FitInside();
    Layout();
}
