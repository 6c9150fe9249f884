/*
 * Declares two report lists. The base has overridable selection, focus and mouse handlers. The
 * derived list's rows carry object pointers as item data, and its columns map by heading to
 * property labels. It hands the modifier code of the last mouse press to the objects it selects,
 * and sorts by the clicked column's property while keeping the selected objects selected.
 */
#pragma once
#include <wx/arrstr.h>
#include <wx/listctrl.h>

class pqObjectWithProperties;

// Thin report list with overridable selection hooks.
class pqBaseList : public wxListCtrl
{
public:
    pqBaseList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
    ~pqBaseList() override = default;

    virtual void ClearFocus();
    virtual void OnItemSelected(wxListEvent& event);
    virtual void OnItemDeselected(wxListEvent& event);
    void OnMouse(wxMouseEvent& event);
};

// A report list whose rows carry objects (row data = object) and whose
// columns stand for properties found by their label.
class pqBaseListPropertyGrid : public pqBaseList
{
public:
    pqBaseListPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
    ~pqBaseListPropertyGrid() override = default;

    // Not virtual, so only calls made through this class keep m_Headings in step with the columns.
    long InsertColumn(long column, const wxString& heading, int format = wxLIST_FORMAT_LEFT, int width = -1);
    bool DeleteColumn(int column) override;
    virtual void SortByColumn(int column, bool ascending);
    virtual bool RemoveItem(long row, bool deselect);
    void ClearFocus() override;
    void OnItemSelected(wxListEvent& event) override;
    void OnItemDeselected(wxListEvent& event) override;
    virtual void OnItemActivated(wxListEvent& event);
    virtual void OnColumnClick(wxListEvent& event);
    virtual void OnMouseDown(wxMouseEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void ObjectSelectedHook(pqObjectWithProperties* object);
    virtual void ObjectDeselectedHook(pqObjectWithProperties* object);

    pqObjectWithProperties* GetRowObject(long row) const;
    int GetSortColumn() const { return m_SortColumn; }
    bool IsAscending() const { return m_Ascending; }

protected:
    // Flipped before each column-click sort, so the first click sorts descending.
    bool m_Ascending = true;
    int m_SortColumn = 0;
    int m_SelectModifiers = 0;
    wxArrayString m_Headings;
    // Holds only the Control bit of m_SelectModifiers.
    unsigned char m_DeselectModifiers = 0;
};
