/*
 * Art-Net RDM entry points that take the packet, its length and sender and ignore all three.
 */
#include "common/StandIns/ArtNetRdm.h"

void HandleArtTodData(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    (void)packet;
    (void)length;
    (void)sender;
}

void HandleArtRdm(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    (void)packet;
    (void)length;
    (void)sender;
}
