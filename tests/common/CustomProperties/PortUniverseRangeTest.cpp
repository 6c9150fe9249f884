// The universe a port reads from a typed text, a grid row or a show file:
// one outside its type's range is refused and the port keeps what it had,
// for every port kind and every universe it names, so that no number is cut
// to the sixteen bits of the device universe code; a number is the whole of
// its text.
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/CustomProperties/InputPortProperty.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>

namespace
{
// A third-generation node with one port of each kind.
class ThreeKindNode : public tbRVTNode
{
public:
    ThreeKindNode()
    {
        m_Input.Create(this, wxT("Input 1"), wxPG_LABEL_STRING, 3, 512);
        AddProperty(&m_Input);
        m_Output.Create(this, wxT("Output 1"), wxPG_LABEL_STRING, 3, 512, 1, 1);
        AddProperty(&m_Output);
        m_Bidi.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 3, 512, 1, 2);
        AddProperty(&m_Bidi);
        BuildPortArray();
    }
    ~ThreeKindNode() override
    {
        RemoveProperty(&m_Bidi);
        RemoveProperty(&m_Output);
        RemoveProperty(&m_Input);
    }
    tbInputPortProperty m_Input;
    tbOutputPortProperty m_Output;
    tbBidirectionalPortProperty m_Bidi;
};

// One universe setting of one port: how the three paths reach it.
struct Slot
{
    const char* what;
    std::function<tbBasePortProperty&(ThreeKindNode&)> port;
    const wxChar* prefix;  // compact text before the universe
    std::function<std::pair<int, int>(ThreeKindNode&)> get;  // (kind, number)
    int row;                                                 // child row of the universe
    const wxChar* element;                                   // child element holding it
};

const Slot kSlots[] = {
    {"input", [](ThreeKindNode& n) -> tbBasePortProperty& { return n.m_Input; }, wxT("n,"),
     [](ThreeKindNode& n) { return std::make_pair(n.m_Input.m_UniverseKind, n.m_Input.m_UniverseNumber); },
     tbINPUT_ROW_UNIVERSE, wxT("Universe")},
    {"output", [](ThreeKindNode& n) -> tbBasePortProperty& { return n.m_Output; }, wxT("s,"),
     [](ThreeKindNode& n) { return std::make_pair(n.m_Output.m_UniverseKind[0], n.m_Output.m_UniverseNumber[0]); },
     tbOUTPUT_ROW_PRIMARY, wxT("Primary")},
    {"bidirectional output", [](ThreeKindNode& n) -> tbBasePortProperty& { return n.m_Bidi; }, wxT("o,s,"),
     [](ThreeKindNode& n) { return std::make_pair(n.m_Bidi.m_UniverseKind[0], n.m_Bidi.m_UniverseNumber[0]); },
     tbBIDI_ROW_PRIMARY, wxT("Primary")},
    {"bidirectional input", [](ThreeKindNode& n) -> tbBasePortProperty& { return n.m_Bidi; }, wxT("i,n,"),
     [](ThreeKindNode& n) { return std::make_pair(n.m_Bidi.m_InputKind, n.m_Bidi.m_InputNumber); },
     tbBIDI_ROW_UNIVERSE, wxT("InputUniverse")},
};

// The first element below e (e included) with the given name.
wxXmlNode* Find(wxXmlNode* e, const wxString& name)
{
    for (; e; e = e->GetNext())
    {
        if (e->GetType() == wxXML_ELEMENT_NODE && e->GetName() == name)
            return e;
        if (wxXmlNode* inner = Find(e->GetChildren(), name))
            return inner;
    }
    return nullptr;
}

class PortUniverseRange : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        tbSettingsDialog::ms_ArtNetHex = false;
        tbSettingsDialog::ms_DefaultUniverseType = 0;
    }
};

using KindNumber = std::pair<int, int>;
const KindNumber kKept(0, 3);  // sACN 3, what each port names before
}  // namespace

