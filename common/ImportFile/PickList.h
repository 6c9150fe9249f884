#pragma once
// The lists of the pick dialogs: virtual report lists whose rows (texts and a
// text colour each) the dialog hands over whole, so a refill costs what is
// visible, not what the list holds.
#include <wx/listctrl.h>

#include <initializer_list>
#include <utility>
#include <vector>

class wxBoxSizer;
class wxDialog;
class wxPanel;
class wxStaticText;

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

// The frame both pick dialogs share: a grey panel with the instructions on
// top, two columns side by side, then the matched label and a row of buttons
// that ends in Cancel and Ok.
class tbPickLayout
{
public:
    tbPickLayout(wxDialog* dialog, const wxString& instructions);
    // Adds the label and the buttons (id and text, before Cancel and Ok),
    // sizes the dialog to 700 x 500 and centres it. Returns the label.
    wxStaticText* Finish(const wxString& label, std::initializer_list<std::pair<int, const wxChar*>> buttons);

    wxPanel* m_Panel;
    wxBoxSizer* m_Left;
    wxBoxSizer* m_Right;

private:
    wxDialog* m_Dialog;
    wxBoxSizer* m_Outer;
    wxBoxSizer* m_Sizer;
};
