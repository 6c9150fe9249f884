// The gigabit switch port: display texts, its show-file element, loop
// partners (with the questions answered through the modal seam), typed
// commands, its rows in a real property grid, undo and the filter button.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/VLAN.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
using Port = tbSwitchGBPortProperty;

// A port's state in a few letters: D, N<vlan>, T<partner number or ->, F, M.
std::string State(const Port& p)
{
    // The partner is stored zero-based but printed one-based, so m_LoopPartner 4 gives "T5" and -1
    // gives "T-"; a mode outside the five known codes gives "?".
    switch (p.m_Mode)
    {
    case tbGBPORT_DISABLED: return "D";
    case tbGBPORT_NORMAL: return "N" + std::to_string(p.m_Vlan);
    case tbGBPORT_TRUNK: return p.m_LoopPartner < 0 ? "T-" : "T" + std::to_string(p.m_LoopPartner + 1);
    case tbGBPORT_FILTER_MODE: return "F";
    case tbGBPORT_MONITOR: return "M";
    default: return "?";
    }
}

// Inverse of State, used to set up ports. "T7" stores partner 6, "T-" stores -1; D, F and M leave
// m_Vlan as it was, which later tests rely on.
void SetState(Port& p, const std::string& s)
{
    // Cleared first so that any state other than T ends with partner -1 and reads back through
    // State unchanged; a stale partner must be set by hand after this call.
    p.m_LoopPartner = -1;
    switch (s[0])
    {
    case 'D': p.m_Mode = tbGBPORT_DISABLED; break;
    case 'N':
        p.m_Mode = tbGBPORT_NORMAL;
        // "N12" gives VLAN 12; the rest of the string must be a number.
        p.m_Vlan = std::stoi(s.substr(1));
        break;
    case 'T':
        p.m_Mode = tbGBPORT_TRUNK;
        // One-based in the text, zero-based in the port: "T7" becomes 6.
        p.m_LoopPartner = s[1] == '-' ? -1 : std::stoi(s.substr(1)) - 1;
        break;
    case 'F': p.m_Mode = tbGBPORT_FILTER_MODE; break;
    case 'M': p.m_Mode = tbGBPORT_MONITOR; break;
    }
}

// Collects the ports in the order ForEachPort visits them; the tests index this vector by
// position, e.g. ports[9] is position 10 on the 18-port switch. The pointers refer into the owner
// and are only used while it lives.
std::vector<Port*> Ports(pqObjectWithProperties* owner)
{
    std::vector<Port*> ports;
    Port::ForEachPort(owner, [&](Port& p) { ports.push_back(&p); });
    return ports;
}

// Adds to the universe fixture a shown frame holding a plain wxPropertyGrid, so port rows can be
// built and their cell colours compared with the grid's defaults.
class GBPortShow : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 700));
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(600, 700));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        // The grid is emptied before its frame is destroyed, and events are pumped so the frame's
        // deferred deletion runs before the base fixture tears the show down.
        m_Grid->Clear();
        m_GridFrame->Destroy();
        PumpEvents();
        UniverseShow::TearDown();
    }
    template <class T>
    T* AddSwitch()
    {
        // The switch is handed to g_Pool; the tests never delete these switches themselves.
        T* s = new T();
        g_Pool->Add(s, true, false);
        return s;
    }
    tbVLAN* AddVlan(int id, const wxString& name, const wxColour& colour)
    {
        // The VLAN gets its number, name and colour, and UpdateSwitchPorts is called before it
        // joins the pool.
        auto* v = new tbVLAN();
        v->m_Vlan.SetValue((uint32_t)id);
        v->m_Name.SetValue(name);
        v->m_Colour.SetColour(colour);
        v->UpdateSwitchPorts();
        g_Pool->Add(v, true, false);
        return v;
    }
    // Clear removes the rows built by the previous call, so a wxPGProperty from an earlier Rows
    // call must not be used afterwards; the tests reassign top each time.
    wxPGProperty* Rows(Port& p)
    {
        m_Grid->Clear();
        return p.AddPropertyToPropertyGrid(m_Grid);
    }
    // The user changes a child row.
    void Change(Port& p, wxPGProperty* top, int child, const wxVariant& value)
    {
        // Mimics a grid edit: the child row (one of the tbGBPORT_ROW_ indexes) takes the value,
        // then the port reads it back through SetValueFromGrid.
        wxPGProperty* row = top->Item((unsigned)child);
        row->SetValue(value);
        p.SetValueFromGrid(row, nullptr);
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

// Base names of the children not flagged hidden; a set, so row order does not matter to the
// comparison.
std::set<std::string> Shown(wxPGProperty* top)
{
    std::set<std::string> names;
    for (unsigned i = 0; i < top->GetChildCount(); ++i)
        if (!top->Item(i)->HasFlag(wxPG_PROP_HIDDEN))
            names.insert(top->Item(i)->GetBaseName().ToStdString());
    return names;
}

// The labels of a choice row in their listed order.
std::vector<std::string> Labels(wxPGProperty* row)
{
    std::vector<std::string> labels;
    for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
        labels.push_back(row->GetChoices().GetLabel(i).ToStdString());
    return labels;
}
}  // namespace

// The mode codes -1 to 3 give Disabled, Normal, Trunk/Loop, Filter and Monitor, and port types 0
// to 3 give Auto, 100MB, 10MB and Fiber. A VLAN name is preferred over its number, the
// tbGBPORT_NO_VLAN flag drops the VLAN part, and the unknown mode 7 gives an empty text.
TEST_F(GBPortShow, DisplayTexts)
{
    struct Case
    {
        int mode, vlan;
        const char* vlanName;
        int partner, type;
        bool noVlan;
        const char* text;
    } cases[] = {
        {-1, 1, "", -1, 0, false, "Disabled (Auto)"},
        {0, 12, "", -1, 1, false, "Normal, VLAN: 12 (100MB)"},
        {0, 12, "Stage", -1, 1, false, "Normal, VLAN: Stage (100MB)"},
        {0, 12, "Stage", -1, 2, true, "Normal (10MB)"},
        {1, 1, "", -1, 3, false, "Trunk/Loop Partner: None (Fiber)"},
        {1, 1, "", 4, 0, false, "Trunk/Loop Partner: 5 (Auto)"},
        {2, 1, "", -1, 0, false, "Filter (Auto)"},
        {3, 1, "", -1, 0, false, "Monitor (Auto)"},
        {7, 1, "", -1, 9, false, ""},
    };
    for (const Case& c : cases)
    {
        // The third constructor argument carries the flags; here only tbGBPORT_NO_VLAN or nothing.
        Port p(nullptr, wxT("Port 3"), c.noVlan ? tbGBPORT_NO_VLAN : 0, 0, 8);
        p.m_Mode = c.mode;
        p.m_Vlan = c.vlan;
        p.m_VlanName = wxString::FromUTF8(c.vlanName);
        p.m_LoopPartner = c.partner;
        p.m_PortType = c.type;
        EXPECT_EQ(p.GetValueAsString(), wxString::FromUTF8(c.text)) << c.text;
    }
    // The index comes from the number that ends the name, minus one: "Port 3" gives 2 and "X 1"
    // gives 0. A name with no number gives -1, while the empty name gives 0.
    struct Name
    {
        const char* name;
        int index;
    } names[] = {{"Port 3", 2}, {"Front 2", 1}, {"X 1", 0}, {"Uplink", -1}, {"", 0}};
    for (const Name& n : names)
        EXPECT_EQ(Port(nullptr, wxString::FromUTF8(n.name), 0, 0, 8).m_PortIndex, n.index) << n.name;
}

