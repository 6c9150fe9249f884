// The factories that make network items from a saved type name and from the
// ArtPollReply of a device.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <wx/xml/xml.h>

#include <cstring>
#include <functional>

namespace
{
template <class T>
tbNetworkItem* Make()
{
    return new T();
}

struct TypeNameRow
{
    const char* m_Name;
    tbNetworkItem* (*m_Make)();
};

// Compared exactly, in this order; the first equal name decides.
const TypeNameRow kTypeNames[] = {
    {"RVT Tembra Finch", Make<tbRVTFinch>},
    {"RVT Tembra Linnet", Make<tbRVTLinnet>},
    {"RVT Tembra Finch/Linnet", Make<tbRVTLinnet>},
    {"RVT Tembra Robin", Make<tbRVTRobin>},
    {"RVT Tembra Thrush", Make<tbRVTThrush>},
    {"RVT Tembra Sparrow", Make<tbRVTSparrow>},
    {"RVT Tembra Heron", Make<tbRVTHeron>},
    {"RVT Tembra Egret", Make<tbRVTEgret>},
    {"RVT Tembra Osprey", Make<tbRVTOsprey>},
    {"RVT Tembra Kestrel", Make<tbRVTKestrel>},
    {"RVT Tembra Merlin", Make<tbRVTMerlin>},
    {"RVT Tembra Merlin/gb", Make<tbRVTMerlin>},
    {"RVT Tembra Harrier", Make<tbRVTHarrier>},
    {"RVT Tembra Plover", Make<tbRVTPlover>},
    {"RVT Tembra Falcon", Make<tbRVTFalcon>},
    {"RVT Tembra Gannet", Make<tbRVTGannet>},
    {"RVT Tembra Condor", Make<tbRVTCondor>},
    {"RVT Tembra Petrel", Make<tbRVTPetrel>},
    {"RVT Tembra Albatross", Make<tbRVTAlbatross>},
    {"TPW Valta Starling", Make<tbTPWStarling>},
    {"TPW Valta Curlew", Make<tbTPWCurlew>},
    {"Aldeven Quensa Ibis", Make<tbQuensaIbis>},
    {"Aldeven Quensa Crane", Make<tbQuensaCrane>},
    {"Aldeven Quensa Stork", Make<tbQuensaStork>},
    {"Aldeven Quensa Stork embedded", Make<tbQuensaStorkEmb>},
    {"Aldeven Quensa Stork DIN", Make<tbQuensaStorkDin>},
    {"Aldeven Quensa Pelican", Make<tbQuensaPelican>},
};

// The model of the maker's family by the reply's OEM code.
tbNetworkItem* MakeByOemCode(uint32_t oem)
{
    switch (oem)
    {
    case 0x0090: return new tbRVTRobin();
    case 0x0091: return new tbRVTEgret();
    case 0x0092: return new tbRVTLinnet();
    case 0x0093: return new tbRVTPlover();
    case 0x0094: return new tbRVTKestrel();
    case 0x0095: return new tbRVTHeron();
    case 0x0099: return new tbRVTOsprey();
    case 0x009B: return new tbRVTMerlin();
    case 0x009C: return new tbRVTThrush();
    case 0x009D: return new tbRVTSparrow();
    case 0x009E: return new tbRVTHarrier();
    case 0x0B10: return new tbTPWStarling();
    case 0x0B12: return new tbTPWCurlew();
    case 0x12E0: return new tbQuensaIbis();
    case 0x12E1: return new tbQuensaStork();
    case 0x12E2: return new tbQuensaStorkDin();
    case 0x12E3: return new tbQuensaStorkEmb();
    case 0x12E4: return new tbQuensaPelican();
    case 0x12E5: return new tbQuensaCrane();
    default: return new tbNetworkItem();
    }
}

// A zero-terminated text of at most max bytes, decoded as UTF-8 (empty when
// it does not decode).
wxString FieldText(const uint8_t* field, size_t max)
{
    size_t n = 0;
    while (n < max && field[n])
        ++n;
    return wxString::FromUTF8(reinterpret_cast<const char*>(field), n);
}

// Decimal number after the marker: blanks skipped, stops at a non-digit;
// "-" before the digits gives a negative number.
long ReadId(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == wxT(' ') || text[i] == wxT('\t')))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == wxT('-') || text[i] == wxT('+')))
    {
        negative = text[i] == wxT('-');
        ++i;
    }
    long value = 0;
    while (i < text.length() && text[i] >= wxT('0') && text[i] <= wxT('9') && value < 100000000)
        value = value * 10 + (long)(text[i++] - wxT('0'));
    return negative ? -value : value;
}

bool HasFamilyMarker(const wxString& longName)
{
    static const wxChar* const markers[] = {wxT("Tembra"), wxT("QUENSA"), wxT("TPW n"), wxT("plover TB")};
    for (const wxChar* m : markers)
        if (longName.Find(m) != wxNOT_FOUND)
            return true;
    return false;
}

// Places the new item and adds it to the show; false (item deleted) when
// the pool refuses it.
bool AddToShow(tbNetworkItem* item)
{
    if (g_MainFrame)
        g_MainFrame->PlaceNewObject(item);
    if (!g_Pool || !g_Pool->Add(item, true))
    {
        delete item;
        return false;
    }
    return true;
}

