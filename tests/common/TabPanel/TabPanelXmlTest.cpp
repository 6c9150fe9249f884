// The "TabbedPanel" element: written and read back without any window.
#include "common/MainFrame/Layout.h"
#include "common/TabPanel/TabPanel.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// The element as the file would hold it, attributes in order.
wxString Text(wxXmlNode* element)
{
    // The element is lent to a throwaway document only for saving, and detached again so the
    // document's destructor does not free a node the caller still owns.
    wxXmlDocument doc;
    doc.SetRoot(element);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    doc.DetachRoot();
    wxString text = out.GetString();
    // The declaration ends at the first '>', so everything after it is the element itself.
    return text.AfterFirst('>').Trim(false).Trim(true);  // without the declaration
}

std::unique_ptr<tbTabInfo> Tab(const wxString& type, const wxString& name)
{
    auto tab = std::make_unique<tbTabInfo>();
    tab->Type = type;
    tab->Name = name;
    return tab;
}

// The document owns the parsed tree, so the returned root lives only as long as doc. A failed load
// is a non-fatal expectation, so callers still check the root for null.
wxXmlNode* Parse(const wxString& xml, wxXmlDocument& doc)
{
    wxStringInputStream in(xml);
    EXPECT_TRUE(doc.Load(in));
    return doc.GetRoot();
}
}  // namespace

