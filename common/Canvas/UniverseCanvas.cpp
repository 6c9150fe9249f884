#include "common/Canvas/UniverseCanvas.h"

#include "Library/Dialogs/SharedLook.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbUniverseCanvas, wxPanel);

tbUniverseCanvas::tbUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& caption, tbUniverse* universe)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption), m_Universe(universe)
{
    SetDarkBackground(this);
}
