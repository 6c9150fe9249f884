/*
 * Builds the property rows and port presets of each network device model. A node model's
 * constructor sets its type text and code, adds its port rows through the helper templates in the
 * order they should appear, then calls BuildPortArray; some then change flags on rows. Its
 * destructor unregisters the same port arrays. A port preset is a text layout found by the node's
 * exact dynamic type and preset number. tbGetPortPresetTexts expands it into one port string per
 * port, and tbApplyPortPresetTexts writes those strings to the ports; the macro gives each node
 * model an ApplyPortPreset that chains the two. Switch models build switch-port rows instead and
 * have no preset row.
 */
#include "common/NetworkItems/DeviceModels.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/NetworkItems/ModelPorts.h"

#include <typeinfo>

namespace
{
// Row flags the models write over the bases' (Hidden replaces the whole
// flags word, so the row also leaves the key column and the change hook).
constexpr wxUint32 kHidden = pqPROPERTY_HIDDEN;
// Since setting flags replaces the whole word, this keeps the id row in the key column while
// hiding it, where kHidden alone would drop the key flag.
constexpr wxUint32 kIdNotShown = pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED | pqPROPERTY_KEY;
// Used on the IP address rows of the Linnet, Curlew and Gannet: a key that keeps the change hook.
constexpr wxUint32 kEditableKey = pqPROPERTY_TELL_OWNER | pqPROPERTY_KEY;

// The format must hold exactly one unsigned conversion, which is filled with the port number.
wxString Label(const wxChar* format, unsigned number)
{
    return wxString::Format(format, number);
}

// Bidirectional ports "Port 1" ... with indexes 0 ..., take-over allowed,
// each at the node's softpatch generation.
template <size_t N>
void AddBidirectional(tbRVTNode* node, tbBidirectionalPortProperty (&ports)[N], const wxChar* format = wxT("Port %u"),
                      unsigned firstNumber = 1)
{
    // The generation is read once, before any port is made. A constructor that sets the generation
    // first (the Sparrow sets 3) gives every port that generation, while ports made before such a
    // change keep the old one.
    const uint32_t generation = node->m_NodeGeneration.GetValue();
    for (uint32_t i = 0; i < N; ++i)
    {
        // Row i is labelled firstNumber + i (Port 1, Port 2, and so on by default) and gets index
        // i, so the index follows the array position and not the label.
        ports[i].Create(node, Label(format, firstNumber + i), wxPG_LABEL_STRING, generation, pqPROPERTY_TELL_OWNER, 1,
                        i);
        node->AddProperty(&ports[i]);
    }
}

// Input ports: no index, no take-over.
template <size_t N>
void AddInputs(tbRVTNode* node, tbInputPortProperty (&ports)[N], const wxString& format, unsigned firstNumber)
{
    // The same generation rule as for the bidirectional ports; input ports take no count or index
    // argument.
    const int32_t generation = (int32_t)node->m_NodeGeneration.GetValue();
    for (uint32_t i = 0; i < N; ++i)
    {
        ports[i].Create(node, wxString::Format(format, firstNumber + i), wxPG_LABEL_STRING, generation,
                        pqPROPERTY_TELL_OWNER);
        node->AddProperty(&ports[i]);
    }
}

template <size_t N>
void AddOutputs(tbRVTNode* node, tbOutputPortProperty (&ports)[N], const wxString& format)
{
    const int32_t generation = (int32_t)node->m_NodeGeneration.GetValue();
    for (uint32_t i = 0; i < N; ++i)
    {
        // Output labels always start at 1 (Output 1, and so on), and each output gets index i,
        // like the bidirectional ports.
        ports[i].Create(node, wxString::Format(format, i + 1), wxPG_LABEL_STRING, generation, pqPROPERTY_TELL_OWNER, 1,
                        i);
        node->AddProperty(&ports[i]);
    }
}

// Unregisters the N member port rows. Destructors call it for each array, removing the array that
// was added last first.
template <class P, size_t N>
void RemovePorts(tbRVTNode* node, P (&ports)[N])
{
    tbRemoveMemberProperties(node, ports, N);
}

// Each model that uses this writes the type text and the code together. The Gannet sets them
// directly instead.
void SetIdentity(tbNetworkItem* item, const wxChar* typeName, uint32_t code)
{
    item->m_ItemType.SetValue(typeName);
    item->m_OemCode = code;
}

// The Quensa nodes' common rows, after the port array: accent red,
// "30 Seconds", Korvalink offered.
void QuensaAfterPorts(tbRVTNode* node)
{
    // Every caller runs this after BuildPortArray, so these values are the last ones set on the
    // node.
    node->m_Colour.SetColour(GetBrandRedColour());
    node->m_Backlight.SetValue(4);
    node->SetPortFlag(true);
}

void QuensaHideRows(tbRVTNode* node)
{
    // The Ibis, Crane, Stork DIN and embedded Stork call this before adding their ports. The plain
    // Stork and the Pelican hide only the generation row.
    node->m_Backlight.SetFlags(kHidden);
    node->m_NodeGeneration.SetFlags(kHidden);
    node->m_Lock.SetFlags(kHidden);
    node->m_Id.SetFlags(kIdNotShown);
}

// ------------------------------------------------------------ port presets
// A layout: one entry per port in port order, "-" disabled, "iK" input and
// "oK" output on first universe + K. Null: no layout for that preset.
struct PresetTable
{
    // The match is on the node's exact dynamic type, so a derived model needs its own row even
    // when its layouts equal its base's; the Starling's row repeats the Linnet's.
    const std::type_info* m_Model;
    bool m_ArtNetOnly;  // the first protocol generation speaks Art-Net only
    // Indexed by preset number, 0 to 5. Entries beyond the node's port count are ignored, and
    // ports with no entry keep their settings.
    const char* m_Layouts[6];
};

// The all-disabled layout shared by the eight-port rows.
#define D8 "- - - - - - - -"
// Each entry lines up with a port by position. The Kestrel's output layout ends in two "-", and
// the Plover's input and output layouts disable the ports of the other direction.
const PresetTable kPresetTables[] = {
    {&typeid(tbRVTFinch), true, {"-", "i0", "o0", nullptr, nullptr, nullptr}},
    {&typeid(tbRVTLinnet), false, {"-", "i0", "o0", nullptr, nullptr, nullptr}},
    {&typeid(tbTPWStarling), false, {"-", "i0", "o0", nullptr, nullptr, nullptr}},
    {&typeid(tbRVTRobin), true, {"- -", "i0 i1", "o0 o1", "i0 o0", nullptr, nullptr}},
    {&typeid(tbRVTThrush), false, {"- -", "i0 i1", "o0 o1", "i0 o0", nullptr, nullptr}},
    {&typeid(tbRVTSparrow), false, {"- -", "i0 i1", "o0 o1", "i0 o0", nullptr, nullptr}},
    {&typeid(tbRVTHeron), false, {"- - -", "i0 i1 i2", "o0 o1 o2", "i0 i1 o0", nullptr, nullptr}},
    {&typeid(tbQuensaStork), false, {"- - -", "i0 i1 i2", "o0 o1 o2", "i0 i1 o0", nullptr, nullptr}},
    {&typeid(tbQuensaStorkDin), false, {"- - -", "i0 i1 i2", "o0 o1 o2", "i0 i1 o0", nullptr, nullptr}},
    // The embedded Stork has the DIN Stork's three ports and sets all three.
    {&typeid(tbQuensaStorkEmb), false, {"- - -", "i0 i1 i2", "o0 o1 o2", "i0 i1 o0", nullptr, nullptr}},
    {&typeid(tbTPWCurlew),
     false,
     {"- - - - -", "i0 i1 i2 i3 i4", "o0 o1 o2 o3 o4", "i0 i1 i2 o0 o1", nullptr, nullptr}},
    {&typeid(tbRVTOsprey),
     false,
     {"- - - - - -", "i0 i1 i2 i3 i4 i5", "o0 o1 o2 o3 o4 o5", "i0 i1 i2 o0 o1 o2", nullptr, nullptr}},
    {&typeid(tbRVTKestrel),
     false,
     {"- - - - - - - - - -", "i0 i1 i2 i3 i4 i5 i6 i7 i8 i9", "o0 o1 o2 o3 o4 o5 o6 o7 - -",
      "o0 o1 o2 o3 o4 i0 i1 i2 i3 i4", nullptr, nullptr}},
    // "All Same Output" on the Harrier: the Merlin's layout.
    {&typeid(tbRVTHarrier),
     false,
     {D8, "i0 i1 i2 i3 i4 i5 i6 i7", "o0 o1 o2 o3 o4 o5 o6 o7", "i0 i1 i2 i3 o0 o1 o2 o3", "o0 o0 o0 o0 o0 o0 o0 o0",
      "i0 o0 o0 o0 o0 o0 o0 o0"}},
    {&typeid(tbRVTMerlin),
     false,
     {D8, "i0 i1 i2 i3 i4 i5 i6 i7", "o0 o1 o2 o3 o4 o5 o6 o7", "i0 i1 i2 i3 o0 o1 o2 o3", "o0 o0 o0 o0 o0 o0 o0 o0",
      nullptr}},
    {&typeid(tbQuensaPelican),
     false,
     {D8, "i0 i1 i2 i3 i4 i5 i6 i7", "o0 o1 o2 o3 o4 o5 o6 o7", "i0 i1 i2 i3 o0 o1 o2 o3", nullptr, nullptr}},
    {&typeid(tbRVTPlover), false, {"- - - -", "i0 i1 - -", "- - o0 o1", "i0 i1 o0 o1", nullptr, nullptr}},
    {&typeid(tbRVTEgret),
     true,
     {D8, "i0 i1 i2 i3 - - - -", "- - - - o0 o1 o2 o3", "i0 i1 i2 i3 o0 o1 o2 o3", nullptr, nullptr}},
    {&typeid(tbQuensaCrane), false, {"- -", "i0 i1", "o0 o1", "i0 o0", nullptr, nullptr}},
    {&typeid(tbQuensaIbis), false, {"-", "i0", "o0", "i0", nullptr, nullptr}},
};
#undef D8

// Null for a model without a row, such as the switches; callers then get an empty list.
const PresetTable* FindPresetTable(const tbRVTNode* node)
{
    for (const PresetTable& t : kPresetTables)
        if (*t.m_Model == typeid(*node))
            return &t;
    return nullptr;
}
}  // namespace

