#include "common/TembraObjects/Fixture.h"

#include "common/NetworkItems/NetworkItem.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/PropertyGridWithPool.h"

#include <wx/intl.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbFixture, pqCanvasObjectWithProperties);

tbFixture::tbFixture()
{
    SetXmlName(wxT("Fixture"));
    SetOwner(g_PropertyGrid);
    // No undo controller yet: a fixture made only to learn the class's columns
    // or as a wizard's template may outlive the frame's controller. The makers
    // of show fixtures attach it (AttachToShow).
    for (int& index : m_ParameterIndexes)
        index = -1;

    m_Position.Init(this, wxT("Position"), false, 0);
    SetSize(false, 50, 50);
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_SERIES, 1);
    m_Id.SetRange(kMinId, kMaxId);
    AddProperty(&m_Id);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY, _("New Fixture"));
    AddProperty(&m_Name);
    m_Location.Init(this, wxT("Location"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Location);
    m_Note.Init(this, wxT("Note"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Note);
    m_Info.Init(this, wxT("Info"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Info);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Fixture"));
    AddProperty(&m_Description);
    m_Manufacturer.Init(this, wxT("Manufacturer"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, wxT("Manufacturer"));
    AddProperty(&m_Manufacturer);
    m_Type.Init(this, wxT("Type"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, wxT("Type"));
    AddProperty(&m_Type);
    m_Mode.Init(this, wxT("Mode"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY);
    AddProperty(&m_Mode);
    wxPGChoices states;
    states.Add(wxT("Idle"), 0);
    states.Add(wxT("Controlled"), 1);
    states.Add(wxT("Locked"), 2);
    states.Add(wxT("Running Test"), 4);
    states.Add(wxT("Highlight"), 8);
    states.Add(wxT("Running Macro"), 16);
    m_Status.Init(this, wxT("Status"), states, wxPG_LABEL_STRING, pqPROPERTY_READONLY | pqPROPERTY_NOT_SAVED | pqPROPERTY_KEY, 0);
    AddProperty(&m_Status);

    m_PlanView.Init(this, wxT("Plan view"));
    AddProperty(&m_PlanView);
    m_Colour.Init(this, wxT("Color"), wxPG_LABEL_STRING, 0, wxColour(150, 150, 150));
    AddProperty(&m_Colour);
}

void tbFixture::AttachToShow() { SetUndoController(g_UndoController); }

void tbFixture::SetLibraryFixture(tbLibFixture* libFixture)
{
    if (!libFixture)
        return;
    m_LibFixture = libFixture;
    m_Patch.Create(libFixture->GetCellNames(), libFixture->GetCellChannelCounts());
    CopyParameterIndexes();
}

void tbFixture::SetColour(tbLibFixture* libFixture)
{
    if (libFixture)
        m_Colour.SetColour(libFixture->m_Colour);
}

void tbFixture::RefreshPatch() { CopyParameterIndexes(); }

void tbFixture::CopyParameterIndexes()
{
    if (!m_LibFixture)
        return;
    const tbLibFixture& l = *m_LibFixture;
    const int indexes[10] = {l.m_IntensityIndex, l.m_PanIndex, l.m_TiltIndex, l.m_CyanIndex, l.m_MagentaIndex,
                             l.m_YellowIndex,    l.m_RedIndex, l.m_GreenIndex, l.m_BlueIndex, l.m_WhiteIndex};
    for (int i = 0; i < 10; ++i)
        m_ParameterIndexes[i] = indexes[i];
}

void tbFixture::CopyFrom(tbFixture* source, int offset, int baseId)
{
    if (!source)
        return;
    m_Manufacturer.SetValue(source->m_Manufacturer.GetValue());
    m_Type.SetValue(source->m_Type.GetValue());
    m_Mode.SetValue(source->m_Mode.GetValue());
    m_Description.SetValue(source->m_Description.GetValue());
    m_Location.SetValue(source->m_Location.GetValue());
    m_Name.SetValue(source->m_Name.GetValue());
    // "ID" is not unique in the pool: a batch's IDs stay consecutive.
    m_Id.SetValue(std::uint32_t(baseId != 0 ? baseId + offset : int(source->m_Id.GetValue()) + offset));
    m_Colour.SetColour(source->m_Colour.GetColour());
    m_Status.SetValue(source->m_Status.GetValue());
    SetLibraryFixture(source->m_LibFixture);
}

tbFixture::~tbFixture()
{
    if (tbNetworkItem* item = m_PartnerItem)
    {
        m_PartnerItem = nullptr;
        item->UnlinkPartner();
    }
}

void tbFixture::LinkPartner(tbNetworkItem* item)
{
    if (m_PartnerItem && m_PartnerItem != item)
        m_PartnerItem->UnlinkPartner();
    if (item)
        item->LinkPartner(this);
}
