#include "common/NetworkItems/RVTNode.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNode, tbNetworkItem);
