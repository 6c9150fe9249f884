// A fixture on the plan read as a table of drawing operations: the box, the
// in-use mark, the zoom tiers, name fitting, the close-up panel, the colour
// preview, pan and tilt, matrix pixels; and a few pixels of rendered bitmaps.
#include "FixtureDrawingShow.h"

#include "common/PlanRender.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Platform/TextPainter.h"
#include "common/TembraObjects/FixturePlanDrawing.h"

#include <cstdlib>
#include <cstring>
#include <optional>

using tbtest::FixtureDrawingShow;
using tbtest::Recording;
using Op = tbtest::Recording::Op;

namespace
{
// A mode whose only parameter is Intensity: its one output level is enough for a preview circle,
// which is grey at that level (77 gives 77, 77, 77).
const char* const kIntensityOnly = "parameter = Intensity\n";
// A mode whose only parameter yields no colour preview, so the details hold nothing but the in-use
// marks.
const char* const kGobo = "parameter = Gobo\n";

// Records what DrawObjectDetails draws for the fixture at the given zoom and option bits (bit 0
// asks for matrix pixels) and returns the recorded operations for the checks to inspect.
Recording Details(tbFixture* f, float zoom, int option = 0)
{
    tbtest::ScaleRecordingContext gc;
    f->DrawObjectDetails(&gc, option, zoom);
    return gc;
}

// The ops drawn after the last scaling (or all when there is none).
std::vector<Op> AfterScale(const Recording& r, const std::string& kind)
{
    std::vector<Op> found;
    for (const Op& op : r.ops)
    {
        // Clearing on each scale, rather than keeping an index, leaves only what follows the last
        // scale. The close-up rows and the matrix squares are drawn after their scale, so they are
        // counted without the box drawn before it.
        if (op.kind == "scale")
            found.clear();
        else if (op.kind == kind)
            found.push_back(op);
    }
    return found;
}

// Positions are compared exactly as doubles, so callers pass the whole-number spots the drawing
// code uses, such as (2, 37) for the medium-zoom name.
bool Has(const Recording& r, double x, double y)
{
    for (const Op& op : r.Of("text"))
        if (op.x == x && op.y == y)
            return true;
    return false;
}

// Returns the first text at exactly (x, y), or nullptr. The pointer is into r.ops, so it stays
// valid only while that Recording lives.
const Op* TextAt(const Recording& r, double x, double y)
{
    for (const Op& op : r.ops)
        if (op.kind == "text" && op.x == x && op.y == y)
            return &op;
    return nullptr;
}
}  // namespace

// Adds nothing to FixtureDrawingShow; it only gives these cases their own suite name.
class FixturePlan : public FixtureDrawingShow
{
};

TEST_F(FixturePlan, TheBoxIsTheColourWithAFrameForSelectionAndTheId)
{
    tbFixture* f = Fixture(Mode(kGobo));
    // Both states run on the same fixture, so it is left selected afterwards. The box must keep
    // its fill and width either way, and only the pen changes: the fill colour when not selected,
    // light grey when selected.
    for (bool selected : {false, true})
    {
        f->SetSelected(selected, false);
        // DrawObject draws the box and the ID; the in-use marks and previews come from
        // DrawObjectDetails and are checked separately.
        tbtest::RecordingContext gc;
        f->DrawObject(&gc, 1);
        ASSERT_EQ(gc.Of("rrect").size(), 1u);
        const Op box = gc.Of("rrect")[0];
        EXPECT_EQ(box.w, 45);
        EXPECT_EQ(box.brush, wxColour(0, 0, 200));
        EXPECT_EQ(box.pen, selected ? wxColour(200, 200, 200) : wxColour(0, 0, 200));
        EXPECT_EQ(box.penWidth, 2);
        ASSERT_NE(TextAt(gc, 2, 2), nullptr);
        EXPECT_EQ(TextAt(gc, 2, 2)->text, wxT("7"));
        EXPECT_EQ(TextAt(gc, 2, 2)->font, *wxWHITE);
    }
}

