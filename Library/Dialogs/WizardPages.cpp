/*
 * Implements the ready-made wizard pages. Each constructor lays out a prompt, one input control
 * and the base page's hint sizer in a vertical sizer. It then sets the control from the bound
 * answer, writing a normalized answer back where the page picks a start value, and binds a
 * handler. Each handler writes the control's current value into the answer and then calls
 * RebuildNext, so the wizard's CreatePage sees the new answer when it builds the following pages;
 * the bitmap page only writes. The helpers in the anonymous namespace convert null-terminated text
 * arrays, add prompts, and pick the starting selections and spin values that several pages share.
 */
#include "Library/Dialogs/WizardPages.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Copies texts up to the first null entry, so {"a", "b", nullptr} gives two entries; a null array
// gives an empty list.
wxArrayString ToArray(const wxChar* const* items)
{
    wxArrayString result;
    for (; items && *items; ++items)
        result.Add(*items);
    return result;
}

// The prompt above a page's input.
wxStaticText* AddPrompt(wxWindow* page, wxBoxSizer* sizer, const wxString& prompt, int flags = wxALL, int border = 5)
{
    // The text is a child of page, so the window owns it and the sizer only places it; the file
    // and text pages pass wxTOP with 7, the spin pages wxTOP with 10.
    wxStaticText* text = new wxStaticText(page, wxID_ANY, prompt);
    sizer->Add(text, 0, flags, border);
    return text;
}

// The entry a choice starts on: the one equal to the answer, else the
// first; the answer becomes its text (empty without entries).
int StartChoice(const wxArrayString& choices, wxString* answer)
{
    // Index with true compares case-sensitively, so "abc" does not match "ABC"; a null answer goes
    // straight to the first entry.
    int selected = answer ? choices.Index(*answer, true) : wxNOT_FOUND;
    if (selected == wxNOT_FOUND && !choices.empty())
        selected = 0;
    // Writing back makes the answer agree with what the control shows: "x" among {"a", "b"}
    // becomes "a", and with no entries the answer becomes empty while the result stays
    // wxNOT_FOUND.
    if (answer)
        *answer = selected != wxNOT_FOUND ? choices[static_cast<size_t>(selected)] : wxString();
    return selected;
}

// What the spin pages make of an answer outside their range.
int SpinStart(int value, int minimum, int maximum)
{
    // With range 5..10, 7 stays 7 and 15 gives 5; with range 0..10, 15 gives 1.
    if (value >= minimum && value <= maximum)
        return value;
    // 1 is what the wizards expect; a range without 1 would leave the answer
    // at a number the control cannot show.
    return (1 >= minimum && 1 <= maximum) ? 1 : minimum;
}
}  // namespace

// ---------------------------------------------------------------- check list

pqWizardPageCheckListBox::pqWizardPageCheckListBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, unsigned* answer,
                                                   const wxString& prompt, const wxArrayString& choices, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer), m_Count(static_cast<int>(choices.size()))
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt);
    m_CheckListBox = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(250, 200), choices);
    sizer->Add(m_CheckListBox, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // Ticks are only added to a list that starts unticked, so the list ends up showing the mask's
    // low bits that have an option: mask 5 with three options ticks options 0 and 2. The answer is
    // not rewritten here.
    if (m_Answer)
        CheckFromMask(*m_Answer);
    Bind(wxEVT_CHECKLISTBOX, &pqWizardPageCheckListBox::OnCheck, this);
}

// Converts the null-terminated array and delegates, so both constructors build the same page.
pqWizardPageCheckListBox::pqWizardPageCheckListBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, unsigned* answer,
                                                   const wxString& prompt, const wxChar* const* choices, const wxString& hint)
    : pqWizardPageCheckListBox(wizard, nextPageId, previous, answer, prompt, ToArray(choices), hint)
{
}

void pqWizardPageCheckListBox::CheckFromMask(unsigned mask)
{
    const unsigned count = static_cast<unsigned>(m_CheckListBox->GetCount());
    // Stops at the smaller of the option count and MaskBits, so 1u << i never shifts by 32 or
    // more.
    for (unsigned i = 0; i < count && i < MaskBits; ++i)
        if (mask & (1u << i))
            m_CheckListBox->Check(i, true);
}

