// Driver of tests/artnet-rdm-olad.sh: the standalone RDM page of the last
// device olad's Art-Net input port lists, read over ArtRdm, and one press
// of "Identify On" or "Identify Off" (TEMBRA_IDENTIFY_STEP); the script asks
// olad what the device now reports.
#include "OladArtNetPeer.h"
#include "RdmShow.h"

#include "common/Control/ControlPanelRdmDevice.h"
#include "common/NetworkItems/NetworkItem.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tbtest;

namespace
{
class OladRdmPage : public RdmShow
{
};
}  // namespace

TEST_F(OladRdmPage, IdentifyButtonsReachTheDevice)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    const char* step = getenv("TEMBRA_IDENTIFY_STEP");
    if (!peer || !step)
        GTEST_SKIP() << "run by tests/artnet-rdm-olad.sh";
    OladArtNetPeer olad(peer);
    ASSERT_TRUE(olad.Ok());
    tbNetworkItem* item = olad.m_Item;
    EXPECT_TRUE(olad.Tick(60000, [&] { return olad.AllRead(); }));
    ASSERT_FALSE(item->m_RdmDevices.empty());
    // The last device, or the one at TEMBRA_PAGE_INDEX.
    size_t index = item->m_RdmDevices.size() - 1;
    if (const char* at = getenv("TEMBRA_PAGE_INDEX"))
        index = std::min(index, (size_t)atoi(at));
    tbRdmDevice* device = item->m_RdmDevices[index];
    g_Pool->DeselectAll(false);
    device->SetSelected(true, false);
    auto* page = new tbControlPanelRdmDevice(m_Frame, false);
    page->SetRdmDevice(device);
    const bool on = std::string(step) == "on";
    wxCommandEvent click(wxEVT_BUTTON, on ? tbControlPanelRdmDevice::ID_IDENTIFY_ON
                                          : tbControlPanelRdmDevice::ID_IDENTIFY_OFF);
    page->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(olad.Tick(10000, [&] {
        return device->GetRequestCount() == 0 && device->GetRequestState() == tbRDM_REQUEST_IDLE &&
               !item->m_RdmOutstandingDevice;
    }));
    if (const char* shots = getenv("TEMBRA_SCREENSHOT_DIR"))
    {
        // The page as a user sees it, refreshed with what was read.
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->SetSize(0, 0, 520, 980);
        m_Frame->Show();
        page->SetRdmDevice(device);
        m_Frame->Layout();
        PumpEvents(1000);
        const wxString command =
            wxString::Format(wxT("import -window root '%s/rdm-page-standalone.png'"), wxString::FromUTF8(shots));
        wxExecute(command, wxEXEC_SYNC);
    }
    printf("olad identify %s %s\n", step, (const char*)device->GetValueText(wxT("GenericUID")).utf8_str());
    fflush(stdout);
    page->Destroy();
}