// Each port is written with SaveToXml into a "Port" category, its attribute order and filter list
// are checked, and it is then read into the same port of a fresh switch. The attributes are
// written in a fixed order, and a Disabled port writes nothing but its mode.
TEST_F(GBPortShow, ShowFileElementsRoundTrip)
{
    tbUniverse* a5 = Add(tbUNIVERSE_ARTNET, 5);
    tbUniverse* s9 = Add(tbUNIVERSE_SACN, 9);
    tbUniverse* n3 = Add(tbUNIVERSE_ORBALIS, 3);
    auto* condor = AddSwitch<tbRVTCondor>();
    auto* gannet = AddSwitch<tbRVTGannet>();
    struct Case
    {
        const char* what;
        bool gannet;
        int portIndex;
        std::function<void(Port&)> set;
        const char* attributes;  // name=value;... in order
        const char* filter;      // universes as written, "a5 s9"
        const char* state;       // after reading back
    } cases[] = {
        {"disabled writes the mode alone", false, 0, [](Port& p) { p.m_Mode = -1; p.m_PortType = 2; },
         "Mode=Disabled", "", "D"},
        {"normal", false, 0, [](Port& p) { p.m_Mode = 0; p.m_Vlan = 1; p.m_PortType = 0; }, "Mode=Normal;VLAN=1;Type=0", "", "N1"},
        {"alias first", false, 1, [](Port& p) { p.m_Alias = wxT("uplink <1>"); p.m_Vlan = 4094; p.m_PortType = 1; },
         "Alias=uplink <1>;Mode=Normal;VLAN=4094;Type=1", "", "N4094"},
        {"loop", false, 2, [](Port& p) { p.m_Mode = 1; p.m_LoopPartner = 6; p.m_PortType = 3; },
         "Mode=Loop;Partner=6;Type=3", "", "T7"},
        {"loop without partner", false, 2, [](Port& p) { p.m_Mode = 1; p.m_LoopPartner = -1; p.m_PortType = 0; },
         "Mode=Loop;Partner=-1;Type=0", "", "T-"},
        {"filter reversed, Orbalis written without a type and skipped when read", false, 3,
         [&](Port& p) {
             // Added a5, n3, s9 but written "s9 ?3 a5": the list is written in reverse, and the
             // Orbalis universe carries no UniverseType, so the reader later drops it.
             p.m_Mode = 2;
             p.AddFilterUniverse(a5);
             p.AddFilterUniverse(n3);
             p.AddFilterUniverse(s9);
         },
         "Mode=Filter;Type=0", "s9 ?3 a5", "F"},
        {"monitor", false, 4, [](Port& p) { p.m_Mode = 3; }, "Mode=Monitor;Type=0", "", "M"},
        {"gannet normal without VLAN", true, 0, [](Port& p) { p.m_Vlan = 7; }, "Mode=Normal;Type=0", "", "N1"},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cast gives both branches of the conditional one type.
        pqObjectWithProperties* owner = c.gannet ? (pqObjectWithProperties*)gannet : condor;
        Port& p = *Ports(owner)[(size_t)c.portIndex];
        c.set(p);
        wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
        // An existing child lets the test see that SaveToXml puts its element before what the
        // category already holds.
        new wxXmlNode(&category, wxXML_ELEMENT_NODE, wxT("Other"));
        p.SaveToXml(&category);
        wxXmlNode* e = category.GetChildren();
        ASSERT_NE(e, nullptr);
        // The element is named by the port's index plus one, so index 2 writes Port_3.
        EXPECT_EQ(e->GetName(), wxString::Format(wxT("Port_%d"), c.portIndex + 1)) << "goes first";
        std::string attributes;
        // Attributes are joined in document order as name=value;name=value.
        for (wxXmlAttribute* at = e->GetAttributes(); at; at = at->GetNext())
            attributes += (attributes.empty() ? "" : ";") + at->GetName().ToStdString() + "=" + at->GetValue().ToStdString();
        EXPECT_EQ(attributes, c.attributes);
        std::string filter;
        // Walks each child list of the element and each universe in it; sACN maps to "s", Art-Net
        // to "a", and any other or missing type to "?".
        for (wxXmlNode* list = e->GetChildren(); list; list = list->GetNext())
            for (wxXmlNode* u = list->GetChildren(); u; u = u->GetNext())
            {
                const wxString type = u->GetAttribute(wxT("UniverseType"));
                filter += (filter.empty() ? "" : " ") +
                          std::string(type == wxT("sACN") ? "s" : (type == wxT("Art-Net") ? "a" : "?")) +
                          u->GetAttribute(wxT("ID")).ToStdString();
            }
        EXPECT_EQ(filter, c.filter);

        // Read into the same port of a fresh switch.
        std::unique_ptr<tbRVTSwitchV2> fresh(c.gannet ? (tbRVTSwitchV2*)new tbRVTGannet() : new tbRVTCondor());
        Port& q = *Ports(fresh.get())[(size_t)c.portIndex];
        // Preset to 2 so that a Type read from the element shows; a Disabled element has no Type
        // and still reads back 0.
        q.m_PortType = 2;
        EXPECT_TRUE(q.LoadValueFromXml(&category));
        EXPECT_EQ(State(q), c.state);
        EXPECT_EQ(q.m_Alias, p.m_Alias);
        if (p.m_Mode != -1)
            EXPECT_EQ(q.m_PortType, p.m_PortType);
        else
            EXPECT_EQ(q.m_PortType, 0) << "a Disabled port reads back Auto";
        if (p.m_Mode == 2)
        {
            // Two of the three written entries come back, because the one without a type is
            // skipped.
            ASSERT_EQ(q.m_ArtNetFilter.size(), 2u);
            EXPECT_EQ(q.m_ArtNetFilter[0], s9) << "the list reads back reversed";
            EXPECT_EQ(q.m_ArtNetFilter[1], a5);
            // Read again, the element replaces the list.
            q.LoadValueFromXml(&category);
            EXPECT_EQ(q.m_ArtNetFilter.size(), 2u);
        }
    }
}

