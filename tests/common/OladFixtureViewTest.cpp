// The driver of tests/fixture-view-olad.sh: olad, in a neighbouring network
// namespace, sends a universe over Art-Net; the running main frame makes the
// universe from what it hears, a fixture patched to it is shown in a fixture
// view tab, and the view's row shows olad's levels in grey and the level this
// program sets in red beside them. Skipped unless the script runs it
// (TEMBRA_OLAD_PEER names olad's address).
#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/Preferences.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
bool PumpUntil(const std::function<bool()>& condition, int ms)
{
    for (int i = 0; i < ms / 10 && !condition(); ++i)
        tbtest::PumpEvents(10);
    return condition();
}

// Whether the columns from..to of the row at y hold grey or red text.
void Ink(const wxImage& image, int y, int from, int to, bool* grey, bool* red)
{
    *grey = *red = false;
    for (int row = y + 1; row < y + 14; ++row)
        for (int x = from; x < to; ++x)
        {
            const int r = image.GetRed(x, row), g = image.GetGreen(x, row), b = image.GetBlue(x, row);
            *red = *red || (r > 150 && g < 90 && b < 90);
            *grey = *grey || (r > 90 && std::abs(r - g) < 20 && std::abs(g - b) < 20);
        }
}
}  // namespace

TEST(OladFixtureView, LevelsFromOladInGreyAndOursInRed)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    if (!peer)
        GTEST_SKIP() << "run by tests/fixture-view-olad.sh";
    tbtest::TempDir home;
    const char* oldHome = getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.Path().utf8_str(), 1);
    const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
    if (library.StartsWith(home.Path()))
    {
        wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
        tbtest::WriteFile(library, "");
    }
    tbtest::ModalRecorder modal(wxNO);
    auto* frame = new tbMainFrame(nullptr, wxID_ANY);
    frame->Show();

    // olad's output port sends Net 1, Sub-Net 2, universe 5.
    const int portAddress = 0x125;
    ASSERT_TRUE(PumpUntil([&] { return tbUniverse::FindInPool(portAddress, 1) != nullptr; }, 15000))
        << "no Art-Net universe heard from olad";
    tbUniverse* universe = tbUniverse::FindInPool(portAddress, 1);

    // A fixture of two parameters on channels 1 and 2 of that universe.
    const wxString body = home.File(wxT("mode.txt"));
    tbtest::WriteFile(body, "parameter = Dimmer\nparameter = Colour\n");
    tbConfigFile reader(body);
    auto mode = std::make_unique<tbLibFixture>(reader, wxT("Maker"), wxT("Spot"), wxT("Basic"));
    auto* fixture = new tbFixture();
    fixture->SetLibraryFixture(mode.get());
    fixture->m_Id.SetValue(7);
    g_Pool->Add(fixture);
    tbPatchProperty* part = fixture->m_Patch.GetPart(0);
    ASSERT_NE(part, nullptr);
    part->m_PatchMode = tbPATCH_UNIVERSE;
    part->SetUniverse(universe->GetId(), universe->GetType());
    part->m_Address = 1;
    fixture->RefreshPatch();

    tbTabPanel* centre = nullptr;
    for (tbTabPanel* p : FindTabPanels(&frame->m_AuiManager))
        if (p->GetName() == wxT("0"))
            centre = p;
    ASSERT_NE(centre, nullptr);
    tbTabInfo tab;
    tab.Type = wxT("tbFilterFixtureCanvas");
    tab.Name = wxT("Levels");
    tab.Filter = wxT("GenericDescription==Fixture");
    tab.Options = 0;  // decimal
    ASSERT_TRUE(centre->AddTab(&tab, -1));
    auto* host = dynamic_cast<tbFilterFixtureCanvas*>(centre->GetCurrentPage());
    ASSERT_NE(host, nullptr);
    host->Rebuild();
    ASSERT_EQ(host->GetList().GetCount(), 1u);

    // olad sets 255 and 128; we set channel 2 to 200.
    universe->SetChannel(1, 200);
    ASSERT_TRUE(PumpUntil(
        [&] { return universe->GetState() >= tbUNIVERSE_STATE_RECEIVING && universe->GetSenderLevel(1) == 255 &&
                     universe->GetSenderLevel(2) == 128; },
        15000))
        << "state " << universe->GetState() << ", levels " << universe->GetSenderLevel(1) << " " << universe->GetSenderLevel(2);

    const wxSize size(600, 120);
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        host->GetFixtureCanvas()->PaintOn(gc.get(), size.x, size.y);
    }
    const wxImage image = bitmap.ConvertToImage();
    if (const char* shot = getenv("TEMBRA_SHOT"))
    {
        if (*shot && !wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        if (*shot)
            image.SaveFile(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    }
    // Header at 30..60, the fixture's row at 60.
    bool grey = false, red = false;
    Ink(image, 60, 53, 100, &grey, &red);
    EXPECT_TRUE(grey) << "olad's 255 on the first parameter";
    EXPECT_FALSE(red);
    Ink(image, 60, 153, 200, &grey, &red);
    EXPECT_TRUE(grey) << "olad's 128 on the second parameter";
    Ink(image, 60, 203, 250, &grey, &red);
    EXPECT_TRUE(red) << "our 200 beside it";
    std::printf("fixture view: olad sends %d and %d, we set %d, state %u\n", universe->GetSenderLevel(1),
                universe->GetSenderLevel(2), universe->GetChannel(1), universe->GetState());

    g_Pool->Remove(fixture, true, false, true);
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    setenv("HOME", keptHome.c_str(), 1);
}
