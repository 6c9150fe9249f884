#include "common/NetworkItems/NetworkItem.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbNetworkItem, pqCanvasObjectWithProperties);

tbNetworkItem::tbNetworkItem()
{
    SetXmlName(wxT("NetworkItem"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Network Item"));
    AddProperty(&m_Description);
    m_ItemType.Init(this, wxT("Item Type"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Unknown"));
    AddProperty(&m_ItemType);
}

void ProcessArtPollReply(const uint8_t* reply, uint32_t sender)
{
    (void)reply;
    (void)sender;
}

void PollAllNodes(pqObjectWithPropertiesPool& items)
{
    (void)items;
}
