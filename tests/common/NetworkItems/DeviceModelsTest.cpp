// The device models: construction of every model, the factories, saving and
// loading through the show's "NetworkItems" section, port presets and
// firmware names.
#include "common/NetworkItems/DeviceModels.h"
#include "common/App/Preferences.h"
#include "common/ShowFile/RemoveSelected.h"
#include "common/ShowFile/ShowFile.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "tests/common/NetworkItems/ItemShow.h"

#include <wx/xml/xml.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Make = std::function<tbRVTNode*()>;
// Wraps a model's default constructor as a factory, so each table row can make fresh nodes of its
// type.
template <class T>
Make M()
{
    return [] { return new T(); };
}

// "label:kind:index:take-over" of every port property in property order;
// kinds b bidirectional, i input, o output, g gigabit; index "-" for none.
std::string DescribePorts(tbRVTNode& node)
{
    std::string out;
    for (size_t i = 0; i < node.GetPropertyCount(); ++i)
    {
        // Properties that are not ports are skipped, so only the port rows are described.
        auto* port = dynamic_cast<tbBasePortProperty*>(node.GetProperty(i));
        if (!port)
            continue;
        // The order of the casts decides the letter: a port matching several kinds gets the first
        // match, and a port matching none counts as o.
        const char* kind = dynamic_cast<tbSwitchGBPortProperty*>(port)        ? "g"
                           : dynamic_cast<tbBidirectionalPortProperty*>(port) ? "b"
                           : dynamic_cast<tbInputPortProperty*>(port)         ? "i"
                                                                              : "o";
        if (!out.empty())
            out += "|";
        // An index of (uint32_t)-1 means no index and prints as "-". For example, a first input
        // port reads "Input 1:i:-:F".
        out += port->GetLabel().ToStdString() + ":" + kind + ":" +
               (port->m_PortIndex == (uint32_t)-1 ? std::string("-") : std::to_string(port->m_PortIndex)) + ":" +
               (port->m_TakeOverAllowed ? "T" : "F");
    }
    return out;
}

// Ports label first..first+count-1 of one kind; bidirectional and output
// ports indexed from index0 with take-over, inputs without either.
std::string Ports(const char* label, int first, int count, char kind, int index0 = 0)
{
    std::string out;
    for (int k = 0; k < count; ++k)
    {
        if (!out.empty())
            out += "|";
        // Inputs get neither an index nor take-over. For example, Ports("Port", 9, 2, 'i') gives
        // "Port 9:i:-:F|Port 10:i:-:F", and Ports("Port", 1, 2, 'b') gives "Port 1:b:0:T|Port
        // 2:b:1:T".
        const bool indexed = kind == 'b' || kind == 'o';
        out += std::string(label) + " " + std::to_string(first + k) + ":" + kind + ":" +
               (indexed ? std::to_string(index0 + k) : std::string("-")) + ":" + (indexed ? "T" : "F");
    }
    return out;
}
std::string operator+(const std::string& a, const char* b) = delete;
// Joins parts with "|", the separator DescribePorts uses, so a row mixing port kinds can be
// written as one string.
std::string Join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "|") + p;
    return out;
}

constexpr uint32_t kBlue = 0x222296;  // RGB(34,34,150)
constexpr uint32_t kRed = 0xB2192A;   // RGB(178,25,42)

// The expected state of one freshly made model. generationUnder2 and generationUnder3 are the node
// generation values under softpatch generation preferences 2 and 3; presets is the number of
// preset names.
struct ModelRow
{
    const char* type;
    Make make;
    const char* className;
    uint32_t oem;
    std::string ports;
    wxUint32 idFlags, ipFlags, lockFlags, backlightFlags;
    int backlight;
    wxUint32 generationFlags;
    uint32_t generationUnder2, generationUnder3;
    uint32_t colour;
    bool korvalink, serialLed;
    size_t presets;
    const char* firmware;
};

