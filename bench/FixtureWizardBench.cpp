// The Add Fixture wizard over a 50,000-mode library in a show of 50,000
// fixtures: opening it (the whole chain of pages is built at once) and the
// search page's refill for each keystroke, which also builds the pages after
// it again for the newly chosen key. Floor from the same run: a plain virtual
// wxListCtrl narrowed by a std::string search over pre-lowered keys.
// Needs a display (run under xvfb-run).
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/WizardPageSearchFixture.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/srchctrl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

// The global pool pointer, pointed at the local pool below for the wizard to use.
extern pqPool* g_Pool;

namespace
{
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Same layout as the library bench's library (fifty modes per maker, the last being Maker 999,
// Spot 9, Mode 4) but without highlight lines.
std::string MakeLibrary(int modes)
{
    std::string text;
    int m = 0;
    for (int i = 0; i < modes; ++m)
    {
        text += "manufacturer = \"Maker " + std::to_string(m) + "\"\n";
        for (int f = 0; f < 10 && i < modes; ++f)
            for (int d = 0; d < 5 && i < modes; ++d, ++i)
            {
                text += "fixture = \"Spot " + std::to_string(f) + "\", \"Mode " + std::to_string(d) + "\"\n";
                for (const char* p : {"Intensity", "Pan", "Tilt", "Colour", "Gobo"})
                    text += std::string("parameter = ") + p + "\n";
            }
    }
    return text;
}

// The floor: a virtual list whose rows are indexes into the matching keys.
class FloorList : public wxListCtrl
{
public:
    // Holds a reference to the keys, which must outlive the list; here `lowered` lives until main
    // returns, after the frame is destroyed.
    FloorList(wxWindow* parent, const std::vector<std::string>& keys)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 200), wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_VIRTUAL),
          m_Keys(keys)
    {
        InsertColumn(0, wxT("Keys"), wxLIST_FORMAT_LEFT, 500);
    }
    // Rebuilds the rows as indexes of every key containing the text, resizes the virtual list,
    // redraws it and selects the first match if there is one.
    void Narrow(const std::string& text)
    {
        m_Rows.clear();
        for (size_t i = 0; i < m_Keys.size(); ++i)
            if (m_Keys[i].find(text) != std::string::npos)
                m_Rows.push_back(i);
        SetItemCount(long(m_Rows.size()));
        Refresh();
        if (!m_Rows.empty())
            SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // A virtual list asks only for rows it shows; each row number maps through m_Rows to its key,
    // and the column is ignored.
    wxString OnGetItemText(long item, long) const override { return wxString::FromUTF8(m_Keys[m_Rows[size_t(item)]]); }

private:
    const std::vector<std::string>& m_Keys;
    std::vector<size_t> m_Rows;
};

// Deleter for unique_ptr: the wizard is released with Destroy, not with delete.
struct WizardCloser
{
    void operator()(tbFixtureWizard* w) const { w->Destroy(); }
};
}  // namespace

int main(int argc, char** argv)
{
    // A plain wxApp is installed before wxEntryStart so an application object exists when the
    // toolkit starts.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    pqSetModalHandler([](const pqModalRequest&) { return static_cast<int>(wxOK); });

    const int modes = 50000;
    const std::string bytes = MakeLibrary(modes);
    char folder[] = "/tmp/tembra-bench-wizard-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/fixture.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        return 1;
    std::fclose(f);
    tbPreferences::ms_FixtureLibraryLocation = wxString::FromUTF8(path);
    tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
    tbFixtureLibrary library(nullptr);
    g_FixtureLibrary = &library;

    pqPool pool;
    g_Pool = &pool;
    const int showFixtures = 50000;
    for (int i = 0; i < showFixtures; ++i)
    {
        tbFixture* fixture = new tbFixture();
        // With 50,000 fixtures, i % 100000 + 1 gives the Ids 1 to 50,000, each used once.
        fixture->m_Id.SetValue(std::uint32_t(i % 100000 + 1));
        pool.Add(fixture, false);
    }

    const wxArrayString keys = library.GetAllFixtureNames();  // read once, as a second wizard would find it
    std::vector<std::string> lowered;
    // The floor's keys are lowered once, outside any timing.
    for (const wxString& k : keys)
    {
        std::string s(k.utf8_str());
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        lowered.push_back(s);
    }

    auto t0 = Clock::now();
    // Only building the wizard and its first page falls between t0 and t1.
    std::unique_ptr<tbFixtureWizard, WizardCloser> wizard(new tbFixtureWizard(nullptr, false));
    pqWizardPage* first = wizard->CreatePage(6000, nullptr);
    auto t1 = Clock::now();
    // The search page is the one after the first; without it the run stops with status 1.
    auto* search = first ? dynamic_cast<tbWizardPageSearchFixture*>(first->GetNext()) : nullptr;
    if (!search)
        return 1;
    std::printf("open the wizard (%zu keys, %d fixtures in the show): %.1f ms\n", keys.size(), showFixtures, Ms(t0, t1));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("floor"));
    FloorList* floor = new FloorList(frame, lowered);
    frame->Show();

    // Each prefix of this 27-character text is one keystroke; the full text matches the library's
    // last key.
    const char* typed = "maker 999~~~spot 9~~~mode 4";
    const size_t n = std::strlen(typed);
    // First pass: each newly chosen mode is looked up in the library file
    // (a scan up to it); second pass: the same keys again, the records cached.
    for (const char* pass : {"first typing", "same typing again"})
    {
        double worst = 0, worstFloor = 0, total = 0, totalFloor = 0;
        for (size_t i = 1; i <= n; ++i)
        {
            // ChangeValue sets the text without sending a text event, so FillList is called by
            // hand and timed on its own.
            search->m_Search->ChangeValue(wxString::FromUTF8(typed, i));
            t0 = Clock::now();
            search->FillList();
            t1 = Clock::now();
            // The typed text is already lower case, so it can be matched directly against the
            // pre-lowered keys.
            floor->Narrow(std::string(typed, i));
            auto t2 = Clock::now();
            worst = std::max(worst, Ms(t0, t1));
            worstFloor = std::max(worstFloor, Ms(t1, t2));
            total += Ms(t0, t1);
            totalFloor += Ms(t1, t2);
        }
        std::printf("%s: refill per keystroke with the pages after it, worst of %zu: %.2f ms, mean %.2f ms "
                    "(floor, plain virtual wxListCtrl narrowed over std::string keys: worst %.2f ms, mean %.2f ms; goal < 30 ms)\n",
                    pass, n, worst, total / double(n), worstFloor, totalFloor / double(n));
        // Clearing and refilling after each pass makes the second pass start from the same empty
        // search as the first.
        search->m_Search->ChangeValue(wxString());
        search->FillList();
    }
    std::printf("chosen key: %s\n", (const char*)wizard->m_Key.utf8_str());

    wizard.reset();
    frame->Destroy();
    // Destroy on top-level windows is deferred to idle time; processing idle here lets those
    // deletions happen before the pool is cleared.
    wxTheApp->ProcessIdle();
    pool.Clear(false, true);
    g_Pool = nullptr;
    g_FixtureLibrary = nullptr;
    unlink(path.c_str());
    rmdir(folder);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
