/*
 * Provides a tbRVTNode test double that holds two bidirectional port properties created for one
 * chosen generation, plus small helpers that list a wxXmlNode's child and attribute names, find a
 * child by name, and write a copy of a node out as XML text. The constructor adds both ports
 * before building the port array and only then applies the flags, and the destructor removes both
 * ports because they are members of the node rather than separately allocated.
 */
#pragma once
// A node of a chosen generation with two bidirectional ports, for the
// bidirectional port's tests.
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace tbtest
{
class TwoBidiNode : public tbRVTNode
{
public:
    explicit TwoBidiNode(int generation, bool serialLed = true, bool korvalink = false)
    {
        m_NodeGeneration.SetValue((uint32_t)generation);
        m_A.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, (uint32_t)generation, 512, 1, 0);
        AddProperty(&m_A);
        m_B.Create(this, wxT("Port 2"), wxPG_LABEL_STRING, (uint32_t)generation, 512, 1, 1);
        AddProperty(&m_B);
        // Runs after both AddProperty calls, so both ports are in place before the flag calls
        // below.
        BuildPortArray();
        SetFlagOnAllPorts(serialLed ? 1 : 0);
        SetPortFlag(korvalink);
    }
    ~TwoBidiNode() override
    {
        // The ports are members, so they are taken off the node here, before the members
        // themselves are destroyed.
        RemoveProperty(&m_A);
        RemoveProperty(&m_B);
    }
    tbBidirectionalPortProperty m_A, m_B;
};

inline std::vector<std::string> ChildNames(wxXmlNode* e)
{
    std::vector<std::string> names;
    for (wxXmlNode* c = e->GetChildren(); c; c = c->GetNext())
        names.push_back(c->GetName().ToStdString());
    return names;
}

inline std::vector<std::string> AttributeNames(wxXmlNode* e)
{
    std::vector<std::string> names;
    for (wxXmlAttribute* a = e->GetAttributes(); a; a = a->GetNext())
        names.push_back(a->GetName().ToStdString());
    return names;
}

inline wxXmlNode* Child(wxXmlNode* e, const wxString& name)
{
    // A null element gives nullptr, so Child calls can be nested without checks in between.
    for (wxXmlNode* c = e ? e->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetName() == name)
            return c;
    return nullptr;
}

inline std::string XmlText(wxXmlNode* root)
{
    wxXmlDocument doc;
    // The root is copied because the document takes ownership of its root; the caller's tree stays
    // the caller's.
    doc.SetRoot(new wxXmlNode(*root));
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString().ToStdString();
}
}  // namespace tbtest
