#pragma once
// The grey bold 10-point texts of the control-panel pages: their titles and
// row labels.
#include <wx/string.h>

class wxStaticText;
class wxWindow;

wxStaticText* tbMakePageLabel(wxWindow* parent, const wxString& text);
// Such a text with an id of the caller's and the toolkit's own sizing (for
// texts of several lines).
wxStaticText* tbMakePageText(wxWindow* parent, int id, const wxString& text);
// A new text for such a label, with the room it needs.
void tbSetPageLabel(wxStaticText* label, const wxString& text);
// A page's title: the name of its object, centred; added to the page's
// sizer expanded.
wxStaticText* tbMakePageTitle(wxWindow* parent);
