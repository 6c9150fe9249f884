/*
 * Tests pqObjectFilter over a pool of four Items, each built from GenericDescription, GenericID,
 * GenericName and GenericNote in that order. In filter text a comma joins parts that must all hold
 * and a plus joins alternatives of which one must hold, with a backslash escaping either;
 * pqFilterQuery builds conditions without parsing any text. Results are compared as the matches'
 * names joined by spaces through Names, in source order.
 */
#include "PoolTestObjects.h"

#include "Library/Object/ObjectFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pooltest::Item;
using pooltest::Names;

namespace
{
struct FilterFixture : ::testing::Test
{
    // The filter reads from source, which the constructor fills with the four items in order; the
    // vector items owns them.
    FilterFixture() : filter(&source)
    {
        items.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("9"), wxT("Spot1"), wxT("")));
        items.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("10"), wxT("Wash+Beam"), wxT("front,left")));
        items.push_back(std::make_unique<Item>(wxT("Universe"), wxT("2"), wxT("Uni"), wxT("a=b")));
        items.push_back(std::make_unique<Item>(wxT("fixture"), wxT("abc"), wxT("Spot2"), wxT("Z")));
        for (auto& item : items)
            source.Append(item.get());
    }
    std::string Run(const wxString& text) { return Names(filter.Filter(text)); }

    std::vector<std::unique_ptr<Item>> items;
    pqObjectWithPropertiesPool source;
    pqObjectFilter filter;
};

struct FilterCase
{
    const char* text;
    const char* expected;
};
}  // namespace