// Built once, on the first call. The save-and-load test matches loaded items to these rows by
// position, so the row order matters.
const std::vector<ModelRow>& ModelRows()
{
    static const std::vector<ModelRow> rows = {
        {"RVT Tembra Finch", M<tbRVTFinch>(), "tbRVTFinch", 0x92, Ports("Port", 1, 1, 'b'), 0x240, 0x41, 0x02, 0x02, 0,
         0x01, 1, 1, kBlue, false, false, 3, "finch"},
        {"RVT Tembra Finch/Linnet", M<tbRVTLinnet>(), "tbRVTLinnet", 0x92, Ports("Port", 1, 1, 'b'), 0x52, 0x240,
         0x200, 0x02, 0, 0x01, 2, 3, kBlue, false, false, 3, "finch/linnet"},
        {"TPW Valta Starling", M<tbTPWStarling>(), "tbTPWStarling", 0xB10, Ports("Port", 1, 1, 'b'), 0x52, 0x240, 0x02,
         0x02, 0, 0x01, 2, 3, kRed, false, false, 3, "tarling"},
        {"RVT Tembra Robin", M<tbRVTRobin>(), "tbRVTRobin", 0x90, Ports("Port", 1, 2, 'b'), 0x240, 0x41, 0x02, 0x02, 0,
         0x01, 1, 1, kBlue, false, false, 4, "robin"},
        {"RVT Tembra Thrush", M<tbRVTThrush>(), "tbRVTThrush", 0x9C, Ports("Port", 1, 2, 'b'), 0x52, 0x41, 0x02, 0x02,
         0, 0x01, 2, 3, kBlue, false, false, 4, "thrush"},
        {"RVT Tembra Sparrow", M<tbRVTSparrow>(), "tbRVTSparrow", 0x9D, Ports("Port", 1, 2, 'b'), 0x52, 0x41, 0x02,
         0x02, 0, 0x01, 3, 3, kBlue, false, false, 4, "sparrow"},
        {"RVT Tembra Heron", M<tbRVTHeron>(), "tbRVTHeron", 0x95, Ports("Port", 1, 3, 'b'), 0x240, 0x41, 0x200, 0x240,
         1, 0x01, 2, 3, kBlue, false, false, 4, "heron"},
        {"RVT Tembra Egret", M<tbRVTEgret>(), "tbRVTEgret", 0x91,
         Join({Ports("Input", 1, 4, 'i'), Ports("Output", 1, 4, 'o')}), 0x240, 0x41, 0x02, 0x02, 0, 0x01, 1, 1, kBlue,
         false, false, 4, "egret"},
        {"RVT Tembra Osprey", M<tbRVTOsprey>(), "tbRVTOsprey", 0x99, Ports("Port", 1, 6, 'b'), 0x240, 0x41, 0x200,
         0x240, 1, 0x01, 2, 3, kBlue, false, false, 4, "Ospre"},
        {"RVT Tembra Kestrel", M<tbRVTKestrel>(), "tbRVTKestrel", 0x94,
         Join({Ports("Port", 1, 8, 'b'), Ports("Port", 9, 2, 'i')}), 0x240, 0x41, 0x200, 0x02, 1, 0x01, 2, 3, kBlue,
         false, false, 4, "kestrel"},
        {"RVT Tembra Merlin/gb", M<tbRVTMerlin>(), "tbRVTMerlin", 0x9B, Ports("Port", 1, 8, 'b'), 0x240, 0x41, 0x200,
         0x240, 1, 0x01, 2, 3, kBlue, false, false, 4, "Merlin"},
        {"RVT Tembra Harrier", M<tbRVTHarrier>(), "tbRVTHarrier", 0x9E, Ports("Port", 1, 8, 'b'), 0x240, 0x41, 0x200,
         0x240, 1, 0x12, 2, 3, kBlue, false, true, 6, "Harrier"},
        {"RVT Tembra Plover", M<tbRVTPlover>(), "tbRVTPlover", 0x93,
         Join({Ports("Input", 1, 2, 'i'), Ports("Output", 1, 2, 'o')}), 0x52, 0x41, 0x02, 0x02, 0, 0x01, 2, 3, kBlue,
         false, false, 4, "plover"},
        {"TPW Valta Curlew", M<tbTPWCurlew>(), "tbTPWCurlew", 0xB12, Ports("Port", 1, 5, 'b'), 0x52, 0x240, 0x02, 0x02,
         1, 0x01, 2, 3, kRed, false, false, 4, "urlew"},
        {"Aldeven Quensa Stork", M<tbQuensaStork>(), "tbQuensaStork", 0x12E1, Ports("Port", 1, 3, 'b'), 0x240, 0x41,
         0x200, 0x240, 4, 0x02, 2, 3, kRed, true, false, 4, "nsa"},
        {"Aldeven Quensa Ibis", M<tbQuensaIbis>(), "tbQuensaIbis", 0xFFF2, Ports("Port", 1, 1, 'b'), 0x52, 0x41, 0x02,
         0x02, 4, 0x02, 2, 3, kRed, true, false, 4, "nsa"},
        {"Aldeven Quensa Crane", M<tbQuensaCrane>(), "tbQuensaCrane", 0xFFF2, Ports("Port", 1, 2, 'b'), 0x52, 0x41,
         0x02, 0x02, 4, 0x02, 2, 3, kRed, true, false, 4, "nsa"},
        {"Aldeven Quensa Stork DIN", M<tbQuensaStorkDin>(), "tbQuensaStorkDin", 0x12E1, Ports("Port", 1, 3, 'b'), 0x52,
         0x41, 0x02, 0x02, 4, 0x02, 2, 3, kRed, true, false, 4, "nsa"},
        {"Aldeven Quensa Stork embedded", M<tbQuensaStorkEmb>(), "tbQuensaStorkEmb", 0x12E1, Ports("Port", 1, 3, 'b'),
         0x52, 0x41, 0x02, 0x02, 4, 0x02, 2, 3, kRed, true, false, 4, "nsa"},
        {"Aldeven Quensa Pelican", M<tbQuensaPelican>(), "tbQuensaPelican", 0x12E4, Ports("Port", 1, 8, 'b'), 0x240,
         0x41, 0x200, 0x240, 4, 0x02, 2, 3, kRed, true, false, 4, "nsa"},
        {"RVT Tembra Condor", M<tbRVTCondor>(), "tbRVTCondor", 0xF1,
         Join({Ports("Port", 1, 8, 'g'), Ports("Merge", 1, 4, 'o')}), 0x40, 0x41, 0x200, 0x240, 1, 0x01, 3, 3, kBlue,
         false, false, 0, "condor"},
        {"RVT Tembra Gannet", M<tbRVTGannet>(), "tbRVTGannet", 0xF1,
         Join({Ports("Port", 1, 8, 'g'), Ports("Merge", 1, 4, 'o')}), 0x52, 0x240, 0x200, 0x240, 1, 0x01, 3, 3, kBlue,
         false, false, 0, "gannet"},
        {"RVT Tembra Petrel", M<tbRVTPetrel>(), "tbRVTSwitchV3", 0xF3,
         Join({Ports("Front", 1, 4, 'g'), Ports("Rear", 1, 4, 'g'), Ports("X", 1, 2, 'g')}), 0x40, 0x41, 0x200, 0x240,
         1, 0x12, 2, 3, kBlue, false, false, 0, "petrel"},
        {"RVT Tembra Albatross", M<tbRVTAlbatross>(), "tbRVTSwitchV3", 0xF3,
         Join({Ports("Front", 1, 8, 'g'), Ports("Rear", 1, 8, 'g'), Ports("X", 1, 2, 'g')}), 0x40, 0x41, 0x200, 0x240,
         1, 0x12, 2, 3, kBlue, false, false, 0, "albatross"},
    };
    return rows;
}

