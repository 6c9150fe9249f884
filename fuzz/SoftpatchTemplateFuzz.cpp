// Arbitrary bytes as a softpatch template loaded into each kind of port. The
// reader may only store what a port can hold, only inside the tables, and
// what it stored must store and read back the same.
#include "common/App/SettingsDialog.h"
#include "common/Softpatch/SoftpatchTemplate.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
const int kUntouched = -77;

void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

struct Port
{
    // Exactly 512 entries each, so that the sanitizer sees a write past one.
    std::unique_ptr<int[]> pri{new int[512]}, sec{new int[512]}, ter{new int[512]}, merge{new int[512]};
    Port()
    {
        for (int i = 0; i < 512; ++i)
            pri[i] = sec[i] = ter[i] = merge[i] = kUntouched;
    }
    tbSoftpatchTables Tables(int portType)
    {
        tbSoftpatchTables t;
        t.m_Primary = pri.get();
        t.m_Secondary = sec.get();
        t.m_Tertiary = portType == 3 ? ter.get() : nullptr;
        t.m_Merge = merge.get();
        t.m_PortType = portType;
        return t;
    }
};

bool Holdable(int entry)
{
    return entry == kUntouched || (entry >= 0 && entry <= 767);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    wxLogNull quiet;
    tbSettingsDialog::ms_DefaultUniverseType = 1;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int portType = 1; portType <= 3; ++portType)
    {
        Port port;
        tbSoftpatchFlex flex{kUntouched, kUntouched, kUntouched, kUntouched};
        int rows = 0;
        const auto result = tbSoftpatchTemplate::Read(bytes, port.Tables(portType), &flex, [&](int row) {
            if (row < 0 || row > 511)
                std::abort();
            ++rows;
        });
        if (!result.m_Accepted && rows != 0)
            std::abort();
        if (result.m_FlexRead && portType != 2)
            std::abort();
        for (int i = 0; i < 512; ++i)
        {
            if (!Holdable(port.pri[i]) || !Holdable(port.sec[i]))
                std::abort();
            if (portType == 3 ? !Holdable(port.ter[i]) : port.ter[i] != kUntouched)
                std::abort();
            const int code = port.merge[i];
            if (code != kUntouched && (code < 0 || code > (portType == 3 ? 6 : 3)))
                std::abort();
        }
        if (!result.m_FlexRead)
        {
            if (flex.m_Mode != kUntouched || flex.m_UniverseId != kUntouched || flex.m_Channel != kUntouched)
                std::abort();
        }
        else
        {
            if (flex.m_Mode != kUntouched && (flex.m_Mode < 0 || flex.m_Mode > 3))
                std::abort();
            if (flex.m_Channel != kUntouched && flex.m_Channel != -1 && (flex.m_Channel < 1 || flex.m_Channel > 512))
                std::abort();
            const bool none = flex.m_UniverseId == -1 && flex.m_UniverseType == -1;
            if (!none && (flex.m_UniverseType < 0 || flex.m_UniverseType > 2 || flex.m_UniverseId < 0))
                std::abort();
        }

        // What the port now holds stores and reads back the same; one variant
        // per input keeps the target quick (a store is 512 elements).
        if (portType != 1 + (int)(size % 3))
            continue;
        for (int i = 0; i < 512; ++i)
        {
            int* tables[4] = {&port.pri[i], &port.sec[i], &port.ter[i], &port.merge[i]};
            for (int* entry : tables)
                if (*entry == kUntouched)
                    *entry = 0;
        }
        if (flex.m_Mode == kUntouched)
            flex.m_Mode = 0;
        if (flex.m_Channel == kUntouched)
            flex.m_Channel = 1;
        if (flex.m_UniverseId == kUntouched)
            flex.m_UniverseId = flex.m_UniverseType = -1;
        const std::string stored = tbSoftpatchTemplate::Write(port.Tables(portType), portType == 2 ? &flex : nullptr);
        Port again;
        tbSoftpatchFlex flexAgain{0, -1, -1, 1};
        if (!tbSoftpatchTemplate::Read(stored, again.Tables(portType), &flexAgain).m_Accepted)
            std::abort();
        if (tbSoftpatchTemplate::Write(again.Tables(portType), portType == 2 ? &flexAgain : nullptr) != stored)
            std::abort();
    }
    return 0;
}
