/*
 * Tests the two enumeration kinds through Dimmer, which owns a category, a pqEnumProperty and a
 * pqEditEnumProperty built on the same choices. The plain kind saves its integer value and shows
 * the matching label, and on load it falls back to the first entry. The editable kind also keeps
 * integers that have no entry, as long as they lie within its range. Out-of-range loads are
 * refused silently, but grid edits show a message. Further tests cover copying, undo states and
 * choices given to two properties from one source.
 */
#include "KindsTestSupport.h"

#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

using kindstest::AssertCapture;
using kindstest::GridFrame;

namespace
{
// Entry values (1, 3, 5) differ from their indices (0, 1, 2), so each check tells GetIndex and
// GetValue apart.
wxPGChoices Levels()
{
    wxPGChoices c;
    c.Add(wxT("Min"), 1);
    c.Add(wxT("Normal"), 3);
    c.Add(wxT("Full"), 5);
    return c;
}

class Dimmer : public pqObjectWithProperties
{
public:
    Dimmer()
    {
        generic.Init(this, wxT("Generic"));
        // mode takes 3 as a value (Normal), while level's last argument is an index: index 0 is
        // Min, value 1.
        mode.Init(this, wxT("Mode"), Levels(), wxPG_LABEL, 0, 3);
        level.Init(this, wxT("Level"), Levels(), wxPG_LABEL, 0, 0);  // index 0: Min
        // The range 1..5 is what loads and grid edits of level are checked against, so 0 and 9
        // fall outside.
        level.SetRange(1, 5);
        AddProperty(&generic);
        AddProperty(&mode);
        AddProperty(&level);
        SetXmlName(wxT("Dimmer"));
    }
    // Counts calls so a test can see that loading a value asks the owner to refill the choices
    // first.
    void UpdateChoices(pqProperty*, wxPGChoices&) override { ++updates; }
    pqCategoryProperty generic;
    pqEnumProperty mode;
    pqEditEnumProperty level;
    int updates = 0;
};
}  // namespace

TEST(EnumProperty, SavedAsTheIntegerShownAsTheLabel)
{
    Dimmer d;
    EXPECT_EQ(d.mode.GetValue(), 3);
    EXPECT_EQ(d.mode.GetValueAsString(), wxT("3"));
    EXPECT_EQ(d.mode.GetDisplayString(), wxT("Normal"));
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    d.mode.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("Mode")), wxT("3"));

    d.mode.SetValue(4);  // no entry: "?" but saved as 4
    EXPECT_EQ(d.mode.GetDisplayString(), wxT("?"));
    wxXmlNode e2(wxXML_ELEMENT_NODE, wxT("Generic"));
    d.mode.SaveToXml(&e2);
    EXPECT_EQ(e2.GetAttribute(wxT("Mode")), wxT("4"));
}

TEST(EnumProperty, UnknownSavedValueFallsBackToTheFirstEntry)
{
    Dimmer d;
    d.mode.SetModified(false);
    const int before = d.updates;
    // "4" has no entry, so the value falls back to the first entry: value 1, index 0, label Min.
    // The modified flag is set.
    d.mode.SetValueFromVariant(wxVariant(wxT("4")));
    EXPECT_EQ(d.updates, before + 1);  // the owner may refill the choices first
    EXPECT_EQ(d.mode.GetValue(), 1);
    EXPECT_EQ(d.mode.GetIndex(), 0);
    EXPECT_EQ(d.mode.GetDisplayString(), wxT("Min"));
    EXPECT_TRUE(d.mode.IsModified());
    d.mode.SetValueFromVariant(wxVariant(wxT("5")));
    EXPECT_EQ(d.mode.GetIndex(), 2);
    EXPECT_EQ(d.mode.GetDisplayString(), wxT("Full"));
    // A null variant and a property without owner change nothing.
    d.mode.SetValueFromVariant(wxVariant());
    EXPECT_EQ(d.mode.GetValue(), 5);
    // Without an owner the loaded text is ignored and 3 stays.
    pqEnumProperty orphan(nullptr, wxT("Mode"), Levels(), wxPG_LABEL, 0, 3);
    orphan.SetValueFromVariant(wxVariant(wxT("5")));
    EXPECT_EQ(orphan.GetValue(), 3);
}

