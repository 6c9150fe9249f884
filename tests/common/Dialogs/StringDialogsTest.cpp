/*
 * Tests three string-entry dialogs: tbStringDialog with one field, tbMultiStringDialog with one
 * field per label, and tbStringAndOptionsDialog with a field plus a choice. Each runs in a real
 * modal loop and must end with wxID_OK only through the OK button; Cancel, Escape and the close
 * box give wxID_CANCEL. A modeless string dialog instead hides itself and keeps wxOK or wxCANCEL
 * as its return code. Further tests check the layout, password fields, the order of values and the
 * default choice selection.
 */
#include "Library/Dialogs/ModalTestUtil.h"
#include "common/Dialogs/StringDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <functional>

namespace
{
// Wraps one string in a list for the constructors that take labels or choices.
wxArrayString One(const wxString& text)
{
    wxArrayString list;
    list.Add(text);
    return list;
}
}  // namespace

TEST(StringDialogs, ModalEndsWithOkOrCancel)
{
    struct Case
    {
        const char* what;
        std::function<void(wxDialog*)> act;
        int code;
    } cases[] = {
        {"OK", [](wxDialog* d) { dlgtest::Click(d, wxID_OK); }, wxID_OK},
        {"Cancel", [](wxDialog* d) { dlgtest::Click(d, wxID_CANCEL); }, wxID_CANCEL},
        {"Escape", [](wxDialog* d) { dlgtest::PressEscape(d); }, wxID_CANCEL},
        {"close box", [](wxDialog* d) { d->Close(); }, wxID_CANCEL},
    };
    // Every closing action is tried on every kind of dialog; makers builds a fresh dialog for each
    // run because each one is destroyed after its loop.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::function<wxDialog*()> makers[] = {
            [] { return new tbStringDialog(nullptr, wxID_ANY, wxT("New Group"), wxT("Name"), wxT("Group 1")); },
            [] {
                return new tbMultiStringDialog(nullptr, wxID_ANY, wxT("Set Password  (max 8 characters)"),
                                               One(wxT("Old Password")), true);
            },
            [] {
                return new tbStringAndOptionsDialog(nullptr, wxID_ANY, wxT("Save Layout"), wxT("Name"),
                                                    One(wxT("F1")), wxT("Shortcut"), wxT("Layout"));
            },
        };
        for (auto& make : makers)
        {
            wxDialog* dialog = make();
            EXPECT_EQ(dlgtest::RunRealModal(dialog, [&] { c.act(dialog); }), c.code);
            // Leaving the modal loop also hides the dialog.
            EXPECT_FALSE(dialog->IsShown());
            dialog->Destroy();
        }
    }
}

TEST(StringDialogs, ModelessStringDialogIsHiddenWithTheButtonFlag)
{
    struct Case
    {
        int button;
        int code;
    } cases[] = {{wxID_OK, wxOK}, {wxID_CANCEL, wxCANCEL}};
    for (const Case& c : cases)
    {
        tbStringDialog* dialog = new tbStringDialog(nullptr, 7, wxT("Password"), wxT("Password"), wxEmptyString, true);
        dlgtest::ShowAndSettle(dialog);
        // ChangeValue sets the text without sending a change event.
        dialog->m_Text->ChangeValue(wxT("secret"));
        ASSERT_TRUE(dlgtest::Click(dialog, c.button));
        tbtest::PumpEvents();
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(dialog->GetReturnCode(), c.code);
        // The id given to the constructor is kept, so a parent can tell which dialog ended.
        EXPECT_EQ(dialog->GetId(), 7);
        EXPECT_EQ(dialog->m_Text->GetValue(), wxT("secret"));  // still there to be read
        dialog->Destroy();
    }
}

