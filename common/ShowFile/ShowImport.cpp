#include "common/ShowFile/ShowImport.h"

#include <wx/xml/xml.h>

const std::vector<tbImportBox>& tbShowImport::GetBoxes()
{
    static const std::vector<tbImportBox> boxes = {
        {wxT("Universes"), wxT("Universes")}, {wxT("Network Items"), wxT("NetworkItems")},
        {wxT("Fixtures"), wxT("Fixtures")},   {wxT("Groups"), wxT("Groups")},
        {wxT("Layouts"), wxT("Layouts")},     {wxT("Tools"), wxT("Tools")},
        {wxT("Scenes"), wxT("Scenes")},       {wxT("DrawObjects"), wxT("DrawObjects")},
    };
    return boxes;
}

tbShowReadResult tbShowImport::Import(const wxString& path, tbShowContext& context, const wxArrayString& sections)
{
    tbShowReadResult read = tbShowFileReader::Read(path, true);
    if (!read.Ok())
        return read;
    // Only sections that have a box, whatever the caller names.
    wxArrayString taken;
    for (const tbImportBox& box : GetBoxes())
        if (sections.Index(box.m_Section) != wxNOT_FOUND)
            taken.Add(box.m_Section);
    tbShowContext import = context;
    import.m_Sections = &taken;
    import.m_Progress = nullptr;
    // What the library does not know stays in the imported file: the open
    // show keeps only what its own file held.
    import.m_KeptFixtures = nullptr;
    tbShowFileReader::Load(read.m_Document->GetRoot(), import);
    read.m_Document.reset();
    return read;
}
