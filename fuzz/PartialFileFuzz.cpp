// Reads arbitrary bytes as a partial node file and merges it into an empty
// show; what the show then holds is saved as a partial file, loaded into
// another empty show and saved again, and the two saves must be the same
// bytes. The file is then merged once more into the first show, where its
// nodes match and are programmed.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/PartialFile.h"
#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
class Show
{
public:
    Show() : m_Universes(wxT("Universe"), &m_Pool) { m_Pool.AddReference(&m_Universes); }
    ~Show()
    {
        Use();
        m_Pool.Clear(false, true);
        m_Pool.RemoveReference(&m_Universes);
        g_Pool = nullptr;
        g_UniverseList = nullptr;
    }
    void Use()
    {
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
    }
    std::string SaveAll()
    {
        Use();
        for (pqObjectWithProperties* o : m_Pool.GetList())
            o->SetSelected(true, false, 0);
        return tbPartialFile::ToBytes(&m_Pool);
    }
    pqPool m_Pool;
    tbSingleTypeList m_Universes;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    tbShowReadResult r = tbShowFileReader::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.Ok())
        return 0;
    Show first, second;
    first.Use();
    tbPartialFile::Load(r.m_Document->GetRoot(), &first.m_Pool);
    const std::string a = first.SaveAll();
    tbShowReadResult again = tbShowFileReader::Parse(a);
    if (!again.Ok())
        __builtin_trap();  // a saved partial file must always open
    second.Use();
    tbPartialFile::Load(again.m_Document->GetRoot(), &second.m_Pool);
    const std::string b = second.SaveAll();
    if (b != a)
    {
        // Set PARTIAL_FUZZ_DUMP to a folder to keep both saves of a failing input.
        if (const char* dump = std::getenv("PARTIAL_FUZZ_DUMP"))
        {
            std::ofstream(std::string(dump) + "/first.tmb", std::ios::binary) << a;
            std::ofstream(std::string(dump) + "/second.tmb", std::ios::binary) << b;
        }
        __builtin_trap();
    }
    first.Use();
    tbPartialFile::Load(r.m_Document->GetRoot(), &first.m_Pool);
    return 0;
}
