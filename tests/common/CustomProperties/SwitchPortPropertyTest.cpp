// The Falcon's switch port: typed letters, value texts, grid rows, the
// show-file element and undo around the Art-Net filter dialog.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/SwitchPortProperty.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Fixture shared with the grid tests: a fresh falcon plus five named universes, Art-Net 1, 2 and
// 3, sACN 7 and Orbalis 4, whose pointers the list checks compare against.
class SwitchPort : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_Falcon.reset(new tbRVTFalcon());
        m_A1 = Add(tbUNIVERSE_ARTNET, 1, wxT("One"));
        m_A2 = Add(tbUNIVERSE_ARTNET, 2, wxT("Two"));
        m_A3 = Add(tbUNIVERSE_ARTNET, 3, wxT("Three"));
        m_S7 = Add(tbUNIVERSE_SACN, 7, wxT("Seven"));
        m_N4 = Add(tbUNIVERSE_ORBALIS, 4, wxT("Four"));
    }
    void TearDown() override
    {
        m_Falcon.reset();
        UniverseShow::TearDown();
    }
    // Port(i) is the falcon's i-th switch port, so Port(2) is labelled "Port 3".
    tbSwitchPortProperty& Port(int i) { return m_Falcon->m_SwitchPorts[i]; }
    // Entries come back in list order, so order is part of each comparison.
    static std::vector<tbUniverse*> List(const tbSwitchPortProperty& p) { return p.m_ArtNetFilterList.GetItems(); }

    std::unique_ptr<tbRVTFalcon> m_Falcon;
    tbUniverse *m_A1 = nullptr, *m_A2 = nullptr, *m_A3 = nullptr, *m_S7 = nullptr, *m_N4 = nullptr;
};

TEST_F(SwitchPort, BuiltAsTheSwitchMakesIt)
{
    tbSwitchPortProperty& p = Port(2);
    // Index 2 gets the 1-based label "Port 3"; the property name carries the "Port" category
    // prefix, which the child rows share, as "PortPort 3.MA-Net".
    EXPECT_EQ(p.GetLabel(), wxT("Port 3"));
    EXPECT_EQ(p.GetName(), wxT("PortPort 3")) << "named within its category";
    EXPECT_EQ(p.m_PortName, wxT("Port 3"));
    EXPECT_EQ(p.GetFlags(), (wxUint32)512);
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_NORMAL);
    EXPECT_FALSE(p.CanTakeOver());
    // This switch port holds no port index ((uint32_t)-1), while the merge outputs below hold 0-3.
    EXPECT_EQ(p.m_PortIndex, (uint32_t)-1);
    EXPECT_EQ(p.GetChildNames(), wxSplit(wxT("Mode,Art-Net Filter,MA-Net,Alias"), wxT(',')));
    EXPECT_TRUE(p.HasChildName(wxT("PortPort 3.MA-Net")));
    EXPECT_EQ(p.GetUniverseRole(1, 1), 0u);
    // Built directly, the port takes the given label as m_PortName.
    tbSwitchPortProperty made(m_Falcon.get(), wxT("Port 9"), wxPG_LABEL_STRING, 0);
    EXPECT_EQ(made.m_PortName, wxT("Port 9"));
    // wxCreateDynamicObject builds the class by name through wx's runtime type info; the
    // default-built port is in Normal mode and is deleted here, as nothing else owns it.
    wxObject* dynamic = wxCreateDynamicObject(wxT("tbSwitchPortProperty"));
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(static_cast<tbSwitchPortProperty*>(dynamic)->m_Mode, tbSWITCH_PORT_NORMAL);
    delete dynamic;
}

