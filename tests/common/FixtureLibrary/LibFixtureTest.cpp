/*
 * Tests that a library fixture record is read into tbLibFixture: parameters, cells, matrix layout,
 * colour detection and macros. Each case moves a tbConfigFile reader to the start of a record's
 * body and hands it to the constructor with the names under which the record is filed. Records
 * come either from the shared test data file, found through an environment variable or the source
 * tree, or from short bodies written to temporary files. A ModalRecorder counts the message boxes
 * that the parsing raises.
 */
#include "Library/ConfigFile/ConfigFile.h"
#include "common/FixtureLibrary/LibFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using tbtest::ModalRecorder;
using tbtest::TempDir;

namespace
{
// The environment variable is used only when it is set and not empty.
wxString LibraryFile()
{
    // ctest does not always pass the environment on; the source tree is the fallback.
    const char* data = std::getenv("TEMBRA_TEST_DATA");
    return wxString::FromUTF8(data && *data ? data : TEMBRA_SOURCE_RESOURCES "/../tests/data") + wxT("/FixtureLibrary/fixture.txt");
}

// Reads up to the "fixture" line of that fixture and mode; true when found.
bool SeekFixture(tbConfigFile& reader, const wxString& fixture, const wxString& mode)
{
    // Matches key "fixture" with the first value equal to fixture and the second to mode, where a
    // missing second value counts as empty. On success the reader sits just past that line, so the
    // constructor reads from the body.
    while (reader.ReadLine())
    {
        const wxChar* key = reader.GetKey();
        const wxChar* f = reader.GetString(0);
        const wxChar* m = reader.GetString(1);
        // The key and the first value are checked for null before use; a null mode value compares
        // as "".
        if (key && wxString(key) == wxT("fixture") && f && fixture == f && mode == (m ? m : wxT("")))
            return true;
    }
    return false;
}

// The manufacturer is not searched for and is only passed on to the constructor; the first
// matching fixture line wins.
std::unique_ptr<tbLibFixture> FromLibrary(const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    tbConfigFile reader(LibraryFile());
    if (!SeekFixture(reader, fixture, mode))
        return nullptr;
    // Returns nullptr when end of file is reached without a matching fixture line.
    return std::make_unique<tbLibFixture>(reader, manufacturer, fixture, mode);
}

std::vector<std::string> Names(const wxArrayString& names)
{
    std::vector<std::string> out;
    for (const wxString& n : names)
        out.push_back(std::string(n.utf8_str()));
    return out;
}

std::vector<int> Ints(const wxArrayInt& values) { return std::vector<int>(values.begin(), values.end()); }

class LibFixtureTest : public testing::Test
{
protected:
    // A record built from a body written to a file (read from its first line).
    std::unique_ptr<tbLibFixture> FromBody(const std::string& body)
    {
        // A fresh numbered file for each call, so bodies in one test do not overwrite each other.
        const wxString path = dir.File(wxString::Format(wxT("body%d.txt"), ++files));
        tbtest::WriteFile(path, body);
        tbConfigFile reader(path);
        // The reader starts at the file's first line, so the whole file is the body; "M", "F" and
        // "D" serve only as names.
        return std::make_unique<tbLibFixture>(reader, wxT("M"), wxT("F"), wxT("D"));
    }
    TempDir dir;
    int files = 0;
};

TEST_F(LibFixtureTest, SpotFromTheLibraryFile)
{
    ModalRecorder boxes;
    std::unique_ptr<tbLibFixture> spot = FromLibrary(wxT("Acme"), wxT("Spot"), wxT("Standard"));
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->m_Manufacturer, wxT("Acme"));
    EXPECT_EQ(spot->m_Mode, wxT("Standard"));
    // The expected values are each input modulo 256: 256 gives 0 and 300 gives 44.
    EXPECT_EQ(spot->m_Colour, wxColour(0, 44, 10));  // color = 256, 300, 10
    // The body ends at the next fixture line; the included file's lines are part of it.
    ASSERT_EQ(spot->m_Parameters.GetCount(), 13u);
    EXPECT_EQ(spot->GetParameter(12)->m_Name, wxT("Zoom"));
    EXPECT_EQ(spot->GetParameter(12)->m_Default, 128);
    // One past the last parameter gives nullptr.
    EXPECT_EQ(spot->GetParameter(13), nullptr);
    for (unsigned i = 0; i < 13; ++i)
    {
        // With a single cell, the index in the fixture and the channel in the cell are the same.
        EXPECT_EQ(spot->GetParameter(i)->m_Index, static_cast<int>(i));
        EXPECT_EQ(spot->GetParameter(i)->m_ChannelInCell, static_cast<int>(i));
        EXPECT_EQ(spot->GetParameter(i)->m_Owner, spot.get());
    }

