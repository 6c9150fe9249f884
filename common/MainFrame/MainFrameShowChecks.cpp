// The main frame's commands on the show as a whole: Remove Selected, the
// show information and the patch check.
#include "common/MainFrame/TembraMainFrame.h"

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/PatchErrorsDialog.h"
#include "common/MainFrame/MainFrameTimerHold.h"
#include "common/ShowFile/RemoveSelected.h"
#include "common/ShowFile/ShowChecks.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/intl.h>

namespace
{
// A result that stays open beside the window; the frame disposes of it
// once it is closed.
void ShowResult(tbMainFrame* frame, const wxString& caption, const wxString& text)
{
    auto* dialog = new pqMessageDialog(frame, -1, caption, text, wxOK, GetLogoMedium());
    frame->m_DialogList.Add(dialog, true);
}
}  // namespace

void tbMainFrame::OnRemoveSelected(wxCommandEvent&)
{
    if (g_Pool)
        tbRemoveSelected(*g_Pool, m_ToolBar);
}

void tbMainFrame::OnGetFileInfo(wxCommandEvent&)
{
    if (g_Pool)
        ShowResult(this, _("Show Information"), tbShowInfo::Count(g_Pool->GetSnapshot()).Text());
}

void tbMainFrame::OnCheckPatch(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    std::vector<tbUniverse*> universes;
    if (g_UniverseList)
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        for (pqObjectWithProperties* o : g_UniverseList->GetList())
            if (auto* u = dynamic_cast<tbUniverse*>(o))
                universes.push_back(u);
    }
    const std::vector<wxString> lines = tbPatchCheck::Run(g_Pool->GetSnapshot(), universes, &m_KeptFixtures);
    if (lines.empty())
    {
        ShowResult(this, _("Check Patch Result"), _("Patch is ok!"));
        return;
    }
    tbTimerHold hold(m_Timer);
    tbPatchErrorsDialog dialog(this, lines);
    pqShowModal(&dialog);
}
