#include "KindsTestSupport.h"

#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/IntegerRules.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <memory>
#include <vector>
#include <utility>
#include <functional>

using kindstest::AssertCapture;
using kindstest::FakePool;
using kindstest::GridFrame;

namespace
{
// An object holding one unsigned "ID" and one signed "Offset" in category Generic.
class Numbered : public pqObjectWithProperties
{
public:
    explicit Numbered(std::uint32_t id = 0, wxUint32 flags = 0)
    {
        generic.Init(this, wxT("Generic"));
        this->id.Init(this, wxT("ID"), wxPG_LABEL, flags, id);
        offset.Init(this, wxT("Offset"), wxPG_LABEL, flags, static_cast<std::int32_t>(id));
        AddProperty(&generic);
        AddProperty(&this->id);
        AddProperty(&offset);
        SetXmlName(wxT("Numbered"));
    }
    pqCategoryProperty generic;
    pqUIntProperty id;
    pqIntProperty offset;
};
}  // namespace

TEST(IntProperty, WrapRuleTable)
{
    struct Case
    {
        std::int32_t min, max, start, requested, expected;
    } cases[] = {
        {0, 10, 3, -1, 10},   // going down below the minimum wraps to the maximum
        {0, 10, 8, 11, 0},    // going up above the maximum wraps to the minimum
        {10, 20, 5, 7, 7},    // below the minimum while going up: stored unchanged
        {0, 10, 15, 12, 12},  // above the maximum while going down: stored unchanged
        {0, 10, 4, 4, 4},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX},  // full range: no wrap
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        pqIntProperty p(nullptr, wxT("n"), wxPG_LABEL, 0, c.start);
        p.SetRange(c.min, c.max);
        EXPECT_EQ(p.SetValue(c.requested), c.expected) << c.min << ".." << c.max << " from " << c.start << " to " << c.requested;
        EXPECT_EQ(p.GetValue(), c.expected);
    }
}

TEST(IntProperty, ModifiedOnlyWhenTheStoredValueChanges)
{
    pqIntProperty p(nullptr, wxT("n"), wxPG_LABEL, 0, 10);
    p.SetRange(0, 10);
    p.SetModified(false);
    p.SetValue(10);
    EXPECT_FALSE(p.IsModified());
    p.SetValue(11);  // wraps to 0
    EXPECT_TRUE(p.IsModified());
    EXPECT_EQ(p.GetValue(), 0);
    // Init stores as given: no range rule, no modified flag.
    p.SetModified(false);
    p.Init(nullptr, wxT("n"), wxPG_LABEL, 0, 500);
    EXPECT_EQ(p.GetValue(), 500);
    EXPECT_FALSE(p.IsModified());
}

TEST(UIntProperty, WrapRuleUnsigned)
{
    pqUIntProperty p(nullptr, wxT("n"), wxPG_LABEL, 0, 1);
    p.SetRange(1, 6000);
    // A loaded empty or missing attribute reads 0, going down below the minimum.
    p.SetValueFromVariant(wxVariant(wxString()));
    EXPECT_EQ(p.GetValue(), 6000u);
    p.SetValue(6001);
    EXPECT_EQ(p.GetValue(), 1u);
    // The full range has no ends to wrap at.
    pqUIntProperty full(nullptr, wxT("n"), wxPG_LABEL, 0, 0);
    full.SetValue(UINT32_MAX);
    EXPECT_EQ(full.GetValue(), UINT32_MAX);
    full.SetValue(0);
    EXPECT_EQ(full.GetValue(), 0u);
}

TEST(UIntProperty, MinusOneFormOfTheHighestValue)
{
    pqUIntProperty p(nullptr, wxT("ID"), wxPG_LABEL, 0, UINT32_MAX);
    EXPECT_EQ(p.GetValueAsString(), wxT("-1"));
    EXPECT_EQ(p.GetValueAsInt(), -1);
    EXPECT_EQ(p.GetValueAsVariant().GetLong(), -1);
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    p.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("ID")), wxT("-1"));

    pqUIntProperty back(nullptr, wxT("ID"));
    back.LoadValueFromXml(&element);
    EXPECT_EQ(back.GetValue(), UINT32_MAX);
    back.SetValueFromVariant(wxVariant(wxT("4294967295")));
    EXPECT_EQ(back.GetValue(), UINT32_MAX);

    pqUIntProperty one(nullptr, wxT("ID"), wxPG_LABEL, 0, 1);
    EXPECT_EQ(back.Compare(&one), 1);
    EXPECT_EQ(one.Compare(&back), -1);
    EXPECT_EQ(one.Compare(&one), 0);
}

