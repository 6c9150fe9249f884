// Arbitrary bytes as the "Fixtures" section of a show, read with a small
// fixture library (repeated cell names included). What the bound fixtures
// then write must read back into another pool and be written again as the
// same text (from the first written file on); their parameters output into the range of a level.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

wxString Written(pqPool& pool)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Fixtures")));
    pqObjectWithPropertiesPool fixtures;
    pool.GetFiltered(&fixtures, wxT("GenericDescription==Fixture"));
    pqObjectWithProperties::SaveObjectsToXml(doc.GetRoot(), fixtures);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString();
}

wxString ReadBack(const wxString& text, pqPool& into)
{
    wxStringInputStream in(text);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        __builtin_trap();  // what we write must be readable
    tbFixture::LoadFixtures(doc.GetRoot(), &into);
    return Written(into);
}

void CheckParameters(pqPool& pool)
{
    for (pqObjectWithProperties* o : pool.GetList())
    {
        if (!o->IsKindOf(wxCLASSINFO(tbFixture)))
            continue;
        for (tbFixtureParameter* p : static_cast<tbFixture*>(o)->m_Parameters)
        {
            if (p->GetOutputLevel() < -1 || p->GetOutputLevel() > 255)
                __builtin_trap();
            p->SetDirectValue(255, 0);  // output to whatever the patch names
            p->ReleaseLayer(-1, 0);
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    pqSetModalHandler([](const pqModalRequest&) { return 0x0004; });  // every message answered OK
    tbPreferences::ms_LogEnable = false;
    tbPreferences::ms_SaveRdmMatch = true;
    char folder[] = "/tmp/fixture-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const wxString library = wxString(folder) + wxT("/fixture.txt");
    FILE* file = std::fopen(library.utf8_str(), "w");
    if (!file)
        return 1;
    std::fputs("manufacturer = Acme\nfixture = Spot, Std\nparameter = Intensity\nparameter = Pan\nparameter = Pan, fine\n"
               "fixture = Bar, Cells\nparameter = Red\nparameter = Green\nparameter = Red, break\nparameter = Green\n",
               file);
    std::fclose(file);
    tbPreferences::ms_FixtureLibraryLocation = library;
    g_FixtureLibrary = new tbFixtureLibrary(nullptr);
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
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        return 0;
    pqPool first;
    tbFixture::LoadFixtures(doc.GetRoot(), &first);
    CheckParameters(first);
    const wxString once = Written(first);
    // A file can bind a fixture through a second "Generic" element that the
    // written file no longer has; from the first written file on, reading
    // and writing again must give the same text.
    pqPool second, third;
    const wxString twice = ReadBack(once, second);
    if (ReadBack(twice, third) != twice)
        __builtin_trap();
    third.Clear(false, true);
    first.Clear(false, true);
    second.Clear(false, true);
    return 0;
}