// Everything a panel record holds is written, compared byte for byte, then read back into a fresh
// record.
TEST(TabPanelXml, PanelWritesAuiInfoThenTabsInOrderAndReadsBackTheSame)
{
    tbTabPanelInfo panel;
    panel.Name = wxT("1");
    panel.SelectedTab = 2;
    panel.Floating = true;
    panel.DisplayNr = -1;
    panel.PositionX = -40;
    panel.PositionY = 22;
    panel.SizeX = 640;
    panel.SizeY = 480;
    auto list = Tab(wxT("tbFilterList"), wxT("Fixtures"));
    list->Filter = wxT("GenericDescription==Fixture");
    // There are three columns, each label paired with the width at the same index.
    for (const wxChar* label : {wxT("X"), wxT("Y"), wxT("Z")})
        list->ColumnLabels.Add(label);
    list->ColumnWidths.Add(100);
    list->ColumnWidths.Add(200);
    list->ColumnWidths.Add(50);
    // History is never written, so it reads back empty.
    list->History.Add(wxT("not saved"));
    panel.Tabs.push_back(std::move(list));
    auto plan = Tab(wxT("tbFilterCanvas"), wxT("Plan"));
    // Canvas numbers are written with two decimals: -40 becomes "-40.00", and 0.333 becomes
    // "0.33", which is why 0.33f comes back.
    plan->PositionX = -40;
    plan->PositionY = 1.5;
    plan->Zoom = 0.333f;
    plan->GridSize = 50;
    plan->Options = 5;
    panel.Tabs.push_back(std::move(plan));
    auto universe = Tab(wxT("tbUniverseCanvas"), wxT("U 7"));
    // The universe tab's fields are written under the attribute names Universe_ID and
    // Universe_Type.
    universe->UniverseID = 7;
    universe->UniverseType = 1;
    universe->Zoom = 1.5f;
    universe->Options = 3;
    panel.Tabs.push_back(std::move(universe));
    // A fixture canvas with no settings still writes its Options, as "0".
    panel.Tabs.push_back(Tab(wxT("tbFilterFixtureCanvas"), wxT("Params")));

    // The element is created on the heap because Text only borrows it; the delete at the end frees
    // it together with every child that was written.
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("TabbedPanel"));
    tbTabPanel::SaveTabPanelInfoXml(panel, element);
    // Attributes follow the order Name, Filter, Type, then those of the tab's type. Columns come
    // out in reverse (Z, Y, X), yet they read back as X, Y, Z, so reading reverses them again.
    EXPECT_EQ(Text(element).utf8_string(),
              std::string("<TabbedPanel><AuiInfo Name=\"1\" SelectedTab=\"2\" Floating=\"1\" DisplayNr=\"-1\" PositionX=\"-40\" "
                  "PositionY=\"22\" SizeX=\"640\" SizeY=\"480\"/><Tabs>"
                  "<TabInfo Name=\"Fixtures\" Filter=\"GenericDescription==Fixture\" Type=\"tbFilterList\">"
                  "<Column Name=\"Z\" Size=\"50\"/><Column Name=\"Y\" Size=\"200\"/><Column Name=\"X\" Size=\"100\"/></TabInfo>"
                  "<TabInfo Name=\"Plan\" Filter=\"\" Type=\"tbFilterCanvas\" PositionX=\"-40.00\" PositionY=\"1.50\" Zoom=\"0.33\" "
                  "GridSize=\"50.00\" Options=\"5\"/>"
                  "<TabInfo Name=\"U 7\" Filter=\"\" Type=\"tbUniverseCanvas\" Universe_ID=\"7\" Universe_Type=\"1\" Zoom=\"1.50\" "
                  "Options=\"3\"/>"
                  "<TabInfo Name=\"Params\" Filter=\"\" Type=\"tbFilterFixtureCanvas\" Options=\"0\"/></Tabs></TabbedPanel>"));

    tbTabPanelInfo back;
    tbTabPanel::LoadTabPanelInfoXml(back, element);
    EXPECT_EQ(back.Name, wxT("1"));
    EXPECT_EQ(back.SelectedTab, 2);
    EXPECT_TRUE(back.Floating);
    EXPECT_EQ(back.DisplayNr, -1);
    EXPECT_EQ(back.PositionX, -40);
    EXPECT_EQ(back.SizeY, 480);
    ASSERT_EQ(back.Tabs.size(), 4u);
    const tbTabInfo& l = *back.Tabs[0];
    EXPECT_EQ(l.Filter, wxT("GenericDescription==Fixture"));
    ASSERT_EQ(l.ColumnLabels.size(), 3u);
    ASSERT_EQ(l.ColumnWidths.size(), 3u);
    EXPECT_EQ(l.ColumnLabels[0], wxT("X"));
    EXPECT_EQ(l.ColumnWidths[0], 100);
    EXPECT_EQ(l.ColumnLabels[2], wxT("Z"));
    EXPECT_EQ(l.ColumnWidths[2], 50);
    EXPECT_TRUE(l.History.empty());
    const tbTabInfo& p = *back.Tabs[1];
    EXPECT_DOUBLE_EQ(p.PositionX, -40.0);
    EXPECT_DOUBLE_EQ(p.PositionY, 1.5);
    // The saved text "0.33" is what reads back, not the 0.333 that was set.
    EXPECT_FLOAT_EQ(p.Zoom, 0.33f);
    EXPECT_EQ(p.Options, 5);
    EXPECT_EQ(back.Tabs[2]->UniverseID, 7u);
    EXPECT_EQ(back.Tabs[2]->UniverseType, 1);
    EXPECT_EQ(back.Tabs[3]->Name, wxT("Params"));
    delete element;
}

// The one width sits on A. B has none, so it is saved and read back as 0, giving two labels and
// two widths.
TEST(TabPanelXml, ColumnWidthsMissingBesideTheirLabelsAreWrittenAsZero)
{
    // Labels and widths must go in step; a short width list must neither be
    // read past its end nor shift the widths onto other columns.
    tbTabInfo tab;
    tab.Type = wxT("tbFilterList");
    tab.ColumnLabels.Add(wxT("A"));
    tab.ColumnLabels.Add(wxT("B"));
    tab.ColumnWidths.Add(80);
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("TabInfo"));
    tbTabPanel::SaveTabInfoXml(tab, &element);
    tbTabInfo back;
    tbTabPanel::LoadTabInfoXml(back, &element);
    ASSERT_EQ(back.ColumnLabels.size(), 2u);
    ASSERT_EQ(back.ColumnWidths.size(), 2u);
    EXPECT_EQ(back.ColumnWidths[0], 80);
    EXPECT_EQ(back.ColumnWidths[1], 0);
}

