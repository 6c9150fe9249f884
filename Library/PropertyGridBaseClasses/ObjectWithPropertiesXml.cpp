// The XML form of objects with properties: one element per object, one child
// element per category, one attribute per property.
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/xml/xml.h>

void pqObjectWithProperties::SaveToXml(wxXmlNode* parent)
{
    // A node made with a parent goes first among the parent's children, so
    // the runs of one category are written from the last to the first.
    wxXmlNode* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, m_XmlName);
    SaveExtraXml(element);

    std::vector<pqProperty*> props;
    props.reserve(m_Properties.GetCount());
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
        props.push_back(node->GetData());

    size_t runEnd = props.size();
    while (runEnd > 0)
    {
        size_t runStart = runEnd - 1;
        while (runStart > 0 && props[runStart - 1]->GetCategory() == props[runEnd - 1]->GetCategory())
            --runStart;

        wxXmlNode* categoryElement = nullptr;
        for (size_t i = runStart; i < runEnd; ++i)
        {
            pqProperty* p = props[i];
            if (p->IsCategory())
            {
                categoryElement = new wxXmlNode(element, wxXML_ELEMENT_NODE, p->GetCategory());
                continue;
            }
            if (p->HasFlag(pqPROPERTY_NOT_SAVED))
                continue;
            if (p->GetCategory().empty())
                p->SaveToXml(element);
            else if (categoryElement)
                p->SaveToXml(categoryElement);
            // A run without its category property has no element to hold it.
        }
        runEnd = runStart;
    }
}

void pqObjectWithProperties::LoadFromXml(wxXmlNode* element)
{
    if (!element)
        return;
    for (auto node = m_Properties.GetFirst(); node; node = node->GetNext())
    {
        pqProperty* p = node->GetData();
        if (p->IsCategory() || p->HasFlag(pqPROPERTY_NOT_SAVED))
            continue;
        if (p->GetCategory().empty())
        {
            // Written onto the object's element; read back from there when present.
            if (element->HasAttribute(p->GetXmlName()))
                p->LoadFromXml(element);
            continue;
        }
        bool found = false;
        for (wxXmlNode* child = element->GetChildren(); child && !found; child = child->GetNext())
            found = child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == p->GetCategory();
        if (found)
            p->LoadFromXml(element);
    }
    LoadExtraXml(element);
}

void pqObjectWithProperties::SaveObjectsToXml(wxXmlNode* parent, pqObjectWithPropertiesPool& objects)
{
    for (auto node = objects.GetLast(); node; node = node->GetPrevious())
        node->GetData()->SaveToXml(parent);
}

#include "Library/Object/SortedPool.h"

void pqObjectWithProperties::SaveSortedObjectsToXml(wxXmlNode* parent, pqObjectWithPropertiesPool& objects,
                                                    const wxString& sortKeys, bool continuing)
{
    if (objects.IsEmpty())
        return;
    // A temporary sorted pool without listeners puts the objects in order; it
    // never owns them.
    pqSortedPool sorted(sortKeys, 2147483647);
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
        sorted.Add(node->GetData(), true, continuing);
    pqObjectWithPropertiesPool* list = &sorted.GetList();
    for (auto node = list->GetLast(); node; node = node->GetPrevious())
        node->GetData()->SaveToXml(parent);
}
