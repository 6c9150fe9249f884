// Any bytes as a run of texts typed into the gigabit ports' rows of a Condor
// or an Albatross, the questions answered OK or Cancel by the bytes: loop
// partners always pair both ways, and no port names itself or a port the
// switch does not have.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/SingleTypeList.h"
#include "FuzzText.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

void CheckPairs(const std::vector<tbSwitchGBPortProperty*>& ports)
{
    for (size_t i = 0; i < ports.size(); ++i)
    {
        const tbSwitchGBPortProperty& p = *ports[i];
        if (p.m_Mode != tbGBPORT_TRUNK)
        {
            if (p.m_LoopPartner != -1)
                std::abort();
            continue;
        }
        if (p.m_LoopPartner == -1)
            continue;
        if (p.m_LoopPartner < 0 || (size_t)p.m_LoopPartner >= ports.size() || (size_t)p.m_LoopPartner == i)
            std::abort();
        const tbSwitchGBPortProperty& q = *ports[(size_t)p.m_LoopPartner];
        if (q.m_Mode != tbGBPORT_TRUNK || q.m_LoopPartner != (int)i)
            std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        g_Pool = new pqPool(2147483647);
        return true;
    }();
    (void)once;
    if (size < 2)
        return 0;
    const bool third = data[0] & 1;
    size_t answerBit = 0;
    pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest&) {
        const uint8_t byte = data[(answerBit / 8) % size];
        return (byte >> (answerBit++ % 8)) & 1 ? wxOK : wxCANCEL;
    });
    {
        std::unique_ptr<tbRVTNode> sw(third ? (tbRVTNode*)new tbRVTAlbatross() : (tbRVTNode*)new tbRVTCondor());
        std::vector<tbSwitchGBPortProperty*> ports;
        tbSwitchGBPortProperty::ForEachPort(sw.get(), [&](tbSwitchGBPortProperty& p) { ports.push_back(&p); });
        // Lines: the first byte picks the port, the rest is the typed text.
        const wxString text = FuzzText(data + 1, size - 1);
        for (const wxString& line : wxSplit(text, wxT('\n'), 0))
        {
            if (line.empty())
                continue;
            tbSwitchGBPortProperty& port = *ports[(size_t)line[0].GetValue() % ports.size()];
            port.ApplyTypedCommand(line.Mid(1));
            CheckPairs(ports);
        }
    }
    pqSetModalHandler(previous);
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    return 0;
}
