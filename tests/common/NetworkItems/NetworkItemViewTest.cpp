// Network items on the plan (each zoom tier), in list cells with their state
// icons, in the context menu, in print rows; partner links; the address index
// that poll replies use.
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Fixture.h"
#include "../PlanRender.h"
#include "support/TestSupport.h"
#include "ItemShow.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/menu.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class ItemView : public tbtest::ItemShow
{
protected:
    tbNetworkItem* AddItem(uint32_t state, const wxString& name = wxT("node"))
    {
        auto* item = new tbNetworkItem();
        item->m_State = state;
        item->m_Name.SetValue(name);
        g_Pool->Add(item, true);
        return item;
    }
};

wxListItem Cell(pqObjectWithProperties& o, const wxString& name)
{
    wxListItem cell;
    cell.SetImage(-7);  // shows whether the object set an image
    o.GetCellInfo(name, cell);
    return cell;
}

// An ArtPollReply of another maker's node (207 bytes as the event carries it).
std::array<uint8_t, tbARTPOLL_REPLY_SIZE> ForeignReply(const char* shortName, uint64_t mac)
{
    std::array<uint8_t, tbARTPOLL_REPLY_SIZE> b{};
    std::memcpy(&b[0], "Art-Net", 8);                             // ID
    b[9] = 0x21;                                                   // OpPollReply
    std::strncpy(reinterpret_cast<char*>(&b[26]), shortName, 17);  // ShortName
    std::strncpy(reinterpret_cast<char*>(&b[44]), "a node", 63);   // LongName, no family marker
    for (int i = 0; i < 6; ++i)
        b[201 + i] = (uint8_t)(mac >> (40 - 8 * i));  // MAC
    return b;
}
}  // namespace

TEST(NetworkItemText, FitCharactersAndStatusTexts)
{
    struct Fit
    {
        size_t length;
        double width, room;
        size_t kept;
    } fits[] = {
        {8, 20, 10, 4},    // the worked case: half the room keeps half
        {8, 20, 4.9, 1},   // less than one character's room still keeps one
        {8, 20, 0, 1},     // no room at all
        {8, 20, 40, 8},    // never more than the text holds
        {12, 30, 29, 11},  // 11.6 characters fit: the whole part
        {0, 0, 10, 0},     // nothing to cut
    };
    for (const Fit& f : fits)
        EXPECT_EQ(FitCharacters(f.length, f.width, f.room), f.kept) << f.length << " " << f.width << " " << f.room;

    const char* texts[] = {"Loaded form File", "Offline", "Lost", "Online", "Multiple senders", "", ""};
    for (uint32_t s = 0; s < 7; ++s)
        EXPECT_EQ(GetNetworkStatusText(s), wxString::FromUTF8(texts[s])) << s;
}

