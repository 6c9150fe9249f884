#include "common/ToolBar/ToolBar.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/bmpbuttn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

tbToolBar::tbToolBar(wxWindow* parent, wxWindowID id) : wxScrolledWindow(parent, id)
{
    SetDarkBackground(this);
    SetSizer(new wxBoxSizer(wxVERTICAL));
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
        wxBitmapButton* button = new wxBitmapButton(panel, e->m_Id, e->m_Bitmap, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        button->SetToolTip(e->m_Label);
        col->Add(button, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 3);
        wxStaticText* text = new wxStaticText(panel, wxID_ANY, e->m_Label, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
        text->SetForegroundColour(*wxWHITE);
        wxFont f = text->GetFont();
        f.SetPointSize(7);
        text->SetFont(f);
        text->Wrap(64);
        col->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
        panel->SetSizer(col);
        e->m_Panel = panel;
        e->m_Button = button;
        Paint(*e);
        GetSizer()->Add(panel, 0, wxEXPAND | wxBOTTOM, 2);
    }
    FitInside();
    Layout();
}
