#include "common/TembraObjects/Fixture.h"

#include "common/NetworkItems/NetworkItem.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbFixture, pqCanvasObjectWithProperties);

tbFixture::tbFixture()
{
    SetXmlName(wxT("Fixture"));
    m_Position.Init(this, wxT("Position"), false, 0);
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_ID.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_KEY, 0);
    AddProperty(&m_ID);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Fixture"));
    AddProperty(&m_Description);
}

tbFixture::~tbFixture()
{
    if (tbNetworkItem* item = m_PartnerItem)
    {
        m_PartnerItem = nullptr;
        item->UnlinkPartner();
    }
}
