// Universes on the plan (each zoom tier), in list cells with their state
// icons, in print rows and in their context menu.
#include "Library/Object/PoolPrint.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/TabPanel/TabPanel.h"
#include "../PlanRender.h"
#include "UniverseFixture.h"

#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/menu.h>

#include <vector>

namespace
{
class UniverseView : public tbtest::UniverseShow
{
protected:
    // One ArtDmx of 512 levels from the address.
    static void Dmx(tbUniverse* u, uint32_t from, const std::vector<uint8_t>& levels)
    {
        std::vector<uint8_t> packet = {
            'A', 'r', 't', '-', 'N', 'e', 't', 0,  // id
            0x00, 0x50,                            // OpDmx
            0x00, 0x0E,                            // protocol version 14
            0x01,                                  // sequence
            0x00,                                  // physical
            0x00, 0x00,                            // port-address
            0x02, 0x00,                            // length 512
        };
        packet.insert(packet.end(), levels.begin(), levels.end());
        u->SelectSender(from, nullptr);
        u->OnArtDmx(packet.data(), (uint32_t)packet.size(), from);
    }
};

wxListItem Cell(pqObjectWithProperties& o, const wxString& name)
{
    wxListItem cell;
    cell.SetImage(-7);
    o.GetCellInfo(name, cell);
    return cell;
}
}  // namespace

TEST_F(UniverseView, IdCellHexAndStateIcons)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 15, wxT("Stage"));
    EXPECT_EQ(Cell(*u, wxT("GenericUniverseID")).GetText(), wxT("0F"));
    EXPECT_EQ(Cell(*u, wxT("GenericUniverseID")).GetImage(), 0);
    EXPECT_EQ(Cell(*u, wxT("GenericName")).GetText(), wxT("Stage"));
    EXPECT_EQ(Cell(*u, wxT("GenericName")).GetImage(), -7);
    const int icons[] = {0, 3, 1, 2, 2};  // states 0 to 4
    for (uint32_t s = 0; s < 5; ++s)
    {
        u->SetState(s);
        EXPECT_EQ(Cell(*u, wxT("GenericUniverseID")).GetImage(), icons[s]) << s;
    }
    tbSettingsDialog::ms_ArtNetHex = false;
    EXPECT_NE(Cell(*u, wxT("GenericUniverseID")).GetText(), wxT("0F"));
    // The print row is hexadecimal whatever the preference.
    EXPECT_EQ(u->GetHtmlRow(), wxT("<tr><td>Stage</td><td>Art-Net</td><td>0F</td></tr>\n"));

    wxImageList images(16, 16, true, 1);
    tbUniverse::AddStateIcons(images);
    ASSERT_EQ(images.GetImageCount(), 4);
    const wxImage red = images.GetBitmap(3).ConvertToImage();
    EXPECT_GT(red.GetRed(8, 9), red.GetGreen(8, 9) + 60);
}

TEST_F(UniverseView, PrintRowsByTypeEscapedAndSortKeys)
{
    tbUniverse* sacn = Add(tbUNIVERSE_SACN, 7, wxT("<i>Front</i> & \"side\""));
    tbUniverse* orbalis = Add(tbUNIVERSE_ORBALIS, 3, wxT("Rig"));
    EXPECT_EQ(sacn->GetHtmlRow(),
              wxT("<tr><td>&lt;i&gt;Front&lt;/i&gt; &amp; &quot;side&quot;</td><td>sACN</td><td>7</td></tr>\n"));
    EXPECT_EQ(orbalis->GetHtmlRow(), wxT("<tr><td>Rig</td><td>Orbalis</td><td>3</td></tr>\n"));
    EXPECT_EQ(sacn->GetHtmlHeader(), wxT("<b>Universes</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
                                         "<tr><td><b>Name</b></td><td><b>Type</b></td><td><b>ID</b></td></tr>\n"));
    EXPECT_EQ(sacn->GetHtmlFooter(), wxT("</table></p>\n\n<hr/>\n"));
    const wxArrayString keys = sacn->GetSortKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1], wxT("GenericUniverse Type"));
    EXPECT_EQ(keys[2], wxT("GenericUniverseID"));
}

