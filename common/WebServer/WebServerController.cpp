#include "common/WebServer/WebServerController.h"

#include "Library/Object/DebugPrint.h"

void tbWebServerController::SetPort(int port)
{
    // No HTTP server yet: the port is kept for it, nothing listens.
    m_Port = port;
    DebugPrint(wxT("Starting WebServer..\n"));
}
