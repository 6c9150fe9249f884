#pragma once
// The tool bar pane: the fixed buttons of the main frame and the user tools.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

class wxPanel;
class wxBitmapButton;
class tbToolObject;

struct tbToolBarEntry
{
    int m_Id = -1;
    wxString m_Label;
    wxBitmap m_Bitmap;
    bool m_State = true;  // on = enabled
    wxColour m_OnColour;
    wxColour m_OffColour;
    int m_Number = -1;
    bool m_Hidden = false;
    tbToolObject* m_Tool = nullptr;  // a user tool's button; null for the fixed buttons
    wxPanel* m_Panel = nullptr;
    wxBitmapButton* m_Button = nullptr;
};

class tbToolBar : public wxScrolledWindow
{
public:
    tbToolBar(wxWindow* parent, wxWindowID id);

    void AddButton(int id, const wxString& label, const wxBitmap& bitmap, bool state, const wxColour& onColour, const wxColour& offColour,
                   int number);
    // Appends a button for a user tool and marks the bar for a rebuild.
    void AddTool(tbToolObject* tool);
    // Takes out every button of the tool (before the tool is deleted) and
    // marks the bar.
    void RemoveTool(const tbToolObject* tool);
    tbToolBarEntry* FindButton(int id);
    // The numbers of the hidden tool buttons, in button order; fixed buttons
    // and tools without a number are never listed.
    std::vector<int> GetHiddenToolNumbers() const;
    // Hides every tool button with that number (the bar is not rebuilt here).
    void HideTool(int number);
    // The height the bar needs to show every button at the given width.
    int GetHeightForWidth(int width);
    void SetButtonState(int id, bool on);
    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    void RebuildIfDirty();
    size_t GetEntryCount() const { return m_Entries.size(); }
    tbToolBarEntry* GetEntry(size_t i) { return m_Entries[i].get(); }

private:
    void Rebuild();
    void Paint(tbToolBarEntry& e);

    std::vector<std::unique_ptr<tbToolBarEntry>> m_Entries;
    bool m_Dirty = false;
};
