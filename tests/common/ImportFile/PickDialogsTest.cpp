// The pick dialogs driven as the user drives them: rows selected and buttons
// clicked, the library tree expanded and searched (the search delay on an
// injected clock), Auto Match and Add Universes making show universes.
#include "ImportShow.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickList.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/SacnFrame.h"
#include "common/TembraObjects/UniverseWizard.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace imptest;

namespace
{
// The matched mark that prefixes imported names; the tests write its UTF-8 form as "\xC2\xA7".
const wxString kMark(wxChar(0xA7));
// The text colour the pick lists give a matched row.
const wxColour kGreen(0, 255, 0);
// The text colour given to an unmatched row.
const wxColour kRed(255, 0, 0);


// Builds a wxArrayString from UTF-8 literals, in order.
wxArrayString List(std::initializer_list<const char*> items)
{
    wxArrayString list;
    for (const char* s : items)
        list.Add(wxString::FromUTF8(s));
    return list;
}


// Reads the virtual list's attribute for the row; a row without one gives wxNullColour, which
// equals neither kGreen nor kRed.
wxColour RowColour(tbPickList* list, long row)
{
    wxItemAttr* attribute = list->OnGetItemAttr(row);
    return attribute ? attribute->GetTextColour() : wxNullColour;
}

// Column 0 text of each row, top to bottom, as the user sees it (without the mark).
std::vector<std::string> Rows(tbPickList* list)
{
    std::vector<std::string> rows;
    for (long r = 0; r < list->GetItemCount(); ++r)
        rows.push_back(std::string(list->GetCellText(r, 0).utf8_str()));
    return rows;
}

// Texts of the item's direct children in tree order; an item not yet expanded may hold no children
// or only a placeholder.
std::vector<std::string> Children(wxTreeCtrl* tree, const wxTreeItemId& parent)
{
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
        texts.push_back(std::string(tree->GetItemText(c).utf8_str()));
    return texts;
}


// Expanding an item runs the dialog's expand handling, which fills the children of a manufacturer
// or fixture.
void Expand(wxTreeCtrl* tree, const wxTreeItemId& item)
{
    tree->Expand(item);
}

void Type(tbPickFixtures& dialog, const char* text)
{
    // ChangeValue sets the text without an event. The wxEVT_TEXT sent by hand below makes each
    // call exactly one change for the search delay.
    dialog.m_SearchCtrl->ChangeValue(wxString::FromUTF8(text));
    wxCommandEvent e(wxEVT_TEXT, 6004);
    e.SetEventObject(dialog.m_SearchCtrl);
    e.SetString(wxString::FromUTF8(text));
    dialog.m_SearchCtrl->GetEventHandler()->ProcessEvent(e);
}

}  // namespace

// ---------------------------------------------------------------- universes

