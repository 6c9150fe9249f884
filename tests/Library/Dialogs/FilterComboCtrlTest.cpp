/*
 * Tests pqFilterComboCtrl inside a shown frame whose panel counts the filter-applied and
 * filter-text-changed events. The pool holds three items named by GenericName and
 * GenericDescription. Make builds a control over the pool and gives it a clock that returns the
 * fixture's `now`, so the typing delay passes only when a test advances `now` and calls
 * RunDueTimer. Type, Key and the popup calls drive the control as a user would. The tests then
 * check the field text, caret, colours, history, completion candidates, matching objects and event
 * counts.
 */
#include "Library/Dialogs/FilterComboCtrl.h"

#include "FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>

using filtertest::Item;

namespace
{
class FilterComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Panel and controls are children of the frame, so deleting the frame in TearDown frees
        // them all.
        frame = new wxFrame(nullptr, wxID_ANY, wxT("filter"), wxDefaultPosition, wxSize(500, 200));
        parent = new wxPanel(frame);
        parent->Bind(pqEVT_FILTER_APPLIED, [this](wxCommandEvent& e) { applied(e); });
        parent->Bind(pqEVT_FILTER_TEXT_CHANGED, [this](wxCommandEvent& e) { textChanged(e); });
        items.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("Spot 1"), wxT("1")));
        items.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("Wash 2"), wxT("2")));
        items.push_back(std::make_unique<Item>(wxT("Universe"), wxT("spot universe"), wxT("3")));
        // The items stay owned by the `items` vector; the pool only refers to them.
        for (auto& i : items)
            pool.Add(i.get(), false);
        frame->Show();
    }
    void TearDown() override
    {
        delete frame;
    }

    pqFilterComboCtrl* Make(const wxString& base)
    {
        // The tests expect the text field to get id 6000, one less than this id, and the Refresh
        // button id 6002.
        combo = new pqFilterComboCtrl(parent, 6001, &pool.GetList(), base, true, true);
        combo->SetSize(400, 40);
        // Time is frozen at `now`, so no delay runs out unless a test moves the clock.
        combo->SetClock([this] { return now; });
        // Adding the Name choice is what lets bare typed words match names, as
        // SearchColumnsServeBareValues shows.
        combo->AddFilterChoice(wxT("Name"), wxT("GenericName"));
        return combo;
    }

    // Puts text into the field as typing does (caret at the end) and lets the
    // typing delay run out.
    void Type(const wxString& text, bool settle = true)
    {
        combo->GetTextCtrl()->SetValue(text);
        // The caret position matters: completion and middle edits are judged from it.
        combo->GetTextCtrl()->SetInsertionPointEnd();
        if (settle)
            Settle();
    }
    void Settle()
    {
        // Advancing by exactly the delay makes the pending timer due, with no margin.
        now += combo->GetDelay();
        combo->RunDueTimer();
    }
    void Key(int code, bool alt = false, bool shift = false)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.m_altDown = alt;
        key.m_shiftDown = shift;
        // Sent through the field's handler with the field as source, so the control's key handling
        // runs as for a real key press.
        key.SetEventObject(combo->GetTextCtrl());
        combo->GetTextCtrl()->GetEventHandler()->ProcessEvent(key);
    }
    wxColour ColourAt(long position)
    {
        wxTextAttr attr;
        combo->GetTextCtrl()->GetStyle(position, attr);
        return attr.GetTextColour();
    }
    std::vector<wxString> Names(pqObjectWithPropertiesPool* list)
    {
        std::vector<wxString> out;
        for (auto node = list->GetFirst(); node; node = node->GetNext())
            out.push_back(node->GetData()->GetValueText(wxT("GenericName")));
        return out;
    }

    wxFrame* frame = nullptr;
    wxPanel* parent = nullptr;
    pqFilterComboCtrl* combo = nullptr;
    pqPool pool;
    std::vector<std::unique_ptr<Item>> items;
    filtertest::EventCounter applied;
    filtertest::EventCounter textChanged;
    // Starts above zero, so no time stamp in the tests is zero.
    long long now = 1000;
};
}  // namespace

