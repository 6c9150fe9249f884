/*
 * Sends a poll to a copy of the configured broadcast addresses, and only once the socket holds a
 * descriptor.
 */
#include "common/Socket/ArtNetSocket.h"

#include "common/App/SettingsDialog.h"
#include "common/Socket/ArtNetPacket.h"

void tbArtNetSocket::SendArtPoll()
{
    if (!m_HasDescriptor)
        return;
    uint8_t poll[tbArtNet::PollLength];
    tbArtNet::BuildPoll(poll);
    const wxArrayString copy = tbSettingsDialog::ms_BroadcastAddresses.Get();
    SendToList(poll, sizeof(poll), copy);
}
