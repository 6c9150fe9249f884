// The universe page's keypad as the operator types it: each command with the
// program-set levels it leaves on the universe and the text it leaves on the
// command line; the highlight walked by Prev and Next and what follows it;
// command texts of user tools; the keys of the command line by the
// character they type.
#include "ControlShow.h"

#include <wx/textctrl.h>

#include <string>

using namespace tbtest;

namespace
{
using Page = tbControlPanelUniverse;

class UniversePage : public ControlShow
{
protected:
    void SetUp() override
    {
        ControlShow::SetUp();
        m_Universe = Add(0, 1, wxT("Stage"));
        m_Page = new Page(m_Frame, m_Universe);
    }
    void TearDown() override
    {
        m_Page->Destroy();
        ControlShow::TearDown();
    }
    // Keys as the keypad's buttons: digits, T Thru, @ At, F Full, - and +,
    // < erase, R Release, P Prev, N Next, E Enter; blanks are skipped.
    void Type(const std::string& keys)
    {
        for (char k : keys)
        {
            if (k >= '0' && k <= '9')
                Press(Page::ID_DIGIT_0 + (k - '0'));
            else
                switch (k)
                {
                case 'T': Press(Page::ID_THRU); break;
                case '@': Press(Page::ID_AT); break;
                case 'F': Press(Page::ID_FULL); break;
                case '-': Press(Page::ID_MINUS); break;
                case '+': Press(Page::ID_PLUS); break;
                case '<': Press(Page::ID_ERASE); break;
                case 'R': Press(Page::ID_RELEASE); break;
                case 'P': Press(Page::ID_PREV); break;
                case 'N': Press(Page::ID_NEXT); break;
                case 'E': Press(Page::ID_ENTER); break;
                default: break;
                }
        }
    }
    void Press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_Page);
        m_Page->GetEventHandler()->ProcessEvent(click);
    }
    std::string Line() const { return m_Page->m_CommandLine->GetValue().ToStdString(); }
    // The colour of the command line's text, as the control holds it.
    bool LineIsRed() const
    {
        wxTextAttr style;
        if (m_Page->m_CommandLine->GetValue().empty() || !m_Page->m_CommandLine->GetStyle(0, style))
            return false;
        return style.GetTextColour() == wxColour(255, 0, 0);
    }

    tbUniverse* m_Universe = nullptr;
    Page* m_Page = nullptr;
};
}  // namespace

