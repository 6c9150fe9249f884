// Any bytes as an output port's configuration record, in each softpatch
// generation, and as its compact text. Nothing is read past the record; a
// record the port took agrees with the port afterwards; a text written by
// the port reads back to the same text.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/OutputPortProperty.h"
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
// Turns any toolkit assertion into an abort, so the fuzzer reports it as a failure.
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

// A node with one output port; the node's generation is set before the port is created with it,
// and the port array is built only after the port is added.
struct Rig
{
    explicit Rig(int generation)
    {
        node.m_NodeGeneration.SetValue((uint32_t)generation);
        port.Create(&node, wxT("Port 1"), wxPG_LABEL_STRING, generation, 512, 1, 0);
        node.AddProperty(&port);
        node.BuildPortArray();
    }
    tbRVTNode node;
    tbOutputPortProperty port;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    // Runs on the first call only: a global pool with a very large capacity and a universe list
    // that the pool references.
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
    // The first byte picks the generation and the record is the rest; for example 0x85 (133) gives
    // 133 % 3 = 1, so generation 2, and its top bit also sets the first comparison's flag.
    const int generation = 1 + data[0] % 3;
    std::vector<uint8_t> record(data + 1, data + size);
    // An empty record goes in as null with length 0.
    const uint8_t* r = record.empty() ? nullptr : record.data();
    const int32_t length = (int32_t)record.size();
    {
        Rig rig(generation);
        rig.port.FromPortString(wxT("p,s1,s2,s3"));
        // The result is ignored; this call only has to stay inside the record.
        rig.port.CompareDeviceConfig(r, length, (data[0] & 0x80) != 0);
        rig.port.ApplyDeviceConfig(r, length);
        // Only a record long enough for this generation, with byte 9 equal to 2 and byte 11 from 1
        // to 9, counts as taken, and the port must then match it.
        const bool taken = r && (uint32_t)length >= tbOutputPortProperty::RecordLength(generation) && r[9] == 2 &&
                           r[11] >= 1 && r[11] <= 9;
        if (taken && !rig.port.CompareDeviceConfig(r, length, false))
            std::abort();
        // The built record must fill exactly tbOUTPUT_RECORD_SIZE bytes and match the port.
        std::vector<uint8_t> built(tbOUTPUT_RECORD_SIZE, 0);
        if (rig.port.BuildDeviceConfig(0, built.data()) != tbOUTPUT_RECORD_SIZE ||
            !rig.port.CompareDeviceConfig(built.data(), tbOUTPUT_RECORD_SIZE, false))
            std::abort();
    }
    {
        Rig rig(generation);
        rig.port.FromPortString(FuzzText(data + 1, size - 1));
        const wxString written = rig.port.GetPortString();
        // The input text itself need not come back; only the port's own written text must reread
        // to the same text.
        rig.port.FromPortString(written);
        if (rig.port.GetPortString() != written)
            std::abort();
    }
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    // Clears the pool so that objects made during one run do not carry over to the next.
    g_Pool->Clear(true, true);
    return 0;
}
