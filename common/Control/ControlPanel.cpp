#include "common/Control/ControlPanel.h"

#include "Library/Dialogs/SharedLook.h"

tbControlPanel::tbControlPanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    SetDarkBackground(this);
}
