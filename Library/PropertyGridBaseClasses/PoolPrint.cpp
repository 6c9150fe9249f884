#include "Library/PropertyGridBaseClasses/PoolPrint.h"

void pqPoolPrint::Print(wxWindow*, const wxString&, const wxString&, pqObjectWithPropertiesPool&, bool, bool)
{
    // Printing is not available in this build yet.
}
