// The whole plan rendered as a paint renders it (the scene into the buffer,
// the buffer and the details over it), with universes, native nodes and their
// lines, plain items and named fixtures, at each zoom tier of the drawings:
// the picture through kept text layouts and with the lines outside the view
// left out is the picture through the context's own text calls with every
// line stroked, before and after objects are renamed, renumbered, moved and
// deleted while their texts are kept. With TEMBRA_SCREENSHOT_DIR set, also a
// picture of a show of 2,000 objects in a wide window.
#include "PlanShow.h"

#include "common/Platform/TextPainter.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

using tbtest::PlanShow;
using tbtest::RoleNode;

namespace
{
bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}

struct Tier
{
    float zoom;
    float panX, panY;
};
// Close-up panels, names, previews and boxes only.
const Tier kTiers[] = {{0.08f, 0, 0}, {0.25f, 30, 160}, {1.86f, 0, 0}, {5.5f, 0, 0}};
}  // namespace

class PlanPicture : public PlanShow
{
protected:
    // One full render of the window's picture at the tier's view.
    wxImage Render(const Tier& tier)
    {
        m_Canvas->m_Zoom.StopAt(tier.zoom);
        m_Canvas->m_PanX.StopAt(tier.panX);
        m_Canvas->m_PanY.StopAt(tier.panY);
        m_Canvas->m_ViewChanged = true;
        const wxSize client = m_Canvas->GetClientSize();
        wxBitmap bitmap(client.x, client.y, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            m_Canvas->Paint(gc.get(), tier.zoom);
        }
        return bitmap.ConvertToImage();
    }
    // The picture drawn as it is (twice: the second time from what the first
    // kept) equals the one drawn with nothing kept and every line stroked;
    // returns it.
    wxImage Checked(const Tier& tier)
    {
        const wxImage first = Render(tier);
        const wxImage kept = Render(tier);
        tbTextPainter::EnableCache(false);
        m_Canvas->m_CullConnections = false;
        const wxImage reference = Render(tier);
        m_Canvas->m_CullConnections = true;
        tbTextPainter::EnableCache(true);
        EXPECT_TRUE(SamePixels(first, reference)) << "zoom " << tier.zoom;
        EXPECT_TRUE(SamePixels(kept, reference)) << "zoom " << tier.zoom;
        return reference;
    }
    void Pump()
    {
        tbtest::PumpEvents();
        m_Canvas->m_ViewChanged = true;
    }
};

TEST_F(PlanPicture, KeptTextsAndCulledLinesLeaveThePictureUnchangedThroughEdits)
{
    tbTextPainter::ClearCache();
    m_PlanFrame->SetClientSize(wxSize(640, 480));
    tbtest::PumpEvents(20);
    const wxSize client = m_Canvas->GetClientSize();
    ASSERT_GT(client.x, 100);
    ASSERT_GT(client.y, 100);
    m_Canvas->m_ShowMousePosition = false;

    tbUniverse* a = AddUniverseAt(0, 1, 0, 0);
    a->m_Name.SetValue(wxT("Stage left"));
    tbUniverse* b = AddUniverseAt(1, 2, 600, 0);
    b->m_Name.SetValue(wxT("Stage right with a name too long for its box"));
    AddUniverseAt(0, 3, -2000, 900);
    // Selected nodes: lines to every universe, some crossing the view with
    // both ends outside it, some wholly outside it.
    RoleNode* near = AddNode(300, 400, 1);
    near->m_Name.SetValue(wxT("Truss node"));
    RoleNode* far = AddNode(-2500, -1500, 3);
    // Half a pixel above the top of the 1.86 view, and a universe level with
    // it far to the right: a line along the edge, just outside.
    const double top = -client.y / 2.0 * 1.86;
    RoleNode* edge = AddNode(-3000, top - 0.93 - 25, 2);
    AddUniverseAt(1, 4, 3000, top - 0.93 - 25);
    AddNode(2000, -300, 4);  // not selected
    tbNetworkItem* item = AddItem(wxT("10.0.0.20"), -300, 50);
    item->m_Name.SetValue(wxT("Console"));
    std::vector<tbFixture*> fixtures;
    for (int i = 0; i < 24; ++i)
    {
        tbFixture* f = AddFixture(101 + i, -150.0 + 60 * (i % 6), 100.0 + 60 * (i / 6));
        f->m_Name.SetValue(wxString::Format(wxT("Spot %d"), i + 1));
        f->m_Colour.SetColour(i % 2 ? wxColour(200, 160, 40) : wxColour(60, 140, 220));
        fixtures.push_back(f);
    }
    fixtures[3]->m_Status.SetValue(1);
    fixtures[4]->SetSelected(true, true);
    for (RoleNode* n : {near, far, edge})
        n->SetSelected(true, true);
    b->SetSelected(true, true);
    Pump();

    std::vector<wxImage> before;
    for (const Tier& tier : kTiers)
        before.push_back(Checked(tier));
    EXPECT_GT(tbTextPainter::CachedLayouts(), 0u);
    EXPECT_FALSE(SamePixels(before[0], before[1]));

    // Renamed while its texts are kept: the new names show, the same both ways.
    a->m_Name.SetValue(wxT("Stage left, renamed"));
    item->m_Name.SetValue(wxT("Desk"));
    fixtures[0]->m_Name.SetValue(wxT("Wash 1"));
    fixtures[8]->m_Name.SetValue(wxT("Wash 9"));  // in the 0.25 view
    g_Pool->NotifyChanged(a);
    Pump();
    EXPECT_FALSE(SamePixels(before[0], Checked(kTiers[0])));
    EXPECT_FALSE(SamePixels(before[1], Checked(kTiers[1])));

    // Renumbered, and moved (a node's lines move with it).
    fixtures[1]->m_Id.SetValue(777u);
    fixtures[2]->SetPosition(false, 40, 40);
    near->SetPosition(false, -200, 420);
    g_Pool->NotifyChanged(near);
    Pump();
    const wxImage moved = Checked(kTiers[2]);
    EXPECT_FALSE(SamePixels(before[2], moved));
    Checked(kTiers[3]);

    // Deleted: the rest draws the same both ways, from what is kept.
    g_Pool->Remove(fixtures[1], true, false, true);
    g_Pool->Remove(far, true, false, true);
    g_Pool->Remove(b, true, false, true);
    Pump();
    for (const Tier& tier : kTiers)
        Checked(tier);
    EXPECT_FALSE(SamePixels(moved, Checked(kTiers[2])));
}

