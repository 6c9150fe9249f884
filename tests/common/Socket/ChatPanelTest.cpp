// The chat panel in a real window: rows with their colours, the own
// message and typing notices, the call blink on the panel and its list,
// "Clear" and the export through the atomic file.
#include "Library/Dialogs/SharedLook.h"
#include "common/Socket/ChatPanel.h"
#include "support/TestSupport.h"
#include "tests/common/Socket/Packets.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
using tbtest::Bytes;

Bytes Chat(const std::string& text, uint8_t sequence, uint8_t typing, const std::string& user)
{
    Bytes b = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
               0x02, 0x01};                         // opcode 0x0201 chat
    b.resize(292, 0);
    std::memcpy(&b[8], text.data(), text.size());    // 8-263 text
    b[267] = sequence;                               // sequence
    b[268] = typing;                                 // 0 message, 1 typing, 2 stopped
    std::memcpy(&b[272], user.data(), user.size());  // 272-291 user name
    return b;
}

// The panel with its sends recorded instead of broadcast.
class RecordingPanel : public tbChatPanel
{
public:
    explicit RecordingPanel(wxWindow* parent) : tbChatPanel(parent, 6055, nullptr) {}
    void SendTyping(bool typing) override { typingSent.push_back(typing); }
    void SendMessage(const wxString& text, uint8_t sequence) override
    {
        messages.push_back(text);
        sequences.push_back(sequence);
    }
    std::vector<bool> typingSent;
    std::vector<wxString> messages;
    std::vector<int> sequences;
};

class ChatPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("chat"), wxDefaultPosition, wxSize(600, 300));
        panel = new RecordingPanel(frame);
        panel->m_Timer.Stop();  // ticks come from the test
        panel->m_Model.m_Clock = [] { return wxString(wxT("09:30:00")); };
        frame->Show();
        tbtest::PumpEvents(20);
    }
    void TearDown() override { frame->Destroy(); tbtest::PumpEvents(); }
    void Receive(const Bytes& b, uint32_t from = 0xC0A80114) { panel->OnChatPacket(b.data(), (uint32_t)b.size(), from); }
    wxString Cell(long row, int column) const { return panel->m_MessageList->GetItemText(row, column); }
    long Rows() const { return panel->m_MessageList->GetItemCount(); }
    void Tick()
    {
        wxTimerEvent tick(panel->m_Timer);
        panel->OnCallTimer(tick);
    }
    void PressEnter()
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, panel->m_EditField->GetId());
        enter.SetEventObject(panel->m_EditField);
        panel->m_EditField->GetEventHandler()->ProcessEvent(enter);
    }

    wxFrame* frame = nullptr;
    RecordingPanel* panel = nullptr;
};
}  // namespace

TEST_F(ChatPanelTest, BuildsTheListTheFieldAndTheTimer)
{
    tbChatPanel* real = new tbChatPanel(frame, 6055, nullptr);
    EXPECT_EQ(real->GetName(), wxT("Chat"));
    EXPECT_EQ(real->GetId(), 6055);
    EXPECT_TRUE(real->m_Timer.IsRunning());
    EXPECT_EQ(real->m_Timer.GetInterval(), 300);
    ASSERT_EQ(real->m_MessageList->GetColumnCount(), 3);
    const char* names[] = {"Time", "Sender", "Message"};
    const int widths[] = {65, 115, 300};
    for (int c = 0; c < 3; ++c)
    {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        real->m_MessageList->GetColumn(c, column);
        EXPECT_EQ(column.GetText(), wxString(names[c]));
        EXPECT_EQ(real->m_MessageList->GetColumnWidth(c), widths[c]);
    }
    EXPECT_EQ(real->GetBackgroundColour(), GetDarkColour());
    EXPECT_NE(real->FindWindow(tbChatPanel::ID_SEND), nullptr);
    EXPECT_NE(real->FindWindow(tbChatPanel::ID_CALL), nullptr);
    real->Destroy();
}