TEST_F(UniverseView, ViewUniverseOpensAViewOnlyInsideATabPanel)
{
    tbUniverse* u = Add(tbUNIVERSE_SACN, 2, wxT("Truss"));
    wxMenu menu;
    u->AppendContextMenu(&menu);
    wxMenuItem* entry = menu.FindItem(6100);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemLabelText(), wxT("View Universe"));

    auto* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    panel->SetSize(800, 400);  // wide enough for whole captions
    auto* inner = new wxPanel(panel);
    panel->InsertTab(inner, wxT("page"), -1);
    wxCommandEvent view(wxEVT_MENU, 6100);
    u->OnContextMenu(view, inner);  // found by walking up the parents
    ASSERT_EQ(panel->GetPageCount(), 3u);  // with the new-tab page
    auto* page = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetUniverse(), u);
    EXPECT_EQ(panel->GetPageText(1), wxT("View Truss"));

    wxCommandEvent other(wxEVT_MENU, 6102);
    u->OnContextMenu(other, inner);
    wxFrame loose(nullptr, wxID_ANY, wxT("no panel"));
    u->OnContextMenu(view, &loose);
    EXPECT_EQ(panel->GetPageCount(), 3u);
}

TEST_F(UniverseView, PlanDrawingAtEachZoomTier)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1, wxT("u"));
    const wxColour fill(30, 30, 160), grey(150, 150, 150);
    u->m_Colour.SetColour(fill);
    // No state: no dot at any zoom; nothing set: no red frame.
    for (float zoom : {2.0f, 0.5f, 0.08f})
    {
        const wxImage image = tbtest::RenderOnPlan(*u, zoom);
        EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, zoom, 22, 22), fill)) << zoom;
        EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, zoom, 0.3, 25), fill)) << zoom;
    }
    // Lost: a red dot; at the closest zoom still only the dot and the name.
    u->SetState(tbUNIVERSE_STATE_LOST);
    for (float zoom : {2.0f, 0.2f, 0.08f})
    {
        const wxImage image = tbtest::RenderOnPlan(*u, zoom);
        EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, zoom, 22, 22), wxColour(177, 0, 0))) << zoom;
        EXPECT_EQ(tbtest::CountNear(image, zoom, 2, 37, 10, 43, *wxWHITE) > 0, zoom < 0.3f) << zoom;
        EXPECT_FALSE(tbtest::Near(tbtest::ColourAt(image, zoom, 40, 40), grey)) << zoom;
    }
    EXPECT_FALSE(tbtest::Near(tbtest::ColourAt(tbtest::RenderOnPlan(*u, 5.0f), 5.0f, 22, 22), wxColour(177, 0, 0)));

    // Receiving: the close view shows the panel with the sender's bars.
    std::vector<uint8_t> levels(512, 0);
    levels[64] = 255;  // channel 65: row 0, bar 64
    Dmx(u, tbtest::Ip(10, 0, 0, 4), levels);
    u->OnTimer(1000);
    ASSERT_EQ(u->GetState(), (uint32_t)tbUNIVERSE_STATE_RECEIVING);
    const float close = 0.08f;
    // Bar i of row 0 spans x (160 + 20 i) / 64, 15 / 64 wide, up from y 1080 / 64.
    const double barX = (160 + 20 * 64 + 7) / 64.0, barY = (1080 - 100) / 64.0;
    wxImage image = tbtest::RenderOnPlan(*u, close);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, close, barX, barY), *wxWHITE));
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, close, barX + 0.5, barY), grey));  // next bar is low
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, close, 40, 40), grey));
    // The program sets the channel: its bar turns red, and the box gets a red frame.
    u->SetChannel(64, 255);
    image = tbtest::RenderOnPlan(*u, close);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, close, barX, barY), *wxRED));
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, close, 0.05, 25), *wxRED));
    // Selected with a set channel: the short name turns red in place of the frame.
    u->SetSelected(true, false);
    image = tbtest::RenderOnPlan(*u, 1.0f);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, 1.0f, 0.3, 25), wxColour(200, 200, 200)));
    EXPECT_GT(tbtest::CountNear(image, 1.0f, 2, 2, 30, 12, *wxRED), 0);
}
