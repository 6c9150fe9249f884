/*
 * Runs sACN universe detection from a modeless dialog. OnOk only hides the dialog with kAccepted.
 * The run starts on the next OnTimer tick that finds the dialog hidden, and each later tick adds
 * time until kBatchMs has passed and NextBatch moves on. Each batch leaves the groups of the
 * previous slice of the range and joins the next one. Universes of the show are brought to one
 * membership per interface instead of being held by the scan. m_ScanHeld records exactly which
 * (group, interface) pairs the scan joined, so every leave undoes only those.
 */
#include "common/Socket/SacnDetection.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/SingleTypeList.h"
#include "common/Socket/AcnPacket.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/LocalInterfaces.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolBar.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <arpa/inet.h>

#include <algorithm>

// Only OK is bound, and the handler does not call Skip, so wxDialog's own OK handling never runs;
// Cancel keeps the default handling, and since only OnOk sets kAccepted, any other way of hiding
// the dialog starts no run.
tbsACNDetection::tbsACNDetection(wxWindow* parent, tbAcnSocket* socket)
    : wxDialog(parent, wxID_ANY, wxGetTranslation(wxT("Detect sACN Universes")), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, wxT("dialog")),
      m_Socket(socket)
{
    Bind(wxEVT_BUTTON, &tbsACNDetection::OnOk, this, wxID_OK);
}

void tbsACNDetection::ShowDialog()
{
    // Built anew each time, so a dialog left open shows fresh defaults.
    m_FromCtrl = nullptr;
    m_ToCtrl = nullptr;
    m_IncludeExisting = nullptr;
    m_DurationText = nullptr;
    // Replacing the sizer with null deletes the previous showing's sizer tree before the new one
    // is built.
    SetSizer(nullptr);
    DestroyChildren();
    // A kAccepted left over from an earlier OK cannot start a run when this showing closes, unless
    // OK is pressed again.
    SetReturnCode(0);
    SetBackgroundColour(GetGreyColour());

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, pqGetLogoBitmap(32)), 0, wxALL, 15);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, _("Please indicate the detection range:")), 0, wxALL, 5);

    // Both labels as wide as the wider one, so that the boxes line up.
    wxStaticText* fromLabel = new wxStaticText(this, wxID_ANY, _("From"));
    wxStaticText* toLabel = new wxStaticText(this, wxID_ANY, _("To"));
    // The height of -1 leaves the labels' heights to their own best size.
    const wxSize labelSize(std::max(fromLabel->GetBestSize().x, toLabel->GetBestSize().x), -1);
    fromLabel->SetMinSize(labelSize);
    toLabel->SetMinSize(labelSize);

    wxBoxSizer* fromRow = new wxBoxSizer(wxHORIZONTAL);
    fromRow->Add(fromLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // From defaults to 1 and To defaults to 30, so the first text reads 8 seconds: 30 universes
    // make 2 batches of 20 at 4 s each.
    m_FromCtrl = new wxSpinCtrl(this, ID_FROM, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 63999, 1);
    fromRow->Add(m_FromCtrl, 0, wxALL, 5);
    column->Add(fromRow, 0, wxALL, 5);

    wxBoxSizer* toRow = new wxBoxSizer(wxHORIZONTAL);
    toRow->Add(toLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_ToCtrl = new wxSpinCtrl(this, ID_TO, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 63999, 30);
    toRow->Add(m_ToCtrl, 0, wxALL, 5);
    column->Add(toRow, 0, wxALL, 5);

    m_IncludeExisting = new wxCheckBox(this, wxID_ANY, _("Detect existing universes"));
    column->Add(m_IncludeExisting, 0, wxALL, 5);
    m_DurationText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    column->Add(m_DurationText, 0, wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL, 5);
    row->Add(column, 1, wxALL, 5);

    m_FromCtrl->Bind(wxEVT_SPINCTRL, &tbsACNDetection::OnControlChanged, this);
    // Binding wxEVT_TEXT as well keeps the duration current while a number is typed, not only when
    // the arrows are used.
    m_FromCtrl->Bind(wxEVT_TEXT, &tbsACNDetection::OnControlChanged, this);
    m_ToCtrl->Bind(wxEVT_SPINCTRL, &tbsACNDetection::OnControlChanged, this);
    m_ToCtrl->Bind(wxEVT_TEXT, &tbsACNDetection::OnControlChanged, this);
    m_IncludeExisting->Bind(wxEVT_CHECKBOX, &tbsACNDetection::OnControlChanged, this);

    SetSizer(row);
    // This must come after all four controls exist, since UpdateDuration returns early while any
    // of them is null.
    UpdateDuration();
    Fit();
    CentreOnParent();
    Show(true);
    // Set after Show, so the next tick that finds the dialog hidden knows it has been closed since
    // it was shown.
    m_DialogShown = true;
    tbWakeMainTimer();
}

int tbsACNDetection::DurationSeconds(int from, int to, int extra)
{
    // Counts the numbers in the range in either order, plus the extra universes (a negative extra
    // counts as 0), in long long so a wide range cannot overflow. Example: 1..30 with 5 extra
    // gives n = 36, which rounds up to 2 batches of kBatchSize, so 8 seconds.
    const long long n = (long long)std::max(from, to) - std::min(from, to) + 1 + std::max(extra, 0);
    return (int)(4 * ((n + kBatchSize - 1) / kBatchSize));
}

void tbsACNDetection::UpdateDuration()
{
    // Before ShowDialog has built the controls there is nothing to update.
    if (!m_FromCtrl || !m_ToCtrl || !m_IncludeExisting || !m_DurationText)
        return;
    int extra = 0;
    // The extra count is the size of the whole universe list, read under its lock, and only when
    // the check box is ticked.
    if (m_IncludeExisting->GetValue() && g_UniverseList)
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        extra = (int)g_UniverseList->GetList().size();
    }
    m_DurationText->SetLabel(
        wxString::Format(wxGetTranslation(wxT("This test will take %d seconds.")), DurationSeconds(m_FromCtrl->GetValue(), m_ToCtrl->GetValue(), extra)));
    // The label's width changes with the number it shows, so the layout is redone.
    Layout();
}