void pqWizardPageCheckListBox::OnCheck(wxCommandEvent& event)
{
    // The index of the option just toggled.
    const int item = event.GetInt();
    // An option from index MaskBits on is unticked right after it is ticked, so the list never
    // shows a tick the mask cannot hold.
    if (item >= static_cast<int>(MaskBits) && item < static_cast<int>(m_CheckListBox->GetCount()))
        m_CheckListBox->Check(item, false);  // no bit to hold it

    // The mask is rebuilt from all ticks rather than by flipping one bit, so it always matches the
    // list: ticks on options 1 and 3 give binary 1010, which is 10.
    unsigned mask = 0;
    const unsigned count = static_cast<unsigned>(m_CheckListBox->GetCount());
    for (unsigned i = 0; i < count && i < MaskBits; ++i)
        if (m_CheckListBox->IsChecked(i))
            mask |= 1u << i;
    // The answer is written before RebuildNext so that CreatePage builds the following pages from
    // the new mask.
    if (m_Answer)
        *m_Answer = mask;
    RebuildNext();
}

// ---------------------------------------------------------------- file

pqWizardPageFileSelect::pqWizardPageFileSelect(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& message,
                                               const wxString& wildcard, wxString* answer, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer), m_Message(message), m_Wildcard(wildcard)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, message, wxTOP, 7);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_SelectButton = new wxButton(this, 6001, wxT("Select File"));
    row->Add(m_SelectButton, 0, wxALL, 5);
    // Starts at the current answer, empty without one; the user cannot type into it.
    m_PathText = new wxTextCtrl(this, 6000, m_Answer ? *m_Answer : wxString(), wxDefaultPosition, wxSize(250, 20), wxTE_READONLY);
    row->Add(m_PathText, 0, wxALL | wxEXPAND, 5);
    sizer->Add(row, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // Selecting from -1 to -1 selects the whole path text.
    m_PathText->SetSelection(-1, -1);
    m_SelectButton->Bind(wxEVT_BUTTON, &pqWizardPageFileSelect::OnSelectFile, this);
}

void pqWizardPageFileSelect::OnSelectFile(wxCommandEvent&)
{
    // wxFD_FILE_MUST_EXIST lets the dialog accept only an existing file.
    wxFileDialog dialog(this, m_Message, wxEmptyString, wxEmptyString, m_Wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Any result but wxID_OK leaves the answer, the field and the following pages as they were.
    if (pqShowModal(&dialog) != wxID_OK)
        return;
    const wxString path = pqGetChosenPath(dialog);
    if (m_Answer)
        *m_Answer = path;
    // ChangeValue, unlike SetValue, sends no text event, so only the explicit RebuildNext below
    // runs.
    m_PathText->ChangeValue(path);
    RebuildNext();
}

// ---------------------------------------------------------------- choice

pqWizardPageChoice::pqWizardPageChoice(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer,
                                       const wxString& prompt, const wxArrayString& choices, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer), m_Choices(choices)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt);
    m_Choice = new wxChoice(this, 6000, wxDefaultPosition, wxDefaultSize, m_Choices);
    sizer->Add(m_Choice, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // StartChoice also rewrites the answer to the shown entry, so the answer holds a valid entry
    // as soon as the page exists, before any handler runs.
    const int selected = StartChoice(m_Choices, m_Answer);
    if (selected != wxNOT_FOUND)
        m_Choice->SetSelection(selected);
    Bind(wxEVT_CHOICE, &pqWizardPageChoice::OnChoice, this);
}

pqWizardPageChoice::pqWizardPageChoice(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer,
                                       const wxString& prompt, const wxChar* const* choices, const wxString& hint)
    : pqWizardPageChoice(wizard, nextPageId, previous, answer, prompt, ToArray(choices), hint)
{
}

void pqWizardPageChoice::OnChoice(wxCommandEvent&)
{
    // GetStringSelection gives the selected entry's text, the same form that StartChoice stores.
    if (m_Answer)
        *m_Answer = m_Choice->GetStringSelection();
    RebuildNext();
}

// ---------------------------------------------------------------- list choice

namespace
{
// One column of texts, asked for by row.
class ChoiceRows : public wxListCtrl
{
public:
    // A virtual list: SetItemCount sets the row count and OnGetItemText supplies the text of each
    // row as it is shown.
    ChoiceRows(wxWindow* parent, const wxArrayString& texts)
        : wxListCtrl(parent, 6000, wxDefaultPosition, wxSize(250, 200),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER),
          m_Texts(texts)
    {
        InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 230);
        SetItemCount(static_cast<long>(m_Texts.size()));
    }
    wxString OnGetItemText(long item, long) const override
    {
        // Bounds-checked, so a row asked for beyond the texts shows empty.
        return item >= 0 && static_cast<size_t>(item) < m_Texts.size() ? m_Texts[static_cast<size_t>(item)] : wxString();
    }

private:
    // A reference to the page's m_Choices, not a copy, so this control must be destroyed while
    // m_Choices still exists.
    const wxArrayString& m_Texts;
};
}  // namespace

