// Every text drawn on a canvas fits the row or box that its drawing gives
// it. The real drawing code draws into a context that keeps the font set for
// each text; each text is then measured in that font through the painter the
// canvases draw with, at the scale the canvas draws it, and compared with the
// bottom and right edge of its row or box (the next row, the panel below,
// the dot or tag beside it, the next column).
#include "common/Canvas/Canvas.h"
#include "common/Canvas/RecordingContext.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Platform/TextPainter.h"
#include "common/TembraObjects/FixtureDrawingShow.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace
{
const double kOpen = std::numeric_limits<double>::infinity();

// A recording context that also keeps, for each text, the font set for it
// and the scale it is drawn at.
class FontRecordingContext : public tbtest::RecordingContext
{
public:
    struct Text
    {
        wxString text;
        double x, y;  // as drawn, translations applied
        wxFont font;
        double scale;  // the context's own scalings
    };
    std::vector<Text> texts;

    wxGraphicsFont CreateFont(const wxFont& font, const wxColour& colour) const override
    {
        wxGraphicsFont made = RecordingContext::CreateFont(font, colour);
        m_Fonts[made.GetRefData()] = font;
        return made;
    }
    void SetFont(const wxGraphicsFont& font) override
    {
        RecordingContext::SetFont(font);
        const auto found = m_Fonts.find(font.GetRefData());
        m_Font = found != m_Fonts.end() ? found->second : wxFont();
    }
    void Scale(wxDouble x, wxDouble) override { m_Scale *= x; }
    void PushState() override
    {
        RecordingContext::PushState();
        m_Saved.push_back({m_Font, m_Scale});
    }
    void PopState() override
    {
        RecordingContext::PopState();
        if (!m_Saved.empty())
        {
            m_Font = m_Saved.back().first;
            m_Scale = m_Saved.back().second;
            m_Saved.pop_back();
        }
    }
    void DoDrawText(const wxString& str, wxDouble x, wxDouble y) override
    {
        RecordingContext::DoDrawText(str, x, y);
        texts.push_back({str, ops.back().x, ops.back().y, m_Font, m_Scale});
    }

private:
    mutable std::map<const void*, wxFont> m_Fonts;
    wxFont m_Font;
    double m_Scale = 1;
    std::vector<std::pair<wxFont, double>> m_Saved;
};

// One text and its room: found at (x, y) in the space it is drawn in, it
// must end at or above bottom and at or left of right.
struct Room
{
    const char* what;
    double x, y;
    double right, bottom;
};

// The text's width and height in the units of the space it is drawn in, as
// the painter measures it on a plan bitmap at deviceScale pixels per unit.
// The painter rounds to whole units, far coarser than a pixel at the plan's
// closest zoom; so the units are divided kFine times finer and the font
// made kFine times larger, which leaves the glyphs on the device as they are.
wxRealPoint Measure(const wxFont& font, const wxString& text, double deviceScale)
{
    const double kFine = 64;
    wxBitmap bitmap(8, 8, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    gc->Scale(deviceScale / kFine, deviceScale / kFine);
    wxFont fine(font);
    fine.SetFractionalPointSize(font.GetFractionalPointSize() * kFine);
    tbTextPainter painter(gc.get());
    painter.SetFont(fine, *wxWHITE);
    double w = 0, h = 0;
    painter.GetTextExtent(text, &w, &h);
    return {w / kFine, h / kFine};
}

// Each room against the text drawn there; zoom is the canvas's (units per
// pixel) outside the drawing's own scalings.
void ExpectFits(const FontRecordingContext& gc, float zoom, const std::vector<Room>& rooms)
{
    // Half a pixel of the finest measurement: its rounding, no more.
    const double kSlack = 1.0 / 128;
    for (const Room& room : rooms)
    {
        SCOPED_TRACE(room.what);
        const FontRecordingContext::Text* found = nullptr;
        for (const auto& t : gc.texts)
            if (std::abs(t.x - room.x) < 1e-6 && std::abs(t.y - room.y) < 1e-6)
                found = &t;
        ASSERT_NE(found, nullptr) << "no text drawn at " << room.x << ", " << room.y;
        ASSERT_FALSE(found->text.empty());
        ASSERT_TRUE(found->font.IsOk());
        const wxRealPoint size = Measure(found->font, found->text, found->scale / zoom);
        EXPECT_GT(size.y, 0);
        EXPECT_LE(found->y + size.y, room.bottom + kSlack)
            << "\"" << found->text << "\" is " << size.y << " tall from " << found->y;
        EXPECT_LE(found->x + size.x, room.right + kSlack)
            << "\"" << found->text << "\" is " << size.x << " wide from " << found->x;
    }
}

const char* const kThreeParameters = "parameter = Intensity\nparameter = Colour Wheel\nparameter = Effect 4\n";

class CanvasTextFit : public tbtest::FixtureDrawingShow
{
};
}  // namespace

// The plan's closest zoom: the fixture's close-up panel, its header texts 3
// units apart above the panel, and one row 8 units tall per parameter with
// its label and, at the row's end, its value.
TEST_F(CanvasTextFit, FixtureCloseUpRowsAndHeader)
{
    tbFixture* f = Fixture(Mode(kThreeParameters));
    Receive({255, 128, 7});
    FontRecordingContext gc;
    f->DrawObjectDetails(&gc, 0, 0.08f);
    ExpectFits(gc, 0.08f,
               {
                   {"name, above the patch", 24, 2, kOpen, 5},
                   {"status, above the panel", 24, 8, kOpen, 11},
                   {"label of row 0, left of its value", 34, 93, 164, 100},
                   {"label of row 1", 34, 101, 164, 108},
                   {"label of row 2", 34, 109, 164, 116},
                   {"value of row 0, inside the row", 164, 93, 178, 100},
                   {"value of row 1", 164, 101, 178, 108},
               });
}

// The box the plan always shows and the name at medium zoom: the ID above
// and left of the preview circle's box at (12, 12), the name inside the box.
TEST_F(CanvasTextFit, FixtureBoxAndName)
{
    tbFixture* f = Fixture(Mode(kThreeParameters));
    f->m_Id.SetValue(1234u);
    for (const float zoom : {1.0f, 0.08f})
    {
        FontRecordingContext box;
        f->DrawObject(&box, zoom);
        ExpectFits(box, zoom, {{"ID", 2, 2, 45, 12}});
    }
    FontRecordingContext named;
    f->DrawObjectDetails(&named, 0, 0.2f);
    ExpectFits(named, 0.2f, {{"name at medium zoom", 2, 37, 45, 45}});
}

// A universe on the plan: the short name left of its colour tag and above
// the status dot; at the closest zoom the name and the two one-unit lines
// above the panel, and the bar labels below their bars.
TEST_F(CanvasTextFit, UniverseOnThePlan)
{
    Receive({255, 128, 7});
    tbUniverse& u = m_Receiving;
    u.m_Id.SetValue(12u);
    u.m_Name.SetValue(wxT("Stage left"));
    FontRecordingContext box;
    u.DrawObject(&box, 1);
    ExpectFits(box, 1, {{"short name", 2, 2, 32, 12}});
    FontRecordingContext close;
    u.DrawObjectDetails(&close, 0, 0.08f);
    ExpectFits(close, 0.08f,
               {
                   {"name", 24, 4, kOpen, 7},
                   {"sender, one unit above the info", 24, 7, kOpen, 8},
                   {"info, above the panel", 24, 8, kOpen, 11},
                   // Below the first row's base line, above the next row's
                   // tallest bar.
                   {"label of the first channel", 160, 1090, 2560, 1080 + 500 - 255},
               });
}

// A network item: its ID above the status badge at (12, 12); at the closest
// zoom its name and the address and status lines above the information box,
// and the information inside it.
TEST_F(CanvasTextFit, NetworkItemOnThePlan)
{
    tbNetworkItem item;
    item.m_Id.SetValue(12u);
    item.m_Name.SetValue(wxT("Node"));
    item.m_IpAddress.SetValue(wxT("10.0.0.1"));
    item.m_State = tbNETWORK_ITEM_ONLINE;
    FontRecordingContext box;
    item.DrawObject(&box, 1);
    ExpectFits(box, 1, {{"ID", 2, 2, 45, 12}});
    FontRecordingContext close;
    item.DrawObjectDetails(&close, 0, 0.08f);
    ExpectFits(close, 0.08f,
               {
                   {"name", 24, 4, kOpen, 7},
                   {"address, one unit above the status", 24, 7, kOpen, 8},
                   {"status, above the information box", 24, 8, kOpen, 11},
                   {"information, inside its box", 3, 12, 43, 43},
               });
}

// The fixture parameter view: texts in rows 15 units tall, in the ID column
// left of the colour dot and in parameter columns 100 wide, the received
// level left of the set one.
TEST_F(CanvasTextFit, FixtureParameterViewRows)
{
    tbFixture* f = Fixture(Mode(kThreeParameters));
    f->m_Id.SetValue(1234u);
    Receive({255, 128, 7});
    m_Receiving.SetChannel(0, 200);
    FontRecordingContext header;
    f->DrawParameterList(&header, 0);
    ExpectFits(header, 1,
               {
                   {"title bar", 3, 1, 351, 15},
                   {"ID heading", 3, 16, 51, 30},
                   {"first parameter's name", 53, 16, 151, 30},
                   {"third parameter's name", 253, 16, 351, 30},
               });
    FontRecordingContext row;
    f->DrawOnFixtureCanvas(&row, 0, 0);
    ExpectFits(row, 1,
               {
                   {"ID, left of the dot", 3, 1, 40, 15},
                   {"received level, left of the set one", 53, 2, 103, 15},
                   {"set level, inside the column", 103, 2, 151, 15},
               });
}

// The plan canvas's own texts: a text button's label inside its frame, and
// the arrange origin marker's label above its circle.
TEST_F(CanvasTextFit, PlanCanvasButtonsAndMarkers)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("plan"));
    auto* canvas = new tbCanvas(frame, wxID_ANY, wxT("plan"));
    canvas->m_ButtonHandler.m_Buttons.Append(new pqCanvasButton(100, wxT("Show All"), true));
    FontRecordingContext gc;
    canvas->m_ButtonHandler.Draw(&gc, 0, 0);
    canvas->DrawOriginMarker(&gc, 200, 200, wxT("Origin"));
    // The icon buttons come first, 16 wide and 3 apart.
    const double left = 19.0 * (canvas->m_ButtonHandler.m_Buttons.GetCount() - 1);
    ExpectFits(gc, 1,
               {
                   {"button label", left + 3, 2, left + 100, 16},
                   {"origin label, above the circle", 205, 160, kOpen, 175},
               });
    frame->Destroy();
    tbtest::PumpEvents();
}