TEST_F(SwitchPort, TheSwitchAsBuilt)
{
    // The generation preference is 3 only while the falcon is built and is put back at once for
    // other tests; node and merge outputs still report generation 2.
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = 3;
    tbRVTFalcon f;
    tbPreferences::ms_SoftpatchGeneration = saved;
    EXPECT_EQ(f.m_ItemType.GetValue(), wxT("RVT Tembra Falcon"));
    EXPECT_EQ(f.m_OemCode, 8u);
    EXPECT_EQ(f.m_NodeGeneration.GetValue(), 2u) << "whatever the preference says";
    EXPECT_EQ(f.m_Id.GetFlags(), (wxUint32)0x52);
    EXPECT_EQ(f.m_IpAddress.GetFlags(), (wxUint32)0x240);
    EXPECT_TRUE(f.m_Lock.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_TRUE(f.m_Backlight.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_TRUE(f.m_FirstStatus);
    const wxArrayString ports = f.GetPropertyNames(f.m_PortCategory.GetName());
    // Eight switch ports and four merge outputs; the port list holds the eight switch ports, so
    // GetPort(4) is switch port 4.
    ASSERT_EQ(ports.GetCount(), 8u);
    EXPECT_EQ(f.FindProperty(ports[7]), &f.m_SwitchPorts[7]);
    ASSERT_EQ(f.m_PortList.size(), 8u) << "the port array holds the switch ports";
    EXPECT_EQ(f.GetPort(4), &f.m_SwitchPorts[4]);
    const wxArrayString merges = f.GetPropertyNames(f.m_MergeCategory.GetName());
    ASSERT_EQ(merges.GetCount(), 4u);
    for (unsigned n = 0; n < 4; ++n)
    {
        const tbOutputPortProperty& m = f.m_MergePorts[n];
        EXPECT_EQ(m.GetLabel(), wxString::Format(wxT("Merge %u"), n + 1));
        EXPECT_EQ(m.m_RdmMode, -1);
        EXPECT_TRUE(m.CanTakeOver());
        EXPECT_EQ(m.m_PortIndex, n);
        EXPECT_EQ(m.m_SoftpatchGeneration, 2);
    }
    // Presets change nothing; the merge outputs say how universes are used.
    f.ApplyPortPreset(2, 1, 1);
    for (const tbSwitchPortProperty& p : f.m_SwitchPorts)
        EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_NORMAL);
    EXPECT_EQ(f.GetUniverseRole(13, 0), 0u);
    // Universe 13 gets role 3 only once Merge 3 is given the port string "s,s13".
    f.m_MergePorts[2].FromPortString(wxT("s,s13"));
    EXPECT_EQ(f.GetUniverseRole(13, 0), 3u);
}

// Typed into the port row, from a Filter port with its Art-Net filter on,
// MA-Net passing and one universe in the list.
TEST_F(SwitchPort, TypedLetters)
{
    struct Case
    {
        const char* typed;
        int32_t mode;
        size_t listSize;
        uint32_t artnet, manet;
    } cases[] = {
        {"n", tbSWITCH_PORT_NORMAL, 1, 1, 0},    {"N", tbSWITCH_PORT_NORMAL, 1, 1, 0},
        {"Normal", tbSWITCH_PORT_DISABLED, 1, 1, 0},
        {"", tbSWITCH_PORT_DISABLED, 1, 1, 0},   {"l", tbSWITCH_PORT_LOOP, 1, 1, 0},
        {"M", tbSWITCH_PORT_MONITOR, 1, 1, 0},   {"f", tbSWITCH_PORT_FILTER, 1, 1, 0},
        {"f, m", tbSWITCH_PORT_FILTER, 0, 1, 1}, {"F,a", tbSWITCH_PORT_FILTER, 0, 1, 0},
        {"x, a", tbSWITCH_PORT_FILTER, 1, 1, 0}, {"n, m", tbSWITCH_PORT_FILTER, 1, 1, 0},
        {"f, q, m", tbSWITCH_PORT_FILTER, 0, 1, 0},
    };
    // A lone n, l, m or f in either case sets the mode and keeps list and flags; any other text,
    // even "Normal" or an empty one, gives Disabled. With a comma only an f first part is taken:
    // "f, m" and "F,a" keep Filter, empty the list and turn on the named flag while the other flag
    // keeps its value; "x, a" and "n, m" change nothing; after the unknown q in "f, q, m" the m is
    // not read.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        tbSwitchPortProperty& p = Port(0);
        p.m_Mode = tbSWITCH_PORT_FILTER;
        p.m_ArtNetFilterEnabled = 1;
        p.m_MANetBlocked = 0;
        p.m_ArtNetFilterList.Clear();
        p.m_ArtNetFilterList.Append(m_A1);
        p.ReadModeFromGrid(wxString::FromUTF8(c.typed));
        EXPECT_EQ(p.m_Mode, c.mode);
        EXPECT_EQ(p.m_ArtNetFilterList.size(), c.listSize);
        EXPECT_EQ(p.m_ArtNetFilterEnabled, c.artnet);
        EXPECT_EQ(p.m_MANetBlocked, c.manet);
    }
    // "f, a" turns the Art-Net flag on when it was off.
    tbSwitchPortProperty& p = Port(1);
    p.ReadModeFromGrid(wxT("f, a"));
    EXPECT_EQ(p.m_ArtNetFilterEnabled, 1u);
    EXPECT_EQ(p.m_MANetBlocked, 0u);
}

