// The Add Universe wizard's pages and proposals, its refusals, and the
// command that adds the template or named, coloured copies of it.
#include "Library/Dialogs/WizardPages.h"
#include "common/SacnFrame.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/UniverseWizard.h"

#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <functional>

namespace
{
class AddUniverseTest : public tbtest::SacnFrameTest
{
protected:
    // Saves the three preferences these tests overwrite, read with load(). TearDown writes them
    // back so later tests see the values they had before.
    void SetUp() override
    {
        tbtest::SacnFrameTest::SetUp();
        m_Type = tbPreferences::ms_DefaultUniverseType.load();
        m_Hex = tbPreferences::ms_ArtNetHex.load();
        m_Style = tbPreferences::ms_UniverseEnumerateStyle.load();
    }
    void TearDown() override
    {
        tbPreferences::ms_DefaultUniverseType = m_Type;
        tbPreferences::ms_ArtNetHex = m_Hex;
        tbPreferences::ms_UniverseEnumerateStyle = m_Style;
        tbtest::SacnFrameTest::TearDown();
    }
    // A wizard with its chain built, as Run builds it.
    tbUniverseWizard* MakeWizard()
    {
        // The caller owns the wizard and must Destroy it. m_First is kept so that Next and IdPage
        // can walk the page chain from it.
        tbUniverseWizard* w = new tbUniverseWizard(m_Frame);
        m_First = w->CreatePage(tbUniverseWizard::PAGE_NAME_AND_COUNT, nullptr);
        return w;
    }
    // A null page gives null rather than a crash, so a missing page in the chain reaches the
    // ASSERT_NE checks instead.
    static pqWizardPage* Next(pqWizardPage* p) { return p ? static_cast<pqWizardPage*>(p->GetNext()) : nullptr; }
    // The ID page is the third page, after the name-and-count page and the type page.
    pqWizardPage* IdPage() { return Next(Next(m_First)); }
    // The user picks a type on the type page.
    void ChooseType(int type)
    {
        // SetSelection alone sends no wxEVT_RADIOBOX. A synthetic event with the same id, object
        // and int as a real click is therefore processed, and the page's handler reacts to it,
        // rebuilding the ID page.
        auto* page = dynamic_cast<pqWizardPageRadio*>(Next(m_First));
        ASSERT_NE(page, nullptr);
        page->m_RadioBox->SetSelection(type);
        wxCommandEvent e(wxEVT_RADIOBOX, page->m_RadioBox->GetId());
        e.SetEventObject(page->m_RadioBox);
        e.SetInt(type);
        page->m_RadioBox->GetEventHandler()->ProcessEvent(e);
    }
    std::vector<tbUniverse*> Universes() const
    {
        std::vector<tbUniverse*> list;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* u = dynamic_cast<tbUniverse*>(o))
                list.push_back(u);
        return list;
    }
    // Runs the command; answer fills in the wizard and gives its end code.
    int AddUniverses(tbtest::ModalRecorder& rec, std::function<int(tbUniverseWizard&)> answer)
    {
        // Counts only tbUniverseWizard dialogs. Any other dialog, such as a refusal message, is
        // cancelled here and not counted, but the recorder still counts it.
        int wizards = 0;
        rec.OnDialog([&](wxDialog* d) {
            auto* wizard = dynamic_cast<tbUniverseWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            ++wizards;
            return answer(*wizard);
        });
        wxCommandEvent command(wxEVT_MENU, 6045);
        m_Frame->ProcessWindowEvent(command);
        return wizards;
    }

    pqWizardPage* m_First = nullptr;
    int m_Type = 0, m_Style = 0;
    bool m_Hex = false;
};
}  // namespace