namespace
{
class UniverseViewTextFit : public tbtest::UniverseShow
{
};
}  // namespace

// The live universe view: the channel number, the set and the received
// level stacked in a channel's cell, the button labels in their frames and
// the offline warning in the band above the cells.
TEST_F(UniverseViewTextFit, CellsButtonsAndWarning)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("view"));
    frame->SetClientSize(800, 400);
    tbUniverse* u = Add(tbUNIVERSE_SACN, 1, wxT("U"));
    u->SetChannel(0, 255);
    auto* view = new tbUniverseCanvas(frame, wxID_ANY, wxT("View U"), u);
    view->SetClientSize(800, 400);
    view->UpdateLayout();
    wxTimer timer;
    wxTimerEvent tick(timer);
    view->OnTimer(tick);
    FontRecordingContext gc;
    view->Paint(&gc);
    // Channel 1's cell from (0, 20), 59 tall; its frame ends 4 above that;
    // numbers of three digits start 12 left of the cell's centre at 16.
    ExpectFits(gc, 1,
               {
                   {"channel number, above the set level", 12, 24, 29, 20 + 27},
                   {"set level, above the received one", 4, 20 + 27, 29, 20 + 39},
                   {"first button's label", 6, 3, 103, 17},
                   {"offline warning, above the cells", 395, 3, kOpen, 20},
               });
    frame->Destroy();
    tbtest::PumpEvents();
}
