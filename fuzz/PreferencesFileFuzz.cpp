// The configuration file as the program reads it at start: the cleaning that
// keeps the toolkit's reader quiet, the reader itself, every preference
// loader and the colour reader. What the cleaning lets through must not make
// the reader assert or complain, the loaded values must lie in their ranges,
// and the stored colours must read back as themselves.
#include "FuzzText.h"
#include "common/Platform/PreferencesFile.h"
#include "common/Platform/SecretStore.h"
#include "common/App/Preferences.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
// Any complaint of the reader about cleaned text is a fault of the cleaning.
class TrapLog : public wxLog
{
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Warning)
        {
            std::fprintf(stderr, "the reader complained: %s\n", static_cast<const char*>(text.utf8_str()));
            __builtin_trap();
        }
    }
};

void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

bool InRange(int value, int min, int max)
{
    return value >= min && value <= max;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    delete wxLog::SetActiveTarget(new TrapLog);
    tbSecretStore::SetBackend(nullptr);  // memory only: never the desktop's store
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxArrayString problems;
    const std::string cleaned = tbPreferencesFile::CleanText(FuzzText(data, size), &problems).utf8_string();
    wxMemoryInputStream in(cleaned.data(), cleaned.size());
    wxFileConfig config(in, wxConvUTF8);
    config.SetExpandEnvVars(false);  // as tbPreferencesFile reads

    tbPreferences::LoadAll(&config);
    using P = tbPreferences;
    if (!InRange(P::ms_DefaultUniverseType, 0, 2) || !InRange(P::ms_DefaultHighlightLevel, P::kHighlightMin, P::kHighlightMax) ||
        !InRange(P::ms_WebServerPort, P::kWebPortMin, P::kWebPortMax) || !InRange(P::ms_LogTime, P::kLogTimeMin, P::kLogTimeMax) ||
        !InRange(P::ms_GridSize, P::kGridSizeMin, P::kGridSizeMax) ||
        !InRange(P::ms_ControlFadeTime, P::kFadeTimeMin, P::kFadeTimeMax) || !InRange(P::ms_RdmMode, 0, 2) ||
        !InRange(P::ms_DefaultNodeChoice, 0, P::kNodeChoices - 1))
        __builtin_trap();
    for (const wxString& colour : {P::ms_GridColour, P::ms_BackgroundColour})
        if (P::FormatColour(P::ParseColour(colour)) != colour)
            __builtin_trap();

    // The colour reader on the raw text, too.
    const wxColour any = P::ParseColour(FuzzText(data, size));
    if (P::FormatColour(P::ParseColour(P::FormatColour(any))) != P::FormatColour(any))
        __builtin_trap();
    return 0;
}