TEST_F(AddUniverseTest, PagesAndProposals)
{
    // The preferences are set before MakeWizard, so the pages built from them reflect these
    // values.
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_SACN;
    tbPreferences::ms_ArtNetHex = true;
    tbUniverseWizard* w = MakeWizard();
    EXPECT_EQ(w->GetTitle(), wxT("Add Universe"));
    auto* names = dynamic_cast<pqWizardPageTextAndSpinCtrl*>(m_First);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->m_Text->GetValue(), wxT("Universe"));
    EXPECT_EQ(names->m_Min, 1);
    EXPECT_EQ(names->m_Max, 65535);
    EXPECT_EQ(names->GetNextPageId(), tbUniverseWizard::PAGE_TYPE);
    ASSERT_NE(dynamic_cast<pqWizardPageRadio*>(Next(m_First)), nullptr);
    auto* id = dynamic_cast<pqWizardPageSpinCtrl*>(IdPage());
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(w->m_FirstId, 1) << "no universe yet: 1";
    EXPECT_EQ(id->m_Max, 63999);
    EXPECT_EQ(Next(IdPage()), nullptr) << "the ID page is the last";
    w->Destroy();

    // AddUniverse comes from the base fixture. The proposal is the next ID after those present of
    // the chosen type. For example, sACN 1 to 4 gives 5, Art-Net 0x0F gives 0x10 (shown as "10" in
    // hex), and Orbalis 9 gives 10.
    for (int i = 1; i <= 4; ++i)
        AddUniverse(tbUNIVERSE_SACN, i);
    AddUniverse(tbUNIVERSE_ARTNET, 0x0F);
    AddUniverse(tbUNIVERSE_ORBALIS, 9);
    w = MakeWizard();
    EXPECT_EQ(w->m_FirstId, 5) << "sACN 1 to 4 present";

    // Hexadecimal Art-Net: a text page with the next ID in hex.
    ChooseType(tbUNIVERSE_ARTNET);
    auto* text = dynamic_cast<pqWizardPageTextCtrl*>(IdPage());
    ASSERT_NE(text, nullptr) << "a type change rebuilds the ID page";
    EXPECT_EQ(text->m_Text->GetValue(), wxT("10"));
    EXPECT_EQ(w->ChosenId(), 0x10);

    ChooseType(tbUNIVERSE_ORBALIS);
    id = dynamic_cast<pqWizardPageSpinCtrl*>(IdPage());
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->m_Max, 128);
    EXPECT_EQ(id->m_SpinCtrl->GetValue(), 10);
    w->Destroy();

    // Decimal Art-Net shows and takes the ID + 1, as every other place.
    tbPreferences::ms_ArtNetHex = false;
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_ARTNET;
    w = MakeWizard();
    id = dynamic_cast<pqWizardPageSpinCtrl*>(IdPage());
    ASSERT_NE(id, nullptr);
    // Decimal Art-Net is shown one higher than it is stored. Stored 0x10 (16) appears as 17, the
    // range 1 to 256 stands for stored 0 to 255, and ChosenId subtracts the 1 again.
    EXPECT_EQ(id->m_SpinCtrl->GetValue(), 0x10 + 1);
    EXPECT_EQ(id->m_Min, 1);
    EXPECT_EQ(id->m_Max, 256);
    EXPECT_EQ(w->ChosenId(), 0x10);
    w->Destroy();
}

