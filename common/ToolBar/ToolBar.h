#pragma once
// The tool bar pane: a grid of large buttons, each an image with a coloured
// label under it. The main frame's fixed commands come first, one button per
// user tool after them. Changes mark the bar; the main timer rebuilds a
// marked bar once a second.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

class wxBitmapButton;
class wxContextMenuEvent;
class wxMenu;
class wxStaticText;
class tbToolObject;

struct tbToolBarEntry
{
    int m_Id = -1;  // the main-window command of a fixed button; -1 for a tool
    wxBitmapButton* m_Button = nullptr;  // the bar's window, while built
    wxStaticText* m_LabelCtrl = nullptr;
    wxColour m_OnColour;
    wxColour m_OffColour;
    wxBitmap m_Bitmap;
    wxString m_Label;
    bool m_On = true;
    bool m_Shown = true;
    int m_Number = -1;  // a fixed button's number in saved layouts; -1 for a tool
    tbToolObject* m_Tool = nullptr;  // owned by the pool; null for a fixed button
};

using tbToolList = std::vector<std::unique_ptr<tbToolBarEntry>>;

class tbToolBar : public wxScrolledWindow
{
    wxDECLARE_DYNAMIC_CLASS(tbToolBar);

public:
    // Context-menu commands (the fixed buttons' Show items use their own ids).
    enum
    {
        ID_DELETE_TOOL = 6000,
        ID_EDIT_TOOL = 6001,
        ID_ADD_TOOL = 6002,
        ID_SHOW_UPDATE_PROPERTIES = 6003,
    };
    // A cell is 70 pixels wide with 10 between cells.
    static const int kCellWidth = 70;
    static const int kCellGap = 10;

    tbToolBar();
    tbToolBar(wxWindow* parent, wxWindowID id);
    ~tbToolBar() override;

    // A fixed button of the main frame.
    void AddButton(int id, const wxString& label, const wxBitmap& bitmap, bool on, const wxColour& onColour, const wxColour& offColour,
                   int number);
    // A button for a tool of the pool. The entry goes when the tool is
    // deleted, whatever deletes it.
    void AddTool(tbToolObject* tool);
    // The tool entries at the end of the list.
    void RemoveTools();
    // Takes out every button of the tool (it goes anyway when the tool is
    // deleted) and marks the bar.
    void RemoveTool(tbToolObject* tool);
    tbToolBarEntry* FindButton(int id);
    void SetButtonState(int id, bool on);
    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    // Rebuilds a marked bar, unless a button's or the menu's event is being
    // handled (a tool may be asking a modal question): the mark then stays.
    void RebuildIfDirty();
    void BuildButtons();
    // The numbers of the hidden fixed buttons, in list order.
    std::vector<int> GetHiddenToolNumbers() const;
    // Hides every fixed button with that number; the caller marks the bar.
    void HideTool(int number);
    // Shows every fixed button again (a show's layouts then hide theirs).
    void ShowAllButtons();
    // The height the bar needs to show every button at the given width.
    int GetHeightForWidth(int width);
    // Cells per row at a bar width.
    static int CellsPerRow(int width) { return width + kCellGap < 0 ? 0 : (width + kCellGap) / (kCellWidth + kCellGap); }

    size_t GetEntryCount() const { return m_Entries.size(); }
    tbToolBarEntry* GetEntry(size_t i) { return m_Entries[i].get(); }
    // Rows of the grid at the last rebuild.
    int GetRowCount() const { return m_Rows; }

    // The context menu for a request at that screen position (the caller
    // owns it); sets the context tool.
    wxMenu* BuildContextMenu(const wxPoint& screenPosition);
    tbToolObject* GetContextTool() const { return m_ContextTool; }

    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnRightClick(wxContextMenuEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnDeleteTool();
    void OnEditTool();
    void OnAddTool();
    void ShowUpdatePropertiesDialog();

private:
    void Init();
    void ForgetTool(const tbToolObject* tool);
    void OnToolDeleted(wxObject* tool);
    // Hears the tools' notices; a window would pass the other notices of a
    // tool up to the main frame.
    class ToolListener : public wxEvtHandler
    {
    public:
        explicit ToolListener(tbToolBar* bar) : m_Bar(bar) {}
        bool ProcessEvent(wxEvent& event) override;

    private:
        tbToolBar* m_Bar;
    };
    ToolListener m_Listener{this};
    void Paint(tbToolBarEntry& e);

    tbToolList m_Entries;
    tbToolObject* m_ContextTool = nullptr;
    bool m_Dirty = false;
    // Handlers of the bar's buttons and menu under way: no rebuild destroys
    // a window whose event is still being handled.
    int m_Busy = 0;
    int m_Rows = 0;
    wxWindow* m_Inner = nullptr;
    // The size the grid was made for, and a rebuild under way: the rebuild's
    // own layout (scroll bars coming or going) sends size events.
    wxSize m_BuiltSize;
    bool m_Building = false;

    wxDECLARE_EVENT_TABLE();
};
