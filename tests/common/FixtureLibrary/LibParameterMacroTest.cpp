/*
 * Checks how tbLibParameter, its ranges and tbLibMacro parse single config-file lines, by writing
 * each test string to a one-line file read through tbConfigFile. LineReader supplies a reader
 * already positioned on its line. RangeOwner builds a fixture, a parameter owned by it and one
 * range per string. Table-driven cases then compare the parsed fields, the centre and
 * nearest-range lookups, the option flags of a parameter line, and the kind, value, time and
 * numbering of macro steps with expected values.
 */
#include "Library/ConfigFile/ConfigFile.h"
#include "common/FixtureLibrary/LibFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using tbtest::TempDir;

namespace
{
class LineReader
{
public:
    // A reader on a one-line file, positioned on that line.
    explicit LineReader(const std::string& line)
    {
        // The newline completes the line for ReadLine. m_Dir is declared first, so it is built
        // before, and destroyed after, the reader of the file inside it.
        tbtest::WriteFile(m_Dir.File(wxT("line.txt")), line + "\n");
        m_Reader = std::make_unique<tbConfigFile>(m_Dir.File(wxT("line.txt")));
        m_Ok = m_Reader->ReadLine();
    }
    tbConfigFile& operator*() { return *m_Reader; }
    bool Ok() const { return m_Ok; }

private:
    TempDir m_Dir;
    std::unique_ptr<tbConfigFile> m_Reader;
    bool m_Ok = false;
};

// A parameter (owner without a matrix) with one range per line.
class RangeOwner
{
public:
    explicit RangeOwner(const std::vector<std::string>& ranges)
    {
        LineReader fixtureLine("unused = 1");
        // The content of the fixture line does not matter; it only gives the fixture a reader to
        // be built from.
        m_Fixture = std::make_unique<tbLibFixture>(*fixtureLine, wxT("M"), wxT("F"), wxT("D"));
        LineReader parameterLine("parameter = Wheel");
        // The parameter gets the fixture as its owner. m_Fixture is declared first, so it is
        // destroyed after the parameter.
        m_Parameter = std::make_unique<tbLibParameter>(*parameterLine, m_Fixture.get());
        for (const std::string& r : ranges)
        {
            LineReader line(r);
            m_Parameter->AddRange(*line);
        }
    }
    tbLibParameter& operator*() { return *m_Parameter; }
    tbLibParameter* operator->() { return m_Parameter.get(); }

private:
    std::unique_ptr<tbLibFixture> m_Fixture;
    std::unique_ptr<tbLibParameter> m_Parameter;
};

TEST(LibParameter, RangeForms)
{
    struct Case
    {
        const char* line;
        const char* name;
        int from, to, centre;
        bool centreFlag, noAuto;
    };
    // Expected centres follow (from + to) / 2 with integer division: 0 and 9 give 4, 10 and 19
    // give 14, 1 and 2 give 1, and 0 and INT_MAX give INT_MAX / 2. An inverted range such as 20,
    // 10 or 1, 0 expects -1. A lone number is both ends (128), and a number too big for int clamps
    // to INT_MAX. Option words match case-sensitively, so Centre sets nothing. A two-field line or
    // a name-only line leaves both ends at -1.
    const std::vector<Case> cases = {
        {"range = 0, 9, Open", "Open", 0, 9, 4, false, false},
        {"range = 10, 19, Red, noauto, centre", "Red", 10, 19, 14, true, true},
        {"range = 128, Spin, centre", "Spin", 128, 128, 128, true, false},
        {"range = 5, 10", "5", -1, -1, -1, false, false},
        {"range = 20, 10, Back", "Back", 20, 10, -1, false, false},
        {"range = Alone", "Alone", -1, -1, -1, false, false},
        {"range = 1, , Gap", "Gap", 1, 0, -1, false, false},
        {"range = 1, 2, , centre", "", 1, 2, 1, true, false},
        {"range = 0, 99999999999, Wide", "Wide", 0, INT_MAX, INT_MAX / 2, false, false},
        {"range = 3, 4, Words, Centre, other, noauto", "Words", 3, 4, 3, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        RangeOwner owner({c.line});
        ASSERT_EQ(owner->m_Ranges.GetCount(), 1u);
        const tbLibParameterRange* r = owner->m_Ranges.GetFirst()->GetData();
        EXPECT_EQ(r->m_Name, wxString::FromUTF8(c.name));
        EXPECT_EQ(r->m_From, c.from);
        EXPECT_EQ(r->m_To, c.to);
        EXPECT_EQ(r->m_Centre, c.centre);
        EXPECT_EQ(r->m_CentreFlag, c.centreFlag);
        EXPECT_EQ(r->m_NoAuto, c.noAuto);
        EXPECT_EQ(r->m_Owner, &*owner);
        // GetRangeCentre is indexed by range position; index 1 lies past the only range and gives
        // -1.
        EXPECT_EQ(owner->GetRangeCentre(0), c.centre);
        EXPECT_EQ(owner->GetRangeCentre(1), -1);
    }
}

TEST(LibParameter, FindRange)
{
    // Tracing the nearest cases: for 22, Red's end 19 is 3 away and neither end of Back (30 or 25)
    // is nearer. For 27, Red is 8 away and Back's 25 is 2. For 16 in gap, Low's 10 is 6 away and
    // High's 20 is 4. far's 70000 is 70000 from 0 but 65000 from 5000.
    RangeOwner wheel({"range = 0, 9, Open", "range = 10, 19, Red", "range = 30, 25, Back"});
    RangeOwner gap({"range = 0, 10, Low", "range = 20, 30, High"});
    RangeOwner overlap({"range = 0, 100, Wide", "range = 40, 60, Narrow"});
    RangeOwner far({"range = 70000, Far"});
    // Per RangeForms, both of these ranges keep their ends at -1, so for 3 they are equally near
    // and the earlier one, Named, wins.
    RangeOwner unset({"range = Named", "range = 5, 10"});
    RangeOwner none({});
    struct Case
    {
        tbLibParameter* parameter;
        int value;
        int found;
        const char* name;
    };
    const std::vector<Case> cases = {
        {&*wheel, 12, 1, "Red"},         // containing
        {&*wheel, 0, 0, "Open"},         // at a boundary
        {&*wheel, 22, 1, "Red"},         // nearest end 19
        {&*wheel, 300, 2, "Back"},       // an inverted range is never containing, but can be nearest
        {&*wheel, 27, 2, "Back"},
        {&*gap, 15, 0, "Low"},           // a tie goes to the earlier range
        {&*gap, 16, 1, "High"},
        {&*overlap, 50, 0, "Wide"},      // the first containing range in file order
        {&*far, 0, -1, ""},              // 65535 or more never qualifies
        {&*far, 5000, 0, "Far"},
        {&*unset, 3, 0, "Named"},        // ranges without values sit at -1
        {&*none, 3, -1, ""},
        {&*wheel, INT_MIN, -1, ""},      // no overflow far from every range
        {&*far, INT_MAX, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.parameter->GetRangeNames().GetCount() << " ranges, value " << c.value);
        EXPECT_EQ(c.parameter->FindRange(c.value), c.found);
        EXPECT_EQ(c.parameter->GetRangeName(c.value), wxString::FromUTF8(c.name));
    }
}

TEST(LibParameter, ParameterLineOptions)
{
    struct Case
    {
        const char* line;
        bool fine, brk, skip, htp, snap;
    };
    // Option words are expected to be case-sensitive (Fine sets nothing) and trimmed of
    // surrounding spaces. snap counts only as the field right after the name: after htp, or after
    // an empty field, it sets nothing.
    const std::vector<Case> cases = {
        {"parameter = Dimmer, fine", true, false, false, false, false},
        {"parameter = Dimmer, Fine", false, false, false, false, false},
        {"parameter = Dimmer, break", false, true, false, false, false},
        {"parameter = Dimmer, skip", false, false, true, false, false},
        {"parameter = Dimmer, htp, snap", false, false, false, true, false},
        {"parameter = Dimmer, , snap", false, false, false, false, false},
        {"parameter = Dimmer,  snap  ", false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LineReader line(c.line);
        ASSERT_TRUE(line.Ok());
        tbLibParameter p(*line, nullptr);
        EXPECT_EQ(p.m_Name, wxT("Dimmer"));
        EXPECT_EQ((std::vector<bool>{p.m_Fine, p.m_Break, p.m_Skip, p.m_Htp, p.m_Snap}),
                  (std::vector<bool>{c.fine, c.brk, c.skip, c.htp, c.snap}));
        EXPECT_EQ(p.m_Highlight, -1);
        EXPECT_EQ(p.m_Limit, 255);
        EXPECT_FALSE(p.m_TestOnly);
    }
}

TEST(LibMacro, Steps)
{
    struct Case
    {
        const char* line;
        int kind;
        int value;
        int time;
        const char* parameter;
    };
    // Times and delays are seconds scaled to milliseconds: 2 gives 2000, 0.5 gives 500 and 2.3
    // gives 2300. A result past int range clamps to INT_MAX, as 3000000 s would be 3e9 ms. A
    // quoted "highlight" gives -2, default gives -3 and an unknown word gives 0. Step words match
    // case-sensitively, so Set is KindOther and ALL names a single parameter.
    const std::vector<Case> cases = {
        {"step = set, Dimmer, 255, 2", tbLibMacroStep::KindSet, 255, 2000, "Dimmer"},
        {"step = set, Shutter, \"highlight\", 0.5", tbLibMacroStep::KindSet, -2, 500, "Shutter"},
        {"step = set, all, default, 2.3", tbLibMacroStep::KindSet, -3, 2300, "all"},
        {"step = set, Zoom, other, 1", tbLibMacroStep::KindSet, 0, 1000, "Zoom"},
        {"step = set", tbLibMacroStep::KindSet, 0, 0, ""},
        {"step = set, , 10", tbLibMacroStep::KindSet, 10, 0, ""},
        {"step = set, Pan, 1, 99999999999", tbLibMacroStep::KindSet, 1, INT_MAX, "Pan"},
        {"step = delay, 1.5", tbLibMacroStep::KindDelay, 1500, 0, ""},
        {"step = delay, 0.25", tbLibMacroStep::KindDelay, 250, 0, ""},
        {"step = delay, 3000000", tbLibMacroStep::KindDelay, INT_MAX, 0, ""},
        {"step = delay, soon", tbLibMacroStep::KindDelay, 0, 0, ""},
        {"step = release, all", tbLibMacroStep::KindReleaseAll, 0, 0, ""},
        {"step = release, ALL", tbLibMacroStep::KindReleaseOne, 0, 0, "ALL"},
        {"step = release", tbLibMacroStep::KindReleaseOne, 0, 0, ""},
        {"step = loop, 4", tbLibMacroStep::KindLoop, 0, 0, ""},
        {"step = Set, Dimmer, 255, 2", tbLibMacroStep::KindOther, 0, 0, ""},
        {"step = 5", tbLibMacroStep::KindOther, 0, 0, ""},
        {"step", tbLibMacroStep::KindOther, 0, 0, ""},
    };
    LineReader macroLine("macro = Test");
    // One macro collects every case in order, so each step's m_Number can be checked against its
    // table index.
    tbLibMacro macro(*macroLine);
    EXPECT_EQ(macro.m_Name, wxT("Test"));
    for (const Case& c : cases)
    {
        LineReader line(c.line);
        ASSERT_TRUE(line.Ok()) << c.line;
        macro.AddStep(*line);
    }
    ASSERT_EQ(macro.m_Steps.GetCount(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.line);
        const tbLibMacroStep* step = macro.GetStep(static_cast<unsigned>(i));
        ASSERT_TRUE(step);
        EXPECT_EQ(step->m_Kind, c.kind);
        EXPECT_EQ(step->m_Value, c.value);
        EXPECT_EQ(step->m_Time, c.time);
        EXPECT_EQ(step->m_ParameterName, wxString::FromUTF8(c.parameter));
        // Steps of unknown words are counted too.
        EXPECT_EQ(step->m_Number, static_cast<int>(i));
        EXPECT_EQ(step->m_Owner, &macro);
    }
    // An index one past the last step gives nullptr.
    EXPECT_EQ(macro.GetStep(static_cast<unsigned>(cases.size())), nullptr);

    // A default-built macro and a macro line without a value both have an empty name.
    EXPECT_EQ(tbLibMacro().m_Name, wxString());
    LineReader unnamed("macro");
    EXPECT_EQ(tbLibMacro(*unnamed, nullptr).m_Name, wxString());
}

}  // namespace