TEST_F(FilterComboTest, BuildsTheRowOfFieldAndButtons)
{
    Make(wxEmptyString);
    // The field is multi-line; ReturnStoresTheTypedTextInTheHistory relies on a typed "\n"
    // reaching it.
    EXPECT_EQ(combo->GetTextCtrl()->GetId(), 6000);
    EXPECT_TRUE(combo->GetTextCtrl()->IsMultiLine());
    EXPECT_EQ(combo->GetDropButton()->GetLabel(), wxT("v"));
    ASSERT_NE(combo->GetRefreshButton(), nullptr);
    EXPECT_EQ(combo->GetRefreshButton()->GetLabel(), wxT("Refresh"));
    EXPECT_EQ(combo->GetRefreshButton()->GetToolTipText(), wxT("Reapply the filter"));
    EXPECT_FALSE(combo->GetCombo()->IsShown());

    // With both trailing flags false, no Refresh button is built.
    auto* plain = new pqFilterComboCtrl(parent, 6002, &pool.GetList(), wxEmptyString, false, false);
    EXPECT_EQ(plain->GetRefreshButton(), nullptr);
}

TEST_F(FilterComboTest, CombinesTypedTextWithTheBaseFilter)
{
    struct Case
    {
        const wxChar* base;
        const wxChar* typed;
        const wxChar* filter;
        std::vector<wxString> names;
    } cases[] = {
        {wxT(""), wxT(""), wxT(""), {wxT("Spot 1"), wxT("Wash 2"), wxT("spot universe")}},
        {wxT("GenericDescription==Fixture"), wxT("  spot  "), wxT("spot,GenericDescription==Fixture"), {wxT("Spot 1")}},
        {wxT("GenericDescription==Fixture"), wxT("   "), wxT("GenericDescription==Fixture"), {wxT("Spot 1"), wxT("Wash 2")}},
        {wxT(""), wxT("spot"), wxT("spot"), {wxT("Spot 1"), wxT("spot universe")}},
        {wxT("GenericDescription==Universe"), wxT(""), wxT("GenericDescription==Universe"), {wxT("spot universe")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.base) + wxT(" | ") + c.typed);
        Make(c.base);
        Type(c.typed);
        EXPECT_EQ(combo->GetFilterText(), c.filter);
        EXPECT_EQ(Names(combo->GetMatchingObjects()), c.names);
        pqObjectWithPropertiesPool mine;
        combo->FillFiltered(mine);
        EXPECT_EQ(Names(&mine), c.names);
        // Each case builds a new control, so the old one is destroyed first.
        combo->Destroy();
    }
}

TEST_F(FilterComboTest, AppliesThreeHundredMillisecondsAfterTheLastChange)
{
    Make(wxEmptyString);
    Type(wxT("s"), false);
    // The second change comes 200 ms after the first, which restarts the delay. 299 ms after it
    // nothing is due; at 300 the filter is applied.
    now += 200;
    Type(wxT("sp"), false);
    now += 299;
    EXPECT_FALSE(combo->RunDueTimer());
    EXPECT_EQ(applied.count, 0);
    now += 1;
    EXPECT_TRUE(combo->RunDueTimer());
    EXPECT_EQ(applied.count, 1);
    EXPECT_FALSE(combo->IsDelayRunning());

    // A change that leaves the text as it was applies nothing.
    wxCommandEvent text(wxEVT_TEXT, 6000);
    // A text event whose text equals the last applied text does not apply again.
    combo->OnText(text);
    Settle();
    EXPECT_EQ(applied.count, 1);

    // Refresh always applies.
    wxCommandEvent click(wxEVT_BUTTON, 6002);
    combo->OnRefresh(click);
    combo->OnRefresh(click);
    EXPECT_EQ(applied.count, 3);
}

TEST_F(FilterComboTest, KeepsTwentyHistoryEntriesWithoutDuplicates)
{
    Make(wxEmptyString);
    for (int i = 1; i <= 21; ++i)
        combo->AddToHistory(wxString::Format(wxT("f%d"), i));
    ASSERT_EQ(combo->GetHistory().size(), 20u);
    EXPECT_EQ(combo->GetHistory()[0], wxT("f21"));
    EXPECT_EQ(combo->GetHistory()[19], wxT("f2"));  // f1 was pushed out

    // Adding an entry already present moves it to the front without growing the list, and the
    // popup shows the same twenty rows.
    combo->AddToHistory(wxT("f5"));
    EXPECT_EQ(combo->GetHistory().size(), 20u);
    EXPECT_EQ(combo->GetHistory()[0], wxT("f5"));
    EXPECT_EQ(combo->GetHistory().Index(wxT("f5")), 0);
    EXPECT_EQ(combo->GetPopup()->GetItemCount(), 20);
    EXPECT_EQ(combo->GetPopup()->GetItemText(0), wxT("f5"));

    combo->AddToHistory(wxT("   lead and trail  "));
    // Leading blanks are cut and trailing ones kept; an all-blank entry is not added.
    EXPECT_EQ(combo->GetHistory()[0], wxT("lead and trail  "));
    combo->AddToHistory(wxT("    "));
    EXPECT_EQ(combo->GetHistory()[0], wxT("lead and trail  "));

    // Completion words hold each text once.
    combo->AddFilterChoice(wxT("Name"), wxT("GenericName"));
    combo->AddToHistory(wxT("Name"));
    combo->AddToHistory(wxT("f5"));
    EXPECT_EQ(combo->GetWords().Index(wxT("Name")), 0);
    int names = 0, f5 = 0;
    for (const wxString& w : combo->GetWords())
    {
        names += w == wxT("Name");
        f5 += w == wxT("f5");
    }
    EXPECT_EQ(names, 1);
    EXPECT_EQ(f5, 1);
}

