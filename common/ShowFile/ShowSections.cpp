// The sections of the show file, in file order. A kind of object that is
// saved in the show adds its row here: section element, the filter text that
// picks its objects from the pool, their order, the progress step of the open
// and the reader that makes the objects again.
#include "common/ShowFile/ShowFile.h"

#include "Library/Canvas/DrawObject.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "common/PropertyGridWithPool.h"

#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/VLAN.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/xml/xml.h>

namespace
{
// Universes check their type and ID range and rebuild the universe list.
void ReadUniverses(wxXmlNode* s, tbShowContext& c) { tbUniverse::LoadUniverses(s, c.m_Pool); }
void ReadNetworkItems(wxXmlNode* s, tbShowContext& c) { LoadNetworkItemsFromXml(s, false, c.m_Pool); }
// Fixtures the library does not know are kept as they stand, with one message.
void ReadFixtures(wxXmlNode* s, tbShowContext& c) { tbFixture::LoadFixtures(s, c.m_Pool, c.m_KeptFixtures); }
// The fixtures of the pool by kind and ID, then the kept ones unchanged.
void WriteFixtures(wxXmlNode* s, tbShowContext& c)
{
    if (c.m_Pool)
    {
        pqObjectWithPropertiesPool objects;
        c.m_Pool->GetFiltered(&objects, wxT("GenericDescription==Fixture"));
        pqObjectWithProperties::SaveSortedObjectsToXml(s, objects, wxT("GenericDescription,GenericID"), true);
    }
    if (!c.m_KeptFixtures || c.m_KeptFixtures->empty())
        return;
    wxXmlNode* last = s->GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    for (const std::unique_ptr<wxXmlNode>& kept : *c.m_KeptFixtures)
    {
        auto* copy = new wxXmlNode(*kept);
        if (last)
            s->InsertChildAfter(copy, last);
        else
            s->AddChild(copy);
        last = copy;
    }
}
void ReadGroups(wxXmlNode* s, tbShowContext& c) { tbGroup::LoadGroups(s, c.m_Pool); }
void ReadScenes(wxXmlNode* s, tbShowContext& c) { tbScene::LoadScenes(s, c.m_Pool); }
void ReadTools(wxXmlNode* s, tbShowContext& c) { tbToolObject::LoadToolsFromXml(s, c.m_ToolBar, c.m_Pool); }
// Last in the file: the switches whose ports link to them are read already.
void ReadVlans(wxXmlNode* s, tbShowContext& c) { tbVLAN::LoadAll(s, c.m_Pool); }

// Connections find the universes, network items and fixtures read before them.
void ReadDrawObjects(wxXmlNode* s, tbShowContext& c) { pqDrawObject::CreateFromXml(s, c.m_Pool, g_PropertyGrid); }
void WriteDrawObjects(wxXmlNode* s, tbShowContext& c)
{
    if (!c.m_Pool)
        return;
    pqObjectWithPropertiesPool objects;
    c.m_Pool->GetFiltered(&objects, wxT("GenericDescription==Draw Object"));
    // An image's file is stored relative to the folder the show goes to now.
    for (pqObjectWithProperties* o : objects)
        if (auto* image = dynamic_cast<pqDrawObjectImage*>(o))
            image->RebaseFile(c.m_ShowFolder);
    pqObjectWithProperties::SaveObjectsToXml(s, objects);
}

void ReadLayouts(wxXmlNode* s, tbShowContext& c)
{
    if (c.m_LoadLayouts)
        c.m_LoadLayouts(s);
}
void ApplyCurrentLayout(wxXmlNode* s, tbShowContext& c)
{
    if (c.m_ApplyCurrentLayout)
        c.m_ApplyCurrentLayout(s);
}
void WriteCurrentLayout(wxXmlNode* s, tbShowContext& c)
{
    if (c.m_SaveCurrentLayout)
        c.m_SaveCurrentLayout(s);
}
}  // namespace

const std::vector<tbShowSection>& tbGetShowSections()
{
    // clang-format off
    static const std::vector<tbShowSection> sections = {
        // section             objects in the pool                    order                                   progress                          reader              writer
        {wxT("Universes"),     wxT("GenericDescription==Universe"),     nullptr,                                 10, "Loading Universes",      ReadUniverses,      nullptr},
        {wxT("NetworkItems"),  wxT("GenericDescription==Network Item"), nullptr,                                 20, "Loading Network Items",  ReadNetworkItems,   nullptr},
        {wxT("Fixtures"),      wxT("GenericDescription==Fixture"),      wxT("GenericDescription,GenericID"),      30, "Loading Fixtures",       ReadFixtures,       WriteFixtures},
        {wxT("Groups"),        wxT("GenericDescription==Group"),        wxT("GenericDescription,GenericGroupID"), 60, "Loading Groups",         ReadGroups,         nullptr},
        {wxT("Scenes"),        wxT("GenericDescription==Scene"),        nullptr,                                 70, "Loading Scenes",         ReadScenes,         nullptr},
        {wxT("DrawObjects"),   wxT("GenericDescription==Draw Object"),  nullptr,                                 -1, "",                       ReadDrawObjects,    WriteDrawObjects},
        {wxT("Tools"),         wxT("GenericDescription==Tool"),         nullptr,                                 75, "Loading Tools",          ReadTools,          nullptr},
        {wxT("Layouts"),       wxT("GenericDescription==Layout"),       nullptr,                                 80, "Loading Layouts",        ReadLayouts,        nullptr},
        {wxT("CurrentLayout"), nullptr,                                 nullptr,                                 90, "Loading Current Layout", ApplyCurrentLayout, WriteCurrentLayout},
        {wxT("VLANs"),         wxT("GenericDescription==VLAN"),         nullptr,                                 -1, "",                       ReadVlans,          nullptr},
    };
    // clang-format on
    return sections;
}
