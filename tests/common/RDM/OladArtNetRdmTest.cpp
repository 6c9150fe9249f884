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
#include "Library/Dialogs/FilterList.h"
#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"
#include "common/PropertyGridWithPool.h"
#include "common/TabPanel/TabPanel.h"
#include "common/App/TembraApp.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "tests/common/Socket/SocketFixture.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/process.h>
#include <wx/utils.h>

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

// Runs the shell script in another process while this one keeps painting
// and handling events (a menu holds its own event loop until Escape).
void RunWhilePumping(const wxString& script)
{
    const wxScopedCharBuffer text = script.utf8_str();
    const char* argv[] = {"sh", "-c", text.data(), nullptr};
    const long pid = wxExecute(argv, wxEXEC_ASYNC);
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 300 && wxProcess::Exists(pid); ++i)
        PumpEvents(50);
    EXPECT_FALSE(wxProcess::Exists(pid));
    PumpEvents(200);
}

// As a user would: a click on the edited device's row shows it in the
// property grid (scrolled to its address), a right click opens its context
// menu; the X server's picture of each is taken by another process.
void ShootAsAUser(tbMainFrame* frame, tbRdmDevice* device, const wxString& dir)
{
    auto* page = dynamic_cast<pqFilterList*>(wxWindow::FindWindowByName(wxT("RDM Device List"), frame));
    ASSERT_NE(page, nullptr);
    pqVirtualObjectList* list = page->GetList();
    ASSERT_NE(list, nullptr);
    const long row = list->FindObjectRow(device);
    ASSERT_GE(row, 0);
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    const wxPoint at = list->ClientToScreen(wxPoint(rect.x + 60, rect.y + rect.height / 2));
    RunWhilePumping(wxString::Format(wxT("xdotool mousemove %d %d click 1; sleep 1"), at.x, at.y));
    ASSERT_NE(g_PropertyGrid, nullptr);
    if (wxPGProperty* address = g_PropertyGrid->GetPropertyByLabel(wxT("Address")))
        g_PropertyGrid->EnsureVisible(address);
    PumpEvents(500);
    RunWhilePumping(wxString::Format(wxT("import -window root '%s/rdm-property-grid.png'; xdotool click 3; sleep 2; ")
                                         wxT("import -window root '%s/rdm-context-menu.png'; xdotool key Escape"),
                                     dir, dir));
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
    frame->SetSize(0, 0, 1600, 1000);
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
        ShootAsAUser(frame, first, wxString::FromUTF8(shots));
    }
    g_RdmEnabled = false;
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents();
    }
}
