#pragma once
#include <wx/arrstr.h>
#include <wx/listctrl.h>

class pqObjectWithProperties;

// A thin report list with three hooks and one mouse rule: a left-button
// release also travels on to the parent windows.
class pqBaseList : public wxListCtrl
{
public:
    pqBaseList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    // Takes the focused state off every selected row.
    virtual void ClearFocus();
    virtual void OnItemSelected(wxListEvent& event);
    virtual void OnItemDeselected(wxListEvent& event);

    void OnMouse(wxMouseEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// A list of objects: each row carries its object (item data, not owned), each
// column stands for the property whose label is its heading, a click on a
// heading sorts by that property's own comparison, and selecting rows selects
// their objects with the modifiers of the last mouse event.
class pqBaseListPropertyGrid : public pqBaseList
{
public:
    pqBaseListPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    using pqBaseList::InsertColumn;
    virtual long InsertColumn(long column, const wxString& heading, int format = wxLIST_FORMAT_LEFT, int width = -1);
    bool DeleteColumn(int column) override;

    void ClearFocus() override;
    void OnItemSelected(wxListEvent& event) override;
    void OnItemDeselected(wxListEvent& event) override;

    virtual void OnListEvent(wxCommandEvent& event);
    // Column -1 is the column last clicked. Keeps the direction and column.
    virtual void SortByColumn(int column, bool ascending);
    virtual bool RemoveItem(long row, bool deselectFirst);
    virtual void OnItemActivated(wxListEvent& event);
    virtual void OnColumnClick(wxListEvent& event);
    virtual void OnMouseDown(wxMouseEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void ObjectSelectedHook(pqObjectWithProperties* object);
    virtual void ObjectDeselectedHook(pqObjectWithProperties* object);

    virtual pqObjectWithProperties* GetRowObject(long row) const;
    // The row that carries the object, or -1.
    virtual long FindObjectRow(const pqObjectWithProperties* object) const;
    const wxArrayString& GetHeadings() const { return m_Headings; }
    bool IsAscending() const { return m_Ascending; }
    int GetSortColumn() const { return m_SortColumn; }
    int GetSelectModifiers() const { return m_SelectModifiers; }
    int GetDeselectModifiers() const { return m_DeselectModifiers; }

    // The modifier code of a mouse event: Ctrl 1, Shift 2, Alt 4, and 8, 16 or
    // 32 for a left, right or middle button press.
    static int ModifierCode(const wxMouseEvent& event);

protected:
    bool m_Ascending = true;
    int m_SortColumn = 0;
    int m_SelectModifiers = 0;
    wxArrayString m_Headings;
    wxUint8 m_DeselectModifiers = 0;

private:
    wxDECLARE_EVENT_TABLE();
};
