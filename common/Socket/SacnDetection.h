#pragma once
// The sACN universe detection. sACN data arrives only for joined groups, so
// universes that are sent but not yet in the show are never heard; a run
// joins the groups of a range of universe numbers 20 at a time for 4 s each,
// and the sACN receive thread creates whatever universe it hears meanwhile.
// The modeless dialog asks for the range; the main timer drives the run.
//
// Group membership: the socket's registry counts one reference per holder.
// A scan holds exactly the (group, interface) pairs it joined and leaves
// exactly those, whatever happens to the show meanwhile; a universe of the
// show holds its own reference, which "Detect existing universes" and the
// interface check bring to exactly one per interface.
#include <wx/dialog.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class tbAcnSocket;
class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;

class tbsACNDetection : public wxDialog
{
public:
    enum
    {
        ID_FROM = 6000,
        ID_TO = 6001,
        ID_TOOL = 6017,  // the main frame's tool and menu command
        kBatchSize = 20,
        kBatchMs = 4000,
        kAccepted = 4  // the dialog's return code after OK
    };

    tbsACNDetection(wxWindow* parent, tbAcnSocket* socket);

    // Builds the controls anew and shows the dialog modeless.
    void ShowDialog();
    void UpdateDuration();
    // The main timer's tick: acts on a hidden dialog, then steps a run.
    void OnTimer(unsigned int elapsedMs);
    // A detection runs or its dialog is open: OnTimer has work.
    bool NeedsTick() const { return m_Running || m_DialogShown; }
    void Start(int from, int to, bool includeExisting);
    void NextBatch();
    void JoinRange(int from, int to, bool leave);
    // Universes of the show (sACN) are brought to one membership per
    // interface (leave has nothing to do for them); any other number is a
    // scan group, joined once and left as it was joined.
    void JoinUniverses(const std::vector<int>& universes, bool leave);

    // The seconds a run over from .. to takes (either order), with extra
    // universes on top.
    static int DurationSeconds(int from, int to, int extra);

    tbAcnSocket* m_Socket;
    int m_BatchFrom = 0;
    int m_BatchTo = 0;
    int m_RangeFrom = 0;
    int m_RangeTo = 0;
    bool m_Running = false;
    uint32_t m_Elapsed = 0;
    std::vector<int> m_PendingUniverses;
    bool m_DialogShown = false;
    wxSpinCtrl* m_FromCtrl = nullptr;
    wxSpinCtrl* m_ToCtrl = nullptr;
    wxCheckBox* m_IncludeExisting = nullptr;
    wxStaticText* m_DurationText = nullptr;

    // The scan's own memberships: universe -> interfaces it joined on.
    std::map<int, std::vector<uint32_t>> m_ScanHeld;

private:
    void OnOk(wxCommandEvent& event);
    void OnControlChanged(wxCommandEvent& event);
    // The IDs of the show's sACN universes.
    static std::set<int> ShowSacnUniverses();
    static std::vector<uint32_t> Interfaces();
    void HoldScanGroup(int universe);
    void ReleaseScanGroup(int universe);
    void EnsureShowMembership(int universe);
    void SetToolEnabled(bool on);
};