wxArrayString tbGetPortPresetTexts(tbRVTNode* node, int preset, int firstUniverse, int universeKind)
{
    wxArrayString texts;
    const PresetTable* table = node ? FindPresetTable(node) : nullptr;
    // An out-of-range preset number, or a preset the model has no layout for, gives an empty list,
    // and applying an empty list changes nothing.
    if (!table || preset < 0 || preset > 5 || !table->m_Layouts[preset])
        return texts;
    // Rows marked Art-Net only give nothing for any universe kind other than 1.
    if (table->m_ArtNetOnly && universeKind != 1)
        return texts;
    const wxArrayString entries = wxSplit(wxString::FromAscii(table->m_Layouts[preset]), wxT(' '), 0);
    const tbRVTNode::PortList& ports = node->m_PortList;
    // The loop stops at the shorter of the layout and the port list.
    for (size_t i = 0; i < entries.size() && i < ports.size(); ++i)
    {
        const wxString& e = entries[i];
        if (e == wxT("-"))
        {
            texts.Add(wxT("-"));
            continue;
        }
        // Everything after the direction letter is the universe offset; if it does not parse, the
        // offset stays 0.
        long offset = 0;
        e.Mid(1).ToLong(&offset);
        // Example: the Robin's preset 3, "i0 o0", with first universe 5 names universe 5 twice.
        // Its ports are bidirectional, so the texts are "i," and "o," each followed by that name.
        // On a Plover input port, "i1" gives the name of universe 6 alone.
        const wxString universe = tbRVTNode::FormatUniverseShortName(firstUniverse + (int)offset, universeKind);
        // Fixed-direction ports take the universe text alone.
        if (ports[i]->m_PortKind == tbPORT_KIND_BIDIRECTIONAL)
            texts.Add(e.Left(1) + wxT(",") + universe);
        else
            texts.Add(universe);
    }
    return texts;
}