// Packs a colour as 0xRRGGBB, the same form as kBlue and kRed.
uint32_t Rgb(const wxColour& c)
{
    return ((uint32_t)c.Red() << 16) | ((uint32_t)c.Green() << 8) | c.Blue();
}

// The Korvalink and Serial LED offers as every port carries them (the node
// and all of its ports agree).
bool AllPorts(tbRVTNode& node, bool korvalink)
{
    // A node without ports passes both AllPorts and NoPort, since neither loop finds a port to
    // reject.
    for (tbBasePortProperty* p : node.m_PortList)
        if ((korvalink ? p->m_NodePortFlag : p->m_SerialLedFlag) == 0)
            return false;
    return true;
}
bool NoPort(tbRVTNode& node, bool korvalink)
{
    for (tbBasePortProperty* p : node.m_PortList)
        if ((korvalink ? p->m_NodePortFlag : p->m_SerialLedFlag) != 0)
            return false;
    return true;
}

// Sets the softpatch generation preference for its own lifetime and restores the previous value in
// its destructor, which also runs when an ASSERT leaves the scope early.
class GenerationPreference
{
public:
    explicit GenerationPreference(int g) : m_Saved(tbPreferences::ms_SoftpatchGeneration)
    {
        tbPreferences::ms_SoftpatchGeneration = g;
    }
    ~GenerationPreference() { tbPreferences::ms_SoftpatchGeneration = m_Saved; }

private:
    int m_Saved;
};

class HexPreference
{
public:
    // Same idea for the Art-Net display preference, which is read with load().
    explicit HexPreference(bool hex) : m_Saved(tbPreferences::ms_ArtNetHex.load()) { tbPreferences::ms_ArtNetHex = hex; }
    ~HexPreference() { tbPreferences::ms_ArtNetHex = m_Saved; }

private:
    bool m_Saved;
};
}  // namespace

TEST(DeviceModels, ConstructionTable)
{
    // 24 rows, one per model, and each is built first under softpatch generation 2 and then under
    // 3.
    ASSERT_EQ(ModelRows().size(), 24u);
    for (int generation : {2, 3})
    {
        GenerationPreference preference(generation);
        for (const ModelRow& r : ModelRows())
        {
            SCOPED_TRACE(std::string(r.type) + " under generation " + std::to_string(generation));
            std::unique_ptr<tbRVTNode> node(r.make());
            EXPECT_EQ(node->m_ItemType.GetValue(), wxString::FromUTF8(r.type));
            EXPECT_EQ(node->m_OemCode, r.oem);
            EXPECT_EQ(wxString(node->GetClassInfo()->GetClassName()), wxString::FromUTF8(r.className));
            EXPECT_EQ(DescribePorts(*node), r.ports);
            // The port array: the DMX ports (a third-generation switch's
            // gigabit ports), all of them in the "Port" or "Merge" rows.
            const bool v3Switch = std::string(r.className) == "tbRVTSwitchV3";
            // Counts the described ports that are not gigabit, or all of them for the
            // tbRVTSwitchV3 class. For the tbRVTGannet row, 8 gigabit ports plus 4 merge outputs
            // give 4. For the tbRVTPetrel row, all 10 gigabit ports count, giving 10.
            int32_t dmxPorts = 0;
            for (const wxString& entry : wxSplit(wxString::FromUTF8(r.ports.c_str()), wxT('|'), 0))
                if (entry.AfterFirst(wxT(':'))[0] != wxT('g') || v3Switch)
                    ++dmxPorts;
            EXPECT_EQ(node->m_PortCount, dmxPorts);
            EXPECT_EQ((int32_t)node->m_PortList.size(), dmxPorts);
            EXPECT_EQ(node->m_IpAddress.GetFlags(), r.ipFlags);
            EXPECT_EQ(node->m_Lock.GetFlags(), r.lockFlags);
            EXPECT_EQ(node->m_Backlight.GetFlags(), r.backlightFlags);
            EXPECT_EQ(node->m_Backlight.GetValue(), r.backlight);
            EXPECT_EQ(node->m_NodeGeneration.GetFlags(), r.generationFlags);
            // The value may follow the preference. The tbRVTFinch row gives 1 under both,
            // tbRVTLinnet gives 2 under preference 2 and 3 under 3, and tbRVTSparrow gives 3 under
            // both.
            EXPECT_EQ(node->m_NodeGeneration.GetValue(), generation == 2 ? r.generationUnder2 : r.generationUnder3);
            EXPECT_EQ(Rgb(node->m_Colour.GetColour()), r.colour);
            EXPECT_EQ(node->m_Korvalink, r.korvalink);
            // A row with the offer needs it on every port; a row without it needs it on none.
            EXPECT_TRUE(r.korvalink ? AllPorts(*node, true) : NoPort(*node, true));
            EXPECT_EQ(node->m_SerialLed, r.serialLed);
            EXPECT_TRUE(r.serialLed ? AllPorts(*node, false) : NoPort(*node, false));
            EXPECT_EQ(node->PortPresetNames().size(), r.presets);
            EXPECT_EQ(node->GetFirmwareName(), wxString::FromUTF8(r.firmware));
            // Every DMX port takes the node's softpatch generation.
            for (tbBasePortProperty* p : node->m_PortList)
                if (!dynamic_cast<tbSwitchGBPortProperty*>(p))
                    EXPECT_EQ((uint32_t)p->m_SoftpatchGeneration, node->m_NodeGeneration.GetValue());
        }
    }
}

