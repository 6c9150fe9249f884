// Any bytes as a configuration record of a bidirectional and of an input
// port, in each softpatch generation and with or without the serial LED
// flag, and as their compact texts. Nothing is read past the record; a
// record the port built compares equal; a text the port wrote reads back to
// the same text.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/CustomProperties/InputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"
#include "FuzzText.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

struct Rig
{
    Rig(int generation, bool led)
    {
        node.m_NodeGeneration.SetValue((uint32_t)generation);
        port.Create(&node, wxT("Port 1"), wxPG_LABEL_STRING, (uint32_t)generation, 512, 1, 0);
        node.AddProperty(&port);
        input.Create(&node, wxT("Input 1"), wxPG_LABEL_STRING, generation, 512);
        node.AddProperty(&input);
        node.BuildPortArray();
        node.SetFlagOnAllPorts(led ? 1 : 0);
    }
    ~Rig()
    {
        node.RemoveProperty(&port);
        node.RemoveProperty(&input);
    }
    tbRVTNode node;
    tbBidirectionalPortProperty port;
    tbInputPortProperty input;
};

void CheckBuilt(tbBidirectionalPortProperty& port)
{
    std::vector<uint8_t> built(164, 0);
    const uint32_t n = port.BuildDeviceConfig(0, built.data());
    if (n > 164 || (n && !port.CompareDeviceConfig(built.data(), (int32_t)n, false)))
        std::abort();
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
    const int generation = 1 + data[0] % 3;
    const bool led = (data[0] & 0x40) != 0;
    // Exactly the received bytes, so a read past the end is seen.
    std::vector<uint8_t> record(data + 1, data + size);
    const uint8_t* r = record.empty() ? nullptr : record.data();
    const int32_t length = (int32_t)record.size();
    {
        Rig rig(generation, led);
        rig.port.FromPortString(wxT("o,h,s1,s2,s3"));
        rig.port.CompareDeviceConfig(r, length, false);
        rig.port.ApplyDeviceConfig(r, length);
        CheckBuilt(rig.port);
        rig.input.FromPortString(wxT("n,s1"));
        rig.input.CompareDeviceConfig(r, length, false);
        rig.input.ApplyDeviceConfig(r, length);
        std::vector<uint8_t> built(22, 0);
        const uint32_t n = rig.input.BuildDeviceConfig(0, built.data());
        if (!rig.input.CompareDeviceConfig(built.data(), (int32_t)n, false))
            std::abort();
    }
    {
        Rig rig(generation, led);
        const wxString text = FuzzText(data + 1, size - 1);
        rig.port.FromPortString(text);
        const wxString written = rig.port.GetPortString();
        rig.port.FromPortString(written);
        if (rig.port.GetPortString() != written)
            std::abort();
        CheckBuilt(rig.port);
        rig.input.FromPortString(text);
        const wxString in = rig.input.GetPortString();
        rig.input.FromPortString(in);
        if (rig.input.GetPortString() != in)
            std::abort();
    }
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    g_Pool->Clear(true, true);
    return 0;
}
