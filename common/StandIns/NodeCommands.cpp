// Stand-ins of the native node commands that the request protocol reaches:
// the password change start, the connection-test replies and the RDM
// control cascade. They leave with the commands.
#include "common/NetworkItems/RVTNode.h"

void tbRVTNode::ChangePassword(const wxString& oldPassword, const wxString& newPassword)
{
    if (m_IPv4 == 0 || newPassword.utf8_str().length() > tbPASSWORD_MAX_BYTES)
        return;
    m_NewPassword = newPassword;
    SetOperation(tbNODE_PASSWORD, tbNODE_STEP_PASSWORD);
    SendPassword(oldPassword);
}

void tbRVTNode::OnConnectionTestReply(const uint8_t* packet, uint32_t length)
{
    (void)packet;
    (void)length;
}

void tbRVTNode::StepConnectionTest(int elapsedMs)
{
    (void)elapsedMs;
}

void tbRVTNode::SetRdmControl(uint32_t mode, int portIndex)
{
    (void)mode;
    (void)portIndex;
}

int tbRVTNode::FindNextRdmPort(int portIndex)
{
    return portIndex == -2 ? -2 : -1;
}

void tbRVTNode::RestartRdmCycle()
{
    m_RdmCycleCountdown = 5000;
}
