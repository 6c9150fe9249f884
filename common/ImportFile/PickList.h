#pragma once
// The lists of the pick dialogs: virtual report lists whose rows (texts and a
// text colour each) the dialog hands over whole, so a refill costs what is
// visible, not what the list holds.
#include <wx/listctrl.h>

#include <vector>

class tbPickList : public wxListCtrl
{
public:
    tbPickList(wxWindow* parent, wxWindowID id, const wxSize& size, long style);

    // Replaces the rows: texts holds columns texts per row, one row after
    // another; colours one text colour per row. The selection goes (the rows
    // are new); the row that was selected is scrolled into view when it is
    // still a row.
    void SetRows(std::vector<wxString> texts, size_t columns, const std::vector<wxColour>& colours);

    // The selected row, -1 when none.
    long GetSelectedRow() const;
    // A cell's text; empty outside the rows.
    wxString GetCellText(long row, long column) const;

    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    std::vector<wxString> m_Texts;
    size_t m_Columns = 1;
    std::vector<unsigned> m_ColourIndex;
    // One attribute per distinct colour.
    mutable std::vector<wxItemAttr> m_Attributes;
};
