#pragma once
// The small borderless question of the softpatch editor's source buttons:
// a source channel with its step from row to row, or one fixed level, for the
// selected rows. It writes nothing itself; after OK the caller reads the
// controls and fills its rows.

#include "common/Dialogs/BaseDialog.h"

#include <cstdint>

class wxCheckBox;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;
class wxUpdateUIEvent;

class tbSoftpatchChannelDialog : public tbBaseDialog
{
public:
    enum
    {
        ID_FIXED_VALUE = 6000,
        ID_VALUE_LABEL = 6001,
        ID_VALUE = 6002,
        ID_AUTO_INCREMENT = 6003,
        ID_LOOP = 6004,
        ID_REPEAT = 6005
    };
    // Selections of the "Auto Increment" radio box.
    enum
    {
        STEP_DECREMENT = 0,
        STEP_SAME = 1,
        STEP_INCREMENT = 2
    };

    tbSoftpatchChannelDialog();
    // channel: 1-based first channel; -1 (as u32) for none.
    tbSoftpatchChannelDialog(wxWindow* parent, uint32_t channel, const wxString& title);

    // What the caller reads after OK.
    bool IsFixedValue() const;
    int GetValue() const;
    int GetStepKind() const;
    int GetLoop() const;
    int GetRepeat() const;

    void OnFixedValue(wxUpdateUIEvent& event);

    wxSpinCtrl* m_ValueCtrl = nullptr;
    wxSpinCtrl* m_LoopCtrl = nullptr;
    wxSpinCtrl* m_RepeatCtrl = nullptr;
    wxCheckBox* m_FixedValueCheck = nullptr;
    wxRadioBox* m_AutoIncrementRadio = nullptr;
    wxStaticText* m_ValueLabel = nullptr;
    wxStaticText* m_LoopLabel = nullptr;
    wxStaticText* m_RepeatLabel = nullptr;

private:
    void OnFixedValueToggled(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(tbSoftpatchChannelDialog);
    wxDECLARE_EVENT_TABLE();
};
