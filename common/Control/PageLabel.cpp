#include "common/Control/PageLabel.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/stattext.h>

namespace
{
wxStaticText* MakeLabel(wxWindow* parent, const wxString& text, long style)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, style);
    SetGreyForeground(label);
    label->SetFont(MakeBoldFont(10));
    return label;
}
}  // namespace

wxStaticText* tbMakePageLabel(wxWindow* parent, const wxString& text)
{
    return MakeLabel(parent, text, 0);
}

wxStaticText* tbMakePageTitle(wxWindow* parent)
{
    return MakeLabel(parent, wxString(), wxALIGN_CENTRE_HORIZONTAL);
}
