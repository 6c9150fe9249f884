#pragma once
// A value typed into a row of the property grid the way keys type it: the
// row's editor holds it, Enter is not pressed.
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "support/TestSupport.h"

#include <wx/app.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include <string>

namespace tbtest
{
// Waits for the grid's rows (they follow a selection on its timer), then
// types text into the editor of the row of that label. Empty on success,
// else what went wrong.
inline std::string TypeIntoGridRow(pqPropertyGrid* grid, const wxString& label, const wxString& text)
{
    for (int i = 0; i < 40 && grid->IsRefillPending(); ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents(50);
    }
    wxPGProperty* row = grid->GetPropertyByLabel(label);
    if (!row)
        return "no row \"" + label.utf8_string() + "\"";
    if (!grid->SelectProperty(row, true))
        return "the row \"" + label.utf8_string() + "\" took no selection";
    auto* editor = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    if (!editor)
        return "the row \"" + label.utf8_string() + "\" has no text editor";
    editor->SetValue(text);  // its text event marks the value typed
    if (!grid->IsEditorsValueModified())
        return "the grid took nothing typed";
    return std::string();
}
}  // namespace tbtest