TEST_F(ItemView, StatusIconsByStateAndReachability)
{
    // No local interface is known here: every address but 0 is unreachable.
    struct Case
    {
        uint32_t state, ipv4;
        int icon;
    } cases[] = {
        {0, 0x0A000001, 0}, {1, 0x0A000001, 0}, {2, 0x0A000001, 3}, {3, 0, 1},
        {3, 0x0A000001, 4}, {4, 0x0A000001, 2}, {5, 0x0A000001, -1}, {6, 0x0A000001, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNetworkStatusIcon(c.state, c.ipv4), c.icon) << c.state;
    EXPECT_TRUE(IsAddressReachable(0x0A000001, {0x0A000063}, {0xFFFFFF00}));

    wxImageList images(16, 16, true, 1);
    images.Add(wxBitmap(16, 16));  // emptied first
    LoadNetworkStatusIcons(images);
    ASSERT_EQ(images.GetImageCount(), 5);
    // The lights are their colours in the middle; the triangle is pale yellow
    // below its mark and clear in its top corners.
    const wxColour lights[] = {wxColour(150, 150, 150), wxColour(55, 177, 0), wxColour(228, 133, 16),
                               wxColour(177, 0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        const wxImage icon = images.GetBitmap(i).ConvertToImage();
        const wxColour mid(icon.GetRed(9, 10), icon.GetGreen(9, 10), icon.GetBlue(9, 10));
        EXPECT_TRUE(tbtest::Near(mid, lights[i]) || (mid.Red() >= lights[i].Red() && mid.Green() >= lights[i].Green()))
            << i;
        // The dominant channel of the light stays dominant.
        if (i == 1)
            EXPECT_GT(icon.GetGreen(8, 9), icon.GetRed(8, 9));
        if (i == 3)
            EXPECT_GT(icon.GetRed(8, 9), icon.GetGreen(8, 9));
    }
    const wxImage triangle = images.GetBitmap(4).ConvertToImage();
    ASSERT_TRUE(triangle.HasAlpha());
    EXPECT_EQ(triangle.GetAlpha(0, 0), 0);
    EXPECT_GT(triangle.GetRed(5, 12), 200);
    EXPECT_GT(triangle.GetGreen(5, 12), 200);
    EXPECT_LT(triangle.GetBlue(5, 12), 180);
}

TEST_F(ItemView, ListCells)
{
    tbNetworkItem* plain = AddItem(tbNETWORK_ITEM_DUPLICATE);
    plain->m_Note.SetValue(wxT("rack 2"));
    wxListItem cell = Cell(*plain, wxT("GenericID"));
    EXPECT_EQ(cell.GetText(), wxT(""));  // a plain item's ID row is hidden
    EXPECT_EQ(cell.GetImage(), 2);
    cell = Cell(*plain, wxT("GenericNote"));
    EXPECT_EQ(cell.GetText(), wxT("rack 2"));
    EXPECT_EQ(cell.GetImage(), -7);  // only the ID column has an icon

    // A visible ID row: "-" for 0, else the number.
    plain->m_Id.SetFlags(pqPROPERTY_KEY);
    EXPECT_EQ(Cell(*plain, wxT("GenericID")).GetText(), wxT("-"));
    plain->m_Id.SetValue(12);
    EXPECT_EQ(Cell(*plain, wxT("GenericID")).GetText(), wxT("12"));
    plain->m_State = tbNETWORK_ITEM_LOADED;
    EXPECT_EQ(Cell(*plain, wxT("GenericID")).GetImage(), 0);
    plain->m_State = tbNETWORK_ITEM_LOST;
    EXPECT_EQ(Cell(*plain, wxT("GenericID")).GetImage(), 3);
}

TEST_F(ItemView, PrintRowsEscapeDeviceTextsAndSortKeys)
{
    tbNetworkItem* item = AddItem(tbNETWORK_ITEM_ONLINE, wxT("<script>x</script> & \"q\""));
    item->m_IpAddress.SetValue(wxT("10.0.0.7"));
    item->m_Note.SetValue(wxT("a<b"));
    EXPECT_EQ(item->GetHtmlRow(),
              wxT("<tr><td>-</td><td>&lt;script&gt;x&lt;/script&gt; &amp; &quot;q&quot;</td><td>10.0.0.7</td>"
                  "<td>Unknown</td><td>a&lt;b</td></tr>\n"));
    item->m_Id.SetValue(7);
    EXPECT_TRUE(item->GetHtmlRow().StartsWith(wxT("<tr><td>7</td><td>")));
    EXPECT_EQ(item->GetHtmlHeader(),
              wxT("<b>Network Items</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
                  "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>IP Address</b></td><td><b>Type</b></td>"
                  "<td><b>Note</b></td></tr>\n"));
    EXPECT_EQ(item->GetHtmlFooter(), wxT("</table></p>\n\n<hr/>\n"));
    const wxArrayString keys = item->GetSortKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], wxT("GenericDescription"));
    EXPECT_EQ(keys[1], wxT("GenericID"));
    EXPECT_EQ(keys[2], wxT("GenericItem Type"));

    // In the whole sheet the device's markup stays text.
    pqObjectWithPropertiesPool list;
    list.Append(item);
    const wxString sheet = pqPoolPrint::MakeSheet(wxT("s"), wxT("t"), list, true, wxDateTime(1, wxDateTime::Jan, 2026));
    EXPECT_EQ(sheet.Find(wxT("<script>")), wxNOT_FOUND);
    EXPECT_NE(sheet.Find(wxT("<b>Network Items</b>")), wxNOT_FOUND);
}