TEST(StringDialogs, StringDialogLayoutAndPassword)
{
    tbStringDialog* plain = new tbStringDialog(nullptr, wxID_ANY, wxT("Rename Tab"), wxT("Name"), wxT("Fixtures"));
    EXPECT_EQ(plain->GetTitle(), wxT("Rename Tab"));
    EXPECT_EQ(plain->m_Text->GetValue(), wxT("Fixtures"));
    EXPECT_EQ(plain->m_Text->GetStringSelection(), wxT("Fixtures"));  // typing replaces it
    EXPECT_FALSE(plain->m_Text->HasFlag(wxTE_PASSWORD));
    // The field is 300 wide, and the 32-pixel logo sits to its left.
    EXPECT_EQ(plain->m_Text->GetSize().GetWidth(), 300);
    wxStaticBitmap* logo = dynamic_cast<wxStaticBitmap*>(plain->FindWindow(wxT("staticBitmap")));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetBitmap().GetWidth(), 32);
    EXPECT_LT(logo->GetPosition().x, plain->m_Text->GetPosition().x);
    plain->Destroy();

    tbStringDialog* password = new tbStringDialog(nullptr, wxID_ANY, wxT("PIN"), wxT("PIN Code"), wxEmptyString, true);
    EXPECT_TRUE(password->m_Text->HasFlag(wxTE_PASSWORD));
    password->m_Text->ChangeValue(wxT("1234"));
    EXPECT_EQ(password->m_Text->GetValue(), wxT("1234"));  // hidden on screen, clear to the caller
    password->Destroy();
}

TEST(StringDialogs, MultiStringValuesInLabelOrder)
{
    // An empty label list gives no fields and no values, but the OK and Cancel buttons are still
    // there.
    tbMultiStringDialog* none = new tbMultiStringDialog(nullptr, wxID_ANY, wxT("Nothing"), wxArrayString(), false);
    EXPECT_TRUE(none->GetValues().empty());
    EXPECT_NE(none->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(none->FindWindow(wxID_CANCEL), nullptr);
    none->Destroy();

    wxArrayString labels;
    labels.Add(wxT("First"));
    labels.Add(wxT("Second"));
    labels.Add(wxT("Third"));
    tbMultiStringDialog* three = new tbMultiStringDialog(nullptr, wxID_ANY, wxT("Three"), labels, true);
    ASSERT_EQ(three->m_Texts.size(), 3u);
    EXPECT_EQ(three->m_Labels, labels);
    for (wxTextCtrl* text : three->m_Texts)
    {
        EXPECT_TRUE(text->HasFlag(wxTE_PASSWORD));
        EXPECT_TRUE(text->IsEmpty());
    }
    three->m_Texts[0]->ChangeValue(wxT("a"));
    three->m_Texts[2]->ChangeValue(wxT("c"));
    const wxArrayString values = three->GetValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], wxT("a"));
    // A field left untouched gives an empty string, so each value keeps the position of its label.
    EXPECT_EQ(values[1], wxEmptyString);
    EXPECT_EQ(values[2], wxT("c"));
    three->Destroy();
}

TEST(StringDialogs, StringAndOptionsPreselectsTheFirstChoice)
{
    wxArrayString keys;
    keys.Add(wxT("F5"));
    keys.Add(wxT("F6"));
    tbtest::ModalRecorder recorder;
    // Plays the user's part: types Stage into the field and answers OK, so pqShowModal returns
    // without any interaction.
    recorder.OnDialog([](wxDialog* d) {
        auto* dialog = static_cast<tbStringAndOptionsDialog*>(d);
        dialog->m_Text->ChangeValue(wxT("Stage"));
        return wxID_OK;
    });
    tbStringAndOptionsDialog* dialog =
        new tbStringAndOptionsDialog(nullptr, wxID_ANY, wxT("Save Layout"), wxT("Name"), keys, wxT("Shortcut"), wxT("Layout 1"));
    // The initial text is fully selected, so typing replaces it.
    EXPECT_EQ(dialog->m_Text->GetStringSelection(), wxT("Layout 1"));
    EXPECT_EQ(pqShowModal(dialog), wxID_OK);
    // When keys are given, the first one is preselected.
    EXPECT_EQ(dialog->m_Choice->GetSelection(), 0);
    EXPECT_EQ(dialog->m_Choice->GetString(1), wxT("F6"));
    EXPECT_EQ(dialog->m_Text->GetValue(), wxT("Stage"));
    dialog->Destroy();

    tbStringAndOptionsDialog* empty =
        new tbStringAndOptionsDialog(nullptr, wxID_ANY, wxT("Save Layout"), wxT("Name"), wxArrayString(), wxT("Shortcut"), wxEmptyString);
    // With no keys, nothing is selected.
    EXPECT_EQ(empty->m_Choice->GetSelection(), wxNOT_FOUND);
    empty->Destroy();
}
