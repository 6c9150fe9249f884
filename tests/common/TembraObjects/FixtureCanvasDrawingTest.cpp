// A fixture in the fixture parameter view read as a table of drawing
// operations: the header block, the row's columns, "Unpatched", "N/A", the
// received and set levels and their texts in each view mode.
#include "FixtureDrawingShow.h"

#include "Library/Dialogs/SharedLook.h"

using tbtest::FixtureDrawingShow;
using tbtest::Recording;
using Op = tbtest::Recording::Op;

namespace
{
std::string Parameters(int n)
{
    std::string body;
    for (int i = 0; i < n; ++i)
        body += "parameter = P" + std::to_string(i) + "\n";
    return body;
}

const Op* TextAt(const Recording& r, double x, double y)
{
    for (const Op& op : r.ops)
        if (op.kind == "text" && op.x == x && op.y == y)
            return &op;
    return nullptr;
}

Recording Header(tbFixture* f, int first)
{
    tbtest::RecordingContext gc;
    f->DrawParameterList(&gc, first);
    return gc;
}

Recording Row(tbFixture* f, int first, int mode)
{
    tbtest::RecordingContext gc;
    f->DrawOnFixtureCanvas(&gc, first, mode);
    return gc;
}
}  // namespace

class FixtureCanvasRow : public FixtureDrawingShow
{
};

TEST_F(FixtureCanvasRow, HeaderAndRowFromTheFirstVisibleParameter)
{
    tbFixture* f = Fixture(Mode(Parameters(10), wxT("Basic")));
    const Recording header = Header(f, 3);
    const std::vector<Op> rects = header.Of("rect");
    ASSERT_EQ(rects.size(), 2u + 7u);
    // Title bar 50 + 100 x 7 wide, brand red, white title.
    EXPECT_EQ(rects[0].x, 1);
    EXPECT_EQ(rects[0].w, 750);
    EXPECT_EQ(rects[0].h, 15);
    EXPECT_EQ(rects[0].brush, GetBrandRedColour());
    EXPECT_EQ(rects[0].pen, GetBrandRedColour());
    EXPECT_EQ(rects[0].penWidth, 2);
    EXPECT_EQ(TextAt(header, 3, 1)->text, wxT("Acme Spot Basic"));
    EXPECT_EQ(TextAt(header, 3, 1)->font, *wxWHITE);
    // "ID" in dark on grey, then the 4th to 10th parameter names, grey on dark.
    EXPECT_EQ(rects[1].brush, GetGreyColour());
    EXPECT_EQ(TextAt(header, 3, 16)->text, wxT("ID"));
    EXPECT_EQ(TextAt(header, 3, 16)->font, GetDarkColour());
    for (int j = 0; j < 7; ++j)
    {
        SCOPED_TRACE(j);
        // Column j starts at 51 + 100 * j, one past the 50-wide ID column, and its name text sits
        // 2 further in, at 53 + 100 * j.
        EXPECT_EQ(rects[2 + j].x, 51 + 100 * j);
        EXPECT_EQ(rects[2 + j].y, 15);
        EXPECT_EQ(rects[2 + j].brush, GetDarkColour());
        EXPECT_EQ(rects[2 + j].pen, GetGreyColour());
        ASSERT_NE(TextAt(header, 53 + 100 * j, 16), nullptr);
        // With the first visible index at 3, column j shows parameter j + 3, so the seven columns
        // run from P3 to P9.
        EXPECT_EQ(TextAt(header, 53 + 100 * j, 16)->text, wxString::Format(wxT("P%d"), j + 3));
        EXPECT_EQ(TextAt(header, 53 + 100 * j, 16)->font, GetGreyColour());
    }

    const Recording row = Row(f, 3, 0);
    const std::vector<Op> cells = row.Of("rect");
    // A row draws one ID cell and then one cell per visible parameter, the same seven as in the
    // header.
    ASSERT_EQ(cells.size(), 1u + 7u);
    EXPECT_EQ(cells[0].w, 50);
    EXPECT_EQ(TextAt(row, 3, 1)->text, wxT("7"));
    EXPECT_EQ(TextAt(row, 3, 1)->font, GetDarkColour());
    // The ID cell holds exactly one rounded rectangle, a dot 7 wide at (40, 4) inside the 50-wide
    // cell.
    ASSERT_EQ(row.Of("rrect").size(), 1u);
    const Op dot = row.Of("rrect")[0];
    EXPECT_EQ(dot.x, 40);
    EXPECT_EQ(dot.y, 4);
    EXPECT_EQ(dot.w, 7);
    EXPECT_EQ(dot.brush, wxColour(0, 0, 200));
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ(cells[1 + k].x, 51 + 100 * k);
        EXPECT_EQ(cells[1 + k].brush, GetDarkColour());
    }
}

TEST_F(FixtureCanvasRow, NothingPastTheLastParameter)
{
    // Twelve parameters have indices 0 to 11, so a first index of 12 is just past the end and 13
    // is beyond it. Both cases must give a header of only the title and ID rectangles, with the
    // title bar 50 wide, and a row with no drawing at all.
    tbFixture* f = Fixture(Mode(Parameters(12)));
    for (int first : {12, 13})
    {
        const Recording header = Header(f, first);
        ASSERT_EQ(header.Of("rect").size(), 2u);
        EXPECT_EQ(header.Of("rect")[0].w, 50);
        EXPECT_EQ(header.Texts(wxT("ID")).size(), 1u);
        EXPECT_TRUE(Row(f, first, 0).ops.empty());
    }
}