TEST_F(UniversePage, CommandsLeaveTheirLevelsAndLine)
{
    const struct
    {
        const char* before;  // typed first, on a fresh page
        const char* keys;
        std::map<int, int> levels;
        const char* line;
        bool red;
    } cases[] = {
        {"", "1T10@50E", Levels({{{1, 10}, 127}}), "1 Thru 10 @ 50 ", true},
        {"", "3E", Levels({{{3, 3}, 204}}), "3 @ 80 ", true},
        {"", "3F", Levels({{{3, 3}, 255}}), "3 @ Full ", true},
        {"", "1T10-5E", Levels({{{1, 4}, 204}, {{6, 10}, 204}}), "1 Thru 10 - 5 @ 80 ", true},
        {"", "1T20-5T8@40E", Levels({{{1, 4}, 102}, {{9, 20}, 102}}), "1 Thru 20 - 5 Thru 8 @ 40 ", true},
        // Only takes away: no "@" is added, the rest stays held.
        {"1T10@50E", "-5E", Levels({{{1, 4}, 127}, {{6, 10}, 127}}), "- 5 ", true},
        // "@" alone re-levels whatever the page holds; Enter alone at 80.
        {"1T5@100E", "@30E", Levels({{{1, 5}, 76}}), "@ 30 ", true},
        {"1T5@100E", "E", Levels({{{1, 5}, 204}}), "@ 80 ", true},
        {"", "5T2@50E", {}, "5 Thru 2 @ 50 ", true},
        // "-" releases the channel after it, never the one before.
        {"3F", "1-3@50E", {}, "1 - 3 @ 50 ", true},
        {"", "1+3@50E", Levels({{{1, 1}, 127}, {{3, 3}, 127}}), "1 + 3 @ 50 ", true},
        // Every channel a command names gets the level, ranges or not.
        {"", "1+3T5@50E", Levels({{{1, 1}, 127}, {{3, 5}, 127}}), "1 + 3 Thru 5 @ 50 ", true},
        {"", "1+2+4T5@50E", Levels({{{1, 2}, 127}, {{4, 5}, 127}}), "1 + 2 + 4 Thru 5 @ 50 ", true},
        {"", "1T3+5T7@50E", Levels({{{1, 3}, 127}, {{5, 7}, 127}}), "1 Thru 3 + 5 Thru 7 @ 50 ", true},
        {"", "1+3T5-4E", Levels({{{1, 1}, 204}, {{3, 3}, 204}, {{5, 5}, 204}}), "1 + 3 Thru 5 - 4 @ 80 ", true},
        // A channel taken away before a "+" stays away.
        {"", "1T10-3+5T7@50E", Levels({{{1, 2}, 127}, {{4, 10}, 127}}), "1 Thru 10 - 3 + 5 Thru 7 @ 50 ", true},
        // Commands add up on what the page holds; what the page let go of
        // is released on the universe.
        {"1T4@100E", "3T6@50E", Levels({{{1, 2}, 255}, {{3, 6}, 127}}), "3 Thru 6 @ 50 ", true},
        {"1T4@100E", "R", {}, "", false},
        // Typing, not executed: out-of-range digits are dropped.
        {"", "600", {}, "60 ", false},
        {"", "0", {}, "", false},
        {"", "@1000", {}, "@ Full ", false},
        {"", "513", {}, "51 ", false},
        {"", "T", {}, "", false},
        // Erasing: nothing on an empty line; level, then "@", then digits.
        {"", "<", {}, "", false},
        {"", "1@5<<", {}, "1 ", false},
        {"", "12T3<<", {}, "12 ", false},
        {"", "12T3<<<", {}, "1 ", false},
        {"", "1@55<", {}, "1 @ 5 ", false},
        // The red line of an executed command stays until the next key.
        {"1T10@50E", "2", Levels({{{1, 10}, 127}}), "2 ", false},
    };
    for (const auto& c : cases)
    {
        m_Page->ResetAll();
        for (int i = 0; i < 512; ++i)
            m_Universe->SetChannel(i, -1);
        Type(c.before);
        Type(c.keys);
        SCOPED_TRACE(std::string(c.before) + " | " + c.keys);
        EXPECT_EQ(SetLevels(m_Universe), c.levels);
        EXPECT_EQ(Line(), c.line);
        EXPECT_EQ(LineIsRed(), c.red);
    }
}

TEST_F(UniversePage, OtherProgramLevelsAreOverwrittenByTheNextCommand)
{
    m_Universe->SetChannel(99, 42);  // set by someone else
    Type("7F");
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{7, 7}, 255}}));
}

TEST_F(UniversePage, OperatorAtTheLastPositionIsIgnored)
{
    // "1 + 1 + ..." until position 49: the next operator changes nothing.
    for (int i = 0; i < 49; ++i)
        Type("1+");
    ASSERT_EQ(m_Page->m_Position, 49);
    const std::string line = Line();
    Type("+T@");
    EXPECT_EQ(m_Page->m_Position, 49);
    EXPECT_EQ(Line(), line);
    // Enter still executes at the default level, with no room for its "@".
    Type("2E");
    EXPECT_EQ(m_Page->m_Position, 0);
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 2}, 204}}));
}

TEST_F(UniversePage, PrevAndNextWalkOneHighlightedChannel)
{
    Type("N");
    EXPECT_EQ(Line(), "Highlight Channel 1 @ 80");
    EXPECT_TRUE(LineIsRed());
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 1}, 204}}));
    Type("P");
    EXPECT_EQ(Line(), "Highlight Channel 512 @ 80");
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{512, 512}, 204}}));
    Type("N");
    EXPECT_EQ(Line(), "Highlight Channel 1 @ 80");
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 1}, 204}}));

    // After a command holding several channels: the one after the lowest,
    // at its value; everything else released.
    Type("R1T5@100EN");
    EXPECT_EQ(Line(), "Highlight Channel 2 @ 100");
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{2, 2}, 255}}));
    Type("P");
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 1}, 255}}));
    EXPECT_EQ(m_Page->m_EntryState, 3);
}

