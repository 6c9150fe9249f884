/*
 * Exercises the XML save and load of pqObjectWithProperties through small test subclasses. Saving
 * writes one element per object under a given parent: each category property becomes a child
 * element, and the string properties after it become that element's attributes. Dump turns a node
 * tree into a compact string so a whole output can be compared at once. Load tests write with
 * SaveToXml, then edit or hand-build nodes and read them into fresh objects, checking which values
 * change, stay or empty.
 */
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// Fixture with two categories, Generic and Position, each followed by string properties; Scratch
// is flagged not saved, so it must neither be written nor read.
class Item : public pqObjectWithProperties
{
public:
    explicit Item(const wxString& description = wxT("Fixture"), bool extra = false) : m_Extra(extra)
    {
        generic.Init(this, wxT("Generic"));
        desc.Init(this, wxT("Description"), wxPG_LABEL, 0, description);
        id.Init(this, wxT("ID"), wxPG_LABEL, 0, wxT("1"));
        secret.Init(this, wxT("Scratch"), wxPG_LABEL, pqPROPERTY_NOT_SAVED, wxT("s"));
        position.Init(this, wxT("Position"));
        x.Init(this, wxT("x"), wxPG_LABEL, 0, wxT("10"));
        y.Init(this, wxT("y"), wxPG_LABEL, 0, wxT("20"));
        // Adding order decides each string property's category: desc, id and secret fall under
        // generic, while x and y fall under position.
        for (pqProperty* p : std::initializer_list<pqProperty*>{&generic, &desc, &id, &secret, &position, &x, &y})
            AddProperty(p);
        SetXmlName(wxT("Item"));
    }
    // Appends an empty Members child only when the object was built with extra set.
    void SaveExtraXml(wxXmlNode* element) override
    {
        if (m_Extra)
            new wxXmlNode(element, wxXML_ELEMENT_NODE, wxT("Members"));
    }
    // Counts calls so the load test can check that the hook runs once per LoadFromXml.
    void LoadExtraXml(wxXmlNode*) override { ++extraLoads; }

    pqCategoryProperty generic, position;
    pqStringProperty desc, id, secret, x, y;
    int extraLoads = 0;

private:
    bool m_Extra;
};

// Serializes a node without indentation and returns it without the XML declaration line.
wxString Dump(wxXmlNode* node)
{
    wxXmlDocument doc;
    // The document owns its root, so detaching it before the document is destroyed keeps a
    // caller's node, here one on the stack, from being deleted.
    doc.SetRoot(node);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    doc.DetachRoot();
    wxString s = out.GetString();
    // Text after the first newline drops the declaration, and Trim strips trailing whitespace.
    return s.AfterFirst(wxT('\n')).Trim();
}
}  // namespace

TEST(ObjectXml, OneElementWithOneChildPerCategory)
{
    Item item;
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Items"));
    item.SaveToXml(&parent);
    // Scratch is absent from Generic because of its not-saved flag.
    EXPECT_EQ(Dump(&parent), wxT("<Items><Item><Generic Description=\"Fixture\" ID=\"1\"/>"
                                 "<Position x=\"10\" y=\"20\"/></Item></Items>"));
}

TEST(ObjectXml, ExtraChildrenFollowTheCategoriesAndEmptyObjects)
{
    Item item(wxT("Group"), true);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("P"));
    item.SaveToXml(&parent);
    // Members comes after both category elements.
    EXPECT_EQ(Dump(&parent), wxT("<P><Item><Generic Description=\"Group\" ID=\"1\"/>"
                                 "<Position x=\"10\" y=\"20\"/><Members/></Item></P>"));

    struct Bare : pqObjectWithProperties
    {
        Bare() { SetXmlName(wxT("Bare One")); }
        void SaveExtraXml(wxXmlNode* e) override { new wxXmlNode(e, wxXML_ELEMENT_NODE, wxT("Extra")); }
    } bare;
    wxXmlNode p2(wxXML_ELEMENT_NODE, wxT("P"));
    bare.SaveToXml(&p2);
    // The space in the XML name becomes an underscore, and an object with no properties still
    // writes its element and its extras.
    EXPECT_EQ(Dump(&p2), wxT("<P><Bare_One><Extra/></Bare_One></P>"));
}

TEST(ObjectXml, ListsKeepTheirOrderBeforeEarlierChildren)
{
    Item a(wxT("A")), b(wxT("B")), c(wxT("C"));
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("P"));
    // A child present before saving shows where the list's elements are placed.
    new wxXmlNode(&parent, wxXML_ELEMENT_NODE, wxT("Old"));
    pqObjectWithPropertiesPool list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    pqObjectWithProperties::SaveObjectsToXml(&parent, list);
    wxString order;
    for (wxXmlNode* n = parent.GetChildren(); n; n = n->GetNext())
    {
        wxXmlNode* g = n->GetChildren();
        // Each Item's first child is Generic, whose Description is the item's letter, so the run
        // reads A, B, C, then Old.
        order += n->GetName() == wxT("Old") ? wxString(wxT("Old")) : g->GetAttribute(wxT("Description"));
    }
    EXPECT_EQ(order, wxT("ABCOld"));
}

