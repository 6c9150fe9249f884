// Reads arbitrary bytes as a show file; what opens is saved, opened and saved
// again: the two saves must be the same bytes and the two opens hold as many
// objects. A toolkit assertion counts as a failure; the messages a load shows
// are answered at once.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

// One show: its pool and live universe list. Loading reaches them through
// the globals (node ports find and make their universes there), so each
// load points the globals at its own show; the show clears its pool with the
// globals pointing at it, so the universes the ports made go with it.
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
    pqPool m_Pool;
    tbSingleTypeList m_Universes;
    // The fixtures the load could not make (no library here: all of them).
    tbKeptElements m_Kept;
};

std::string SaveAndReload(Show& from, Show& to)
{
    pqPool& pool = from.m_Pool;
    pqPool& into = to.m_Pool;
    to.Use();
    tbShowContext context;
    context.m_Pool = &pool;
    context.m_KeptFixtures = &from.m_Kept;
    std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, false);
    const std::string bytes = tbShowFileWriter::ToBytes(*doc);
    tbShowReadResult again = tbShowFileReader::Parse(bytes);
    if (!again.Ok())
        __builtin_trap();  // a saved show must always open
    tbShowContext back;
    back.m_Pool = &into;
    back.m_KeptFixtures = &to.m_Kept;
    tbShowFileReader::Load(again.m_Document->GetRoot(), back);
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    pqSetModalHandler([](const pqModalRequest&) { return 0x0004; });  // every message answered OK
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    tbShowReadResult r = tbShowFileReader::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.Ok())
        return 0;
    Show first, second, third;
    tbShowContext context;
    context.m_Pool = &first.m_Pool;
    context.m_KeptFixtures = &first.m_Kept;
    first.Use();
    tbShowFileReader::Load(r.m_Document->GetRoot(), context);
    const std::string a = SaveAndReload(first, second);
    const std::string b = SaveAndReload(second, third);
    // What the ID and patch checks read of the kept fixtures: parts that
    // start on a channel, and the same again from the saved copy.
    const std::vector<tbKeptElements::Fixture>& kept = first.m_Kept.GetFixtures();
    const std::vector<tbKeptElements::Fixture>& keptAgain = second.m_Kept.GetFixtures();
    if (kept.size() != keptAgain.size())
        __builtin_trap();
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (kept[i].m_Id != keptAgain[i].m_Id || kept[i].m_Starts.size() != keptAgain[i].m_Starts.size())
            __builtin_trap();
        for (size_t j = 0; j < kept[i].m_Starts.size(); ++j)
        {
            const tbKeptElements::Start& s = kept[i].m_Starts[j];
            const tbKeptElements::Start& t = keptAgain[i].m_Starts[j];
            if (s.m_Address < 1 || s.m_Address > 512 || s.m_Address != t.m_Address || s.m_Universe != t.m_Universe ||
                s.m_UniverseType != t.m_UniverseType)
                __builtin_trap();
        }
    }
    // Nothing the open brought in is lost by its save.
    const bool sameObjects = first.m_Pool.GetCount() == second.m_Pool.GetCount() && first.m_Kept.size() == second.m_Kept.size();
    if (a != b || !sameObjects || second.m_Pool.GetCount() != third.m_Pool.GetCount())
    {
        // Set SHOW_FUZZ_DUMP to a folder to keep both saves of a failing input.
        if (const char* dump = std::getenv("SHOW_FUZZ_DUMP"))
        {
            std::ofstream(std::string(dump) + "/first.tmb", std::ios::binary) << a;
            std::ofstream(std::string(dump) + "/second.tmb", std::ios::binary) << b;
        }
        __builtin_trap();
    }
    return 0;
}