TEST_F(PortUniverseRange, TypedTextsAndGridRows)
{
    struct Case
    {
        wxString text;
        KindNumber result;
    } cases[] = {
        {wxT("s1"), {0, 1}},
        {wxT("s63999"), {0, 63999}},
        {wxT(" 63999 sACN "), {0, 63999}},
        {wxT("s64000"), kKept},
        {wxT("s64768"), kKept},  // its code would wrap to 0: none
        {wxT("s70000"), kKept},  // its code would name sACN 4464
        {wxT("70000 sACN"), kKept},
        {wxT("s0"), {0, 0}},
        {wxT("a256"), {1, 255}},
        {wxT("a257"), kKept},
        {wxT("a65535"), kKept},
        {wxT("n1"), {2, 1}},
        {wxT("n129"), kKept},
        {wxT("n70000"), kKept},
        {wxT("-"), {-1, -1}},
        // A number ends with its text: one with a NUL inside is no number.
        {wxString(wxT("s5\0" "00"), 5), {-1, -1}},
        {wxString(wxT("a2\0"), 3), {-1, -1}},
    };
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("range"));
    wxPropertyGrid* grid = new wxPropertyGrid(frame, wxID_ANY);
    for (const Slot& slot : kSlots)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(slot.what) + " '" + c.text.ToStdString() + "'");
            ThreeKindNode node;
            tbBasePortProperty& port = slot.port(node);
            // The compact text.
            port.FromPortString(slot.prefix + wxString(wxT("s3")));
            ASSERT_EQ(slot.get(node), kKept);
            port.FromPortString(slot.prefix + c.text);
            EXPECT_EQ(slot.get(node), c.result);

            // The grid row.
            port.FromPortString(slot.prefix + wxString(wxT("s3")));
            grid->Clear();
            wxPGProperty* top = port.AddPropertyToPropertyGrid(grid);
            wxPGProperty* row = top->Item((unsigned)slot.row);
            row->SetValueFromString(c.text);
            port.SetValueFromGrid(row, nullptr);
            EXPECT_EQ(slot.get(node), c.result);
            grid->Clear();
        }
    frame->Destroy();
    tbtest::PumpEvents();
}

TEST_F(PortUniverseRange, ShowFileNumbers)
{
    struct Case
    {
        const wxChar* id;
        const wxChar* type;
        KindNumber result;  // from a port that named none
    } cases[] = {
        {wxT("63999"), wxT("sACN"), {0, 63999}},
        {wxT("64000"), wxT("sACN"), {-1, -1}},
        {wxT("64768"), wxT("sACN"), {-1, -1}},
        {wxT("70000"), wxT("sACN"), {-1, -1}},
        {wxT("0"), wxT("sACN"), {0, 0}},
        {wxT("-5"), wxT("sACN"), {-1, -1}},
        {wxT("255"), wxT("Art-Net"), {1, 255}},
        {wxT("256"), wxT("Art-Net"), {-1, -1}},
        {wxT("4294967296"), wxT("Art-Net"), {-1, -1}},
        {wxT("1"), wxT("Orbalis"), {2, 1}},
        {wxT("300"), wxT("Orbalis"), {-1, -1}},
    };
    for (const Slot& slot : kSlots)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(slot.what) + " " + wxString(c.id).ToStdString() + " " +
                         wxString(c.type).ToStdString());
            // The element a port naming sACN 3 writes, with the number edited.
            wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
            {
                ThreeKindNode writer;
                slot.port(writer).FromPortString(slot.prefix + wxString(wxT("s3")));
                slot.port(writer).SaveToXml(&category);
            }
            wxXmlNode* u = Find(category.GetChildren(), slot.element);
            ASSERT_NE(u, nullptr);
            u->DeleteAttribute(wxT("UniverseID"));
            u->AddAttribute(wxT("UniverseID"), c.id);
            u->DeleteAttribute(wxT("UniverseType"));
            u->AddAttribute(wxT("UniverseType"), c.type);

            ThreeKindNode reader;
            slot.port(reader).LoadValueFromXml(&category);
            EXPECT_EQ(slot.get(reader), c.result);
        }
}
