/*
 * Checks each wizard page kind. For each one it covers how the page shows the answer it is given,
 * which answers it replaces at construction, what it writes back on each control event or key, and
 * whether it then has the wizard build the next page again. WizardWith builds a TestWizard whose
 * page 6000 is the page under test and whose page 6001 is a PlainPage carrying the describe text
 * as it stood when built. FollowerText reads that page, so a changed follower text proves a
 * rebuild. Events are sent by hand through each control's handler, so a test first sets the
 * control's state and then sends the event that reports it.
 */
#include "Library/Dialogs/WizardPages.h"
#include "Library/Dialogs/WizardTestUtil.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <memory>

using wiztest::PlainPage;
using wiztest::TestWizard;

namespace
{
using WizardPtr = std::unique_ptr<TestWizard, wiztest::WizardCloser>;

// A wizard whose page 6000 is made by make and is followed by a plain page
// 6001 that shows the answer as it stood when it was built.
template <typename Make>
WizardPtr WizardWith(Make make, std::function<wxString()> describe = {})
{
    // Ids other than 6000 and 6001 give no page. describe captures the test's variables by
    // reference, so each build of page 6001 reads their values at that moment; without describe
    // the follower reads follower.
    return WizardPtr(new TestWizard([make, describe](TestWizard* w, int id, pqWizardPage* prev) -> pqWizardPage* {
        if (id == 6000)
            return make(w, prev);
        if (id == 6001)
            return new PlainPage(w, 6002, prev, describe ? describe() : wxString(wxT("follower")));
        return nullptr;
    }));
}

wxString FollowerText(pqWizardPage* page)
{
    // No next page, or one of another kind, reads as (none).
    PlainPage* next = dynamic_cast<PlainPage*>(page->GetNext());
    return next ? next->m_Text : wxString(wxT("(none)"));
}

void Send(wxWindow* control, wxEventType type, int intValue = 0)
{
    // ProcessEvent runs the page's handler before returning, so the answer can be checked on the
    // very next line.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(intValue);
    control->GetEventHandler()->ProcessEvent(event);
}

wxArrayString Texts(std::initializer_list<const wchar_t*> items)
{
    wxArrayString result;
    for (const wchar_t* item : items)
        result.Add(item);
    return result;
}

// The key goes to the page window itself, not to a child control, so it is the page's own key
// handling that answers.
void PressKey(wxWindow* window, wxEventType type, int keyCode)
{
    wxKeyEvent key(type);
    key.m_keyCode = keyCode;
    key.m_uniChar = keyCode < 128 ? keyCode : 0;
    key.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(key);
}
}  // namespace

TEST(WizardPages, CheckListWritesTheMaskOnEveryTick)
{
    // 5 is bits 0 and 2, so a and c start ticked; unticking a gives 4, and then ticking b gives 6.
    unsigned mask = 5;
    WizardPtr wizard = WizardWith(
        [&mask](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageCheckListBox(w, 6001, prev, &mask, wxT("Pick"), Texts({L"a", L"b", L"c"}), wxT("hint"));
        },
        [&mask] { return wxString::Format(wxT("mask %u"), mask); });
    // The follower already exists after CreatePage, built from the answer as it stood then.
    auto* page = static_cast<pqWizardPageCheckListBox*>(wizard->CreatePage(6000, nullptr));
    EXPECT_TRUE(page->m_CheckListBox->IsChecked(0));
    EXPECT_FALSE(page->m_CheckListBox->IsChecked(1));
    EXPECT_TRUE(page->m_CheckListBox->IsChecked(2));
    EXPECT_EQ(mask, 5u);  // nothing written at construction

    page->m_CheckListBox->Check(0, false);
    Send(page->m_CheckListBox, wxEVT_CHECKLISTBOX, 0);
    EXPECT_EQ(mask, 4u);
    EXPECT_EQ(FollowerText(page), wxT("mask 4"));  // rebuilt from the new answer

    page->m_CheckListBox->Check(1, true);
    Send(page->m_CheckListBox, wxEVT_CHECKLISTBOX, 1);
    EXPECT_EQ(mask, 6u);
    EXPECT_EQ(FollowerText(page), wxT("mask 6"));

    // CheckFromMask only ticks the mask's bits: bit 0 ticks a, and b keeps the tick it had.
    page->CheckFromMask(1);
    EXPECT_TRUE(page->m_CheckListBox->IsChecked(0));
    EXPECT_TRUE(page->m_CheckListBox->IsChecked(1));  // others left as they are
}

