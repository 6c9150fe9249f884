#pragma once
// The tool bar pane: the fixed buttons of the main frame and the user tools.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

class wxPanel;
class wxBitmapButton;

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
    wxPanel* m_Panel = nullptr;
    wxBitmapButton* m_Button = nullptr;
};

class tbToolBar : public wxScrolledWindow
{
public:
    tbToolBar(wxWindow* parent, wxWindowID id);

    void AddButton(int id, const wxString& label, const wxBitmap& bitmap, bool state, const wxColour& onColour, const wxColour& offColour,
                   int number);
    tbToolBarEntry* FindButton(int id);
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
