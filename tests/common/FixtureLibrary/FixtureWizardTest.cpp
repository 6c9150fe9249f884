/*
 * Tests the fixture-adding wizard against a small library written to a temporary file, in both the
 * add and the replace forms. The test fixture points the library-location preferences, the global
 * library and the global object pool at test-owned objects, and restores them in its destructor
 * after the wizard is gone. Each test builds a wizard with Make, which creates the first page and,
 * through it, the linked chain of pages. The helpers walk that chain with GetNext and describe
 * each page by its class and the id it asked for next, so a whole chain compares as a list of
 * strings. User actions are simulated by setting a control and then sending that control's own
 * event through its handler, which runs the wizard's real rebuild code.
 */
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/WizardPageSearchFixture.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/KeptFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

extern pqPool* g_Pool;

namespace
{
// One fixture comes before any manufacturer line; the tests expect it under "Generic". Acme has a
// Spot in two modes and a Wash in one, and Bravo has nothing after it. "Ring, break" puts Head and
// Ring in separate cells of one channel each, which the tests see as "(1+1)".
const char* const kLibrary =
    "fixture = Dimmer\n"
    "parameter = Intensity\n"
    "manufacturer = Acme\n"
    "fixture = Spot, Standard\n"
    "color = 10, 20, 30\n"
    "parameter = Intensity\n"
    "parameter = Pan\n"
    "fixture = Spot, Extended Mode\n"
    "color = 40, 50, 60\n"
    "parameter = Head\n"
    "parameter = Ring, break\n"
    "fixture = Wash, Basic\n"
    "parameter = Intensity\n"
    "manufacturer = Bravo\n";

// What a page is, for comparing chains: its kind and the id it asked for next.
std::string Describe(pqWizardPage* page)
{
    // Stays "?" for a page of none of the listed classes; the casts run in order and the first
    // match wins.
    std::string kind = "?";
    if (dynamic_cast<tbWizardPageSearchFixture*>(page))
        kind = "search";
    else if (dynamic_cast<pqWizardPageRadio*>(page))
        kind = "radio";
    else if (dynamic_cast<pqWizardPageChoice*>(page))
        kind = "choice";
    else if (dynamic_cast<pqWizardPageTextAndSpinCtrl*>(page))
        kind = "name+count";
    else if (dynamic_cast<pqWizardPageSpinCtrl*>(page))
        kind = "spin";
    else if (dynamic_cast<pqWizardPageTextCtrl*>(page))
        kind = "text";
    // For example, a radio page whose next id is 6001 gives "radio>6001".
    return kind + ">" + std::to_string(page->GetNextPageId());
}

// The prompts and hints a page shows, one text.
std::string Texts(wxWindow* page)
{
    // Each label is followed by "|", so a test can look for a whole label, end included, with
    // find.
    std::string texts;
    for (wxWindow* child : page->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            texts += std::string(label->GetLabel().utf8_str()) + "|";
    return texts;
}

// The deleter calls the window's Destroy rather than delete, so the toolkit tears the wizard down;
// the test fixture's destructor pumps events afterwards.
struct WizardCloser
{
    void operator()(tbFixtureWizard* w) const { w->Destroy(); }
};

class FixtureWizardTest : public testing::Test
{
protected:
    // The standard location is set and the custom one cleared before the library object exists, so
    // only kLibrary can be found.
    FixtureWizardTest()
    {
        m_SavedStandard = tbPreferences::ms_FixtureLibraryLocation;
        m_SavedCustom = tbPreferences::ms_CustomFixtureLibraryLocation;
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
        tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation, kLibrary);
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        g_FixtureLibrary = m_Library.get();
        m_SavedPool = g_Pool;
        g_Pool = &m_Pool;
    }
    ~FixtureWizardTest() override
    {
        // The wizard goes first, and pending events run, while the pool and library it may touch
        // still exist; only then is the pool cleared and the globals put back.
        m_Wizard.reset();
        tbtest::PumpEvents(10);
        m_Pool.Clear(false, true);
        g_Pool = m_SavedPool;
        g_FixtureLibrary = nullptr;
        tbPreferences::ms_FixtureLibraryLocation = m_SavedStandard;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_SavedCustom;
    }

    // Any earlier wizard is destroyed by the reset. The page made with id 6000 is the head of the
    // chain that Pages walks.
    tbFixtureWizard& Make(bool replace)
    {
        m_Wizard.reset(new tbFixtureWizard(nullptr, replace));
        m_First = m_Wizard->CreatePage(6000, nullptr);
        return *m_Wizard;
    }
    std::vector<pqWizardPage*> Pages() const
    {
        std::vector<pqWizardPage*> pages;
        // The chain is re-read on every call, so a test that kept an earlier vector can tell
        // whether a rebuild replaced the pages.
        for (wxWizardPage* p = m_First; p; p = p->GetNext())
            pages.push_back(static_cast<pqWizardPage*>(p));
        return pages;
    }
    std::vector<std::string> Chain() const
    {
        std::vector<std::string> chain;
        for (pqWizardPage* p : Pages())
            chain.push_back(Describe(p));
        return chain;
    }
    template <class Page>
    Page* PageAt(size_t i) const
    {
        const std::vector<pqWizardPage*> pages = Pages();
        // nullptr both when the chain is shorter than i and when the page has another class, so
        // one ASSERT_NE covers both.
        return i < pages.size() ? dynamic_cast<Page*>(pages[i]) : nullptr;
    }
    // The user picks an entry of a radio box or a choice: the control's own event.
    static void Pick(pqWizardPageRadio* page, int index)
    {
        // The selection is set before the event, so the handler sees the same index whether it
        // reads the control or the event.
        page->m_RadioBox->SetSelection(index);
        wxCommandEvent event(wxEVT_RADIOBOX, page->m_RadioBox->GetId());
        event.SetEventObject(page->m_RadioBox);
        event.SetInt(index);
        page->m_RadioBox->GetEventHandler()->ProcessEvent(event);
    }
    static void Pick(pqWizardPageChoice* page, const wxString& entry)
    {
        // The event's int is read back from the control, so it carries whatever SetStringSelection
        // left selected.
        page->m_Choice->SetStringSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, page->m_Choice->GetId());
        event.SetEventObject(page->m_Choice);
        event.SetInt(page->m_Choice->GetSelection());
        page->m_Choice->GetEventHandler()->ProcessEvent(event);
    }
    static void SelectRow(tbWizardPageSearchFixture* page, long row)
    {
        // Only the event is sent and the list's own selection is untouched; the handler gets the
        // row from m_itemIndex.
        wxListEvent event(wxEVT_LIST_ITEM_SELECTED, page->m_List->GetId());
        event.SetEventObject(page->m_List);
        event.m_itemIndex = row;
        page->m_List->GetEventHandler()->ProcessEvent(event);
    }
    static long RowOf(tbWizardPageSearchFixture* page, const wxString& text)
    {
        // A linear scan over the page's rows; -1 when no row has exactly this text.
        for (long r = 0; r < page->GetRowCount(); ++r)
            if (page->GetRowText(r) == text)
                return r;
        return -1;
    }
    std::vector<std::string> TemplateNames() const
    {
        // In the order manufacturer, type, mode, name, as the expected vectors list them.
        const tbFixture* t = m_Wizard->m_Template;
        return {std::string(t->m_Manufacturer.GetValue().utf8_str()), std::string(t->m_Type.GetValue().utf8_str()),
                std::string(t->m_Mode.GetValue().utf8_str()), std::string(t->m_Name.GetValue().utf8_str())};
    }