void tbsACNDetection::OnControlChanged(wxCommandEvent& event)
{
    // Skip lets the spin control or check box still handle its own event.
    event.Skip();
    UpdateDuration();
}

void tbsACNDetection::OnOk(wxCommandEvent&)
{
    // Swaps the two values so that From is never above To. Start and NextBatch walk upward from
    // From, and an inverted range would make a first batch whose end lies below its start, which
    // JoinRange treats as empty.
    if (m_FromCtrl && m_ToCtrl && m_ToCtrl->GetValue() < m_FromCtrl->GetValue())
    {
        const int from = m_FromCtrl->GetValue();
        m_FromCtrl->SetValue(m_ToCtrl->GetValue());
        m_ToCtrl->SetValue(from);
    }
    SetReturnCode(kAccepted);
    // The run itself starts from OnTimer once it sees the hidden dialog with kAccepted.
    Hide();
}

void tbsACNDetection::OnTimer(unsigned int elapsedMs)
{
    // A closed dialog is acted on once: m_DialogShown is cleared here, and the return code is
    // cleared before Start, so the same close cannot start a second run.
    if (m_DialogShown && !IsShown())
    {
        m_DialogShown = false;
        if (GetReturnCode() == kAccepted && m_FromCtrl && m_ToCtrl && m_IncludeExisting)
        {
            SetReturnCode(0);
            Start(m_FromCtrl->GetValue(), m_ToCtrl->GetValue(), m_IncludeExisting->GetValue());
            SetToolEnabled(false);
        }
        Hide();
    }
    if (!m_Running)
        return;
    m_Elapsed += elapsedMs;
    // A batch lasts at least kBatchMs of summed ticks; resetting m_Elapsed to 0 drops any
    // overshoot. With 100 ms ticks, for example, a batch lasts 40 ticks.
    if (m_Elapsed >= (uint32_t)kBatchMs)
    {
        NextBatch();
        m_Elapsed = 0;
    }
}

void tbsACNDetection::Start(int from, int to, bool includeExisting)
{
    // Restarting during a run first leaves that run's current batch and enables the tool again;
    // OnTimer then disables the tool after Start returns.
    if (m_Running)
    {
        JoinRange(m_BatchFrom, m_BatchTo, true);
        SetToolEnabled(true);
    }
    // m_BatchTo of 0 tells NextBatch that no batch has been joined yet. Universe numbers start at
    // 1, so 0 is never a real batch end.
    m_BatchFrom = m_BatchTo = 0;
    m_RangeFrom = from;
    m_RangeTo = to;
    m_Running = true;
    m_Elapsed = 0;
    m_PendingUniverses.clear();
    if (includeExisting)
    {
        // The pending list holds the show's sACN universe IDs as they are when the run starts; the
        // first NextBatch handles them once.
        const std::set<int> show = ShowSacnUniverses();
        m_PendingUniverses.assign(show.begin(), show.end());
    }
    // The first batch is joined at once, and the next one follows kBatchMs later.
    NextBatch();
}

void tbsACNDetection::NextBatch()
{
    if (!m_PendingUniverses.empty())
    {
        const std::vector<int> pending = m_PendingUniverses;
        // Joining with leave false brings universes still in the show to one membership per
        // interface, and holds a scan group for any that has left the show since Start.
        JoinUniverses(pending, false);
        m_PendingUniverses.clear();
    }
    // First batch of the run. Example: for 1..30 it joins 1..20.
    if (m_BatchTo == 0)
    {
        m_BatchFrom = m_RangeFrom;
        m_BatchTo = std::min(m_RangeFrom + kBatchSize - 1, m_RangeTo);
        JoinRange(m_BatchFrom, m_BatchTo, false);
        return;
    }
    // The last batch has had its time, so it is left and every counter returns to the idle state,
    // where NeedsTick reports no run.
    if (m_BatchTo == m_RangeTo)
    {
        if (m_Running)
        {
            JoinRange(m_BatchFrom, m_BatchTo, true);
            SetToolEnabled(true);
        }
        m_BatchFrom = m_BatchTo = 0;
        m_RangeFrom = m_RangeTo = 0;
        m_Running = false;
        m_Elapsed = 0;
        return;
    }
    // Middle step. Example: for 1..30 it leaves 1..20 and joins 21..min(40, 30) = 30; the next
    // step then finds 30 == m_RangeTo and ends the run, 2 batches in all.
    JoinRange(m_BatchFrom, m_BatchTo, true);
    m_BatchFrom = m_BatchTo + 1;
    m_BatchTo = std::min(m_BatchTo + kBatchSize, m_RangeTo);
    JoinRange(m_BatchFrom, m_BatchTo, false);
}