TEST(DeviceModels, PortArraysAndSwitchPorts)
{
    tbRVTKestrel kestrel;
    // Ten ports: GetPort(8) and GetPort(9) return the two inputs that follow the eight
    // bidirectional ports.
    ASSERT_EQ(kestrel.m_PortCount, 10);
    EXPECT_EQ(kestrel.GetPort(8), &kestrel.m_Inputs[0]);
    EXPECT_EQ(kestrel.GetPort(9), &kestrel.m_Inputs[1]);

    // A second-generation switch's DMX ports are its merge outputs, without
    // RDM, seen by its sequences only (no port by index); its gigabit ports
    // are the switch ports 0-7.
    tbRVTGannet gannet;
    ASSERT_EQ(gannet.m_PortCount, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(gannet.m_PortArray[(size_t)i], &gannet.m_MergePorts[i]);
        EXPECT_EQ(gannet.GetPort(i), nullptr);
        EXPECT_EQ(gannet.m_MergePorts[i].m_RdmMode, -1);
    }
    EXPECT_EQ(gannet.GetSwitchPort(7), &gannet.m_SwitchPorts[7]);
    EXPECT_EQ(gannet.GetSwitchPort(8), nullptr);
    EXPECT_EQ(gannet.GetSwitchPort(-1), nullptr);
    for (auto& port : gannet.m_SwitchPorts)
        EXPECT_EQ(port.m_OptionMask, 6u);
    EXPECT_EQ(gannet.m_ControlVlan.GetValue(), 1u);
    EXPECT_EQ(gannet.m_ControlVlan.GetFlags(), 0x12u);
    EXPECT_EQ(gannet.m_ControlCategory.GetFlags(), 0x02u);

    tbRVTCondor condor;
    // On this model the control VLAN carries the read-only flag alone.
    EXPECT_EQ(condor.m_ControlVlan.GetFlags(), (wxUint32)pqPROPERTY_READONLY);
    EXPECT_EQ(condor.m_SwitchPorts[5].m_OptionMask, 2u);
    EXPECT_EQ(condor.m_SwitchPorts[6].m_OptionMask, 3u);

    tbRVTAlbatross albatross;
    ASSERT_EQ(albatross.m_PortCount, 18);
    // Index 17 is the last of 18 switch ports, and 18 is past the end.
    EXPECT_EQ(albatross.GetSwitchPort(17), &albatross.m_SwitchPorts[17]);
    EXPECT_EQ(albatross.GetSwitchPort(18), nullptr);
    for (int i = 0; i < 18; ++i)
    {
        // Of the 18 switch ports, only indices 16 and 17 are fibre, and each switch port holds the
        // node's port count.
        EXPECT_EQ(albatross.m_SwitchPorts[i].m_FibrePort, i >= 16) << i;
        EXPECT_EQ(albatross.m_SwitchPorts[i].m_PortCount, 18);
    }
    tbRVTPetrel petrel;
    EXPECT_EQ(petrel.m_PortCount, 10);
    EXPECT_EQ(petrel.m_SwitchPorts[9].m_PortCount, 10);
}

TEST(DeviceModels, FirmwareNames)
{
    // For tbRVTMerlin the firmware name is the third word of the type up to its last '/':
    // "Merlin/gb" gives "Merlin", and "A/b/c d" gives "A/b".
    tbRVTMerlin merlin;
    EXPECT_EQ(merlin.GetFirmwareName(), wxT("Merlin"));
    merlin.m_ItemType.SetValue(wxT("RVT Tembra Merlin"));
    EXPECT_EQ(merlin.GetFirmwareName(), wxT("Merlin")) << "a model word without / is kept whole";
    merlin.m_ItemType.SetValue(wxT("RVT Tembra A/b/c d"));
    EXPECT_EQ(merlin.GetFirmwareName(), wxT("A/b"));
    // Type names too short for a model word give none, on every override.
    for (const wxChar* shortName : {wxT(""), wxT("RVT"), wxT("RVT Tembra "), wxT("RVT Tembra")})
    {
        tbRVTHeron heron;
        tbRVTOsprey osprey;
        tbRVTHarrier harrier;
        merlin.m_ItemType.SetValue(shortName);
        heron.m_ItemType.SetValue(shortName);
        osprey.m_ItemType.SetValue(shortName);
        harrier.m_ItemType.SetValue(shortName);
        EXPECT_EQ(merlin.GetFirmwareName(), wxString()) << shortName;
        EXPECT_EQ(heron.GetFirmwareName(), wxString()) << shortName;
        EXPECT_EQ(osprey.GetFirmwareName(), wxString()) << shortName;
        EXPECT_EQ(harrier.GetFirmwareName(), wxString()) << shortName;
    }
    // The default type gives "Ospre" from "Osprey", so a one-letter model word leaves nothing.
    tbRVTOsprey osprey;
    osprey.m_ItemType.SetValue(wxT("RVT Tembra O"));
    EXPECT_EQ(osprey.GetFirmwareName(), wxString());
}

// Fixture whose Items() returns the network items that CollectNetworkItems finds in the global
// pool's list, in the order it gives them.
class DeviceModelShow : public tbtest::UniverseShow
{
protected:
    std::vector<tbNetworkItem*> Items()
    {
        std::vector<tbNetworkItem*> items;
        CollectNetworkItems(g_Pool->GetList(), items);
        return items;
    }
};