    tbtest::ModalRecorder m_Modal;
    tbtest::TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    pqPool m_Pool;
    pqPool* m_SavedPool = nullptr;
    // Declared after m_Pool and m_Library, so it would be destroyed before them even without the
    // reset in the destructor.
    std::unique_ptr<tbFixtureWizard, WizardCloser> m_Wizard;
    pqWizardPage* m_First = nullptr;
    wxString m_SavedStandard;
    wxString m_SavedCustom;
};

using Steps = std::vector<std::string>;

// Gives readable std::string values for gtest to print when a comparison fails.
std::vector<std::string> Strings(const wxArrayString& a)
{
    std::vector<std::string> out;
    for (const wxString& s : a)
        out.push_back(std::string(s.utf8_str()));
    return out;
}

TEST_F(FixtureWizardTest, FirstPageStartsOnSearchAndBuildsTheWholeChain)
{
    tbFixtureWizard& wizard = Make(false);
    auto* first = PageAt<pqWizardPageRadio>(0);
    ASSERT_NE(first, nullptr);
    // The second entry, search, is what a new wizard starts on.
    EXPECT_EQ(first->m_RadioBox->GetSelection(), 1);
    EXPECT_EQ(first->m_RadioBox->GetString(0), wxT("Pick a fixture"));
    EXPECT_EQ(first->m_RadioBox->GetString(1), wxT("Search a fixture"));
    // Add form in search mode: the first radio page, search, name and count, first ID, patch text,
    // group name.
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "search>6005", "name+count>6006", "spin>6008", "text>6007", "text>6009"}));
    // The list selects its first row, which the toolkit reports as chosen.
    EXPECT_EQ(wizard.m_Key, wxT("Generic~~~Dimmer~~~(1)"));
    // Dimmer has no mode, and the name defaults to the type.
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Generic", "Dimmer", "", "Dimmer"}));
    EXPECT_NE(wizard.m_Template->GetLibraryFixture(), nullptr);
    EXPECT_NE(Texts(PageAt<pqWizardPage>(4)).find("Patch fixtures|"), std::string::npos);
    EXPECT_NE(Texts(PageAt<pqWizardPage>(4)).find("This field can be left empty to patch the\nfixtures later|"), std::string::npos);
    EXPECT_EQ(Texts(PageAt<pqWizardPage>(4)).find("\nPatch "), std::string::npos);  // one cell: no list
    EXPECT_NE(Texts(PageAt<pqWizardPage>(5)).find("Fill in a Group name here."), std::string::npos);

    // Choosing a row binds the template to that mode.
    auto* search = PageAt<tbWizardPageSearchFixture>(1);
    ASSERT_NE(search, nullptr);
    // Its two cells of one channel each, as the pick page writes them.
    const long row = RowOf(search, wxT("Acme Spot Extended Mode (1+1)"));
    ASSERT_GE(row, 0);
    SelectRow(search, row);
    // The key joins manufacturer, type, mode and cell channel counts with "~~~"; Head and Ring
    // give one channel per cell, hence "(1+1)".
    EXPECT_EQ(wizard.m_Key, wxT("Acme~~~Spot~~~Extended Mode~~~(1+1)"));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Acme", "Spot", "Extended Mode", "Spot"}));
    ASSERT_NE(wizard.m_Template->GetLibraryFixture(), nullptr);
    EXPECT_EQ(wizard.m_Template->GetLibraryFixture()->m_Mode, wxT("Extended Mode"));
    EXPECT_EQ(wizard.m_Template->m_Colour.GetColour(), wxColour(40, 50, 60));
    // Two parts, one for each of the mode's two cells.
    EXPECT_EQ(wizard.m_Template->m_Patch.GetPartCount(), 2u);
    // Two cells: the patch page's help names them.
    EXPECT_NE(Texts(PageAt<pqWizardPage>(4)).find("fixtures later\nPatch Head, Patch Ring|"), std::string::npos);
    // Binding to another mode in search mode adds no page.
    EXPECT_EQ(Chain().size(), 6u);

    // A key that names no record gives the generic profile; this library has none.
    wizard.m_Key = wxT("Gone~~~Away~~~Mode~~~(3)");
    // Called directly, because the key was set by hand and no row event announces it.
    search->RebuildNext();
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Generic", "Profile", "", "Profile"}));
    EXPECT_EQ(Texts(PageAt<pqWizardPage>(4)).find("Patch Head"), std::string::npos);
}