void tbsACNDetection::JoinRange(int from, int to, bool leave)
{
    std::vector<int> numbers;
    // The n > 0 test makes a range that starts at 0 or below empty, including the 0..0 of the idle
    // state; a range with From above To is empty as well.
    for (int n = from; n <= to && n > 0; ++n)
        numbers.push_back(n);
    JoinUniverses(numbers, leave);
}

void tbsACNDetection::JoinUniverses(const std::vector<int>& universes, bool leave)
{
    if (!m_Socket)
        return;
    // Leaving needs no show lookup: a show universe is handled only by ReleaseScanGroup, which
    // does nothing unless the scan holds it, so the show's own membership is never touched.
    const std::set<int> show = leave ? std::set<int>() : ShowSacnUniverses();
    for (int n : universes)
    {
        if (leave)
            ReleaseScanGroup(n);
        else if (show.count(n))
            EnsureShowMembership(n);
        else
            HoldScanGroup(n);
    }
}

std::set<int> tbsACNDetection::ShowSacnUniverses()
{
    std::set<int> ids;
    if (!g_UniverseList)
        return ids;
    wxMutexLocker lock(g_UniverseList->GetLock());
    for (pqObjectWithProperties* o : g_UniverseList->GetList())
        if (const tbUniverse* u = dynamic_cast<const tbUniverse*>(o))
            if (u->GetType() == tbUNIVERSE_SACN)
                ids.insert(u->GetId());
    return ids;
}

std::vector<uint32_t> tbsACNDetection::Interfaces()
{
    // The same interfaces the socket joins a universe on.
    uint32_t addresses[10];
    // At most 10 addresses are taken; the bound on i also guards against a count above the buffer.
    // Each address is turned from network to host byte order.
    const uint32_t found = GetLocalIPv4Addresses(addresses, 10);
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < found && i < 10; ++i)
        list.push_back(ntohl(addresses[i]));
    return list;
}

static bool IsGroupNumber(int universe)
{
    // Numbers outside 1..64000 are never joined or counted.
    return universe >= 1 && universe <= 64000;
}

void tbsACNDetection::HoldScanGroup(int universe)
{
    // A universe the scan already holds gets no second reference.
    if (!IsGroupNumber(universe) || m_ScanHeld.count(universe))
        return;
    const uint32_t group = tbAcn::GroupOf(universe);
    // The entry is made even when every Join fails, so a later Hold does nothing and Release just
    // erases it.
    std::vector<uint32_t>& held = m_ScanHeld[universe];
    for (uint32_t local : Interfaces())
        if (m_Socket->m_Memberships.Join(group, local))
            held.push_back(local);
}

void tbsACNDetection::ReleaseScanGroup(int universe)
{
    auto it = m_ScanHeld.find(universe);
    if (it == m_ScanHeld.end())
        return;
    const uint32_t group = tbAcn::GroupOf(universe);
    for (uint32_t local : it->second)
        m_Socket->m_Memberships.Leave(group, local);
    m_ScanHeld.erase(it);
}

void tbsACNDetection::EnsureShowMembership(int universe)
{
    if (!IsGroupNumber(universe))
        return;
    const uint32_t group = tbAcn::GroupOf(universe);
    auto scan = m_ScanHeld.find(universe);
    for (uint32_t local : Interfaces())
    {
        const bool scanHolds =
            scan != m_ScanHeld.end() && std::find(scan->second.begin(), scan->second.end(), local) != scan->second.end();
        // The show's share is the registry count minus the scan's own reference on this interface.
        // Example: a count of 3 with the scan holding one gives showHeld 2, so one Leave brings
        // the count to 2, one for the scan and one for the show.
        int showHeld = m_Socket->m_Memberships.Count(group, local) - (scanHolds ? 1 : 0);
        if (showHeld < 1)
            m_Socket->m_Memberships.Join(group, local);
        // A second reference would keep the group joined after the universe
        // is deleted.
        for (; showHeld > 1; --showHeld)
            m_Socket->m_Memberships.Leave(group, local);
    }
}

void tbsACNDetection::SetToolEnabled(bool on)
{
    // Without a main frame or tool bar nothing changes.
    if (g_MainFrame && g_MainFrame->m_ToolBar)
        g_MainFrame->m_ToolBar->SetButtonState(ID_TOOL, on);
}
