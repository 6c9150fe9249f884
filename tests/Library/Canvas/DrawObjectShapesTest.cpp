// The line, rectangle, circle and text drawing objects: defaults and XML
// names, hit tests with grips, grip drags with their undo step, quarter turns
// and the measured box of the text.
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Every drawing object records its grip drags on the process-wide controller.
class UndoFixture : public ::testing::Test
{
protected:
    // Drawing objects built after this point report the fixture's controller. TearDown restores
    // the previous pointer so later tests do not keep a dangling one.
    void SetUp() override
    {
        m_Before = g_UndoController;
        g_UndoController = &m_Undo;
    }
    void TearDown() override { g_UndoController = m_Before; }

    // Lists the property of each entry in the most recent undo step, in step order; with no step
    // at all the list is empty.
    std::vector<pqProperty*> NewestStepRows() const
    {
        std::vector<pqProperty*> rows;
        if (const pqUndoProperyList* step = m_Undo.GetNewestStep())
            for (const pqUndoEntry& e : *step)
                rows.push_back(e.property);
        return rows;
    }

    pqUndoController m_Undo;
    pqUndoController* m_Before = nullptr;
};

// Saves into a fresh root and takes the root's first child as the object's element, then searches
// that element's children for "Object_Information". The result is null if the root has no child or
// no such element was written.
wxXmlNode* SaveOne(pqDrawObject& o, wxXmlNode& root)
{
    o.SaveToXml(&root);
    wxXmlNode* element = root.GetChildren();
    wxXmlNode* info = element ? element->GetChildren() : nullptr;
    while (info && info->GetName() != wxT("Object_Information"))
        info = info->GetNext();
    return info;
}

// Builds an object of the given kind centred at (x, y), sizes its box at once and sets the
// selection, so grips exist only when selected is true.
template <class Kind>
std::unique_ptr<Kind> At(double x, double y, bool selected)
{
    auto o = std::make_unique<Kind>();
    o->SetPosition(false, static_cast<float>(x), static_cast<float>(y));
    o->UpdateSize();
    o->SetSelected(selected, false);
    return o;
}
}  // namespace

TEST_F(UndoFixture, KindsDefaultsXmlAttributesAndReader)
{
    // Each case lists the attributes in the exact order expected on "Object_Information", plus the
    // box size after the first UpdateSize.
    struct Case
    {
        pqDrawObject* object;
        const wxChar* type;
        const wxChar* name;
        std::vector<const wxChar*> attributes;
        double boxW, boxH;  // after the first box update
    };
    pqDrawObjectLine line;
    pqDrawObjectRectangle rect;
    pqDrawObjectCircel circle;
    pqDrawObjectText text;
    // The line's box is its 200 length by 6 and the circle's is its diameter; the text has not
    // been drawn, so its box is the smallest, 6 by 6.
    const Case cases[] = {
        {&line, wxT("Line"), wxT("New Line"), {wxT("Draw_On_Top"), wxT("Color"), wxT("Line_Weigth"), wxT("Length"), wxT("Rotation")}, 200, 6},
        {&rect, wxT("Rectangle"), wxT("New Rectangle"),
         {wxT("Draw_On_Top"), wxT("Color"), wxT("Fill_Color"), wxT("Line_Weigth"), wxT("Width"), wxT("Length"),
          wxT("Rotation"), wxT("Rounding_Radius")}, 200, 200},
        {&circle, wxT("Circle"), wxT("New Circle"),
         {wxT("Draw_On_Top"), wxT("Color"), wxT("Fill_Color"), wxT("Line_Weigth"), wxT("Radius")}, 200, 200},
        {&text, wxT("Text"), wxT("New Text"),
         {wxT("Draw_On_Top"), wxT("Color"), wxT("Font_Size"), wxT("Font_Weigth"), wxT("Rotation")}, 6, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.object->m_Type.GetValue(), c.type);
        EXPECT_EQ(c.object->m_Name.GetValue(), c.name);
        // Before UpdateSize every kind still has the 50 by 50 box it starts with.
        EXPECT_EQ(c.object->m_Width, 50.0) << "the base box until the first update";
        EXPECT_EQ(c.object->GetUndoController(), &m_Undo);
        wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
        wxXmlNode* info = SaveOne(*c.object, root);
        ASSERT_TRUE(info);
        std::vector<wxString> names;
        for (wxXmlAttribute* a = info->GetAttributes(); a; a = a->GetNext())
            names.push_back(a->GetName());
        // Whole vectors are compared, so an extra, missing or reordered attribute fails the case.
        EXPECT_EQ(names, std::vector<wxString>(c.attributes.begin(), c.attributes.end()));
        c.object->UpdateSize();
        EXPECT_EQ(c.object->m_Width, c.boxW);
        EXPECT_EQ(c.object->m_Height, c.boxH);

        // The reader makes the same kind back, with its rows.
        pqPool pool;
        // The same root is read back, so the pool must receive exactly one object of the saved
        // class.
        pqDrawObject::CreateFromXml(&root, &pool, nullptr);
        ASSERT_EQ(pool.GetCount(), 1u);
        pqObjectWithProperties* read = pool.GetList()[0];
        EXPECT_EQ(read->GetClassInfo(), c.object->GetClassInfo());
        // CreateEmpty must also give the same class, checked through its class info.
        std::unique_ptr<pqDrawObject> empty(c.object->CreateEmpty());
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->GetClassInfo(), c.object->GetClassInfo());
        pool.Clear(false, true);
    }
    EXPECT_EQ(line.m_LineWeight.GetValue(), 3u);
    EXPECT_EQ(rect.m_LineWeight.GetValue(), 1u);
    EXPECT_EQ(rect.m_Color.GetColour(), *wxBLACK);
    EXPECT_EQ(circle.m_Radius.GetValue(), 100u);
    EXPECT_EQ(text.m_FontSize.GetValue(), 20u);
    // Only the hidden bit of the font weight's flags is checked; other flags may vary.
    EXPECT_EQ(text.m_FontWeight.GetFlags() & pqPROPERTY_HIDDEN, static_cast<wxUint32>(pqPROPERTY_HIDDEN));
    EXPECT_EQ(text.m_Name.GetFlags(), 0x240u);
    // The text's measured size is a hidden child element "Size".
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    // The text's measured size is written as a child element of "Object_Information", not as an
    // attribute, so it is missing from the list above.
    wxXmlNode* info = SaveOne(text, root);
    ASSERT_TRUE(info && info->GetChildren());
    EXPECT_EQ(info->GetChildren()->GetName(), wxT("Size"));
}

