#include "common/Control/ControlPanel.h"

#include "common/StandIns/SharedLook.h"

tbControlPanel::tbControlPanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    SetDarkBackground(this);
}