TEST_F(FilterComboTest, ReturnStoresTheTypedTextInTheHistory)
{
    Make(wxEmptyString);
    Type(wxT("wash"));
    // The Return typed into the multi-line field is removed from the text, and the text is stored
    // in the history.
    Type(wxT("wash\n"), false);
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("wash"));
    ASSERT_EQ(combo->GetHistory().size(), 1u);
    EXPECT_EQ(combo->GetHistory()[0], wxT("wash"));
}

TEST_F(FilterComboTest, CompletesInGreyAndRightAcceptsIt)
{
    Make(wxEmptyString);
    combo->AddFilterChoice(wxT("Manufacturer"), wxT("GenericManufacturer"));
    Type(wxT("man"));
    // "man" is completed from "Manufacturer" in lower case: 9 grey characters follow the 3 typed
    // ones, and the caret stays at 3.
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("manufacturer"));
    EXPECT_EQ(combo->GetCompletion(), wxT("ufacturer"));
    EXPECT_EQ(combo->GetTypedLength(), 3);
    EXPECT_EQ(combo->GetTextCtrl()->GetInsertionPoint(), 3);
    EXPECT_EQ(ColourAt(1), pqFilterComboCtrl::ms_TypedColour);
    EXPECT_EQ(ColourAt(6), pqFilterComboCtrl::ms_CompletionColour);
    EXPECT_EQ(combo->GetTypedText(), wxT("man"));
    const int before = applied.count;

    // Right accepts the completion: all 12 characters count as typed, and the filter is applied
    // once.
    Key(WXK_RIGHT);
    EXPECT_EQ(applied.count, before + 1);
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("manufacturer"));
    EXPECT_EQ(combo->GetCompletion(), wxEmptyString);
    EXPECT_EQ(combo->GetTypedLength(), 12);
    EXPECT_EQ(combo->GetTypedText(), wxT("manufacturer"));
    EXPECT_EQ(ColourAt(6), pqFilterComboCtrl::ms_TypedColour);
}

TEST_F(FilterComboTest, LeftDropsTheCompletion)
{
    Make(wxEmptyString);
    combo->AddFilterChoice(wxT("Manufacturer"), wxT("GenericManufacturer"));
    Type(wxT("man"));
    const int before = applied.count;
    Key(WXK_LEFT);
    EXPECT_EQ(applied.count, before + 1);
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("man"));
    EXPECT_EQ(combo->GetCompletion(), wxEmptyString);
    // Dropping the completion also moves the caret one left, from 3 to 2.
    EXPECT_EQ(combo->GetTextCtrl()->GetInsertionPoint(), 2);

    // Without a completion shown, Left is the field's own key.
    Key(WXK_LEFT);
    EXPECT_EQ(applied.count, before + 1);
}

TEST_F(FilterComboTest, UpAndDownCycleThroughTheCandidates)
{
    Make(wxEmptyString);
    combo->AddFilterChoice(wxT("Mode"), wxT("GenericMode"));
    combo->AddFilterChoice(wxT("Model"), wxT("GenericModel"));
    combo->AddFilterChoice(wxT("Modus"), wxT("GenericModus"));
    Type(wxT("mo"));
    EXPECT_EQ(combo->GetCandidateCount(), 3);
    // Of the three candidates for "mo", "Mode" is shown first.
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("mode"));

    const wxChar* upwards[] = {wxT("model"), wxT("modus"), wxT("mode")};
    for (const wxChar* expected : upwards)
    {
        // Up moves to the next candidate: "model", "modus", then back to "mode". The typed part
        // stays at 2 characters.
        Key(WXK_UP);
        EXPECT_TRUE(combo->IsDelayRunning());
        Settle();  // the new candidate shows once the delay has run out
        EXPECT_EQ(combo->GetTextCtrl()->GetValue(), expected);
        EXPECT_EQ(combo->GetTypedLength(), 2);
    }
    Key(WXK_DOWN);  // wraps from the first to the last
    Settle();
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("modus"));
    EXPECT_EQ(combo->GetCandidateIndex(), 2);
}

