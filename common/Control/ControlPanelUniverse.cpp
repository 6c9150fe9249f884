#include "common/Control/ControlPanelUniverse.h"

tbControlPanelUniverse::tbControlPanelUniverse(wxWindow* parent, tbUniverse* universe)
    : wxPanel(parent, wxID_ANY), m_Universe(universe)
{
}