TEST(WizardPages, CheckListRefusesOptionsBeyondTheMask)
{
    // Forty options but a 32-bit mask, so options 32 to 39 have no bit and are never ticked.
    wxArrayString forty;
    for (int i = 0; i < 40; ++i)
        forty.Add(wxString::Format(wxT("option %d"), i));
    unsigned mask = 0x80000001u;  // bit 31 and bit 0
    WizardPtr wizard = WizardWith([&](TestWizard* w, pqWizardPage* prev) {
        return new pqWizardPageCheckListBox(w, 6001, prev, &mask, wxT("Pick"), forty, wxEmptyString);
    });
    auto* page = static_cast<pqWizardPageCheckListBox*>(wizard->CreatePage(6000, nullptr));
    EXPECT_TRUE(page->m_CheckListBox->IsChecked(31));
    for (int i = 32; i < 40; ++i)
        EXPECT_FALSE(page->m_CheckListBox->IsChecked(i));

    // Read before the refused tick. The page clears option 35's tick and leaves the mask alone,
    // yet still has the follower built once more.
    const int before = wizard->m_AskedCount[6001];
    page->m_CheckListBox->Check(35, true);
    Send(page->m_CheckListBox, wxEVT_CHECKLISTBOX, 35);
    EXPECT_EQ(mask, 0x80000001u);
    EXPECT_FALSE(page->m_CheckListBox->IsChecked(35));
    EXPECT_EQ(wizard->m_AskedCount[6001], before + 1);
}

TEST(WizardPages, ChoiceTakesTheFirstEntryForAnUnknownAnswerAndWritesChanges)
{
    wxString answer = wxT("Orbalis");
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageChoice(w, 6001, prev, &answer, wxT("Type"), Texts({L"sACN", L"Art-Net"}), wxT("hint"));
        },
        [&] { return answer; });
    auto* page = static_cast<pqWizardPageChoice*>(wizard->CreatePage(6000, nullptr));
    EXPECT_EQ(page->m_Choice->GetId(), 6000);
    // Orbalis is not an entry, so the first entry is selected and written at construction.
    EXPECT_EQ(page->m_Choice->GetSelection(), 0);
    EXPECT_EQ(answer, wxT("sACN"));
    EXPECT_EQ(FollowerText(page), wxT("Orbalis"));  // built before the page wrote its answer

    page->m_Choice->SetSelection(1);
    Send(page->m_Choice, wxEVT_CHOICE, 1);
    EXPECT_EQ(answer, wxT("Art-Net"));
    EXPECT_EQ(FollowerText(page), wxT("Art-Net"));

    wxString known = wxT("b");
    wxString none = wxT("x");
    // A nullptr ends the C-style list of entries. b is the second entry, so selection 1 is chosen
    // and the answer is left alone.
    const wxChar* const abc[] = {wxT("a"), wxT("b"), wxT("c"), nullptr};
    WizardPtr second = WizardWith([&](TestWizard* w, pqWizardPage* prev) {
        return new pqWizardPageChoice(w, 6001, prev, &known, wxT("Pick"), abc, wxEmptyString);
    });
    EXPECT_EQ(static_cast<pqWizardPageChoice*>(second->CreatePage(6000, nullptr))->m_Choice->GetSelection(), 1);
    EXPECT_EQ(known, wxT("b"));
    WizardPtr empty = WizardWith([&](TestWizard* w, pqWizardPage* prev) {
        return new pqWizardPageChoice(w, 6001, prev, &none, wxT("Pick"), wxArrayString(), wxEmptyString);
    });
    // With no entries there is nothing to select, and the answer is cleared to the empty string.
    empty->CreatePage(6000, nullptr);
    EXPECT_EQ(none, wxEmptyString);
}