TEST_F(FixturePlan, InUseMarkIsARedFrameOrARedIdBySelection)
{
    tbFixture* f = Fixture(Mode(kGobo));
    // Status 0 never marks. Any other status draws a red frame on an unselected fixture, or
    // redraws the ID in red on a selected one, as cases 1, 16, 4 and 2 show.
    const struct
    {
        int status;
        bool selected;
        size_t frames, ids;
    } cases[] = {
        {0, false, 0, 0}, {0, true, 0, 0}, {1, false, 1, 0}, {4, true, 0, 1}, {16, false, 1, 0}, {2, true, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.selected);
        f->m_Status.SetValue(c.status);
        f->SetSelected(c.selected, false);
        const Recording r = Details(f, 1);
        size_t frames = 0, ids = 0;
        for (const Op& op : r.ops)
        {
            // A frame is a red, unfilled rounded rect (brush not Ok) at x 0, 45 wide with pen
            // width 2, the same width and pen width as the box from DrawObject.
            if (op.kind == "rrect" && op.pen == wxColour(255, 0, 0) && !op.brush.IsOk() && op.x == 0 && op.w == 45 && op.penWidth == 2)
                ++frames;
            // The red ID counts only at (2, 2), the spot where DrawObject writes the white ID.
            if (op.kind == "text" && op.text == wxT("7") && op.font == wxColour(255, 0, 0) && op.x == 2 && op.y == 2)
                ++ids;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(r.ops.size(), frames + ids);  // the Gobo mode has nothing to preview
    }
}

TEST_F(FixturePlan, ZoomChoosesCloseUpNameAndPreview)
{
    tbFixture* f = Fixture(Mode(kIntensityOnly));
    // Gives the Intensity an output level on the receiving universe, so the tiers that show a
    // preview have a circle to draw.
    m_Receiving.SetChannel(0, 77);
    const struct
    {
        float zoom;
        bool closeUp, name, preview;
    } cases[] = {
        {0.08f, true, false, false}, {0.081f, false, true, true}, {0.29f, false, true, true}, {0.3f, false, false, true},
        {1.0f, false, false, true},  {4.99f, false, false, true}, {5.0f, false, false, false}, {10.0f, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        const Recording r = Details(f, c.zoom);
        bool closeUp = false;
        for (const Op& op : r.Of("text"))
            closeUp |= op.text.StartsWith(wxT("Status: "));
        EXPECT_EQ(closeUp, c.closeUp);
        EXPECT_EQ(Has(r, 2, 37), c.name);
        EXPECT_EQ(r.Of("ellipse").size(), c.preview ? 1u : 0u);
        if (c.name)
            EXPECT_EQ(TextAt(r, 2, 37)->text, wxT("Spot"));
    }
}

// The recording context measures 7 units per character.
TEST_F(FixturePlan, NamesAreFittedToTheBox)
{
    tbFixture* f = Fixture(Mode(kGobo));
    const struct
    {
        float width;
        const wxChar* name;
        float zoom;
        const wxChar* shown;
    } cases[] = {
        {50, wxT("Spot"), 0.1f, wxT("Spot")},               // 28 <= 40
        {50, wxT("Spot Left 1"), 0.1f, wxT("Spot ..")},     // 77 > 40: 11 x 38 / 77 = 5
        {45, wxT("Abcde"), 0.1f, wxT("Abcde")},             // 35 = 35: not cut
        {45, wxT("Abcdef"), 0.1f, wxT("Abcd..")},           // 42 > 35: 6 x 33 / 42 = 4
        {12, wxT("Spot"), 0.1f, wxT("S..")},                // room 0: one character
        {8, wxT("Spot"), 0.1f, wxT("S..")},                 // room below 0: one character
        {50, wxT(""), 0.1f, wxT("")},                       // empty: whole
        {50, wxT("Spot Left 1"), 0.08f, wxT("Sp..")},       // close-up: 77 > 23: 11 x 20 / 77 = 2
        {50, wxT("Spot"), 0.08f, wxT("Sp..")},              // close-up: 28 > 23: 4 x 20 / 28 = 2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " " << wxString(c.name) << " " << c.zoom);
        // The size persists from case to case; the name is reset in every case, so each row
        // depends only on its own width, name and zoom.
        f->SetSize(false, c.width, 50);
        f->m_Name.SetValue(c.name);
        const Recording r = Details(f, c.zoom);
        // Above zoom 0.08 the name sits under the box at (2, 37). In the close-up it is centred
        // near the top at (width / 2 - 1, 2), for example (24, 2) for width 50.
        const Op* name = c.zoom > 0.08f ? TextAt(r, 2, 37) : TextAt(r, c.width / 2 - 1, 2);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text, wxString(c.shown));
    }
}

namespace
{
// Measures every text 0 wide.
class ZeroWidthContext : public tbtest::RecordingContext
{
public:
    // Each of the four out-pointers that is not null receives 0, so every text measures 0 by 0.
    void GetTextExtent(const wxString&, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        for (wxDouble* v : {width, height, descent, externalLeading})
            if (v)
                *v = 0;
    }
};
}  // namespace

TEST(FixturePlanFit, ATextMeasuredZeroWideIsKeptWhole)
{
    ZeroWidthContext gc;
    // The two numbers play the roles the close-up case gives 23 and 20: the width a text may have
    // and still be kept whole, and the width its kept characters are scaled to. A text measured 0
    // wide stays whole even with both below zero, unlike the 8-wide box, where a room below 0
    // still cuts to one character and "..".
    EXPECT_EQ(tbFixturePlan::FitText(&gc, wxT("Long fixture name"), -5, -10), wxT("Long fixture name"));
}

TEST_F(FixturePlan, CloseUpRowsRunInColumnsOf31)
{
    std::string body;
    for (int i = 0; i < 32; ++i)
        body += "parameter = P" + std::to_string(i) + (i == 1 ? ", fine" : "") + "\n";
    tbFixture* f = Fixture(Mode(body));
    const Recording r = Details(f, 0.08f);
    const std::vector<Op> rects = AfterScale(r, "rect");
    ASSERT_EQ(rects.size(), 32u);
    const struct
    {
        size_t index;
        double x, y;
    } rows[] = {{0, 32, 92}, {1, 32, 100}, {30, 32, 332}, {31, 182, 92}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(rects[row.index].x, row.x);
        EXPECT_EQ(rects[row.index].y, row.y);
        EXPECT_EQ(rects[row.index].w, 146);
        EXPECT_EQ(rects[row.index].h, 8);
        EXPECT_EQ(rects[row.index].pen, wxColour(100, 100, 100));
        EXPECT_FALSE(rects[row.index].brush.IsOk());
    }
    // Labels sit 2 right of and 1 below their row's corner, numbered from 1: row 0 at (32, 92) has
    // "1 P0" at (34, 93).
    EXPECT_EQ(TextAt(r, 34, 93)->text, wxT("1 P0"));
    EXPECT_EQ(TextAt(r, 34, 101)->text, wxT("2 P1 Fine"));
    EXPECT_EQ(TextAt(r, 184, 93)->text, wxT("32 P31"));
    EXPECT_EQ(TextAt(r, 184, 93)->font, *wxWHITE);
    // The scale of the rows, and the grey panel under them.
    ASSERT_EQ(r.Of("scale").size(), 1u);
    // The rows are drawn at one eighth, so a 146-wide row covers 18.25 plan units. The grey panel
    // is not scaled and sits at (2, 11), 41 by 32.
    EXPECT_EQ(r.Of("scale")[0].w, 0.125);
    const std::vector<Op> panels = r.Of("rrect");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].x, 2);
    EXPECT_EQ(panels[0].y, 11);
    EXPECT_EQ(panels[0].w, 41);
    EXPECT_EQ(panels[0].h, 32);
    EXPECT_EQ(panels[0].brush, wxColour(150, 150, 150));
    EXPECT_FALSE(panels[0].pen.IsOk());
}