TEST_F(FixtureWizardTest, PickChainFollowsManufacturerTypeAndModes)
{
    tbFixtureWizard& wizard = Make(false);
    // Entry 0 switches to pick mode; m_SearchMode follows the radio box.
    Pick(PageAt<pqWizardPageRadio>(0), 0);
    EXPECT_EQ(wizard.m_SearchMode, 0);
    // "Generic" comes first; its first type has no mode, so no mode page.
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "choice>6002", "choice>6003", "name+count>6006", "spin>6008", "text>6007", "text>6009"}));
    // "Generic" is listed ahead of the manufacturers in file order.
    EXPECT_EQ(Strings(wizard.m_Manufacturers), (std::vector<std::string>{"Generic", "Acme", "Bravo"}));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Generic", "Dimmer", "", "Dimmer"}));
    EXPECT_NE(wizard.m_Template->GetLibraryFixture(), nullptr);

    // Another manufacturer rebuilds type, modes and what follows from its first type.
    Pick(PageAt<pqWizardPageChoice>(1), wxT("Acme"));
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "choice>6002", "choice>6003", "radio>6004", "name+count>6006", "spin>6008", "text>6007",
                              "text>6009"}));
    // Acme's first type is Spot, and its first mode is Standard, whose color line gives the colour
    // checked next.
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Acme", "Spot", "Standard", "Spot"}));
    EXPECT_EQ(wizard.m_Template->m_Colour.GetColour(), wxColour(10, 20, 30));

    // A mode whose name has blanks is taken whole.
    EXPECT_EQ(Strings(wizard.m_Modes), (std::vector<std::string>{"Standard (2)", "Extended Mode (1+1)"}));
    // Index 1 of the mode radio box is "Extended Mode (1+1)".
    Pick(PageAt<pqWizardPageRadio>(3), 1);
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Acme", "Spot", "Extended Mode", "Spot"}));
    ASSERT_NE(wizard.m_Template->GetLibraryFixture(), nullptr);
    EXPECT_EQ(wizard.m_Template->GetLibraryFixture()->m_Mode, wxT("Extended Mode"));

    // A type with exactly one mode uses it without a mode page.
    Pick(PageAt<pqWizardPageChoice>(2), wxT("Wash"));
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "choice>6002", "choice>6003", "name+count>6006", "spin>6008", "text>6007", "text>6009"}));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Acme", "Wash", "Basic", "Wash"}));

    // A manufacturer without fixtures: one empty type, no library fixture.
    Pick(PageAt<pqWizardPageChoice>(1), wxT("Bravo"));
    // The type list is not left empty; it holds one empty entry, so the choice still has something
    // selected.
    EXPECT_EQ(Strings(wizard.m_Fixtures), (std::vector<std::string>{""}));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Bravo", "", "", ""}));
}

