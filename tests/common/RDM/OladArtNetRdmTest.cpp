// Driver of tests/artnet-rdm-olad.sh: olad's dummy responders behind its
// Art-Net input port (Net 1, Sub-Net 2, universe 5) in a peer namespace.
// The devices its ArtTodData lists are read over ArtRdm, then the first one
// gets a new start address through the grid and identify on; the script asks
// olad what the device now reports.
#include "OladArtNetPeer.h"
#include "RdmShow.h"

#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraApp.h"
#include "common/TembraMainFrame.h"
#include "tests/common/Socket/SocketFixture.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cstdio>
#include <cstdlib>

using namespace tbtest;

namespace
{
class OladArtNetRdm : public RdmShow
{
};
}  // namespace

TEST_F(OladArtNetRdm, DevicesAreReadAndSetOverArtRdm)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    if (!peer)
        GTEST_SKIP() << "run by tests/artnet-rdm-olad.sh";
    OladArtNetPeer olad(peer);
    ASSERT_TRUE(olad.Ok());
    tbNetworkItem* item = olad.m_Item;
    auto tick = [&](int ms, const std::function<bool()>& done) { return olad.Tick(ms, done); };
    auto allRead = [&] { return olad.AllRead(); };
    EXPECT_TRUE(tick(60000, allRead));
    for (tbRdmDevice* d : item->m_RdmDevices)
        printf("olad device %s | %s | %s | %s | %s\n", (const char*)d->GetValueText(wxT("GenericUID")).utf8_str(),
               (const char*)d->GetValueText(wxT("GenericManufacturer")).utf8_str(),
               (const char*)d->GetValueText(wxT("GenericType")).utf8_str(),
               (const char*)d->GetValueText(wxT("GenericLabel")).utf8_str(),
               (const char*)d->GetValueText(wxT("InfoAddress")).utf8_str());

    ASSERT_FALSE(item->m_RdmDevices.empty());
    tbRdmDevice* first = item->m_RdmDevices[0];
    first->m_AddressRow.SetValueFromVariant(wxVariant(42L));
    first->OnPropertyChanged(wxT("InfoAddress"));
    first->SendIdentify(true, 0);
    EXPECT_TRUE(tick(10000, [&] {
        return first->GetRequestCount() == 0 && first->GetRequestState() == tbRDM_REQUEST_IDLE &&
               !item->m_RdmOutstandingDevice;
    }));
    printf("olad edited %s\n", (const char*)first->GetValueText(wxT("GenericUID")).utf8_str());
    fflush(stdout);
}

namespace
{
// The whole screen as a PNG.
void Shoot(const wxString& path)
{
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}
}  // namespace

// The running program's main frame, its Art-Net socket, receive thread and
// main timer: the RDM device list with what was read over ArtRdm, saved
// under TEMBRA_SCREENSHOT_DIR; then an address edit read back.
TEST(OladArtNetRdmScreen, DeviceListReadOverArtNet)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    const char* shots = getenv("TEMBRA_SCREENSHOT_DIR");
    if (!peer || !shots)
        GTEST_SKIP() << "run by tests/artnet-rdm-olad.sh with TEMBRA_SCREENSHOT_DIR";
    wxInitAllImageHandlers();
    tbtest::TempDir home;
    setenv("HOME", home.Path().utf8_str(), 1);
    auto* frame = new tbMainFrame();
    frame->SetSize(1400, 900);
    frame->Show();
    PumpEvents();
    tbTabInfo tab;
    tab.Type = wxT("tbFilterList");
    tab.Name = wxT("RDM Device List");
    tab.Filter = wxT("GenericDescription==RDM Device");
    AddRdmDeviceListTab(&frame->m_AuiManager, tab);
    auto* item = new tbNetworkItem();
    item->SetIpAddress(ParseIpAddress(wxString::FromUTF8(peer)));
    item->m_IpAddress.SetValue(wxString::FromUTF8(peer));
    item->m_Name.SetValue(wxT("olad peer"));
    item->m_OutputPortAddress[0] = 0x125;
    g_Pool->Add(item);
    g_RdmEnabled = true;
    SendTodRequest(item);
    auto read = [&] {
        if (item->m_RdmDevices.size() < 6)
            return false;
        for (tbRdmDevice* d : item->m_RdmDevices)
            if (d->m_ReadStep != 0 || !d->m_LibDevice)
                return false;
        return true;
    };
    for (int i = 0; i < 600 && !read(); ++i)
        PumpEvents(100);
    EXPECT_TRUE(read());
    PumpEvents(1500);
    Shoot(wxString::FromUTF8(shots) + wxT("/rdm-device-list.png"));
    if (!item->m_RdmDevices.empty())
    {
        tbRdmDevice* first = item->m_RdmDevices[0];
        first->SetSelected(true, true);
        first->m_AddressRow.SetValueFromVariant(wxVariant(42L));
        first->OnPropertyChanged(wxT("InfoAddress"));
        for (int i = 0; i < 30; ++i)
            PumpEvents(100);
        // Read back what the device now reports.
        first->m_ReadStep = 1;
        for (int i = 0; i < 100 && first->m_ReadStep != 0; ++i)
            PumpEvents(100);
        EXPECT_EQ(first->m_AddressRow.GetValueAsInt(), 42);
    }
    g_RdmEnabled = false;
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents();
    }
}
