#pragma once
// Stand-in of the softpatch channel dialog: the controls the softpatch
// editor reads after OK, under their ids, and nothing of their behaviour.
//   6000 "Fixed Value" check box, 6002 value spin, 6003 "Auto Increment"
//   radio box (0 Decrement, 1 Same, 2 Increment), 6004 loop spin,
//   6005 repeat spin; Cancel and OK end it with 5101 and 5100.
#include "common/Dialogs/BaseDialog.h"

class tbSoftpatchChannelDialog : public tbBaseDialog
{
public:
    // channel: the first value, -1 for none.
    tbSoftpatchChannelDialog(wxWindow* parent, int channel, const wxString& title);
};
