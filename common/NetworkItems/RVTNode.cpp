#include "common/NetworkItems/RVTNode.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNode, tbNetworkItem);

tbRVTNode::tbRVTNode()
{
    // A native node has a device ID: a visible, saved row.
    m_IsNativeNode = true;
    m_Id.SetFlags(pqPROPERTY_KEY);
}