TEST_F(FixturePlan, CloseUpValuesSetReceivedOrDash)
{
    // Values sit at x 164, one below each row's top. A level set here is red; a received level is
    // white. A universe that receives nothing shows "-". A parameter with no universe gets no
    // value text, only its label.
    tbFixture* f = Fixture(Mode("parameter = A\nparameter = B\nparameter = C\nparameter = D\n"));
    Receive({0, 90, 0, 0});
    // Overrides the received 0 on channel 0 with a level of our own, which the close-up shows in
    // red.
    m_Receiving.SetChannel(0, 200);                   // A: set by us
    f->GetParameter(2)->m_Universe = &m_Silent;       // C: a universe that receives nothing
    f->GetParameter(3)->m_Universe = nullptr;         // D: unpatched or on a node port
    const Recording r = Details(f, 0.08f);
    const struct
    {
        double y;
        const wxChar* text;
        wxColour font;
    } values[] = {{93, wxT("200"), wxColour(255, 0, 0)}, {101, wxT("90"), *wxWHITE}, {109, wxT("-"), *wxWHITE}};
    for (const auto& v : values)
    {
        SCOPED_TRACE(v.y);
        const Op* value = TextAt(r, 164, v.y);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, wxString(v.text));
        EXPECT_EQ(value->font, v.font);
    }
    EXPECT_EQ(TextAt(r, 164, 117), nullptr);
    EXPECT_EQ(TextAt(r, 34, 117)->text, wxT("4 D"));
    // -1 clears the set level so channel 0 carries no level of ours afterwards.
    m_Receiving.SetChannel(0, -1);
}

TEST_F(FixturePlan, CloseUpShowsNamePatchAndStatusOrThePartnersState)
{
    tbFixture* f = Fixture(Mode(kGobo));
    f->m_Status.SetValue(4);
    Recording r = Details(f, 0.08f);
    // Without a partner item the status text comes from m_Status; 4 reads "Running Test". The
    // patch line sits at (24, 5) and is fitted like a close-up name, with 23 and 20.
    EXPECT_EQ(TextAt(r, 24, 8)->text, wxT("Status: Running Test"));
    EXPECT_EQ(TextAt(r, 24, 5)->text,
              tbFixturePlan::FitText(std::make_unique<tbtest::RecordingContext>().get(), f->m_Patch.GetValueAsString(), 23, 20));

    auto* partner = new tbNetworkItem();
    f->m_PartnerItem = partner;
    const struct
    {
        uint32_t state;
        const wxChar* text;
    } cases[] = {{0, wxT("Status: Loaded form File")}, {1, wxT("Status: Offline")}, {2, wxT("Status: Lost")},
                 {3, wxT("Status: Online")},           {4, wxT("Status: Multiple senders")}, {5, wxT("Status: ")},
                 {6, wxT("Status: ")}};
    for (const auto& c : cases)
    {
        partner->m_State = c.state;
        r = Details(f, 0.08f);
        EXPECT_EQ(TextAt(r, 24, 8)->text, wxString(c.text)) << c.state;
    }
    // The pointer is cleared before the partner is deleted, so the fixture keeps no pointer to a
    // deleted item.
    f->m_PartnerItem = nullptr;
    delete partner;
}