TEST_F(ChatPanelTest, OwnReceivedAndTypingRowsWithTheirColours)
{
    panel->m_EditField->SetValue(wxT("hello"));
    EXPECT_EQ(panel->typingSent, std::vector<bool>({true})) << "the first key announces typing";
    PressEnter();
    EXPECT_EQ(panel->m_EditField->GetValue(), wxT(""));
    EXPECT_EQ(panel->messages, std::vector<wxString>({wxT("hello")}));
    EXPECT_EQ(panel->sequences, std::vector<int>({0}));
    EXPECT_EQ(panel->typingSent, std::vector<bool>({true, false})) << "sending stops the typing at once";
    PressEnter();  // an empty field sends an empty message
    EXPECT_EQ(panel->messages.back(), wxT(""));

    Receive(Chat("", 0, 1, "ann"));
    Receive(Chat("", 0, 1, "bob"));
    Receive(Chat("  hi there ", 7, 0, "ann"));
    ASSERT_EQ(Rows(), 4);
    const char* expected[][3] = {
        {"09:30:00", "Me", "hello"}, {"09:30:00", "Me", ""}, {"09:30:00", "bob", "Typing.."}, {"09:30:00", "ann", "hi there"}};
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(255, 0, 0), wxColour(255, 255, 255), wxColour(0, 255, 0)};
    for (long r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Cell(r, c), wxString::FromUTF8(expected[r][c])) << r << "," << c;
        EXPECT_EQ(panel->m_MessageList->GetItemTextColour(r), colours[r]) << r;
    }

    // "Clear" from the menu takes every row and who is typing.
    wxCommandEvent clear(wxEVT_MENU, tbChatPanel::ID_CLEAR);
    panel->GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ(Rows(), 0);
    Receive(Chat("", 0, 1, "bob"));
    EXPECT_EQ(Rows(), 1) << "bob types again after the clear";
}

TEST_F(ChatPanelTest, TypingStopsOnTheFourthTickAfterTheLastKey)
{
    panel->m_EditField->SetValue(wxT("a"));
    Tick();
    panel->m_EditField->SetValue(wxT("ab"));
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(panel->typingSent, std::vector<bool>({true}));
    Tick();
    EXPECT_EQ(panel->typingSent, std::vector<bool>({true, false}));
}

TEST_F(ChatPanelTest, CallBlinksThePanelAndItsList)
{
    panel->OnCall();
    std::vector<wxColour> seen;
    for (int i = 0; i < 10; ++i)
    {
        Tick();
        seen.push_back(panel->GetBackgroundColour());
        EXPECT_EQ(panel->m_MessageList->GetBackgroundColour(), seen.back()) << i;
    }
    const wxColour w(255, 255, 255), r(255, 0, 0);
    EXPECT_EQ(seen, std::vector<wxColour>({w, r, w, r, w, r, w, r, w, GetDarkColour()}));
    // A call notice during a blink starts it again.
    panel->OnCall();
    Tick();
    panel->OnCall();
    for (int i = 0; i < 9; ++i)
    {
        Tick();
        EXPECT_NE(panel->GetBackgroundColour(), GetDarkColour()) << i;
    }
    Tick();
    EXPECT_EQ(panel->GetBackgroundColour(), GetDarkColour());
}