TEST(WizardPages, ListChoiceAnswersAsTheChoiceDoesAndHoldsManyEntries)
{
    struct Case
    {
        const char* what;
        wxString answer;
        size_t count;   // entries "e0", "e1" ...
        long selected;  // -1 none
        wxString written;
    } cases[] = {
        {"an unknown answer takes the first", wxT("x"), 3, 0, wxT("e0")},
        {"a known answer stays", wxT("e2"), 3, 2, wxT("e2")},
        {"no entries, no answer", wxT("e1"), 0, -1, wxString()},
        {"forty thousand entries", wxT("e39999"), 40000, 39999, wxT("e39999")},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxArrayString entries;
        for (size_t i = 0; i < c.count; ++i)
            entries.Add(wxString::Format(wxT("e%zu"), i));
        WizardPtr wizard = WizardWith(
            [&](TestWizard* w, pqWizardPage* prev) {
                return new pqWizardPageListChoice(w, 6001, prev, &c.answer, wxT("Pick"), entries, wxT("hint"));
            },
            [&] { return c.answer; });
        auto* page = static_cast<pqWizardPageListChoice*>(wizard->CreatePage(6000, nullptr));
        EXPECT_EQ(page->m_List->GetId(), 6000);
        EXPECT_EQ(page->m_List->GetItemCount(), long(c.count));
        EXPECT_EQ(page->m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), c.selected);
        EXPECT_EQ(c.answer, c.written);
        // A selection needs a second row to move to.
        if (c.count < 2)
            continue;
        // A row chosen writes its text and builds the next page again.
        wxListEvent chosen(wxEVT_LIST_ITEM_SELECTED, page->m_List->GetId());
        chosen.SetEventObject(page->m_List);
        // Only the event's index names the row; the list's own selection state is left unchanged,
        // so the written answer comes from the event.
        chosen.m_itemIndex = 1;
        page->m_List->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(c.answer, wxT("e1"));
        EXPECT_EQ(FollowerText(page), wxT("e1"));
        // Choosing a row leaves every entry in place: the last row still reads e followed by count
        // - 1.
        EXPECT_EQ(page->m_List->GetItemText(c.count - 1), wxString::Format(wxT("e%zu"), c.count - 1));
    }
}

TEST(WizardPages, ComboBoxWritesSelectionsAndEveryKeystroke)
{
    wxString answer = wxT("free text");
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageComboBox(w, 6001, prev, &answer, wxT("Maker"), Texts({L"One", L"Two"}), wxT("hint"), false);
        },
        [&] { return answer; });
    auto* page = static_cast<pqWizardPageComboBox*>(wizard->CreatePage(6000, nullptr));
    // free text is not an entry, so the page shows the first one, One, and writes it.
    EXPECT_EQ(page->m_ComboBox->GetValue(), wxT("One"));
    EXPECT_EQ(answer, wxT("One"));

    // ChangeValue raises no text event, so Send reports each keystroke; each one is written at
    // once, T and then Th.
    page->m_ComboBox->ChangeValue(wxT("T"));
    Send(page->m_ComboBox, wxEVT_TEXT);
    EXPECT_EQ(answer, wxT("T"));
    page->m_ComboBox->ChangeValue(wxT("Th"));
    Send(page->m_ComboBox, wxEVT_TEXT);
    EXPECT_EQ(answer, wxT("Th"));
    EXPECT_EQ(FollowerText(page), wxT("Th"));

    page->m_ComboBox->SetSelection(1);
    Send(page->m_ComboBox, wxEVT_COMBOBOX, 1);
    EXPECT_EQ(answer, wxT("Two"));

    // Return on an editable page presses Next; on a read-only page it is consumed
    page->GetWizard()->ShowPage(page);
    PressKey(page, wxEVT_KEY_DOWN, WXK_RETURN);
    // The wizard was put on this page first, so a different current page shows that Return moved
    // it on.
    EXPECT_NE(wizard->GetCurrentPage(), page);

    wxString fixed = wxT("Two");
    WizardPtr readOnly = WizardWith([&](TestWizard* w, pqWizardPage* prev) {
        return new pqWizardPageComboBox(w, 6001, prev, &fixed, wxT("Maker"), Texts({L"One", L"Two"}), wxEmptyString, true);
    });
    auto* ro = static_cast<pqWizardPageComboBox*>(readOnly->CreatePage(6000, nullptr));
    // The last constructor argument, true, makes the box read-only; Two is an entry, so the answer
    // stays.
    EXPECT_TRUE(ro->m_ComboBox->HasFlag(wxCB_READONLY));
    EXPECT_EQ(fixed, wxT("Two"));
    readOnly->ShowPage(ro);
    PressKey(ro, wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(readOnly->GetCurrentPage(), ro);
}