TEST(ObjectXml, LoadMatchesByCategoryAndXmlName)
{
    Item source(wxT("Universe"));
    source.x.SetValue(wxT("-3"));
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("P"));
    source.SaveToXml(&parent);
    wxXmlNode* element = parent.GetChildren();
    // An unsaved property's attribute in the file is never read.
    element->GetChildren()->AddAttribute(wxT("Scratch"), wxT("from file"));
    // A name that matches no property is skipped.
    element->GetChildren()->AddAttribute(wxT("Unknown"), wxT("ignored"));

    Item target;
    target.LoadFromXml(element);
    EXPECT_EQ(target.desc.GetValue(), wxT("Universe"));
    EXPECT_EQ(target.x.GetValue(), wxT("-3"));
    EXPECT_EQ(target.secret.GetValue(), wxT("s"));
    EXPECT_EQ(target.extraLoads, 1);

    // No Position element: x and y stay. A Position without y: y empties.
    wxXmlNode noPosition(wxXML_ELEMENT_NODE, wxT("Item"));
    new wxXmlNode(&noPosition, wxXML_ELEMENT_NODE, wxT("Generic"));
    Item t2;
    t2.LoadFromXml(&noPosition);
    EXPECT_EQ(t2.x.GetValue(), wxT("10"));
    EXPECT_EQ(t2.y.GetValue(), wxT("20"));
    // Generic is present but has no Description, so desc is emptied, while the missing Position
    // left x and y alone.
    EXPECT_EQ(t2.desc.GetValue(), wxT(""));

    wxXmlNode partial(wxXML_ELEMENT_NODE, wxT("Item"));
    auto* pos = new wxXmlNode(&partial, wxXML_ELEMENT_NODE, wxT("Position"));
    pos->AddAttribute(wxT("x"), wxT("5"));
    Item t3;
    t3.LoadFromXml(&partial);
    EXPECT_EQ(t3.x.GetValue(), wxT("5"));
    EXPECT_EQ(t3.y.GetValue(), wxT(""));
    // With no Generic element, desc keeps its constructor value.
    EXPECT_EQ(t3.desc.GetValue(), wxT("Fixture"));
}

TEST(ObjectXml, PropertiesBeforeAnyCategoryRoundTrip)
{
    struct Loose : pqObjectWithProperties
    {
        Loose()
        {
            // Top comes before any category, so it is written on the object element itself, with
            // its space turned into an underscore.
            top.Init(this, wxT("Top Name"), wxPG_LABEL, 0, wxT("t"));
            cat.Init(this, wxT("Generic"));
            d.Init(this, wxT("Description"), wxPG_LABEL, 0, wxT("d"));
            AddProperty(&top);
            AddProperty(&cat);
            AddProperty(&d);
            SetXmlName(wxT("Loose"));
        }
        pqStringProperty top, d;
        pqCategoryProperty cat;
    } a, b;
    a.top.SetValue(wxT("written"));
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("P"));
    a.SaveToXml(&parent);
    EXPECT_EQ(Dump(&parent), wxT("<P><Loose Top_Name=\"written\"><Generic Description=\"d\"/></Loose></P>"));
    b.LoadFromXml(parent.GetChildren());
    EXPECT_EQ(b.top.GetValue(), wxT("written"));

    // Without the attribute the value stays.
    wxXmlNode bare(wxXML_ELEMENT_NODE, wxT("Loose"));
    // This differs from a category element that lacks an attribute, which empties the value.
    b.LoadFromXml(&bare);
    EXPECT_EQ(b.top.GetValue(), wxT("written"));
}

// Labels and category names with characters no XML name may hold still give
// a show that reads back, also for a property filed in with
// AddPropertyToCategory.
TEST(ObjectXml, OddLabelsAndCategoriesReadBack)
{
    struct Odd : pqObjectWithProperties
    {
        Odd()
        {
            // These labels hold spaces, ampersands, slashes, parentheses, angle brackets or a
            // leading digit, none of which an XML name may hold as written.
            net.Init(this, wxT("Art-Net & sACN"));
            fade.Init(this, wxT("Fade In/Out"));
            rate.Init(this, wxT("Rate (Hz)"));
            value.Init(this, wxT("1st Value"));
            added.Init(this, wxT("Merge <HTP>"));
            for (pqProperty* p : std::initializer_list<pqProperty*>{&net, &fade, &rate, &value})
                AddProperty(p);
            // Placed by the category's label rather than by adding order.
            AddPropertyToCategory(&added, wxT("Art-Net & sACN"));
            SetXmlName(wxT("Odd/Item"));
        }
        pqCategoryProperty net, rate;
        pqStringProperty fade, value, added;
    };
    Odd written;
    written.fade.SetValue(wxT("2s"));
    written.value.SetValue(wxT("44"));
    written.added.SetValue(wxT("on"));

    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Show")));
    written.SaveToXml(doc.GetRoot());
    wxStringOutputStream out;
    // Unlike Dump, this keeps the declaration, so the text can be parsed again.
    ASSERT_TRUE(doc.Save(out));

    wxStringInputStream in(out.GetString());
    wxXmlDocument read;
    // On failure, the written text is printed to show which name broke the parse.
    ASSERT_TRUE(read.Load(in)) << out.GetString();
    ASSERT_TRUE(read.GetRoot()->GetChildren());
    Odd loaded;
    // The object's element is the first child of the Show root.
    loaded.LoadFromXml(read.GetRoot()->GetChildren());
    EXPECT_EQ(loaded.fade.GetValue(), wxT("2s"));
    EXPECT_EQ(loaded.value.GetValue(), wxT("44"));
    EXPECT_EQ(loaded.added.GetValue(), wxT("on")) << out.GetString();
    // The added property sits in its category's run, under its element.
    EXPECT_EQ(loaded.added.GetCategory(), loaded.net.GetCategory());
}
