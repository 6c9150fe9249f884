#pragma once
// Stand-in of the RDM code's Art-Net entry points, called on the Art-Net
// receive thread for every ArtTodData and ArtRdm. The RDM work replaces it.
#include <cstdint>

void HandleArtTodData(const uint8_t* packet, uint32_t length, uint32_t sender);
void HandleArtRdm(const uint8_t* packet, uint32_t length, uint32_t sender);