TEST(IntegerKinds, NumberTextsSaturateAndRefuseNonFinite)
{
    pqIntProperty i(nullptr, wxT("n"));
    struct Case
    {
        const wxChar* text;
        std::int32_t expected;
    } cases[] = {
        {wxT("42"), 42},          {wxT("-17"), -17},       {wxT("  12abc"), 12},
        {wxT("abc"), 0},          {wxT(""), 0},            {wxT("nan"), 0},
        {wxT("inf"), 0},          {wxT("1e999"), 1},       {wxT("0x1F"), 0},
        {wxT("99999999999999999999"), INT32_MAX},          {wxT("-99999999999"), INT32_MIN},
    };
    for (const Case& c : cases)
    {
        i.SetValue(0);
        i.SetValueFromVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(i.GetValue(), c.expected) << wxString(c.text);
    }
    // A non-finite double variant never reaches the value.
    i.SetValue(5);
    i.SetValueFromVariant(wxVariant(std::nan("")));
    EXPECT_EQ(i.GetValue(), 0);

    pqUIntProperty u(nullptr, wxT("n"));
    u.SetValueFromVariant(wxVariant(wxT("99999999999")));
    EXPECT_EQ(u.GetValue(), UINT32_MAX);
    u.SetValueFromVariant(wxVariant(wxT("-2")));
    EXPECT_EQ(u.GetValue(), 4294967294u);
}

TEST(IntegerKinds, UniqueInThePool)
{
    FakePool pool;
    Numbered a(1), b(2), c(3), self(0, pqPROPERTY_UNIQUE);
    for (Numbered* o : {&a, &b, &c, &self})
        pool.Add(o);
    self.id.SetPool(pool.Pool());
    self.offset.SetPool(pool.Pool());

    // Going up from 0 to 1: 1, 2 and 3 are taken, so 4.
    EXPECT_EQ(self.id.SetValue(1), 4u);
    EXPECT_EQ(self.offset.SetValue(1), 4);
    // Going down from 5 to 3: 3, 2, 1 are taken, 0 is free.
    self.id.SetValue(5);
    EXPECT_EQ(self.id.SetValue(3), 0u);
    self.offset.SetValue(5);
    EXPECT_EQ(self.offset.SetValue(3), 0);
    // Its own value does not count as a collision.
    EXPECT_EQ(self.id.SetValue(0), 0u);

    // Going down from 0 through a collision at 0 wraps to the maximum.
    Numbered zero(0);
    pool.Add(&zero);
    self.id.SetValue(9);
    EXPECT_EQ(self.id.SetValue(0), UINT32_MAX);
    self.offset.SetRange(-5, 5);
    self.offset.SetValue(2);
    EXPECT_EQ(self.offset.SetValue(0), -1);
}

TEST(IntegerKinds, UniqueSearchIsBoundedByTheRange)
{
    FakePool pool;
    Numbered a(1), b(2), c(3), self(0, pqPROPERTY_UNIQUE);
    for (Numbered* o : {&a, &b, &c, &self})
        pool.Add(o);
    self.id.SetPool(pool.Pool());
    self.id.SetRange(1, 3);
    // Two steps are allowed (3 - 1): 1 -> 2 -> 3, returned without a scan.
    EXPECT_EQ(self.id.UniqueCheck(1, true), 3u);
    // A range of one value is never moved.
    self.id.SetRange(2, 2);
    EXPECT_EQ(self.id.UniqueCheck(2, true), 2u);
    // The signed kind leaves an inverted range alone.
    self.offset.SetPool(pool.Pool());
    self.offset.SetRange(5, 1);
    EXPECT_EQ(self.offset.UniqueCheck(2, true), 2);
}

