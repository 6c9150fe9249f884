#pragma once
#include "Library/Object/ObjectFilter.h"
#include "Library/PropertyGridBaseClasses/BaseList.h"

#include <wx/listctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class pqProperty;

// What one row shows, read from its object when the row is made or
// rewritten, so that drawing and sorting ask nothing of the object.
struct pqListRow
{
    pqObjectWithProperties* m_Object = nullptr;
    std::vector<wxString> m_Texts;   // one per column
    std::vector<int> m_Images;       // one per column, -1 for none
    std::unique_ptr<wxItemAttr> m_Attr;  // colours and font of the whole row, or none
    pqFilterTexts m_Search;          // what the filter searches in the object
    bool m_Stale = false;            // the object changed since the row was read
    bool m_Parked = false;           // owner's mark: held outside the list
    bool m_Shown = false;            // owner's mark: counted among its shown objects
    unsigned long m_Pass = 0;        // owner's mark (the last filter pass that kept it)

    // After its texts were read again: its sort value and width follow.
    void TextsChanged()
    {
        m_KeyGeneration = 0;
        m_SpareGeneration = 0;
        m_Measured = false;
    }

private:
    friend class pqVirtualObjectList;
    // The value the row sorts by under the current sort column.
    struct SortKey
    {
        enum Kind
        {
            Missing,  // the object has no property of that label
            Text,     // a plain text property: compared here, as it compares
            Other,    // any other kind: its own comparison
        };
        Kind m_Kind = Missing;
        // Enough of the value to order most pairs without the text: for
        // numbers the value; for other texts the first characters before
        // the digits that end it (16 bits each, 0 past them) and the value
        // of those digits.
        struct Lead
        {
            enum Fast : unsigned char
            {
                FastNone,  // compare in full
                FastNumber,
                FastText,
            };
            Fast m_Fast = FastNone;
            bool m_PlainFits = false;  // all characters before the digits are in m_Prefix
            bool m_DigitsFit = false;  // m_DigitValue holds the digits' value
            unsigned long long m_Prefix[2] = {0, 0};
            unsigned long long m_DigitValue = 0;
            size_t m_DigitCount = 0;
            double m_Number = 0;
        };
        Lead m_Lead;
        pqProperty* m_Property = nullptr;
        std::wstring m_Text;
        size_t m_DigitsFrom = 0;  // start of the run of digits that ends the text
        bool m_IsNumber = false;
        double m_Number = 0;
    };
    SortKey m_Key;
    unsigned long m_KeyGeneration = 0;  // 0: not read
    // The value under the column sorted by before, for going back to it.
    SortKey m_SpareKey;
    unsigned long m_SpareGeneration = 0;
    size_t m_Index = 0;                 // position, valid below m_IndexValidTo
public:
    bool m_Selected = false;  // as the toolkit shows it (or will, once shown)

private:
    bool m_OutOfPlace = false;          // not yet placed in the kept order
    bool m_Measured = false;            // column 0 text measured
    bool m_Taken = false;               // being taken out
};

// The object list as a virtual report list over a cache of rows: the
// toolkit asks for the texts of the rows it draws, rows are found by object
// through a hash, and the sort order is kept, so that a single row added,
// changed or removed costs little however many rows there are. Sorting,
// selection and the mouse and keyboard rules are those of the object list.
class pqVirtualObjectList : public pqBaseListPropertyGrid
{
public:
    pqVirtualObjectList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
    ~pqVirtualObjectList() override;

    size_t GetRowCount() const { return m_Rows.size(); }
    pqListRow* GetRow(long row) const;
    // By address only: the object is never called (it may be in its destructor).
    pqListRow* FindRowOf(const void* object) const;
    bool HasRow(const void* object) const { return m_ByObject.count(object) != 0; }

    // Appends a row at the end; it takes its sorted place at the next sort.
    // Shown with the next ShowRows, selected as its m_Selected says (set it
    // from the object). False when the object already has a row.
    bool AppendRow(std::unique_ptr<pqListRow> row);
    // Rewrites a row's texts and icons (its colours stay) and reads its sort
    // value again at the next sort.
    void UpdateRow(long row, std::vector<wxString> texts, std::vector<int> images);
    // Removes the rows of the objects (ignoring objects without a row); with
    // deselectFirst a selected object is deselected with notification first,
    // in the order given.
    void RemoveRows(const std::vector<pqObjectWithProperties*>& objects, bool deselectFirst);
    // Removes every row; deselects nothing.
    void RemoveAllRows();
    // Brings the toolkit's item count, selection and drawing up to the rows.
    void ShowRows();
    // Selects or deselects a row as the toolkit does (the selection events go
    // out, and through them the object's selection).
    void SelectRow(long row, bool select);
    bool IsRowSelected(long row) const;

