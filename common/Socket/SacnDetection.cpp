#include "common/Socket/SacnDetection.h"

tbsACNDetection::tbsACNDetection(wxWindow* owner, tbAcnSocket* socket)
    : wxDialog(owner, wxID_ANY, wxT("Detect existing universes")), m_Socket(socket)
{
}
