#pragma once
// The plain list of RDM devices that ports, network items and model records
// keep beside the pool; it never owns the devices.
#include <vector>

class tbRdmDevice;

typedef std::vector<tbRdmDevice*> tbRdmDeviceList;