TEST_F(SwitchPort, ValueTexts)
{
    struct Case
    {
        int32_t mode;
        uint32_t artnet, manet;
        const char* text;
    } cases[] = {
        {-1, 1, 1, "Disabled"},
        {0, 1, 1, "Normal"},
        {1, 0, 0, "Loop"},
        {3, 1, 1, "Monitor"},
        {2, 0, 0, "Filter"},
        {2, 1, 0, "Filter | Art-Net Block"},
        {2, 0, 1, "Filter | MA-Net Block"},
        {2, 1, 1, "Filter | Art-Net Block | MA-Net Block"},
        {4, 0, 0, ""},
        {-2, 0, 0, ""},
    };
    // Disabled, Normal, Loop and Monitor show only the mode word whatever the flags; Filter adds "
    // | Art-Net Block" for the filter flag and " | MA-Net Block" for a blocked MA-Net, in that
    // order; modes outside -1 to 3 give empty text.
    for (const Case& c : cases)
    {
        tbSwitchPortProperty& p = Port(0);
        p.m_Mode = c.mode;
        p.m_ArtNetFilterEnabled = c.artnet;
        p.m_MANetBlocked = c.manet;
        EXPECT_EQ(p.GetValueAsString(), wxString::FromUTF8(c.text)) << c.mode;
    }
    Port(2).m_Mode = tbSWITCH_PORT_FILTER;
    Port(2).m_ArtNetFilterEnabled = 1;
    const wxArrayString lines = m_Falcon->Describe();
    // One line per port, eight switch ports then four merge outputs: 12 lines, with Port 3 at
    // index 2 and Merge 1 at index 8.
    ASSERT_EQ(lines.GetCount(), 12u);
    EXPECT_EQ(lines[2], wxT("Port 3: Filter | Art-Net Block"));
    EXPECT_EQ(lines[8], wxT("Merge 1: Disabled"));
}

