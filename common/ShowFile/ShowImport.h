#pragma once
// Adding the objects of chosen sections of another show file to the open
// show. Each section goes to the reader the open uses (the table of
// ShowSections.cpp), so a kind is imported as soon as it can be opened.
#include "common/ShowFile/ShowFile.h"

#include <wx/arrstr.h>

#include <unordered_set>
#include <vector>

class pqObjectWithProperties;

// One choice of the import: the label of its check box and the section it
// takes.
struct tbImportBox
{
    const wxChar* m_Label;
    const wxChar* m_Section;
};

class tbShowImport
{
public:
    // The eight choices, top to bottom. The VLANs and the arrangement of the
    // window are never imported.
    static const std::vector<tbImportBox>& GetBoxes();

    // Reads the file and hands every child of its root that is one of the
    // given sections (names of GetBoxes) to the section's reader, in
    // document order, inside one bulk change of the context's pool; only the
    // root's name is checked, not its version. Nothing changes when the file
    // is missing, unreadable or no show file; the error says which.
    // Images resolve their files against the imported file's folder, and
    // the tools' scene and group numbers follow the imported scenes and
    // groups when these move on to free numbers.
    static tbShowReadResult Import(const wxString& path, tbShowContext& context, const wxArrayString& sections);

private:
    // The tools the import added (objects of the pool not in before) take
    // the numbers that the scenes and groups of the same import were given.
    static void FollowRenumbering(wxXmlNode* root, const wxArrayString& taken, pqPool& pool,
                                  const std::unordered_set<pqObjectWithProperties*>& before);
};
