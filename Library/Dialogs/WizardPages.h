#pragma once
// Ready-made wizard pages: a prompt, one kind of input and the hint under it.
// Each page is bound to answer variables that belong to the wizard or to the
// object it builds (they must outlive the page); it writes the answer as soon
// as the user changes it and then rebuilds the pages after it. No page
// validates anything.

#include "Library/Dialogs/Wizard.h"

#include <wx/arrstr.h>

class wxCheckListBox;
class wxChoice;
class wxComboBox;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxRadioBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class wxButton;
class pqStringProperty;

// Ticks options whose bit is set in a mask; option i has the bit 2^i. Only
// the mask's 32 bits exist: options from 32 on are never ticked from the
// answer, and ticking one is refused.
class pqWizardPageCheckListBox : public pqWizardPage
{
public:
    static const unsigned MaskBits = 32;

    pqWizardPageCheckListBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, unsigned* answer, const wxString& prompt,
                             const wxArrayString& choices, const wxString& hint);
    // choices: a null-terminated array of texts
    pqWizardPageCheckListBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, unsigned* answer, const wxString& prompt,
                             const wxChar* const* choices, const wxString& hint);

    // Ticks every option whose bit is set in mask; leaves the others as they are.
    void CheckFromMask(unsigned mask);

    wxCheckListBox* m_CheckListBox = nullptr;
    unsigned* m_Answer;
    int m_Count;

private:
    void OnCheck(wxCommandEvent& event);
};

// Writes the file path chosen in the file dialog; the path field is read-only.
class pqWizardPageFileSelect : public pqWizardPage
{
public:
    pqWizardPageFileSelect(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& message,
                           const wxString& wildcard, wxString* answer, const wxString& hint);

    wxString* m_Answer;
    wxString m_Message;
    wxString m_Wildcard;
    wxTextCtrl* m_PathText = nullptr;
    wxButton* m_SelectButton = nullptr;

private:
    void OnSelectFile(wxCommandEvent& event);
};

// Writes the chosen entry's text; at construction the answer becomes the
// selected entry (the one equal to the answer, else the first).
class pqWizardPageChoice : public pqWizardPage
{
public:
    pqWizardPageChoice(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer, const wxString& prompt,
                       const wxArrayString& choices, const wxString& hint);
    pqWizardPageChoice(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer, const wxString& prompt,
                       const wxChar* const* choices, const wxString& hint);

    wxChoice* m_Choice = nullptr;
    wxString* m_Answer;
    wxArrayString m_Choices;

private:
    void OnChoice(wxCommandEvent& event);
};

// The same answer as the choice page, picked in a virtual list: a drop-down
// of many thousands of entries (a show's fixtures) takes the toolkit minutes
// to build, a virtual list shows only the rows in view.
class pqWizardPageListChoice : public pqWizardPage
{
public:
    pqWizardPageListChoice(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer, const wxString& prompt,
                           const wxArrayString& choices, const wxString& hint);
    // The list reads m_Choices: it goes first.
    ~pqWizardPageListChoice() override;

    wxListCtrl* m_List = nullptr;
    wxString* m_Answer;
    wxArrayString m_Choices;

private:
    void OnSelected(wxListEvent& event);
};

// A number between minimum and maximum; an answer outside the range is
// replaced by 1 (by the minimum when 1 is outside the range) at construction.
class pqWizardPageSpinCtrl : public pqWizardPage
{
public:
    pqWizardPageSpinCtrl(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer, const wxString& prompt, int minimum,
                         int maximum, const wxString& hint);

    wxSpinCtrl* m_SpinCtrl = nullptr;
    int* m_Answer;
    int m_Min;
    int m_Max;

private:
    void OnSpin(wxCommandEvent& event);
};

// A text picked from a list or, unless read-only, typed; at construction the
// answer becomes the entry equal to it, else the first entry.
class pqWizardPageComboBox : public pqWizardPage
{
public:
    pqWizardPageComboBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer, const wxString& prompt,
                         const wxArrayString& choices, const wxString& hint, bool readOnly);
    pqWizardPageComboBox(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* answer, const wxString& prompt,
                         const wxChar* const* choices, const wxString& hint, bool readOnly);

    void OnKeyDown(wxKeyEvent& event) override;

    wxComboBox* m_ComboBox = nullptr;
    wxString* m_Answer;
    bool m_ReadOnly;
    wxArrayString m_Choices;

private:
    void OnChange(wxCommandEvent& event);
};

// A row index of a list of labelled images; choosing a row does not rebuild
// the following pages.
class pqWizardPageBitmap : public pqWizardPage
{
public:
    // images stays the caller's and must outlive the page
    pqWizardPageBitmap(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer, const wxString& prompt,
                       const wxArrayString& labels, wxImageList* images, const wxString& hint);

    wxListCtrl* m_ListCtrl = nullptr;
    wxImageList* m_Images;
    int* m_Answer;

private:
    void OnSelected(wxListEvent& event);
};

// One index among choices, one column (two beyond nine choices); Up and Down
// move the selection round.
class pqWizardPageRadio : public pqWizardPage
{
public:
    pqWizardPageRadio(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer, const wxString& prompt,
                      const wxArrayString& choices, const wxString& hint);
    pqWizardPageRadio(pqWizard* wizard, int nextPageId, pqWizardPage* previous, int* answer, const wxString& prompt,
                      const wxChar* const* choices, const wxString& hint);

    wxRadioBox* m_RadioBox = nullptr;
    int* m_Answer;

private:
    void OnRadio(wxCommandEvent& event);
    void OnChar(wxKeyEvent& event);
};

// A text and a number: the text goes into a text property (marked changed and
// cut to its maximum length as the property does it), the number as on the
// spin page. Text field id 6000, spin control id 6001.
class pqWizardPageTextAndSpinCtrl : public pqWizardPage
{
public:
    pqWizardPageTextAndSpinCtrl(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& textPrompt,
                                const wxString& initialText, pqStringProperty* textAnswer, int* numberAnswer,
                                const wxString& numberPrompt, int minimum, int maximum, const wxString& hint);

    pqStringProperty* m_TextAnswer;
    int m_Min;
    int m_Max;
    int* m_NumberAnswer;
    wxTextCtrl* m_Text = nullptr;
    wxSpinCtrl* m_SpinCtrl = nullptr;

private:
    void OnChange(wxCommandEvent& event);
};

// A text written into a text property on every change (field id 6000). The
// field keeps what was typed even where the property cuts it.
class pqWizardPageTextCtrl : public pqWizardPage
{
public:
    pqWizardPageTextCtrl(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& prompt,
                         const wxString& initialText, pqStringProperty* textAnswer, const wxString& hint);

    virtual void OnTextChanged(wxCommandEvent& event);

    pqStringProperty* m_TextAnswer;
    wxTextCtrl* m_Text = nullptr;
};
