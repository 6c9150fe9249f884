// The commands of the tool bar's eight fixed buttons.
#include "TembraMainFrame.h"

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/Socket/SacnDetection.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/SceneWizard.h"
#include "common/ToolBar/ToolBar.h"

#include <wx/msgdlg.h>

namespace
{
// The ids given to the two question dialogs that OnHighlight and OnEnableRdm queue in
// m_DialogList.
enum
{
    ID_HIGHLIGHT_QUESTION = 6094,
    ID_RDM_LIST_QUESTION = 6096
};

// Gathers every object of the pool whose GenericDescription is Network Item; with no g_Pool the
// returned pool is empty.
pqObjectWithPropertiesPool NetworkItems()
{
    pqObjectWithPropertiesPool items;
    if (g_Pool)
        g_Pool->GetFiltered(&items, wxT("GenericDescription==Network Item"));
    return items;
}

tbRVTNode* AsNativeNode(pqObjectWithProperties* object)
{
    tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(object);
    // IsRVTNode is checked before the downcast, so an object that is not a network item, or one
    // that is not a native node, gives nullptr.
    return item && item->IsRVTNode() ? dynamic_cast<tbRVTNode*>(item) : nullptr;
}

// Both discovery commands: refused while RDM is off in the preferences, run
// only after the warning is answered Yes.
void RunDiscovery(wxWindow* parent, bool full)
{
    // A mode of 0 is the RDM-off case, so the user is told and neither discovery runs.
    if (tbSettingsDialog::ms_RdmMode == 0)
    {
        pqMessageBox(_("RDM Is disabled in the Preferences."), _("Whoops!"), wxOK | wxCENTRE, nullptr);
        return;
    }
    const int answer = pqMessageBox(_("This may interfere the DMX for 15 seconds, do you want to continue?"), _("Warning"),
                                    wxYES_NO | wxICON_WARNING, parent);
    if (answer != wxYES)
        return;
    // The full flag is passed through unchanged, so RunDiscovery is the only difference between
    // the two discovery commands.
    tbRdmDevice::RunDiscovery(full, false);
}
}  // namespace

void tbMainFrame::OnUpdateNetworkItems(wxCommandEvent&)
{
    // A read-only show sends nothing to the nodes.
    if (m_ReadOnly)
        return;
    // Only native nodes flagged m_Modified are programmed; the others are left alone.
    for (pqObjectWithProperties* o : NetworkItems())
        if (tbRVTNode* node = AsNativeNode(o))
            if (node->m_Modified)
                node->StartProgram();
}

void tbMainFrame::OnDetectSacnUniverses(wxCommandEvent&)
{
    // Without an sACN detection object the command does nothing.
    if (m_SacnDetection)
        m_SacnDetection->ShowDialog();
}

void tbMainFrame::OnHighlight(wxCommandEvent&)
{
    // When highlight is on, this branch switches the selected fixtures off, stops identify on each
    // selected RDM device and greys button 6021; when it is off, only the question dialog is
    // queued.
    if (g_HighlightOn)
    {
        tbFixture::UnhighlightSelected();
        if (g_Pool)
        {
            pqObjectWithPropertiesPool devices;
            g_Pool->GetSelected(&devices, wxT("GenericDescription==RDM Device"));
            for (pqObjectWithProperties* o : devices)
                if (tbRdmDevice* device = dynamic_cast<tbRdmDevice*>(o))
                    device->SendIdentify(false, 10000);
        }
        if (tbToolBarEntry* e = m_ToolBar->FindButton(6021))
            e->m_OnColour = GetGreyColour();
        m_ToolBar->MarkDirty();
        return;
    }
    m_DialogList.Add(new pqMessageDialog(this, ID_HIGHLIGHT_QUESTION, _("Warning!"),
                                         _("Are you sure you want to turn on highlight?\nAll selected fixtures will highlight when "
                                           "hightlight is active"),
                                         wxYES | wxNO, nullptr),
                     true);
}

// RDM off on every native node of the show: the tool bar's switch and the
// preferences written with "RDM Disabled" send the same request.
void tbMainFrame::DisableRdmOnNodes()
{
    for (pqObjectWithProperties* o : NetworkItems())
        if (tbRVTNode* node = AsNativeNode(o))
        {
            // The port array is built first so that a node with no ports is skipped rather than
            // sent a disable.
            node->BuildPortArray();
            if (!node->m_PortArray.empty())
                node->DisableRdm();
        }
}

void tbMainFrame::OnEnableRdm(wxCommandEvent&)
{
    // The command toggles: with RDM on it turns it off on the nodes; otherwise it turns it on
    // everywhere.
    if (g_RdmEnabled)
    {
        DisableRdmOnNodes();
        g_RdmEnabled = false;
    }
    else
    {
        // The network items are gathered once and walked after the question dialog is queued.
        const pqObjectWithPropertiesPool items = NetworkItems();
        g_RdmEnabled = true;
        // The offer to create an RDM Device List is queued only when the AUI manager holds none.
        if (!FindRdmDeviceList(&m_AuiManager))
            m_DialogList.Add(new pqMessageDialog(this, ID_RDM_LIST_QUESTION, _("Hmmm.."),
                                                 _("To see the discovered RDM Devices you need to have a RDM Device List. Should I "
                                                   "create this list?"),
                                                 wxYES | wxNO, GetLogoMedium()),
                             true);
        // Native nodes enable RDM themselves; any other network item gets a TOD request instead.
        for (pqObjectWithProperties* o : items)
        {
            if (tbRVTNode* node = AsNativeNode(o))
                node->EnableRdm();
            else
                SendTodRequest(dynamic_cast<tbNetworkItem*>(o));
        }
    }
    // The title and the buttons follow at the next once-a-second duty.
    m_ToolBar->MarkDirty();
}

void tbMainFrame::OnRdmDiscovery(wxCommandEvent&)
{
    // Full discovery, while the next command runs the additional (non-full) pass.
    RunDiscovery(this, true);
}

void tbMainFrame::OnRdmAdditionalDiscovery(wxCommandEvent&)
{
    RunDiscovery(this, false);
}

void tbMainFrame::OnCaptureScene(wxCommandEvent&)
{
    tbSceneWizard::Record(this, nullptr, tbSceneWizard::CHOICE_ALL);
}

void tbMainFrame::OnAddTool(wxCommandEvent&)
{
    // The tool bar itself handles adding a tool.
    m_ToolBar->OnAddTool();
}