pqWizardPageListChoice::pqWizardPageListChoice(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer,
                                               const wxString& prompt, const wxArrayString& choices, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer), m_Choices(choices)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt);
    m_List = new ChoiceRows(this, m_Choices);
    sizer->Add(m_List, 1, wxALL | wxEXPAND, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    const int selected = StartChoice(m_Choices, m_Answer);
    if (selected != wxNOT_FOUND)
    {
        // Selects and focuses the start row and scrolls it into view, since in a long list it may
        // start out of sight.
        m_List->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_List->EnsureVisible(selected);
    }
    Bind(wxEVT_LIST_ITEM_SELECTED, &pqWizardPageListChoice::OnSelected, this);
}

pqWizardPageListChoice::~pqWizardPageListChoice()
{
    // Members are destroyed before the base destructor runs, which is where child windows would
    // otherwise go; destroying them here keeps m_Choices alive while ChoiceRows can still read it.
    DestroyChildren();
}

void pqWizardPageListChoice::OnSelected(wxListEvent& event)
{
    const long item = event.GetIndex();
    // An index outside m_Choices is ignored, and the answer and the following pages stay as they
    // were.
    if (item < 0 || static_cast<size_t>(item) >= m_Choices.size())
        return;
    if (m_Answer)
        *m_Answer = m_Choices[static_cast<size_t>(item)];
    RebuildNext();
}

// ---------------------------------------------------------------- spin

pqWizardPageSpinCtrl::pqWizardPageSpinCtrl(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer,
                                           const wxString& prompt, int minimum, int maximum, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer), m_Min(minimum), m_Max(maximum)
{
    // Without an answer variable the control starts at the minimum. With one, the answer is passed
    // through SpinStart and written back so that it matches the control: 0 in 1..99 becomes 1.
    int value = m_Answer ? *m_Answer : minimum;
    if (m_Answer)
        value = *m_Answer = SpinStart(value, minimum, maximum);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    AddPrompt(this, row, prompt, wxTOP, 10);
    // wxSP_WRAP makes the arrows step from the maximum round to the minimum and back.
    m_SpinCtrl = new wxSpinCtrl(this, wxID_ANY, wxString::Format(wxT("%d"), value), wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS | wxSP_WRAP, minimum, maximum, value);
    row->Add(m_SpinCtrl, 0, wxALL, 5);
    sizer->Add(row, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // The text event comes with every typed character; the spin event when a
    // typed number is taken or the arrows step, which changes no text event's
    // reading of the value otherwise.
    Bind(wxEVT_TEXT, &pqWizardPageSpinCtrl::OnSpin, this);
    Bind(wxEVT_SPINCTRL, &pqWizardPageSpinCtrl::OnSpin, this);
}

void pqWizardPageSpinCtrl::OnSpin(wxCommandEvent&)
{
    // Both bound events arrive here, so each typed character and each arrow step writes the number
    // and rebuilds.
    if (m_Answer)
        *m_Answer = m_SpinCtrl->GetValue();
    RebuildNext();
}

// ---------------------------------------------------------------- combo box

pqWizardPageComboBox::pqWizardPageComboBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer,
                                           const wxString& prompt, const wxArrayString& choices, const wxString& hint,
                                           bool readOnly)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer), m_ReadOnly(readOnly), m_Choices(choices)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt);
    // The text starts at the answer; the selection below may replace it.
    m_ComboBox = new wxComboBox(this, wxID_ANY, m_Answer ? *m_Answer : wxString(), wxDefaultPosition, wxDefaultSize, m_Choices,
                                readOnly ? wxCB_READONLY : 0);
    sizer->Add(m_ComboBox, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // The same start rule as StartChoice, except that with no entries the text keeps the answer
    // instead of being emptied; with entries, "x" among {"a", "b"} becomes "a".
    int selected = m_Answer ? m_Choices.Index(*m_Answer, true) : wxNOT_FOUND;
    if (selected == wxNOT_FOUND && !m_Choices.empty())
        selected = 0;
    if (selected != wxNOT_FOUND)
        m_ComboBox->SetSelection(selected);
    // Read back from the control so that the answer and the shown text agree.
    if (m_Answer)
        *m_Answer = m_ComboBox->GetValue();

    // A picked entry and each typed character both go to OnChange, and each one writes the text
    // and rebuilds.
    Bind(wxEVT_COMBOBOX, &pqWizardPageComboBox::OnChange, this);
    Bind(wxEVT_TEXT, &pqWizardPageComboBox::OnChange, this);
}