// Adds a real, shown frame holding a 500 by 400 property grid for the tests that add the port's
// rows.
class SwitchPortGrid : public SwitchPort
{
protected:
    void SetUp() override
    {
        SwitchPort::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(500, 400));
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(500, 400));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        // A frame's Destroy is deferred in wx, so events are pumped to finish it before the base
        // fixture drops the falcon and universes.
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        SwitchPort::TearDown();
    }
    // Which child rows show, as "Mode Alias".
    static std::string Shown(wxPGProperty* top)
    {
        std::string out;
        // Hidden children are skipped; the labels of the rest are joined by single spaces.
        for (unsigned i = 0; i < top->GetChildCount(); ++i)
            if (!top->Item(i)->HasFlag(wxPG_PROP_HIDDEN))
                out += (out.empty() ? "" : " ") + top->Item(i)->GetLabel().ToStdString();
        return out;
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

TEST_F(SwitchPortGrid, RowsFollowTheMode)
{
    tbSwitchPortProperty& p = Port(3);
    p.m_Alias = wxT("FOH");
    // With alias "FOH" the top row reads "Port 4 (FOH)"; it starts collapsed, and Normal mode
    // shows only Mode and Alias.
    wxPGProperty* top = p.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_EQ(top->GetChildCount(), 4u);
    EXPECT_EQ(top->GetLabel(), wxT("Port 4 (FOH)"));
    EXPECT_EQ(top->GetHelpString(), wxT("Here you can configure this Switch port"));
    EXPECT_FALSE(top->IsExpanded());
    EXPECT_EQ(top->GetValueAsString(), wxT("Normal"));
    EXPECT_EQ(Shown(top), "Mode Alias");
    // Row 1 is the Art-Net Filter row, edited with the choice-and-button editor.
    EXPECT_EQ(top->Item(1)->GetEditorClass(), wxPGEditor_ChoiceAndButton);
    EXPECT_EQ(top->Item(0)->GetChoices().GetLabels(), wxSplit(wxT("Disabled,Normal,Loop,Filter,Monitor"), wxT(',')));

    // Mode Filter from the child row: the filter rows appear.
    wxPGProperty* mode = m_Grid->GetPropertyByName(wxT("PortPort 4.Mode"));
    ASSERT_NE(mode, nullptr);
    // The value 2 sets Filter, mode number 2, not the third label in the list (Loop), so the row's
    // value is read as a mode number.
    mode->SetValue(wxVariant(2L));
    EXPECT_FALSE(p.SetValueFromGrid(mode, nullptr));
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_FILTER);
    EXPECT_EQ(Shown(top), "Mode Art-Net Filter MA-Net Alias");

    wxPGProperty* filter = m_Grid->GetPropertyByName(wxT("PortPort 4.Art-Net Filter"));
    filter->SetValue(wxVariant(1L));
    p.SetValueFromGrid(filter, nullptr);
    wxPGProperty* manet = m_Grid->GetPropertyByName(wxT("PortPort 4.MA-Net"));
    manet->SetValue(wxVariant(1L));
    p.SetValueFromGrid(manet, nullptr);
    EXPECT_EQ(p.m_ArtNetFilterEnabled, 1u);
    EXPECT_EQ(p.m_MANetBlocked, 1u);
    EXPECT_EQ(top->GetValueAsString(), wxT("Filter | Art-Net Block | MA-Net Block"));

    wxPGProperty* alias = m_Grid->GetPropertyByName(wxT("PortPort 4.Alias"));
    // An empty alias drops the parentheses from the top row's label.
    alias->SetValueFromString(wxEmptyString);
    p.SetValueFromGrid(alias, nullptr);
    EXPECT_EQ(top->GetLabel(), wxT("Port 4")) << "no parentheses without an alias";

    // The port row itself takes the short letters.
    top->SetValueFromString(wxT("m"));
    p.SetValueFromGrid(top, nullptr);
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_MONITOR);
    EXPECT_EQ(top->GetValueAsString(), wxT("Monitor"));
    EXPECT_EQ(Shown(top), "Mode Alias");

    // A row of another property changes nothing.
    wxPGProperty* other = m_Falcon->m_SwitchPorts[0].AddPropertyToPropertyGrid(m_Grid);
    // Port 0's row set to "l" leaves port 3 in Monitor: SetValueFromGrid acts only on its own
    // port's rows.
    other->SetValueFromString(wxT("l"));
    p.SetValueFromGrid(other, nullptr);
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_MONITOR);
}

