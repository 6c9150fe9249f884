#pragma once
// Small helpers of the show-object tests: XML texts in and out, and the
// pool's notices as codes.
#include "Library/Object/Pool.h"

#include <wx/event.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

namespace tbtest
{
// The text as a document, or null when it is no XML.
inline std::unique_ptr<wxXmlDocument> ParseXml(const std::string& text)
{
    auto doc = std::make_unique<wxXmlDocument>();
    wxStringInputStream in(wxString::FromUTF8(text.c_str()));
    if (!doc->Load(in))
        return nullptr;
    return doc;
}

// The element (which the document takes over) as one line of text, past
// the declaration.
inline std::string XmlText(wxXmlNode* root)
{
    wxXmlDocument doc;
    doc.SetRoot(root);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    std::string text(out.GetString().utf8_str());
    return text.substr(text.find("?>") + 2);
}

// Records the codes of the pool notices it hears.
class PoolCodes : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == pqEVT_POOL_CHANGED)
            codes.push_back(static_cast<wxCommandEvent&>(event).GetInt());
        return true;
    }
    std::vector<int> codes;
};
}  // namespace tbtest
