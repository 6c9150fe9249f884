// The driver of tests/universe-view-olad.sh: two olad, each in a network
// namespace of its own, send sACN universe 5 at priorities 100 and 150; the
// running main frame's universe view lists both senders with their address
// and priority, and shows the levels of the one chosen in its source menu.
// With TEMBRA_SHOT_DIR it saves the Channel, Fixture and History modes as
// pictures there. Skipped unless the script runs it (TEMBRA_OLAD_SACN names
// the two olad addresses, the one at priority 100 first).
#include "Library/Object/Pool.h"
#include "common/Canvas/RecordingContext.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/PatchParts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/tokenzr.h>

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

void Shot(tbUniverseCanvas* view, const wxString& name)
{
    const char* dir = getenv("TEMBRA_SHOT_DIR");
    if (!dir || !*dir)
        return;
    const wxSize size = view->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        view->Paint(gc.get());
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(dir) + wxT("/") + name, wxBITMAP_TYPE_PNG);
}
}  // namespace

TEST(OladUniverseView, TwoSendersWithPrioritiesAndTheChosenOnesLevels)
{
    const char* peers = getenv("TEMBRA_OLAD_SACN");
    if (!peers)
        GTEST_SKIP() << "run by tests/universe-view-olad.sh";
    const wxArrayString addresses = wxStringTokenize(wxString::FromUTF8(peers), wxT(","));
    ASSERT_EQ(addresses.size(), 2u);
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

    auto* universe = new tbUniverse();
    universe->m_Id.SetValue(5);
    universe->m_UniverseType.SetValueFromVariant(wxVariant((long)tbUNIVERSE_SACN));
    universe->m_Name.SetValue(wxT("Stage"));
    universe->m_MinimumLogTime.SetValue(60);
    universe->m_EnableLogging.SetValue(true);
    universe->ApplyIdRange();
    universe->AllocateLog();
    g_Pool->Add(universe);
    ASSERT_TRUE(PumpUntil([&] { return universe->GetSenderCount() == 2; }, 60000))
        << "senders heard: " << universe->GetSenderCount();

    // A fixture on channels 1 to 3 for the Fixture mode.
    auto* fixture = new tbFixture();
    fixture->m_Id.SetValue(7);
    fixture->m_Name.SetValue(wxT("Wash"));
    tbtest::SetPatchParts(fixture, {{universe, 1, 3}});
    g_Pool->Add(fixture);

    tbTabPanel* centre = nullptr;
    for (tbTabPanel* p : FindTabPanels(&frame->m_AuiManager))
        if (p->GetName() == wxT("0"))
            centre = p;
    ASSERT_NE(centre, nullptr);
    auto* view = new tbUniverseCanvas(centre, wxID_ANY, wxT("View Stage"), universe);
    centre->InsertTab(view, wxString(), -1);
    frame->SetClientSize(1100, 700);
    tbtest::PumpEvents(100);
    view->UpdateLayout();

    // Both senders, each with its address and priority.
    std::vector<tbUniverseCanvas::SourceEntry> entries = view->BuildSourceList();
    int chosen = -1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        std::printf("universe view: source entry %s\n", (const char*)entries[i].text.utf8_str());
        if (entries[i].text == wxT("5-100: Stage, ") + addresses[0] + wxT(", Priority 100"))
            chosen = (int)i;
    }
    ASSERT_GE(chosen, 0);
    bool other = false;
    for (const auto& e : entries)
        other |= e.text == wxT("5-150: Stage, ") + addresses[1] + wxT(", Priority 150");
    EXPECT_TRUE(other);

    // Choose the priority-100 sender: the cells show its level 255 on channel 3
    // and its 10 on channel 2, not the other's 100.
    wxCommandEvent choose(wxEVT_MENU, tbUniverseCanvas::kMenuSource + chosen);
    view->OnMenu(choose);
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(2)->GetData()->m_Label, wxT("Source: Stage, 100"));
    ASSERT_TRUE(PumpUntil([&] { return universe->GetState() >= tbUNIVERSE_STATE_RECEIVING; }, 60000));
    tbtest::RecordingContext gc;
    view->Paint(&gc);
    bool ten = false, hundred = false;
    for (const auto& op : gc.Texts(wxT("10")))
        ten |= op.y == 20 + 59 - 20 && op.x == 33 + 16 - 8;
    for (const auto& op : gc.Texts(wxT("100")))
        hundred |= op.y == 20 + 59 - 20;
    EXPECT_TRUE(ten) << "the chosen sender's 10 on channel 2";
    EXPECT_FALSE(hundred) << "the other sender's 100";
    std::printf("universe view: chosen %s shows %d on channel 2, state %u\n",
                (const char*)FormatIpAddress(view->GetChosenSender()).utf8_str(), 10, universe->GetState());

    Shot(view, wxT("universe-channel.png"));
    wxCommandEvent fixtureMode(wxEVT_MENU, tbUniverseCanvas::kMenuFixture);
    view->OnMenu(fixtureMode);
    Shot(view, wxT("universe-fixture.png"));
    // Some seconds of history before the last picture, when one is taken.
    if (const char* dir = getenv("TEMBRA_SHOT_DIR"); dir && *dir)
        tbtest::PumpEvents(4000);
    wxCommandEvent historyMode(wxEVT_MENU, tbUniverseCanvas::kMenuHistory);
    view->OnMenu(historyMode);
    for (int i = 0; i < 4; ++i)
        view->ShowPopupMenu(4);  // 3.75 s a window
    // The layout starts at the oldest end: scroll to the newest.
    wxScrollWinEvent newest(wxEVT_SCROLLWIN_THUMBTRACK, 10000000, wxHORIZONTAL);
    view->OnScroll(newest);
    Shot(view, wxT("universe-history.png"));

    g_Pool->Remove(fixture, true, false, true);
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    setenv("HOME", keptHome.c_str(), 1);
}