TEST(EditEnumProperty, LoadChoosesEntriesFreeIntegersAndRefusesSilently)
{
    // Records any message box. Nothing in this test may open one (checked at the end).
    tbtest::ModalRecorder modal;
    Dimmer d;
    d.level.SetValueFromVariant(wxVariant(wxT("3")));
    EXPECT_EQ(d.level.GetIndex(), 1);
    EXPECT_EQ(d.level.GetText(), wxT("Normal"));
    // 4 has no entry but lies in 1..5, so it is kept with index -1 and shown as its own digits.
    d.level.SetValueFromVariant(wxVariant(wxT("4")));
    EXPECT_EQ(d.level.GetIndex(), -1);
    EXPECT_EQ(d.level.GetValue(), 4);
    EXPECT_EQ(d.level.GetText(), wxT("4"));
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    d.level.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("Level")), wxT("4"));
    // Out of range from a file: refused without a message box.
    EXPECT_FALSE(d.level.SetValueChecked(wxVariant(wxT("9"))));
    d.level.SetValueFromVariant(wxVariant(wxT("9")));
    EXPECT_EQ(d.level.GetValue(), 4);
    // A label is no number: nothing changes.
    d.level.SetValueFromVariant(wxVariant(wxT("Normal")));
    EXPECT_EQ(d.level.GetValue(), 4);
    EXPECT_FALSE(d.level.SetValue(0));
    EXPECT_EQ(d.level.GetValue(), 4);
    EXPECT_TRUE(d.level.SetValue(5));
    EXPECT_EQ(d.level.GetText(), wxT("Full"));
    EXPECT_TRUE(d.level.SetValue(wxT("2")));
    EXPECT_EQ(d.level.GetText(), wxT("2"));
    EXPECT_EQ(modal.Count(), 0u);
}

TEST(EditEnumProperty, GridEditOutOfRangeShowsTheMessage)
{
    GridFrame frame;
    tbtest::ModalRecorder modal;
    Dimmer d;
    wxPGProperty* row = d.level.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_TRUE(wxDynamicCast(row, wxEditEnumProperty));
    // The grid edit of 9 shows one message naming the range and leaves the value at 1. Unlike a
    // file load, the grid accepts a label such as "Full", which selects value 5 at index 2.
    row->SetValue(wxVariant(wxT("9")));
    EXPECT_FALSE(d.level.SetValueFromGrid(row, nullptr));
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(modal.Requests()[0].message, wxT("Please fill in a number between 1 and 5"));
    EXPECT_EQ(modal.Requests()[0].caption, wxT("Message"));
    EXPECT_EQ(d.level.GetValue(), 1);
    // Typing 3 selects the entry Normal; picking the label does too.
    row->SetValue(wxVariant(wxT("3")));
    d.level.SetValueFromGrid(row, nullptr);
    EXPECT_EQ(d.level.GetIndex(), 1);
    row->SetValue(wxVariant(wxT("Full")));
    d.level.SetValueFromGrid(row, nullptr);
    EXPECT_EQ(d.level.GetValue(), 5);
    EXPECT_EQ(d.level.GetIndex(), 2);
    EXPECT_EQ(modal.Count(), 1u);
}

TEST(EditEnumProperty, CopyTakesTheValueNotTheLabel)
{
    Dimmer a, b;
    a.level.SetValue(5);  // the entry Full
    // Copying passes the value: 5 lands on the entry Full, while 2 stays a free integer with index
    // -1.
    b.CopyPropertiesFrom(&a);
    EXPECT_EQ(b.level.GetValue(), 5);
    EXPECT_EQ(b.level.GetText(), wxT("Full"));
    a.level.SetValue(2);  // a free integer
    b.CopyPropertiesFrom(&a);
    EXPECT_EQ(b.level.GetValue(), 2);
    EXPECT_EQ(b.level.GetIndex(), -1);
    // The plain enumeration copies through its integer text.
    a.mode.SetValue(5);
    b.CopyPropertiesFrom(&a);
    EXPECT_EQ(b.mode.GetValue(), 5);
}

