/*
 * A filter entry panel that turns typing into a filter text and tells its parent window when to
 * apply it. Each change in the rich text field restarts a one-shot typing delay (the toolkit
 * timer, or an injected clock driven through RunDueTimer); when the delay ends, DelayElapsed
 * completes the typed prefix from m_words (column labels and history entries), draws the typed
 * part black and the completion grey, and sends pqEVT_FILTER_APPLIED. The owner then pulls results
 * through GetMatchingObjects or a FillFiltered variant, which run the pqObjectFilter engine over
 * the typed text joined with the base filter. m_typedLength splits the field into its typed prefix
 * and the grey tail, and OnKeyDown accepts, cuts or cycles that tail. The hidden wxComboCtrl only
 * hosts the history popup, whose choice comes back as a wxEVT_COMBOBOX.
 */
#include "Library/Dialogs/FilterComboCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Typed text is black and the offered completion light grey; Autocomplete, ShowCompletion and
// OnKeyDown switch between these two.
const wxColour pqFilterComboCtrl::ms_TypedColour(0, 0, 0);
const wxColour pqFilterComboCtrl::ms_CompletionColour(192, 192, 192);

// ---------------------------------------------------------------------------
// History popup

wxBEGIN_EVENT_TABLE(wxListViewComboPopup, wxListView)
    EVT_MOTION(wxListViewComboPopup::OnMouseMove)
    EVT_LEFT_DOWN(wxListViewComboPopup::OnMouseClick)
wxEND_EVENT_TABLE()

void wxListViewComboPopup::Init()
{
    // -1 means no row has been chosen, so GetStringValue answers an empty string.
    m_value = -1;
}

// One report-style list with no header and single selection; its only column is inserted later by
// the panel's constructor.
bool wxListViewComboPopup::Create(wxWindow* parent)
{
    return wxListView::Create(parent, 1, wxPoint(0, 0), wxDefaultSize,
                              wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_NONE, wxDefaultValidator,
                              wxT("listCtrl"));
}

// Looks for a row whose label equals the text exactly, from the first row; unknown text leaves the
// highlight as it was.
void wxListViewComboPopup::SetStringValue(const wxString& text)
{
    const long row = wxListView::FindItem(-1, text);
    if (row != wxNOT_FOUND)
        Select(row);
}

wxString wxListViewComboPopup::GetStringValue() const
{
    // The history may have been rebuilt with fewer rows since the choice, so a stale index gives
    // an empty string rather than another row's text.
    if (m_value < 0 || m_value >= GetItemCount())
        return wxString();
    return GetItemText(m_value);
}