// The dialog edits the port's list; one undo puts the list back.
TEST_F(SwitchPortGrid, UndoAroundTheFilterDialog)
{
    pqUndoController undo;
    m_Falcon->SetUndoController(&undo);
    tbSwitchPortProperty& p = Port(0);
    p.m_Mode = tbSWITCH_PORT_FILTER;
    p.m_ArtNetFilterEnabled = 1;
    p.m_ArtNetFilterList.Append(m_A2);
    wxString title;
    // The handler runs in place of showing the dialog: it selects Art-Net 3, sends an Add click
    // and returns Cancel. The list still ends as {2, 3}, so Add changes the port's list at once,
    // Cancel keeps it, and the whole edit is one undo step.
    const pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest& request) {
        auto* d = dynamic_cast<tbSwitchPortArtNetFilterDialog*>(request.dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return (int)wxID_CANCEL;
        title = d->GetTitle();
        d->m_Universes->SetStringSelection(tbSwitchPortArtNetFilterDialog::MakeUniverseText(m_A3));
        wxCommandEvent click(wxEVT_BUTTON, tbSwitchPortArtNetFilterDialog::ID_ADD);
        d->ProcessWindowEvent(click);
        return (int)wxID_CANCEL;
    });
    wxCommandEvent event(wxEVT_BUTTON);
    EXPECT_TRUE(p.OnGridButton(m_Grid, nullptr, event));
    // The earlier handler is put back before the checks, so later tests get it whatever they find.
    pqSetModalHandler(previous);
    EXPECT_EQ(title, wxT("Art-Net Filter"));
    EXPECT_EQ(List(p), (std::vector<tbUniverse*>{m_A2, m_A3}));
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    undo.Undo();
    EXPECT_EQ(List(p), (std::vector<tbUniverse*>{m_A2}));
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_FILTER);
    // The controller is a local of this test while the falcon lives until TearDown, so the falcon
    // is detached from it before it goes out of scope.
    m_Falcon->SetUndoController(nullptr);
}

// A universe deleted from the show leaves the port's list and its undo
// snapshot alike.
TEST_F(SwitchPort, DeletedUniverseLeavesListAndSnapshot)
{
    tbSwitchPortProperty& p = Port(0);
    p.m_ArtNetFilterList.Append(m_A1);
    p.m_ArtNetFilterList.Append(m_A2);
    void* saved = p.CreateUndoState();
    g_Pool->Remove(m_A1, true, false, true);
    EXPECT_EQ(List(p), (std::vector<tbUniverse*>{m_A2}));
    p.m_ArtNetFilterList.Clear();
    // Restoring after Clear yields {2}: the removal reached the snapshot taken before it, not only
    // the live list.
    p.RestoreUndoState(saved);
    EXPECT_EQ(List(p), (std::vector<tbUniverse*>{m_A2}));
    // The state made by CreateUndoState is freed with DeleteUndoState.
    p.DeleteUndoState(saved);
}

// ---------------------------------------------------------------- show file

std::string Dump(wxXmlNode* e)
{
    // Writes an element as its name, then " name=value" for each attribute in stored order, then
    // its children, each dumped the same way, in brackets and split by ", ".
    std::string out = e->GetName().ToStdString();
    for (wxXmlAttribute* a = e->GetAttributes(); a; a = a->GetNext())
        out += " " + a->GetName().ToStdString() + "=" + a->GetValue().ToStdString();
    std::string children;
    for (wxXmlNode* c = e->GetChildren(); c; c = c->GetNext())
        children += (children.empty() ? "" : ", ") + Dump(c);
    return children.empty() ? out : out + " [" + children + "]";
}

