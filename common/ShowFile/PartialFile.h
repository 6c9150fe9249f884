#pragma once
// The partial node file: a show file holding only a "NetworkItems" section
// with the selected native nodes and switches, so their configuration can be
// brought into a show again and sent to the devices.
#include <wx/string.h>

#include <memory>
#include <string>

class pqPool;
class wxXmlDocument;
class wxXmlNode;

namespace tbPartialFile
{
// The document of the pool's selected native nodes and switches, in pool
// order (an empty section when none is selected).
std::unique_ptr<wxXmlDocument> Build(pqPool* pool);
std::string ToBytes(pqPool* pool);
// Every "NetworkItems" child of the root, merged into the pool: a native
// node of the same item type and ID takes the settings and is programmed,
// the others are added. A whole show file is read the same way.
void Load(wxXmlNode* root, pqPool* pool);
}  // namespace tbPartialFile