namespace
{
const char* const kCmy = "parameter = Cyan\nparameter = Magenta\nparameter = Yellow\nparameter = Intensity\n";
// Each colour parameter carries highlight = 255, which the preview reads as an inverted filter:
// level 255 lets that colour through instead of removing it.
const char* const kCmyInverted = "parameter = Cyan\nhighlight = 255\nparameter = Magenta\nhighlight = 255\n"
                                 "parameter = Yellow\nhighlight = 255\nparameter = Intensity\n";
const char* const kRgb = "parameter = Red\nparameter = Green\nparameter = Blue\nparameter = Intensity\n";
const char* const kRgbw = "parameter = Red\nparameter = Green\nparameter = Blue\nparameter = White\nparameter = Intensity\n";
const char* const kRgbNoIntensity = "parameter = Red\nparameter = Green\nparameter = Blue\n";
// Both RGB and CMY parameters; the preview takes CMY first, so full R, G, B with Magenta 255 still
// comes out as (255, 0, 255).
const char* const kBoth = "parameter = Red\nparameter = Green\nparameter = Blue\nparameter = Cyan\nparameter = Magenta\n"
                          "parameter = Yellow\n";
}  // namespace

// Output levels by channel (-1: the parameter has no universe), the
// Intensity's current level (its direct layer; -1 none), and the colour.
TEST_F(FixturePlan, ColourPreviewMixesTheColourParameters)
{
    const struct
    {
        const char* mode;
        std::vector<int> outputs;
        int intensity;
        std::optional<wxColour> colour;
    } cases[] = {
        {kCmy, {255, 0, 0, 0}, -1, wxColour(0, 255, 255)},             // no level: full
        {kCmy, {255, 0, 0, 0}, 128, wxColour(0, 128, 128)},
        {kCmy, {255, -1, 0, 0}, 255, std::nullopt},
        {kCmyInverted, {255, 0, 0, 0}, 255, wxColour(255, 0, 0)},      // 255: no filter
        {kCmyInverted, {0, 255, 100, 0}, 255, wxColour(0, 255, 100)},
        {kRgb, {255, 128, 0, 0}, 255, wxColour(255, 128, 0)},
        {kRgb, {255, 128, 0, 0}, 128, wxColour(128, 64, 0)},
        {kRgb, {255, 128, -1, 0}, 255, std::nullopt},
        {kRgb, {255, 128, 10, -1}, -1, wxColour(255, 128, 10)},        // Intensity's output not used
        {kRgbNoIntensity, {10, 20, 30}, -1, wxColour(10, 20, 30)},
        {kRgbw, {200, 100, 0, 100, 0}, 255, wxColour(150, 100, 50)},
        {kRgbw, {200, 100, 0, 100, 0}, 128, wxColour(75, 50, 25)},     // 100, 50, 0; w = 100 x 128 / 510 = 25
        {kRgbw, {200, 100, 0, -1, 0}, 255, std::nullopt},
        {kBoth, {255, 255, 255, 0, 255, 0}, -1, wxColour(255, 0, 255)},  // CMY first
        {kIntensityOnly, {77}, 255, wxColour(77, 77, 77)},               // the output level, not the current
        {kIntensityOnly, {-1}, 255, std::nullopt},
        {kGobo, {255}, -1, std::nullopt},
    };
    // The cases have no names, so the trace carries their position instead.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n++);
        tbFixture* f = Fixture(Mode(c.mode));
        for (size_t i = 0; i < c.outputs.size(); ++i)
        {
            // -1 detaches the parameter from its universe. Any other value is set on the receiving
            // universe at channel i, the channel the parameter at index i reads.
            if (c.outputs[i] == -1)
                f->GetParameter(i)->m_Universe = nullptr;
            else
                m_Receiving.SetChannel((int)i, c.outputs[i]);
        }
        // m_ParameterIndexes[0] serves as the Intensity's index and is -1 when the mode has none.
        // Direct puts c.intensity on its direct layer, and -1 leaves no level.
        if (f->m_ParameterIndexes[0] != -1)
            Direct(f, f->m_ParameterIndexes[0], c.intensity);
        const Recording r = Details(f, 1);
        const std::vector<Op> circles = r.Of("ellipse");
        ASSERT_EQ(circles.size(), c.colour ? 1u : 0u);
        if (c.colour)
        {
            EXPECT_EQ(circles[0].brush, *c.colour);
            EXPECT_EQ(circles[0].pen, wxColour(150, 150, 150));
            EXPECT_EQ(circles[0].penWidth, 1);
            EXPECT_EQ(circles[0].w, 20);
        }
        // The receiving universe is shared by every case, so the first eight channels are cleared;
        // the widest mode uses six.
        for (int i = 0; i < 8; ++i)
            m_Receiving.SetChannel(i, -1);
    }
}