// Hovering moves the single selection: the row whose rectangle spans y is selected and every other
// row cleared. With rows 20 pixels high starting at 0, y = 19 picks row 0 and y = 20 picks row 1,
// since the bottom edge is rect.y + height - 1.
void wxListViewComboPopup::HighlightAt(int y)
{
    for (long row = 0; row < GetItemCount(); ++row)
    {
        wxRect rect;
        GetItemRect(row, rect);
        const bool inside = y >= rect.y && y <= rect.y + rect.height - 1;
        SetItemState(row, inside ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
}

void wxListViewComboPopup::OnMouseMove(wxMouseEvent& event)
{
    HighlightAt(event.GetPosition().y);
}

void wxListViewComboPopup::ChooseHighlighted()
{
    // Clicking where no row is highlighted leaves m_value unchanged but still closes the popup.
    const long row = GetFirstSelected();
    if (row != -1)
    {
        m_value = row;
        if (m_handler)
        {
            // m_handler is the panel's handler, so this event reaches OnHistoryChoice through its
            // EVT_COMBOBOX entry; it is processed at once, before the popup is dismissed.
            wxCommandEvent choice(wxEVT_COMBOBOX, -1);
            choice.SetString(GetItemText(row));
            m_handler->ProcessEvent(choice);
        }
    }
    if (wxComboCtrl* combo = GetComboCtrl(); combo && combo->IsPopupShown())
        Dismiss();
}

void wxListViewComboPopup::OnMouseClick(wxMouseEvent&)
{
    ChooseHighlighted();
}

// ---------------------------------------------------------------------------
// Filter entry

wxBEGIN_EVENT_TABLE(pqFilterComboCtrl, wxPanel)
    EVT_TEXT(pqFilterComboCtrl::ID_TEXT, pqFilterComboCtrl::OnText)
    EVT_BUTTON(pqFilterComboCtrl::ID_DROP, pqFilterComboCtrl::OnDropDown)
    EVT_BUTTON(pqFilterComboCtrl::ID_REFRESH, pqFilterComboCtrl::OnRefresh)
    EVT_COMBOBOX(wxID_ANY, pqFilterComboCtrl::OnHistoryChoice)
    EVT_TIMER(pqFilterComboCtrl::ID_TIMER, pqFilterComboCtrl::OnTimer)
wxEND_EVENT_TABLE()

pqFilterComboCtrl::pqFilterComboCtrl(wxWindow* parent, int id, pqObjectWithPropertiesPool* objects,
                                     const wxString& baseFilter, bool autoComplete, bool showRefresh)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_timer(this, ID_TIMER),
      m_parentWindow(parent)
{
    // The combo box stays hidden: it exists to host the popup, which OnDropDown sizes to the panel
    // and opens on demand.
    m_combo = new wxComboCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                              wxDefaultValidator, wxT("comboBox"));
    m_popup = new wxListViewComboPopup();
    m_combo->SetPopupControl(m_popup);
    m_combo->Hide();

    auto* vertical = new wxBoxSizer(wxVERTICAL);
    auto* horizontal = new wxBoxSizer(wxHORIZONTAL);

    // GTK draws a multi-line field taller than 22 pixels; the height is a
    // minimum there, and the multi-line rich field is what shows the grey
    // completion.
    m_text = new wxTextCtrl(this, ID_TEXT, wxEmptyString, wxDefaultPosition, wxSize(-1, 22),
                            wxTE_MULTILINE | wxTE_RICH, wxDefaultValidator, wxT("text"));
    horizontal->Add(m_text, 1, wxEXPAND | wxALL, 0);

    // Exact fit: GTK's default button padding leaves no room for the label
    // in 28 pixels.
    m_dropButton = new wxButton(this, ID_DROP, wxT("v"), wxDefaultPosition, wxSize(28, 22), wxBU_EXACTFIT, wxDefaultValidator,
                                wxT("button"));
    horizontal->Add(m_dropButton, 0, wxLEFT, 3);

    if (showRefresh)
    {
        // Without showRefresh the button is never made and m_refreshButton stays null.
        m_refreshButton = new wxButton(this, ID_REFRESH, _("Refresh"), wxDefaultPosition, wxSize(-1, 22), 0,
                                       wxDefaultValidator, wxT("button"));
        horizontal->Add(m_refreshButton, 0, wxLEFT, 3);
        m_refreshButton->SetToolTip(_("Reapply the filter"));
    }

    vertical->Add(horizontal, 0, wxEXPAND | wxALL, 0);
    SetSizer(vertical);

    // m_columns is still empty here, so the engine starts with no search columns; AddFilterChoice
    // adds them later.
    MakeFilter(objects);
    m_baseFilter = baseFilter;
    m_autoComplete = autoComplete;

    // Routes the popup's choice events to this panel.
    m_popup->m_handler = GetEventHandler();
    m_popup->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);

    // Key events do not travel up to the parent like command events, so the handler is bound on
    // the text field itself.
    m_text->Bind(wxEVT_KEY_DOWN, &pqFilterComboCtrl::OnKeyDown, this);
}

pqFilterComboCtrl::~pqFilterComboCtrl()
{
    // Stopped first so no timer event arrives for a half-destroyed panel; the panel owns m_filter.
    m_timer.Stop();
    delete m_filter;
}

// Replaces the engine for another object list and gives the new one the same search columns, which
// is why m_columns is kept apart from the engine.
void pqFilterComboCtrl::MakeFilter(pqObjectWithPropertiesPool* objects)
{
    delete m_filter;
    m_objects = objects;
    m_filter = new pqObjectFilter(objects);
    for (const auto& column : m_columns)
        m_filter->AddColumn(column.first, column.second);
}

// ---------------------------------------------------------------------------
// Matching