TEST_F(SwitchPort, ElementsWritten)
{
    struct Case
    {
        int32_t mode;
        uint32_t artnet, manet;
        const char* alias;
        const char* element;
    } cases[] = {
        {0, 1, 1, "", "Port_2 Mode=Normal"},
        {1, 1, 1, "Desk", "Port_2 Alias=Desk Mode=Loop"},
        {3, 0, 0, "", "Port_2 Mode=Monitor"},
        {-1, 0, 0, "", "Port_2 Mode=Disabled"},
        {7, 1, 0, "x", "Port_2 Alias=x"},
        {2, 0, 1, "", "Port_2 Mode=Filter [MA-Net Filter=Blocked, Art-Net Filter=Disabled]"},
        {2, 1, 0, "",
         "Port_2 Mode=Filter [MA-Net Filter=Enabled, Art-Net Filter=Enabled [Universe ID=7 UniverseType=sACN, "
         "Universe ID=4, Universe ID=3 UniverseType=Art-Net, Universe ID=1 UniverseType=Art-Net]]"},
    };
    // Port 1 writes Port_2; an alias is written only when not empty and comes before Mode, and
    // mode 7 writes no Mode. Only Filter adds the MA-Net and Art-Net children, the universes only
    // with the Art-Net filter on, in reverse of list order (Art-Net 1, 3, Orbalis 4, sACN 7), the
    // Orbalis one without UniverseType.
    for (const Case& c : cases)
    {
        tbSwitchPortProperty& p = Port(1);
        p.m_Mode = c.mode;
        p.m_ArtNetFilterEnabled = c.artnet;
        p.m_MANetBlocked = c.manet;
        p.m_Alias = wxString::FromUTF8(c.alias);
        p.m_ArtNetFilterList.Clear();
        for (tbUniverse* u : {m_A1, m_A3, m_N4, m_S7})
            p.m_ArtNetFilterList.Append(u);
        wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Port"));
        new wxXmlNode(&parent, wxXML_ELEMENT_NODE, wxT("Other"));
        p.SaveToXml(&parent);
        ASSERT_NE(parent.GetChildren(), nullptr);
        EXPECT_EQ(Dump(parent.GetChildren()), c.element) << c.mode;
        EXPECT_EQ(parent.GetChildren()->GetNext()->GetName(), wxT("Other")) << "the new element comes first";
    }
}

TEST_F(SwitchPort, ElementReadBack)
{
    tbSwitchPortProperty& p = Port(4);
    p.m_Mode = tbSWITCH_PORT_FILTER;
    p.m_ArtNetFilterEnabled = 1;
    p.m_MANetBlocked = 1;
    p.m_Alias = wxT("Balcony");
    for (tbUniverse* u : {m_A1, m_A2, m_N4, m_A3, m_S7})
        p.m_ArtNetFilterList.Append(u);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Port"));
    // Saved in reverse as sACN 7, Art-Net 3, Orbalis 4, Art-Net 2, Art-Net 1; read back in file
    // order, the Orbalis entry, written without a type, is dropped, giving {7, 3, 2, 1}.
    p.SaveToXml(&parent);

    // Onto a port that holds a list already: the element's list replaces it.
    tbSwitchPortProperty& q = Port(5);
    // q takes p's port name so it finds the element p wrote, as elements are looked up by that
    // name.
    q.m_PortName = p.m_PortName;
    q.m_ArtNetFilterList.Append(m_A2);
    EXPECT_TRUE(q.LoadValueFromXml(&parent));
    EXPECT_EQ(q.m_Mode, tbSWITCH_PORT_FILTER);
    EXPECT_EQ(q.m_Alias, wxT("Balcony"));
    EXPECT_EQ(q.m_ArtNetFilterEnabled, 1u);
    EXPECT_EQ(q.m_MANetBlocked, 1u);
    EXPECT_EQ(List(q), (std::vector<tbUniverse*>{m_S7, m_A3, m_A2, m_A1})) << "reversed, Orbalis left out";

    // Read again: still one entry each.
    q.LoadValueFromXml(&parent);
    EXPECT_EQ(q.m_ArtNetFilterList.size(), 4u);
}

