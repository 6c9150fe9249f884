/*
 * Builds and reads the partial node file. Build makes a document whose root holds a "NetworkItems"
 * section with the pool's selected network items that pass IsRVTNode. ToBytes serialises that
 * document through the show file writer. Load hands each "NetworkItems" element under a root to
 * LoadNetworkItemsFromXml.
 */
#include "common/ShowFile/PartialFile.h"

#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/ShowFile.h"

#include <wx/xml/xml.h>

namespace tbPartialFile
{
std::unique_ptr<wxXmlDocument> Build(pqPool* pool)
{
    auto document = std::make_unique<wxXmlDocument>();
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tembra"));
    root->AddAttribute(wxT("version"), wxT("4.0"));
    document->SetRoot(root);
    auto* section = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    // With no pool the document still has the root and an empty section.
    if (!pool)
        return document;
    pqObjectWithPropertiesPool selected;
    pool->GetSelected(&selected, wxString());
    pqObjectWithPropertiesPool nodes;
    // Only selected objects that are network items and pass IsRVTNode are kept; the rest of the
    // selection is dropped.
    for (pqObjectWithProperties* object : selected)
        if (auto* item = dynamic_cast<tbNetworkItem*>(object))
            if (item->IsRVTNode())
                nodes.Append(object);
    pqObjectWithProperties::SaveObjectsToXml(section, nodes);
    // A node's name can come from the network; a control character in it
    // would give a file that cannot be read again.
    tbShowFileWriter::MakeWritable(root);
    return document;
}

std::string ToBytes(pqPool* pool)
{
    return tbShowFileWriter::ToBytes(*Build(pool));
}

void Load(wxXmlNode* root, pqPool* pool)
{
    if (!root)
        return;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == wxT("NetworkItems"))
            LoadNetworkItemsFromXml(child, true, pool);
}
}  // namespace tbPartialFile