// Each text goes to the port at the same position, through the FromPortString of that port's
// concrete type. A port of none of the three types, or past the end of the texts, is left as it
// is.
void tbApplyPortPresetTexts(tbRVTNode* node, const wxArrayString& texts)
{
    const tbRVTNode::PortList& ports = node->m_PortList;
    for (size_t i = 0; i < texts.size() && i < ports.size(); ++i)
    {
        tbBasePortProperty* port = ports[i];
        if (auto* bidi = dynamic_cast<tbBidirectionalPortProperty*>(port))
            bidi->FromPortString(texts[i]);
        else if (auto* input = dynamic_cast<tbInputPortProperty*>(port))
            input->FromPortString(texts[i]);
        else if (auto* output = dynamic_cast<tbOutputPortProperty*>(port))
            output->FromPortString(texts[i]);
    }
}

// Skips the first 11 characters, which are the two leading words and their spaces in the type
// texts set here, then takes everything up to the next space: "RVT Tembra Merlin/gb" gives
// "Merlin/gb".
wxString tbGetModelWord(const wxString& typeName)
{
    // A type name too short to hold a model word has none.
    if (typeName.length() < 12)
        return wxString();
    return typeName.Mid(11).BeforeFirst(wxT(' '));
}

// Gives each listed model its wx dynamic-class registration and an ApplyPortPreset that looks the
// layout up by this object's type, so a model with no table row or preset changes nothing.
#define TB_NODE_MODEL_COMMON(Class, Base)                                               \
    wxIMPLEMENT_DYNAMIC_CLASS(Class, Base);                                              \
    void Class::ApplyPortPreset(int preset, int firstUniverse, int universeKind)         \
    {                                                                                    \
        tbApplyPortPresetTexts(this, tbGetPortPresetTexts(this, preset, firstUniverse, universeKind)); \
    }

