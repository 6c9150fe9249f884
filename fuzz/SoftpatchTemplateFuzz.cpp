// Arbitrary bytes as a softpatch template loaded into a port. The reader may
// only store what a port can hold, only inside the tables, and what it stored
// must store and read back the same. One kind of port per input (by the
// input's length). A store is always 512 elements; what is read back of it is
// the rows the input stored (and the flex options), so that an input costs
// about what its own rows cost.
#include "common/App/SettingsDialog.h"
#include "common/Softpatch/SoftpatchTemplate.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    tbSettingsDialog::ms_DefaultUniverseType = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int portType = 1 + (int)(size % 3);
    Port port;
    tbSoftpatchFlex flex{kUntouched, kUntouched, kUntouched, kUntouched};
    int rows = 0;
    std::vector<bool> stored(512, false);
    const auto result = tbSoftpatchTemplate::Read(bytes, port.Tables(portType), &flex, [&](int row) {
        if (row < 0 || row > 511)
            std::abort();
        ++rows;
        stored[size_t(row)] = true;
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

    // What the port now holds stores and reads back the same. A template
    // that stored nothing left the port as it was, and that stores the same
    // each time.
    if (rows == 0 && !result.m_FlexRead)
        return 0;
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
    const tbSoftpatchFlex* options = portType == 2 ? &flex : nullptr;
    const std::string written = tbSoftpatchTemplate::Write(port.Tables(portType), options);

    // The store has one element a line: declaration, root, the flex options
    // of a flex port, 512 "config" elements in row order, the root's end.
    std::vector<std::string> lines;
    for (size_t at = 0; at < written.size();)
    {
        const size_t end = written.find('\n', at);
        if (end == std::string::npos)
            std::abort();
        lines.push_back(written.substr(at, end - at + 1));
        at = end + 1;
    }
    const size_t first = options ? 3 : 2;
    if (lines.size() != first + 512 + 1)
        std::abort();
    std::string excerpt = lines[0] + lines[1];
    if (options)
        excerpt += lines[2];
    // The port read back starts as this one, but for the rows the input
    // stored, which hold what no port can hold until the read back sets them:
    // a row it misses or sets otherwise stores differently.
    Port again;
    for (int i = 0; i < 512; ++i)
    {
        if (stored[size_t(i)])
        {
            excerpt += lines[first + size_t(i)];
            continue;
        }
        again.pri[i] = port.pri[i];
        again.sec[i] = port.sec[i];
        again.ter[i] = port.ter[i];
        again.merge[i] = port.merge[i];
    }
    excerpt += lines.back();
    tbSoftpatchFlex flexAgain{0, -1, -1, 1};
    if (!tbSoftpatchTemplate::Read(excerpt, again.Tables(portType), &flexAgain).m_Accepted)
        std::abort();
    if (tbSoftpatchTemplate::Write(again.Tables(portType), portType == 2 ? &flexAgain : nullptr) != written)
        std::abort();
    return 0;
}