TEST(PickUniverses, ParseNumberAndParseLetter)
{
    // ParseNumber reads the trailing number with its sign: "5-5" gives -5 and "+7" gives 7.
    // Anything after the digits ("1a", a trailing space), no digits, or an overflow of int give
    // -1, while 2147483647 still fits.
    const std::pair<const char*, int> numbers[] = {
        {"Universe 12", 12}, {"12", 12},      {"Uni12", 12},   {"Universe 1a", -1}, {"Universe -", -1},
        {"", -1},            {"Stage -5", -5}, {"+7", 7},       {"5-5", -5},         {"Universe 1 ", -1},
        {"Universe 99999999999", -1},         {"Universe 2147483647", 2147483647}, {"abc", -1},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(tbPickUniverses::ParseNumber(wxString::FromUTF8(c.first)), c.second) << c.first;
    // ParseLetter reads one trailing letter in either case, A as 1 up to Z as 26, so "A b c" gives
    // 3. Two letters, a non-ASCII letter, a digit or "[" give -1.
    const std::pair<const char*, int> letters[] = {
        {"Universe B", 2}, {"b", 2},           {"Z", 26},        {"Universe AB", -1}, {"Universe ", -1},
        {"", -1},          {"Universe \xC3\xA9", -1}, {"Universe 1", -1}, {"A b c", 3},         {"[", -1},
    };
    for (const auto& c : letters)
        EXPECT_EQ(tbPickUniverses::ParseLetter(wxString::FromUTF8(c.first)), c.second) << c.first;
}

TEST(PickUniverses, RowsColoursSelectionAndMatch)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    show.AddUniverse(tbUNIVERSE_SACN, 4, wxT("Front"));
    show.AddUniverse(tbUNIVERSE_ARTNET, 0, wxT("Back"));
    // The Art-Net hexadecimal preference is read when the constructor fills the available list, so
    // it is switched off around construction only and then restored.
    const bool hex = tbPreferences::ms_ArtNetHex.load();
    tbPreferences::ms_ArtNetHex = false;
    tbPickUniverses dialog(nullptr, wxT("Pick Universes"), List({"\xC2\xA7" "1", "2"}), List({"Front", ""}));
    tbPreferences::ms_ArtNetHex = hex;
    EXPECT_EQ(dialog.GetTitle(), wxT("Pick Universes"));
    // The marked "1" is shown without its mark and in green; "2" has no pick and is red.
    EXPECT_EQ(Rows(dialog.m_ImportedList), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(RowColour(dialog.m_ImportedList, 0), kGreen);
    EXPECT_EQ(RowColour(dialog.m_ImportedList, 1), kRed);
    EXPECT_EQ(dialog.m_AvailableList->GetCellText(1, 0), wxT("Back"));
    EXPECT_EQ(dialog.m_AvailableList->GetCellText(1, 1), wxT("1")) << "Art-Net 0 shows as 1 without hexadecimal";
    EXPECT_EQ(dialog.m_AvailableList->GetCellText(1, 2), wxT("Art-Net"));
    EXPECT_EQ(dialog.m_AvailableList->GetCellText(0, 2), wxT("sACN"));
    EXPECT_EQ(dialog.m_MatchedLabel->GetLabel(), wxT("No universe selected"));

    SelectRow(dialog.m_ImportedList, 0);
    EXPECT_EQ(dialog.m_MatchedLabel->GetLabel(), wxT("Matched to: Front"));
    SelectRow(dialog.m_ImportedList, 1);
    // An imported row with an empty pick still shows the label, with nothing after the colon.
    EXPECT_EQ(dialog.m_MatchedLabel->GetLabel(), wxT("Matched to: "));

    // Match needs both rows.
    ASSERT_TRUE(dlgtest::Click(&dialog, 6003));
    // Only the imported row is selected, so Match (6003) refuses with this message and changes
    // nothing.
    EXPECT_EQ(Messages(recorder), (std::vector<std::string>{"No Available Universe Selected"}));
    // Imported row 1 is still selected, so this Match gives row 1 the pick Back and adds the mark.
    SelectRow(dialog.m_AvailableList, 1);
    ASSERT_TRUE(dlgtest::Click(&dialog, 6003));
    EXPECT_EQ(Strings(dialog.GetPickedUniverses()), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(Strings(dialog.m_ImportedUniverses), (std::vector<std::string>{"\xC2\xA7" "1", "\xC2\xA7" "2"}));
    EXPECT_EQ(RowColour(dialog.m_ImportedList, 1), kGreen);
    EXPECT_EQ(dialog.m_ImportedList->GetSelectedRow(), -1) << "a refill drops the selection";

    // Matched again: one mark, the new pick.
    SelectRow(dialog.m_ImportedList, 0);
    SelectRow(dialog.m_AvailableList, 1);
    ASSERT_TRUE(dlgtest::Click(&dialog, 6003));
    // Matching a marked row again replaces the pick and keeps a single mark.
    EXPECT_EQ(Strings(dialog.GetPickedUniverses()), (std::vector<std::string>{"Back", "Back"}));
    EXPECT_EQ(Strings(dialog.m_ImportedUniverses)[0], "\xC2\xA7" "1");
    EXPECT_EQ(Rows(dialog.m_ImportedList)[0], "1");

    // The refill after the last Match dropped the selections, so this click finds no imported row.
    ASSERT_TRUE(dlgtest::Click(&dialog, 6003));
    EXPECT_EQ(Messages(recorder).back(), "No Imported Universe Selected");
}

TEST(PickUniverses, AutoMatchMakesOneUniversePerNumberInAnEmptyShow)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    // Both preferences are global and read by Auto Match, so they are saved here and restored
    // after the loop.
    const int style = tbPreferences::ms_UniverseEnumerateStyle.load();
    const int type = tbPreferences::ms_DefaultUniverseType.load();
    struct Case
    {
        int style;
        int type;
        std::vector<const char*> names;
        std::vector<std::string> made;      // names of the universes made, in order
        std::vector<int> ids;
        std::vector<std::string> picks;
    } cases[] = {
        {0, tbUNIVERSE_SACN, {"Universe 3", "Universe 1"}, {"Universe 1", "Universe 3"}, {1, 3}, {"Universe 3", "Universe 1"}},
        {1, tbUNIVERSE_SACN, {"Universe 3", "Universe 1"}, {"Universe A", "Universe C"}, {1, 3}, {"Universe C", "Universe A"}},
        {0, tbUNIVERSE_SACN, {"Stage 5", "Universe 5", "Universe 70000", "Universe 0", "Front"},
         {"Universe 5"}, {5}, {"Universe 5", "Universe 5", "", "", ""}},
        {1, tbUNIVERSE_ORBALIS, {"Universe 27", "B"}, {"Universe B", "Universe AA"}, {2, 27}, {"", "Universe B"}},
        {0, tbUNIVERSE_ARTNET, {"Universe 0", "Universe 65536"}, {"Universe 0"}, {0}, {"Universe 0", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names[0]);
        // The pool is emptied so that each case starts from a show without universes, which is
        // when Auto Match makes them.
        show.m_Pool.Clear(true, true);
        tbPreferences::ms_UniverseEnumerateStyle = c.style;
        tbPreferences::ms_DefaultUniverseType = c.type;
        wxArrayString names;
        for (const char* n : c.names)
            names.Add(wxString::FromUTF8(n));
        tbPickUniverses dialog(nullptr, wxT("Pick Universes"), names, wxArrayString(names.size(), wxString()));
        // 6002 is Auto Match.
        ASSERT_TRUE(dlgtest::Click(&dialog, 6002));
        const std::vector<tbUniverse*> made = show.Universes();
        std::vector<std::string> madeNames;
        std::vector<int> ids;
        for (tbUniverse* u : made)
        {
            madeNames.push_back(std::string(u->GetUniverseName().utf8_str()));
            ids.push_back(u->GetId());
            EXPECT_EQ(u->GetType(), c.type);
            EXPECT_TRUE(u->IsSelected());
        }
        EXPECT_EQ(madeNames, c.made);
        EXPECT_EQ(ids, c.ids);
        // A second universe made takes the colour at index 1.
        if (made.size() == 2)
            EXPECT_EQ(made[1]->m_UniverseColour.GetColour(), tbUniverse::GetColourByIndex(1));
        EXPECT_EQ(Strings(dialog.GetPickedUniverses()), c.picks);
        EXPECT_EQ(dialog.m_AvailableList->GetItemCount(), long(made.size())) << "the available list was refilled";
        for (size_t i = 0; i < c.picks.size(); ++i)
            EXPECT_EQ(RowColour(dialog.m_ImportedList, long(i)), c.picks[i].empty() ? kRed : kGreen) << i;
    }
    tbPreferences::ms_UniverseEnumerateStyle = style;
    tbPreferences::ms_DefaultUniverseType = type;
}

TEST(PickUniverses, AutoMatchReadsEveryNameWhateverTheStyle)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const int style = tbPreferences::ms_UniverseEnumerateStyle.load();
    tbPreferences::ms_UniverseEnumerateStyle = 0;
    show.AddUniverse(tbUNIVERSE_SACN, 1, wxT("Universe 1"));
    show.AddUniverse(tbUNIVERSE_SACN, 2, wxT("Universe 1"));
    show.AddUniverse(tbUNIVERSE_SACN, 3, wxT("Universe 2"));
    show.AddUniverse(tbUNIVERSE_SACN, 11, wxT("Stage 11"));
    tbPickUniverses dialog(nullptr, wxT("Pick Universes"), List({"Stage 11", "Universe 5", "\xC2\xA7" "one 1", "Universe B", "Universe"}),
                           List({"", "", "Old", "", ""}));
    ASSERT_TRUE(dlgtest::Click(&dialog, 6002));
    // Expected picks: "Stage 11" by its number, "Universe 5" with no such universe left empty,
    // "one 1" to the first of the two universes named "Universe 1", "Universe B" read as 2 and
    // matched to the universe named "Universe 2", and a bare "Universe" left empty.
    EXPECT_EQ(Strings(dialog.GetPickedUniverses()), (std::vector<std::string>{"Stage 11", "", "Universe 1", "Universe 2", ""}))
        << "the first of two equal numbers; a letter read as a number; a matched row takes the new pick";
    EXPECT_EQ(show.Universes().size(), 4u) << "nothing made in a show with universes";
    EXPECT_EQ(Strings(dialog.m_ImportedUniverses)[2], "\xC2\xA7" "one 1") << "one mark";
    tbPreferences::ms_UniverseEnumerateStyle = style;
}

using PickUniversesFrame = tbtest::SacnFrameTest;

TEST_F(PickUniversesFrame, AddUniversesKeepsTheGroupOfTheFirst)
{
    tbtest::ModalRecorder recorder;
    const int style = tbPreferences::ms_UniverseEnumerateStyle.load();
    tbPreferences::ms_UniverseEnumerateStyle = 0;
    // Allocated with the frame as parent and destroyed by hand at the end; a pumped event loop
    // then finishes the destruction.
    auto* dialog = new tbPickUniverses(m_Frame, wxT("Pick Universes"), List({"5"}), List({""}));
    int wizards = 0;
    // Answers the universe wizard that 6004 (Add Universes) opens: three sACN universes named
    // Stage from number 5. Any other dialog is cancelled.
    recorder.OnDialog([&](wxDialog* d) {
        auto* wizard = dynamic_cast<tbUniverseWizard*>(d);
        if (!wizard)
            return int(wxID_CANCEL);
        ++wizards;
        wizard->m_Template->m_Name.SetValue(wxT("Stage"));
        wizard->m_Count = 3;
        wizard->m_Type = tbUNIVERSE_SACN;
        wizard->m_FirstId = 5;
        return int(wxID_OK);
    });
    ASSERT_TRUE(dlgtest::Click(dialog, 6004));
    EXPECT_EQ(wizards, 1);
    std::vector<std::string> names;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* u = dynamic_cast<tbUniverse*>(o))
        {
            names.push_back(std::string(u->GetUniverseName().utf8_str()));
            // Each new universe takes the colour at its index, 0 to 2.
            EXPECT_EQ(u->m_UniverseColour.GetColour(), tbUniverse::GetColourByIndex(int(names.size()) - 1));
        }
    EXPECT_EQ(names, (std::vector<std::string>{"Stage 1", "Stage 2", "Stage 3"}));
    EXPECT_EQ(Joined(4, 8), (std::vector<int>{5, 6, 7})) << "universe 5's group stays joined";
    EXPECT_EQ(Count(5), 1);
    EXPECT_EQ(dialog->m_AvailableList->GetItemCount(), 3);

    // A cancelled wizard makes nothing and still refills the list.
    recorder.OnDialog([](wxDialog*) { return int(wxID_CANCEL); });
    ASSERT_TRUE(dlgtest::Click(dialog, 6004));
    EXPECT_EQ(dialog->m_AvailableList->GetItemCount(), 3);
    dialog->Destroy();
    tbtest::PumpEvents();
    tbPreferences::ms_UniverseEnumerateStyle = style;
}

