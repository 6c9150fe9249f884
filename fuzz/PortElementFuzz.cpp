// Any bytes as the "Port" element of a node with an input and a
// bidirectional port in each softpatch generation: what the ports read is
// saved, read onto fresh ports and saved again, and the two saves must be
// the same bytes.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/CustomProperties/InputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstdlib>
#include <string>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

// A node with a bidirectional port and an input port of one generation, both added before the port
// array is built and the flag is set on every port.
struct Rig
{
    explicit Rig(int generation)
    {
        node.m_NodeGeneration.SetValue((uint32_t)generation);
        port.Create(&node, wxT("Port 1"), wxPG_LABEL_STRING, (uint32_t)generation, 512, 1, 0);
        node.AddProperty(&port);
        input.Create(&node, wxT("Input 1"), wxPG_LABEL_STRING, generation, 512);
        node.AddProperty(&input);
        node.BuildPortArray();
        node.SetFlagOnAllPorts(1);
    }
    // Detaches both ports from the node before the members are destroyed, input and port going
    // before node.
    ~Rig()
    {
        node.RemoveProperty(&port);
        node.RemoveProperty(&input);
    }
    // Both ports write under one Port root, and the text is returned as UTF-8 bytes so the two
    // saves compare byte for byte.
    std::string Save()
    {
        wxXmlDocument doc;
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Port"));
        doc.SetRoot(root);
        port.SaveToXml(root);
        input.SaveToXml(root);
        wxStringOutputStream out;
        doc.Save(out);
        return out.GetString().ToStdString(wxConvUTF8);
    }
    tbRVTNode node;
    tbBidirectionalPortProperty port;
    tbInputPortProperty input;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        g_Pool = new pqPool(2147483647);
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
        return true;
    }();
    (void)once;
    if (size == 0)
        return 0;
    // As in the output port test, the first byte chooses generation 1 to 3 and the XML comes from
    // the rest.
    const int generation = 1 + data[0] % 3;
    wxMemoryInputStream in(data + 1, size - 1);
    wxXmlDocument doc;
    {
        // Silences logging only while the input loads; logging is already disabled for the whole
        // process.
        wxLogNull quiet;
        if (!doc.Load(in) || !doc.GetRoot())
            return 0;
    }
    {
        Rig first(generation);
        // Both ports read from the same root element, as they were written into one.
        first.port.LoadValueFromXml(doc.GetRoot());
        first.input.LoadValueFromXml(doc.GetRoot());
        const std::string a = first.Save();
        wxXmlDocument again;
        wxStringInputStream back(wxString::FromUTF8(a.c_str()));
        // A save that cannot be read back is a failure.
        if (!again.Load(back))
            std::abort();
        Rig second(generation);
        // again's root is the Port element that Save wrote.
        second.port.LoadValueFromXml(again.GetRoot());
        second.input.LoadValueFromXml(again.GetRoot());
        // A second round must give the same bytes as the first save.
        if (second.Save() != a)
            std::abort();
    }
    // Dispatches events queued during the run before the pool is cleared.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    g_Pool->Clear(true, true);
    return 0;
}
