/*
 * Implements the virtual report list of the pick dialogs and the frame they share. SetRows takes
 * all the texts and colours at once, folds the colours into one attribute per distinct colour and
 * sets the item count. The list control then asks OnGetItemText and OnGetItemAttr only for the
 * rows it draws, and both read the stored vectors. tbPickLayout builds the panel, the instruction
 * text and the two column sizers in its constructor; the caller fills m_Left and m_Right before
 * Finish adds the label and the buttons and sizes the dialog.
 */
#include "common/ImportFile/PickList.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// wxLC_REPORT and wxLC_VIRTUAL are added to whatever style the caller gives, so rows always come
// from OnGetItemText rather than from inserted items.
tbPickList::tbPickList(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, size, style | wxLC_REPORT | wxLC_VIRTUAL)
{
}

void tbPickList::SetRows(std::vector<wxString> texts, size_t columns, const std::vector<wxColour>& colours)
{
    // Read before DeleteAllItems drops the selection, so that the old row can be scrolled back
    // into view below.
    const long selected = GetSelectedRow();
    DeleteAllItems();
    // Zero columns becomes one, so the division that counts the rows never divides by zero.
    m_Columns = columns ? columns : 1;
    m_Texts = std::move(texts);
    m_ColourIndex.assign(colours.size(), 0);
    m_Attributes.clear();
    // Linear search over the distinct colours so far: rows coloured red, green, red give two
    // attributes and the indexes 0, 1, 0.
    for (size_t row = 0; row < colours.size(); ++row)
    {
        size_t k = 0;
        while (k < m_Attributes.size() && m_Attributes[k].GetTextColour() != colours[row])
            ++k;
        if (k == m_Attributes.size())
        {
            m_Attributes.emplace_back();
            m_Attributes.back().SetTextColour(colours[row]);
        }
        m_ColourIndex[row] = unsigned(k);
    }
    // Texts that do not fill a whole row are not shown: 7 texts in 3 columns give 2 rows.
    const long count = long(m_Texts.size() / m_Columns);
    SetItemCount(count);
    if (selected >= 0 && selected < count)
        EnsureVisible(selected);
    Refresh();
}

long tbPickList::GetSelectedRow() const
{
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

wxString tbPickList::GetCellText(long row, long column) const
{
    if (row < 0 || column < 0 || size_t(column) >= m_Columns)
        return wxString();
    const size_t index = size_t(row) * m_Columns + size_t(column);
    return index < m_Texts.size() ? m_Texts[index] : wxString();
}

wxString tbPickList::OnGetItemText(long item, long column) const
{
    return GetCellText(item, column);
}

wxItemAttr* tbPickList::OnGetItemAttr(long item) const
{
    // Rows beyond the colours given get no attribute, so the list draws them in its default
    // colour.
    if (item < 0 || size_t(item) >= m_ColourIndex.size())
        return nullptr;
    // The pointer stays valid only until the next SetRows clears m_Attributes; the vector is
    // mutable because this override is const.
    return &m_Attributes[m_ColourIndex[size_t(item)]];
}

tbPickLayout::tbPickLayout(wxDialog* dialog, const wxString& instructions) : m_Dialog(dialog)
{
    m_Outer = new wxBoxSizer(wxVERTICAL);
    m_Panel = new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    m_Panel->SetForegroundColour(GetDarkColour());
    m_Panel->SetBackgroundColour(GetGreyColour());
    m_Outer->Add(m_Panel, 1, wxEXPAND);
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    m_Sizer->Add(new wxStaticText(m_Panel, wxID_ANY, instructions), 0, wxALL, 5);
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    m_Left = new wxBoxSizer(wxVERTICAL);
    m_Right = new wxBoxSizer(wxVERTICAL);
    columns->Add(m_Left, 1, wxEXPAND | wxALL, 5);
    columns->Add(m_Right, 1, wxEXPAND | wxALL, 5);
    m_Sizer->Add(columns, 1, wxEXPAND);
}

wxStaticText* tbPickLayout::Finish(const wxString& label, std::initializer_list<std::pair<int, const wxChar*>> buttons)
{
    auto* matched = new wxStaticText(m_Panel, wxID_ANY, label);
    m_Sizer->Add(matched, 0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // The extra buttons come first, in the given order; the stretch spacer pushes Cancel and Ok to
    // the right end.
    for (const auto& button : buttons)
        row->Add(new wxButton(m_Panel, button.first, button.second), 0, wxALL, 10);
    row->AddStretchSpacer(1);
    row->Add(new wxButton(m_Panel, wxID_CANCEL, _("Cancel")), 0, wxALL, 10);
    row->Add(new wxButton(m_Panel, wxID_OK, _("Ok")), 0, wxALL, 10);
    m_Sizer->Add(row, 0, wxEXPAND);
    m_Panel->SetSizer(m_Sizer);
    m_Dialog->SetSizer(m_Outer);
    // Fit and SetSizeHints take the minimum from the filled columns, so Finish must come after
    // them; the 700 x 500 that follows sets the starting size.
    m_Outer->Fit(m_Dialog);
    m_Outer->SetSizeHints(m_Dialog);
    m_Dialog->SetSize(wxSize(700, 500));
    m_Dialog->Centre(wxBOTH);
    return matched;
}
