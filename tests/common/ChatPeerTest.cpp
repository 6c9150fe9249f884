// One side of the two-copy chat of tests/chat-two-copies.sh: a running main
// frame in its own network namespace that types, sends a message and calls,
// and sees the other copy's typing row, message and call blink. Skipped
// unless the script starts it (TEMBRA_CHAT_PEER names this side, A or B;
// TEMBRA_CHAT_DIR is the folder both sides meet in).
#include "Library/Dialogs/SharedLook.h"
#include "common/App/Preferences.h"
#include "common/Socket/ChatPanel.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>

namespace
{
wxString Env(const char* name)
{
    const char* v = getenv(name);
    return v ? wxString::FromUTF8(v) : wxString();
}

struct Seen
{
    bool typing = false;   // the other's "Typing.." row
    bool message = false;  // the other's message under its user name
    bool own = false;      // the own message as "Me"
    bool blink = false;    // the panel left its dark look
};
}  // namespace

TEST(ChatPeer, TalksWithTheOtherCopy)
{
    const wxString me = Env("TEMBRA_CHAT_PEER");
    const wxString dir = Env("TEMBRA_CHAT_DIR");
    if (me.empty() || dir.empty())
        GTEST_SKIP() << "run by tests/chat-two-copies.sh";
    const wxString other = me == wxT("A") ? wxT("B") : wxT("A");

    tbtest::TempDir home;
    const std::string oldHome = Env("HOME").utf8_string();
    setenv("HOME", home.Path().utf8_str(), 1);
    const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
    if (library.StartsWith(home.Path()))
    {
        wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
        tbtest::WriteFile(library, "");
    }
    tbtest::ModalRecorder rec(wxNO);
    tbMainFrame* frame = new tbMainFrame(nullptr, wxID_ANY);
    frame->Show();
    tbChatPanel* chat = g_ChatPanel;
    ASSERT_NE(chat, nullptr);
    const wxString name = tbRvtnetSocket::GetChatUserName();
    const wxString text = wxT("hello from ") + me;
    const wxString expected = wxT("hello from ") + other;

    Seen seen;
    bool toldTyping = false;
    auto look = [&] {
        for (long r = 0; r < chat->m_MessageList->GetItemCount(); ++r)
        {
            const wxString sender = chat->m_MessageList->GetItemText(r, 1);
            const wxString message = chat->m_MessageList->GetItemText(r, 2);
            seen.typing |= sender == name && message == wxT("Typing..");
            seen.message |= sender == name && message == expected;
            seen.own |= sender == wxT("Me") && message == text;
        }
        seen.blink |= chat->GetBackgroundColour() != GetDarkColour();
        // The other side keeps typing until it knows its typing row was seen,
        // so a copy slowed down by a loaded machine cannot miss it.
        if (seen.typing && !toldTyping)
        {
            tbtest::WriteFile(dir + wxT("/typing-seen.") + me, "");
            toldTyping = true;
        }
    };
    auto pump = [&](int ms, const std::function<bool()>& done) {
        for (wxStopWatch sw; sw.Time() < ms;)
        {
            tbtest::PumpEvents(10);
            look();
            if (done && done())
                return true;
        }
        return done ? done() : true;
    };

    // Both copies run before either talks; the other may start much later
    // on a loaded machine.
    tbtest::WriteFile(dir + wxT("/ready.") + me, "");
    ASSERT_TRUE(pump(120000, [&] { return wxFileName::FileExists(dir + wxT("/ready.") + other); })) << "the other copy never came up";
    pump(1000, nullptr);

    // Typing, a keystroke every 250 ms, for two seconds and then until the
    // other copy has seen the typing row (two minutes at most).
    for (size_t i = 1; i <= 480; ++i)
    {
        chat->m_EditField->SetValue(text.Left(1 + (i - 1) % text.length()));
        pump(250, nullptr);
        if (i >= 8 && wxFileName::FileExists(dir + wxT("/typing-seen.") + other))
            break;
    }
    chat->m_EditField->SetValue(text);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, chat->m_EditField->GetId());
    enter.SetEventObject(chat->m_EditField);
    chat->m_EditField->GetEventHandler()->ProcessEvent(enter);
    pump(500, nullptr);
    wxCommandEvent call(wxEVT_BUTTON, tbChatPanel::ID_CALL);
    call.SetEventObject(chat->FindWindow(tbChatPanel::ID_CALL));
    chat->GetEventHandler()->ProcessEvent(call);
    pump(60000, [&] { return seen.typing && seen.message && seen.own && seen.blink; });

    // Stay on the network until the other side has seen everything too.
    tbtest::WriteFile(dir + wxT("/done.") + me, "");
    pump(60000, [&] { return wxFileName::FileExists(dir + wxT("/done.") + other); });
    EXPECT_TRUE(seen.typing) << me << " saw no typing row of " << other;
    EXPECT_TRUE(seen.message) << me << " saw no message \"" << expected << "\" from " << name;
    EXPECT_TRUE(seen.own) << me << " lists no own message";
    EXPECT_TRUE(seen.blink) << me << " saw no call blink";

    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    setenv("HOME", oldHome.c_str(), 1);
}