TEST_F(FixtureWizardTest, ReplaceModeEndsWithTheNamePageAndBindsThere)
{
    tbFixtureWizard& wizard = Make(true);
    // The replace form has no count, ID, patch or group pages; the name page ends the chain.
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "search>6005", "text>6006"}));
    auto* search = PageAt<tbWizardPageSearchFixture>(1);
    ASSERT_NE(search, nullptr);
    SelectRow(search, RowOf(search, wxT("Acme Wash Basic (1)")));
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "search>6005", "text>6006"}));
    ASSERT_NE(wizard.m_Template->GetLibraryFixture(), nullptr);
    EXPECT_EQ(wizard.m_Template->GetLibraryFixture()->m_Fixture, wxT("Wash"));
    auto* name = PageAt<pqWizardPageTextCtrl>(2);
    ASSERT_NE(name, nullptr);
    // The name page is filled with the chosen type's name.
    EXPECT_EQ(name->m_Text->GetValue(), wxT("Wash"));

    // Picking starts from the manufacturer found; its first type has two modes.
    Pick(PageAt<pqWizardPageRadio>(0), 0);
    EXPECT_EQ(Chain(), (Steps{"radio>6001", "choice>6002", "choice>6003", "radio>6004", "text>6006"}));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Acme", "Spot", "Standard", "Spot"}));
}

TEST_F(FixtureWizardTest, ProposedFirstIdStartsAfterTheHighestFixtureInStepsOfTen)
{
    struct Case
    {
        std::vector<unsigned> ids;
        int proposed;
    } cases[] = {{{}, 1}, {{7}, 11}, {{3, 20}, 21}, {{10}, 11}, {{15}, 21}, {{11}, 21}, {{1}, 11}, {{99995}, 100001}};
    // Expected values are one more than the highest fixture ID rounded up to a multiple of ten: 7
    // and 10 give 11, 11 and 15 give 21, 99995 gives 100001, and no fixture gives 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.proposed);
        // The pool is emptied each round, so the IDs of one case do not leak into the next.
        m_Pool.Clear(false, true);
        // Other objects' IDs do not count.
        tbUniverse* universe = new tbUniverse(true);
        universe->m_Id.SetValue(500);
        m_Pool.Add(universe, false);
        for (unsigned id : c.ids)
        {
            tbFixture* f = new tbFixture();
            f->m_Id.SetValue(id);
            m_Pool.Add(f, false);
        }
        EXPECT_EQ(tbFixtureWizard::ProposeFirstId(), c.proposed);
    }
}