// ---------------------------------------------------------------- fixtures

TEST(PickFixtures, SplitKeyAndDisplayedNames)
{
    struct Case
    {
        const char* key;
        std::vector<std::string> parts;
    } cases[] = {
        {"Acme~~~Spot~~~16ch~~~(2)", {"Acme", "Spot", "16ch", "(2)"}},
        {"Acme~~~~~~16ch~~~(2)", {"Acme", "", "16ch", "(2)"}},
        {"Acme~~~Spot~~~", {"Acme", "Spot"}},
        {"Acme~~~~B", {"Acme", "~B"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Strings(tbPickFixtures::SplitKey(wxString::FromUTF8(c.key), wxT("~~~"))), c.parts) << c.key;

    const wxArrayString names = List({"Acme?Spot?16ch", "\xC2\xA7" "Bravo?Beam?", "Acme Spot 16ch"});
    // The displayed form replaces each "?" with a space, so entries 0 and 2 both read "Acme Spot
    // 16ch" and the first is returned.
    EXPECT_EQ(tbPickFixtures::FindDisplayedName(wxT("Acme Spot 16ch"), names), 0) << "the first that reads the same";
    // The mark stays in the displayed form, so the marked entry is found only with the mark in
    // front, and -1 without it.
    EXPECT_EQ(tbPickFixtures::FindDisplayedName(kMark + wxT("Bravo Beam "), names), 1);
    EXPECT_EQ(tbPickFixtures::FindDisplayedName(wxT("Bravo Beam "), names), -1);
}

class PickFixturesTest : public testing::Test
{
protected:
    PickFixturesTest()
        : m_Dialog(nullptr, wxT("Pick Fixtures"), List({"Acme?Spot 1?16ch", "\xC2\xA7" "Zed??", "Bravo"}),
                   List({"", "Acme?Wash?", ""}))
    {
        // The search delay reads time from m_Now, so tests move time by assigning it.
        m_Dialog.SetClock([this] { return m_Now; });
    }
    wxTreeCtrl* Tree() { return m_Dialog.m_LibraryTree; }
    wxTreeItemId Root() { return m_Dialog.m_RootItem; }
    wxTreeItemId Acme() { return Child(Tree(), Root(), "Acme"); }

    imptest::ImportShow m_Show;
    tbtest::ModalRecorder m_Recorder;
    long long m_Now = 0;
    // Declared last so that the show, the recorder and m_Now exist before the dialog is built;
    // members are initialised in declaration order.
    tbPickFixtures m_Dialog;
};

TEST_F(PickFixturesTest, RowsAndTheLibraryTree)
{
    EXPECT_EQ(Rows(m_Dialog.m_ImportedList), (std::vector<std::string>{"Acme Spot 1 16ch", "Zed  ", "Bravo"}));
    EXPECT_EQ(RowColour(m_Dialog.m_ImportedList, 0), kRed);
    EXPECT_EQ(RowColour(m_Dialog.m_ImportedList, 1), kGreen);
    EXPECT_EQ(m_Dialog.m_AllFixtureNames.size(), 5u);
    EXPECT_EQ(Tree()->GetItemText(Root()), wxT("Manufacturers"));
    EXPECT_TRUE(Tree()->IsExpanded(Root()));
    EXPECT_EQ(Children(Tree(), Root()), (std::vector<std::string>{"Acme", "Bravo"}));
    EXPECT_FALSE(Tree()->IsExpanded(Acme()));
    EXPECT_TRUE(Tree()->ItemHasChildren(Acme()));

    Expand(Tree(), Acme());
    // A fixture without modes shows its count in its own text ("Wash (2)"), while a fixture with
    // modes shows the counts on its mode children.
    EXPECT_EQ(Children(Tree(), Acme()), (std::vector<std::string>{"Spot 1", "Wash (2)", "Bar"}));
    EXPECT_EQ(Children(Tree(), Child(Tree(), Acme(), "Spot 1")), (std::vector<std::string>{"16ch (2)", "8ch (1)"}));

    SelectRow(m_Dialog.m_ImportedList, 1);
    // The pick Acme?Wash? is displayed with a trailing space for its empty mode.
    EXPECT_EQ(m_Dialog.m_MatchedLabel->GetLabel(), wxT("Matched to: Acme Wash "));
}

TEST_F(PickFixturesTest, MatchAndUnmatch)
{
    Expand(Tree(), Acme());
    const wxTreeItemId spot = Child(Tree(), Acme(), "Spot 1");
    Expand(Tree(), spot);

    // A mode of a fixture.
    SelectRow(m_Dialog.m_ImportedList, 0);
    Tree()->SelectItem(Child(Tree(), spot, "16ch (2)"));
    // 6002 is Match; it sets the pick and marks the row, which turns it green.
    ASSERT_TRUE(dlgtest::Click(&m_Dialog, 6002));
    EXPECT_EQ(Strings(m_Dialog.GetPickedFixtures())[0], "Acme?Spot 1?16ch");
    EXPECT_EQ(Strings(m_Dialog.m_ImportedFixtures)[0], "\xC2\xA7" "Acme?Spot 1?16ch");
    EXPECT_EQ(RowColour(m_Dialog.m_ImportedList, 0), kGreen);

    // A fixture without modes, by a double click, on a row matched already.
    SelectRow(m_Dialog.m_ImportedList, 1);
    Tree()->SelectItem(Child(Tree(), Acme(), "Wash (2)"));
    wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, Tree(), Tree()->GetSelection());
    // Activating a tree item, as a double click does, matches like the button.
    Tree()->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(Strings(m_Dialog.GetPickedFixtures())[1], "Acme?Wash?");
    EXPECT_EQ(Strings(m_Dialog.m_ImportedFixtures)[1], "\xC2\xA7" "Zed??") << "one mark";

    // Unmatch a matched row; an unmatched row stays as it is.
    SelectRow(m_Dialog.m_ImportedList, 1);
    // 6003 is Unmatch; it clears the pick and removes the mark.
    ASSERT_TRUE(dlgtest::Click(&m_Dialog, 6003));
    EXPECT_EQ(Strings(m_Dialog.m_ImportedFixtures)[1], "Zed??");
    EXPECT_EQ(Strings(m_Dialog.GetPickedFixtures())[1], "");
    EXPECT_EQ(RowColour(m_Dialog.m_ImportedList, 1), kRed);
    SelectRow(m_Dialog.m_ImportedList, 2);
    // Unmatching a row that has no pick shows no message and leaves its pick empty.
    ASSERT_TRUE(dlgtest::Click(&m_Dialog, 6003));
    EXPECT_EQ(Strings(m_Dialog.GetPickedFixtures())[2], "");
    EXPECT_EQ(Messages(m_Recorder), std::vector<std::string>());
}

TEST_F(PickFixturesTest, RefusedMatches)
{
    struct Case
    {
        const char* what;
        bool row;
        std::function<wxTreeItemId()> item;
        const char* message;
    } cases[] = {
        {"no imported row", false, [this] { return Acme(); }, "No Imported Fixture Selected"},
        {"no tree item", true, [] { return wxTreeItemId(); }, "No Library Fixture Selected"},
        {"the root", true, [this] { return Root(); }, "Please make sure to have a fixture selected instead of a root item"},
        {"a manufacturer", true, [this] { return Acme(); }, "Please make sure to have a fixture selected instead of a root item"},
        {"a fixture with modes", true,
         [this] {
             Expand(Tree(), Acme());
             return Child(Tree(), Acme(), "Spot 1");
         },
         "Please make sure to have a fixture selected instead of a root item"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Selects or deselects imported row 0, depending on the case, before the click.
        m_Dialog.m_ImportedList->SetItemState(0, c.row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        const wxTreeItemId item = c.item();
        if (item.IsOk())
            Tree()->SelectItem(item);
        else
            Tree()->UnselectAll();
        const size_t before = m_Recorder.Count();
        ASSERT_TRUE(dlgtest::Click(&m_Dialog, 6002));
        // Each refusal shows exactly one message, and the picks stay as they started.
        ASSERT_EQ(m_Recorder.Count(), before + 1);
        EXPECT_EQ(Messages(m_Recorder).back(), c.message);
        EXPECT_EQ(Strings(m_Dialog.GetPickedFixtures()), (std::vector<std::string>{"", "Acme?Wash?", ""}));
    }
    // An empty library: the lone root is refused too.
    m_Dialog.FillLibraryTree(wxArrayString(), false);
    m_Dialog.m_ImportedList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Tree()->SelectItem(Root());
    ASSERT_TRUE(dlgtest::Click(&m_Dialog, 6002));
    EXPECT_EQ(Messages(m_Recorder).back(), "Please make sure to have a fixture selected instead of a root item");
}

TEST_F(PickFixturesTest, SearchIsAppliedOnce300MsAfterTheLastChange)
{
    Type(m_Dialog, "s");
    m_Now = 100;
    Type(m_Dialog, "sp");
    m_Now = 200;
    // Three changes at 0, 100 and 200; only the last one starts the wait, so the search is due at
    // 500.
    Type(m_Dialog, "SPOT");
    EXPECT_TRUE(m_Dialog.IsSearchPending());
    m_Now = 499;
    // At 499 nothing is due, and the tree keeps its full contents.
    EXPECT_FALSE(m_Dialog.RunDueSearch());
    EXPECT_EQ(Children(Tree(), Root()), (std::vector<std::string>{"Acme", "Bravo"})) << "nothing applied yet";
    m_Now = 500;
    EXPECT_TRUE(m_Dialog.RunDueSearch());
    // A search runs once per due time; a second call finds nothing pending.
    EXPECT_FALSE(m_Dialog.RunDueSearch()) << "applied once";
    // The match is case-insensitive: "SPOT" keeps the two Spot 1 keys, and the matching
    // manufacturer and fixture are shown expanded.
    EXPECT_EQ(m_Dialog.m_FilteredFixtureNames.size(), 2u);
    EXPECT_EQ(Children(Tree(), Root()), (std::vector<std::string>{"Acme"}));
    EXPECT_TRUE(Tree()->IsExpanded(Acme()));
    EXPECT_TRUE(Tree()->IsExpanded(Child(Tree(), Acme(), "Spot 1")));
    EXPECT_EQ(Children(Tree(), Child(Tree(), Acme(), "Spot 1")), (std::vector<std::string>{"16ch (2)", "8ch (1)"}));

    // Keys of several manufacturers: all shown expanded.
    Type(m_Dialog, "a");
    m_Now = 1000;
    EXPECT_TRUE(m_Dialog.RunDueSearch());
    EXPECT_EQ(Children(Tree(), Root()), (std::vector<std::string>{"Acme", "Bravo"}));
    EXPECT_TRUE(Tree()->IsExpanded(Child(Tree(), Root(), "Bravo")));
    EXPECT_EQ(Children(Tree(), Child(Tree(), Root(), "Bravo")), (std::vector<std::string>{"Beam"}));

    // Cleared: every key, the manufacturers collapsed.
    Type(m_Dialog, "");
    m_Now = 2000;
    EXPECT_TRUE(m_Dialog.RunDueSearch());
    EXPECT_EQ(m_Dialog.m_FilteredFixtureNames.size(), 5u);
    EXPECT_FALSE(Tree()->IsExpanded(Acme()));
    EXPECT_TRUE(Tree()->IsExpanded(Root()));
}

TEST_F(PickFixturesTest, AFixtureWithoutANameIsRefilledFromTheLibraryOnExpand)
{
    // Keys are grouped by comparing with the key before; an empty fixture
    // part makes a first child without text, which the library's mode list
    // replaces when its manufacturer opens.
    m_Dialog.FillLibraryTree(List({"Acme~~~~~~Odd~~~(1)", "Acme~~~Wash~~~(2)", "Acme~~~Wash~~~(2)", "Bravo~~~Beam~~~Std~~~(1)",
                                   "Acme~~~Bar~~~3cell~~~(3)"}),
                             false);
    // The two Wash keys are equal, and each manufacturer run gets its own item, so Acme appears
    // again after Bravo.
    EXPECT_EQ(Children(Tree(), Root()), (std::vector<std::string>{"Acme", "Bravo", "Acme"}))
        << "a manufacturer that comes back gets a second item";
    Expand(Tree(), Acme());
    // The first Acme item, once expanded, shows the library's fixtures and modes rather than the
    // keys passed in here.
    EXPECT_EQ(Children(Tree(), Acme()), (std::vector<std::string>{"Spot 1", "Wash", "Bar"}));
    EXPECT_EQ(Children(Tree(), Child(Tree(), Acme(), "Spot 1")), (std::vector<std::string>{"16ch", "8ch"}));
}
