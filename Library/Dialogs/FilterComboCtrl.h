#pragma once
#include "Library/Object/ObjectFilter.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/arrstr.h>
#include <wx/combo.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <utility>
#include <vector>

class wxButton;
class wxTextCtrl;

// The history list that drops down below a filter entry.
class wxListViewComboPopup : public wxListView, public wxComboPopup
{
public:
    wxListViewComboPopup() = default;
    ~wxListViewComboPopup() override = default;

    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override;
    wxString GetStringValue() const override;

    void OnMouseMove(wxMouseEvent& event);
    void OnMouseClick(wxMouseEvent& event);
    // Highlights exactly the row under the vertical position y.
    void HighlightAt(int y);
    // Takes the highlighted row as the choice and closes the popup.
    void ChooseHighlighted();

    long m_value = -1;
    wxEvtHandler* m_handler = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

// The filter-text entry above filtered lists and views: a text field with
// inline completion, a history drop-down and a Refresh button. It applies the
// typed text together with a fixed base filter of its owner and tells the
// parent (pqEVT_FILTER_APPLIED) 300 ms after the last change.
class pqFilterComboCtrl : public wxPanel
{
public:
    enum
    {
        ID_TEXT = 6000,
        ID_DROP = 6001,
        ID_REFRESH = 6002,
        ID_TIMER = 6004,
    };
    static const int ms_MaxHistory = 20;

    pqFilterComboCtrl(wxWindow* parent, int id, pqObjectWithPropertiesPool* objects, const wxString& baseFilter,
                      bool autoComplete, bool showRefresh);
    ~pqFilterComboCtrl() override;

    // --- for the owner ---
    pqObjectWithPropertiesPool* GetMatchingObjects();
    void FillFiltered(pqObjectWithPropertiesPool& list);
    // The same into a vector, matching objects on texts the caller has read
    // (ReadFilterTexts) where the filter allows.
    void FillFiltered(std::vector<pqObjectWithProperties*>& list,
                      const std::function<const pqFilterTexts*(pqObjectWithProperties*)>& cached);
    void ReadFilterTexts(pqObjectWithProperties* object, pqFilterTexts& texts) { m_filter->ReadTexts(object, texts); }
    // The same over the given objects (those of the list filtered, in its
    // order) with their read texts; 'kept' receives the indices that pass.
    void FillFilteredAt(std::vector<size_t>& kept, const std::vector<pqObjectWithProperties*>& objects,
                        const std::function<const pqFilterTexts*(size_t)>& texts);
    // The list the filter runs over.
    pqObjectWithPropertiesPool* GetObjects() const { return m_objects; }
    unsigned long GetFilterColumnsStamp() const { return m_filter->GetColumnsStamp(); }
    // Whether one object passes the combined filter (runs over that object only).
    bool Matches(pqObjectWithProperties* object);
    void AddFilterChoice(const wxString& label, const wxString& name);
    void RemoveFilterChoice(const wxString& label, const wxString& name);
    void PromoteHistoryEntry(const wxString& text);
    const wxString& GetBaseFilter() const { return m_baseFilter; }
    void SetBaseFilter(const wxString& text) { m_baseFilter = text; }
    const wxArrayString& GetHistory() const { return m_history; }
    void SetObjects(pqObjectWithPropertiesPool* objects);
    bool SetBackgroundColour(const wxColour& colour) override;

    // The typed part of the field, trimmed; and the text the filter applies.
    wxString GetTypedText() const;
    wxString GetFilterText() const;

    // --- handlers ---
    void OnText(wxCommandEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnHistoryChoice(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    void AddToHistory(const wxString& text);
    void Autocomplete(const wxString& typed);
    wxArrayString GetCompletions(const wxString& typed) const;
    void ShowCompletion(const wxString& typed, const wxString& completion, long caret);

    // Test seam: a clock in milliseconds replaces the toolkit timer; the
    // typing delay then elapses only through RunDueTimer.
    void SetClock(std::function<long long()> clock) { m_clock = std::move(clock); }
    // Runs the typing-delay expiry when the injected clock has reached it.
    bool RunDueTimer();
    bool IsDelayRunning() const;

    wxTextCtrl* GetTextCtrl() const { return m_text; }
    wxButton* GetDropButton() const { return m_dropButton; }
    wxButton* GetRefreshButton() const { return m_refreshButton; }
    wxComboCtrl* GetCombo() const { return m_combo; }
    wxListViewComboPopup* GetPopup() const { return m_popup; }
    const wxArrayString& GetWords() const { return m_words; }
    long GetTypedLength() const { return m_typedLength; }
    const wxString& GetCompletion() const { return m_completion; }
    int GetCandidateIndex() const { return m_candidateIndex; }
    int GetCandidateCount() const { return m_candidateCount; }
    int GetDelay() const { return m_delay; }

    static const wxColour ms_TypedColour;
    static const wxColour ms_CompletionColour;

private:
    void StartDelay();
    void DelayElapsed();
    void RebuildHistoryList();
    void SendToParent(wxEventType type, const wxString& text = wxEmptyString);
    void SelectResult(pqObjectWithPropertiesPool& list);
    void MakeFilter(pqObjectWithPropertiesPool* objects);

    wxTimer m_timer;
    wxString m_lastText;
    int m_delay = 300;
    wxListViewComboPopup* m_popup = nullptr;
    wxComboCtrl* m_combo = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxButton* m_dropButton = nullptr;
    wxButton* m_refreshButton = nullptr;
    wxWindow* m_parentWindow = nullptr;
    wxString m_baseFilter;
    pqObjectFilter* m_filter = nullptr;
    bool m_autoComplete = false;
    wxArrayString m_history;
    wxArrayString m_words;
    long m_typedLength = 0;
    wxString m_completion;
    bool m_completed = false;
    int m_candidateIndex = 0;
    int m_candidateCount = 0;
    bool m_selectMatches = false;

    // The search columns, kept so a new engine (SetObjects) or a one-object
    // test gets the same ones.
    std::vector<std::pair<wxString, wxString>> m_columns;
    pqObjectWithPropertiesPool* m_objects = nullptr;
    std::function<long long()> m_clock;
    long long m_deadline = -1;

    wxDECLARE_EVENT_TABLE();
};