TEST_F(DeviceModelShow, FactoriesAndShowSectionKeepClassAndPorts)
{
    for (const ModelRow& r : ModelRows())
    {
        SCOPED_TRACE(r.type);
        // The factory makes every model from its exact type name and sets that name as the item
        // type.
        std::unique_ptr<tbNetworkItem> made(CreateNetworkItemByTypeName(wxString::FromUTF8(r.type)));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), wxString::FromUTF8(r.className));
        EXPECT_EQ(made->m_ItemType.GetValue(), wxString::FromUTF8(r.type));
    }
    EXPECT_EQ(CreateNetworkItemByTypeName(wxT("RVT Tembra Merlin "))
                  ? "made" : "none", std::string("none")) << "names are compared exactly";

    // Each model with non-default port settings, saved and loaded.
    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    std::vector<std::string> saved;
    // Nodes are saved in reverse row order while saved is filled from the front, so saved[i] still
    // belongs to row i.
    for (auto it = ModelRows().rbegin(); it != ModelRows().rend(); ++it)
    {
        std::unique_ptr<tbRVTNode> node(it->make());
        node->m_Name.SetValue(wxString::FromUTF8(it->className).Left(15));
        int k = 0;
        // Each port gets its own sACN universe from 40 up: bidirectional ports as outputs such as
        // "o,s40", input and output ports as a bare "s41" and so on.
        for (tbBasePortProperty* p : node->m_PortList)
        {
            const wxString universe = wxString::Format(wxT("s%d"), 40 + k++);
            if (auto* b = dynamic_cast<tbBidirectionalPortProperty*>(p))
                b->FromPortString(wxT("o,") + universe);
            else if (auto* in = dynamic_cast<tbInputPortProperty*>(p))
                in->FromPortString(universe);
            else if (auto* out = dynamic_cast<tbOutputPortProperty*>(p))
                out->FromPortString(universe);
        }
        std::string ports;
        for (tbBasePortProperty* p : node->m_PortList)
            ports += p->GetPortString().ToStdString() + ";";
        saved.insert(saved.begin(), ports);
        node->SaveToXml(&section);
    }
    // The loaded items are expected back in row order, and they are matched to the rows by
    // position below.
    LoadNetworkItemsFromXml(&section, false);
    const std::vector<tbNetworkItem*> items = Items();
    ASSERT_EQ(items.size(), ModelRows().size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const ModelRow& r = ModelRows()[i];
        SCOPED_TRACE(r.type);
        EXPECT_EQ(wxString(items[i]->GetClassInfo()->GetClassName()), wxString::FromUTF8(r.className));
        EXPECT_EQ(items[i]->m_ItemType.GetValue(), wxString::FromUTF8(r.type));
        auto* node = dynamic_cast<tbRVTNode*>(items[i]);
        ASSERT_NE(node, nullptr);
        std::string ports;
        for (tbBasePortProperty* p : node->m_PortList)
            ports += p->GetPortString().ToStdString() + ";";
        EXPECT_EQ(ports, saved[i]);
        EXPECT_EQ(DescribePorts(*node), r.ports);
        // A model without backlight keeps 0, which no choice of the row holds.
        EXPECT_EQ(node->m_Backlight.GetValue(), r.backlight);
    }
}

// A node port's universe is its device's setting: deleting or renumbering
// that universe makes it again at once, as reading the port from the show
// file would. The show then reopens with the universes it ran with.
TEST_F(DeviceModelShow, AUniverseThatANodePortNamesIsMadeAgainAsTheReopenedShowHasIt)
{
    // The universes in the pool as "type:id", in pool order.
    auto keys = [] {
        std::vector<std::string> k;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* u = dynamic_cast<tbUniverse*>(o))
                k.push_back(std::to_string(u->GetType()) + ":" + std::to_string(u->GetId()));
        return k;
    };
    const struct
    {
        const char* name;
        int newId;  // -1: deleted
        std::vector<std::string> universes;
    } cases[] = {
        {"deleted", -1, {"1:2", "1:1"}},
        {"renumbered", 5, {"1:5", "1:2", "1:1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Pool->Clear(true, true);
        tbtest::PumpEvents();
        tbRVTNode* node = nullptr;
        tbOutputPortProperty* out = nullptr;
        // Takes the first model, in row order, that has an output port. It is released from its
        // unique_ptr only then, so the models passed over are deleted.
        for (const ModelRow& r : ModelRows())
        {
            std::unique_ptr<tbRVTNode> made(r.make());
            for (tbBasePortProperty* p : made->m_PortList)
                if (!out)
                    out = dynamic_cast<tbOutputPortProperty*>(p);
            if (out)
            {
                node = made.release();
                break;
            }
        }
        ASSERT_TRUE(node && out);
        g_Pool->Add(node, true, false);
        // Naming "a1" on the port is enough to put the Art-Net universe with id 1 in the pool.
        out->FromPortString(wxT("a1"));
        tbUniverse* one = tbUniverse::FindInPool(1, tbUNIVERSE_ARTNET);
        ASSERT_TRUE(one);
        Add(tbUNIVERSE_ARTNET, 2);
        tbtest::PumpEvents();
        // Deletion goes through tbRemoveSelected and renumbering through a change posted to
        // listeners. In both cases the pumped events let the port's universe come back.
        if (c.newId < 0)
        {
            one->SetSelected(true, false);
            EXPECT_EQ(tbRemoveSelected(*g_Pool, nullptr), 1u);
        }
        else
        {
            one->m_Id.SetValue((uint32_t)c.newId);
            one->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
        }
        tbtest::PumpEvents();
        EXPECT_EQ(keys(), c.universes);
        tbUniverse* again = tbUniverse::FindInPool(1, tbUNIVERSE_ARTNET);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->GetUsers()->Contains(node));

        // The show is written to bytes, cleared, parsed and loaded again. The same universes must
        // return, and writing again must give identical bytes.
        tbShowContext context;
        context.m_Pool = g_Pool;
        const std::string bytes = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
        g_Pool->Clear(true, true);
        tbtest::PumpEvents();
        tbShowReadResult read = tbShowFileReader::Parse(bytes);
        ASSERT_TRUE(read.Ok());
        tbShowFileReader::Load(read.m_Document->GetRoot(), context);
        tbtest::PumpEvents();
        EXPECT_EQ(keys(), c.universes);
        EXPECT_EQ(tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false)), bytes);
    }
}