TEST_F(ItemView, RemoveLostFromTheContextMenuDeletesOnlyLostItems)
{
    tbNetworkItem* loaded = AddItem(tbNETWORK_ITEM_LOADED, wxT("never heard"));
    AddItem(tbNETWORK_ITEM_LOST, wxT("gone 1"));
    tbNetworkItem* online = AddItem(tbNETWORK_ITEM_ONLINE, wxT("here"));
    AddItem(tbNETWORK_ITEM_LOST, wxT("gone 2"))->SetSelected(true, false);

    wxMenu menu;
    online->AppendContextMenu(&menu);
    wxMenuItem* entry = menu.FindItem(6102);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemLabelText(), wxT("Remove Lost"));
    EXPECT_EQ(entry->GetHelp(), wxT("Remove Lost Network Items"));

    wxCommandEvent other(wxEVT_MENU, 6100);
    online->OnContextMenu(other, nullptr);
    EXPECT_EQ(g_Pool->GetCount(), 4u);
    wxCommandEvent remove(wxEVT_MENU, 6102);
    online->OnContextMenu(remove, nullptr);
    ASSERT_EQ(g_Pool->GetCount(), 2u);
    EXPECT_TRUE(g_Pool->Contains(loaded));
    EXPECT_TRUE(g_Pool->Contains(online));
    EXPECT_EQ(g_NetworkItemList->GetList().GetCount(), 2u);  // the live list followed
}

TEST_F(ItemView, PartnerLinkBothWaysAndTheLostMessage)
{
    tbNetworkItem* item = AddItem(tbNETWORK_ITEM_ONLINE);
    auto fixture = std::make_unique<tbFixture>();
    fixture->m_Name.SetValue(wxT("Spot 1"));
    fixture->m_Id.SetValue(7);
    item->LinkPartner(fixture.get());
    EXPECT_EQ(item->m_Partner, fixture.get());
    EXPECT_EQ(fixture->m_PartnerItem, item);
    EXPECT_EQ(item->m_PartnerText.GetValue(), wxT("ID: 7, Spot 1"));
    EXPECT_EQ(item->m_PartnerText.GetFlags(), 0x11u);

    // Lost with a partner names the fixture.
    item->UpdateStatus();
    EXPECT_EQ(Log().back(), "Lost Fixture 7");

    // Linking something that is no fixture only unlinks.
    tbNetworkItem other;
    item->LinkPartner(&other);
    EXPECT_EQ(item->m_Partner, nullptr);
    EXPECT_EQ(fixture->m_PartnerItem, nullptr);
    EXPECT_EQ(item->m_PartnerText.GetValue(), wxT(""));
    EXPECT_EQ(item->m_PartnerText.GetFlags(), 0x13u);

    // A fixture that goes takes the link with it, and so does an item.
    item->LinkPartner(fixture.get());
    fixture.reset();
    EXPECT_EQ(item->m_Partner, nullptr);
    auto second = std::make_unique<tbFixture>();
    {
        tbNetworkItem temporary;
        temporary.LinkPartner(second.get());
        EXPECT_EQ(second->m_PartnerItem, &temporary);
    }
    EXPECT_EQ(second->m_PartnerItem, nullptr);
}

TEST_F(ItemView, PlanDrawingAtEachZoomTier)
{
    tbNetworkItem* item = AddItem(tbNETWORK_ITEM_ONLINE, wxT("n"));
    const wxColour fill(20, 40, 200);
    item->m_Colour.SetColour(fill);
    const wxColour badge(55, 177, 0), grey(150, 150, 150);
    struct Tier
    {
        float zoom;
        bool badge, name, box;
    } tiers[] = {
        {10.0f, false, false, false},
        {5.0f, false, false, false},
        {1.0f, true, false, false},
        {0.3f, true, false, false},
        {0.2f, true, true, false},
        {0.08f, false, false, true},  // the information box covers the badge
    };
    for (const Tier& t : tiers)
    {
        const wxImage image = tbtest::RenderOnPlan(*item, t.zoom);
        EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, t.zoom, 44, 6), fill)) << t.zoom;
        if (t.zoom <= 1.0f)
            EXPECT_EQ(tbtest::Near(tbtest::ColourAt(image, t.zoom, 22, 22), badge), t.badge) << t.zoom;
        else
            EXPECT_FALSE(tbtest::Near(tbtest::ColourAt(image, t.zoom, 22, 22), badge)) << t.zoom;
        if (t.zoom <= 1.0f)
        {
            EXPECT_EQ(tbtest::Near(tbtest::ColourAt(image, t.zoom, 40, 40), grey), t.box) << t.zoom;
            EXPECT_EQ(tbtest::CountNear(image, t.zoom, 2, 37, 12, 43, *wxWHITE) > 0, t.name) << t.zoom;
        }
    }
    // A lost item's badge is red; a new one (state 1) has none.
    item->m_State = tbNETWORK_ITEM_LOST;
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(tbtest::RenderOnPlan(*item, 1), 1, 22, 22), wxColour(177, 0, 0)));
    item->m_State = tbNETWORK_ITEM_NEW;
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(tbtest::RenderOnPlan(*item, 1), 1, 22, 22), fill));

    // Selected: the frame turns light grey. The ID is drawn at the top left.
    item->SetSelected(true, false);
    const wxImage selected = tbtest::RenderOnPlan(*item, 0.5f);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(selected, 0.5f, 0.2, 25), wxColour(200, 200, 200)));
    EXPECT_GT(tbtest::CountNear(selected, 0.5f, 2, 2, 10, 12, *wxWHITE), 0);

    // Linked to a fixture it draws nothing at all.
    tbFixture fixture;
    item->LinkPartner(&fixture);
    const wxImage hidden = tbtest::RenderOnPlan(*item, 0.5f);
    EXPECT_EQ(tbtest::CountNear(hidden, 0.5f, 0, 0, 45, 45, *wxBLACK), (int)(45 / 0.5f) * (int)(45 / 0.5f));
    item->UnlinkPartner();
}