wxString pqFilterComboCtrl::GetTypedText() const
{
    // Nothing typed: the entry is not asked (views ask for every change of
    // the show, and the toolkit converts the whole text each time).
    if (m_typedLength <= 0)
        return wxString();
    // Only the typed prefix counts, never the grey completion; a field "  ab" followed by the
    // completion "c" with typed length 4 gives "ab" after trimming both ends.
    wxString typed = m_text->GetValue().Left(static_cast<size_t>(std::max(0L, m_typedLength)));
    typed.Trim(true).Trim(false);
    return typed;
}

wxString pqFilterComboCtrl::GetFilterText() const
{
    // The typed text comes first: typed "t" with base "B" gives "t,B"; when either part is empty
    // the other alone is returned, with no comma.
    const wxString typed = GetTypedText();
    if (!m_baseFilter.empty() && !typed.empty())
        return typed + wxT(",") + m_baseFilter;
    return m_baseFilter + typed;
}

void pqFilterComboCtrl::SelectResult(pqObjectWithPropertiesPool& list)
{
    // The request to select matches, set by Alt+Return, is used up by the first fill that runs
    // after it, whichever variant that is.
    if (!m_selectMatches)
        return;
    m_selectMatches = false;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
        node->GetData()->SetSelected(true, true);
}

pqObjectWithPropertiesPool* pqFilterComboCtrl::GetMatchingObjects()
{
    // The engine answers with a list returned by reference; the caller receives its address.
    pqObjectWithPropertiesPool* result = &m_filter->Filter(GetFilterText());
    SelectResult(*result);
    return result;
}

void pqFilterComboCtrl::FillFiltered(pqObjectWithPropertiesPool& list)
{
    m_filter->FilterInto(list, GetFilterText());
    SelectResult(list);
}

void pqFilterComboCtrl::FillFiltered(std::vector<pqObjectWithProperties*>& list,
                                     const std::function<const pqFilterTexts*(pqObjectWithProperties*)>& cached)
{
    // The callback hands the engine search texts already read per object, so it does not have to
    // read every object's properties each time.
    m_filter->ApplyCached(list, GetFilterText(), cached);
    if (!m_selectMatches)
        return;
    m_selectMatches = false;
    for (pqObjectWithProperties* object : list)
        object->SetSelected(true, true);
}

void pqFilterComboCtrl::FillFilteredAt(std::vector<size_t>& kept, const std::vector<pqObjectWithProperties*>& objects,
                                       const std::function<const pqFilterTexts*(size_t)>& texts)
{
    // kept receives positions into objects rather than the objects themselves; selection then goes
    // through those positions.
    m_filter->ApplyCachedAt(kept, GetFilterText(), objects, texts);
    if (!m_selectMatches)
        return;
    m_selectMatches = false;
    for (size_t i : kept)
        objects[i]->SetSelected(true, true);
}

bool pqFilterComboCtrl::Matches(pqObjectWithProperties* object)
{
    // False with no object, or once the panel has no object list (for instance after
    // SetObjects(nullptr)).
    if (!object || !m_objects)
        return false;
    // A throwaway one-object pool and engine with the same columns, so the test leaves the shared
    // engine's result list untouched.
    pqObjectWithPropertiesPool one;
    one.Append(object);
    pqObjectFilter single(&one);
    for (const auto& column : m_columns)
        single.AddColumn(column.first, column.second);
    pqObjectWithPropertiesPool result;
    single.FilterInto(result, GetFilterText());
    return !result.IsEmpty();
}

void pqFilterComboCtrl::AddFilterChoice(const wxString& label, const wxString& name)
{
    // The engine always gets the column, while m_columns keeps one entry per name; the label also
    // joins the completion words, compared case-sensitively.
    m_filter->AddColumn(label, name);
    bool known = false;
    for (const auto& column : m_columns)
        known = known || column.second == name;
    if (!known)
        m_columns.emplace_back(label, name);
    if (m_words.Index(label, true, false) == wxNOT_FOUND)
        m_words.Add(label);
}

void pqFilterComboCtrl::RemoveFilterChoice(const wxString& label, const wxString& name)
{
    m_filter->RemoveColumn(label, name);
    // Only the first pair that matches both label and name is removed.
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it)
        if (it->first == label && it->second == name)
        {
            m_columns.erase(it);
            break;
        }
}

