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
    // The size it needs in the bold font, not the one it was made with (the
    // toolkit measures the new font only later).
    label->SetMinSize(label->GetTextExtent(text.empty() ? wxString(wxT("Xg")) : text));
    return label;
}
}  // namespace

wxStaticText* tbMakePageLabel(wxWindow* parent, const wxString& text)
{
    return MakeLabel(parent, text, 0);
}

wxStaticText* tbMakePageText(wxWindow* parent, int id, const wxString& text)
{
    auto* label = new wxStaticText(parent, id, text);
    label->SetFont(MakeBoldFont(10));
    SetGreyForeground(label);
    return label;
}

void tbSetPageLabel(wxStaticText* label, const wxString& text)
{
    if (label->GetLabel() == text)
        return;
    label->SetLabel(text);
    label->SetMinSize(label->GetTextExtent(text));
}

wxStaticText* tbMakePageTitle(wxWindow* parent)
{
    // The page's width, the name centred in it: a new name needs no layout.
    wxStaticText* title = MakeLabel(parent, wxString(), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    title->SetMinSize(wxSize(-1, title->GetMinSize().GetHeight()));
    return title;
}