TEST_F(FilterFixture, FilterTexts)
{
    // Source order is Spot1, Wash+Beam, Uni, Spot2. Numeric cases compare as numbers: IDs 9 and 2
    // are below 10, 10 is not.
    const FilterCase cases[] = {
        {"", "Spot1 Wash+Beam Uni Spot2"},
        {"GenericDescription==Fixture", "Spot1 Wash+Beam"},
        {"GenericDescription==fixture", "Spot2"},                       // equal counts case
        {"GenericDescription=FIXTURE", "Spot1 Wash+Beam Spot2"},        // contains ignores it
        {"GenericDescription!=Fixture", "Uni Spot2"},
        {"GenericNote!=", "Wash+Beam Uni Spot2"},
        {"GenericID<10", "Spot1 Uni"},                                  // "abc" is no number
        {"GenericID>9", "Wash+Beam"},
        {"GenericID<abc", ""},
        {"GenericID>=9", ""},                                           // contains on "GenericID>"
        {"  GenericName ==  Uni  ", "Uni"},
        {"GenericName==Spot1+GenericName==Uni", "Spot1 Uni"},
        {"GenericDescription==Fixture, GenericID<10", "Spot1"},
        {"GenericDescription==Fixture,", "Spot1 Wash+Beam"},            // a "," at the end adds nothing
        {",GenericDescription==Fixture", ""},                           // empty part
        {"GenericDescription==Fixture,,GenericID<10", ""},
        {"GenericDescription==Fixture, \t", ""},
        {"+GenericName==Nothing", "Spot1 Wash+Beam Uni Spot2"},         // empty alternative holds
        {"GenericName==Nothing++", "Spot1 Wash+Beam Uni Spot2"},
        {"GenericName==Wash\\+Beam", "Wash+Beam"},
        {"GenericNote==front\\,left", "Wash+Beam"},
        {"GenericNote==a=b", ""},                                       // equal: after the last "="
        {"GenericNote!=a=b", "Spot1 Wash+Beam Spot2"},                  // not equal: after the first
        {"GenericNote=A=B", "Uni"},                                     // contains: after the first
        {"spot", ""},                                                   // bare value, no columns
        {"GenericUnknown==", "Spot1 Wash+Beam Uni Spot2"},              // unknown name reads empty
        {"GenericName==x1+GenericName==x2+GenericName==x3+GenericName==x4+GenericName==x5+"
         "GenericName==x6+GenericName==x7+GenericName==x8+GenericName==x9+GenericName==Uni",
         "Uni"},
        {"GenericName==x1+GenericName==x2+GenericName==x3+GenericName==x4+GenericName==x5+"
         "GenericName==x6+GenericName==x7+GenericName==x8+GenericName==x9+GenericName==x10+GenericName==Uni",
         ""},                                                           // the 11th is never tested
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(Run(wxString::FromUTF8(c.text)), c.expected) << "filter: " << c.text;
}

// A column maps a title to a property; a bare value, with no operator, is matched ignoring case
// against the columns' values joined, here description then name.
TEST_F(FilterFixture, BareValuesSearchTheColumnsJoined)
{
    filter.AddColumn(wxT("Type"), wxT("GenericDescription"));
    filter.AddColumn(wxT("Label"), wxT("GenericName"));
    filter.AddColumn(wxT("Other"), wxT("GenericName"));  // same name: ignored
    EXPECT_EQ(filter.GetColumnNames().GetCount(), 2u);

    // "SPOT" finds Spot1 and Spot2; "eS" found in "FixtureSpot1" shows nothing sits between the
    // columns, while "UniverseUni" and "FixtureWash+Beam" hold no "es".
    EXPECT_EQ(Run(wxT("SPOT")), "Spot1 Spot2");
    // The last character of one column and the first of the next.
    EXPECT_EQ(Run(wxT("eS")), "Spot1 Spot2");
    // A condition named after a column title, in any case, reads that column.
    EXPECT_EQ(Run(wxT("label==Uni")), "Uni");
    // Contains through a title ignores case too: "wash" is in Wash+Beam.
    EXPECT_EQ(Run(wxT("LABEL=wash")), "Wash+Beam");

    // With the title gone, "label" names no column, so nothing equals Uni.
    filter.RemoveColumn(wxT("Label"), wxT("GenericName"));
    EXPECT_EQ(Run(wxT("label==Uni")), "");
    // With no columns a bare value has nothing to search, as in the "spot" case above.
    filter.ClearColumns();
    EXPECT_EQ(Run(wxT("Fixture")), "");
}

TEST_F(FilterFixture, FilterIntoKeepsEarlierEntriesThatPass)
{
    pqObjectWithPropertiesPool list;
    list.Append(items[1].get());
    list.Append(items[2].get());
    // The list starts with Wash+Beam and Uni; FilterInto keeps Wash+Beam, drops Uni, then appends
    // the source's matches Spot1 and Wash+Beam, repeat included.
    filter.FilterInto(list, wxT("GenericDescription==Fixture"));
    EXPECT_EQ(Names(list), "Wash+Beam Spot1 Wash+Beam");
    // GetFirstMatch gives the first source item that passes, or null when none does.
    EXPECT_EQ(filter.GetFirstMatch(wxT("GenericDescription==Universe")), items[2].get());
    EXPECT_EQ(filter.GetFirstMatch(wxT("GenericDescription==None")), nullptr);

    // With no source and an empty filter, the list keeps its three entries, each of which passes.
    pqObjectFilter noSource(nullptr);
    noSource.FilterInto(list, wxT(""));
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST(ObjectFilter, SplitEscaped)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    };
    // Pieces are trimmed of ASCII white space; an empty piece before or between separators is
    // kept, a trailing separator adds none, and a backslash keeps the next comma as text and is
    // dropped.
    const Case cases[] = {
        {L"", {}},
        {L"a,b", {L"a", L"b"}},
        {L"a,", {L"a"}},
        {L",a", {L"", L"a"}},
        {L"a,,b", {L"a", L"", L"b"}},
        {L" a , \t ,b ", {L"a", L"", L"b"}},
        {L"a\\,b,c", {L"a,b", L"c"}},
        {L"a\\,", {L"a,"}},
        {L"x\\,y\\,z", {L"x,y,z"}},
        {L"\u00a0a\u00a0", {L"\u00a0a\u00a0"}},  // only ASCII white space is trimmed
    };
    for (const Case& c : cases)
    {
        const wxArrayString got = pqObjectFilter::SplitEscaped(c.text, wxT(','));
        std::vector<std::wstring> pieces;
        for (const wxString& s : got)
            pieces.push_back(s.ToStdWstring());
        EXPECT_EQ(pieces, c.pieces) << wxString(c.text);
    }
}

TEST(ObjectFilter, OperatorsNamesAndValues)
{
    struct Case
    {
        const char* alternative;
        wxUint32 op;
        const char* name;
        const char* value;
    };
    // "==" takes the name before it and the value after the last "=", while "!=" and a single "="
    // take everything after the first; "<=" and ">=" are no operators, so their "<" or ">" stays
    // in a contains name. "==" is found before "<", so "a<b" is a name.
    const Case cases[] = {
        {"A==b=c", pqFILTER_EQUAL, "A", "c"},
        {"A!=b=c", pqFILTER_NOT_EQUAL, "A", "b=c"},
        {"A=B=C", pqFILTER_CONTAINS, "A", "b=c"},
        {"A<=5", pqFILTER_CONTAINS, "A<", "5"},
        {"A>=5", pqFILTER_CONTAINS, "A>", "5"},
        {" A < 5 ", pqFILTER_LESS, "A", "5"},
        {"A>x>y", pqFILTER_GREATER, "A", "x>y"},
        {"a<b==c", pqFILTER_EQUAL, "a<b", "c"},
        {"  Bare Text ", pqFILTER_CONTAINS, "", "Bare Text"},
        {"Name==Wash\\+", pqFILTER_EQUAL, "Name", "Wash+"},
    };
    pqObjectFilter filter(nullptr);
    for (const Case& c : cases)
    {
        // Parse returns the count of alternatives, one here, and condition 0 holds it.
        ASSERT_EQ(filter.Parse(c.alternative), 1) << c.alternative;
        const pqFilterCondition& cond = filter.GetCondition(0);
        EXPECT_EQ(cond.m_Operator, c.op) << c.alternative;
        EXPECT_EQ(cond.m_Name, c.name) << c.alternative;
        EXPECT_EQ(cond.m_Value, c.value) << c.alternative;
    }
}