// ------------------------------------------------------------ port presets
namespace
{
// kind uses the numbering ParseShort reads: 0 for s, 1 for a, 2 for n. hex sets the Art-Net
// display preference for the row.
struct PresetRow
{
    Make make;
    const char* model;
    int preset, first, kind;
    bool hex;
    const char* texts;  // written, in port order; "" for no change
};

// Joins texts with single spaces, the form of PresetRow::texts.
std::string TextsOf(const wxArrayString& a)
{
    std::string out;
    for (const wxString& s : a)
        out += (out.empty() ? "" : " ") + s.ToStdString();
    return out;
}

// Reads a universe text as the preset wrote it.
void ParseShort(const std::string& text, bool hex, int& kind, int& number)
{
    // Any letter other than s or a counts as kind 2. For example, "a15" in decimal gives 14, while
    // "af" in hex gives 15.
    kind = text[0] == 's' ? 0 : text[0] == 'a' ? 1 : 2;
    number = (int)std::strtol(text.c_str() + 1, nullptr, kind == 1 && hex ? 16 : 10);
    // Decimal Art-Net texts count universes from 1.
    if (kind == 1 && !hex)
        number -= 1;
}

// The port took the text: its kind, mode and universe.
void ExpectPortTook(tbBasePortProperty* port, const std::string& text, bool hex)
{
    SCOPED_TRACE(port->GetLabel().ToStdString() + " " + text);
    int kind = -1, number = -1;
    if (auto* b = dynamic_cast<tbBidirectionalPortProperty*>(port))
    {
        if (text == "-")
        {
            EXPECT_EQ(b->m_Type, tbBIDI_DISABLED);
            return;
        }
        // Bidirectional texts carry a direction letter and a comma before the universe, hence
        // substr(2): "i,s5" is read as "s5".
        ParseShort(text.substr(2), hex, kind, number);
        if (text[0] == 'i')
        {
            EXPECT_EQ(b->m_Type, tbBIDI_INPUT);
            EXPECT_EQ(b->m_InputMode, 1);
            EXPECT_EQ(b->m_InputKind, kind);
            EXPECT_EQ(b->m_InputNumber, number);
        }
        else
        {
            EXPECT_EQ(b->m_Type, tbBIDI_OUTPUT);
            EXPECT_EQ(b->m_OutputMode, tbOUTPUT_SINGLE);
            EXPECT_EQ(b->m_UniverseKind[0], kind);
            EXPECT_EQ(b->m_UniverseNumber[0], number);
        }
    }
    else if (auto* in = dynamic_cast<tbInputPortProperty*>(port))
    {
        if (text == "-")
        {
            EXPECT_EQ(in->m_Mode, tbINPUT_DISABLED);
            return;
        }
        ParseShort(text, hex, kind, number);
        EXPECT_EQ(in->m_Mode, tbINPUT_NORMAL);
        EXPECT_EQ(in->m_UniverseKind, kind);
        EXPECT_EQ(in->m_UniverseNumber, number);
    }
    else if (auto* out = dynamic_cast<tbOutputPortProperty*>(port))
    {
        if (text == "-")
        {
            EXPECT_EQ(out->m_OutputMode, tbOUTPUT_DISABLED);
            return;
        }
        ParseShort(text, hex, kind, number);
        EXPECT_EQ(out->m_OutputMode, tbOUTPUT_SINGLE);
        EXPECT_EQ(out->m_UniverseKind[0], kind);
        EXPECT_EQ(out->m_UniverseNumber[0], number);
    }
    else
        ADD_FAILURE() << "not a DMX port";
    // The universe the port names exists in the show, of that kind and number.
    EXPECT_NE(tbUniverse::FindInPool(number, kind), nullptr);
}
}  // namespace

