// Reads arbitrary bytes as a show file; what opens is saved, opened and saved
// again, and the two saves must be the same bytes.
#include "Library/Object/Pool.h"
#include "common/ShowFile.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
std::string SaveAndReload(pqPool& pool, pqPool& into)
{
    tbShowContext context;
    context.m_Pool = &pool;
    std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, false);
    const std::string bytes = tbShowFileWriter::ToBytes(*doc);
    tbShowReadResult again = tbShowFileReader::Parse(bytes);
    if (!again.Ok())
        __builtin_trap();  // a saved show must always open
    tbShowContext back;
    back.m_Pool = &into;
    tbShowFileReader::Load(again.m_Document->GetRoot(), back);
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    tbShowReadResult r = tbShowFileReader::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.Ok())
        return 0;
    pqPool first, second, third;
    tbShowContext context;
    context.m_Pool = &first;
    tbShowFileReader::Load(r.m_Document->GetRoot(), context);
    const std::string a = SaveAndReload(first, second);
    const std::string b = SaveAndReload(second, third);
    if (a != b || second.GetCount() != third.GetCount())
        __builtin_trap();
    first.Clear(false, true);
    second.Clear(false, true);
    third.Clear(false, true);
    return 0;
}
