// What the RDM device leaves to the work that follows it: the connection
// test steps, the refresh of the selected devices, discovery on the nodes
// and the ArtTodRequest. They only count that they were asked for.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"

int tbRdmDevice::ms_DiscoveryRuns = 0;
bool tbRdmDevice::ms_LastDiscoveryFull = false;
bool tbRdmDevice::ms_LastDiscoveryFlush = false;
int tbRdmDevice::ms_TodRequests = 0;
int tbRdmDevice::ms_RefreshRuns = 0;

void tbRdmDevice::ConnectionTestStep(int) {}

void tbRdmDevice::RefreshProperties()
{
    ++ms_RefreshRuns;
}

void tbRdmDevice::RunDiscovery(bool full, bool flush)
{
    ++ms_DiscoveryRuns;
    ms_LastDiscoveryFull = full;
    ms_LastDiscoveryFlush = flush;
    DebugPrint(wxT("RDM discovery is not available yet\n"));
}

void SendTodRequest(tbNetworkItem*)
{
    ++tbRdmDevice::ms_TodRequests;
}
