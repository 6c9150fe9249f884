// Any bytes as the "Port" element of a Condor and of an Albatross: what the
// gigabit ports read is saved, read onto fresh switches and saved again; a
// filter list comes back reversed, so the third save must equal the first.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

// Gives an Albatross when third is set, else a Condor, so every load and save of one input stays
// on one kind of switch.
std::unique_ptr<tbRVTNode> MakeSwitch(bool third)
{
    if (third)
        return std::unique_ptr<tbRVTNode>(new tbRVTAlbatross());
    return std::unique_ptr<tbRVTNode>(new tbRVTCondor());
}

// Every gigabit port reads from the same root, and a port reporting failure aborts, so each port
// must accept any element it is given.
void Load(tbRVTNode& sw, wxXmlNode* root)
{
    tbSwitchGBPortProperty::ForEachPort(&sw, [root](tbSwitchGBPortProperty& p) {
        if (!p.LoadValueFromXml(root))
            std::abort();
    });
}

// All ports write into one fresh Port root, which is saved as UTF-8 so two saves compare as plain
// strings.
std::string Save(tbRVTNode& sw)
{
    wxXmlDocument doc;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Port"));
    doc.SetRoot(root);
    tbSwitchGBPortProperty::ForEachPort(&sw, [root](tbSwitchGBPortProperty& p) { p.SaveToXml(root); });
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString().ToStdString(wxConvUTF8);
}

// Text written by Save must parse again, and it is loaded onto a new switch so nothing from the
// earlier switch carries over.
std::string Again(bool third, const std::string& saved)
{
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8(saved.c_str()));
    if (!doc.Load(in))
        std::abort();
    std::unique_ptr<tbRVTNode> sw = MakeSwitch(third);
    Load(*sw, doc.GetRoot());
    return Save(*sw);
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
    if (size == 0)
        return 0;
    // Bit 0 of the first byte picks the switch, and the remaining bytes are the XML.
    const bool third = data[0] & 1;
    wxMemoryInputStream in(data + 1, size - 1);
    wxXmlDocument doc;
    {
        // Silences the parser's messages during the load only.
        wxLogNull quiet;
        if (!doc.Load(in) || !doc.GetRoot())
            return 0;
    }
    {
        std::unique_ptr<tbRVTNode> first = MakeSwitch(third);
        Load(*first, doc.GetRoot());
        const std::string a = Save(*first);
        // b is not compared with a, since one reload may change it; the reload of b must give a
        // back.
        const std::string b = Again(third, a);
        if (Again(third, b) != a)
            std::abort();
    }
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    // Empties the global pool after each input so objects do not pile up across runs.
    g_Pool->Clear(true, true);
    return 0;
}