TEST(ObjectFilter, AlternativesAreBoundedToTen)
{
    pqObjectFilter filter(nullptr);
    wxString text;
    // The 200000 alternatives count as ten, however long the text is.
    for (int i = 0; i < 200000; ++i)
        text += wxT("GenericName==x+");
    EXPECT_EQ(filter.Parse(text), 10);
    EXPECT_EQ(filter.Parse(wxT("")), 0);
    EXPECT_EQ(filter.Parse(wxT("a+b")), 2);
    // The conditions of an earlier, longer parse are reset.
    EXPECT_EQ(filter.GetCondition(2).m_Name, wxT(""));
    EXPECT_EQ(filter.GetCondition(2).m_Value, wxT(""));
}

TEST(ObjectFilter, NumbersConvertAsAWhole)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // ToNumber succeeds only when the whole text is a number: leading white space and a sign pass,
    // while trailing space, letters, a decimal comma, an out-of-range exponent and empty text
    // fail.
    const Case cases[] = {
        {"10", true, 10},     {" -2.5", true, -2.5}, {"1e3", true, 1000}, {"+7", true, 7},
        {"", false, 0},       {"5 ", false, 0},      {"5x", false, 0},    {"1e999", false, 0},
        {"abc", false, 0},    {"1,5", false, 0},
    };
    for (const Case& c : cases)
    {
        double v = 0;
        EXPECT_EQ(pqObjectFilter::ToNumber(c.text, v), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// Queries take values literally: "+" and "," need no escape, and an equal condition on "a=b"
// compares with the whole value, unlike the text form, which splits after the last "=".
TEST_F(FilterFixture, QueriesNeverReadTheirValuesAsSyntax)
{
    pqFilterQuery query;
    query.Where(wxT("GenericName"), pqFILTER_EQUAL, wxT("Wash+Beam"));
    EXPECT_EQ(Names(filter.Filter(query)), "Wash+Beam");

    pqFilterQuery withEquals;
    withEquals.Where(wxT("GenericNote"), pqFILTER_EQUAL, wxT("a=b"));
    EXPECT_EQ(Names(filter.Filter(withEquals)), "Uni");

    pqFilterQuery withComma;
    withComma.Where(wxT("GenericNote"), pqFILTER_CONTAINS, wxT("FRONT,L"));
    EXPECT_EQ(Names(filter.Filter(withComma)), "Wash+Beam");

    pqFilterQuery both;
    // Where chains conditions that must all hold: Fixture and ID below 10 leave Spot1.
    both.Where(wxT("GenericDescription"), pqFILTER_EQUAL, wxT("Fixture"))
        .Where(wxT("GenericID"), pqFILTER_LESS, wxT("10"));
    EXPECT_EQ(Names(filter.Filter(both)), "Spot1");

    pqFilterQuery either;
    // Or chains alternatives: ID above 9 gives Wash+Beam, and "not named Spot1" adds Uni and
    // Spot2.
    either.Or(wxT("GenericID"), pqFILTER_GREATER, wxT("9")).Or(wxT("GenericName"), pqFILTER_NOT_EQUAL, wxT("Spot1"));
    EXPECT_EQ(Names(filter.Filter(either)), "Wash+Beam Uni Spot2");

    // An empty query passes everything.
    EXPECT_EQ(Names(filter.Filter(pqFilterQuery())), "Spot1 Wash+Beam Uni Spot2");

    // Into a list that holds entries already: those are filtered as well,
    // and the source's matches follow them.
    pqObjectWithPropertiesPool list;
    list.Append(items[2].get());
    list.Append(items[1].get());
    // Neither Uni nor Wash+Beam passes both, so only the appended match Spot1 is left.
    filter.ApplyQueryTo(list, both);
    EXPECT_EQ(Names(list), "Spot1");
    list.Append(items[3].get());
    // Of Spot1 and Spot2 only Spot2 passes, being not named Spot1; the source's matches Wash+Beam,
    // Uni and Spot2 follow it.
    filter.ApplyQueryTo(list, either);
    EXPECT_EQ(Names(list), "Spot2 Wash+Beam Uni Spot2");
}
