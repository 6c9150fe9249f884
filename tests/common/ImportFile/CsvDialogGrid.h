#pragma once
// Reading the CSV import dialog's grid: which rows are shown as skipped.
#include "common/ImportFile/ImportCSV.h"

#include <wx/grid.h>

#include <string>

inline wxColour RowColour(tbImportCSV& dialog, int row)
{
    wxGridCellAttr* attribute = dialog.m_Grid->GetTable()->GetAttr(row, 0, wxGridCellAttr::Any);
    if (!attribute)
        return wxNullColour;
    const wxColour colour = attribute->HasBackgroundColour() ? attribute->GetBackgroundColour() : wxNullColour;
    attribute->DecRef();
    return colour;
}

// 'g' for each grey (skipped) row, '.' for the others.
inline std::string GreyRows(tbImportCSV& dialog)
{
    std::string rows;
    for (int r = 0; r < dialog.m_Grid->GetNumberRows(); ++r)
        rows += RowColour(dialog, r) == wxColour(100, 100, 100) ? 'g' : '.';
    return rows;
}
