#pragma once
// What the drivers of the end-to-end scripts against olad share: a running
// main frame in a home folder of its own, olad's universe as the frame hears
// it, a fixture of two parameters patched to it, the levels olad is told to
// send, the fixture view's row as painted, and the pointer and screenshots
// of the drivers that act as a person through xdotool.
#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace tbtest
{
// How long a wait for what olad sends may last: a loaded machine can be slow
// to deliver it, and a wait that is met ends at once.
constexpr int kOladWaitMs = 60000;

inline bool PumpUntil(const std::function<bool()>& condition, int ms)
{
    for (int i = 0; i < ms / 10 && !condition(); ++i)
        PumpEvents(10);
    return condition();
}

inline bool Shell(const wxString& command)
{
    return system(command.utf8_str()) == 0;
}

// The whole screen into the screenshot folder (TEMBRA_SHOT_DIR), when one
// is given.
inline void ScreenShot(const char* name)
{
    const char* dir = getenv("TEMBRA_SHOT_DIR");
    if (dir && *dir)
        Shell(wxString::Format(wxT("import -window root '%s/%s' >/dev/null 2>&1"), wxString::FromUTF8(dir), name));
}

// A pointer click in the middle of the window, as a person makes it.
inline void ClickCentre(wxWindow* window)
{
    const wxRect r = window->GetScreenRect();
    Shell(wxString::Format(wxT("xdotool mousemove %d %d click 1"), r.x + r.width / 2, r.y + r.height / 2));
}

// What olad sends from now on on its first two channels (the script's feeder
// reads the file named by TEMBRA_OLAD_LEVELS).
inline void OladSends(int first, int second)
{
    const wxString path = wxString::FromUTF8(getenv("TEMBRA_OLAD_LEVELS"));
    const wxString temporary = path + wxT(".new");
    WriteFile(temporary, std::to_string(first) + "," + std::to_string(second) + "\n");
    wxRenameFile(temporary, path, true);
}

// Whether the columns from..to of the row at y hold grey or red text.
inline void Ink(const wxImage& image, int y, int from, int to, bool* grey, bool* red)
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

// The main frame, shown, with an empty fixture library in a home folder of
// its own; questions are answered No. Closed again at the end.
class OladFrame
{
public:
    OladFrame() : m_Modal(0x0008 /* wxNO */)
    {
        const char* oldHome = getenv("HOME");
        m_KeptHome = oldHome ? oldHome : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
        if (library.StartsWith(m_Home.Path()))
        {
            wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
            WriteFile(library, "");
        }
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
    }
    ~OladFrame()
    {
        m_Frame->Close(true);
        for (int i = 0; i < 200 && g_MainFrame; ++i)
        {
            wxTheApp->ProcessIdle();
            PumpEvents();
        }
        setenv("HOME", m_KeptHome.c_str(), 1);
    }
    OladFrame(const OladFrame&) = delete;
    OladFrame& operator=(const OladFrame&) = delete;

    // The universe olad's output port sends (Art-Net Net 1, Sub-Net 2,
    // universe 5) once the frame has heard it; null after 15 s.
    tbUniverse* WaitForOladUniverse()
    {
        const int portAddress = 0x125;
        PumpUntil([&] { return tbUniverse::FindInPool(portAddress, 1) != nullptr; }, kOladWaitMs);
        return tbUniverse::FindInPool(portAddress, 1);
    }

    // A fixture of two parameters, Dimmer and Colour, on channels 1 and 2
    // of the universe; null when its patch has no part.
    tbFixture* AddFixture(tbUniverse* universe, unsigned id)
    {
        if (!m_Mode)
        {
            const wxString body = m_Home.File(wxT("mode.txt"));
            WriteFile(body, "parameter = Dimmer\nparameter = Colour\n");
            tbConfigFile reader(body);
            m_Mode = std::make_unique<tbLibFixture>(reader, wxT("Maker"), wxT("Spot"), wxT("Basic"));
        }
        auto* fixture = new tbFixture();
        fixture->SetLibraryFixture(m_Mode.get());
        fixture->m_Id.SetValue(id);
        g_Pool->Add(fixture);
        tbPatchProperty* part = fixture->m_Patch.GetPart(0);
        if (!part)
            return nullptr;
        part->m_PatchMode = tbPATCH_UNIVERSE;
        part->SetUniverse(universe->GetId(), universe->GetType());
        part->m_Address = 1;
        fixture->RefreshPatch();
        return fixture;
    }

    // A fixture view tab of the show's fixtures (levels in decimal) in the
    // centre panel; null when it could not be added.
    tbFilterFixtureCanvas* AddFixtureView()
    {
        tbTabPanel* centre = nullptr;
        for (tbTabPanel* p : FindTabPanels(&m_Frame->m_AuiManager))
            if (p->GetName() == wxT("0"))
                centre = p;
        if (!centre)
            return nullptr;
        tbTabInfo tab;
        tab.Type = wxT("tbFilterFixtureCanvas");
        tab.Name = wxT("Levels");
        tab.Filter = wxT("GenericDescription==Fixture");
        tab.Options = 0; // decimal
        if (!centre->AddTab(&tab, -1))
            return nullptr;
        auto* host = dynamic_cast<tbFilterFixtureCanvas*>(centre->GetCurrentPage());
        if (host)
            host->Rebuild();
        return host;
    }

    // The view's rows painted into an image of 600 x 120: the header at
    // 30..60, the first fixture's row at 60, each parameter's column 100
    // wide from 53 on, the received level first and the level set here
    // beside it.
    static wxImage PaintRows(tbFilterFixtureCanvas* host)
    {
        const wxSize size(600, 120);
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            host->GetFixtureCanvas()->PaintOn(gc.get(), size.x, size.y);
        }
        return bitmap.ConvertToImage();
    }

    tbMainFrame* m_Frame = nullptr;
    TempDir m_Home;

private:
    std::string m_KeptHome;
    ModalRecorder m_Modal;
    std::unique_ptr<tbLibFixture> m_Mode;
};