TB_NODE_MODEL_COMMON(tbRVTFinch, tbRVTNodeV1)
TB_NODE_MODEL_COMMON(tbRVTLinnet, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTRobin, tbRVTNodeV1)
TB_NODE_MODEL_COMMON(tbRVTThrush, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTSparrow, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTHeron, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTEgret, tbRVTNodeV1)
TB_NODE_MODEL_COMMON(tbRVTOsprey, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTKestrel, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTMerlin, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbRVTHarrier, tbRVTNodeV3)
TB_NODE_MODEL_COMMON(tbRVTPlover, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbTPWCurlew, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbQuensaIbis, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbQuensaCrane, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbQuensaStork, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbQuensaStorkDin, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbQuensaStorkEmb, tbRVTNodeV2)
TB_NODE_MODEL_COMMON(tbQuensaPelican, tbRVTNodeV2)
#undef TB_NODE_MODEL_COMMON

wxIMPLEMENT_DYNAMIC_CLASS(tbTPWStarling, tbRVTLinnet);
// The switches are registered without the macro's ApplyPortPreset.
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTGannet, tbRVTSwitchV2);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTCondor, tbRVTSwitchV2);

// ------------------------------------------------------------ first generation
tbRVTFinch::tbRVTFinch()
{
    m_PresetMask = 0x07;
    // The Finch and the Linnet carry the same code and differ in their type text.
    SetIdentity(this, wxT("RVT Tembra Finch"), 0x92);
    AddBidirectional(this, m_Ports);
    // Every node constructor that adds port rows calls BuildPortArray only after all of them
    // exist.
    BuildPortArray();
}
tbRVTFinch::~tbRVTFinch() { RemovePorts(this, m_Ports); }

tbRVTRobin::tbRVTRobin()
{
    SetIdentity(this, wxT("RVT Tembra Robin"), 0x90);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
}
tbRVTRobin::~tbRVTRobin() { RemovePorts(this, m_Ports); }

