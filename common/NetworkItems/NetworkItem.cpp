#include "common/NetworkItems/NetworkItem.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbNetworkItem, pqCanvasObjectWithProperties);

tbNetworkItem::tbNetworkItem()
{
    AddProperty(wxT("GenericName"), wxString());
    AddProperty(wxT("GenericDescription"), wxT("Network Item"));
    AddProperty(wxT("GenericItem Type"), wxT("Unknown"));
}

void ProcessArtPollReply(const uint8_t* reply, uint32_t sender)
{
    (void)reply;
    (void)sender;
}

void PollAllNodes(const std::vector<pqObjectWithProperties*>& items)
{
    (void)items;
}
