#pragma once
// The softpatch editor of one DMX output port of a native node: per output
// channel, which channel of the port's primary, secondary and tertiary
// universe (or which fixed level) feeds it and how the sources merge; for a
// port in Dual Custom mode the two channel offsets and the merge types.
//
// The editor keeps pointers to the port's own tables, offsets and flex values
// and writes them at once; only the flex options are written back when the
// window closes. It owns none of them: the port that opened it calls
// DetachPort() before the tables go (the port, its node or the show), and
// the editor then drops every pointer and closes.
//
// Four variants, by constructor: dual custom (two offsets, merge table), dual
// (two tables, LTP), flex (two tables, Flex options) and triple (three tables).
#include "common/Dialogs/BaseDialog.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class tbUniverse;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListCtrl;
class wxMenu;
class wxSpinCtrl;
class wxSpinEvent;
class wxUpdateUIEvent;

class tbSoftpatchDialog : public tbBaseDialog
{
    wxDECLARE_DYNAMIC_CLASS(tbSoftpatchDialog);

public:
    tbSoftpatchDialog();
    // Dual custom: the port's Primary Offset and Secondary Offset, merge table.
    tbSoftpatchDialog(wxWindow* parent, const wxString& title, int& primaryOffset, int& secondaryOffset, int* merge);
    // Flex: tables and the port's flex mode, universe ID and type, channel.
    tbSoftpatchDialog(wxWindow* parent, const wxString& title, int* primary, int* secondary, int* merge, int* flexMode,
                      int* flexUniverseId, int* flexUniverseType, int* flexChannel);
    // Dual.
    tbSoftpatchDialog(wxWindow* parent, const wxString& title, int* primary, int* secondary, int* merge);
    // Triple.
    tbSoftpatchDialog(wxWindow* parent, const wxString& title, int* primary, int* secondary, int* tertiary, int* merge);
    ~tbSoftpatchDialog() override;

    // ---- display (rows, labels)
    void FillChannelList(wxBoxSizer* sizer, wxWindow* parent);
    void UpdateRow(int row);

    // Fills the labels of one source column (0, 1, 2) from the fixtures
    // patched to the universe, through the label provider; nothing for no
    // universe or no provider. Rewrites every row.
    void SetPatchLabels(tbUniverse* universe, int column);
    // Fills 512 labels (index = source channel - 1) from the fixtures patched
    // to a universe; false when it gives none.
    using LabelProvider = std::function<bool(const tbUniverse* universe, wxArrayString& labels)>;
    static void SetLabelProvider(LabelProvider provider);
    // Labels of a column, null for another column number.
    wxString* GetLabels(int column);

    // ---- flex options
    void ReadFlexUniverse(int* id, int* type);
    int GetFlexMode() const;
    int GetFlexChannel() const;

    // ---- commands
    void AssignSource(int column, bool fixed, int value, int increment, int loop, int repeat);
    void SetMergeType(int code);
    void InvertSelection();
    void SelectByParameter(const wxString& name, int column);
    void SelectPattern(int channels, int skip, int repeat, int begin, int end);
    void SelectAll();
    void ClearSelection();
    void LoadTemplate();
    void SaveTemplate();
    // Template work once the path is known; the save reports a failure.
    void LoadTemplateFrom(const wxString& path);
    bool SaveTemplateTo(const wxString& path);

    // The menus the Select and Merge Type buttons open, built anew each time.
    wxMenu* MakeSelectMenu();
    wxMenu* MakeMergeMenu();

    // The port, its node or the show goes: every pointer into the port is
    // dropped at once (no later command or close writes anything) and the
    // window is destroyed.
    void DetachPort();
    bool IsDetached() const { return m_Detached; }

    // The rows selected, ascending.
    std::vector<int> GetSelectedRows() const;

    wxListCtrl* m_List = nullptr;
    bool m_DualCustom = false;
    int m_PortType = 1;
    int* m_PrimaryOffset = nullptr;
    int* m_SecondaryOffset = nullptr;
    int* m_FlexMode = nullptr;
    int* m_FlexUniverseId = nullptr;
    int* m_FlexUniverseType = nullptr;
    int* m_FlexChannel = nullptr;
    int* m_Primary = nullptr;
    int* m_Secondary = nullptr;
    int* m_Tertiary = nullptr;
    int* m_Merge = nullptr;
    wxString* m_PrimaryLabels = nullptr;
    wxString* m_SecondaryLabels = nullptr;
    wxString* m_TertiaryLabels = nullptr;
    wxChoice* m_FlexModeChoice = nullptr;
    wxComboBox* m_FlexUniverseCombo = nullptr;
    wxSpinCtrl* m_PrimaryOffsetSpin = nullptr;
    wxSpinCtrl* m_SecondaryOffsetSpin = nullptr;
    wxSpinCtrl* m_FlexChannelSpin = nullptr;
    wxCheckBox* m_ViewParameters = nullptr;

private:
    void Build();
    void AddFlexOptions(wxBoxSizer* sizer);
    void WriteFlexValues();
    void PlaceOverButton(wxDialog* dialog, int buttonId);
    void RunSourceButton(int column, int buttonId);
    void RunAdvancedSelect();
    void UpdateAllRows();
    bool IsFlexVariant() const { return m_PortType == 2 && !m_DualCustom; }

    void OnButton(wxCommandEvent& event);
    void OnViewParameters(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnOffsetSpin(wxSpinEvent& event);
    void OnOffsetText(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnOffset(int id);

    bool m_Detached = false;

    wxDECLARE_EVENT_TABLE();
};