TEST_F(DeviceModelShow, PresetTable)
{
    // texts lists what each port is set to, in port order. A bidirectional port gets "i," or "o,"
    // plus a universe, an input or output port gets a bare universe, and "-" means disabled. For
    // example, tbRVTHarrier preset 3 from sACN 5 makes ports 1 to 4 inputs and ports 5 to 8
    // outputs, both groups on s5 to s8. An empty text means the preset changes nothing.
    const PresetRow rows[] = {
        // The worked examples.
        {M<tbRVTHarrier>(), "Harrier", 3, 5, 0, false, "i,s5 i,s6 i,s7 i,s8 o,s5 o,s6 o,s7 o,s8"},
        {M<tbRVTHarrier>(), "Harrier", 5, 16, 1, true, "i,a10 o,a10 o,a10 o,a10 o,a10 o,a10 o,a10 o,a10"},
        {M<tbRVTKestrel>(), "Kestrel", 3, 1, 0, false, "o,s1 o,s2 o,s3 o,s4 o,s5 i,s1 i,s2 i,s3 s4 s5"},
        {M<tbRVTThrush>(), "Thrush", 1, 15, 1, true, "i,af i,a10"},
        {M<tbRVTThrush>(), "Thrush", 1, 15, 1, false, "i,a15 i,a16"},
        {M<tbRVTPlover>(), "Plover", 3, 2, 2, false, "n2 n3 n2 n3"},
        // Every port written, fixed-direction ports included.
        {M<tbRVTKestrel>(), "Kestrel", 0, 1, 0, false, "- - - - - - - - - -"},
        {M<tbRVTKestrel>(), "Kestrel", 1, 1, 0, false, "i,s1 i,s2 i,s3 i,s4 i,s5 i,s6 i,s7 i,s8 s9 s10"},
        {M<tbRVTKestrel>(), "Kestrel", 2, 10, 1, true, "o,aa o,ab o,ac o,ad o,ae o,af o,a10 o,a11 - -"},
        {M<tbRVTHeron>(), "Heron", 3, 7, 0, false, "i,s7 i,s8 o,s7"},
        {M<tbQuensaStork>(), "Stork", 3, 7, 2, false, "i,n7 i,n8 o,n7"},
        {M<tbTPWCurlew>(), "Curlew", 3, 1, 0, false, "i,s1 i,s2 i,s3 o,s1 o,s2"},
        {M<tbRVTOsprey>(), "Osprey", 2, 250, 1, false, "o,a250 o,a251 o,a252 o,a253 o,a254 o,a255"},
        {M<tbRVTEgret>(), "Egret", 2, 3, 1, false, "- - - - a3 a4 a5 a6"},
        {M<tbRVTEgret>(), "Egret", 1, 3, 1, true, "a3 a4 a5 a6 - - - -"},
        {M<tbRVTRobin>(), "Robin", 3, 12, 1, true, "i,ac o,ac"},
        {M<tbRVTLinnet>(), "Linnet", 2, 3, 0, false, "o,s3"},
        {M<tbTPWStarling>(), "Starling", 1, 3, 2, false, "i,n3"},
        {M<tbRVTSparrow>(), "Sparrow", 2, 1, 0, false, "o,s1 o,s2"},
        // Merlin and the second brand.
        {M<tbRVTMerlin>(), "Merlin", 1, 10, 0, false, "i,s10 i,s11 i,s12 i,s13 i,s14 i,s15 i,s16 i,s17"},
        {M<tbRVTMerlin>(), "Merlin", 4, 9, 1, true, "o,a9 o,a9 o,a9 o,a9 o,a9 o,a9 o,a9 o,a9"},
        {M<tbRVTHarrier>(), "Harrier", 4, 2, 0, false, "o,s2 o,s2 o,s2 o,s2 o,s2 o,s2 o,s2 o,s2"},
        {M<tbQuensaPelican>(), "Pelican", 3, 1, 1, false, "i,a1 i,a2 i,a3 i,a4 o,a1 o,a2 o,a3 o,a4"},
        {M<tbQuensaCrane>(), "Crane", 3, 4, 0, false, "i,s4 o,s4"},
        {M<tbQuensaIbis>(), "Ibis", 3, 4, 0, false, "i,s4"},
        {M<tbQuensaStorkDin>(), "StorkDin", 3, 1, 0, false, "i,s1 i,s2 o,s1"},
        {M<tbQuensaStorkEmb>(), "StorkEmb", 0, 1, 0, false, "- - -"},
        {M<tbQuensaStorkEmb>(), "StorkEmb", 3, 1, 0, false, "i,s1 i,s2 o,s1"},
        // No layout, or a universe kind the first generation does not speak.
        {M<tbRVTFinch>(), "Finch", 2, 1, 0, false, ""},
        {M<tbRVTFinch>(), "Finch", 1, 1, 2, false, ""},
        {M<tbRVTRobin>(), "Robin", 2, 1, 0, false, ""},
        {M<tbRVTEgret>(), "Egret", 3, 1, 2, false, ""},
        {M<tbRVTFinch>(), "Finch", 3, 1, 1, false, ""},
        {M<tbRVTLinnet>(), "Linnet", 3, 1, 1, false, ""},
        {M<tbRVTMerlin>(), "Merlin", 5, 1, 1, false, ""},
        {M<tbQuensaPelican>(), "Pelican", 4, 1, 1, false, ""},
        {M<tbRVTKestrel>(), "Kestrel", 4, 1, 1, false, ""},
        {M<tbRVTGannet>(), "Gannet", 2, 1, 1, false, ""},
        {M<tbRVTCondor>(), "Condor", 0, 1, 1, false, ""},
        {M<tbRVTAlbatross>(), "Albatross", 1, 1, 1, false, ""},
    };
    for (const PresetRow& r : rows)
    {
        SCOPED_TRACE(std::string(r.model) + " preset " + std::to_string(r.preset) + " first " +
                     std::to_string(r.first) + " kind " + std::to_string(r.kind) + (r.hex ? " hex" : ""));
        // Set before the node is made and held for the whole row, since the expected texts and
        // ParseShort both depend on it.
        HexPreference hex(r.hex);
        tbRVTNode* node = r.make();
        // The node is in the pool, so the universes the preset names can be looked up with
        // FindInPool.
        g_Pool->Add(node, true);
        // A setting every preset overwrites or keeps: all ports outputs on
        // sACN 60 ... (merge outputs of a switch included).
        int k = 0;
        for (tbBasePortProperty* p : node->m_PortList)
        {
            const wxString u = wxString::Format(wxT("s%d"), 60 + k++);
            if (auto* b = dynamic_cast<tbBidirectionalPortProperty*>(p))
                b->FromPortString(wxT("o,") + u);
            else if (auto* in = dynamic_cast<tbInputPortProperty*>(p))
                in->FromPortString(u);
            else if (auto* out = dynamic_cast<tbOutputPortProperty*>(p))
                out->FromPortString(u);
        }
        std::vector<wxString> before;
        for (tbBasePortProperty* p : node->m_PortList)
            before.push_back(p->GetPortString());

        // tbGetPortPresetTexts must announce exactly what ApplyPortPreset then writes.
        EXPECT_EQ(TextsOf(tbGetPortPresetTexts(node, r.preset, r.first, r.kind)), std::string(r.texts));
        node->ApplyPortPreset(r.preset, r.first, r.kind);
        const wxArrayString texts = wxSplit(wxString::FromUTF8(r.texts), wxT(' '), 0);
        // With an empty row text, no port may change from its earlier setting.
        if (texts.empty() || std::string(r.texts).empty())
        {
            for (size_t i = 0; i < node->m_PortList.size(); ++i)
                EXPECT_EQ(node->m_PortList[i]->GetPortString(), before[i]) << "unchanged";
            continue;
        }
        // Otherwise there is one text per port, and each port must hold its text.
        ASSERT_EQ(texts.size(), node->m_PortList.size());
        for (size_t i = 0; i < texts.size(); ++i)
            ExpectPortTook(node->m_PortList[i], texts[i].ToStdString(), r.hex);
    }
}

