// Any bytes as the "Port" element of a Falcon (show file, node template):
// what the switch ports read is saved and read onto a fresh switch twice;
// as every save writes a filter list last to first, the third save must be
// the same bytes as the first.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/FalconSwitch.h"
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

std::string Save(tbRVTFalcon& falcon)
{
    wxXmlDocument doc;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Port"));
    doc.SetRoot(root);
    for (tbSwitchPortProperty& port : falcon.m_SwitchPorts)
        port.SaveToXml(root);
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString().ToStdString(wxConvUTF8);
}

std::string ReadAndSave(const std::string& xml)
{
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    if (!doc.Load(in) || !doc.GetRoot())
        std::abort();
    tbRVTFalcon falcon;
    for (tbSwitchPortProperty& port : falcon.m_SwitchPorts)
        port.LoadValueFromXml(doc.GetRoot());
    return Save(falcon);
}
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
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    {
        wxLogNull quiet;
        if (!doc.Load(in) || !doc.GetRoot())
            return 0;
    }
    std::string first;
    {
        tbRVTFalcon falcon;
        for (tbSwitchPortProperty& port : falcon.m_SwitchPorts)
            port.LoadValueFromXml(doc.GetRoot());
        first = Save(falcon);
    }
    const std::string second = ReadAndSave(first);
    if (ReadAndSave(second) != first)
        std::abort();
    // The universes made stay few: at most the valid IDs named.
    if (g_Pool->GetCount() > 200000)
        std::abort();
    return 0;
}
