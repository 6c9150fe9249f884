/*
 * Writes a show's universes, network items and fixtures as CSV text, each section only when
 * Sections asks for it, and each with its own heading and column row. Sorted takes one category
 * out of the pool by filter and orders it by sort keys. Field quotes free text where needed.
 * Universes are also indexed by type and number, so every fixture patch part can be written with
 * its universe's name. The text is converted to UTF-8 at the end.
 */
#include "common/ShowFile/CsvReport.h"

#include "Library/Object/Pool.h"
#include "Library/Object/SortedPool.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/filename.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
// The section's objects in the order of the sort keys.
std::vector<pqObjectWithProperties*> Sorted(pqPool& pool, const wxChar* filter, const wxChar* keys)
{
    pqObjectWithPropertiesPool objects;
    pool.GetFiltered(&objects, filter);
    pqSortedPool sorted(keys, 2147483647);
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
        sorted.Add(node->GetData(), true, false);
    std::vector<pqObjectWithProperties*> list;
    list.reserve(sorted.GetCount());
    pqObjectWithPropertiesPool& kept = sorted.GetList();
    for (auto node = kept.GetFirst(); node; node = node->GetNext())
        list.push_back(node->GetData());
    return list;
}

uint64_t UniverseKey(int type, int id)
{
    // The type fills the upper 32 bits and the number the lower 32; type 2 with number 5 gives
    // 0x0000000200000005. Casting through uint32_t keeps a negative number from spreading sign
    // bits into the type half.
    return ((uint64_t)(uint32_t)type << 32) | (uint32_t)id;
}
}  // namespace

wxString tbCsvReport::Field(const wxString& text)
{
    // Example: a,b becomes "a,b", and say "hi" becomes "say ""hi""".
    if (text.find_first_of(wxT(",\"\r\n")) == wxString::npos)
        return text;
    wxString quoted = text;
    quoted.Replace(wxT("\""), wxT("\"\""));
    return wxT("\"") + quoted + wxT("\"");
}

std::string tbCsvReport::Build(pqPool& pool, const wxString& showPath, const Sections& sections)
{
    wxString out;
    // Only the file name without folder or extension is kept, and ".tmb" is appended, so the first
    // line reads File: name.tmb whatever the path's extension.
    out << Field(wxT("File: ") + wxFileName(showPath).GetName() + wxT(".tmb")) << wxT("\n\n");

    // Universes by type and number, the first in pool order of each: the
    // fixtures' parts find theirs here.
    std::unordered_map<uint64_t, tbUniverse*> universes;
    // This sorted list drives only the UNIVERSES section; the lookup map below is filled from the
    // pool snapshot.
    const std::vector<pqObjectWithProperties*> universeLines =
        Sorted(pool, wxT("GenericDescription==Universe"), wxT("GenericDescription,GenericUniverseID"));
    for (pqObjectWithProperties* o : pool.GetSnapshot())
        if (auto* u = dynamic_cast<tbUniverse*>(o))
            universes.emplace(UniverseKey(u->GetType(), u->GetId()), u);

    if (sections.m_Universes)
    {
        out << wxT("UNIVERSES:\nName,Type,ID\n");
        for (pqObjectWithProperties* o : universeLines)
        {
            auto* u = dynamic_cast<tbUniverse*>(o);
            if (!u)
                continue;
            out << Field(u->m_Name.GetValue()) << wxT(",");
            const unsigned id = u->m_Id.GetValue();
            // An Art-Net number is written in hex with at least two digits (16 gives "10"), while
            // the other types use decimal. A universe of any other type writes only its name and a
            // comma.
            if (u->GetType() == tbUNIVERSE_SACN)
                out << wxString::Format(wxT("sACN,%u"), id);
            else if (u->GetType() == tbUNIVERSE_ARTNET)
                out << wxString::Format(wxT("Art-Net,%02X"), id);
            else if (u->GetType() == tbUNIVERSE_ORBALIS)
                out << wxString::Format(wxT("Orbalis,%u"), id);
            out << wxT("\n");
        }
        out << wxT("\n");
    }

    if (sections.m_NetworkItems)
    {
        out << wxT("NETWORK ITEMS:\nName,Type,IP Address,ID\n");
        for (pqObjectWithProperties* o : Sorted(pool, wxT("GenericDescription==Network Item"), wxT("GenericDescription,GenericID")))
        {
            auto* item = dynamic_cast<tbNetworkItem*>(o);
            if (!item)
                continue;
            out << Field(item->m_Name.GetValue()) << wxT(",") << Field(item->m_ItemType.GetValue()) << wxT(",")
                << Field(item->m_IpAddress.GetValue()) << wxT(",");
            // Only RVT nodes fill the ID column, writing "-" for ID 0, and add description rows.
            // Other items end the line after the IP address with an empty ID.
            if (auto* node = dynamic_cast<tbRVTNode*>(item))
            {
                const unsigned id = item->m_Id.GetValue();
                out << (id == 0 ? wxString(wxT("-")) : wxString::Format(wxT("%u"), id)) << wxT("\n");
                // Each description line becomes its own row, starting with a tab and quoted only
                // when Field needs it.
                for (const wxString& line : node->Describe())
                    out << Field(wxT("\t") + line) << wxT("\n");
            }
            else
                out << wxT("\n");
        }
        out << wxT("\n");
    }

    if (sections.m_Fixtures)
    {
        out << wxT("FIXTURES:\nID,Name,Manufacturer,Type,Mode,Location,Patch Part,Universe,Address\n");
        for (pqObjectWithProperties* o : Sorted(pool, wxT("GenericDescription==Fixture"), wxT("GenericDescription,GenericID")))
        {
            auto* f = dynamic_cast<tbFixture*>(o);
            if (!f)
                continue;
            const tbMultiPatchProperty& patch = f->m_Patch;
            // A fixture writes one row per patch item, so a fixture with no items writes no row at
            // all.
            const size_t items = patch.GetAlignsOnUniverse(nullptr).size();
            for (size_t i = 0; i < items; ++i)
            {
                // Only the first row carries the fixture's own columns. Later rows start with six
                // empty fields, so their patch columns line up under the same headings.
                if (i == 0)
                    out << wxString::Format(wxT("%u,"), f->m_Id.GetValue()) << Field(f->m_Name.GetValue()) << wxT(",")
                        << Field(f->m_Manufacturer.GetValue()) << wxT(",") << Field(f->m_Type.GetValue()) << wxT(",")
                        << Field(f->m_Mode.GetValue()) << wxT(",") << Field(f->m_Location.GetValue()) << wxT(",");
                else
                    out << wxT(",,,,,,");
                out << Field(patch.GetPatchItem((int)i)) << wxT(",");
                const tbPatchProperty* part = patch.GetPart(i);
                // A missing part, or a universe not found in the map, writes the placeholder text
                // with "-" as the address.
                const auto found = part ? universes.find(UniverseKey(part->m_UniverseType, part->m_Universe)) : universes.end();
                if (found == universes.end())
                {
                    out << wxT("Upatched,-\n");
                    continue;
                }
                const int address = patch.GetAddress((int)i);
                out << Field(found->second->m_Name.GetValue()) << wxT(",")
                    << (address == -1 ? wxString(wxT("-")) : wxString::Format(wxT("%d"), address)) << wxT("\n");
            }
        }
        out << wxT("\n");
    }
    return out.utf8_string();
}