TEST_F(AddUniverseTest, RefusesIdsThatDoNotReadOrRunPastTheType)
{
    tbtest::ModalRecorder rec;
    tbPreferences::ms_ArtNetHex = true;
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_ARTNET;
    tbUniverseWizard* w = MakeWizard();
    // Each row is checked by CheckAnswers. In hex, " 1A " is accepted, so spaces are trimmed,
    // while "100" (256) is past 0xFF. The run's last ID is first plus count minus 1: FF plus 65281
    // reaches 65535, which is accepted, and one more is refused. sACN 63990 plus 10 ends at 63999,
    // and Orbalis 120 plus 9 ends at 128, the same limits the ID pages show.
    struct Case
    {
        int type;
        const char* text;
        int firstId;
        int count;
        bool ok;
    } cases[] = {
        {tbUNIVERSE_ARTNET, "ff", 0, 1, true},     {tbUNIVERSE_ARTNET, " 1A ", 0, 1, true},
        {tbUNIVERSE_ARTNET, "100", 0, 1, false},   {tbUNIVERSE_ARTNET, "G1", 0, 1, false},
        {tbUNIVERSE_ARTNET, "", 0, 1, false},      {tbUNIVERSE_ARTNET, "-1", 0, 1, false},
        {tbUNIVERSE_ARTNET, "FF", 0, 65281, true}, {tbUNIVERSE_ARTNET, "FF", 0, 65282, false},
        {tbUNIVERSE_SACN, "", 63990, 10, true},    {tbUNIVERSE_SACN, "", 63990, 11, false},
        {tbUNIVERSE_ORBALIS, "", 120, 9, true},    {tbUNIVERSE_ORBALIS, "", 120, 10, false},
    };
    for (const Case& c : cases)
    {
        // The fields are set directly, without the pages. For hex Art-Net the ID comes from
        // m_IdText, which is why firstId is 0 in those rows.
        w->m_Type = c.type;
        w->m_IdText.SetValue(wxString::FromUTF8(c.text));
        w->m_FirstId = c.firstId;
        w->m_Count = c.count;
        wxString problem;
        EXPECT_EQ(w->CheckAnswers(problem), c.ok) << c.type << " '" << c.text << "' " << c.firstId << " x" << c.count;
        // A refusal must always come with a problem text, and an acceptance never with one.
        EXPECT_EQ(problem.empty(), c.ok);
    }

    // Leaving the ID page with a text that does not read is refused there.
    w->m_Type = tbUNIVERSE_ARTNET;
    w->m_Count = 1;
    ChooseType(tbUNIVERSE_ARTNET);
    auto* text = dynamic_cast<pqWizardPageTextCtrl*>(IdPage());
    ASSERT_NE(text, nullptr);
    text->m_Text->SetValue(wxT("1G"));
    // Sends the forward page-changing event that the wizard raises when leaving the text page. The
    // refusal vetoes it and shows one message box, which rec records.
    wxWizardEvent leaving(wxEVT_WIZARD_PAGE_CHANGING, w->GetId(), true, text);
    // The toolkit honours a veto only of an event that was handled.
    EXPECT_TRUE(text->GetEventHandler()->ProcessEvent(leaving));
    EXPECT_FALSE(leaving.IsAllowed());
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(w->MakeUniverse(), nullptr);
    // Lower-case hex is accepted, and the same event then passes.
    text->m_Text->SetValue(wxT("1f"));
    wxWizardEvent again(wxEVT_WIZARD_PAGE_CHANGING, w->GetId(), true, text);
    text->GetEventHandler()->ProcessEvent(again);
    EXPECT_TRUE(again.IsAllowed());
    tbUniverse* made = w->MakeUniverse();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetId(), 0x1F);
    EXPECT_EQ(made->GetType(), tbUNIVERSE_ARTNET);
    w->Destroy();
    delete made;  // the caller's once made
}