TEST_F(FilterComboTest, AltReturnSelectsTheMatchesOnce)
{
    Make(wxT("GenericDescription==Fixture"));
    Key(WXK_RETURN, true);
    EXPECT_EQ(applied.count, 1);
    // Alt+Return only marks the matches for selection; they are selected during the next
    // GetMatchingObjects call, and later calls select nothing again.
    EXPECT_FALSE(items[0]->IsSelected());  // nothing before the owner's matching pass
    combo->GetMatchingObjects();
    EXPECT_TRUE(items[0]->IsSelected());
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_FALSE(items[2]->IsSelected());

    items[0]->SetSelected(false);
    combo->GetMatchingObjects();
    EXPECT_FALSE(items[0]->IsSelected());
}

TEST_F(FilterComboTest, ShiftReturnAsksForATabWithTheTextBeforeTheCaret)
{
    Make(wxEmptyString);
    Type(wxT("spot light"));
    applied.count = 0;
    combo->GetTextCtrl()->SetInsertionPoint(4);
    // Shift+Return sends the text before the caret, "spot", in a text-changed event, without
    // applying a filter or changing the field.
    Key(WXK_RETURN, false, true);
    ASSERT_EQ(textChanged.count, 1);
    EXPECT_EQ(textChanged.strings[0], wxT("spot"));
    EXPECT_EQ(applied.count, 0);
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("spot light"));
}

TEST_F(FilterComboTest, HistoryChoiceIsShownInBlackAndApplied)
{
    Make(wxEmptyString);
    combo->AddToHistory(wxT("wash"));
    combo->AddToHistory(wxT("GenericDescription==Universe"));
    ASSERT_EQ(combo->GetPopup()->GetItemCount(), 2);

    // The pointer over the second row highlights it alone; a click chooses it.
    wxRect second;
    // Row 0 holds the newest entry, so row 1 is "wash".
    combo->GetPopup()->GetItemRect(1, second);
    combo->GetPopup()->HighlightAt(second.y + 1);
    EXPECT_FALSE(combo->GetPopup()->IsSelected(0));
    EXPECT_TRUE(combo->GetPopup()->IsSelected(1));
    combo->GetPopup()->ChooseHighlighted();

    EXPECT_EQ(applied.count, 1);
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("wash"));
    EXPECT_EQ(combo->GetTextCtrl()->GetInsertionPoint(), 4);
    EXPECT_EQ(ColourAt(2), pqFilterComboCtrl::ms_TypedColour);
    // Choosing an entry moves it to the front of the history.
    EXPECT_EQ(combo->GetHistory()[0], wxT("wash"));
    EXPECT_EQ(Names(combo->GetMatchingObjects()), (std::vector<wxString>{wxT("Wash 2")}));

    // A click below the rows only closes the popup.
    combo->GetPopup()->HighlightAt(10000);
    combo->GetPopup()->ChooseHighlighted();
    EXPECT_EQ(applied.count, 1);
}

TEST_F(FilterComboTest, EditingInTheMiddleReplacesWhatFollowsTheCaret)
{
    Make(wxEmptyString);
    Type(wxT("spot"));
    combo->GetTextCtrl()->SetValue(wxT("spxot"));
    combo->GetTextCtrl()->SetInsertionPoint(3);
    // Text after the caret is dropped on settling, so "spxot" with the caret at 3 becomes "spx".
    Settle();
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxT("spx"));  // no word completes it

    combo->GetTextCtrl()->SetValue(wxT("abc"));
    combo->GetTextCtrl()->SetInsertionPoint(0);
    // With the caret at 0, everything after it is dropped and the field empties.
    Settle();
    EXPECT_EQ(combo->GetTextCtrl()->GetValue(), wxEmptyString);
}

TEST_F(FilterComboTest, SearchColumnsServeBareValues)
{
    Make(wxEmptyString);
    combo->RemoveFilterChoice(wxT("Name"), wxT("GenericName"));
    Type(wxT("wash"));
    // Without the Name choice, the bare word "wash" matches no item.
    EXPECT_TRUE(combo->GetMatchingObjects()->IsEmpty());
    combo->AddFilterChoice(wxT("Name"), wxT("GenericName"));
    // Adding the choice back is enough to match again, without retyping.
    EXPECT_EQ(Names(combo->GetMatchingObjects()), (std::vector<wxString>{wxT("Wash 2")}));
    EXPECT_TRUE(combo->Matches(items[1].get()));
    EXPECT_FALSE(combo->Matches(items[0].get()));
}