// A driver that acts through xdotool on the frame's fixture of two
// parameters (ID 7) patched to olad's universe, olad sending 40 and 90 on
// it and both levels received. Skipped unless its script runs it
// (TEMBRA_OLAD_PEER names olad's address, TEMBRA_OLAD_LEVELS the file of
// levels) or without xdotool.
class OladLevelsTest : public ::testing::Test
{
protected:
    explicit OladLevelsTest(const char* script) : m_Script(script) {}
    void SetUp() override
    {
        if (!getenv("TEMBRA_OLAD_PEER") || !getenv("TEMBRA_OLAD_LEVELS"))
            GTEST_SKIP() << "run by " << m_Script;
        if (!Shell(wxT("command -v xdotool >/dev/null 2>&1")))
            TEMBRA_SKIP_ENV() << "needs xdotool";
        m_Show = std::make_unique<OladFrame>();
        m_Frame = m_Show->m_Frame;
        OladSends(40, 90);
        m_Universe = m_Show->WaitForOladUniverse();
        ASSERT_NE(m_Universe, nullptr) << "no Art-Net universe heard from olad";
        m_Fixture = m_Show->AddFixture(m_Universe, 7);
        ASSERT_NE(m_Fixture, nullptr);
        m_Dimmer = m_Fixture->GetParameter(0);
        m_Colour = m_Fixture->GetParameter(1);
        ASSERT_NE(m_Colour, nullptr);
        ASSERT_TRUE(Receives(40, 90)) << m_Dimmer->GetReceivedLevel() << " " << m_Colour->GetReceivedLevel();
    }
    void TearDown() override { m_Show.reset(); }

    // Whether the fixture receives these levels within 15 s.
    bool Receives(int first, int second)
    {
        return PumpUntil([&] { return m_Dimmer->GetReceivedLevel() == first && m_Colour->GetReceivedLevel() == second; },
                         kOladWaitMs);
    }

    const char* m_Script;
    std::unique_ptr<OladFrame> m_Show;
    tbMainFrame* m_Frame = nullptr;
    tbUniverse* m_Universe = nullptr;
    tbFixture* m_Fixture = nullptr;
    tbFixtureParameter* m_Dimmer = nullptr;
    tbFixtureParameter* m_Colour = nullptr;
};
}  // namespace tbtest