pqWizardPageComboBox::pqWizardPageComboBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer,
                                           const wxString& prompt, const wxChar* const* choices, const wxString& hint,
                                           bool readOnly)
    : pqWizardPageComboBox(wizard, nextPageId, previous, answer, prompt, ToArray(choices), hint, readOnly)
{
}

void pqWizardPageComboBox::OnKeyDown(wxKeyEvent& event)
{
    // In read-only mode every key that reaches this handler is swallowed, so Return does not press
    // Next from this page.
    if (m_ReadOnly)
        return;  // consumed
    pqWizardPage::OnKeyDown(event);
}

void pqWizardPageComboBox::OnChange(wxCommandEvent&)
{
    if (m_Answer)
        *m_Answer = m_ComboBox->GetValue();
    RebuildNext();
}

// ---------------------------------------------------------------- bitmap

pqWizardPageBitmap::pqWizardPageBitmap(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer,
                                       const wxString& prompt, const wxArrayString& labels, wxImageList* images,
                                       const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Images(images), m_Answer(answer)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt, wxTOP, 10);
    m_ListCtrl = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    sizer->Add(m_ListCtrl, 1, wxALL | wxEXPAND, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    m_ListCtrl->InsertColumn(0, wxT("Bitmap"), wxLIST_FORMAT_LEFT);
    // SetImageList, unlike AssignImageList, does not take ownership, so the caller keeps the image
    // list.
    m_ListCtrl->SetImageList(m_Images, wxIMAGE_LIST_SMALL);
    // One row per image; a missing label shows empty rather than reading past
    // the end of the list (without images, one row per label).
    const int rows = m_Images ? m_Images->GetImageCount() : static_cast<int>(labels.size());
    for (int i = 0; i < rows; ++i)
        m_ListCtrl->InsertItem(i, i < static_cast<int>(labels.size()) ? labels[i] : wxString(), m_Images ? i : -1);
    // An answer outside 0..rows-1 selects no row and is left as it is.
    if (m_Answer && *m_Answer >= 0 && *m_Answer < rows)
        m_ListCtrl->SetItemState(*m_Answer, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Autosizing after the rows exist fits the column to the widest label.
    m_ListCtrl->SetColumnWidth(0, wxLIST_AUTOSIZE);

    Bind(wxEVT_LIST_ITEM_SELECTED, &pqWizardPageBitmap::OnSelected, this);
}

void pqWizardPageBitmap::OnSelected(wxListEvent& event)
{
    // The index is stored as it is; no rebuild follows, so the following pages keep what they were
    // built with.
    if (m_Answer)
        *m_Answer = static_cast<int>(event.GetIndex());
}

// ---------------------------------------------------------------- radio

pqWizardPageRadio::pqWizardPageRadio(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer,
                                     const wxString& prompt, const wxArrayString& choices, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_Answer(answer)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt);
    // With wxRA_SPECIFY_COLS, ten choices fill two columns of five.
    m_RadioBox = new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices, choices.size() > 9 ? 2 : 1,
                                wxRA_SPECIFY_COLS);
    sizer->Add(m_RadioBox, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // An answer outside the box's range is neither applied nor rewritten.
    if (m_Answer && *m_Answer >= 0 && *m_Answer < static_cast<int>(m_RadioBox->GetCount()))
        m_RadioBox->SetSelection(*m_Answer);

    Bind(wxEVT_RADIOBOX, &pqWizardPageRadio::OnRadio, this);
    // OnChar handles only Up and Down.
    Bind(wxEVT_CHAR, &pqWizardPageRadio::OnChar, this);
}

pqWizardPageRadio::pqWizardPageRadio(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer,
                                     const wxString& prompt, const wxChar* const* choices, const wxString& hint)
    : pqWizardPageRadio(wizard, nextPageId, previous, answer, prompt, ToArray(choices), hint)
{
}

void pqWizardPageRadio::OnRadio(wxCommandEvent&)
{
    if (m_Answer)
        *m_Answer = m_RadioBox->GetSelection();
    RebuildNext();
}