TEST_F(UniversePage, AKeyAfterTheHighlightActsOnTheShownChannel)
{
    const struct
    {
        const char* keys;
        std::map<int, int> levels;
        const char* line;
        bool red;
    } cases[] = {
        // The highlight becomes "channel @ percent": Enter and Full execute it.
        {"NNNE", Levels({{{3, 3}, 204}}), "3 @ 80 ", true},
        {"NNNF", Levels({{{3, 3}, 204}}), "3 @ 80 ", true},
        {"1T5@100ENE", Levels({{{2, 2}, 255}}), "2 @ Full ", true},
        // Thru needs a channel at the level's place: nothing more happens.
        {"NT", Levels({{{1, 1}, 204}}), "1 @ 80 ", false},
        // The level is typed on: 80 and 5 would pass 100, so it stays.
        {"N5E", Levels({{{1, 1}, 204}}), "1 @ 80 ", true},
        {"N<E", Levels({{{1, 1}, 20}}), "1 @ 8 ", true},
        // With the level erased the channel is held without a value: the
        // universe keeps what it has.
        {"N<<E", Levels({{{1, 1}, 204}}), "1 @ ", true},
        // Release still lets go of everything.
        {"NR", {}, "", false},
    };
    for (const auto& c : cases)
    {
        Type("R");
        Type(c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(SetLevels(m_Universe), c.levels);
        EXPECT_EQ(Line(), c.line);
        EXPECT_EQ(LineIsRed(), c.red);
        EXPECT_GE(m_Page->m_Position, 0);
        EXPECT_LE(m_Page->m_Position, 49);
    }
}

TEST_F(UniversePage, CommandTextsOfUserTools)
{
    const struct
    {
        const char* text;
        std::map<int, int> levels;
    } cases[] = {
        {"10 > 20 @ 75", Levels({{{10, 20}, 191}})},
        // The word is ignored and the 5 folds into the 1.
        {"1 Thru 5", Levels({{{15, 15}, 204}})},
        {"  2   +  4 @ 100 ", Levels({{{2, 2}, 255}, {{4, 4}, 255}})},
        {"1 + 3 > 5 @ 50", Levels({{{1, 1}, 127}, {{3, 5}, 127}})},
        {"- 3", {}},
        // Numbers that would leave 32 bits, or the number range, do nothing.
        {"123456789012", {}},
        {"1 123456789012 @ 50", Levels({{{1, 1}, 127}})},
        {"99999999999999999999999 @ 50", {}},
        {"1 @ 5 -9223372036854775808", Levels({{{1, 1}, 12}})},
        {"3 @ 40 9223372036854775807", Levels({{{3, 3}, 102}})},
        // Signed pieces are numbers too: 4 then -2 makes 38.
        {"4 -2 @ 10", Levels({{{38, 38}, 25}})},
        {"@ Full", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        // As the tool runner does: a new page each time, so nothing is held.
        for (int i = 0; i < 512; ++i)
            m_Universe->SetChannel(i, 200);
        auto* page = new Page(m_Frame, m_Universe);
        page->Hide();
        page->ExecuteCommand(wxString::FromUTF8(c.text));
        page->Destroy();
        EXPECT_EQ(SetLevels(m_Universe), c.levels) << c.text;
    }
}

TEST_F(UniversePage, KeysActByTheCharacterTheyType)
{
    // A key-down as the toolkit makes it here: the key's code, its
    // character without Shift, and the key symbol of what it types.
    auto key = [this](wxEventType type, int code, wxChar unicode, wxUint32 symbol, int modifiers = wxMOD_NONE) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_uniChar = unicode;
        event.m_rawCode = symbol;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.m_altDown = (modifiers & wxMOD_ALT) != 0;
        event.SetEventObject(m_Page->m_CommandLine);
        m_Page->m_CommandLine->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped();
    };
    // Typed on a US layout: '>' is Shift and '.', '@' Shift and '2'.
    auto type = [&](const char* keys, int extraModifiers = wxMOD_NONE) {
        const std::string shifted = ">@+";
        const std::string plain = ".2=";
        for (const char* k = keys; *k; ++k)
        {
            const size_t s = shifted.find(*k);
            const char base = s == std::string::npos ? *k : plain[s];
            const int modifiers = extraModifiers | (s == std::string::npos ? 0 : wxMOD_SHIFT);
            key(wxEVT_KEY_DOWN, base, (wxChar)base, (wxUint32)(unsigned char)*k, modifiers);
        }
    };
    type("1>10@50");
    EXPECT_EQ(Line(), "1 Thru 10 @ 50 ");
    EXPECT_FALSE(key(wxEVT_KEY_DOWN, WXK_RETURN, 13, 0xFF0D));
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 10}, 127}}));
    EXPECT_TRUE(LineIsRed());

    // The bare minus is "-"; "f" is Full; "r" Release.
    type("-3");
    EXPECT_EQ(Line(), "- 3 ");
    key(wxEVT_KEY_DOWN, WXK_BACK, 8, 0xFF08);
    key(wxEVT_KEY_DOWN, WXK_BACK, 8, 0xFF08);
    EXPECT_EQ(Line(), "");
    type("5f");
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 10}, 127}, {{5, 5}, 255}}));
    type("r");
    EXPECT_EQ(SetLevels(m_Universe), (std::map<int, int>{}));

    // The arrows walk the highlight; with a modifier a key does nothing.
    key(wxEVT_KEY_DOWN, WXK_RIGHT, WXK_NONE, 0xFF53);
    EXPECT_EQ(Line(), "Highlight Channel 1 @ 80");
    key(wxEVT_KEY_DOWN, WXK_LEFT, WXK_NONE, 0xFF51, wxMOD_SHIFT);
    key(wxEVT_KEY_DOWN, WXK_RETURN, 13, 0xFF0D, wxMOD_CONTROL);
    type("7", wxMOD_CONTROL);
    type("7", wxMOD_ALT);
    key(wxEVT_KEY_DOWN, 'F', 'F', 'F', wxMOD_SHIFT);
    EXPECT_EQ(Line(), "Highlight Channel 1 @ 80");
    key(wxEVT_KEY_DOWN, WXK_LEFT, WXK_NONE, 0xFF51);
    EXPECT_EQ(Line(), "Highlight Channel 512 @ 80");

    // Another layout: '@' from the key that types "q" plainly, and a digit
    // from the keypad, which has a symbol of its own.
    type("r");
    key(wxEVT_KEY_DOWN, 'Q', 'Q', '@');
    EXPECT_EQ(Line(), "@ ");
    key(wxEVT_KEY_DOWN, WXK_NUMPAD4, WXK_NONE, 0xFFB4);
    EXPECT_EQ(Line(), "@ 4 ");
    // A character event, where the toolkit sends one, acts the same way.
    key(wxEVT_CHAR, '0', '0', 0);
    EXPECT_EQ(Line(), "@ 40 ");

    // The keys the page takes go no further; every other key goes on (the
    // menus' shortcuts), and none of them types into the command line.
    EXPECT_FALSE(key(wxEVT_KEY_DOWN, WXK_BACK, 8, 0xFF08));
    EXPECT_EQ(Line(), "@ 4 ");
    EXPECT_FALSE(key(wxEVT_KEY_DOWN, '1', '1', '1'));
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, 'N', 'N', 'n', wxMOD_CONTROL));
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, WXK_LEFT, WXK_NONE, 0xFF51, wxMOD_CONTROL));
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, WXK_HOME, WXK_NONE, 0xFF50));
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, WXK_F5, WXK_NONE, 0xFFC2));
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, 'X', 'X', 'x'));
    EXPECT_TRUE(key(wxEVT_KEY_DOWN, WXK_TAB, 9, 0xFF09));
    EXPECT_TRUE(key(wxEVT_CHAR, 'x', 'x', 0));
    EXPECT_EQ(Line(), "@ 41 ");
}

