// Arbitrary bytes as the element that holds a fixture's "Patch" element
// (repeated cell names among the parts). What the patch then writes must
// read back into another fixture and be written again as the same text.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

tbFixture* MakeFixture()
{
    auto* f = new tbFixture();
    wxArrayString names;
    names.Add(wxT("Red"));
    names.Add(wxT("Red"));
    names.Add(wxT("Color Wheel (1)"));
    wxArrayInt aligns;
    aligns.Add(3);
    aligns.Add(3);
    aligns.Add(1);
    f->m_Patch.Create(f, names, aligns, pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
    f->AddPropertyToCategory(&f->m_Patch, wxT("Patch Information"));
    if (!g_Pool->Add(f, false, false))
        __builtin_trap();
    return f;
}

wxString Written(tbMultiPatchProperty& patch)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Patch_Information")));
    patch.SaveToXml(doc.GetRoot());
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    tbPreferences::ms_LogEnable = false;
    g_Pool = new pqPool(2147483647);
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (g_Pool->GetCount() > 300)
        g_Pool->Clear(true, true);
    // The XML reader takes the raw bytes, as it does from a show file.
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        return 0;
    tbFixture* first = MakeFixture();
    // As the fixture's own loader hands it over, and as the element itself.
    first->LoadFromXml(doc.GetRoot());
    first->m_Patch.LoadValueFromXml(doc.GetRoot());
    first->m_Patch.GetValueAsString();
    first->m_Patch.GetDisplayString();
    const wxString once = Written(first->m_Patch);

    wxStringInputStream again(once);
    wxXmlDocument written;
    if (!written.Load(again) || !written.GetRoot())
        __builtin_trap();  // what we write must be readable
    tbFixture* second = MakeFixture();
    second->m_Patch.LoadValueFromXml(written.GetRoot());
    if (Written(second->m_Patch) != once)
        __builtin_trap();
    g_Pool->Remove(first, false, false, true);
    g_Pool->Remove(second, false, false, true);
    return 0;
}