void pqFilterComboCtrl::SetObjects(pqObjectWithPropertiesPool* objects)
{
    MakeFilter(objects);
}

bool pqFilterComboCtrl::SetBackgroundColour(const wxColour& colour)
{
    const bool result = wxPanel::SetBackgroundColour(colour);
    // The drop button's text takes the panel's background colour.
    if (m_dropButton)
        m_dropButton->SetForegroundColour(colour);
    return result;
}

// ---------------------------------------------------------------------------
// History

void pqFilterComboCtrl::AddToHistory(const wxString& text)
{
    // Only leading blanks are trimmed; an empty or all-blank entry is ignored.
    wxString entry = text;
    entry.Trim(false);
    if (entry.empty())
        return;
    // Case-sensitive lookup. A new entry goes to the front and into the completion words; past
    // ms_MaxHistory (20) the oldest, last entry drops, so the 21st distinct entry pushes out the
    // first one added. A known entry just moves to the front, never duplicated.
    const int at = m_history.Index(entry, true, false);
    if (at == wxNOT_FOUND)
    {
        if (m_words.Index(entry, true, false) == wxNOT_FOUND)
            m_words.Add(entry);
        m_history.Insert(entry, 0);
        if (m_history.size() > static_cast<size_t>(ms_MaxHistory))
            m_history.RemoveAt(m_history.size() - 1);
    }
    else
    {
        m_history.RemoveAt(at);
        m_history.Insert(entry, 0);
    }
    RebuildHistoryList();
}

void pqFilterComboCtrl::PromoteHistoryEntry(const wxString& text)
{
    // Unknown text is ignored; a known entry moves to the front.
    const int at = m_history.Index(text, true, false);
    if (at == wxNOT_FOUND)
        return;
    m_history.RemoveAt(at);
    m_history.Insert(text, 0);
    RebuildHistoryList();
}

void pqFilterComboCtrl::RebuildHistoryList()
{
    // Popup rows mirror m_history in order, so a row index is also a history index.
    m_popup->DeleteAllItems();
    for (size_t i = 0; i < m_history.size(); ++i)
        m_popup->InsertItem(static_cast<long>(i), m_history[i]);
}

void pqFilterComboCtrl::OnDropDown(wxCommandEvent&)
{
    // The hidden combo is given the panel's width before opening, so the popup appears as wide as
    // the panel; its one column is 25 pixels narrower.
    const int w = GetSize().GetWidth();
    m_combo->SetSize(-1, -1, w, 40, wxSIZE_USE_EXISTING);
    m_popup->SetColumnWidth(0, w - 25);
    m_combo->Popup();
}

void pqFilterComboCtrl::OnHistoryChoice(wxCommandEvent& event)
{
    const wxString text = event.GetString();
    if (text.empty())
        return;
    // The chosen entry counts as fully typed, with no completion; m_completed makes the next delay
    // end complete from the whole field. ChangeValue in ShowCompletion raises no text event, so no
    // delay starts, and the parent is told at once.
    m_typedLength = static_cast<long>(text.length());
    m_completion.clear();
    m_completed = true;
    ShowCompletion(text, wxEmptyString, m_typedLength);
    PromoteHistoryEntry(text);
    SendToParent(pqEVT_FILTER_APPLIED);
}

// ---------------------------------------------------------------------------
// Typing delay

void pqFilterComboCtrl::StartDelay()
{
    // With an injected clock each change moves the deadline to now + m_delay (300 ms), so only a
    // pause of that length lets it fall due. Restarting the one-shot toolkit timer has the same
    // effect.
    if (m_clock)
    {
        m_deadline = m_clock() + m_delay;
        return;
    }
    m_timer.StartOnce(m_delay);
}

bool pqFilterComboCtrl::IsDelayRunning() const
{
    // A deadline of -1 means no delay is pending under the injected clock.
    return m_clock ? m_deadline >= 0 : m_timer.IsRunning();
}

bool pqFilterComboCtrl::RunDueTimer()
{
    // Started at 1000 with the 300 ms delay, a clock reading 1299 returns false and 1300 runs the
    // expiry and clears the deadline.
    if (!m_clock || m_deadline < 0 || m_clock() < m_deadline)
        return false;
    m_deadline = -1;
    DelayElapsed();
    return true;
}