// Writes one show file per model into TEMBRA_SEED_DIR (the show-file fuzz
// target's seeds); does nothing when it is not set.
TEST_F(DeviceModelShow, WriteShowFileSeeds)
{
    const char* dir = std::getenv("TEMBRA_SEED_DIR");
    if (!dir)
        GTEST_SKIP() << "TEMBRA_SEED_DIR not set";
    for (const ModelRow& r : ModelRows())
    {
        std::unique_ptr<tbRVTNode> node(r.make());
        node->m_Name.SetValue(wxT("Seed"));
        // Each seed carries whatever port settings preset 3 from sACN universe 1 gives its model.
        node->ApplyPortPreset(3, 1, 0);
        wxXmlDocument doc;
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tembra"));
        root->AddAttribute(wxT("version"), wxT("4.0"));
        doc.SetRoot(root);
        wxXmlNode* section = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        node->SaveToXml(section);
        // The two switch models share the class tbRVTSwitchV3, so their files are named by the
        // last word of the type to keep one file per model.
        wxString name = wxString::FromUTF8(r.className);
        if (name == wxT("tbRVTSwitchV3"))
            name = wxString::FromUTF8(r.type).AfterLast(wxT(' '));
        ASSERT_TRUE(doc.Save(wxString::FromUTF8(dir) + wxT("/model-") + name + wxT(".tmb")));
    }
}

// What a show file of a model may hold that a save must give back the same:
// a universe number without a type on a bidirectional port.
TEST_F(DeviceModelShow, PortUniversesSurviveASaveAndLoad)
{
    // The loaded copy goes into the separate pool other, which is cleared at the end.
    pqPool other;
    auto saveLoad = [&other](tbRVTNode* node) {
        wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        node->SaveToXml(&section);
        return dynamic_cast<tbRVTNode*>(tbtest::LoadOneItem(section, other));
    };
    auto* thrush = new tbRVTThrush();
    g_Pool->Add(thrush, true);
    thrush->m_Ports[0].FromPortString(wxT("o,s1"));
    // As a file without the type leaves it: a number and no kind.
    thrush->m_Ports[0].m_UniverseNumber[0] = 1;
    thrush->m_Ports[0].m_UniverseKind[0] = -1;
    tbRVTNode* loaded = saveLoad(thrush);
    ASSERT_NE(loaded, nullptr);
    auto& port = dynamic_cast<tbRVTThrush*>(loaded)->m_Ports[0];
    EXPECT_EQ(port.m_UniverseNumber[0], 1);
    EXPECT_EQ(port.m_UniverseKind[0], -1) << "no Art-Net universe made up";
    // Kind 1 with number 1: no such universe may appear in the pool after the load.
    EXPECT_EQ(tbUniverse::FindInPool(1, 1), nullptr);
    other.Clear(false, true);
}

// A "Node Generation" that a show file or a template gives outside 1-3, or
// not at all, leaves the model's: no node is left with a generation that has
// no softpatch pages.
TEST_F(DeviceModelShow, NodeGenerationOutsideOneToThreeKeepsTheModels)
{
    const int preference = tbPreferences::ms_SoftpatchGeneration;
    const Make thrush = [] { return new tbRVTThrush(); };
    const Make egret = [] { return new tbRVTEgret(); };
    // value replaces the node generation attribute. In-range values are taken as they are. A value
    // outside 1 to 3, an unreadable one or a missing one leaves the model's own value: the
    // preference (2 or 3) for tbRVTThrush, and 1 for tbRVTEgret.
    struct Case
    {
        const char* what;
        Make make;
        int preference;
        const wxChar* value;  // nullptr: the attribute is left out
        uint32_t expected;
    } cases[] = {
        {"2 on a node made as 3", thrush, 3, wxT("2"), 2},
        {"3 on a node made as 2", thrush, 2, wxT("3"), 3},
        {"above", thrush, 2, wxT("7"), 2},
        {"zero", thrush, 3, wxT("0"), 3},
        {"negative", egret, 2, wxT("-1"), 1},
        {"beyond 32 bits", thrush, 2, wxT("4294967298"), 2},
        {"not a number", thrush, 3, wxT("x"), 3},
        {"empty", egret, 3, wxT(""), 1},
        {"missing", thrush, 2, nullptr, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbPreferences::ms_SoftpatchGeneration = c.preference;
        std::unique_ptr<tbRVTNode> model(c.make());
        const wxString key = model->m_NodeGeneration.GetXmlName();
        // Finds the Node_Information child of a node element and replaces the generation
        // attribute, or only removes it when value is null; the ASSERT requires the saved element
        // to have had it.
        auto edit = [&](wxXmlNode* nodeElement) {
            for (wxXmlNode* e = nodeElement ? nodeElement->GetChildren() : nullptr; e; e = e->GetNext())
                if (e->GetName() == wxT("Node_Information"))
                {
                    ASSERT_TRUE(e->DeleteAttribute(key));
                    if (c.value)
                        e->AddAttribute(key, c.value);
                }
        };

        // The show file.
        pqPool other;
        wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        model->SaveToXml(&section);
        // The section's first child is the saved node element.
        edit(section.GetChildren());
        auto* loaded = dynamic_cast<tbRVTNode*>(tbtest::LoadOneItem(section, other));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_NodeGeneration.GetValue(), c.expected);
        other.Clear(false, true);

        // A template.
        wxXmlDocument document;
        model->WriteTemplate(document, false);
        // In a template the node element is the first child of the root's first child.
        edit(document.GetRoot()->GetChildren()->GetChildren());
        std::unique_ptr<tbRVTNode> target(c.make());
        target->ReadTemplate(document, false);
        EXPECT_EQ(target->m_NodeGeneration.GetValue(), c.expected);
    }
    // The preference read before the loop is put back.
    tbPreferences::ms_SoftpatchGeneration = preference;
}
