#pragma once
// The softpatch editor's pattern selection: blocks of channels with gaps,
// repeated, between a first and a last output channel. A new dialog is made
// for every use; it writes nothing, the editor reads the five values after OK.
#include "common/Dialogs/BaseDialog.h"

class wxSpinCtrl;

class tbSoftpatchSelectDialog : public tbBaseDialog
{
    wxDECLARE_DYNAMIC_CLASS(tbSoftpatchSelectDialog);

public:
    tbSoftpatchSelectDialog();
    tbSoftpatchSelectDialog(wxWindow* parent, const wxString& title);
    ~tbSoftpatchSelectDialog() override;

    wxSpinCtrl* m_ChannelsSpin = nullptr;  // "Channels:" 1..512
    wxSpinCtrl* m_SkipSpin = nullptr;      // "Skip:" 0..512
    wxSpinCtrl* m_RepeatSpin = nullptr;    // "Repeat:" 1..512
    wxSpinCtrl* m_BeginSpin = nullptr;     // "Begin:" 1..512
    wxSpinCtrl* m_EndSpin = nullptr;       // "End:" 1..512, first 512
};