// Each case starts from a known state with port type 2 and loads one element. LoadValueFromXml
// returns true even when the port's element is absent, as in the first case where only Port_8 is
// present for Port 1.
TEST_F(GBPortShow, ShowFileElementsThatAreRefused)
{
    auto* condor = AddSwitch<tbRVTCondor>();
    struct Case
    {
        const char* what;
        int port;
        const char* before;
        const char* xml;
        const char* after;
        int type;
    } cases[] = {
        {"no element: unchanged", 0, "N7", "<Port><Port_8 Mode=\"Monitor\"/></Port>", "N7", 2},
        {"loop without partner: Port 2", 0, "N7", "<Port><Port_1 Mode=\"Loop\"/></Port>", "T2", 0},
        {"loop without partner on Port 2: none", 1, "N7", "<Port><Port_2 Mode=\"Loop\"/></Port>", "T-", 0},
        {"itself as partner: none", 2, "N7", "<Port><Port_3 Mode=\"Loop\" Partner=\"2\"/></Port>", "T-", 0},
        {"partner out of the switch: none", 2, "N7", "<Port><Port_3 Mode=\"Loop\" Partner=\"40\"/></Port>", "T-", 0},
        {"unknown mode keeps the mode", 0, "M", "<Port><Port_1 Mode=\"Fast\" Type=\"1\" Alias=\"x\"/></Port>", "M", 1},
        {"VLAN 0 refused", 0, "N7", "<Port><Port_1 Mode=\"Normal\" VLAN=\"0\"/></Port>", "N7", 0},
        {"VLAN 4095 refused", 0, "N7", "<Port><Port_1 Mode=\"Normal\" VLAN=\"4095\"/></Port>", "N7", 0},
        {"VLAN 4094 taken", 0, "N7", "<Port><Port_1 Mode=\"Normal\" VLAN=\"4094x\"/></Port>", "N4094", 0},
        {"port type 4 refused; a missing VLAN is 1", 0, "N7", "<Port><Port_1 Mode=\"Normal\" Type=\"4\"/></Port>", "N1", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Port& p = condor->m_SwitchPorts[c.port];
        SetState(p, c.before);
        // Type 2 again marks whether the element's Type was taken, refused, or defaulted to 0.
        p.m_PortType = 2;
        wxStringInputStream in(wxString::FromUTF8(c.xml));
        wxXmlDocument doc(in);
        ASSERT_TRUE(doc.IsOk());
        // The outcomes checked: a Loop element without Partner gives Port 1 the partner Port 2 and
        // Port 2 none. A partner equal to the port's own index or past the switch becomes none,
        // and an unknown mode keeps the mode but still takes Type. VLAN 0 and 4095 keep the old
        // VLAN, "4094x" yields 4094, Type 4 keeps the old type, and a missing VLAN becomes 1.
        EXPECT_TRUE(p.LoadValueFromXml(doc.GetRoot()));
        EXPECT_EQ(State(p), c.after);
        EXPECT_EQ(p.m_PortType, c.type);
    }

    // Filter entries: unknown types and invalid numbers are skipped.
    Port& p = condor->m_SwitchPorts[4];
    // Of six entries only Art-Net 3 and sACN 8 are kept: the entry without a type, the Orbalis
    // one, ID 0 and ID 70000 are skipped. The kept ones stay in document order.
    wxStringInputStream in(wxT("<Port><Port_5 Mode=\"Filter\"><Art-NetFilter><Universe ID=\"3\" UniverseType=\"Art-Net\"/>"
                               "<Universe ID=\"4\"/><Universe ID=\"2\" UniverseType=\"Orbalis\"/>"
                               "<Universe ID=\"0\" UniverseType=\"sACN\"/><Universe ID=\"70000\" UniverseType=\"Art-Net\"/>"
                               "<Universe ID=\"8\" UniverseType=\"sACN\"/></Art-NetFilter></Port_5></Port>"));
    wxXmlDocument doc(in);
    p.LoadValueFromXml(doc.GetRoot());
    ASSERT_EQ(p.m_ArtNetFilter.size(), 2u);
    EXPECT_EQ(p.m_ArtNetFilter[0]->GetType(), tbUNIVERSE_ARTNET);
    EXPECT_EQ(p.m_ArtNetFilter[0]->GetId(), 3);
    EXPECT_EQ(p.m_ArtNetFilter[1]->GetType(), tbUNIVERSE_SACN);
    EXPECT_EQ(p.m_ArtNetFilter[1]->GetId(), 8);
}

// The ten cases of a mode or partner change, with OK and with Cancel, on an
// 8-port and an 18-port switch; on the 18-port switch the port is Rear 2,
// whose name number restarts but whose position is 10.
TEST_F(GBPortShow, LoopPartnerCases)
{
    // Which of the three warning texts, if any, the change must ask.
    enum Q
    {
        NONE,
        Q1,
        Q2,
        Q3
    };
    // before and after list the states of the changed port b and of b+1 to b+4. "T+k" names a
    // partner relative to b, and "D+4" is Disabled while still holding b+4 as a stale partner.
    struct Case
    {
        int number;
        // States of the port (at b) and of b+1, b+2, b+3, b+4.
        std::vector<std::string> before;
        int mode, partner;  // partner relative to b, -1 none, 99 the old stale partner (b+4)
        Q question;
        std::vector<std::string> after;
    } cases[] = {
        {1, {"N3", "N3", "N3", "N3", "N3"}, 0, -1, NONE, {"N3", "N3", "N3", "N3", "N3"}},
        {2, {"T+1", "T+0", "N3", "N3", "N3"}, 1, 1, NONE, {"T+1", "T+0", "N3", "N3", "N3"}},
        {3, {"T-", "N3", "N3", "N3", "N3"}, 1, 2, Q1, {"T+2", "N3", "T+0", "N3", "N3"}},
        {4, {"T+1", "T+0", "N3", "N3", "N3"}, 1, -1, Q2, {"T-", "N1", "N3", "N3", "N3"}},
        {5, {"T+1", "T+0", "N3", "N3", "N3"}, 1, 2, NONE, {"T+2", "N1", "T+0", "N3", "N3"}},
        {6, {"N3", "N3", "N3", "N3", "N3"}, 1, 1, NONE, {"T+1", "T+0", "N3", "N3", "N3"}},
        {7, {"D+4", "N3", "N3", "N3", "T+0"}, 1, 1, Q1, {"T+1", "T+0", "N3", "N3", "T+0"}},
        {8, {"T-", "N3", "N3", "N3", "N3"}, 0, -1, NONE, {"N3", "N3", "N3", "N3", "N3"}},
        {9, {"T+1", "T+0", "N3", "N3", "N3"}, -1, -1, Q3, {"D", "N1", "N3", "N3", "N3"}},
        {10, {"N3", "N3", "N3", "N3", "N3"}, 3, -1, NONE, {"M", "N3", "N3", "N3", "N3"}},
        // The new partner's own partner falls back to Normal.
        {11, {"N3", "T+4", "N3", "N3", "T+1"}, 1, 1, NONE, {"T+1", "T+0", "N3", "N3", "N1"}},
    };
    // The Condor is run with base 0 and the Albatross with base 9, so every case is checked at
    // position 1 and at position 10.
    auto* condor = AddSwitch<tbRVTCondor>();
    auto* albatross = AddSwitch<tbRVTAlbatross>();
    struct Switch
    {
        pqObjectWithProperties* owner;
        int base;
    } switches[] = {{condor, 0}, {albatross, 9}};
    // Two switches, eleven cases and both answers give 44 runs.
    for (const Switch& sw : switches)
        for (const Case& c : cases)
            for (bool ok : {true, false})
            {
                SCOPED_TRACE(::testing::Message() << "case " << c.number << (ok ? " OK" : " Cancel") << " base " << sw.base);
                std::vector<Port*> ports = Ports(sw.owner);
                // Turns relative partners into the one-based numbers State prints: with base 9,
                // "T+2" becomes "T12". "D+4" becomes plain "D", because State shows no partner for
                // Disabled.
                auto expand = [&](const std::string& s) {
                    // "T+k": partner at b+k, written as its number.
                    if (s.size() > 2 && s[0] == 'T' && s[1] == '+')
                        return "T" + std::to_string(sw.base + std::stoi(s.substr(2)) + 1);
                    if (s.size() > 2 && s[0] == 'D' && s[1] == '+')
                        return std::string("D");
                    return s;
                };
                // Every port is reset to N3 first, so pairs made by the previous run cannot leak
                // into this one.
                for (Port* p : ports)
                    SetState(*p, "N3");
                for (size_t k = 0; k < 5; ++k)
                    SetState(*ports[(size_t)sw.base + k], expand(c.before[k]));
                Port& self = *ports[(size_t)sw.base];
                // SetState("D") cleared the partner, so the stale one is written afterwards.
                if (c.before[0] == "D+4")
                    self.m_LoopPartner = sw.base + 4;  // a stale partner outside Trunk/Loop
                // Answers each modal request with the given button and records the requests for
                // the checks below.
                ModalRecorder modal(ok ? wxOK : wxCANCEL);
                // Absolute zero-based partner index, or -1 for none.
                const int partner = c.partner < 0 ? -1 : sw.base + c.partner;
                // The return value reports whether the change went ahead; a cancelled question
                // must return false.
                const bool done = self.ChangeLoopPartner(c.mode, partner, true);
                if (c.question == NONE)
                    EXPECT_EQ(modal.Count(), 0u);
                else
                {
                    ASSERT_EQ(modal.Count(), 1u);
                    const pqModalRequest& r = modal.Requests()[0];
                    EXPECT_EQ(r.caption, wxT("Warning"));
                    EXPECT_EQ(r.style, (long)(wxOK | wxCANCEL | wxICON_EXCLAMATION));
                    // The Q1 text names the changed port's one-based number, e.g. 10 on the
                    // Albatross. The three texts end in "\n, VLAN: 1", which the Gannet check
                    // below leaves out.
                    const wxString expected =
                        c.question == Q1 ? wxString::Format(wxT("This will change the Loop Partner Port to Trunk, Loop "
                                                                "Partner %d and it's current partner to Normal\n, VLAN: 1"),
                                                            sw.base + 1)
                        : c.question == Q2 ? wxString(wxT("This will change the current Loop Partner to Normal\n, VLAN: 1"))
                                           : wxString(wxT("This will also change the current Loop Partner to Normal\n, VLAN: 1"));
                    EXPECT_EQ(r.message, expected);
                }
                // Only a question answered with Cancel undoes the case; then each of the five
                // ports must still show its before state.
                const bool cancelled = c.question != NONE && !ok;
                EXPECT_EQ(done, !cancelled);
                for (size_t k = 0; k < 5; ++k)
                {
                    const std::string& want = cancelled ? c.before[k] : c.after[k];
                    // A Disabled port shows only "D", so the stale partner is checked on the raw
                    // field; case 7 expects it untouched even after OK.
                    if (want == "D+4")
                        EXPECT_EQ(ports[(size_t)sw.base + k]->m_LoopPartner, sw.base + 4) << "untouched";
                    else
                        EXPECT_EQ(State(*ports[(size_t)sw.base + k]), expand(want)) << "port " << k;
                }
            }

    // A Gannet's questions carry no VLAN.
    auto* gannet = AddSwitch<tbRVTGannet>();
    // Ports 1 and 2 of the Gannet start paired with each other.
    SetState(gannet->m_SwitchPorts[0], "T2");
    SetState(gannet->m_SwitchPorts[1], "T1");
    ModalRecorder modal(wxOK);
    // Dropping the partner asks the Q2 question, here without the VLAN suffix.
    gannet->m_SwitchPorts[0].ChangeLoopPartner(tbGBPORT_TRUNK, -1, true);
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(modal.Requests()[0].message, wxT("This will change the current Loop Partner to Normal\n"));
}

// Commands are one letter, with any case and blanks around it allowed, optionally followed by ",
// number" for n and l only; any other text leaves the port Disabled. A bare "n" gives VLAN 1. "n,
// v" takes v only inside 1 to 4094, and otherwise keeps the VLAN the port already had. A bare "l"
// pairs with the next port and wraps from the last to the first. "l, k" takes a one-based port
// other than the port itself within the switch, and otherwise changes nothing.
TEST_F(GBPortShow, TypedCommands)
{
    auto* condor = AddSwitch<tbRVTCondor>();
    auto* albatross = AddSwitch<tbRVTAlbatross>();
    struct Case
    {
        const char* what;
        bool big;
        int port;
        std::vector<std::string> before;  // ports 1.. of the switch
        const char* text;
        int answer;
        std::vector<std::string> after;
    } cases[] = {
        {"a single N between blanks", false, 0, {"N12"}, " N ", wxOK, {"N1"}},
        {"a word is no command", false, 0, {"N12"}, "Normal", wxOK, {"D"}},
        {"empty", false, 0, {"N12"}, "", wxOK, {"D"}},
        {"l on the last port wraps", false, 7, {"N3", "N3", "N3", "N3", "N3", "N3", "N3", "N3"}, "l", wxOK,
         {"T8", "N3", "N3", "N3", "N3", "N3", "N3", "T1"}},
        {"l on the 18th port wraps", true, 17, {"N3"}, "L", wxOK, {"T18"}},
        {"l pairs and resets the old pair", false, 0, {"N3", "T5", "N3", "N3", "T2"}, "l", wxOK,
         {"T2", "T1", "N3", "N3", "N1"}},
        {"l, 8 on Port 8", false, 7, {"N3", "N3", "N3", "N3", "N3", "N3", "N3", "N3"}, "l, 8", wxOK,
         {"N3", "N3", "N3", "N3", "N3", "N3", "N3", "N3"}},
        {"l, 0", false, 0, {"N3"}, "l, 0", wxOK, {"N3"}},
        {"l, 9 on 8 ports", false, 0, {"N3"}, "l, 9", wxOK, {"N3"}},
        {"l, 3", false, 0, {"N3", "N3", "N3"}, "l,3", wxOK, {"T3", "N3", "T1"}},
        {"n, 12", false, 0, {"N3"}, "n, 12", wxOK, {"N12"}},
        {"n, 0 keeps the VLAN", false, 0, {"N3"}, "n, 0", wxOK, {"N3"}},
        {"n, 4095 keeps the VLAN", false, 0, {"N3"}, "n, 4095", wxOK, {"N3"}},
        {"n, x keeps the VLAN", false, 0, {"T-"}, "n, x", wxOK, {"N3"}},
        {"t, 3 only n and l take a second part", false, 0, {"N3"}, "t, 3", wxOK, {"D"}},
        {"t", false, 0, {"N3"}, "t", wxOK, {"T-"}},
        {"f", false, 0, {"N3"}, "f", wxOK, {"F"}},
        {"m", false, 0, {"N3"}, "M", wxOK, {"M"}},
        {"n leaves the pair after the question", false, 0, {"T2", "T1"}, "n", wxOK, {"N1", "N1"}},
        {"n cancelled changes nothing", false, 0, {"T2", "T1"}, "n", wxCANCEL, {"T2", "T1"}},
        {"f leaves the pair too", false, 0, {"T2", "T1"}, "f", wxOK, {"F", "N1"}},
        {"n, 5 cancelled changes nothing", false, 0, {"T2", "T1"}, "n, 5", wxCANCEL, {"T2", "T1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cast gives both branches of the conditional one type.
        std::vector<Port*> ports = Ports(c.big ? (pqObjectWithProperties*)albatross : condor);
        // Ports not named in before start as N3.
        for (Port* p : ports)
            SetState(*p, "N3");
        for (size_t i = 0; i < c.before.size(); ++i)
            SetState(*ports[i], c.before[i]);
        // The 18th port's partner on the big switch: say its state by hand.
        if (c.big)
            SetState(*ports[17], "N3");
        // The answer given to any question the command asks; a Cancel must leave both ports of a
        // pair as they were.
        ModalRecorder modal(c.answer);
        ports[(size_t)c.port]->ApplyTypedCommand(wxString::FromUTF8(c.text));
        // On the 18-port switch only the wrap is checked: "L" on port 18 pairs it with port 1, and
        // c.after is not used.
        if (c.big)
        {
            EXPECT_EQ(State(*ports[17]), "T1");
            EXPECT_EQ(State(*ports[0]), "T18");
            continue;
        }
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(State(*ports[i]), c.after[i]) << "port " << i + 1;
    }
}

// Two VLANs are defined so rows can show names and colours. Port 3's partner choices leave out
// Port 3, its type row offers three entries against four on fibre Port 8, and the VLAN row lists
// the VLAN names in the order they were added.
TEST_F(GBPortShow, RowsVisibilityValuesAndColours)
{
    auto* condor = AddSwitch<tbRVTCondor>();
    auto* gannet = AddSwitch<tbRVTGannet>();
    AddVlan(5, wxT("Light"), wxColour(200, 200, 200));
    AddVlan(6, wxT("Dark"), wxColour(20, 20, 20));
    Port& p = condor->m_SwitchPorts[2];

    wxPGProperty* top = Rows(p);
    ASSERT_EQ(top->GetChildCount(), 6u);
    EXPECT_EQ(top->GetLabel(), wxT("Port 3"));
    EXPECT_EQ(Labels(top->Item(tbGBPORT_ROW_PARTNER)),
              (std::vector<std::string>{"None", "Port 1", "Port 2", "Port 4", "Port 5", "Port 6", "Port 7", "Port 8"}));
    EXPECT_EQ(Labels(top->Item(tbGBPORT_ROW_MODE)),
              (std::vector<std::string>{"Disabled", "Normal", "Trunk/Loop", "Filter", "Monitor"}));
    EXPECT_EQ(Labels(top->Item(tbGBPORT_ROW_TYPE)), (std::vector<std::string>{"Auto", "100 MBit", "10 MBit"}));
    // Built without a grid and owned here, just to read Port 8's type choices.
    std::unique_ptr<wxPGProperty> fibre(condor->m_SwitchPorts[7].AddPropertyToPropertyGrid(nullptr));
    EXPECT_EQ(Labels(fibre->Item(tbGBPORT_ROW_TYPE)).size(), 4u) << "Port 8 is a fibre port";
    EXPECT_EQ(Labels(top->Item(tbGBPORT_ROW_VLAN)), (std::vector<std::string>{"Light", "Dark"}));

    // An invalid wxColour in a case stands for the grid's default cell colour.
    struct Case
    {
        const char* what;
        const char* state;
        std::set<std::string> shown;
        wxColour background, text;  // invalid: the grid's default
        const char* value;
        const char* vlanRow;
    } cases[] = {
        {"normal in a light VLAN", "N5", {"Mode", "VLAN", "Port Type", "Alias"}, wxColour(200, 200, 200), wxColour(),
         "Normal, VLAN: Light (Auto)", "Light"},
        {"normal in a dark VLAN: black text", "N6", {"Mode", "VLAN", "Port Type", "Alias"}, wxColour(20, 20, 20),
         *wxBLACK, "Normal, VLAN: Dark (Auto)", "Dark"},
        {"a number naming no VLAN", "N9", {"Mode", "VLAN", "Port Type", "Alias"}, wxColour(), wxColour(),
         "Normal, VLAN: 9 (Auto)", "9"},
        {"trunk", "T-", {"Mode", "Loop Partner", "Port Type", "Alias"}, *wxYELLOW, *wxBLACK,
         "Trunk/Loop Partner: None (Auto)", nullptr},
        {"filter", "F", {"Mode", "Port Type", "Art-Net Filter", "Alias"}, wxColour(), wxColour(), "Filter (Auto)",
         nullptr},
        {"disabled", "D", {"Mode", "VLAN", "Port Type", "Alias"}, wxColour(), wxColour(), "Disabled (Auto)", nullptr},
        {"monitor", "M", {"Mode", "VLAN", "Port Type", "Alias"}, wxColour(), wxColour(), "Monitor (Auto)", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The VLAN is set to 9 before each state, so the states that do not set a VLAN carry 9,
        // and "N9" names no defined VLAN. Trunk/Loop swaps the VLAN row for Loop Partner, Filter
        // swaps it for Art-Net Filter, and Disabled and Monitor keep it.
        p.m_Vlan = 9;
        SetState(p, c.state);
        top = Rows(p);
        EXPECT_EQ(Shown(top), c.shown);
        // The expected colours fall back to the grid's own defaults.
        const wxColour background = c.background.IsOk() ? c.background : m_Grid->GetCellBackgroundColour();
        const wxColour text = c.text.IsOk() ? c.text : m_Grid->GetCellTextColour();
        EXPECT_EQ(top->GetCell(0).GetBgCol(), background);
        // The Alias child must take the same background as the port's row.
        EXPECT_EQ(top->Item(tbGBPORT_ROW_ALIAS)->GetCell(0).GetBgCol(), background);
        EXPECT_EQ(top->GetCell(0).GetFgCol(), text);
        EXPECT_EQ(top->GetValueAsString(), wxString::FromUTF8(c.value));
        if (c.vlanRow)
            EXPECT_EQ(top->Item(tbGBPORT_ROW_VLAN)->GetValueAsString(), wxString::FromUTF8(c.vlanRow));
    }

    // Edits through the rows.
    SetState(p, "N5");
    top = Rows(p);
    // Picking a VLAN name sets both number and name, and the row colours update in the same call.
    Change(p, top, tbGBPORT_ROW_VLAN, wxVariant(wxT("Dark")));
    EXPECT_EQ(p.m_Vlan, 6) << "a picked choice gives its VLAN";
    EXPECT_EQ(p.m_VlanName, wxT("Dark"));
    EXPECT_EQ(top->GetCell(0).GetBgCol(), wxColour(20, 20, 20)) << "the rows follow at once";
    // "12abc" is read as 12, which names no VLAN, so the name empties and no VLAN is linked. "abc"
    // is read as 0 and refused, leaving 12.
    Change(p, top, tbGBPORT_ROW_VLAN, wxVariant(wxT("12abc")));
    EXPECT_EQ(p.m_Vlan, 12);
    EXPECT_EQ(p.m_VlanName, wxT("")) << "a number naming no VLAN empties the name";
    EXPECT_EQ(p.GetLinkedVlan(), nullptr);
    Change(p, top, tbGBPORT_ROW_VLAN, wxVariant(wxT("abc")));
    EXPECT_EQ(p.m_Vlan, 12) << "VLAN 0 is refused";
    Change(p, top, tbGBPORT_ROW_VLAN, wxVariant(wxT("5")));
    EXPECT_EQ(p.m_VlanName, wxT("Light"));
    EXPECT_NE(p.GetLinkedVlan(), nullptr);
    // A non-empty alias is appended to the row label in brackets.
    Change(p, top, tbGBPORT_ROW_ALIAS, wxVariant(wxT("uplink")));
    EXPECT_EQ(top->GetLabel(), wxT("Port 3 (uplink)"));
    // Type value 3 is refused on this port and 2 is taken; the later text shows 10MB.
    Change(p, top, tbGBPORT_ROW_TYPE, wxVariant(3L));
    EXPECT_EQ(p.m_PortType, 0) << "Port 3 offers no fibre";
    Change(p, top, tbGBPORT_ROW_TYPE, wxVariant(2L));
    EXPECT_EQ(p.m_PortType, 2);
    {
        ModalRecorder modal(wxOK);
        // The Mode row's value 1 gives Trunk/Loop without a partner and asks nothing. Choosing
        // partner value 5 asks once and pairs Port 3 with Port 6, which becomes T3.
        Change(p, top, tbGBPORT_ROW_MODE, wxVariant(1L));
        EXPECT_EQ(State(p), "T-");
        EXPECT_EQ(modal.Count(), 0u);
        Change(p, top, tbGBPORT_ROW_PARTNER, wxVariant(5L));
        EXPECT_EQ(modal.Count(), 1u) << "a partner for a Trunk/Loop port without one is asked for";
    }
    EXPECT_EQ(State(p), "T6");
    EXPECT_EQ(State(condor->m_SwitchPorts[5]), "T3");
    {
        // Leaving Trunk/Loop through the Mode row asks, and Cancel keeps both.
        ModalRecorder modal(wxCANCEL);
        // Value 0 would leave Trunk/Loop; Cancel keeps both ports paired and puts the row back to
        // 1.
        Change(p, top, tbGBPORT_ROW_MODE, wxVariant(0L));
        EXPECT_EQ(modal.Count(), 1u);
        EXPECT_EQ(State(p), "T6");
        EXPECT_EQ(State(condor->m_SwitchPorts[5]), "T3");
        EXPECT_EQ(top->Item(tbGBPORT_ROW_MODE)->GetValue().GetLong(), 1L) << "the row shows the mode kept";
    }
    {
        ModalRecorder modal(wxOK);
        // Monitor with OK: the old partner Port 6 drops to N1.
        Change(p, top, tbGBPORT_ROW_MODE, wxVariant(3L));
        EXPECT_EQ(State(p), "M");
        EXPECT_EQ(State(condor->m_SwitchPorts[5]), "N1") << "no port keeps naming a partner that left";
    }
    // Typed into the port's own row.
    top->SetValueFromString(wxT("n, 6"), wxPG_PROGRAMMATIC_VALUE);
    p.SetValueFromGrid(top, nullptr);
    EXPECT_EQ(State(p), "N6");
    EXPECT_EQ(top->GetValueAsString(), wxT("Normal, VLAN: Dark (10MB)"));

    // A Gannet port never shows the VLAN row and gets no colours.
    Port& g = gannet->m_SwitchPorts[0];
    g.m_Vlan = 5;
    SetState(g, "T-");
    top = Rows(g);
    EXPECT_EQ(Shown(top), (std::set<std::string>{"Mode", "Loop Partner", "Port Type", "Alias"}));
    SetState(g, "N5");
    top = Rows(g);
    EXPECT_EQ(Shown(top), (std::set<std::string>{"Mode", "Port Type", "Alias"}));
    EXPECT_EQ(top->GetCell(0).GetBgCol(), m_Grid->GetCellBackgroundColour());
    EXPECT_EQ(top->GetValueAsString(), wxT("Normal (Auto)"));
}

// On the Petrel, partners are numbered by position, not by name number. X 1 sits at index 8, so
// its choices skip "Port 9", its own position, and list "Port 10".
TEST_F(GBPortShow, PartnerChoicesCountPositionsOnThirdGenerationSwitches)
{
    auto* petrel = AddSwitch<tbRVTPetrel>();
    std::vector<Port*> ports = Ports(petrel);
    ASSERT_EQ(ports.size(), 10u);
    Port& x1 = *ports[8];
    EXPECT_EQ(x1.m_PortName, wxT("X 1"));
    EXPECT_EQ(x1.GetPosition(), 8);
    wxPGProperty* top = Rows(x1);
    EXPECT_EQ(Labels(top->Item(tbGBPORT_ROW_PARTNER)),
              (std::vector<std::string>{"None", "Port 1", "Port 2", "Port 3", "Port 4", "Port 5", "Port 6", "Port 7",
                                        "Port 8", "Port 10"}));
    // Front 2 and Rear 2 share a name number but not a position.
    ModalRecorder modal(wxOK);
    // "l, 2" on index 5 pairs with position 2 (index 1), which then shows T6.
    ports[5]->ApplyTypedCommand(wxT("l, 2"));
    EXPECT_EQ(State(*ports[5]), "T2");
    EXPECT_EQ(State(*ports[1]), "T6");
    // Position 2 is the port's own, so the command is ignored and the pair stays.
    ports[1]->ApplyTypedCommand(wxT("l, 2"));
    EXPECT_EQ(State(*ports[1]), "T6") << "a port's own position is no partner";
}

// Only Port 1's state is added by hand. The Undo checks require Port 2 and Port 5, which the
// command also changed, to come back in the same step.
TEST_F(GBPortShow, OneUndoStepRestoresEveryPortAChangeTouched)
{
    pqUndoController undo;
    auto* condor = AddSwitch<tbRVTCondor>();
    condor->SetUndoController(&undo);
    std::vector<Port*> ports = Ports(condor);
    for (Port* p : ports)
        SetState(*p, "N3");
    SetState(*ports[1], "T5");
    SetState(*ports[4], "T2");
    // As the grid records an edit: a step with the edited port, then the change.
    undo.BeginUndoStep();
    undo.AddUndoState(ports[0], ports[0]->CreateUndoState());
    // "l" pairs Port 1 with Port 2; Port 2's old partner Port 5 drops to N1.
    ports[0]->ApplyTypedCommand(wxT("l"));
    EXPECT_EQ(State(*ports[0]), "T2");
    EXPECT_EQ(State(*ports[1]), "T1");
    EXPECT_EQ(State(*ports[4]), "N1");
    undo.Undo();
    EXPECT_EQ(State(*ports[0]), "N3");
    EXPECT_EQ(State(*ports[1]), "T5");
    EXPECT_EQ(State(*ports[4]), "T2");
    // Detached before the local controller goes out of scope.
    condor->SetUndoController(nullptr);
}

// The dialog adds the selected universe and then returns Cancel. The list still holds the added
// entry, so Add changes the port at once, and a single Undo takes it back out.
TEST_F(GBPortShow, FilterButtonEditsTheListAndUndoRestoresIt)
{
    pqUndoController undo;
    tbUniverse* a5 = Add(tbUNIVERSE_ARTNET, 5, wxT("Front"));
    tbUniverse* a7 = Add(tbUNIVERSE_ARTNET, 7, wxT("Back"));
    auto* condor = AddSwitch<tbRVTCondor>();
    condor->SetUndoController(&undo);
    Port& p = condor->m_SwitchPorts[0];
    p.m_Mode = tbGBPORT_FILTER_MODE;
    p.AddFilterUniverse(a5);
    ModalRecorder modal;
    wxString title;
    // Any dialog other than the filter dialog is cancelled untouched; for the filter dialog the
    // title is kept and Add is pressed with entry 1 selected, which the checks expect to be Back
    // (a7).
    modal.OnDialog([&](wxDialog* d) {
        auto* dialog = dynamic_cast<tbSwitchPortArtNetFilterDialog*>(d);
        if (!dialog)
            return (int)wxID_CANCEL;
        title = dialog->GetTitle();
        dialog->m_Universes->SetSelection(1);
        wxCommandEvent add(wxEVT_BUTTON, tbSwitchPortArtNetFilterDialog::ID_ADD);
        dialog->OnAdd(add);
        return (int)wxID_CANCEL;
    });
    wxCommandEvent click(wxEVT_BUTTON);
    // OnGridButton must report that it handled the click.
    EXPECT_TRUE(p.OnGridButton(m_Grid, nullptr, click));
    EXPECT_EQ(title, wxT("Art-Net Filter"));
    ASSERT_EQ(p.m_ArtNetFilter.size(), 2u);
    EXPECT_EQ(p.m_ArtNetFilter[1], a7);
    undo.Undo();
    ASSERT_EQ(p.m_ArtNetFilter.size(), 1u);
    EXPECT_EQ(p.m_ArtNetFilter[0], a5);
    condor->SetUndoController(nullptr);
}

// What a switch reports that no port can hold is refused field by field;
// a record past the end of the datagram is not read at all.
TEST_F(GBPortShow, RecordsFromADeviceThatAreRefused)
{
    // Each record is placed at offset 66 of a zeroed 450-byte block. The ports start N7 with type
    // 2, so any field that is refused shows as unchanged. The same bytes are applied through both
    // the V2 and the V3 reader.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> record;  // bytes 0-3 of port 0's record
        uint32_t length;
        const char* state;
        int type;
    } cases[] = {
        {"mode code 5: mode and word kept, type taken", {0x05, 0x01, 0x09, 0x00}, 450, "N7", 1},
        {"port type 4 kept", {0x01, 0x04, 0x09, 0x00}, 450, "N9", 2},
        {"VLAN 0 kept", {0x01, 0x00, 0x00, 0x00}, 450, "N7", 0},
        {"VLAN 4095 kept", {0x01, 0x00, 0xFF, 0x0F}, 450, "N7", 0},
        {"VLAN 4094 taken", {0x01, 0x00, 0xFE, 0x0F}, 450, "N4094", 0},
        {"partner word 3", {0x02, 0x00, 0x03, 0x00}, 450, "T3", 0},
        {"a datagram ending inside the record", {0x04, 0x00, 0x00, 0x00}, 66 + 7, "N7", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built with tbGBPORT_FILTER in its flags.
        Port p(nullptr, wxT("Port 1"), tbGBPORT_FILTER, 0, 8);
        SetState(p, "N7");
        p.m_PortType = 2;
        std::vector<uint8_t> block(450, 0x00);
        std::copy(c.record.begin(), c.record.end(), block.begin() + 66);
        // Exactly as long as the datagram, so a read past it shows.
        std::unique_ptr<uint8_t[]> datagram(new uint8_t[c.length]);
        // The datagram is exactly c.length bytes long. With 66 + 7 it ends inside the record, and
        // the port must stay N7 with type 2.
        std::copy(block.begin(), block.begin() + c.length, datagram.get());
        p.ApplySwitchConfigV2(datagram.get(), 0, c.length);
        EXPECT_EQ(State(p), c.state);
        EXPECT_EQ(p.m_PortType, c.type);
        Port q(nullptr, wxT("Port 1"), tbGBPORT_FILTER, 0, 8);
        SetState(q, "N7");
        q.m_PortType = 2;
        // A second port, so the V3 reader starts from the same state as the V2 one did.
        q.ApplySwitchConfigV3(datagram.get(), 0, c.length);
        EXPECT_EQ(State(q), c.state) << "third generation alike";
    }
}

// The rows outlive a VLAN the user deletes: the next change finds the
// show's VLANs afresh (run under AddressSanitizer).
TEST_F(GBPortShow, RowsAfterTheirVlanWasDeleted)
{
    // The port links no VLAN before its rows are built, and building them still finds the name
    // Light.
    auto* condor = AddSwitch<tbRVTCondor>();
    tbVLAN* light = AddVlan(5, wxT("Light"), wxColour(200, 200, 200));
    Port& p = condor->m_SwitchPorts[0];
    SetState(p, "N5");
    p.LinkVlan(nullptr);
    wxPGProperty* top = Rows(p);
    EXPECT_EQ(p.m_VlanName, wxT("Light"));
    // Once the VLAN is removed the port links none. The next edit, even of the alias, must look
    // the VLANs up again, so the name empties, the number shows and the default colour returns.
    g_Pool->Remove(light, true, false, true);
    EXPECT_EQ(p.GetLinkedVlan(), nullptr);
    Change(p, top, tbGBPORT_ROW_ALIAS, wxVariant(wxT("a")));
    EXPECT_EQ(p.m_VlanName, wxT(""));
    EXPECT_EQ(top->GetValueAsString(), wxT("Normal, VLAN: 5 (Auto)"));
    EXPECT_EQ(top->GetCell(0).GetBgCol(), m_Grid->GetCellBackgroundColour());
}

// Through the property grid the user has: a partner chosen in the row asks
// its question, changes both ports, and one undo step puts both back.
TEST_F(GBPortShow, EditsThroughThePropertyGridAreOneUndoStep)
{
    // A full pqPropertyGrid shares one undo controller with the switch. Each edit there becomes
    // its own undo step that covers both ports of a pair.
    pqUndoController undo;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("pq grid"), wxDefaultPosition, wxSize(500, 800));
    auto* grid = new pqPropertyGrid(frame);
    grid->SetUndoController(&undo);
    frame->Show();
    auto* condor = AddSwitch<tbRVTCondor>();
    condor->SetUndoController(&undo);
    std::vector<Port*> ports = Ports(condor);
    SetState(*ports[0], "T-");
    // Port 4's type is set apart so the final undo can show that only its mode and partner are
    // restored.
    ports[3]->m_PortType = 1;
    grid->ObjectSelected(condor);
    grid->FillFromObject(condor);
    // Rows are found by the port's name, and children by "name.child".
    const wxString top = ports[0]->GetName();
    ASSERT_NE(grid->GetPropertyByName(top), nullptr) << top;
    {
        ModalRecorder modal(wxOK);
        // Loop Partner value 3 asks once and pairs Port 1 with Port 4.
        grid->ChangePropertyValue(top + wxT(".Loop Partner"), wxVariant(3L));
        EXPECT_EQ(modal.Count(), 1u);
    }
    EXPECT_EQ(State(*ports[0]), "T4");
    EXPECT_EQ(State(*ports[3]), "T1");
    {
        ModalRecorder modal(wxOK);
        // Monitor frees Port 4, which drops to N1.
        grid->ChangePropertyValue(top + wxT(".Mode"), wxVariant(3L));
    }
    EXPECT_EQ(State(*ports[0]), "M");
    EXPECT_EQ(State(*ports[3]), "N1");
    // The first Undo restores the pair, and the second restores Port 1 without a partner and Port
    // 4 to N1 with type 1 kept.
    undo.Undo();
    EXPECT_EQ(State(*ports[0]), "T4");
    EXPECT_EQ(State(*ports[3]), "T1");
    undo.Undo();
    EXPECT_EQ(State(*ports[0]), "T-");
    EXPECT_EQ(State(*ports[3]), "N1");
    EXPECT_EQ(ports[3]->m_PortType, 1);
    // The switch is deselected, detached and the undo history cleared before the frame goes; then
    // events are pumped so the frame's deletion runs.
    grid->ObjectDeselected(condor, true);
    condor->SetUndoController(nullptr);
    undo.Clear();
    frame->Destroy();
    PumpEvents();
}