TEST(WizardPages, SpinReplacesAnOutOfRangeAnswerAndWritesChanges)
{
    int answer = 0;
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageSpinCtrl(w, 6001, prev, &answer, wxT("Count"), 1, 40, wxT("hint"));
        },
        [&] { return wxString::Format(wxT("%d"), answer); });
    auto* page = static_cast<pqWizardPageSpinCtrl*>(wizard->CreatePage(6000, nullptr));
    // 0 is outside 1..40 and is replaced by 1 at construction.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(page->m_SpinCtrl->GetValue(), 1);
    EXPECT_EQ(page->m_SpinCtrl->GetMax(), 40);
    EXPECT_TRUE(page->m_SpinCtrl->HasFlag(wxSP_WRAP));

    // Both the text event and the spin event write the value; the control is set first because the
    // sent event carries no value.
    page->m_SpinCtrl->SetValue(17);
    Send(page->m_SpinCtrl, wxEVT_TEXT);
    EXPECT_EQ(answer, 17);
    EXPECT_EQ(FollowerText(page), wxT("17"));
    page->m_SpinCtrl->SetValue(18);
    wxSpinEvent spin(wxEVT_SPINCTRL, page->m_SpinCtrl->GetId());
    spin.SetEventObject(page->m_SpinCtrl);
    page->m_SpinCtrl->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(answer, 18);

    struct Case
    {
        int answer, min, max, expected;
    } cases[] = {{5, 0, 10, 5}, {11, 0, 10, 1}, {-3, 0, 10, 1}, {0, 5, 9, 5} /* 1 is out of range: the minimum */};
    for (const Case& c : cases)
    {
        int value = c.answer;
        WizardPtr w2 = WizardWith([&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageSpinCtrl(w, 6001, prev, &value, wxT("n"), c.min, c.max, wxEmptyString);
        });
        auto* p = static_cast<pqWizardPageSpinCtrl*>(w2->CreatePage(6000, nullptr));
        EXPECT_EQ(value, c.expected);
        // The control shows the replaced value, not the one passed in.
        EXPECT_EQ(p->m_SpinCtrl->GetValue(), c.expected);
    }
}

TEST(WizardPages, RadioColumnsKeysAndAnswers)
{
    wxArrayString nine, ten;
    for (int i = 0; i < 10; ++i)
    {
        if (i < 9)
            nine.Add(wxString::Format(wxT("c%d"), i));
        ten.Add(wxString::Format(wxT("c%d"), i));
    }
    int answer = 8;
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) { return new pqWizardPageRadio(w, 6001, prev, &answer, wxT("Which"), nine, wxT("h")); },
        [&] { return wxString::Format(wxT("%d"), answer); });
    auto* page = static_cast<pqWizardPageRadio*>(wizard->CreatePage(6000, nullptr));
    // Nine entries fit one column; the ten entries further down make two.
    EXPECT_EQ(page->m_RadioBox->GetColumnCount(), 1u);
    EXPECT_EQ(page->m_RadioBox->GetSelection(), 8);

    // Arrow keys go to the page, not to the radio box, and they wrap: Down from the last entry, 8,
    // gives 0, and Up from 0 gives 8.
    PressKey(page, wxEVT_CHAR, WXK_DOWN);  // last -> first
    EXPECT_EQ(page->m_RadioBox->GetSelection(), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(FollowerText(page), wxT("0"));
    PressKey(page, wxEVT_CHAR, WXK_UP);  // first -> last
    EXPECT_EQ(answer, 8);
    PressKey(page, wxEVT_CHAR, WXK_UP);
    EXPECT_EQ(answer, 7);
    PressKey(page, wxEVT_CHAR, 'x');  // other keys write nothing
    EXPECT_EQ(answer, 7);

    page->m_RadioBox->SetSelection(3);
    Send(page->m_RadioBox, wxEVT_RADIOBOX, 3);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(FollowerText(page), wxT("3"));

    // An answer of -1 shows the first entry without writing 0 into the answer.
    int unset = -1;
    WizardPtr twoColumns = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) { return new pqWizardPageRadio(w, 6001, prev, &unset, wxT("Which"), ten, wxT("h")); });
    auto* p2 = static_cast<pqWizardPageRadio*>(twoColumns->CreatePage(6000, nullptr));
    EXPECT_EQ(p2->m_RadioBox->GetColumnCount(), 2u);
    EXPECT_EQ(p2->m_RadioBox->GetSelection(), 0);
    EXPECT_EQ(unset, -1);  // kept until the user changes the selection
}