TEST(EditEnumProperty, BadIndexIsReported)
{
    AssertCapture asserts;
    // Index 7 is past the three choices. The assertion fires once and the index is set to -1.
    pqEditEnumProperty p(nullptr, wxT("Level"), Levels(), wxPG_LABEL, 0, 7);
    ASSERT_EQ(asserts.Conditions().size(), 1u);
    EXPECT_EQ(asserts.Conditions()[0], "(int)m_Choices.GetCount() > (unsigned int)m_Index");
    EXPECT_EQ(p.GetIndex(), -1);
}

TEST(EnumProperties, UndoStatesRestoreAllThree)
{
    Dimmer d;
    // Each undo state is an opaque pointer from its own property, and it must be returned through
    // DeleteUndoState. Restoring brings back the value, the index and the label, and leaves the
    // modified flag as it was (false here).
    void* modeState = d.mode.CreateUndoState();
    void* levelState = d.level.CreateUndoState();
    d.mode.SetValueFromVariant(wxVariant(wxT("5")));
    d.level.SetValue(4);
    d.mode.SetModified(false);
    d.mode.RestoreUndoState(modeState);
    d.level.RestoreUndoState(levelState);
    EXPECT_EQ(d.mode.GetValue(), 3);
    EXPECT_EQ(d.mode.GetIndex(), 0);
    EXPECT_EQ(d.mode.GetDisplayString(), wxT("Normal"));
    EXPECT_EQ(d.level.GetText(), wxT("Min"));
    EXPECT_FALSE(d.mode.IsModified());
    d.mode.DeleteUndoState(modeState);
    d.level.DeleteUndoState(levelState);
}

TEST(EnumProperty, SharedChoicesPartWhenEitherSideAddsOrRemoves)
{
    wxPGChoices source;
    source.Add(wxT("Off"), 0);
    source.Add(wxT("On"), 4);
    auto a = std::make_unique<pqEnumProperty>();
    // Each property ends up with its own list: the source adding Blink leaves a at two entries. a
    // adding Dim and b removing Off change only that property. Destroying a leaves the texts in b
    // and in the source readable.
    a->InitShared(nullptr, wxT("Mode"), source, wxPG_LABEL_STRING, 0, 4);
    pqEnumProperty b;
    b.InitShared(nullptr, wxT("Mode"), source, wxPG_LABEL_STRING, 0, 0);
    EXPECT_EQ(a->GetChoiceLabel(), wxT("On"));
    EXPECT_EQ(b.GetChoiceLabel(), wxT("Off"));
    EXPECT_EQ(a->GetXmlName(), wxT("Mode"));

    // The source adds: the properties keep the two they were given.
    source.Add(wxT("Blink"), 8);
    EXPECT_EQ(a->GetChoices().GetCount(), 2u);
    // One property adds and removes: the other and the source keep theirs.
    a->GetChoices().Add(wxT("Dim"), 2);
    b.GetChoices().RemoveAt(0);
    EXPECT_EQ(a->GetChoices().GetCount(), 3u);
    EXPECT_EQ(source.GetCount(), 3u);
    ASSERT_EQ(b.GetChoices().GetCount(), 1u);
    b.SetValue(4);
    EXPECT_EQ(b.GetChoiceLabel(), wxT("On"));
    // The first goes; the texts of the rest are whole (ASan).
    a.reset();
    EXPECT_EQ(b.GetChoices().GetLabel(0), wxT("On"));
    EXPECT_EQ(source.GetLabel(2), wxT("Blink"));
}