void pqFilterComboCtrl::OnText(wxCommandEvent&)
{
    // Return typed into the multi-line field arrives as a trailing '\n' or '\r'. Each one found is
    // cut, without raising another text event, and the typed prefix goes to history. For "ab\r\n"
    // the '\n' is cut and then the '\r', and the second AddToHistory only moves "ab" to the front
    // again.
    for (const wxChar end : {wxT('\n'), wxT('\r')})
    {
        wxString value = m_text->GetValue();
        if (!value.empty() && value.Last() == end)
        {
            value = value.BeforeLast(end);
            m_text->ChangeValue(value);
            m_text->SetInsertionPointEnd();
            AddToHistory(value.Left(static_cast<size_t>(std::max(0L, m_typedLength))));
        }
    }
    // Every text change, and the synthetic one from Up/Down, restarts the typing delay.
    StartDelay();
}

void pqFilterComboCtrl::OnTimer(wxTimerEvent&)
{
    m_timer.Stop();
    DelayElapsed();
}

void pqFilterComboCtrl::DelayElapsed()
{
    // A field unchanged since the last handled change does nothing, so a delay that ends after
    // edits that were undone sends nothing.
    const wxString value = m_text->GetValue();
    if (value == m_lastText)
        return;
    // The keys go back to the text field only from where the typing was: the
    // delay may end after a click elsewhere (on the plan below) that took them.
    bool typing = false;
    // The focus counts as inside the entry when the focused window or one of its ancestors is this
    // panel.
    for (wxWindow* w = wxWindow::FindFocus(); w && !typing; w = w->GetParent())
        typing = w == this;
    m_lastText = value;
    if (m_autoComplete)
    {
        // After a completion was accepted or a history entry chosen, the whole field is typed
        // text; otherwise only the part before the caret is, and the grey tail after the caret is
        // dropped and worked out again.
        if (m_completed)
        {
            m_completed = false;
            Autocomplete(value);
        }
        else
            Autocomplete(value.Left(static_cast<size_t>(m_text->GetInsertionPoint())));
    }
    else
        m_typedLength = m_text->GetInsertionPoint();
    SendToParent(pqEVT_FILTER_APPLIED);
    if (typing)
        m_text->SetFocus();
}

// Applies even when the text has not changed. An accepted completion counts only up to
// m_typedLength, not the whole field, and m_completed is cleared in every branch.
void pqFilterComboCtrl::OnRefresh(wxCommandEvent&)
{
    const wxString value = m_text->GetValue();
    m_lastText = value;
    if (m_autoComplete)
    {
        if (m_completed)
        {
            m_completed = false;
            Autocomplete(value.Left(static_cast<size_t>(std::max(0L, m_typedLength))));
        }
        else
            Autocomplete(value.Left(static_cast<size_t>(m_text->GetInsertionPoint())));
    }
    else
        m_typedLength = m_completed ? m_typedLength : m_text->GetInsertionPoint();
    m_completed = false;
    SendToParent(pqEVT_FILTER_APPLIED);
}

// ---------------------------------------------------------------------------
// Completion

wxArrayString pqFilterComboCtrl::GetCompletions(const wxString& typed) const
{
    // Case-insensitive prefix match in the words' stored order: typing "NA" with the words "Name"
    // and "name2" offers both.
    wxArrayString found;
    const wxString lower = typed.Lower();
    for (const wxString& word : m_words)
        if (word.Lower().StartsWith(lower))
            found.Add(word);
    return found;
}

void pqFilterComboCtrl::Autocomplete(const wxString& typed)
{
    m_text->SetDefaultStyle(wxTextAttr(ms_TypedColour));
    // An empty prefix empties the field and resets the typed length and completion.
    if (typed.empty())
    {
        m_text->ChangeValue(wxEmptyString);
        m_completion.clear();
        m_typedLength = 0;
        return;
    }
    const wxArrayString candidates = GetCompletions(typed);
    m_candidateCount = static_cast<int>(candidates.size());
    // The candidate index survives between calls so Up/Down cycling keeps its place, and returns
    // to 0 when fewer candidates are left.
    if (m_candidateIndex >= m_candidateCount)
        m_candidateIndex = 0;
    m_typedLength = static_cast<long>(typed.length());
    if (m_candidateCount > 0)
        m_completion = candidates[m_candidateIndex].Mid(typed.length());
    else
        m_completion.clear();
    ShowCompletion(typed, m_completion, m_typedLength);
}