TEST_F(FixtureWizardTest, ProposedFirstIdStartsAfterTheKeptFixturesToo)
{
    // Fixtures the library does not know keep their IDs in the show: a new
    // batch starting on one would give the show two fixtures of one ID.
    struct Case
    {
        std::vector<unsigned> ids;
        std::vector<unsigned> kept;
        int proposed;
        int withoutKept;
    } cases[] = {{{}, {7}, 11, 1}, {{3}, {25}, 31, 11}, {{40}, {25}, 41, 41}, {{}, {10, 2}, 11, 1}};
    // The highest of the pool and kept IDs decides: {3} with {25} gives 31, while {40} with {25}
    // gives 41 because 40 is already a multiple of ten.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.proposed);
        m_Pool.Clear(false, true);
        tbtest::KeptFixtures kept;
        for (unsigned id : c.kept)
            kept.Add(id);
        for (unsigned id : c.ids)
        {
            tbFixture* f = new tbFixture();
            f->m_Id.SetValue(id);
            m_Pool.Add(f, false);
        }
        EXPECT_EQ(tbFixtureWizard::ProposeFirstId(), c.proposed);
        // A change of the kept list is seen at once.
        kept.list.clear();
        // ProposeFirstId reads the kept list on each call, so clearing it leaves only the pool
        // IDs.
        EXPECT_EQ(tbFixtureWizard::ProposeFirstId(), c.withoutKept);
    }
}

TEST_F(FixtureWizardTest, CountAndIdPagesKeepTheBatchInsideTheIdRange)
{
    tbFixture* f = new tbFixture();
    f->m_Id.SetValue(35);
    m_Pool.Add(f, false);
    tbFixtureWizard& wizard = Make(false);
    auto* name = PageAt<pqWizardPageTextAndSpinCtrl>(2);
    ASSERT_NE(name, nullptr);
    // The count may be 0 here, while the first-ID spin starts at 1.
    EXPECT_EQ(name->m_SpinCtrl->GetMin(), 0);
    EXPECT_EQ(name->m_SpinCtrl->GetMax(), 100000);
    EXPECT_EQ(name->m_SpinCtrl->GetValue(), 1);
    auto* id = PageAt<pqWizardPageSpinCtrl>(3);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->m_SpinCtrl->GetMin(), 1);
    EXPECT_EQ(id->m_SpinCtrl->GetMax(), 100000);
    // The pool fixture with ID 35 rounds up to 40, so the first proposed ID is 41.
    EXPECT_EQ(wizard.m_FirstId, 41);

    // 500 fixtures leave first IDs up to 99501.
    name->m_SpinCtrl->SetValue(500);
    // SetValue alone sends no event, so the test sends the spin event the handler listens for.
    wxSpinEvent spin(wxEVT_SPINCTRL, name->m_SpinCtrl->GetId());
    spin.SetEventObject(name->m_SpinCtrl);
    spin.SetPosition(500);
    name->m_SpinCtrl->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(wizard.m_Count, 500);
    // The page is fetched again because the count change rebuilds the pages after the name page.
    id = PageAt<pqWizardPageSpinCtrl>(3);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->m_SpinCtrl->GetMax(), 99501);
    // With n fixtures the last gets first+n-1, so 500 allow at most 100000-499 = 99501; a count of
    // 0 still allows 100000, and a count of 100000 allows only 1.
    EXPECT_EQ(tbFixtureWizard::MaxFirstId(0), 100000);
    EXPECT_EQ(tbFixtureWizard::MaxFirstId(100000), 1);

    // The result is the template itself, carrying the first ID chosen.
    tbFixture* result = wizard.GetResult();
    EXPECT_EQ(result, wizard.m_Template);
    EXPECT_EQ(result->m_Id.GetValue(), 41u);
    m_Wizard.reset();  // the template is the caller's now
    EXPECT_EQ(result->m_Name.GetValue(), wxT("Dimmer"));
    // Owned by the test once the wizard is gone, so the test deletes it.
    delete result;
}