TEST_F(AddUniverseTest, CommandAddsTheTemplateOrNamedColouredCopies)
{
    tbtest::ModalRecorder rec;
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_SACN;
    tbPreferences::ms_UniverseEnumerateStyle = 0;

    // Cancel: nothing made, no group held.
    EXPECT_EQ(AddUniverses(rec, [](tbUniverseWizard&) { return int(wxID_CANCEL); }), 1);
    EXPECT_TRUE(Universes().empty());
    EXPECT_EQ(Count(1), 0);

    // One: the template itself.
    AddUniverses(rec, [](tbUniverseWizard& w) {
        w.m_Template->m_Name.SetValue(wxT("Stage"));
        return int(wxID_OK);
    });
    ASSERT_EQ(Universes().size(), 1u);
    EXPECT_EQ(Universes()[0]->GetUniverseName(), wxT("Stage"));
    EXPECT_EQ(Universes()[0]->GetId(), 1);
    EXPECT_TRUE(Universes()[0]->IsSelected());
    EXPECT_EQ(Count(1), 1);

    // Three from the proposed 2: named, coloured, each holding one group.
    AddUniverses(rec, [](tbUniverseWizard& w) {
        // Stage holds 1, so the proposal is 2 and the copies get IDs 2 to 4. Their names are
        // numbered from 1 under enumerate style 0, and their colours follow indices 0 to 2.
        w.m_Count = 3;
        return int(wxID_OK);
    });
    std::vector<tbUniverse*> list = Universes();
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        // list[0] is Stage, and the three copies follow it.
        tbUniverse* u = list[(size_t)i + 1];
        EXPECT_EQ(u->GetUniverseName(), wxString::Format(wxT("Universe %d"), i + 1));
        EXPECT_EQ(u->GetId(), 2 + i);
        EXPECT_EQ(u->GetType(), tbUNIVERSE_SACN);
        EXPECT_EQ(u->m_UniverseColour.GetColour(), tbUniverse::GetColourByIndex(i));
        EXPECT_TRUE(u->IsSelected());
        EXPECT_EQ(Count(2 + i), 1) << "one membership, never a second";
    }
    EXPECT_EQ(Count(1), 1) << "the template joined no group of its own";
    EXPECT_EQ(Count(5), 0);
    // Deleting the first copy leaves its group.
    g_Pool->Remove(list[1], true, false, true);
    EXPECT_EQ(Count(2), 0);

    // Letters by the enumerate style, in Orbalis.
    tbPreferences::ms_UniverseEnumerateStyle = 1;
    // Style 1 names the copies by letter. Starting from ID 7, the second copy gets 8. Because one
    // copy was deleted, three universes remain, so the new ones sit at indices 3 and 4.
    AddUniverses(rec, [](tbUniverseWizard& w) {
        w.m_Count = 2;
        w.m_Type = tbUNIVERSE_ORBALIS;
        w.m_FirstId = 7;
        return int(wxID_OK);
    });
    list = Universes();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3]->GetUniverseName(), wxT("Universe A"));
    EXPECT_EQ(list[4]->GetUniverseName(), wxT("Universe B"));
    EXPECT_EQ(list[4]->GetId(), 8);

    // A count past the type's last ID is refused before anything is made.
    const size_t asked = rec.Count();
    // 120 plus 20 minus 1 is 139, past Orbalis's 128. CheckAnswers refuses it, so no universe is
    // added and rec counts the wizard and the message.
    AddUniverses(rec, [](tbUniverseWizard& w) {
        w.m_Count = 20;
        w.m_Type = tbUNIVERSE_ORBALIS;
        w.m_FirstId = 120;
        return int(wxID_OK);
    });
    EXPECT_EQ(Universes().size(), 5u);
    EXPECT_EQ(rec.Count(), asked + 2) << "the wizard and the refusal";
}

TEST_F(AddUniverseTest, FinishWithAnIdThatDoesNotReadStaysOnThePage)
{
    tbPreferences::ms_ArtNetHex = true;
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_ARTNET;
    tbUniverseWizard* w = new tbUniverseWizard(m_Frame);
    int asked = 0;
    bool stayed = false;
    // Clearing the modal handler lets the wizard run its own modal loop. The previous handler is
    // restored after Run.
    pqModalHandler previous = pqSetModalHandler(nullptr);
    // Ends a wizard still modal after 10 seconds, so a stuck wizard cannot hang the run. The same
    // happens if the ID page is not a text page, because the lambda then returns without
    // cancelling.
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [w](wxTimerEvent&) {
        if (w->IsModal())
            w->EndModal(-999);
    });
    safety.StartOnce(10000);
    w->CallAfter([&] {
        // The message boxes are answered here; the wizard runs for real.
        pqSetModalHandler([&](const pqModalRequest&) {
            ++asked;
            return int(wxOK);
        });
        // Two Forward clicks move from the name page past the type page to the ID page, which is a
        // text page for hex Art-Net.
        dlgtest::Click(w, wxID_FORWARD);
        dlgtest::Click(w, wxID_FORWARD);
        auto* text = dynamic_cast<pqWizardPageTextCtrl*>(w->GetCurrentPage());
        if (!text)
            return;
        text->m_Text->SetValue(wxT("1G"));
        // On the last page Forward is Finish. A refused ID must leave the wizard modal on that
        // same page.
        dlgtest::Click(w, wxID_FORWARD);  // Finish
        stayed = w->IsModal() && w->GetCurrentPage() == text;
        dlgtest::Click(w, wxID_CANCEL);
    });
    EXPECT_TRUE(w->Run());
    safety.Stop();
    pqSetModalHandler(previous);
    EXPECT_TRUE(stayed) << "Finish went on past a refused ID";
    // The only message box is the refusal, answered once by the handler installed above.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->GetReturnCode(), wxID_CANCEL);
    w->Destroy();
}
