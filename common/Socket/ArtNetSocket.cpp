#include "common/Socket/ArtNetSocket.h"

#include "common/SettingsDialog.h"

void tbArtNetSocket::SendArtPoll()
{
    if (!m_HasDescriptor)
        return;
    const uint8_t poll[14] = {'A', 'r', 't', '-', 'N', 'e', 't', 0x00,  // id
                              0x00, 0x20,                                // OpPoll (little-endian)
                              0x00, 0x0e,                                // protocol version 14
                              0x00,                                      // flags
                              0x00};                                     // diagnostics priority
    const wxArrayString copy = tbSettingsDialog::ms_BroadcastAddresses.Get();
    SendToList(poll, sizeof(poll), copy);
}
