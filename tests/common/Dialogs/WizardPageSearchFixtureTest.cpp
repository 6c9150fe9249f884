/*
 * Tests tbWizardPageSearchFixture inside a wiztest::TestWizard. The wizard's factory builds the
 * search page for id 6001 and a PlainPage for id 6005; the PlainPage records "name " plus m_Key at
 * the moment it is built. The page writes the chosen key into m_Key, so a rebuilt next page shows
 * which key was chosen. Tests edit m_Search, call FillList or fire the debounce timer, and read
 * the shown rows back through Rows.
 */
#include "Library/Dialogs/WizardTestUtil.h"
#include "common/Dialogs/WizardPageSearchFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/srchctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
wxArrayString Keys()
{
    wxArrayString keys;
    // Each key is made of a manufacturer, a fixture, an optional mode and a channel count, joined
    // by "~~~". The mixed case (SPOT, bravo) is what the search test uses to show that case is
    // ignored.
    for (const char* k : {"Generic~~~Dimmer~~~(1)", "Acme~~~SPOT~~~Standard~~~(12)", "Acme~~~Wash~~~Basic~~~(4)", "bravo~~~spot zoom~~~(3)"})
        keys.Add(wxString::FromUTF8(k));
    return keys;
}

class SearchPageTest : public testing::Test
{
protected:
    SearchPageTest()
        : m_Wizard(new wiztest::TestWizard([this](wiztest::TestWizard* w, int id, pqWizardPage* previous) -> pqWizardPage* {
              if (id == 6001)
                  return new tbWizardPageSearchFixture(w, 6005, previous, &m_Key, wxT("question"), Keys(), wxString());
              if (id == 6005)
                  return new wiztest::PlainPage(w, 6006, previous, wxT("name ") + m_Key);
              return nullptr;
          }))
    {
        // The page under test is built in the constructor, so m_Key already holds its first choice
        // before any test body runs.
        m_Page = static_cast<tbWizardPageSearchFixture*>(m_Wizard->CreatePage(6001, nullptr));
    }
    ~SearchPageTest() override
    {
        // The wizard is closed first, and events are pumped afterwards so that any work it queued
        // finishes within this test.
        m_Wizard.reset();
        tbtest::PumpEvents(10);
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long r = 0; r < m_Page->GetRowCount(); ++r)
            rows.push_back(std::string(m_Page->GetRowText(r).utf8_str()));
        return rows;
    }
    void Type(const wxString& text)
    {
        // The text is appended one character at a time, so the page receives one change per
        // character, as it would from typing.
        for (wxUniChar c : text)
            m_Page->m_Search->AppendText(wxString(c));  // each change sends a text event
    }

    wxString m_Key;
    std::unique_ptr<wiztest::TestWizard, wiztest::WizardCloser> m_Wizard;
    tbWizardPageSearchFixture* m_Page = nullptr;
};

TEST_F(SearchPageTest, EmptySearchListsEveryKeyAndCaseIsIgnored)
{
    // An empty search shows every key in its original order, with the "~~~" separators shown as
    // spaces.
    EXPECT_EQ(Rows(), std::vector<std::string>({"Generic Dimmer (1)", "Acme SPOT Standard (12)", "Acme Wash Basic (4)", "bravo spot zoom (3)"}));
    struct Case
    {
        const char* typed;
        std::vector<std::string> rows;
    } cases[] = {
        {"Spot", {"Acme SPOT Standard (12)", "bravo spot zoom (3)"}},
        {"BRAVO", {"bravo spot zoom (3)"}},
        {"acme~~~w", {"Acme Wash Basic (4)"}},  // the stored key is searched, separators included
        {"(12)", {"Acme SPOT Standard (12)"}},
        {"nothing", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // ChangeValue sends no text event and starts no timer, so FillList is called directly to
        // refill the list.
        m_Page->m_Search->ChangeValue(wxString::FromUTF8(c.typed));
        m_Page->FillList();
        EXPECT_EQ(Rows(), c.rows);
    }
}

// The row shown selected after a refill is the one chosen: a narrower list
// whose first row is another key chooses that key, not the one chosen before.
TEST_F(SearchPageTest, RefilledListChoosesItsSelectedFirstRow)
{
    // Right after being built, the page has already chosen the first key, Generic Dimmer.
    EXPECT_EQ(m_Key, wxT("Generic~~~Dimmer~~~(1)"));
    for (const char* typed : {"wash", "spot", ""})
    {
        SCOPED_TRACE(typed);
        m_Page->m_Search->ChangeValue(wxString::FromUTF8(typed));
        m_Page->FillList();
        ASSERT_GT(m_Page->GetRowCount(), 0);
        // GetRowKey gives an index into m_Names; for row 0 this must be the key that was just
        // chosen.
        EXPECT_EQ(m_Key, m_Page->m_Names[size_t(m_Page->GetRowKey(0))]);
        EXPECT_EQ(m_Page->m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        EXPECT_EQ(m_Page->m_List->GetSelectedItemCount(), 1);
        // The next page is built with the new key, so it must be a PlainPage whose text names that
        // key.
        auto* next = dynamic_cast<wiztest::PlainPage*>(m_Page->GetNext());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->m_Text, wxT("name ") + m_Key);
    }
}

TEST_F(SearchPageTest, TypingRefillsOnceAfterThePause)
{
    const int before = m_Page->GetFillCount();
    Type(wxT("washy"));
    EXPECT_EQ(m_Page->GetFillCount(), before);  // no refill per keystroke
    ASSERT_TRUE(m_Page->m_Timer->IsRunning());
    EXPECT_TRUE(m_Page->m_Timer->IsOneShot());
    // One timer of 300 ms, restarted by each change, is what holds the refill back until the
    // typing stops.
    EXPECT_EQ(m_Page->m_Timer->GetInterval(), 300);
    // The timer is stopped and Notify is called by hand, which stands for the pause having passed
    // without the test waiting 300 ms.
    m_Page->m_Timer->Stop();
    m_Page->m_Timer->Notify();  // the pause has passed
    EXPECT_EQ(m_Page->GetFillCount(), before + 1);
    // "washy" matches no key, so the list is empty.
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SearchPageTest, SelectingARowChoosesItsKeyAndRebuildsTheNextPage)
{
    m_Page->m_Search->ChangeValue(wxT("spot"));
    m_Page->FillList();
    m_Page->m_Timer->Stop();
    // This counts how often the wizard has built page 6005 so far.
    const int asked = m_Wizard->m_AskedCount[6005];
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, m_Page->m_List->GetId());
    event.SetEventObject(m_Page->m_List);
    // In the list filtered by "spot", item 1 is the bravo key; item 0 is Acme SPOT.
    event.m_itemIndex = 1;
    m_Page->m_List->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(m_Key, wxT("bravo~~~spot zoom~~~(3)"));
    // Selecting a row builds the next page exactly once more.
    EXPECT_EQ(m_Wizard->m_AskedCount[6005], asked + 1);
    auto* next = dynamic_cast<wiztest::PlainPage*>(m_Page->GetNext());
    ASSERT_NE(next, nullptr);

    // A search that matches nothing keeps the last key.
    m_Page->m_Search->ChangeValue(wxT("zzz"));
    m_Page->FillList();
    EXPECT_EQ(m_Key, wxT("bravo~~~spot zoom~~~(3)"));
}
}  // namespace
