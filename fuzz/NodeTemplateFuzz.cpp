// Any bytes as a node template (.ntx): read into a third-generation node
// with two ports; what the node then writes as a template must read into a
// second node and write again to the same text. The intensities stay 1 to
// 5 and the name is never taken from a template.
#include "common/NetworkItems/NodeGenerations.h"
#include "common/OutsideXml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
class Node : public tbRVTNodeV3
{
public:
    Node()
    {
        m_Port1.Init(this, wxT("Port 1"));
        AddProperty(&m_Port1);
        m_Port2.Init(this, wxT("Port 2"));
        AddProperty(&m_Port2);
        m_Name.SetValue(wxT("Keep"));
    }
    wxString Template()
    {
        wxXmlDocument doc;
        WriteTemplate(doc, false);
        wxStringOutputStream out;
        doc.Save(out, 2);
        return out.GetString();
    }
    pqBoolProperty m_Port1;
    pqStringProperty m_Port2;
};

void Check(Node& node)
{
    const int a = node.m_BacklightIntensity.GetValue(), b = node.m_LedsIntensity.GetValue();
    if (a < 1 || a > 5 || b < 1 || b > 5 || node.m_Name.GetValue() != wxT("Keep"))
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxLogNull quiet;
    wxXmlDocument doc;
    if (tbOutsideXml::Parse(doc, reinterpret_cast<const char*>(data), size) != tbOutsideXml::Load::Loaded)
        return 0;
    Node first;
    first.ReadTemplate(doc, false);
    Check(first);
    const wxString once = first.Template();
    wxStringInputStream again(once);
    wxXmlDocument written;
    if (!written.Load(again))
        __builtin_trap();  // what we write must be readable
    Node second;
    second.ReadTemplate(written, false);
    Check(second);
    if (second.Template() != once)
        __builtin_trap();
    return 0;
}