TEST(WizardPages, BitmapWritesTheRowWithoutRebuilding)
{
    wxImageList images(16, 16);
    wxBitmap square(16, 16);
    for (int i = 0; i < 3; ++i)
        images.Add(square);
    int answer = 1;
    WizardPtr wizard = WizardWith([&](TestWizard* w, pqWizardPage* prev) {
        // one label short: the third row shows no text instead of reading past the list
        return new pqWizardPageBitmap(w, 6001, prev, &answer, wxT("Look"), Texts({L"round", L"square"}), &images, wxT("h"));
    });
    auto* page = static_cast<pqWizardPageBitmap*>(wizard->CreatePage(6000, nullptr));
    ASSERT_EQ(page->m_ListCtrl->GetItemCount(), 3);
    EXPECT_EQ(page->m_ListCtrl->GetItemText(0), wxT("round"));
    EXPECT_EQ(page->m_ListCtrl->GetItemText(2), wxEmptyString);
    // Row 1 is selected because the answer is 1.
    EXPECT_EQ(page->m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    page->m_ListCtrl->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), wxT("Bitmap"));

    // The follower count before the selection. Choosing row 2 writes 2 but builds no new follower,
    // unlike the other pages.
    const int rebuilt = wizard->m_AskedCount[6001];
    // The row's state is set as the control would set it, before the event reports the change.
    page->m_ListCtrl->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, page->m_ListCtrl->GetId());
    selected.SetEventObject(page->m_ListCtrl);
    selected.m_itemIndex = 2;
    page->m_ListCtrl->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(wizard->m_AskedCount[6001], rebuilt);
}

TEST(WizardPages, FileSelectWritesTheChosenPathOnly)
{
    tbtest::TempDir dir;
    const wxString file = dir.File(wxT("patch.csv"));
    tbtest::WriteFile(file, "x");
    wxString answer = wxT("/old/path.csv");
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageFileSelect(w, 6001, prev, wxT("Choose a patch file"), wxT("CSV files (*.csv)|*.csv"), &answer,
                                              wxT("hint"));
        },
        [&] { return answer; });
    auto* page = static_cast<pqWizardPageFileSelect*>(wizard->CreatePage(6000, nullptr));
    EXPECT_EQ(page->m_PathText->GetValue(), wxT("/old/path.csv"));
    EXPECT_FALSE(page->m_PathText->IsEditable());
    EXPECT_EQ(page->m_PathText->GetId(), 6000);
    EXPECT_EQ(page->m_SelectButton->GetId(), 6001);
    EXPECT_EQ(page->m_SelectButton->GetLabel(), wxT("Select File"));

    tbtest::ModalRecorder recorder;
    // A cancelled file dialog leaves the answer and the follower with the old path.
    recorder.QueueAnswer(wxID_CANCEL);
    wxCommandEvent click(wxEVT_BUTTON, 6001);
    click.SetEventObject(page->m_SelectButton);
    page->m_SelectButton->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(answer, wxT("/old/path.csv"));
    EXPECT_EQ(FollowerText(page), wxT("/old/path.csv"));

    wxString message, wildcard;
    long style = 0;
    // From here the real file dialog is handed to this callback. It records how the page built the
    // chooser, sets the path and answers OK; any other dialog is cancelled.
    recorder.OnDialog([&](wxDialog* dialog) {
        wxFileDialog* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (!chooser)
            return wxID_CANCEL;
        message = chooser->GetMessage();
        wildcard = chooser->GetWildcard();
        style = chooser->GetWindowStyle();
        // The loop that follows waits up to 300 pumps of 10 ms, about three seconds, for GetPath
        // to report the file.
        chooser->SetPath(file);
        // the toolkit selects the file once it has read its folder
        for (int i = 0; i < 300 && chooser->GetPath() != file; ++i)
            tbtest::PumpEvents(10);
        return wxID_OK;
    });
    page->m_SelectButton->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(message, wxT("Choose a patch file"));
    EXPECT_EQ(wildcard, wxT("CSV files (*.csv)|*.csv"));
    EXPECT_TRUE(style & wxFD_OPEN);
    EXPECT_TRUE(style & wxFD_FILE_MUST_EXIST);
    // OK writes the chosen path to the answer and to the read-only field, and rebuilds the
    // follower.
    EXPECT_EQ(answer, file);
    EXPECT_EQ(page->m_PathText->GetValue(), file);
    EXPECT_EQ(FollowerText(page), file);
}

