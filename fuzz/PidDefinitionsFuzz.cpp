// Arbitrary bytes as "ManufacturerSpecificPIDs.xml", read for the manufacturers
// the seeds name. Whatever the file holds, every field the reader keeps is
// within what it may hold, and labels pair up with their values.
#include "common/RDM/ManufacturerPidLoader.h"
#include "common/RDM/RdmLibrary.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckFields(const tbRdmLibManSpecificParameterFieldList& fields)
{
    for (const auto& f : fields)
    {
        Check(f->m_DataType >= 0 && f->m_DataType <= 8);
        Check(f->m_LabelValues.GetCount() == f->m_LabelNames.GetCount());
        // A field of no known type keeps only its defaults.
        if (f->m_DataType == 0)
            Check(f->m_Name.empty() && f->m_MaxSize == -1 && f->m_MinSize == -1 && f->m_Multiplier == 0 &&
                  f->m_RangeMin == -1 && f->m_RangeMax == -1 && f->m_LabelValues.IsEmpty());
    }
}
}  // namespace

// The reader's debug lines would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    wxLogNull quiet;
    for (uint32_t id : {16706u, 1u})
    {
        std::unique_ptr<tbRdmLibManSpecific> m(ManufacturerSpecificPIDLoader::LoadBytes(data, size, id));
        if (!m)
            continue;
        for (const auto& p : m->m_Pids)
        {
            Check(p->m_GetSubDeviceRange >= 0 && p->m_GetSubDeviceRange <= 3);
            Check(p->m_SetSubDeviceRange >= 0 && p->m_SetSubDeviceRange <= 3);
            // A PID that does not fit is -1 and matches no 16-bit PID.
            if (p->m_Pid < 0 || p->m_Pid > 0xFFFF)
                Check(m->FindPid((uint16_t)p->m_Pid) != p.get());
            CheckFields(p->m_GetRequest);
            CheckFields(p->m_GetResponse);
            CheckFields(p->m_SetRequest);
            CheckFields(p->m_SetResponse);
        }
    }
    return 0;
}