TEST_F(SwitchPort, ElementEdgeCases)
{
    // Each call parses the text into a fresh document and hangs its root under a Port parent,
    // where SaveToXml puts a port's element.
    auto read = [](tbSwitchPortProperty& p, const char* xml) {
        wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Port"));
        wxXmlDocument doc;
        wxStringInputStream in(wxString::FromUTF8(xml));
        EXPECT_TRUE(doc.Load(in));
        parent.AddChild(doc.DetachRoot());
        return p.LoadValueFromXml(&parent);
    };
    tbSwitchPortProperty& p = Port(0);
    p.m_Mode = tbSWITCH_PORT_FILTER;
    p.m_ArtNetFilterEnabled = 1;
    p.m_Alias = wxT("old");
    p.m_ArtNetFilterList.Append(m_A1);

    // An unknown mode keeps mode, flags and list (the alias is read).
    EXPECT_TRUE(read(p, "<Port_1 Mode=\"Trunk\"/>"));
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_FILTER);
    // With no Alias attribute the alias becomes empty.
    EXPECT_EQ(p.m_Alias, wxT(""));
    EXPECT_EQ(p.m_ArtNetFilterList.size(), 1u);

    // Filter off: the list stays in memory.
    read(p, "<Port_1 Mode=\"Filter\"><Art-Net Filter=\"Disabled\"><Universe ID=\"2\" UniverseType=\"Art-Net\"/>"
            "</Art-Net></Port_1>");
    EXPECT_EQ(p.m_ArtNetFilterEnabled, 0u);
    EXPECT_EQ(List(p), (std::vector<tbUniverse*>{m_A1}));

    // IDs its type does not allow, missing types and a non-number ID.
    const size_t universes = g_UniverseList->GetList().size();
    read(p, "<Port_1 Mode=\"Filter\"><Art-Net Filter=\"Enabled\"><Universe ID=\"65535\" UniverseType=\"Art-Net\"/>"
            "<Universe ID=\"3\"/><Universe ID=\"3\" UniverseType=\"Orbalis\"/><Universe ID=\"x\" "
            "UniverseType=\"Art-Net\"/><Universe ID=\"99999999999999\" UniverseType=\"sACN\"/></Art-Net></Port_1>");
    EXPECT_EQ(p.m_ArtNetFilterEnabled, 1u);
    ASSERT_EQ(p.m_ArtNetFilterList.size(), 1u);
    EXPECT_EQ(p.m_ArtNetFilterList[0]->GetId(), 0) << "a non-number ID reads as 0";
    EXPECT_EQ(g_UniverseList->GetList().size(), universes + 1);

    // Normal mode: flags and list keep their values.
    read(p, "<Port_1 Mode=\"Normal\"><MA-Net Filter=\"Blocked\"/></Port_1>");
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_NORMAL);
    // The MA-Net child is not read outside Filter mode, so MA-Net stays passing.
    EXPECT_EQ(p.m_MANetBlocked, 0u);
    EXPECT_EQ(p.m_ArtNetFilterList.size(), 1u);

    // No element of the port: nothing changes.
    p.m_Alias = wxT("kept");
    // Port 0 reads only Port_1, so the Port_2 element is skipped and the call still returns true.
    EXPECT_TRUE(read(p, "<Port_2 Mode=\"Loop\"/>"));
    EXPECT_EQ(p.m_Alias, wxT("kept"));
    EXPECT_EQ(p.m_Mode, tbSWITCH_PORT_NORMAL);
}

// The switch written into a show element and read into a new switch.
TEST_F(SwitchPort, SwitchRoundTrip)
{
    Port(0).m_Mode = tbSWITCH_PORT_LOOP;
    Port(6).m_Mode = tbSWITCH_PORT_FILTER;
    Port(6).m_ArtNetFilterEnabled = 1;
    Port(6).m_Alias = wxT("Dimmers");
    Port(6).m_ArtNetFilterList.Append(m_A2);
    Port(6).m_ArtNetFilterList.Append(m_A3);
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("Item"));
    // The falcon's element is root's first child, read into a second falcon; port 6's list of
    // Art-Net 2 and 3 comes back as 3, 2 after one save and load, and ports left unset stay
    // Normal.
    m_Falcon->SaveToXml(&root);
    tbRVTFalcon copy;
    ASSERT_NE(root.GetChildren(), nullptr);
    copy.LoadFromXml(root.GetChildren());
    EXPECT_EQ(copy.m_SwitchPorts[0].m_Mode, tbSWITCH_PORT_LOOP);
    EXPECT_EQ(copy.m_SwitchPorts[6].m_Alias, wxT("Dimmers"));
    EXPECT_EQ(List(copy.m_SwitchPorts[6]), (std::vector<tbUniverse*>{m_A3, m_A2}));
    EXPECT_EQ(copy.m_SwitchPorts[5].m_Mode, tbSWITCH_PORT_NORMAL);
}
}  // namespace