void pqWizardPageRadio::OnChar(wxKeyEvent& event)
{
    const int count = static_cast<int>(m_RadioBox->GetCount());
    const int key = event.GetKeyCode();
    // Other keys, and every key on an empty box, are skipped on to normal handling.
    if ((key != WXK_DOWN && key != WXK_UP) || count == 0)
    {
        event.Skip();
        return;
    }
    const int current = m_RadioBox->GetSelection();
    int next;
    // Down wraps from last to first and Up from first to last: with four choices, Down from 3
    // gives 0 and Up from 0 gives 3; with nothing selected (-1), Down gives 0 and Up gives 3.
    if (key == WXK_DOWN)
        next = current < 0 ? 0 : (current + 1) % count;
    else
        next = current <= 0 ? count - 1 : current - 1;
    // SetSelection raises no radio event, so the answer is written and the rebuild done here.
    m_RadioBox->SetSelection(next);
    if (m_Answer)
        *m_Answer = next;
    RebuildNext();
}

// ---------------------------------------------------------------- text and number

pqWizardPageTextAndSpinCtrl::pqWizardPageTextAndSpinCtrl(pqWizard* wizard, int nextPageId, pqWizardPage* previous,
                                                         const wxString& textPrompt, const wxString& initialText,
                                                         pqStringProperty* textAnswer, int* numberAnswer,
                                                         const wxString& numberPrompt, int minimum, int maximum,
                                                         const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint),
      m_TextAnswer(textAnswer),
      m_Min(minimum),
      m_Max(maximum),
      m_NumberAnswer(numberAnswer)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, textPrompt, wxTOP, 7);
    // Id 6000 lets OnChange tell this field apart from the spin control, which has 6001.
    m_Text = new wxTextCtrl(this, 6000, initialText, wxDefaultPosition, wxSize(250, -1));
    sizer->Add(m_Text, 0, wxALL | wxEXPAND, 5);

    int value = m_NumberAnswer ? *m_NumberAnswer : minimum;
    // The same clamping and write-back as on the spin page.
    if (m_NumberAnswer)
        value = *m_NumberAnswer = SpinStart(value, minimum, maximum);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    AddPrompt(this, row, numberPrompt, wxTOP, 10);
    m_SpinCtrl = new wxSpinCtrl(this, 6001, wxString::Format(wxT("%d"), value), wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS | wxSP_WRAP, minimum, maximum, value);
    row->Add(m_SpinCtrl, 0, wxALL, 5);
    sizer->Add(row, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    // Selecting all lets the first keystroke replace the initial text.
    m_Text->SelectAll();
    // The spin control's own text changes also arrive as wxEVT_TEXT, with id 6001, and are read as
    // a number.
    Bind(wxEVT_TEXT, &pqWizardPageTextAndSpinCtrl::OnChange, this);
    Bind(wxEVT_SPINCTRL, &pqWizardPageTextAndSpinCtrl::OnChange, this);
}

void pqWizardPageTextAndSpinCtrl::OnChange(wxCommandEvent& event)
{
    // The property's SetValue applies its own rules to the text; the field itself is not
    // rewritten.
    if (event.GetId() == 6000 && m_TextAnswer)
        m_TextAnswer->SetValue(m_Text->GetValue());
    else if (event.GetId() == 6001 && m_NumberAnswer)
        *m_NumberAnswer = m_SpinCtrl->GetValue();
    // The rebuild runs for every event that reaches here, including events from other ids that
    // wrote nothing.
    RebuildNext();
}

// ---------------------------------------------------------------- text

pqWizardPageTextCtrl::pqWizardPageTextCtrl(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& prompt,
                                           const wxString& initialText, pqStringProperty* textAnswer, const wxString& hint)
    : pqWizardPage(wizard, nextPageId, previous, hint), m_TextAnswer(textAnswer)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    AddPrompt(this, sizer, prompt, wxTOP, 7);
    m_Text = new wxTextCtrl(this, 6000, initialText, wxDefaultPosition, wxSize(250, -1));
    sizer->Add(m_Text, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    m_Text->SelectAll();
    // Bound to id 6000 only, so text events from other windows under this page skip the handler;
    // since it is bound through a pointer to a virtual member, a subclass's override is what runs.
    Bind(wxEVT_TEXT, &pqWizardPageTextCtrl::OnTextChanged, this, 6000);
}

void pqWizardPageTextCtrl::OnTextChanged(wxCommandEvent&)
{
    // Writes the answer first and then rebuilds, the same order as the other pages.
    if (m_TextAnswer)
        m_TextAnswer->SetValue(m_Text->GetValue());
    RebuildNext();
}