// First network item of the pool that matches.
tbNetworkItem* FindInPool(const std::function<bool(tbNetworkItem*)>& match)
{
    if (!g_Pool)
        return nullptr;
    for (auto node = g_Pool->GetList().GetFirst(); node; node = node->GetNext())
        if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData()))
            if (match(item))
                return item;
    return nullptr;
}
}  // namespace

wxString GetItemTypeAttribute(wxXmlNode* element)
{
    if (!element)
        return wxString();
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            return child->GetAttribute(wxT("Item_Type"), wxString());
    return wxString();
}

tbNetworkItem* CreateNetworkItemByTypeName(const wxString& typeName)
{
    for (const TypeNameRow& row : kTypeNames)
        if (typeName == wxString::FromUTF8(row.m_Name))
            return row.m_Make();
    return nullptr;
}

wxArrayString GetNetworkItemTypeNames()
{
    wxArrayString names;
    for (const TypeNameRow& row : kTypeNames)
        if (names.Index(wxString::FromUTF8(row.m_Name)) == wxNOT_FOUND)
            names.Add(wxString::FromUTF8(row.m_Name));
    return names;
}

void ProcessArtPollReply(uint32_t sender, const uint8_t* data)
{
    if (!data)
        return;
    // Work on a copy: the names are cut at their field's last byte.
    uint8_t reply[tbARTPOLL_REPLY_SIZE];
    std::memcpy(reply, data, sizeof(reply));
    reply[43] = 0;
    reply[107] = 0;
    const uint32_t oem = (uint32_t)reply[20] * 256 + reply[21];
    const wxString shortName = FieldText(reply + 26, 18);
    const wxString longName = FieldText(reply + 44, 64);
    uint64_t mac = 0;
    for (int i = 0; i < 6; ++i)
        mac = (mac << 8) | reply[201 + i];

    bool family = HasFamilyMarker(longName);
    long id = 0;
    if (family)
    {
        const int at = longName.Find(wxT("ID:"));
        if (at != wxNOT_FOUND)
            id = ReadId(longName.Mid(at + 3));
        if (id == -1)
            family = false;
    }

    if (family)
    {
        const uint32_t wanted = (uint32_t)id;
        tbNetworkItem* item = nullptr;
        if (id != 0)
            item = FindInPool([&](tbNetworkItem* i) { return i->m_Id.GetValue() == wanted && i->m_OemCode == oem; });
        // Models whose device type code differs from the OEM code that
        // selects them, unknown codes of the family and replies without an
        // ID are matched by address and MAC, so a device that keeps answering
        // stays one item.
        if (!item)
            item = FindNetworkItemInPool(sender, [&](tbNetworkItem* i) {
                return i->m_MacAddress == 0 || i->m_MacAddress == mac;
            });
        if (item)
        {
            item->AddSender(sender, shortName, mac);
            return;
        }
        if (RefuseAnnouncedItem(sender))
            return;
        item = MakeByOemCode(oem);
        item->m_Id.SetValue(wanted);
        item->m_Name.SetValue(shortName);
        item->m_IpAddress.SetValue(FormatIpAddress(sender));
        item->m_IPv4 = sender;
        item->m_MacAddress = mac;
        item->m_State = tbNETWORK_ITEM_NEW;
        if (AddToShow(item))
            item->AddSender(sender, shortName, mac);
        return;
    }

    // A node of another maker: one plain item per address and MAC, with one
    // sender entry per short name it reports.
    tbNetworkItem* item = FindNetworkItemInPool(sender, [&](tbNetworkItem* i) {
        return mac == 0 || i->m_MacAddress == 0 || i->m_MacAddress == mac;
    });
    if (item)
    {
        for (auto& s : item->m_Senders)
            if (s->m_Name == shortName)
            {
                s->m_TimeToLive = tbSENDER_TIME_TO_LIVE;
                return;
            }
        if (item->m_Senders.size() >= tbMAX_SENDERS_PER_ITEM)
            return;
    }
    else
    {
        if (RefuseAnnouncedItem(sender))
            return;
        item = new tbNetworkItem();
        item->m_Name.SetValue(shortName);
        item->m_IpAddress.SetValue(FormatIpAddress(sender));
        item->m_IPv4 = sender;
        item->m_MacAddress = mac;
        item->m_State = tbNETWORK_ITEM_NEW;
        const uint32_t high = ((uint32_t)(reply[18] & 0x7F) << 8) | ((uint32_t)(reply[19] & 0x0F) << 4);
        for (int i = 0; i < 4; ++i)
        {
            item->m_OutputPortAddress[i] = high | (reply[190 + i] & 0x0F);
            item->m_InputPortAddress[i] = high | (reply[186 + i] & 0x0F);
        }
        if (!AddToShow(item))
            return;
    }
    auto entry = std::make_unique<tbNetworkItemSender>();
    entry->m_IPv4 = sender;
    entry->m_Name = shortName;
    entry->m_MacAddress = mac;
    entry->m_SeenElsewhere = MarkSenderSeen(sender);
    item->m_Senders.push_back(std::move(entry));
    item->WakeTick();
    item->RefreshSenderView();
}
