/*
 * Builds log rows from a message, its sender's properties and a time, and keeps them in a deque
 * that Add fills at the back and trims at the front. At counts from the back, so index 0 is the
 * newest row and ExportText runs newest first.
 */
#include "common/App/LogRows.h"

#include "Library/Dialogs/SavePath.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

tbLogRow tbLogRows::MakeRow(const wxString& message, const pqObjectWithProperties* sender, const wxDateTime& when)
{
    tbLogRow row;
    row.m_Message = message;
    if (sender)
    {
        if (pqProperty* p = sender->FindProperty(wxT("GenericName")))
            row.m_Sender = p->GetValueAsString();
        if (pqProperty* p = sender->FindProperty(wxT("GenericDescription")))
            row.m_Type = p->GetValueAsString();
        // Checked only after GenericDescription is read, so a sender without that property keeps
        // an empty kind and never takes the model name.
        if (row.m_Type == wxT("Network Item"))
        {
            const wxString model = sender->GetValueText(wxT("GenericItem Type"));
            if (!model.empty() && model != wxT("Unknown"))
                row.m_Type = model;
        }
    }
    row.m_Time = when.Format(wxT("%c"));
    return row;
}

void tbLogRows::Add(const tbLogRow& row)
{
    m_Rows.push_back(row);
    while (m_Rows.size() > ms_MaxRows)
        m_Rows.pop_front();
}

wxString tbLogRows::ExportLine(const tbLogRow& row)
{
    return row.m_Message + wxT(" ") + row.m_Type + wxT(" '") + row.m_Sender + wxT("' on ") + row.m_Time + wxT("\n");
}

std::string tbLogRows::ExportText() const
{
    std::string out;
    for (size_t i = 0; i < Count(); ++i)
        out += ExportLine(At(i)).utf8_string();
    return out;
}

wxString tbLogRows::ExportPath(const wxString& chosen)
{
    return pqWithExtension(chosen, wxT(".txt"));
}