// Each text is read, saved and read again, and both reads must match the table. "-1" comes back as
// 4294967295, too large a number stops at 4294967295, and "-99999999999" comes back as 2147483648.
TEST(TabPanelXml, AUniverseViewsNumberReadIsWrittenAsItReadsBack)
{
    // What a file holds is read once; from then on every save writes the
    // same number (a second save of a reopened show is the first's bytes).
    struct Case
    {
        const char* text;
        uint32_t read;
    } cases[] = {
        {"12", 12u},
        {"-1", 4294967295u},          // as its 32 bits
        {"4294967295", 4294967295u},  // what "-1" is written as
        {"2147483648", 2147483648u},
        {"99999999999", 4294967295u},
        {"-99999999999", 2147483648u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        wxXmlNode element(wxXML_ELEMENT_NODE, wxT("TabInfo"));
        element.AddAttribute(wxT("Type"), wxT("tbUniverseCanvas"));
        element.AddAttribute(wxT("Universe_ID"), wxString::FromUTF8(c.text));
        tbTabInfo once;
        tbTabPanel::LoadTabInfoXml(once, &element);
        EXPECT_EQ(once.UniverseID, c.read);
        // The element is written into a new node, so the second read sees only what the save
        // produced.
        wxXmlNode written(wxXML_ELEMENT_NODE, wxT("TabInfo"));
        tbTabPanel::SaveTabInfoXml(once, &written);
        tbTabInfo twice;
        tbTabPanel::LoadTabInfoXml(twice, &written);
        EXPECT_EQ(twice.UniverseID, c.read);
    }
}

// Each row parses a snippet into its own document and checks the record that is loaded from it.
TEST(TabPanelXml, ReaderDefaultsAndToleranceTable)
{
    struct Case
    {
        const char* xml;
        const char* what;
        std::function<void(const tbTabPanelInfo&)> check;
    };
    // An AuiInfo with no attributes takes the reader's defaults: position -1,-1, size 500x500 and
    // DisplayNr -1. With no AuiInfo at all, the record keeps the values it was made with (SizeY
    // 400, DisplayNr 0), so the two sets of defaults differ.
    const Case cases[] = {
        {"<TabbedPanel><AuiInfo/></TabbedPanel>", "AuiInfo without attributes",
         [](const tbTabPanelInfo& p) {
             EXPECT_EQ(p.Name, wxT(""));
             EXPECT_EQ(p.SelectedTab, 0);
             EXPECT_FALSE(p.Floating);
             EXPECT_EQ(p.DisplayNr, -1);
             EXPECT_EQ(p.PositionX, -1);
             EXPECT_EQ(p.PositionY, -1);
             EXPECT_EQ(p.SizeX, 500);
             EXPECT_EQ(p.SizeY, 500);
             EXPECT_TRUE(p.Tabs.empty());
         }},
        {"<TabbedPanel/>", "no children: the record stays as made",
         [](const tbTabPanelInfo& p) {
             EXPECT_EQ(p.SizeY, 400);
             EXPECT_EQ(p.DisplayNr, 0);
         }},
        {"<TabbedPanel><AuiInfo Floating=\"2\" SelectedTab=\"12abc\" SizeX=\" -7\" PositionX=\"+5\"/></TabbedPanel>",
         "leading numbers",
         [](const tbTabPanelInfo& p) {
             // Only leading numbers count: "12abc" gives 12, " -7" gives -7 past the blank, "+5"
             // gives 5, and any non-zero Floating such as 2 is true.
             EXPECT_TRUE(p.Floating);
             EXPECT_EQ(p.SelectedTab, 12);
             EXPECT_EQ(p.SizeX, -7);
             EXPECT_EQ(p.PositionX, 5);
         }},
        {"<TabbedPanel><AuiInfo Floating=\"abc\" SizeX=\"99999999999999\"/></TabbedPanel>", "no number, overflow",
         [](const tbTabPanelInfo& p) {
             // Text with no number reads as 0, so Floating is false, and a value too large for an
             // int stops at 2147483647.
             EXPECT_FALSE(p.Floating);
             EXPECT_EQ(p.SizeX, 2147483647);
         }},
        {"<TabbedPanel><Tabs><TabInfo Name=\"a\" Type=\"tbFilterCanvas\"/><tabinfo Name=\"b\"/><Column/>"
         "<TabInfo Name=\"c\" Type=\"tbFilterFixtureCanvas\"/></Tabs></TabbedPanel>",
         "blank records for other names; defaults by type",
         [](const tbTabPanelInfo& p) {
             // Every child of Tabs makes a record. Ones not named exactly "TabInfo" (the lowercase
             // one and Column) stay blank. By type, a plan canvas defaults to Zoom 1, GridSize 50
             // and Options 0, and a fixture canvas to Options 1.
             ASSERT_EQ(p.Tabs.size(), 4u);
             EXPECT_FLOAT_EQ(p.Tabs[0]->Zoom, 1.0f);
             EXPECT_FLOAT_EQ(p.Tabs[0]->GridSize, 50.0f);
             EXPECT_EQ(p.Tabs[0]->Options, 0);
             EXPECT_EQ(p.Tabs[1]->Name, wxT(""));
             EXPECT_EQ(p.Tabs[2]->Type, wxT(""));
             EXPECT_EQ(p.Tabs[3]->Options, 1);
         }},
        {"<TabbedPanel><Tabs><TabInfo Type=\"tbFilterList\" Options=\"9\" Zoom=\"3\"/>"
         "<TabInfo Type=\"tbFilterCanvas\" Zoom=\"nan\" GridSize=\"1e999\" PositionX=\"inf\"/></Tabs></TabbedPanel>",
         "attributes of another type are ignored; non-finite numbers read as 0",
         [](const tbTabPanelInfo& p) {
             ASSERT_EQ(p.Tabs.size(), 2u);
             // The list tab reads neither Options nor Zoom, so both stay 0. On the canvas, nan, an
             // overflowing 1e999 and inf all read as 0.
             EXPECT_EQ(p.Tabs[0]->Options, 0);
             EXPECT_FLOAT_EQ(p.Tabs[0]->Zoom, 0.0f);
             EXPECT_FLOAT_EQ(p.Tabs[1]->Zoom, 0.0f);
             EXPECT_FLOAT_EQ(p.Tabs[1]->GridSize, 0.0f);
             EXPECT_DOUBLE_EQ(p.Tabs[1]->PositionX, 0.0);
         }},
        {"<TabbedPanel><Tabs><TabInfo Type=\"tbFilterCanvas\" GridSize=\"-5\"/>"
         "<TabInfo Type=\"tbFilterCanvas\" GridSize=\"0.0005\"/></Tabs></TabbedPanel>",
         "a grid size that is not positive is no grid",
         [](const tbTabPanelInfo& p) {
             ASSERT_EQ(p.Tabs.size(), 2u);
             // -5 becomes 0, which means no grid, while a tiny positive size such as 0.0005 is
             // kept as it is.
             EXPECT_FLOAT_EQ(p.Tabs[0]->GridSize, 0.0f);
             EXPECT_FLOAT_EQ(p.Tabs[1]->GridSize, 0.0005f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxXmlDocument doc;
        wxXmlNode* root = Parse(wxString::FromUTF8(c.xml), doc);
        ASSERT_NE(root, nullptr);
        tbTabPanelInfo info;
        tbTabPanel::LoadTabPanelInfoXml(info, root);
        c.check(info);
    }
}
