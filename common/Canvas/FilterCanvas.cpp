#include "common/Canvas/FilterCanvas.h"

#include "Library/Dialogs/SharedLook.h"

tbFilterCanvas::tbFilterCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), m_Pool(pool), m_Filter(filter)
{
    SetDarkBackground(this);
}