TEST(WizardPages, TextPageWritesThePropertyOnEveryChange)
{
    pqStringProperty name(nullptr, wxT("Name"), wxT("Name"), 0, wxT("Old"));
    // A limit of six characters and a cleared modified flag, so the test can see both the cut and
    // the change mark.
    name.SetMaxLength(6);
    name.SetModified(false);
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageTextCtrl(w, 6001, prev, wxT("Name"), wxT("New Tool"), &name, wxT("hint"));
        },
        [&] { return name.GetValue(); });
    auto* page = static_cast<pqWizardPageTextCtrl*>(wizard->CreatePage(6000, nullptr));
    EXPECT_EQ(page->m_Text->GetId(), 6000);
    EXPECT_EQ(page->m_Text->GetValue(), wxT("New Tool"));
    // The suggested text is shown fully selected, so the first keystroke replaces it.
    EXPECT_EQ(page->m_Text->GetStringSelection(), wxT("New Tool"));
    EXPECT_EQ(name.GetValue(), wxT("Old"));  // nothing written until the user types
    EXPECT_FALSE(name.IsModified());

    for (const wxString& typed : {wxString(wxT("D")), wxString(wxT("Di")), wxString(wxT("Dimmer 12"))})
    {
        page->m_Text->ChangeValue(typed);
        Send(page->m_Text, wxEVT_TEXT);
        // Each keystroke writes at most six characters: Dimmer 12 is stored as Dimmer, while the
        // field keeps all nine.
        EXPECT_EQ(name.GetValue(), typed.Left(6));
        EXPECT_EQ(FollowerText(page), typed.Left(6));
    }
    EXPECT_TRUE(name.IsModified());
    EXPECT_EQ(page->m_Text->GetValue(), wxT("Dimmer 12"));  // the field keeps what was typed
}

TEST(WizardPages, TextAndSpinPageWritesBothAnswers)
{
    pqStringProperty name(nullptr, wxT("Name"), wxT("Name"), 0, wxT("Old"));
    int count = 99;
    WizardPtr wizard = WizardWith(
        [&](TestWizard* w, pqWizardPage* prev) {
            return new pqWizardPageTextAndSpinCtrl(w, 6001, prev, wxT("Name"), wxT("Group"), &name, &count, wxT("Count"), 0, 64,
                                                   wxT("hint"));
        },
        [&] { return wxString::Format(wxT("%s %d"), name.GetValue(), count); });
    auto* page = static_cast<pqWizardPageTextAndSpinCtrl*>(wizard->CreatePage(6000, nullptr));
    EXPECT_EQ(count, 1);  // out of range: replaced by 1
    EXPECT_EQ(page->m_Text->GetValue(), wxT("Group"));
    EXPECT_EQ(page->m_SpinCtrl->GetId(), 6001);
    EXPECT_EQ(name.GetValue(), wxT("Old"));

    page->m_Text->ChangeValue(wxT("Wash"));
    Send(page->m_Text, wxEVT_TEXT);
    EXPECT_EQ(name.GetValue(), wxT("Wash"));
    EXPECT_EQ(FollowerText(page), wxT("Wash 1"));

    page->m_SpinCtrl->SetValue(12);
    // The spin's text event writes only the count; the name stays Wash, and the follower now reads
    // Wash 12.
    Send(page->m_SpinCtrl, wxEVT_TEXT);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(name.GetValue(), wxT("Wash"));
    EXPECT_EQ(FollowerText(page), wxT("Wash 12"));
}