tbRVTEgret::tbRVTEgret()
{
    SetIdentity(this, wxT("RVT Tembra Egret"), 0x91);
    // Inputs are added before outputs, and the destructor removes them in the opposite order.
    AddInputs(this, m_Inputs, _("Input") + wxT(" %u"), 1);
    AddOutputs(this, m_Outputs, _("Output") + wxT(" %u"));
    BuildPortArray();
}
tbRVTEgret::~tbRVTEgret()
{
    RemovePorts(this, m_Outputs);
    RemovePorts(this, m_Inputs);
}

// ------------------------------------------------------------ second generation
tbRVTLinnet::tbRVTLinnet()
{
    m_PresetMask = 0x07;
    // Hidden, and its value forced to 0.
    m_Backlight.SetFlags(kHidden);
    m_Backlight.SetValue(0);
    m_Id.SetFlags(kIdNotShown);
    SetIdentity(this, wxT("RVT Tembra Finch/Linnet"), 0x92);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    m_IpAddress.SetFlags(kEditableKey);
}
tbRVTLinnet::~tbRVTLinnet() { RemovePorts(this, m_Ports); }

// Runs after the Linnet constructor, so it keeps the Linnet's ports and hidden rows and only
// replaces the lock flags, the identity and the colour. The Linnet's destructor removes the ports,
// so it needs no destructor of its own.
tbTPWStarling::tbTPWStarling()
{
    m_Lock.SetFlags(kHidden);
    SetIdentity(this, wxT("TPW Valta Starling"), 0xB10);
    m_Colour.SetColour(GetBrandRedColour());
}

tbRVTThrush::tbRVTThrush()
{
    m_Backlight.SetFlags(kHidden);
    m_Backlight.SetValue(0);
    m_Lock.SetFlags(kHidden);
    m_Id.SetFlags(kIdNotShown);
    SetIdentity(this, wxT("RVT Tembra Thrush"), 0x9C);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
}
tbRVTThrush::~tbRVTThrush() { RemovePorts(this, m_Ports); }

tbRVTSparrow::tbRVTSparrow()
{
    // The Sparrow's firmware speaks the third softpatch generation only.
    m_NodeGeneration.SetValue(3);
    m_Backlight.SetFlags(kHidden);
    m_Backlight.SetValue(0);
    m_Lock.SetFlags(kHidden);
    m_Id.SetFlags(kIdNotShown);
    SetIdentity(this, wxT("RVT Tembra Sparrow"), 0x9D);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
}
tbRVTSparrow::~tbRVTSparrow() { RemovePorts(this, m_Ports); }

tbRVTHeron::tbRVTHeron()
{
    SetIdentity(this, wxT("RVT Tembra Heron"), 0x95);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
}
tbRVTHeron::~tbRVTHeron() { RemovePorts(this, m_Ports); }

tbRVTOsprey::tbRVTOsprey()
{
    SetIdentity(this, wxT("RVT Tembra Osprey"), 0x99);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
}
tbRVTOsprey::~tbRVTOsprey() { RemovePorts(this, m_Ports); }

wxString tbRVTOsprey::GetFirmwareName()
{
    // The model word without its last character. An empty word is returned as it is, so length
    // minus one is never computed on an empty word.
    const wxString word = tbGetModelWord(m_ItemType.GetValue());
    return word.empty() ? word : word.Left(word.length() - 1);
}

tbRVTKestrel::tbRVTKestrel()
{
    SetIdentity(this, wxT("RVT Tembra Kestrel"), 0x94);
    AddBidirectional(this, m_Ports);
    // The inputs are labelled from Port 9, so their labels continue after the bidirectional ports.
    AddInputs(this, m_Inputs, wxT("Port %u"), 9);
    BuildPortArray();
    // Changed after BuildPortArray, on a row that already exists.
    m_Backlight.SetFlags(kHidden);
}
tbRVTKestrel::~tbRVTKestrel()
{
    RemovePorts(this, m_Inputs);
    RemovePorts(this, m_Ports);
}

tbRVTMerlin::tbRVTMerlin()
{
    SetIdentity(this, wxT("RVT Tembra Merlin/gb"), 0x9B);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
}
tbRVTMerlin::~tbRVTMerlin() { RemovePorts(this, m_Ports); }