// A look as a user would have it: a show of 2,000 objects (universes, native
// nodes with lines to the universes of the selected ones, named fixtures in
// their colours) wholly in view in a wide window. Runs only with
// TEMBRA_SCREENSHOT_DIR set (the folder for the picture).
TEST_F(PlanPicture, ScreenshotOfAShowOf2000Objects)
{
    const char* dir = getenv("TEMBRA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_DIR to look at the plan";
    wxInitAllImageHandlers();
    m_PlanFrame->SetClientSize(wxSize(1920, 1080));
    m_PlanFrame->Move(0, 0);
    tbtest::PumpEvents(20);
    g_Pool->BeginUpdate();
    // 50 columns of 60 units: 120 universes, 80 nodes, 1,800 fixtures.
    int place = 0;
    auto at = [&place](double& x, double& y) {
        x = (place % 50) * 60.0;
        y = (place / 50) * 60.0;
        ++place;
    };
    double x = 0, y = 0;
    for (int i = 0; i < 120; ++i)
    {
        at(x, y);
        tbUniverse* u = AddUniverseAt(i % 2, i / 2 + 1, x, y);
        u->m_Name.SetValue(wxString::Format(wxT("Stage %d"), i + 1));
    }
    std::vector<RoleNode*> nodes;
    for (int i = 0; i < 80; ++i)
    {
        at(x, y);
        nodes.push_back(AddNode(x, y, 1 + i % 4));
    }
    const wxColour colours[] = {wxColour(60, 140, 220), wxColour(200, 160, 40), wxColour(90, 40, 120),
                                wxColour(40, 120, 60)};
    for (int i = 0; i < 1800; ++i)
    {
        at(x, y);
        tbFixture* f = AddFixture(1 + i, x, y);
        f->m_Name.SetValue(wxString::Format(wxT("Spot %d"), i + 1));
        f->m_Colour.SetColour(colours[i % 4]);
    }
    g_Pool->EndUpdate();
    tbtest::PumpEvents(20);
    // Two nodes selected: their lines to every universe (their role stands
    // for each).
    nodes[5]->SetSelected(true, true);
    nodes[42]->SetSelected(true, true);
    // The whole show in view, with a little room around it.
    wxRealPoint topLeft, bottomRight;
    ASSERT_EQ(m_Canvas->GetObjectsBounds(true, topLeft, bottomRight), 2000);
    const wxSize client = m_Canvas->GetClientSize();
    const double fit = 1.04 * std::max((bottomRight.x - topLeft.x) / client.x, (bottomRight.y - topLeft.y) / client.y);
    const Tier whole{(float)fit, (float)((topLeft.x + bottomRight.x) / 2), (float)((topLeft.y + bottomRight.y) / 2)};
    const wxImage picture = Render(whole);
    const wxString path = wxString::FromUTF8(dir) + wxT("/plan-2000-objects.png");
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}