    const tbLibParameter* intensity = spot->GetParameter(0);
    // -1 stands for no highlight line.
    EXPECT_EQ(intensity->m_Highlight, 255);
    EXPECT_EQ(spot->GetParameter(2)->m_Highlight, -1);
    // The fine channel is found under its coarse parameter's name; here that is parameter 1, just
    // after Intensity.
    EXPECT_EQ(spot->FindFineParameter(wxT("Intensity"), false), spot->GetParameter(1));
    EXPECT_EQ(spot->FindParameter(wxT("Pan"), false), spot->GetParameter(2));
    EXPECT_EQ(spot->FindParameter(wxT("pan"), true), nullptr);
    EXPECT_EQ(spot->FindFineParameter(wxT("Pan"), true), nullptr);

    const tbLibParameter* colour = spot->FindParameter(wxT("Colour"), false);
    ASSERT_TRUE(colour);
    EXPECT_TRUE(colour->m_Snap);
    EXPECT_FALSE(colour->m_Skip);  // "Skip" is not an option word
    EXPECT_EQ(colour->m_Limit, 200);
    EXPECT_EQ(Names(colour->GetRangeNames()), (std::vector<std::string>{"Open", "Red", "Spin", "5", "Back", "Unnamed"}));
    const tbLibParameter* gobo = spot->FindParameter(wxT("Gobo"), false);
    EXPECT_TRUE(gobo->m_Htp && gobo->m_Skip && !gobo->m_Fine && !gobo->m_Break);
    EXPECT_EQ(gobo->m_Limit, 255);