// A loader that makes many objects keeps the pool's values once: its checks
// answer as the walk of the pool would, for that pool and name only, and
// the values it adds count from then on.
TEST(IntegerKinds, KeptTakenValuesAnswerAsThePoolWalk)
{
    FakePool pool, other;
    Numbered a(1), b(2), c(4), elsewhere(1);
    for (Numbered* o : {&a, &b, &c})
        pool.Add(o);
    other.Add(&elsewhere);
    // Made from a file: not in the pool while its value is set.
    Numbered made(0, pqPROPERTY_UNIQUE), madeElsewhere(0, pqPROPERTY_UNIQUE);
    made.id.SetPool(pool.Pool());
    madeElsewhere.id.SetPool(other.Pool());
    const struct
    {
        std::uint32_t requested;
        bool up;
        std::uint32_t expected;
    } cases[] = {{1, true, 3}, {2, true, 3}, {3, true, 3}, {4, true, 5}, {4, false, 3}, {2, false, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(made.id.UniqueCheck(c.requested, c.up), c.expected) << "walked: " << c.requested;

    Numbered added(3);
    {
        pqIntegerRules::TakenValues<std::uint32_t> kept(pool.Pool(), made.id.GetName());
        for (const auto& c : cases)
            EXPECT_EQ(made.id.UniqueCheck(c.requested, c.up), c.expected) << "kept: " << c.requested;
        // Another pool is walked as before.
        EXPECT_EQ(madeElsewhere.id.UniqueCheck(1, true), 2u);
        // The loader adds what it put into the pool; the kept values answer.
        pool.Add(&added);
        kept.Add(3);
        EXPECT_EQ(made.id.UniqueCheck(1, true), 5u);
        EXPECT_EQ(made.id.UniqueCheck(4, false), 0u);
    }
    // Once it is gone the pool is walked again, and finds the same.
    EXPECT_EQ(made.id.UniqueCheck(1, true), 5u);
    EXPECT_EQ(made.id.UniqueCheck(4, false), 0u);
}

TEST(IntegerKinds, UniqueFullRangeWithTheHighestValueTaken)
{
    FakePool pool;
    Numbered top(UINT32_MAX), self(0, pqPROPERTY_UNIQUE);
    pool.Add(&top);
    pool.Add(&self);
    self.id.SetPool(pool.Pool());
    // The other object's text is "-1"; it still collides with 4294967295 and
    // the step up wraps to the minimum.
    self.id.SetValue(UINT32_MAX - 1);
    EXPECT_EQ(self.id.SetValue(UINT32_MAX), 0u);
}

TEST(IntegerKinds, UniqueWithoutPoolAsserts)
{
    AssertCapture asserts;
    pqIntProperty p(nullptr, wxT("n"), wxPG_LABEL, pqPROPERTY_UNIQUE, 0);
    EXPECT_EQ(p.SetValue(7), 7);
    ASSERT_EQ(asserts.Conditions().size(), 1u);
    EXPECT_EQ(asserts.Conditions()[0], "m_Pool");
}

TEST(UIntProperty, GridValueSeriesAndRewrite)
{
    GridFrame frame;
    Numbered first(0, pqPROPERTY_SERIES), second(0, pqPROPERTY_SERIES), third(0, pqPROPERTY_SERIES);
    wxPGProperty* row = first.id.AddPropertyToPropertyGrid(frame.Grid());
    ASSERT_NE(row, nullptr);
    row->SetValue(wxVariant(10L));
    // Typing 10 for three objects numbers them 10, 11, 12.
    EXPECT_FALSE(first.id.SetValueFromGrid(row, nullptr));
    EXPECT_TRUE(second.id.SetValueFromGrid(row, &first.id));
    EXPECT_TRUE(third.id.SetValueFromGrid(row, &second.id));
    EXPECT_EQ(first.id.GetValue(), 10u);
    EXPECT_EQ(second.id.GetValue(), 11u);
    EXPECT_EQ(third.id.GetValue(), 12u);
    // A step of 5.
    third.id.SetSeriesStep(5);
    third.id.SetValueFromGrid(row, &second.id);
    EXPECT_EQ(third.id.GetValue(), 16u);
    // The grid edit never marks the property modified.
    first.id.SetModified(false);
    row->SetValue(wxVariant(20L));
    first.id.SetValueFromGrid(row, nullptr);
    EXPECT_FALSE(first.id.IsModified());
}

TEST(IntegerKinds, GridRowsAndMerge)
{
    GridFrame frame;
    Numbered o(300);
    o.id.m_Base = 16;
    wxPGProperty* hex = o.id.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_TRUE(wxDynamicCast(hex, wxUIntProperty));
    EXPECT_EQ(hex->GetName(), wxT("GenericID"));
    EXPECT_EQ(hex->GetLabel(), wxT("ID"));
    EXPECT_EQ(hex->GetValueAsString(), wxT("12C"));
    EXPECT_EQ(o.id.FormatHex(), wxT("12C"));
    o.id.SetValue(10);
    EXPECT_EQ(o.id.FormatHex(), wxT("0A"));

    wxPGProperty* spin = o.offset.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_TRUE(wxDynamicCast(spin, wxIntProperty));
    EXPECT_EQ(spin->GetEditorClass(), wxPGEditor_SpinCtrl);
    // Typed as stored: false; wrapped: true.
    o.offset.SetRange(0, 10);
    spin->SetValue(wxVariant(4L));
    EXPECT_FALSE(o.offset.SetValueFromGrid(spin, nullptr));
    spin->SetValue(wxVariant(11L));
    EXPECT_TRUE(o.offset.SetValueFromGrid(spin, nullptr));
    EXPECT_EQ(o.offset.GetValue(), 0);

    // Merging: a row that differs becomes unspecified; an equal one stays.
    Numbered other(0);
    spin->SetValue(wxVariant(0L));
    other.offset.MergeGridValue(spin);
    EXPECT_FALSE(spin->IsValueUnspecified());
    other.offset.SetValue(3);
    other.offset.MergeGridValue(spin);
    EXPECT_TRUE(spin->IsValueUnspecified());
}

TEST(IntegerKinds, UndoStateAndAssignment)
{
    pqIntProperty p(nullptr, wxT("n"), wxPG_LABEL, 0, 3);
    void* saved = p.CreateUndoState();
    p.SetValue(9);
    p.SetModified(false);
    p.RestoreUndoState(saved);
    EXPECT_EQ(p.GetValue(), 3);
    EXPECT_FALSE(p.IsModified());
    p.DeleteUndoState(saved);
    p.DeleteUndoState(nullptr);

    pqUIntProperty a(nullptr, wxT("A"), wxT("NameA"), 0x40, 7), b;
    a.SetRange(1, 9);
    b = a;
    EXPECT_EQ(b.GetValue(), 7u);
    EXPECT_EQ(b.GetName(), wxT("NameA"));
    EXPECT_EQ(b.GetFlags(), 0x40u);
    EXPECT_EQ(b.GetMax(), UINT32_MAX);  // the range is not copied
}

namespace
{
// Records every change of its value that the property reports.
class WatchedUInt : public pqUIntProperty
{
public:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;  // previous, new

protected:
    void ValueChanged(std::uint32_t previous) override { changes.push_back({previous, m_Value}); }
};
}  // namespace

TEST(UIntProperty, EveryWriterReportsAChangeOfTheValue)
{
    GridFrame frame;
    WatchedUInt p;
    p.Init(nullptr, wxT("ID"), wxPG_LABEL, 0, 5);
    p.SetRange(1, 100);
    wxPGProperty* row = p.AddPropertyToPropertyGrid(frame.Grid());
    ASSERT_NE(row, nullptr);
    void* saved = p.CreateUndoState();
    WatchedUInt source;
    source.Init(nullptr, wxT("ID"), wxPG_LABEL, 0, 61);
    auto doc = std::make_unique<wxXmlDocument>();
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("X"));
    element->AddAttribute(wxT("ID"), wxT("44"));
    doc->SetRoot(element);

    // Each writer, the value it leaves and whether it reports (not when the
    // value stays).
    const struct
    {
        const char* writer;
        std::function<void()> write;
        std::uint32_t value;
        bool reported;
    } cases[] = {
        {"setter", [&] { p.SetValue(9); }, 9, true},
        {"setter, same value", [&] { p.SetValue(9); }, 9, false},
        {"setter past the range wraps", [&] { p.SetValue(101); }, 1, true},
        {"grid", [&] { row->SetValue(wxVariant(30L)); p.SetValueFromGrid(row, nullptr); }, 30, true},
        {"undo", [&] { p.RestoreUndoState(saved); }, 5, true},
        {"variant", [&] { p.SetValueFromVariant(wxVariant(wxT("17"))); }, 17, true},
        {"file", [&] { p.LoadValueFromXml(element); }, 44, true},
        {"copy", [&] { static_cast<pqUIntProperty&>(p) = source; }, 61, true},
        {"Init", [&] { p.Init(nullptr, wxT("ID"), wxPG_LABEL, 0, 2); }, 2, true},
    };
    for (const auto& c : cases)
    {
        const std::uint32_t before = p.GetValue();
        p.changes.clear();
        c.write();
        EXPECT_EQ(p.GetValue(), c.value) << c.writer;
        if (c.reported)
            EXPECT_EQ(p.changes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{before, c.value}})) << c.writer;
        else
            EXPECT_TRUE(p.changes.empty()) << c.writer;
    }
    p.DeleteUndoState(saved);
}