TEST_F(FixturePlan, PanAndTiltMoveThePreview)
{
    tbFixture* still = Fixture(Mode(kIntensityOnly));
    m_Receiving.SetChannel(0, 255);
    Recording r = Details(still, 1);
    ASSERT_EQ(r.Of("ellipse").size(), 1u);
    // Without Pan or Tilt the circle stays at (12, 12).
    EXPECT_EQ(r.Of("ellipse")[0].x, 12);
    EXPECT_EQ(r.Of("ellipse")[0].y, 12);
    m_Receiving.SetChannel(0, -1);

    tbFixture* moving = Fixture(Mode("parameter = Pan\nparameter = Tilt\nparameter = Intensity\n"));
    const struct
    {
        int pan, tilt;
        double x, y;
    } cases[] = {{127, 127, 12, 12}, {137, 117, 13, 11}, {128, 126, 12.1, 11.9}, {0, 255, -0.7, 24.8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pan << " " << c.tilt);
        m_Receiving.SetChannel(0, c.pan);
        m_Receiving.SetChannel(1, c.tilt);
        m_Receiving.SetChannel(2, 255);
        r = Details(moving, 1);
        ASSERT_EQ(r.Of("ellipse").size(), 1u);
        EXPECT_NEAR(r.Of("ellipse")[0].x, c.x, 1e-9);
        EXPECT_NEAR(r.Of("ellipse")[0].y, c.y, 1e-9);
    }
}

TEST_F(FixturePlan, MatrixPixelsOneSquarePerCellWithLevels)
{
    // 2 x 2 cells of Red, Green, Blue, then the fixture's Intensity.
    std::string body = "matrix = 2, 2, ul, h\n";
    for (int cell = 0; cell < 4; ++cell)
        body += "parameter = Red\nparameter = Green\nparameter = Blue\n";
    body += "parameter = Intensity\n";
    tbFixture* f = Fixture(Mode(body));
    for (int cell = 0; cell < 3; ++cell)
    {
        // Cells 0 to 2 get 255, 100, 0, which the Intensity's 128 turns into (128, 50, 0) since
        // 100 x 128 / 255 = 50.
        Direct(f, 3 * cell, 255);
        Direct(f, 3 * cell + 1, 100);
        Direct(f, 3 * cell + 2, 0);
    }
    Direct(f, 9, 255);
    // One colour parameter without a level leaves cell 3 without a square, so three squares are
    // drawn.
    Direct(f, 10, -1);  // the last cell's Green has no level
    Direct(f, 11, 0);
    Direct(f, 12, 128);
    m_Receiving.SetState(tbUNIVERSE_STATE_LOST);  // no received levels either

    Recording r = Details(f, 1, 1);
    ASSERT_EQ(r.Of("scale").size(), 1u);
    // The squares are drawn at one hundredth: a 1975 side covers 19.75 plan units. Cell corners
    // are 2000 apart, from 263 to 2263.
    EXPECT_EQ(r.Of("scale")[0].w, 0.01);
    const std::vector<Op> squares = AfterScale(r, "rect");
    ASSERT_EQ(squares.size(), 3u);
    // Side (4050 - 100) / 2 = 1975, half 987: 4000 x 0.25 - 987 + 250 = 263.
    const double corners[][2] = {{263, 263}, {2263, 263}, {263, 2263}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(squares[i].x, corners[i][0]);
        EXPECT_FLOAT_EQ(squares[i].y, corners[i][1]);
        EXPECT_EQ(squares[i].w, 1975);
        EXPECT_EQ(squares[i].brush, wxColour(128, 50, 0));  // 255, 100, 0 at intensity 128
        EXPECT_EQ(squares[i].pen, wxColour(150, 150, 150));
    }
    EXPECT_TRUE(r.Of("ellipse").empty());

    // Without "Show Matrix Pixels": the circle.
    m_Receiving.SetChannel(0, 255);
    m_Receiving.SetChannel(1, 0);
    m_Receiving.SetChannel(2, 0);
    // Option 0 draws the circle instead. It uses the output levels on channels 0 to 2 (255, 0, 0),
    // scaled by the Intensity's 128 to (128, 0, 0).
    r = Details(f, 1, 0);
    EXPECT_TRUE(r.Of("rect").empty());
    ASSERT_EQ(r.Of("ellipse").size(), 1u);
    EXPECT_EQ(r.Of("ellipse")[0].brush, wxColour(128, 0, 0));
    for (int i = 0; i < 3; ++i)
        m_Receiving.SetChannel(i, -1);
}