// Hit tests on unselected shapes, so only bodies can be hit and no grip is ever involved.
TEST_F(UndoFixture, BodyHitTests)
{
    auto rect = At<pqDrawObjectRectangle>(0, 0, false);
    auto line = At<pqDrawObjectLine>(0, 0, false);
    auto circle = At<pqDrawObjectCircel>(0, 0, false);
    auto text = At<pqDrawObjectText>(0, 0, false);
    // The text is hit by its measured width and font size, not its box, which is still 6 wide. The
    // cases fit half the width plus 10 along x, so 101 gives 60, and half the font size along y,
    // so 21 gives 10.5.
    text->m_TextWidth = 101;
    text->m_FontSize.SetValue(21);
    struct Case
    {
        pqCanvasObjectWithProperties* object;
        double x, y;
        bool hit;
    };
    // Rectangle: its 200 by 200 box, 100 either way. Line: within 20 of the 200-long segment, so
    // 115 past the middle is hit but 121 is not. Circle: within radius 100, so (70, 70), about 99
    // away, is hit and (71, 71), about 100.4 away, is not.
    const Case cases[] = {
        {rect.get(), 99, 99, true},    {rect.get(), 101, 0, false},  {rect.get(), 0, 101, false},
        {rect.get(), -99, -99, true},  {line.get(), 0, 19, true},    {line.get(), 115, 0, true},
        {line.get(), 0, 21, false},    {line.get(), 121, 0, false},  {circle.get(), 70, 70, true},
        {circle.get(), 71, 71, false}, {circle.get(), -100, 0, true}, {text.get(), 60, 9, true},
        {text.get(), 61, 0, false},    {text.get(), 0, 11, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->HitTest(c.x, c.y), c.hit) << c.object->GetClassInfo()->GetClassName() << " (" << c.x
                                                       << ", " << c.y << ")";
    // A turned rectangle: 200 wide along 45 degrees, 20 long.
    rect->m_RectLength.SetValue(20);
    // (60, 60) lies on the 45 degree axis about 85 from the centre, inside half the width of 100.
    // (60, -60) is about 85 off that axis, far beyond half the length of 10.
    rect->m_Rotation.SetValue(45);
    EXPECT_TRUE(rect->HitTest(60, 60));
    EXPECT_FALSE(rect->HitTest(60, -60));
    // An unselected shape never grabs a grip.
    EXPECT_FALSE(rect->m_ResizeGripHit);
    // Hit tests alone never touch the undo controller.
    EXPECT_EQ(m_Undo.GetUndoCount(), 0u);
}

TEST_F(UndoFixture, GripDragsReshapeAndRecordOneUndoStepAtTheFirstMove)
{
    struct Case
    {
        const char* what;
        std::function<pqDrawObject*()> make;
        double gripX, gripY;  // press
        double toX, toY;      // drag
        std::function<void(pqDrawObject*)> check;
        size_t recorded;  // rows in the undo step
    };
    // Rectangle corners sit at (±100, ±100), and a grip counts within 5 units, so (103, -98) takes
    // the top-right corner. Dragging it to (150, -50) with the centre kept gives a width of 2 ×
    // 150 and a length of 2 × 50.
    const Case cases[] = {
        {"rectangle resize", [] { return At<pqDrawObjectRectangle>(0, 0, true).release(); }, 103, -98, 150, -50,
         [](pqDrawObject* o) {
             auto* r = static_cast<pqDrawObjectRectangle*>(o);
             EXPECT_NEAR(r->m_RectWidth.GetValue(), 300, 1e-3);
             EXPECT_NEAR(r->m_RectLength.GetValue(), 100, 1e-3);
             EXPECT_EQ(r->m_Width, r->m_RectWidth.GetValue()) << "the box follows";
         },
         2},
        {"rectangle minimum", [] { return At<pqDrawObjectRectangle>(0, 0, true).release(); }, 100, -100, 2, 1,
         [](pqDrawObject* o) {
             auto* r = static_cast<pqDrawObjectRectangle*>(o);
             EXPECT_EQ(r->m_RectWidth.GetValue(), 5);
             EXPECT_EQ(r->m_RectLength.GetValue(), 5);
         },
         2},
        {"rectangle turn", [] { return At<pqDrawObjectRectangle>(0, 0, true).release(); }, -100, -100, 0, -80,
         [](pqDrawObject* o) { EXPECT_NEAR(static_cast<pqDrawObjectRectangle*>(o)->m_Rotation.GetValue(), 45, 1e-3); },
         1},
        {"line second end", [] { return At<pqDrawObjectLine>(0, 0, true).release(); }, 100, 0, 0, 100,
         [](pqDrawObject* o) {
             auto* l = static_cast<pqDrawObjectLine*>(o);
             EXPECT_NEAR(l->m_Position.GetValue(0), -50, 1e-3);
             EXPECT_NEAR(l->m_Position.GetValue(1), 50, 1e-3);
             EXPECT_NEAR(l->m_Rotation.GetValue(), 45, 1e-3);
             EXPECT_NEAR(l->m_LineLength.GetValue(), 141.42, 1e-2);
         },
         3},
        {"line shortest", [] { return At<pqDrawObjectLine>(0, 0, true).release(); }, 100, 0, -90, 0,
         [](pqDrawObject* o) {
             auto* l = static_cast<pqDrawObjectLine*>(o);
             EXPECT_NEAR(l->m_Position.GetValue(0), -95, 1e-3);
             EXPECT_NEAR(l->m_Rotation.GetValue(), 0, 1e-3);
             EXPECT_EQ(l->m_LineLength.GetValue(), 50);
         },
         3},
        {"line first end", [] { return At<pqDrawObjectLine>(0, 0, true).release(); }, -100, 2, 0, -100,
         [](pqDrawObject* o) {
             auto* l = static_cast<pqDrawObjectLine*>(o);
             EXPECT_NEAR(l->m_Rotation.GetValue(), 45, 1e-3);
             EXPECT_NEAR(l->m_Position.GetValue(0), 50, 1e-3);
             EXPECT_NEAR(l->m_Position.GetValue(1), -50, 1e-3);
         },
         3},
        {"circle radius", [] { return At<pqDrawObjectCircel>(0, 0, true).release(); }, 104, 0, 120.7, 30,
         [](pqDrawObject* o) {
             EXPECT_EQ(static_cast<pqDrawObjectCircel*>(o)->m_Radius.GetValue(), 120u);
             EXPECT_EQ(o->m_Width, 240);
         },
         1},
        {"circle minimum", [] { return At<pqDrawObjectCircel>(0, 0, true).release(); }, 100, 0, -50, 0,
         [](pqDrawObject* o) { EXPECT_EQ(static_cast<pqDrawObjectCircel*>(o)->m_Radius.GetValue(), 5u); }, 1},
        {"circle far away", [] { return At<pqDrawObjectCircel>(0, 0, true).release(); }, 100, 0, 1e20, 0,
         [](pqDrawObject* o) { EXPECT_EQ(static_cast<pqDrawObjectCircel*>(o)->m_Radius.GetValue(), 100000u); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each maker releases its object, so ownership passes to this unique_ptr.
        std::unique_ptr<pqDrawObject> o(c.make());
        // Every row is stored as a string, so the undo check below covers all rows, not only the
        // ones the case expects to change.
        std::vector<wxString> before;
        for (size_t i = 0; i < o->GetPropertyCount(); ++i)
            before.push_back(o->GetProperty(i)->GetValueAsString());
        const size_t steps = m_Undo.GetUndoCount();
        ASSERT_TRUE(o->HitTest(c.gripX, c.gripY));
        ASSERT_TRUE(o->m_ResizeGripHit);
        // The step is made at the first move, not at the press; a press without a move leaves the
        // undo list untouched.
        EXPECT_EQ(m_Undo.GetUndoCount(), steps) << "a press alone records nothing";
        EXPECT_TRUE(o->HitTest(5000, 5000)) << "a grip drag under way hits everywhere";
        // The first move goes to the press point itself, and the second move must join the same
        // step, as the count check after it requires.
        o->DragResizeTo(c.gripX, c.gripY);
        o->DragResizeTo(c.toX, c.toY);
        c.check(o.get());
        ASSERT_EQ(m_Undo.GetUndoCount(), steps + 1) << "one step per drag";
        EXPECT_EQ(NewestStepRows().size(), c.recorded);
        m_Undo.Undo();
        // A single Undo must return every row to its value before the press.
        for (size_t i = 0; i < o->GetPropertyCount(); ++i)
            EXPECT_EQ(o->GetProperty(i)->GetValueAsString(), before[i]) << o->GetProperty(i)->GetName();
    }
}

TEST_F(UndoFixture, UndefinedDragsChangeNothing)
{
    // The pointer on the centre of a rectangle, or both ends of a line together.
    auto rect = At<pqDrawObjectRectangle>(10, 10, true);
    // (110, -90) takes the top-right grip of a rectangle centred at (10, 10). Dragging it onto the
    // centre gives no defined size, so the sides stay at 200 and no step is recorded.
    ASSERT_TRUE(rect->HitTest(110, -90));
    rect->DragResizeTo(10, 10);
    EXPECT_EQ(rect->m_RectWidth.GetValue(), 200);
    EXPECT_EQ(rect->m_RectLength.GetValue(), 200);
    EXPECT_EQ(m_Undo.GetUndoCount(), 0u) << "nothing changed, nothing recorded";
    auto line = At<pqDrawObjectLine>(0, 0, true);
    ASSERT_TRUE(line->HitTest(100, 0));
    // The second end is dragged onto the first end (-100, 0), which leaves no direction, so both
    // the length and the centre stay as they were.
    line->DragResizeTo(-100, 0);
    EXPECT_EQ(line->m_LineLength.GetValue(), 200);
    EXPECT_EQ(line->m_Position.GetValue(0), 0);
    // A miss clears the grip.
    line->m_ResizeGripHit = false;
    EXPECT_FALSE(line->HitTest(500, 500));
    EXPECT_EQ(line->m_ResizeGrip, 0);
}

TEST(DrawObjectShapes, QuarterTurns)
{
    struct Case
    {
        double from, to;
    };
    // The turned value is the float fmod of rotation + 90, so a negative one keeps its sign: -400
    // gives -310. At 1e20, adding 90 in float changes nothing, and the check only requires a value
    // below 360.
    const Case floats[] = {{300, 30}, {-45, 45}, {270, 0}, {0, 90}, {-400, -310}, {1e20, std::fmod(1e20f + 90.0, 360.0)}};
    for (const Case& c : floats)
    {
        pqDrawObjectLine line;
        line.m_Rotation.SetValue(static_cast<float>(c.from));
        line.Rotate90();
        EXPECT_NEAR(line.m_Rotation.GetValue(), c.to, 1e-3) << c.from;
        pqDrawObjectRectangle rect;
        rect.m_Rotation.SetValue(static_cast<float>(c.from));
        rect.Rotate90();
        EXPECT_NEAR(rect.m_Rotation.GetValue(), c.to, 1e-3) << c.from;
        EXPECT_LT(rect.m_Rotation.GetValue(), 360);
    }
    // The text's whole-degree rotation is turned without overflowing. For INT_MAX, the expected
    // value is computed in double from 2147483737 mod 360.
    const Case ints[] = {{300, 30}, {270, 0}, {-90, 0}, {2147483647, std::fmod(2147483647.0 + 90, 360)}};
    for (const Case& c : ints)
    {
        pqDrawObjectText text;
        text.m_Rotation.SetValue(static_cast<std::int32_t>(c.from));
        text.Rotate90();
        EXPECT_EQ(text.m_Rotation.GetValue(), static_cast<std::int32_t>(c.to)) << c.from;
    }
    pqDrawObjectCircel circle;
    circle.Rotate90();
    // A quarter turn of a circle leaves its radius alone.
    EXPECT_EQ(circle.m_Radius.GetValue(), 100u);
    // The line's box holds its absolute extents whatever its rotation.
    pqDrawObjectLine line;
    line.m_Rotation.SetValue(135);
    line.UpdateSize();
    // At 135 degrees, each side of the box is |cos 135°| × 200 ≈ 141.42, the line's absolute
    // extent.
    EXPECT_NEAR(line.m_Width, 141.42, 1e-2);
    EXPECT_NEAR(line.m_Height, 141.42, 1e-2);
}

TEST_F(UndoFixture, GridEditsRecomputeTheBox)
{
    pqDrawObjectRectangle rect;
    rect.m_RectWidth.SetValue(80);
    // The box is recomputed only for the row name passed to OnPropertyChanged, so the test calls
    // it by hand after setting each value.
    rect.OnPropertyChanged(wxT("Object_InformationWidth"));
    EXPECT_EQ(rect.m_Width, 80);
    rect.m_Rotation.SetValue(30);
    rect.m_RectLength.SetValue(40);
    rect.OnPropertyChanged(wxT("Object_InformationRotation"));
    // The length was changed too, yet a rotation edit leaves the box at its old 200.
    EXPECT_EQ(rect.m_Height, 200) << "rotation does not resize";
    pqDrawObjectCircel circle;
    circle.m_Radius.SetValue(30);
    circle.OnPropertyChanged(wxT("Object_InformationRadius"));
    EXPECT_EQ(circle.m_Width, 60);
}

TEST_F(UndoFixture, TextMeasuresItsBoxWhenDrawnAndSelectedShapesDrawGrey)
{
    wxBitmap bitmap(900, 500, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    ASSERT_TRUE(gc);
    auto draw = [&](pqCanvasObjectWithProperties& o) {
        gc->PushState();
        o.DrawObjectAt(gc.get(), true, 1);
        gc->PopState();
    };

    pqDrawObjectText text;
    text.UpdateSize();
    // Before any drawing the measured width is 0. By the rule in BodyHitTests, the hit box then
    // reaches 10 along x and half of font size 20 along y.
    EXPECT_EQ(text.m_Width, 6) << "smallest box before the first drawing";
    EXPECT_EQ(text.m_TextSize.GetValue(0), 0);
    EXPECT_TRUE(text.HitTest(10, -10));
    EXPECT_FALSE(text.HitTest(11, 0));
    text.SetPosition(false, 750, 125);
    // Drawing measures the text and writes the result into m_TextWidth, m_TextHeight, the box and
    // the saved m_TextSize at once.
    draw(text);
    EXPECT_GT(text.m_TextWidth, 40);
    EXPECT_GT(text.m_TextHeight, 10);
    EXPECT_EQ(text.m_Width, static_cast<float>(text.m_TextWidth));
    EXPECT_EQ(text.m_Height, static_cast<float>(text.m_TextHeight));
    EXPECT_EQ(text.m_TextSize.GetValue(0), static_cast<float>(text.m_TextWidth));
    EXPECT_EQ(text.m_TextSize.GetValue(1), static_cast<float>(text.m_TextHeight));
    const double narrow = text.m_TextWidth;
    text.m_FontSize.SetValue(40);
    draw(text);
    EXPECT_GT(text.m_TextWidth, narrow * 1.5) << "a bigger font measures wider";
    text.m_FontSize.SetValue(20);
    // The area is painted white so that only the last drawing, at font size 20, is scanned for its
    // centre.
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(*wxWHITE_BRUSH);
    gc->DrawRectangle(0, 0, 900, 500);
    draw(text);
    // Centred on its position at once, though its box was measured anew.
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    const wxImage drawn = bitmap.ConvertToImage();
    // Dark pixels, with red below 128, in rows 100 to 149 mark the text. The midpoint of the
    // leftmost and rightmost one must lie within 3 of x = 750.
    int left = 900, right = -1;
    for (int x = 0; x < 900; ++x)
        for (int y = 100; y < 150; ++y)
            if (drawn.GetRed(x, y) < 128)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) / 2.0, 750, 3);
    // The bitmap is selected again with a new context, keeping the text drawn so far.
    dc.SelectObject(bitmap);
    gc.reset(wxGraphicsContext::Create(dc));

    // Each shape unselected on the top row, selected (grey, red marks) below.
    pqDrawObjectLine line;
    line.m_Rotation.SetValue(30);
    pqDrawObjectRectangle rect;
    rect.m_FillColor.SetColour(wxColour(120, 160, 255));
    rect.m_LineWeight.SetValue(4);
    rect.m_RectWidth.SetValue(150);
    rect.m_RectLength.SetValue(150);
    rect.m_RoundingRadius.SetValue(12);
    pqDrawObjectCircel circle;
    circle.m_FillColor.SetColour(wxColour(255, 220, 120));
    circle.m_Radius.SetValue(75);
    pqDrawObjectText selectedText;
    selectedText.SetSelected(true, false);
    selectedText.SetPosition(false, 750, 375);
    pqDrawObject* shapes[] = {&line, &rect, &circle};
    // Shapes go in columns at x = 110, 300 and 490; row 0 is at y = 125 unselected and row 1 at y
    // = 375 selected.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i)
        {
            shapes[i]->SetSelected(row == 1, false);
            shapes[i]->SetPosition(false, 110 + 190 * i, 125 + 250 * row);
            shapes[i]->UpdateSize();
            draw(*shapes[i]);
        }
    draw(selectedText);
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    // The PNG handler must be registered before SaveFile can write one.
    wxInitAllImageHandlers();
    if (const char* dir = getenv("SHAPES_PNG"))
        image.SaveFile(wxString(dir) + wxT("/shapes.png"), wxBITMAP_TYPE_PNG);
    // The selected 150-wide rectangle at (300, 375) has its left edge at 225 and its top-left
    // corner at (225, 300). Just outside that corner, the red turning mark is checked at (220,
    // 300).
    auto at = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // The selected rectangle: centre (300, 375), left edge at x = 225, turning
    // grip on the top-left corner (225, 300).
    EXPECT_EQ(at(225, 375), wxColour(200, 200, 200));
    EXPECT_EQ(at(225, 125), *wxBLACK) << "unselected: its own colour";
    EXPECT_EQ(at(330, 400), wxColour(120, 160, 255)) << "filled";
    EXPECT_EQ(image.GetRed(220, 300), 255);
    EXPECT_LT(image.GetGreen(220, 300), 80);
}

TEST(DrawObjectTextFile, TextReadFromAFileHasItsSavedBoxBeforeItIsDrawn)
{
    // A long text whose centre lies just outside the view must still touch
    // the view, or the cull never lets it be drawn (and measured).
    pqPool pool(100);
    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    {
        // As a program that drew the text saved it.
        pqDrawObjectText saved;
        saved.m_Name.SetValue(wxT("A long line of text"));
        saved.SetPosition(false, -700, 0);
        // The saved size of 1200 by 40 is set by hand, so the text is saved as if it had been
        // measured.
        saved.m_TextSize.SetValue(0, 1200);
        saved.m_TextSize.SetValue(1, 40);
        saved.SaveToXml(&section);
    }
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(section));
    // The section is read back from a document whose root copies it.
    pqDrawObject::CreateFromXml(doc.GetRoot(), &pool, nullptr);
    ASSERT_EQ(pool.GetCount(), 1u);
    auto* text = dynamic_cast<pqDrawObjectText*>(pool.GetList()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_TextSize.GetValue(0), 1200.0f) << "the load threw the saved size away";
    // The loaded box comes from the saved size. Without it, the box would be the 6 by 6 of an
    // unmeasured text.
    EXPECT_EQ(text->m_Width, 1200.0f);
    EXPECT_EQ(text->m_Height, 40.0f);
    // The text spans x from -1300 to -100. Its centre at -700 is outside the view from -400 to
    // 400, but its right part reaches into it.
    EXPECT_TRUE(text->IsInRect(wxRect(-400, -200, 800, 400), true));
    pool.Clear(true, true);
}