    // Column 0 is widened to the widest text of its measured rows plus 5;
    // rows are measured when added one by one and when they come into view.
    void SetFirstColumnMeasure(std::function<int(const wxString&)> measure) { m_Measure = std::move(measure); }
    void MeasureRows(long from, long to);
    // Rows added one at a time measure themselves at once.
    void MeasureRow(long row) { MeasureRows(row, row); }

    // Raised whenever the list destroys rows (a row taken out and handed over
    // lives on): pointers to rows kept since stay valid while it holds.
    unsigned long GetDroppedSerial() const { return m_DroppedSerial; }

    // How many full sorts ran (for tests and benchmarks).
    unsigned long GetFullSortCount() const { return m_FullSorts; }

    // pqBaseListPropertyGrid
    pqObjectWithProperties* GetRowObject(long row) const override;
    long FindObjectRow(const pqObjectWithProperties* object) const override;
    void SortByColumn(int column, bool ascending) override;
    bool RemoveItem(long row, bool deselectFirst) override;
    void ClearFocus() override;
    void OnItemSelected(wxListEvent& event) override;
    void OnItemDeselected(wxListEvent& event) override;
    void OnMouseDown(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool DeleteColumn(int column) override;

    // The toolkit's virtual list
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

    // Compares two rows' values as the object list compares their properties.
    static int CompareKeys(const pqListRow& a, const pqListRow& b);
    // The same, deciding most pairs on the keys' leading parts.
    static int CompareRows(const pqListRow& a, const pqListRow& b);
    // -1, 0 or 1 where the leading parts decide, otherwise 2.
    static int CompareLeads(const pqListRow::SortKey::Lead& a, const pqListRow::SortKey::Lead& b);

    // Takes the rows of the objects out (as RemoveRows) and hands them over.
    std::vector<std::unique_ptr<pqListRow>> TakeRows(const std::vector<pqObjectWithProperties*>& objects,
                                                     bool deselectFirst);
    // Takes out every row whose m_Pass is not the given mark, in row order,
    // deselecting nothing, and appends them to 'taken'.
    void TakeUnmarkedRows(unsigned long pass, std::vector<std::unique_ptr<pqListRow>>& taken);
    // Every row, for a walk by the owner.
    const std::vector<std::unique_ptr<pqListRow>>& GetRows() const { return m_Rows; }

private:
    void OnCacheHint(wxListEvent& event);
    // The toolkit's current row moved: after a key without Ctrl or Shift,
    // that row becomes the whole selection.
    void OnItemFocused(wxListEvent& event);
    // Deselects every selected row but the given one, with their objects.
    void DeselectAllBut(long keep);
    long IndexOf(const pqListRow* row) const;
    // Compacts the rows from 'start' on, moving those 'leaves' picks (after
    // it has cleared its own marks on them) to 'taken', in row order; then
    // redraws from the first row taken. Answers whether any row was taken.
    template <class Leaves>
    bool SweepRows(size_t start, Leaves leaves, std::vector<std::unique_ptr<pqListRow>>& taken);
    void Invalidate(size_t from);
    void ReadKey(pqListRow& row);
    // Makes the row's key that of the current sort column.
    void EnsureKey(pqListRow& row);
    void FullSort(bool ascending);
    // Stable sort by the current keys (read already).
    static void SortRows(std::vector<std::unique_ptr<pqListRow>>& rows, bool ascending);
    void PlaceOutOfPlaceRows(bool ascending);
    // Makes the toolkit's selection of rows from 'from' on match the rows'.
    void SyncSelection(size_t from);
    void SetToolkitSelection(size_t row, bool select);
    void SetRowSelected(pqListRow& row, bool select);
    // Picks up selection changes the toolkit made without telling (ranges).
    void ReconcileSelection();
    void ScheduleReconcile();

    std::vector<std::unique_ptr<pqListRow>> m_Rows;
    std::unordered_map<const void*, pqListRow*> m_ByObject;
    mutable size_t m_IndexValidTo = 0;
    size_t m_SyncFrom = 0;  // the toolkit's selection may differ from here on
    std::vector<char> m_ToolkitSelected;  // per toolkit item
    size_t m_ToolkitCount = 0;
    bool m_Quiet = false;  // our own selection changes: no events passed on
    bool m_ReconcilePending = false;
    // The key being handled has neither Ctrl nor Shift; cleared once the
    // toolkit has handled it.
    bool m_PlainKey = false;

    // The kept order: valid while every row not out of place follows it.
    bool m_OrderValid = false;
    bool m_OrderAscending = true;
    wxString m_OrderLabel;
    unsigned long m_KeyGeneration = 1;
    unsigned long m_LastGeneration = 1;
    std::map<wxString, unsigned long> m_LabelGenerations;  // per sort column label
    size_t m_OutOfPlace = 0;
    size_t m_AppendedTail = 0;  // out-of-place rows appended at the end, in a block
    size_t m_SelectedRows = 0;
    unsigned long m_FullSorts = 0;
    unsigned long m_DroppedSerial = 0;

    std::function<int(const wxString&)> m_Measure;
    int m_WidestFirst = 0;
};