TEST_F(FixturePlan, MatrixCellColourTypes)
{
    const struct
    {
        const char* cell;
        std::vector<int> levels;
        std::optional<wxColour> colour;
    } cases[] = {
        {"parameter = Intensity\n", {90}, wxColour(90, 90, 90)},
        {"parameter = Intensity\n", {-1}, std::nullopt},
        {"parameter = Red\nparameter = Green\nparameter = Blue\nparameter = White\n", {200, 100, 0, 51},
         wxColour(125, 75, 25)},
        {"parameter = Red\nparameter = Green\nparameter = Blue\nparameter = White\n", {200, 100, 0, -1}, std::nullopt},
        {"parameter = Gobo\n", {255}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cell);
        // Two cells: the library learns the cell's colour type when the second starts.
        tbFixture* f = Fixture(Mode(std::string("matrix = 2, 1, ul, h\n") + c.cell + c.cell));
        m_Receiving.SetState(tbUNIVERSE_STATE_LOST);
        for (size_t i = 0; i < 2 * c.levels.size(); ++i)
            Direct(f, (int)i, c.levels[i % c.levels.size()]);
        const std::vector<Op> squares = AfterScale(Details(f, 1, 1), "rect");
        ASSERT_EQ(squares.size(), c.colour ? 2u : 0u);
        if (c.colour)
        {
            EXPECT_EQ(squares[0].brush.GetAsString(wxC2S_CSS_SYNTAX), c.colour->GetAsString(wxC2S_CSS_SYNTAX));
            EXPECT_EQ(squares[0].w, 1975);  // (4050 - 100) / 2
        }
    }
}

TEST(FixturePlanMatrix, SquareSide)
{
    // A one-parameter library file is read only to get a tbLibFixture; the loop then overwrites
    // its matrix fields for each case.
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("m.txt"));
    tbtest::WriteFile(path, "parameter = Red\n");
    tbConfigFile reader(path);
    tbLibFixture lib(reader, wxT("A"), wxT("B"), wxT("C"));
    const struct
    {
        bool explicitPositions;
        int columns, rows, side;
    } cases[] = {{true, 4, 4, 500}, {false, 2, 2, 1975}, {false, 8, 3, 456}, {false, 0, 0, 0},
                 {false, 81, 1, 1}, {false, 100, 1, 1}};
    for (const auto& c : cases)
    {
        lib.m_ExplicitPositions = c.explicitPositions;
        lib.m_Columns = c.columns;
        lib.m_Rows = c.rows;
        EXPECT_EQ(tbFixturePlan::MatrixSquareSide(lib), c.side) << c.columns << "x" << c.rows;
    }
}

// Rendered as the plan does: the box in its colour, the red frame of a fixture
// in use, the preview circle, and the close-up's grey panel.
TEST_F(FixturePlan, RenderedPixels)
{
    tbFixture* f = Fixture(Mode(kRgb));
    m_Receiving.SetChannel(0, 255);
    m_Receiving.SetChannel(1, 255);
    m_Receiving.SetChannel(2, 0);
    Direct(f, 3, 255);

    wxImage image = tbtest::RenderOnPlan(*f, 0.5f);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, 0.5f, 40, 40), wxColour(0, 0, 200)));   // the box
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, 0.5f, 22, 22), wxColour(255, 255, 0)));  // the circle
    // With status 0 there is no red at the box's left edge.
    EXPECT_FALSE(tbtest::Near(tbtest::ColourAt(image, 0.5f, 0.5, 20), wxColour(255, 0, 0)));

    f->m_Status.SetValue(1);
    image = tbtest::RenderOnPlan(*f, 0.5f);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, 0.5f, 0.2, 20), wxColour(255, 0, 0)));  // the frame
    // Status goes back to 0 so the close-up render below carries no in-use mark.
    f->m_Status.SetValue(0);

    image = tbtest::RenderOnPlan(*f, 0.08f);
    EXPECT_TRUE(tbtest::Near(tbtest::ColourAt(image, 0.08f, 3, 30), wxColour(150, 150, 150)));  // the panel
    // The close-up tier draws no preview, so no yellow appears where the circle was.
    EXPECT_EQ(tbtest::CountNear(image, 0.08f, 14, 14, 30, 30, wxColour(255, 255, 0)), 0);       // no circle
    EXPECT_GT(tbtest::CountNear(image, 0.08f, 4, 11.5, 22, 16, *wxWHITE), 0);                   // row labels
}