    // Indexes: the first name starting with Red, the last Pan; the fine channel never counts.
    EXPECT_EQ(spot->m_IntensityIndex, 0);
    EXPECT_EQ(spot->m_PanIndex, 4);
    EXPECT_EQ(spot->m_TiltIndex, 3);
    EXPECT_EQ(spot->m_RedIndex, 8);
    EXPECT_EQ(spot->m_GreenIndex, -1);
    EXPECT_EQ((std::vector<int>{spot->m_CyanIndex, spot->m_MagentaIndex, spot->m_YellowIndex}), (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(spot->m_HasCmy && spot->m_CmyInverted && spot->m_HasPanTilt && spot->m_HasIntensity);
    EXPECT_FALSE(spot->m_HasRgb || spot->m_HasWhite || spot->m_IsMatrix);
    // The bit for CMY; the colour test below expects 1 with RGB and 4 with white.
    EXPECT_EQ(spot->GetColourMixFlags(), 2);

    // No break option, so one cell holds all 13 channels.
    EXPECT_EQ(spot->GetCellCount(), 1);
    EXPECT_EQ(spot->GetCellChannelCount(0), 13);
    EXPECT_EQ(Names(spot->GetCellNames()), (std::vector<std::string>{"Intensity"}));
    const wxArrayString labels = spot->GetCellParameterLabels(0);
    ASSERT_EQ(labels.GetCount(), 13u);
    // The fine channel's label is its parameter's name plus " Fine".
    EXPECT_EQ(labels[1], wxT("Intensity Fine"));

    // Standard macro names; words in other capitals keep theirs.
    EXPECT_EQ(Names(spot->GetMacroNames()), (std::vector<std::string>{"Lamp On", "Lamp Off", "RESET"}));
    const tbLibMacro* on = spot->FindMacro(wxT("Lamp On"));
    ASSERT_TRUE(on);
    EXPECT_EQ(on->m_Steps.GetCount(), 4u);
    EXPECT_EQ(spot->FindMacro(wxT("lamp strike")), nullptr);
    // A step the parser does not recognise is kept with KindOther.
    EXPECT_EQ(spot->FindMacro(wxT("RESET"))->GetStep(0)->m_Kind, tbLibMacroStep::KindOther);
    // A well-formed record raises no message box.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LibFixtureTest, FixtureLinesInARowShareTheBody)
{
    std::unique_ptr<tbLibFixture> alias = FromLibrary(wxT("Acme"), wxT("Spot"), wxT("Alias"));
    ASSERT_TRUE(alias);
    // The alias line comes straight before another fixture line, so it reads the same 13
    // parameters.
    EXPECT_EQ(alias->m_Parameters.GetCount(), 13u);
    // A fixture before the first manufacturer line ends at that line.
    std::unique_ptr<tbLibFixture> dimmer = FromLibrary(wxT("Generic"), wxT("Dimmer"), wxString());
    ASSERT_TRUE(dimmer);
    ASSERT_EQ(dimmer->m_Parameters.GetCount(), 1u);
    EXPECT_EQ(dimmer->m_ColourClass, 0);
    EXPECT_EQ(dimmer->m_Colour, wxColour(150, 150, 150));
}

TEST_F(LibFixtureTest, Cells)
{
    std::unique_ptr<tbLibFixture> split = FromLibrary(wxT("Acme"), wxT("Spot"), wxT("Split"));
    ASSERT_TRUE(split);
    // A first parameter with "break" starts cell 0: no empty cell before it,
    // so names and counts pair up cell by cell.
    EXPECT_EQ(split->GetCellCount(), 2);
    // Cell indexes outside 0..count-1, on either side, give -1.
    EXPECT_EQ((std::vector<int>{split->GetCellChannelCount(-1), split->GetCellChannelCount(0), split->GetCellChannelCount(1),
                                split->GetCellChannelCount(2)}),
              (std::vector<int>{-1, 2, 2, -1}));
    EXPECT_EQ(Ints(split->GetCellChannelCounts()), (std::vector<int>{2, 2}));
    EXPECT_EQ(Names(split->GetCellNames()), (std::vector<std::string>{"Intensity", "Tilt"}));
    EXPECT_EQ(Names(split->GetCellParameterLabels(1)), (std::vector<std::string>{"Tilt", "Tilt Fine"}));
    EXPECT_EQ(Names(split->GetCellParameterLabels(0)), (std::vector<std::string>{"Intensity", "Pan"}));
    // The second channel stays in cell 0 because the break comes with the third.
    EXPECT_EQ(split->GetParameter(1)->m_Cell, 0);
    EXPECT_EQ(split->GetParameter(1)->m_ChannelInCell, 1);
}

struct Position
{
    float x, y;
    int cell;
};

std::vector<Position> CellPositions(const tbLibFixture& f)
{
    std::vector<Position> out;
    for (const tbParameterList* cell : f.m_CellLists)
    {
        // A cell's position is taken from its first parameter.
        const tbLibParameter* first = cell->GetFirst()->GetData();
        out.push_back({first->m_PositionX, first->m_PositionY, first->m_MatrixCell});
    }
    return out;
}

void ExpectPositions(const tbLibFixture& f, const std::vector<std::pair<float, float>>& want)
{
    const std::vector<Position> got = CellPositions(f);
    // A failed size check returns from this helper only; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_FLOAT_EQ(got[i].x, want[i].first) << "cell " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].second) << "cell " << i;
    }
}

TEST_F(LibFixtureTest, MatrixFillsTheGridFromTheUpperLeft)
{
    std::unique_ptr<tbLibFixture> panel = FromLibrary(wxT("Matrix Co"), wxT("Panel"), wxT("RGB"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->m_IsMatrix);
    EXPECT_EQ(panel->m_CellCount, 4);
    // Centres at (column+0.5)/2 and (row+0.5)/2, filled row by row from the upper left.
    ExpectPositions(*panel, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}});
    for (const tbParameterList* cell : panel->m_CellLists)
        EXPECT_EQ(cell->GetCount(), 3u);
    EXPECT_EQ(panel->m_ColourClass, 1);
    EXPECT_EQ(Names(panel->m_FirstCellNames), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(panel->FindParameter(wxT("Red"), false), nullptr);
    EXPECT_EQ(panel->FindParameter(wxT("Red"), true), panel->GetParameter(0));
    // A new name after the first cell belongs to the whole fixture.
    const tbLibParameter* intensity = panel->GetParameter(12);
    EXPECT_FALSE(intensity->m_HasMatrixPosition);
    EXPECT_TRUE(panel->m_HasIntensity);
    EXPECT_EQ(panel->m_IntensityIndex, 12);
    EXPECT_TRUE(panel->m_HasRgb);
    EXPECT_EQ(panel->m_RedIndex, 0);

    std::unique_ptr<tbLibFixture> fixed = FromLibrary(wxT("Matrix Co"), wxT("Panel"), wxT("Fixed"));
    ASSERT_TRUE(fixed);
    // Advance 0 keeps every cell on the first position.
    EXPECT_EQ(fixed->m_Advance, 0);
    ExpectPositions(*fixed, {{0.25f, 0.25f}, {0.25f, 0.25f}});

    std::unique_ptr<tbLibFixture> bar = FromLibrary(wxT("Matrix Co"), wxT("Bar"), wxT("Pixels"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->m_StartCorner, 3);  // one row: "r"
    EXPECT_EQ(bar->m_Direction, 1);
    EXPECT_EQ(bar->m_ColourClass, 2);
    // 1/6 and 1/2 are 0.5/3 and 1.5/3, both on the middle line y = 0.5.
    ExpectPositions(*bar, {{1.0f / 6.0f, 0.5f}, {0.5f, 0.5f}});
}

TEST_F(LibFixtureTest, ExplicitMatrixPositions)
{
    std::unique_ptr<tbLibFixture> placed = FromLibrary(wxT("Matrix Co"), wxT("Bar"), wxT("Placed"));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->m_StartCorner, 3);  // one column: "l"
    EXPECT_TRUE(placed->m_ExplicitPositions);
    EXPECT_EQ(placed->m_CellCount, 5);  // 1 x 2 and three matrixpos lines
    const tbLibParameter* a = placed->GetParameter(0);
    const tbLibParameter* b = placed->GetParameter(1);
    EXPECT_FLOAT_EQ(a->m_PositionX, 0.25f);
    EXPECT_FLOAT_EQ(a->m_PositionY, 0.75f);
    // The explicit cells are numbered after the 1 x 2 grid's cells 0 and 1.
    EXPECT_EQ(a->m_MatrixCell, 3);
    EXPECT_FLOAT_EQ(b->m_PositionX, 0.75f);
    EXPECT_FLOAT_EQ(b->m_PositionY, 0.125f);
    EXPECT_EQ(b->m_MatrixCell, 4);
    EXPECT_EQ(placed->m_ColourClass, 0);
    EXPECT_FALSE(placed->m_HasIntensity);

    // A matrix without columns is refused: the parameters stay outside any matrix.
    std::unique_ptr<tbLibFixture> empty = FromLibrary(wxT("Matrix Co"), wxT("Bar"), wxT("Empty"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->m_IsMatrix);
    EXPECT_EQ(empty->m_CellCount, 0);
    EXPECT_FALSE(empty->GetParameter(0)->m_HasMatrixPosition);
    EXPECT_TRUE(empty->m_CellLists.IsEmpty());
}

TEST_F(LibFixtureTest, BodyRules)
{
    ModalRecorder boxes;
    // Lines that need a parameter or macro are ignored before there is one;
    // manufacturer and fixture lines are skipped until a parameter was read.
    std::unique_ptr<tbLibFixture> f = FromBody(
        "highlight = 7\ndefault = 9\nlimit = 3\noption = fine\nrange = 1, x\nstep = loop\nmatrixpos = 1, 1\n"
        "manufacturer = Other\nfixture = Again, Mode\nunknown = 1\n"
        "parameter = A\nparameter = B\nbad1 = 2\nparameter = C\n");
    ASSERT_EQ(f->m_Parameters.GetCount(), 2u);  // the rejected line ends the body
    const tbLibParameter* a = f->GetParameter(0);
    // The lines before the first parameter left no trace: highlight -1, default 0 and limit 255
    // are the values of a parameter without those lines.
    EXPECT_EQ(a->m_Highlight, -1);
    EXPECT_EQ(a->m_Default, 0);
    EXPECT_EQ(a->m_Limit, 255);
    EXPECT_FALSE(a->m_Fine);
    EXPECT_TRUE(a->m_Ranges.IsEmpty());
    EXPECT_FALSE(a->m_HasMatrixPosition);
    EXPECT_TRUE(f->m_Macros.IsEmpty());
    EXPECT_EQ(f->m_CellCount, 1);
    // A single message box is raised for this whole body.
    EXPECT_EQ(boxes.Count(), 1u);

    std::unique_ptr<tbLibFixture> none = FromBody("color = 1, 2, 3\nmacro = Reset all\n");
    EXPECT_TRUE(none->m_Parameters.IsEmpty());
    // A body with no parameter still reports one cell of one channel, but no cell names.
    EXPECT_EQ(none->GetCellCount(), 1);
    EXPECT_EQ(none->GetCellChannelCount(0), 1);
    EXPECT_TRUE(none->GetCellNames().IsEmpty());
    EXPECT_EQ(none->GetParameter(0), nullptr);
    // "Reset all" maps to the standard name "Reset"; the name is unquoted, so the macro line takes
    // the words as they stand.
    EXPECT_EQ(Names(none->GetMacroNames()), (std::vector<std::string>{"Reset"}));
    EXPECT_EQ(none->m_Colour, wxColour(1, 2, 3));
}

TEST_F(LibFixtureTest, StandardMacroNames)
{
    // Each entry pairs a written macro name with the name expected back; the same words in all
    // capitals are kept as written.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Reset", "Reset"},           {"reset all", "Reset"},     {"Recalibrate All", "Reset"}, {"recalibrate", "Reset"},
        {"RESET", "RESET"},           {"Lamp on", "Lamp On"},     {"lamp strike", "Lamp On"},   {"Lamp Start", "Lamp On"},
        {"LAMP STRIKE", "LAMP STRIKE"}, {"Lamp Douse", "Lamp Off"}, {"lamp off", "Lamp Off"},     {"Lamp", "Lamp"},
    };
    std::string body = "parameter = Intensity\n";
    for (const auto& c : cases)
        body += std::string("macro = \"") + c.first + "\"\n";
    std::unique_ptr<tbLibFixture> f = FromBody(body);
    const std::vector<std::string> names = Names(f->GetMacroNames());
    ASSERT_EQ(names.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(names[i], cases[i].second) << cases[i].first;
}

TEST_F(LibFixtureTest, ColourDetection)
{
    struct Case
    {
        const char* body;
        int flags;
        bool inverted;
        std::vector<int> indexes;  // intensity, pan, tilt, cyan, magenta, yellow, red, green, blue, white
    };
    // Case 1 takes "Red Shift" as red because it comes first; case 2 skips the fine Red at 0; case
    // 3, where Cyan, Magenta and the second Yellow each carry highlight 255, expects inverted CMY;
    // case 4, where Cyan has none, does not.
    const std::vector<Case> cases = {
        {"parameter = Red Shift\nparameter = Red\nparameter = Green\nparameter = Blue\nparameter = White\n", 1 | 4, false,
         {-1, -1, -1, -1, -1, -1, 0, 2, 3, 4}},
        {"parameter = Red, fine\nparameter = Greenish\nparameter = Red\nparameter = Blue\n", 1, false,
         {-1, -1, -1, -1, -1, -1, 2, 1, 3, -1}},
        {"parameter = Cyan\nhighlight = 255\nparameter = Magenta\nhighlight = 255\nparameter = Yellow\nparameter = Yellow\n"
         "highlight = 255\n",
         2, true, {-1, -1, -1, 0, 1, 3, -1, -1, -1, -1}},
        {"parameter = Cyan\nparameter = Magenta\nhighlight = 255\nparameter = Yellow\nhighlight = 255\nparameter = Pan\n"
         "parameter = Intensity\nparameter = Intensity\n",
         2, false, {5, 3, -1, 0, 1, 2, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        std::unique_ptr<tbLibFixture> f = FromBody(c.body);
        EXPECT_EQ(f->GetColourMixFlags(), c.flags);
        EXPECT_EQ(f->m_CmyInverted, c.inverted);
        // Pan without tilt, in case 4, still leaves m_HasPanTilt false.
        EXPECT_FALSE(f->m_HasPanTilt);
        EXPECT_EQ((std::vector<int>{f->m_IntensityIndex, f->m_PanIndex, f->m_TiltIndex, f->m_CyanIndex, f->m_MagentaIndex,
                                    f->m_YellowIndex, f->m_RedIndex, f->m_GreenIndex, f->m_BlueIndex, f->m_WhiteIndex}),
                  c.indexes);
    }
}

TEST_F(LibFixtureTest, MatrixLineWords)
{
    struct Case
    {
        const char* line;
        int corner;
        int direction;
    };
    // Words the parser does not take, such as "x" or capital "H", give 0. With two matrix lines,
    // the expected values are those of the first line.
    const std::vector<Case> cases = {
        {"matrix = 1, 4, u, v", 0, 1},  {"matrix = 1, 4, lr, h", 3, 0},   {"matrix = 1, 4, r, x", 0, 0},
        {"matrix = 4, 1, ll, v", 0, 1}, {"matrix = 4, 1, ur, v", 3, 1},   {"matrix = 4, 1, u, v", 0, 1},
        {"matrix = 4, 4, ur, v", 1, 1}, {"matrix = 4, 4, ll, h", 2, 0},   {"matrix = 4, 4, l, H", 0, 0},
        {"matrix = 4, 4, lr, v\nmatrix = 4, 4, x, y", 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::unique_ptr<tbLibFixture> f = FromBody(std::string(c.line) + "\nparameter = Red\n");
        EXPECT_TRUE(f->m_IsMatrix);
        EXPECT_EQ(f->m_StartCorner, c.corner);
        EXPECT_EQ(f->m_Direction, c.direction);
    }
    // Huge sizes do not overflow the cell count.
    std::unique_ptr<tbLibFixture> huge = FromBody("matrix = 99999999999, 3, ul, h\nparameter = Red\n");
    // 99999999999 exceeds an int, so both the column count and the cell count stop at INT_MAX.
    EXPECT_EQ(huge->m_CellCount, INT_MAX);
    EXPECT_EQ(huge->m_Columns, INT_MAX);
}

}  // namespace