TEST_F(ItemView, AddressIndexFollowsEveryAddressWriteAndThePool)
{
    tbNetworkItem* a = AddItem(tbNETWORK_ITEM_ONLINE, wxT("a"));
    a->m_IPv4 = 0x0A000001;
    EXPECT_EQ(CountIndexedNetworkItems(0x0A000001), 1u);
    a->AddSender(0x0A000002, wxT("a"), 0x1111);  // moves it
    EXPECT_EQ(CountIndexedNetworkItems(0x0A000001), 0u);
    auto any = [](tbNetworkItem*) { return true; };
    EXPECT_EQ(FindNetworkItemInPool(0x0A000002, any), a);
    EXPECT_EQ(FindNetworkItemInPool(0x0A000001, any), nullptr);

    // Not in the pool: not found, though filed.
    auto outside = std::make_unique<tbNetworkItem>();
    outside->m_IPv4 = 0x0A000003;
    EXPECT_EQ(FindNetworkItemInPool(0x0A000003, any), nullptr);
    outside.reset();
    EXPECT_EQ(CountIndexedNetworkItems(0x0A000003), 0u);

    // Two at one address: the first in pool order wins, whatever the
    // order in which they got the address.
    tbNetworkItem* b = AddItem(tbNETWORK_ITEM_ONLINE, wxT("b"));
    tbNetworkItem* c = AddItem(tbNETWORK_ITEM_ONLINE, wxT("c"));
    c->m_IPv4 = 0x0A000009;
    b->m_IPv4 = 0x0A000009;
    EXPECT_EQ(FindNetworkItemInPool(0x0A000009, any), b);
    EXPECT_EQ(FindNetworkItemInPool(0x0A000009, [&](tbNetworkItem* i) { return i != b; }), c);

    // The loader's address refresh goes through the index too.
    c->m_IpAddress.SetValue(wxT("10.0.0.44"));
    RefreshNetworkItemAddresses();
    EXPECT_EQ(FindNetworkItemInPool(0x0A00002C, any), c);
    g_Pool->Remove(c, true);
    delete c;
    EXPECT_EQ(CountIndexedNetworkItems(0x0A00002C), 0u);
}

TEST_F(ItemView, RepeatedRepliesOfManyNodesKeepOneItemEach)
{
    // Thirty nodes answer five polls; addresses are handed out in reverse so
    // the index, not the pool's order, has to find them.
    for (int round = 0; round < 5; ++round)
        for (int n = 30; n >= 1; --n)
        {
            const auto reply = ForeignReply("olad", 0x020000000000ull + (uint64_t)n);
            ProcessArtPollReply(0x0A000000u + (uint32_t)n, reply.data());
        }
    std::vector<tbNetworkItem*> items;
    CollectNetworkItems(g_Pool->GetList(), items);
    ASSERT_EQ(items.size(), 30u);
    for (tbNetworkItem* item : items)
        EXPECT_EQ(item->m_Senders.size(), 1u);
    EXPECT_EQ(items.front()->m_IPv4, 0x0A00001Eu);
}