wxString tbRVTMerlin::GetFirmwareName()
{
    const wxString word = tbGetModelWord(m_ItemType.GetValue());
    // Cuts the model word at its last slash, so "Merlin/gb" gives "Merlin"; a word without a slash
    // comes back whole.
    return word.Find(wxT('/'), true) == wxNOT_FOUND ? word : word.BeforeLast(wxT('/'));
}

tbRVTPlover::tbRVTPlover()
{
    m_Lock.SetFlags(kHidden);
    m_Backlight.SetFlags(kHidden);
    m_Backlight.SetValue(0);
    m_Id.SetFlags(kIdNotShown);
    SetIdentity(this, wxT("RVT Tembra Plover"), 0x93);
    AddInputs(this, m_Inputs, _("Input") + wxT(" %u"), 1);
    AddOutputs(this, m_Outputs, _("Output") + wxT(" %u"));
    BuildPortArray();
}
tbRVTPlover::~tbRVTPlover()
{
    RemovePorts(this, m_Outputs);
    RemovePorts(this, m_Inputs);
}

tbTPWCurlew::tbTPWCurlew()
{
    m_Lock.SetFlags(kHidden);
    m_Backlight.SetFlags(kHidden);
    m_Id.SetFlags(kIdNotShown);
    m_Colour.SetColour(GetBrandRedColour());
    SetIdentity(this, wxT("TPW Valta Curlew"), 0xB12);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    m_IpAddress.SetFlags(kEditableKey);
}
tbTPWCurlew::~tbTPWCurlew() { RemovePorts(this, m_Ports); }

// ------------------------------------------------------------ the second brand
tbQuensaStork::tbQuensaStork()
{
    // Only the generation row is hidden here; the Stork's other rows stay shown.
    m_NodeGeneration.SetFlags(kHidden);
    SetIdentity(this, wxT("Aldeven Quensa Stork"), 0x12E1);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    QuensaAfterPorts(this);
}
tbQuensaStork::~tbQuensaStork() { RemovePorts(this, m_Ports); }

tbQuensaIbis::tbQuensaIbis()
{
    // The Ibis and the Crane share this code and differ in their type text.
    SetIdentity(this, wxT("Aldeven Quensa Ibis"), 0xFFF2);
    QuensaHideRows(this);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    QuensaAfterPorts(this);
}
tbQuensaIbis::~tbQuensaIbis() { RemovePorts(this, m_Ports); }

tbQuensaCrane::tbQuensaCrane()
{
    SetIdentity(this, wxT("Aldeven Quensa Crane"), 0xFFF2);
    QuensaHideRows(this);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    QuensaAfterPorts(this);
}
tbQuensaCrane::~tbQuensaCrane() { RemovePorts(this, m_Ports); }

tbQuensaStorkDin::tbQuensaStorkDin()
{
    SetIdentity(this, wxT("Aldeven Quensa Stork DIN"), 0x12E1);
    QuensaHideRows(this);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    QuensaAfterPorts(this);
}
tbQuensaStorkDin::~tbQuensaStorkDin() { RemovePorts(this, m_Ports); }

tbQuensaStorkEmb::tbQuensaStorkEmb()
{
    SetIdentity(this, wxT("Aldeven Quensa Stork embedded"), 0x12E1);
    QuensaHideRows(this);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    QuensaAfterPorts(this);
}
tbQuensaStorkEmb::~tbQuensaStorkEmb() { RemovePorts(this, m_Ports); }

tbQuensaPelican::tbQuensaPelican()
{
    SetIdentity(this, wxT("Aldeven Quensa Pelican"), 0x12E4);
    m_NodeGeneration.SetFlags(kHidden);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    QuensaAfterPorts(this);
}
tbQuensaPelican::~tbQuensaPelican() { RemovePorts(this, m_Ports); }

