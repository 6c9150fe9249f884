// The uniqueness rule and the sorted save on the real pools.
#include "Library/Object/Pool.h"
#include "Library/Object/SortedPool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

namespace
{
class Group : public pqObjectWithProperties
{
public:
    Group(const wxString& description, std::uint32_t id)
    {
        generic.Init(this, wxT("Generic"));
        this->description.Init(this, wxT("Description"), wxPG_LABEL_STRING, 0, description);
        groupId.Init(this, wxT("GroupID"), wxPG_LABEL_STRING, pqPROPERTY_UNIQUE, id);
        AddProperty(&generic);
        AddProperty(&this->description);
        AddProperty(&groupId);
        SetXmlName(wxT("Group"));
    }
    pqCategoryProperty generic;
    pqStringProperty description;
    pqUIntProperty groupId;
};
}  // namespace

TEST(PoolIntegration, UniqueGroupNumbersInTheRealPool)
{
    pqPool pool(2147483647);
    Group a(wxT("A"), 1), b(wxT("B"), 2), c(wxT("C"), 0);
    pool.Add(&a);
    pool.Add(&b);
    pool.Add(&c);
    c.groupId.SetPool(&pool);
    EXPECT_EQ(c.groupId.SetValue(1), 3u);
    pool.Clear(false, false, false);
}

TEST(PoolIntegration, SortedSaveWritesInKeyOrder)
{
    Group a(wxT("Wash"), 10), b(wxT("Spot"), 2), c(wxT("Spot"), 1);
    pqObjectWithPropertiesPool list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Groups"));
    pqObjectWithProperties::SaveSortedObjectsToXml(&parent, list, wxT("GenericDescription,GenericGroupID"), false);
    wxString order;
    for (wxXmlNode* n = parent.GetChildren(); n; n = n->GetNext())
        order += n->GetChildren()->GetAttribute(wxT("GroupID")) + wxT(" ");
    // The same order as the sorted pool gives.
    pqSortedPool sorted(wxT("GenericDescription,GenericGroupID"));
    for (auto node = list.GetFirst(); node; node = node->GetNext())
        sorted.Add(node->GetData(), true, false);
    wxString expected;
    for (auto node = sorted.GetList().GetFirst(); node; node = node->GetNext())
        expected += node->GetData()->GetValueText(wxT("GenericGroupID")) + wxT(" ");
    EXPECT_EQ(order, expected);
    EXPECT_EQ(parent.GetChildren()->GetNext()->GetNext()->GetNext(), nullptr);
    sorted.Clear(false, false, false);
}