namespace
{
// RenderOnPlan with the plan's option bits (bit 0: "Show Matrix Pixels").
wxImage Render(tbFixture& f, float zoom, int option)
{
    // The fixture is placed at (25, 25). The bitmap has ceil(52 / zoom) pixels a side, so after
    // scaling by 1 / zoom it shows 52 plan units: at zoom 0.5 that is 104 pixels, 2 per unit.
    f.SetPosition(false, 25, 25);
    const int side = (int)std::ceil(52 / zoom);
    wxBitmap bitmap(side, side, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(30, 30, 30)));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->Scale(1 / zoom, 1 / zoom);
        // Each draw gets its own saved state, so transforms set by DrawObjectAt do not carry into
        // DrawObjectDetailsAt.
        gc->PushState();
        f.DrawObjectAt(gc.get(), true, zoom);
        gc->PopState();
        gc->PushState();
        f.DrawObjectDetailsAt(gc.get(), true, option, zoom);
        gc->PopState();
    }
    return bitmap.ConvertToImage();
}
}  // namespace

// A look as a user would have it: patched fixtures with live levels (some
// received, some set here) at every zoom tier, one PNG per tier. Runs only
// with TEMBRA_SCREENSHOT_DIR set (the folder for the pictures).
TEST_F(FixturePlan, ScreenshotsAtEveryZoomTier)
{
    const char* dir = getenv("TEMBRA_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_DIR to look at the fixtures";
    // Registers the image handlers that SaveFile needs for PNG.
    wxInitAllImageHandlers();
    // A spot with pan and tilt and colour mixing, running a test (in use).
    tbFixture* spot = Fixture(Mode("parameter = Intensity\nparameter = Pan\nparameter = Pan, fine\nparameter = Tilt\n"
                                   "parameter = Red\nparameter = Green\nparameter = Blue\nparameter = Gobo\n"),
                              &m_Receiving);
    spot->m_Name.SetValue(wxT("Spot stage left"));
    spot->m_Status.SetValue(4);
    // A wash with inverted colour filters, selected and controlled.
    tbFixture* wash = Fixture(Mode("parameter = Intensity\nparameter = Cyan\nhighlight = 255\nparameter = Magenta\n"
                                   "highlight = 255\nparameter = Yellow\nhighlight = 255\n"),
                              &m_Receiving);
    wash->m_Id.SetValue(12u);
    wash->m_Name.SetValue(wxT("Wash"));
    wash->m_Colour.SetColour(wxColour(180, 120, 30));
    wash->m_Status.SetValue(1);
    wash->SetSelected(true, false);
    // A 4 x 4 pixel panel, and a dimmer on a universe that receives nothing.
    std::string panel = "matrix = 4, 4, ul, h\n";
    for (int cell = 0; cell < 16; ++cell)
        panel += "parameter = Red\nparameter = Green\nparameter = Blue\n";
    tbFixture* matrix = Fixture(Mode(panel), &m_Receiving);
    matrix->m_Id.SetValue(30u);
    matrix->m_Name.SetValue(wxT("Pixel panel"));
    matrix->m_Colour.SetColour(wxColour(90, 40, 120));
    tbFixture* dimmer = Fixture(Mode("parameter = Intensity\n"), &m_Silent);
    dimmer->m_Id.SetValue(41u);
    dimmer->m_Name.SetValue(wxT("House light"));
    dimmer->m_Colour.SetColour(wxColour(40, 120, 60));
    m_Silent.SetChannel(0, 180);

    // The spot: channels 0..7 received; the wash: channels 10..13 set here.
    Receive({230, 150, 0, 100, 255, 120, 20, 64});
    for (size_t i = 0; i < wash->m_Parameters.size(); ++i)
        wash->GetParameter(i)->m_Channel = 10 + (int)i;
    const int washLevels[] = {255, 0, 200, 60};
    for (int i = 0; i < 4; ++i)
        m_Receiving.SetChannel(10 + i, washLevels[i]);
    for (int cell = 0; cell < 16; ++cell)
    {
        // The formulas keep every level within 0 to 255: % 256 wraps the first two, and the blue
        // of cell 15 is 255 - 225 = 30.
        Direct(matrix, 3 * cell, (cell * 53) % 256);
        Direct(matrix, 3 * cell + 1, (cell * 97 + 40) % 256);
        Direct(matrix, 3 * cell + 2, 255 - cell * 15);
    }
    for (size_t i = 0; i < matrix->m_Parameters.size(); ++i)
        matrix->GetParameter(i)->m_Channel = 100 + (int)i;
    for (const float zoom : {0.08f, 0.2f, 1.0f, 5.0f})
    {
        std::vector<wxImage> pictures = {Render(*spot, zoom, 0), Render(*wash, zoom, 0), Render(*matrix, zoom, 1),
                                         Render(*dimmer, zoom, 0)};
        // Render's side depends only on zoom, so the four pictures share a size and paste side by
        // side.
        const int side = pictures[0].GetWidth();
        wxImage sheet(side * 4, side);
        for (int i = 0; i < 4; ++i)
            sheet.Paste(pictures[i], side * i, 0);
        // One file per tier, named with two decimals, such as fixtures-zoom-0.08.png.
        const wxString path = wxString::FromUTF8(dir) + wxString::Format(wxT("/fixtures-zoom-%.2f.png"), zoom);
        EXPECT_TRUE(sheet.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    }
    // Clears the levels set here so the shared universes carry none afterwards.
    for (int i = 10; i < 14; ++i)
        m_Receiving.SetChannel(i, -1);
    m_Silent.SetChannel(0, -1);
}

namespace
{
bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Sizes must match first; then the RGB bytes are compared, 3 per pixel, without alpha.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}

// The fixture's picture with its texts through kept layouts, drawn twice
// (the second time from the cache), is the picture through the context's
// own text calls; returns it.
wxImage KeptEqualsOwn(tbFixture& f, float zoom)
{
    const wxImage kept = Render(f, zoom, 0);
    // The second render of the same fixture draws from layouts the first one kept.
    const wxImage again = Render(f, zoom, 0);
    tbTextPainter::EnableCache(false);
    const wxImage own = Render(f, zoom, 0);
    // The cache is switched back on before the checks, so a failed check does not leave it off.
    tbTextPainter::EnableCache(true);
    EXPECT_TRUE(SamePixels(kept, own)) << "zoom " << zoom;
    EXPECT_TRUE(SamePixels(again, own)) << "zoom " << zoom;
    return own;
}
}  // namespace

// The close-up and the medium-zoom name draw their texts through kept
// layouts: the picture is the same as through the context's own calls, and
// stays so when the name, the patch, the status, the levels or the library
// binding change, and when a fixture goes.
TEST_F(FixturePlan, KeptTextLayoutsLeaveThePictureUnchanged)
{
    // An empty cache at the start means the count checked below comes only from these draws.
    tbTextPainter::ClearCache();
    tbFixture* f = Fixture(Mode("parameter = Intensity\nparameter = Pan\nparameter = Pan, fine\nparameter = Red\n"
                                "parameter = Gobo wheel with a long name\n"),
                           &m_Receiving);
    f->m_Name.SetValue(wxT("Moving head stage left"));
    Receive({230, 150, 0, 100, 255});
    m_Receiving.SetChannel(1, 77);    // red, set here
    f->GetParameter(4)->m_Universe = &m_Silent;  // "-"
    // Parameter 4 reads channel 300 of the universe that receives nothing, so its value shows as
    // "-".
    f->GetParameter(4)->m_Channel = 300;

    const wxImage first = KeptEqualsOwn(*f, 0.08f);
    KeptEqualsOwn(*f, 0.2f);
    EXPECT_GT(tbTextPainter::CachedLayouts(), 0u);

    // Each edit shows in the picture, drawn the same both ways.
    f->m_Name.SetValue(wxT("Wash 2"));
    const wxImage renamed = KeptEqualsOwn(*f, 0.08f);
    EXPECT_FALSE(SamePixels(first, renamed));
    KeptEqualsOwn(*f, 0.2f);
    f->m_Status.SetValue(1);
    EXPECT_FALSE(SamePixels(renamed, KeptEqualsOwn(*f, 0.08f)));
    m_Receiving.SetChannel(1, 78);
    const wxImage levels = KeptEqualsOwn(*f, 0.08f);
    Receive({231, 150, 0, 100, 255});
    EXPECT_FALSE(SamePixels(levels, KeptEqualsOwn(*f, 0.08f)));
    m_Receiving.SetChannel(1, -1);
    // The patch text changes without RefreshPatch, so the parameters keep their universes and only
    // the close-up's patch line differs.
    f->m_Patch.SetFromText(wxT("1.20"), nullptr);
    KeptEqualsOwn(*f, 0.08f);

    // Bound to another mode: other labels.
    tbLibFixture* other = Mode("parameter = Dimmer\nparameter = Shutter\nparameter = Zoom\n", wxT("Other"));
    const wxImage before = KeptEqualsOwn(*f, 0.08f);
    f->SetLibraryFixture(other);
    // After rebinding, the new parameters have no universe; putting them back on the receiving
    // channels in order gives the new labels values to draw.
    int channel = 0;
    for (tbFixtureParameter* p : f->m_Parameters)
    {
        p->m_Universe = &m_Receiving;
        p->m_Channel = channel++;
    }
    EXPECT_FALSE(SamePixels(before, KeptEqualsOwn(*f, 0.08f)));

    // Gone: another fixture with the same texts draws from what is kept.
    const wxImage rebound = KeptEqualsOwn(*f, 0.08f);
    for (tbFixtureParameter* p : f->m_Parameters)
        p->m_Universe = nullptr;
    m_Fixtures.clear();
    // The new fixture gets the removed one's mode, name, status and patch, so its texts are the
    // ones already kept and must still draw the same as through the context's own calls.
    tbFixture* next = Fixture(other);
    next->m_Name.SetValue(wxT("Wash 2"));
    next->m_Status.SetValue(1);
    next->m_Patch.SetFromText(wxT("1.20"), nullptr);
    KeptEqualsOwn(*next, 0.08f);
    KeptEqualsOwn(*next, 0.2f);
    (void)rebound;
}