TEST_F(FixtureCanvasRow, FineParametersAreNamedSo)
{
    // The second parameter line ends in "fine", and the header names that column "Pan (Fine)" at x
    // 153.
    tbFixture* f = Fixture(Mode("parameter = Pan\nparameter = Pan, fine\n"));
    const Recording header = Header(f, 0);
    EXPECT_EQ(TextAt(header, 53, 16)->text, wxT("Pan"));
    EXPECT_EQ(TextAt(header, 153, 16)->text, wxT("Pan (Fine)"));
}

TEST_F(FixtureCanvasRow, UnpatchedNotReceivedReceivedAndSet)
{
    tbFixture* f = Fixture(Mode(Parameters(5)));
    // Only the received levels of parameters 3 (128) and 4 (0) show here. The first two parameters
    // are unpatched below, and the third is moved to a universe that receives nothing.
    Receive({0, 0, 0, 128, 0});
    f->GetParameter(0)->m_Universe = nullptr;  // unpatched, or on a node port
    f->GetParameter(1)->m_Channel = -1;         // a universe but no channel
    f->GetParameter(2)->m_Universe = &m_Silent; // nothing received: "N/A", our level still shown
    m_Silent.SetChannel(2, 200);
    m_Receiving.SetChannel(4, 9);               // received 0, set 9
    const Recording row = Row(f, 0, 0);
    // Each column's received or status text is at 53 + 100 * i. A set level is drawn in red 50
    // further right in the same column, for example parameter 2 at 253 ("N/A") and 303 ("200").
    const struct
    {
        double x;
        const wxChar* text;
        wxColour font;
    } texts[] = {
        {53, wxT("Unpatched"), GetGreyColour()}, {153, wxT("Unpatched"), GetGreyColour()}, {253, wxT("N/A"), GetGreyColour()},
        {303, wxT("200"), wxColour(255, 0, 0)},  {353, wxT("128"), GetGreyColour()},       {453, wxT("0"), GetGreyColour()},
        {503, wxT("9"), wxColour(255, 0, 0)},
    };
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.x);
        const Op* op = TextAt(row, t.x, 2);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->text, wxString(t.text));
        EXPECT_EQ(op->font, t.font);
    }
    // Nothing set: no red text beside it.
    for (double x : {103.0, 203.0, 403.0})
        EXPECT_EQ(TextAt(row, x, 2), nullptr) << x;
    // Eight texts in all: the ID text plus the seven checked above.
    EXPECT_EQ(row.Of("text").size(), 1u + 7u);
    // Both set levels go back to -1, the value a channel reads once nothing holds it, so later
    // tests sharing these universes start clear.
    m_Silent.SetChannel(2, -1);
    m_Receiving.SetChannel(4, -1);
}

TEST_F(FixtureCanvasRow, ValueTextsInEveryMode)
{
    tbFixture* f = Fixture(Mode("parameter = Gobo\nrange = 0, 127, Open\nrange = 128, 250, Star\nrange = 253, 255, Spin\n"
                                "parameter = Plain\n"));
    // Gobo's ranges are 0-127 Open, 128-250 Star and 253-255 Spin, and Plain has none. The modes
    // read as decimal, hex, percent, and range name (falling back to decimal for Plain). For
    // example, 128 gives "80" and "50%", and 1 gives "0%" because the percentage rounds down. A
    // level of 251 falls in no range yet expects "Star".
    const struct
    {
        int level, mode;
        const wxChar* gobo;
        const wxChar* plain;
    } cases[] = {
        {255, 0, wxT("255"), wxT("255")}, {255, 1, wxT("FF"), wxT("FF")},   {255, 2, wxT("100%"), wxT("100%")},
        {128, 0, wxT("128"), wxT("128")}, {128, 1, wxT("80"), wxT("80")},   {128, 2, wxT("50%"), wxT("50%")},
        {1, 0, wxT("1"), wxT("1")},       {1, 1, wxT("1"), wxT("1")},       {1, 2, wxT("0%"), wxT("0%")},
        {255, 3, wxT("Spin"), wxT("255")}, {251, 3, wxT("Star"), wxT("251")}, {5, 3, wxT("Open"), wxT("5")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level << " mode " << c.mode);
        // Both channels receive the level and channel 0 is also set to it, so Gobo shows a
        // received and a set text while Plain shows only the received one.
        Receive({c.level, c.level});
        m_Receiving.SetChannel(0, c.level);
        const Recording row = Row(f, 0, c.mode);
        EXPECT_EQ(TextAt(row, 53, 2)->text, wxString(c.gobo));
        EXPECT_EQ(TextAt(row, 103, 2)->text, wxString(c.gobo));  // set: the same text in red
        EXPECT_EQ(TextAt(row, 153, 2)->text, wxString(c.plain));
    }
    // Any other mode writes no value text.
    EXPECT_EQ(Row(f, 0, 4).Of("text").size(), 1u);
    m_Receiving.SetChannel(0, -1);
}