TEST_F(ChatPanelTest, ExportWritesUtf8ThroughTheAtomicFile)
{
    tbtest::TempDir dir;
    Receive(Chat("gr\xC3\xBC\xC3\x9F" "e", 1, 0, "J\xC3\xB6rg"));
    Receive(Chat("", 0, 1, "ann"));
    const std::string bytes = "09:30:00 J\xC3\xB6rg gr\xC3\xBC\xC3\x9F" "e\n"
                              "09:30:00 ann Typing..\n";
    tbtest::ModalRecorder rec(wxNO);

    // ".txt" appended to a path without it; a path with it is used as it is.
    EXPECT_TRUE(panel->ExportTo(dir.File(wxT("talk"))));
    EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("talk.txt"))), bytes);
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("talk"))));
    EXPECT_TRUE(panel->ExportTo(dir.File(wxT("other.txt"))));
    EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("other.txt"))), bytes);
    EXPECT_EQ(rec.Count(), 0u);

    // A file that only the appended ".txt" names is replaced only when the
    // user agrees.
    tbtest::WriteFile(dir.File(wxT("talk.txt")), "old");
    EXPECT_FALSE(panel->ExportTo(dir.File(wxT("talk"))));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("talk.txt"))), "old");
    rec.QueueAnswer(wxYES);
    EXPECT_TRUE(panel->ExportTo(dir.File(wxT("talk"))));
    EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("talk.txt"))), bytes);

    // A failure is reported and leaves the old file whole.
    if (geteuid() != 0)
    {
        chmod(dir.Path().utf8_str(), 0500);
        EXPECT_FALSE(panel->ExportTo(dir.File(wxT("other.txt"))));
        chmod(dir.Path().utf8_str(), 0700);
        EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("other.txt"))), bytes);
    }
    else
        EXPECT_FALSE(panel->ExportTo(dir.File(wxT("no/such/folder/chat"))));
    ASSERT_GE(rec.Count(), 3u);
    EXPECT_TRUE(rec.Requests().back().message.Contains(wxT("could not be saved")));

    // The file dialog cancelled: nothing happens; confirmed: the chosen path.
    const size_t asked = rec.Count();
    wxCommandEvent exportCommand(wxEVT_MENU, tbChatPanel::ID_EXPORT);
    panel->GetEventHandler()->ProcessEvent(exportCommand);
    ASSERT_EQ(rec.Count(), asked + 1);
    EXPECT_EQ(rec.Requests().back().kind, pqModalRequest::Dialog);
    rec.OnDialog([&](wxDialog* d) {
        if (auto* f = dynamic_cast<wxFileDialog*>(d))
        {
            EXPECT_EQ(f->GetMessage(), wxT("Save chat as"));
            EXPECT_EQ(f->GetFilename(), wxT("Tembra v4 chat"));
            EXPECT_EQ(f->GetWildcard(), wxT("Tembra v4 chat(*.txt)|*.txt"));
            f->SetPath(dir.File(wxT("picked")));
        }
        return int(wxID_OK);
    });
    panel->GetEventHandler()->ProcessEvent(exportCommand);
    EXPECT_EQ(rec.Count(), asked + 2);
    EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("picked.txt"))), bytes);
}

TEST_F(ChatPanelTest, TheTimerRestsWhileNothingBlinksOrTimesOutAndWakesForWork)
{
    tbChatPanel* real = new tbChatPanel(frame, 6056, nullptr);
    wxTimerEvent tick(real->m_Timer);
    ASSERT_TRUE(real->m_Timer.IsRunning());
    real->OnCallTimer(tick);  // dark, nobody typing: it rests
    EXPECT_FALSE(real->m_Timer.IsRunning());

    // A call wakes it; the blink runs its three seconds on the ticks, ends
    // dark, and the timer rests again.
    real->OnCall();
    EXPECT_TRUE(real->m_Timer.IsRunning());
    int ticks = 0;
    while (real->m_Timer.IsRunning() && ticks < 100)
    {
        real->OnCallTimer(tick);
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);  // nine blinking ticks, the tenth turns it dark
    EXPECT_EQ(real->GetBackgroundColour(), GetDarkColour());

    // Typing wakes it for the typing time-out; the notice that typing stopped
    // still goes on the fourth tick.
    real->m_EditField->SetValue(wxT("h"));  // a change event, as a key makes
    EXPECT_TRUE(real->m_Timer.IsRunning());
    for (int i = 0; i < 4; ++i)
        real->OnCallTimer(tick);
    EXPECT_EQ(real->m_Model.m_TypingCountdown, 0);
    EXPECT_FALSE(real->m_Timer.IsRunning());

    // A packet that changes nothing the timer drives leaves it resting.
    const Bytes message = Chat("hello", 1, 0, "desk");
    real->OnChatPacket(message.data(), (uint32_t)message.size(), 0xC0A80114);
    EXPECT_FALSE(real->m_Timer.IsRunning());
    real->Destroy();
}