TEST_F(FixtureWizardTest, PickModeWithoutManufacturersEndsAfterTheFirstPage)
{
    // A missing library file lists no manufacturer at all (not even "Generic").
    tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("absent.txt"));
    tbFixtureWizard& wizard = Make(false);
    Pick(PageAt<pqWizardPageRadio>(0), 0);
    // With no manufacturer the pick chain stops at the first page, and the template falls back to
    // the generic profile.
    EXPECT_EQ(Chain(), (Steps{"radio>6001"}));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Generic", "Profile", "", "Profile"}));
    (void)wizard;
}
}  // namespace

namespace
{
// Types into the search box as the user does: each change sends a text event.
void TypeInto(tbWizardPageSearchFixture* page, const wxString& text)
{
    // One character at a time, so each keystroke fires a text event and restarts the refill timer,
    // as typing does.
    for (wxUniChar c : text)
        page->m_Search->AppendText(wxString(c));
}
}  // namespace

TEST_F(FixtureWizardTest, LeavingTheSearchPageRunsThePendingRefillFirst)
{
    tbFixtureWizard& wizard = Make(false);
    auto* search = PageAt<tbWizardPageSearchFixture>(1);
    ASSERT_NE(search, nullptr);
    const Steps chain = Chain();
    TypeInto(search, wxT("Wash"));
    // The refill is pending, not yet run, when the test leaves the page.
    ASSERT_TRUE(search->m_Timer->IsRunning());
    // Next: the wizard takes the page's data before it asks for the next page.
    ASSERT_TRUE(search->TransferDataFromWindow());
    // Taking the page's data stops the timer and refills at once, so the key matches the only row
    // containing "Wash".
    EXPECT_FALSE(search->m_Timer->IsRunning());
    EXPECT_EQ(wizard.m_Key, wxT("Acme~~~Wash~~~Basic~~~(1)"));
    EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Acme", "Wash", "Basic", "Wash"}));
    // The chain keeps its shape, since Wash Basic needs no mode page.
    EXPECT_EQ(Chain(), chain);
}

TEST_F(FixtureWizardTest, ALateRefillNeverRebuildsFromAPageThatIsNotShown)
{
    tbFixtureWizard& wizard = Make(false);
    auto* search = PageAt<tbWizardPageSearchFixture>(1);
    ASSERT_NE(search, nullptr);
    const std::vector<pqWizardPage*> pages = Pages();
    // The name page is shown; a refill of the search page arrives late.
    ASSERT_TRUE(wizard.ShowPage(pages[2]));
    ASSERT_EQ(wizard.GetCurrentPage(), pages[2]);
    const wxString key = wizard.m_Key;
    TypeInto(search, wxT("Spot"));
    // Stopping the timer and then calling Notify runs the refill as a late tick would, without
    // waiting.
    search->m_Timer->Stop();
    search->m_Timer->Notify();
    EXPECT_EQ(wizard.m_Key, key) << "the key changed behind the page shown";
    EXPECT_EQ(Pages(), pages) << "the chain was rebuilt behind the page shown";
    // The link from the shown page to the next one is the original one.
    EXPECT_EQ(pages[2]->GetNext(), pages[3]);
}

TEST_F(FixtureWizardTest, PatchPageMadeAgainStartsEmptyAndSoDoesTheTextItApplies)
{
    tbFixtureWizard& wizard = Make(false);
    // The fifth page is the patch text page.
    EXPECT_EQ(Chain()[4], "text>6007");
    wizard.m_PatchText.SetValue(wxT("1.1"));  // typed on the patch page
    wizard.m_GroupName.SetValue(wxT("Spots"));
    // A change on the name page builds the pages after it again.
    PageAt<pqWizardPage>(2)->RebuildNext();
    // The page is fetched after the rebuild; the old pointer would be the page that was replaced.
    auto* patch = PageAt<pqWizardPageTextCtrl>(4);
    ASSERT_NE(patch, nullptr);
    // A rebuilt page, its bound value and the group name all start empty, so values typed before
    // the change do not carry over.
    EXPECT_EQ(patch->m_Text->GetValue(), wxT(""));
    EXPECT_EQ(wizard.m_PatchText.GetValue(), wxT("")) << "Add Fixture would apply the old patch";
    EXPECT_EQ(wizard.m_GroupName.GetValue(), wxT(""));
}