// ------------------------------------------------------------ third generation
tbRVTHarrier::tbRVTHarrier()
{
    SetIdentity(this, wxT("RVT Tembra Harrier"), 0x9E);
    AddBidirectional(this, m_Ports);
    BuildPortArray();
    // Called once the port array is built.
    SetFlagOnAllPorts(1);
}
tbRVTHarrier::~tbRVTHarrier() { RemovePorts(this, m_Ports); }

wxString tbRVTHarrier::GetFirmwareName()
{
    const wxString word = tbGetModelWord(m_ItemType.GetValue());
    // With the type text set above there is no slash, so "Harrier" comes back whole unless the
    // type text is changed later.
    return word.Find(wxT('/'), true) == wxNOT_FOUND ? word : word.BeforeLast(wxT('/'));
}

// ------------------------------------------------------------ switches
tbRVTGannet::tbRVTGannet()
{
    // Set directly instead of through SetIdentity; the code set below equals the Condor's.
    m_ItemType.SetValue(wxT("RVT Tembra Gannet"));
    m_Id.SetFlags(kIdNotShown);
    m_IpAddress.SetFlags(kEditableKey);
    m_NodeGeneration.SetValue(3);
    m_OemCode = 0xF1;
    for (unsigned i = 0; i < 8; ++i)
    {
        // Eight ports labelled Port 1 to Port 8, all with the filter flag and the no-VLAN flag;
        // the trailing 8 equals the port count.
        m_SwitchPorts[i].Create(this, wxString::Format(_("Port %u"), i + 1), tbGBPORT_FILTER | tbGBPORT_NO_VLAN,
                                pqPROPERTY_TELL_OWNER, 8);
        AddProperty(&m_SwitchPorts[i]);
    }
    m_PresetMask = 0;
    m_RdmCapable = false;
    // The Gannet's merge and control rows are hidden and carry the not-saved flag; the Condor's
    // are read-only instead.
    InitMergeAndControl(kHidden, pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED);
    BuildPortArray();
}

tbRVTCondor::tbRVTCondor()
{
    // The id row is a visible key here, unlike the Gannet's hidden one.
    m_Id.SetFlags(pqPROPERTY_KEY);
    m_NodeGeneration.SetValue(3);
    SetIdentity(this, wxT("RVT Tembra Condor"), 0xF1);
    for (unsigned i = 0; i < 8; ++i)
    {
        m_SwitchPorts[i].Create(this, wxString::Format(_("Port %u"), i + 1),
                                i < 6 ? tbGBPORT_FILTER : tbGBPORT_FILTER | tbGBPORT_FIBRE, pqPROPERTY_TELL_OWNER, 8);
        AddProperty(&m_SwitchPorts[i]);
    }
    InitMergeAndControl(0, pqPROPERTY_READONLY);
    BuildPortArray();
}

// 243 is the code the RVT-Net socket pairs with the "SkuaSerie" model text.
tbRVTPetrel::tbRVTPetrel()
{
    SetIdentity(this, wxT("RVT Tembra Petrel"), 0xF3);
    // Ten ports at indexes 0–3, 4–7 and 8–9, the last two with the fibre flag; the trailing 10
    // equals that total.
    AddSwitchPorts(0, 4, wxT("Front %d"), tbGBPORT_FILTER, 10);
    AddSwitchPorts(4, 4, wxT("Rear %d"), tbGBPORT_FILTER, 10);
    AddSwitchPorts(8, 2, wxT("X %d"), tbGBPORT_FILTER | tbGBPORT_FIBRE, 10);
    BuildPortArray();
}

tbRVTAlbatross::tbRVTAlbatross()
{
    SetIdentity(this, wxT("RVT Tembra Albatross"), 0xF3);
    // Eighteen ports: indexes 0–7 and 8–15 with the filter flag, and 16–17 with the fibre flag as
    // well; the trailing 18 equals that total.
    AddSwitchPorts(0, 8, wxT("Front %d"), tbGBPORT_FILTER, 18);
    AddSwitchPorts(8, 8, wxT("Rear %d"), tbGBPORT_FILTER, 18);
    AddSwitchPorts(16, 2, wxT("X %d"), tbGBPORT_FILTER | tbGBPORT_FIBRE, 18);
    BuildPortArray();
}
