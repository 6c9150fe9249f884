// Arbitrary bytes as the RDM fixture profile file: whether a device has a
// profile, and applying the profiles to devices of two models. Nothing is
// read outside the document, every queued request is a whole record within
// the device's bound, and a held-back value never comes without the wish
// to ask about it.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

// No window: the question is only wanted.
class QuietHandler : public tbRdmProfileHandler
{
public:
    QuietHandler() : tbRdmProfileHandler(nullptr) {}

protected:
    void ShowQuestion() override { ++m_Asked; }

public:
    int m_Asked = 0;
};

tbRdmDevice* MakeDevice(uint16_t model, uint32_t version, uint32_t serial)
{
    auto* d = new tbRdmDevice();
    const uint8_t uid[6] = {0x02, 0x00, 0, 0, 0, (uint8_t)serial};
    d->SetUid(uid);
    tbRdmLibDevice* r = g_RdmLibrary.FindOrCreateDevice(d, 0x0200, model, version, 1);
    r->m_ManufacturerLabel = wxT("Maker");
    r->m_ModelDescription = wxT("Model");
    g_Pool->Add(d, true, false);
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const std::string path = [] {
        char folder[] = "/tmp/rdmprofilefuzz.XXXXXX";
        const char* made = mkdtemp(folder);
        return std::string(made ? made : "/tmp") + "/profiles.rtb";
    }();
    wxSetAssertHandler(&TrapAssert);
    wxLogNull quiet;
    pqSetModalHandler([](const pqModalRequest&) { return 0x0004; /* wxOK */ });
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    tbPreferences::ms_RdmFixtureProfilesLocation = wxString::FromUTF8(path.c_str());

    g_Pool = new pqPool(2147483647);
    tbRdmDevice* a = MakeDevice(1, 3, 1);
    tbRdmDevice* b = MakeDevice(2, 0xFFFFFFFFu, 2);
    tbRdmDevice* c = MakeDevice(1, 3, 3);
    const bool has = tbRdmProfileHandler::HasProfile(tbPreferences::ms_RdmFixtureProfilesLocation, a);
    {
        QuietHandler handler;
        handler.ApplyProfiles({a, b, c});
        // Only a profile that was found applies anything to a.
        if (!has)
            Check(a->GetRequestCount() == 0);
        for (tbRdmDevice* d : {a, b, c})
        {
            Check(d->GetRequestCount() <= tbRdmDevice::ms_MaxRequests);
            tbRdmPacket p;
            for (size_t i = 0; d->GetRequest(i, p); ++i)
                Check(p.IsPause() || p.GetPdl() <= tbRDM_MAX_PDL);
        }
        Check(handler.m_Asked == 0 || handler.IsQuestionWanted());
        Check(handler.GetMissingTypes().size() <= 2);
    }
    g_Pool->Clear(true, true);
    delete g_Pool;
    g_Pool = nullptr;
    g_RdmLibrary.ResetForTests();
    pqSetModalHandler(nullptr);
    return 0;
}