TEST_F(UniversePage, KeypadRowsFollowThePreference)
{
    // The first button row of each order, in place.
    auto firstRow = [](wxWindow* page) {
        std::string labels;
        wxSizerItemList& items = page->GetSizer()->GetChildren();
        wxSizer* row = items[2]->GetSizer();
        for (wxSizerItem* item : row->GetChildren())
            labels += item->GetWindow()->GetLabel().ToStdString() + " ";
        return labels;
    };
    EXPECT_EQ(firstRow(m_Page), "1 2 3 Thru ");
    tbSettingsDialog::ms_UniverseControlWindow = 1;
    auto* lower = new Page(m_Frame, m_Universe);
    EXPECT_EQ(firstRow(lower), "7 8 9 Thru ");
    lower->Destroy();
}

TEST_F(UniversePage, ANewUniverseTakesTheHeldLevelsAtTheNextCommand)
{
    tbUniverse* other = Add(0, 2, wxT("Other"));
    Type("1T3@100E");
    m_Page->SetUniverse(other);
    EXPECT_EQ(m_Page->m_Title->GetLabel(), wxT("Other"));
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 3}, 255}}));
    EXPECT_TRUE(SetLevels(other).empty());
    Type("5@50E");
    EXPECT_EQ(SetLevels(other), Levels({{{1, 3}, 255}, {{5, 5}, 127}}));
    // The universe shown before keeps what the page set on it.
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 3}, 255}}));
    // Null keeps the universe.
    m_Page->SetUniverse(nullptr);
    EXPECT_EQ(m_Page->GetUniverse(), other);
}
