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
// A test object with a category row, a description and a group number marked unique, saved under
// the XML name "Group".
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
    // Without the pool, the unique flag has no other groups to check against.
    c.groupId.SetPool(&pool);
    // The test expects 3: a holds 1 and b holds 2, so the requested 1 gives way to the next number
    // no group uses.
    EXPECT_EQ(c.groupId.SetValue(1), 3u);
    // Emptied first because the groups, declared after the pool, are destroyed before it.
    pool.Clear(false, false, false);
}

TEST(PoolIntegration, SortedSaveWritesInKeyOrder)
{
    // Descriptions first, then numbers in numeric (not text) order.
    Group a(wxT("Wash"), 10), b(wxT("Spot"), 10), c(wxT("Spot"), 9), d(wxT("Beam"), 100), e(wxT("Spot"), 2);
    pqObjectWithPropertiesPool list;
    for (Group* g : {&a, &b, &c, &d, &e})
        list.Append(g);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Groups"));
    // Each key joins the category name and the property name; the earlier key sorts first.
    pqObjectWithProperties::SaveSortedObjectsToXml(&parent, list, wxT("GenericDescription,GenericGroupID"), false);
    wxString order;
    for (wxXmlNode* n = parent.GetChildren(); n; n = n->GetNext())
        order += n->GetChildren()->GetAttribute(wxT("Description")) + wxT(":") + n->GetChildren()->GetAttribute(wxT("GroupID")) +
                 wxT(" ");
    // Numeric order puts 2 before 9 before 10; text order would put "10" before "2".
    EXPECT_EQ(order, wxT("Beam:100 Spot:2 Spot:9 Spot:10 Wash:10 "));
}
