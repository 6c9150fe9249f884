#include "common/ShowFile/ShowImport.h"

#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Object/Pool.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
using Renumbered = std::unordered_map<std::uint32_t, std::uint32_t>;

// The number an object's element holds, read the way its loader reads it
// before the number moves on to a free one (a new scene or group starts at 1).
std::uint32_t FileNumber(wxXmlNode* element, const pqUIntProperty& id)
{
    pqUIntProperty probe;
    probe.Init(nullptr, wxT("ID"), wxPG_LABEL_STRING, 0, 1);
    probe.SetRange(id.GetMin(), id.GetMax());
    for (wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != id.GetCategory())
            continue;
        wxString text;
        for (const wxXmlAttribute* a = c->GetAttributes(); a; a = a->GetNext())
            if (a->GetName() == id.GetXmlName())
            {
                text = a->GetValue();
                break;
            }
        probe.SetValueFromVariant(wxVariant(text));
        break;
    }
    return probe.GetValue();
}

// The elements of the taken sections of that name, in document order.
std::vector<wxXmlNode*> Elements(wxXmlNode* root, const wxArrayString& taken, const wxString& section, const wxString& name)
{
    std::vector<wxXmlNode*> elements;
    if (taken.Index(section) == wxNOT_FOUND)
        return elements;
    for (wxXmlNode* s = root->GetChildren(); s; s = s->GetNext())
        if (s->GetType() == wxXML_ELEMENT_NODE && s->GetName() == section)
            for (wxXmlNode* e = s->GetChildren(); e; e = e->GetNext())
                if (e->GetType() == wxXML_ELEMENT_NODE && e->GetName() == name)
                    elements.push_back(e);
    return elements;
}

// File number -> number in the show, for the objects of one kind the import
// added (their loader adds one per element, in document order). A number the
// file gives twice names its first object, as it would in that show. When
// the objects and elements do not pair up, nothing is mapped.
template <class T>
Renumbered MapNumbers(const std::vector<wxXmlNode*>& elements, const std::vector<T*>& added)
{
    Renumbered numbers;
    if (elements.size() != added.size())
        return numbers;
    for (size_t i = 0; i < added.size(); ++i)
        numbers.emplace(FileNumber(elements[i], added[i]->m_Id), added[i]->GetId());
    return numbers;
}

void Follow(pqUIntProperty& reference, const Renumbered& numbers)
{
    const auto found = numbers.find(reference.GetValue());
    if (found != numbers.end() && found->second != found->first)
        reference.SetValue(found->second);
}
}  // namespace

const std::vector<tbImportBox>& tbShowImport::GetBoxes()
{
    static const std::vector<tbImportBox> boxes = {
        {wxT("Universes"), wxT("Universes")}, {wxT("Network Items"), wxT("NetworkItems")},
        {wxT("Fixtures"), wxT("Fixtures")},   {wxT("Groups"), wxT("Groups")},
        {wxT("Layouts"), wxT("Layouts")},     {wxT("Tools"), wxT("Tools")},
        {wxT("Scenes"), wxT("Scenes")},       {wxT("DrawObjects"), wxT("DrawObjects")},
    };
    return boxes;
}

tbShowReadResult tbShowImport::Import(const wxString& path, tbShowContext& context, const wxArrayString& sections)
{
    tbShowReadResult read = tbShowFileReader::Read(path, true);
    if (!read.Ok())
        return read;
    // Only sections that have a box, whatever the caller names.
    wxArrayString taken;
    for (const tbImportBox& box : GetBoxes())
        if (sections.Index(box.m_Section) != wxNOT_FOUND)
            taken.Add(box.m_Section);
    tbShowContext import = context;
    import.m_Sections = &taken;
    import.m_Progress = nullptr;
    std::unordered_set<pqObjectWithProperties*> before;
    if (context.m_Pool)
        for (pqObjectWithProperties* o : context.m_Pool->GetList())
            before.insert(o);
    // What the library does not know stays in the imported file: the open
    // show keeps only what its own file held.
    import.m_KeptFixtures = nullptr;
    {
        // Images are stored relative to the folder of the file they come from.
        wxFileName file(path);
        file.MakeAbsolute();
        pqDrawObjectImage::ReadFolderScope folder(file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
        tbShowFileReader::Load(read.m_Document->GetRoot(), import);
    }
    if (context.m_Pool)
        FollowRenumbering(read.m_Document->GetRoot(), taken, *context.m_Pool, before);
    read.m_Document.reset();
    return read;
}

void tbShowImport::FollowRenumbering(wxXmlNode* root, const wxArrayString& taken, pqPool& pool,
                                     const std::unordered_set<pqObjectWithProperties*>& before)
{
    std::vector<tbScene*> scenes;
    std::vector<tbGroup*> groups;
    std::vector<tbToolObject*> tools;
    for (pqObjectWithProperties* o : pool.GetList())
    {
        if (before.count(o))
            continue;
        if (auto* scene = dynamic_cast<tbScene*>(o))
            scenes.push_back(scene);
        else if (auto* group = dynamic_cast<tbGroup*>(o))
            groups.push_back(group);
        else if (auto* tool = dynamic_cast<tbToolObject*>(o))
            tools.push_back(tool);
    }
    if (tools.empty())
        return;
    const Renumbered sceneNumbers = MapNumbers(Elements(root, taken, wxT("Scenes"), wxT("Scene")), scenes);
    const Renumbered groupNumbers = MapNumbers(Elements(root, taken, wxT("Groups"), wxT("Group")), groups);
    for (tbToolObject* tool : tools)
    {
        Follow(tool->m_SceneId, sceneNumbers);
        // The select number names a group only for these; else a fixture ID,
        // which an import never changes.
        if (tool->m_ToolType.GetValue() == tbToolObject::TOOL_GROUP_SELECT ||
            tool->m_SelectType.GetValue() == tbToolObject::SELECT_GROUP)
            Follow(tool->m_SelectNr, groupNumbers);
    }
}