void pqFilterComboCtrl::ShowCompletion(const wxString& typed, const wxString& completion, long caret)
{
    m_text->ChangeValue(typed + completion);
    m_text->SetInsertionPoint(caret);
    const long typedEnd = static_cast<long>(typed.length());
    const long end = typedEnd + static_cast<long>(completion.length());
    m_text->SetStyle(0, typedEnd, wxTextAttr(ms_TypedColour));
    // The grey span is only styled when there is one; resetting the default style afterwards keeps
    // the next typed characters black.
    if (end > typedEnd)
        m_text->SetStyle(typedEnd, end, wxTextAttr(ms_CompletionColour, *wxWHITE));
    m_text->SetDefaultStyle(wxTextAttr(ms_TypedColour));
}

// ---------------------------------------------------------------------------
// Keys

void pqFilterComboCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool isReturn = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    // Arrow keys act on the completion only while a grey tail is offered; otherwise they move the
    // caret as usual.
    const bool shown = !m_completion.empty();

    // Alt+Return asks for the matches to be selected and applies at once; returning without Skip
    // keeps the Return out of the field.
    if (isReturn && event.AltDown())
    {
        m_selectMatches = true;
        SendToParent(pqEVT_FILTER_APPLIED);
        return;
    }
    // Shift+Return sends the text before the caret as pqEVT_FILTER_TEXT_CHANGED and does not apply
    // the filter.
    if (isReturn && event.ShiftDown())
    {
        const long caret = m_text->GetInsertionPoint();
        SendToParent(pqEVT_FILTER_TEXT_CHANGED, m_text->GetValue().Left(static_cast<size_t>(caret)));
        return;
    }
    // Right accepts the completion: the whole field becomes typed text, black, and the filter
    // applies at once; Skip lets the caret key through.
    if (key == WXK_RIGHT && shown)
    {
        m_completed = true;
        m_text->SetInsertionPointEnd();
        const long length = m_text->GetLastPosition();
        m_typedLength = static_cast<long>(m_text->GetValue().length());
        m_text->SetStyle(0, length, wxTextAttr(ms_TypedColour));
        m_completion.clear();
        SendToParent(pqEVT_FILTER_APPLIED);
        m_text->SetFocus();
        event.Skip();
        return;
    }
    // Left drops the completion and anything after the caret, then places the caret one back
    // itself (the key is not skipped). With "name" and the caret at 2 the field becomes "na" with
    // the caret at 1.
    if (key == WXK_LEFT && shown)
    {
        const long caret = m_text->GetInsertionPoint();
        const wxString kept = m_text->GetValue().Left(static_cast<size_t>(caret));
        m_text->ChangeValue(kept);
        m_completion.clear();
        m_text->SetInsertionPoint(std::max(0L, static_cast<long>(kept.length()) - 1));
        SendToParent(pqEVT_FILTER_APPLIED);
        return;
    }
    if ((key == WXK_UP || key == WXK_DOWN) && shown)
    {
        if (m_candidateCount == 0)
            return;
        // Up steps forward and Down back through the candidates, wrapping at either end; a
        // synthetic text event then restarts the typing delay.
        if (key == WXK_UP)
            m_candidateIndex = m_candidateIndex + 1 >= m_candidateCount ? 0 : m_candidateIndex + 1;
        else
            m_candidateIndex = m_candidateIndex <= 0 ? m_candidateCount - 1 : m_candidateIndex - 1;
        wxCommandEvent text(wxEVT_TEXT, ID_TEXT);
        OnText(text);
        return;
    }
    if (!shown)
        m_text->SetDefaultStyle(wxTextAttr(ms_TypedColour));
    event.Skip();
}

void pqFilterComboCtrl::SendToParent(wxEventType type, const wxString& text)
{
    // The event carries the panel's id and is processed at once by the parent's handler; with no
    // parent nothing is sent.
    if (!m_parentWindow)
        return;
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetString(text);
    m_parentWindow->GetEventHandler()->ProcessEvent(event);
}
