// The connection drawing object with the show's own fixtures, network items
// and universes: its keys, how keys find their objects, the "ConnectedItems"
// element, chain and star lines, and keys that outlive their objects.
#include "CanvasShow.h"

#include "Library/Canvas/DrawObjectShapes.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

namespace
{
using tbtest::CanvasShow;

// Copies the keys the connection keeps, in their order. This includes keys that found no object,
// so tests can tell kept keys from joined objects.
std::vector<wxString> Keys(const pqDrawObjectConnection& c)
{
    return std::vector<wxString>(c.GetItems().begin(), c.GetItems().end());
}

// Copies the objects the keys currently resolve to, in key order, so EXPECT_EQ can compare them as
// a vector.
std::vector<pqObjectWithProperties*> Connected(const pqDrawObjectConnection& c)
{
    std::vector<pqObjectWithProperties*> list;
    for (pqObjectWithProperties* o : c.GetConnectedObjects())
        list.push_back(o);
    return list;
}

// Wraps the given objects in a pool list in the given order, which is the form BuildFromObjects
// takes.
pqObjectWithPropertiesPool ListOf(std::initializer_list<pqObjectWithProperties*> objects)
{
    pqObjectWithPropertiesPool list;
    for (pqObjectWithProperties* o : objects)
        list.Append(o);
    return list;
}

// Draws the connection on white and answers the picture.
wxImage Draw(pqDrawObjectConnection& c)
{
    wxBitmap bitmap(400, 400, 24);
    {
        // The DC lives in its own scope so it lets go of the bitmap before ConvertToImage reads
        // it; converting while the bitmap is still selected into a memory DC is not supported by
        // wxWidgets.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        // Without antialiasing, line pixels carry the exact colour that Inked compares against,
        // with no blended edges.
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        gc->PushState();
        c.DrawObjectAt(gc.get(), true, 1);
        gc->PopState();
    }
    return bitmap.ConvertToImage();
}

// Looks at the 3x3 pixels around (x, y) for an exact colour match, so a line drawn one pixel off
// still counts. The caller must keep (x, y) at least one pixel inside the image.
bool Inked(const wxImage& image, int x, int y, const wxColour& colour)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.GetRed(x + dx, y + dy) == colour.Red() && image.GetGreen(x + dx, y + dy) == colour.Green() &&
                image.GetBlue(x + dx, y + dy) == colour.Blue())
                return true;
    return false;
}
}  // namespace

// Fixtures key as F plus ID, network items as N plus address, and universes as U plus a letter for
// the type (S, A, N for types 0, 1, 2) plus ID. Any other drawing gets an empty key.
TEST_F(CanvasShow, KeysOfTheThreeKindsInTheirOrderOtherKindsSkipped)
{
    tbFixture* fixture = AddFixture(12, 100, 150);
    tbUniverse* sacn = AddUniverseAt(0, 1, 0, 0);
    tbNetworkItem* item = AddItem(wxT("10.0.0.5"), 0, 0);
    tbUniverse* artnet = AddUniverseAt(1, 3, 0, 0);
    tbUniverse* orbalis = AddUniverseAt(2, 7, 0, 0);
    pqDrawObjectRectangle rectangle;
    struct Case
    {
        pqObjectWithProperties* object;
        const wxChar* key;
    };
    const Case cases[] = {{fixture, wxT("F12")},       {sacn, wxT("US1")},    {item, wxT("N10.0.0.5")},
                          {&rectangle, wxT("")},       {artnet, wxT("UA3")},  {orbalis, wxT("UN7")}};
    for (const Case& c : cases)
        EXPECT_EQ(pqDrawObjectConnection::MakeKey(c.object), c.key);

    pqDrawObjectConnection connection;
    // The rectangle, with its empty key, is dropped, and the other five keep their order. The
    // connection then takes its position from the fixture at (100, 150), the first object.
    connection.BuildFromObjects(ListOf({fixture, sacn, item, &rectangle, artnet, orbalis}));
    EXPECT_EQ(Keys(connection),
              (std::vector<wxString>{wxT("F12"), wxT("US1"), wxT("N10.0.0.5"), wxT("UA3"), wxT("UN7")}));
    EXPECT_EQ(Connected(connection),
              (std::vector<pqObjectWithProperties*>{fixture, sacn, item, artnet, orbalis}));
    EXPECT_EQ(connection.GetFirstObject(), fixture);
    EXPECT_EQ(connection.m_Position.GetValue(0), 100) << "placed on its first object";
    EXPECT_EQ(connection.m_Position.GetValue(1), 150);
    EXPECT_FALSE(connection.HitTest(100, 150)) << "never hit by pointing";
}

TEST_F(CanvasShow, KeysFindTheirObjectsAndUnfoundKeysStay)
{
    tbFixture* fixture = AddFixture(12, 0, 0);
    tbNetworkItem* item = AddItem(wxT("10.0.0.5"), 0, 0);
    tbUniverse* sacn = AddUniverseAt(0, 1, 0, 0);
    tbUniverse* artnet = AddUniverseAt(1, 3, 0, 0);
    tbUniverse* orbalis = AddUniverseAt(2, 7, 0, 0);
    struct Case
    {
        const wxChar* key;
        pqObjectWithProperties* found;
    };
    const Case cases[] = {
        {wxT("F12"), fixture},  {wxT("F012"), fixture},      {wxT("F 12"), fixture},   {wxT("F13"), nullptr},
        {wxT("N10.0.0.5"), item}, {wxT("N10.0.0.05"), nullptr}, {wxT("US1"), sacn},     {wxT("UA3"), artnet},
        {wxT("UN7"), orbalis},  {wxT("UA1"), nullptr},        {wxT("US3"), nullptr},    {wxT("UX5"), nullptr},
        {wxT("U"), nullptr},    {wxT("Q12"), nullptr},        {wxT("f12"), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.key).ToStdString());
        pqDrawObjectConnection connection;
        wxArrayString keys;
        keys.Add(c.key);
        // Each key is resolved on its own, fresh connection, so a case cannot see objects left
        // joined by an earlier one.
        connection.ResolveItems(keys);
        EXPECT_EQ(Keys(connection), std::vector<wxString>{c.key}) << "the key is kept either way";
        if (c.found)
            EXPECT_EQ(Connected(connection), std::vector<pqObjectWithProperties*>{c.found});
        else
            EXPECT_TRUE(Connected(connection).empty());
    }
}

TEST_F(CanvasShow, ConnectedItemsElementRoundTrip)
{
    tbFixture* fixture = AddFixture(12, 10, 20);
    tbUniverse* sacn = AddUniverseAt(0, 1, 300, 20);
    pqDrawObjectConnection connection;
    connection.BuildFromObjects(ListOf({fixture, sacn}));

    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    // SaveToXml appends one element under the root, so its children are the connection's own
    // sections.
    connection.SaveToXml(&root);
    wxXmlNode* element = root.GetChildren();
    ASSERT_TRUE(element);
    std::vector<wxString> children;
    wxXmlNode* items = nullptr;
    for (wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
    {
        children.push_back(c->GetName());
        if (c->GetName() == wxT("ConnectedItems"))
            items = c;
    }
    EXPECT_EQ(children, (std::vector<wxString>{wxT("Generic"), wxT("Plan_view"), wxT("Object_Information"),
                                               wxT("ConnectedItems")}));
    ASSERT_TRUE(items);
    std::vector<wxString> saved;
    for (wxXmlNode* c = items->GetChildren(); c; c = c->GetNext())
    {
        EXPECT_EQ(c->GetName(), wxT("Connection"));
        saved.push_back(c->GetAttribute(wxT("Item"), wxEmptyString));
    }
    EXPECT_EQ(saved, (std::vector<wxString>{wxT("F12"), wxT("US1")}));

    pqPool pool;
    // The copy is rebuilt into a separate pool but still finds the fixture and universe in the
    // show's pool, and it takes its position from the fixture at x = 10.
    pqDrawObject::CreateFromXml(&root, &pool, g_PropertyGrid);
    ASSERT_EQ(pool.GetCount(), 1u);
    auto* read = dynamic_cast<pqDrawObjectConnection*>(pool.GetList()[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(Keys(*read), saved);
    EXPECT_EQ(Connected(*read), (std::vector<pqObjectWithProperties*>{fixture, sacn}));
    EXPECT_EQ(read->m_Position.GetValue(0), 10);
    pool.Clear(false, true);

    // No keys: no element at all.
    pqDrawObjectConnection empty;
    // A connection with no keys writes no ConnectedItems element.
    wxXmlNode emptyRoot(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    empty.SaveToXml(&emptyRoot);
    for (wxXmlNode* c = emptyRoot.GetChildren()->GetChildren(); c; c = c->GetNext())
        EXPECT_NE(c->GetName(), wxT("ConnectedItems"));

    // Items without a key are passed over; any element name is taken.
    wxXmlNode* extra = new wxXmlNode(items, wxXML_ELEMENT_NODE, wxT("Other"));
    extra->AddAttribute(wxT("Item"), wxT("UA3"));
    new wxXmlNode(items, wxXML_ELEMENT_NODE, wxT("Connection"));
    pqDrawObjectConnection more;
    more.LoadFromXml(element);
    EXPECT_EQ(Keys(more), (std::vector<wxString>{wxT("UA3"), wxT("F12"), wxT("US1")}));
}

TEST_F(CanvasShow, KeysReadBeforeTheirObjectsAreKeptAndFoundLater)
{
    // The root outlives the inner scope, so the saved XML survives the objects it names.
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    {
        tbFixture* fixture = AddFixture(4, 100, 100);
        tbUniverse* artnet = AddUniverseAt(1, 2, 300, 100);
        pqDrawObjectConnection connection;
        connection.BuildFromObjects(ListOf({fixture, artnet}));
        connection.SaveToXml(&root);
        // Emptying the show means the read-back below finds none of its keys.
        g_Pool->Clear(true, true);
    }
    pqPool drawings;
    pqDrawObject::CreateFromXml(&root, &drawings, nullptr);
    auto* read = dynamic_cast<pqDrawObjectConnection*>(drawings.GetList()[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(Keys(*read), (std::vector<wxString>{wxT("F4"), wxT("UA2")}));
    EXPECT_TRUE(Connected(*read).empty());

    // The objects arrive afterwards: the next drawing joins them.
    tbFixture* fixture = AddFixture(4, 100, 100);
    AddUniverseAt(1, 2, 300, 100);
    Draw(*read);
    EXPECT_EQ(read->m_LinesDrawn, 1);
    EXPECT_EQ(read->GetFirstObject(), fixture);

    // A deleted fixture leaves the lines but not the keys.
    g_Pool->Remove(fixture, true, false, true);
    Draw(*read);
    EXPECT_EQ(read->m_LinesDrawn, 0);
    EXPECT_EQ(Keys(*read), (std::vector<wxString>{wxT("F4"), wxT("UA2")}));
    wxXmlNode again(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    read->SaveToXml(&again);
    bool listed = false;
    for (wxXmlNode* c = again.GetChildren()->GetChildren(); c; c = c->GetNext())
        listed = listed || c->GetName() == wxT("ConnectedItems");
    EXPECT_TRUE(listed) << "a save still lists both keys";
    drawings.Clear(false, true);
}

TEST_F(CanvasShow, ChainAndStarLinesFollowTheObjects)
{
    // At (100,100), (300,100) and (300,300), the chain's midpoints are (200,100) and (300,200),
    // and the diagonal first-to-third midpoint is (200,200), so each pixel probe shows which pairs
    // are joined.
    tbFixture* first = AddFixture(1, 100, 100);
    tbFixture* second = AddFixture(2, 300, 100);
    tbFixture* third = AddFixture(3, 300, 300);
    const wxColour blue(0, 0, 255);
    pqDrawObjectConnection connection;
    connection.m_Color.SetColour(blue);
    connection.BuildFromObjects(ListOf({first, second, third}));

    // Chain: first to second, second to third.
    wxImage image = Draw(connection);
    EXPECT_EQ(connection.m_LinesDrawn, 2);
    EXPECT_TRUE(Inked(image, 200, 100, blue));
    EXPECT_TRUE(Inked(image, 300, 200, blue));
    EXPECT_FALSE(Inked(image, 200, 200, blue));

    // Star: first to second, first to third.
    connection.m_StartConnection.SetValue(true);
    image = Draw(connection);
    EXPECT_EQ(connection.m_LinesDrawn, 2);
    EXPECT_TRUE(Inked(image, 200, 100, blue));
    EXPECT_TRUE(Inked(image, 200, 200, blue));
    EXPECT_FALSE(Inked(image, 300, 200, blue));

    // Selected: light grey.
    connection.SetSelected(true, false);
    image = Draw(connection);
    // The star layout is still in effect, so the diagonal at (200,200) is where the grey appears.
    EXPECT_TRUE(Inked(image, 200, 200, wxColour(200, 200, 200)));
    connection.SetSelected(false, false);

    // Moving the first object moves the connection at the next drawing.
    first->SetPosition(false, 100, 300);
    image = Draw(connection);
    EXPECT_EQ(connection.m_Position.GetValue(1), 300);
    EXPECT_TRUE(Inked(image, 200, 300, blue));

    // An object whose ID changed drops out of the lines; its key stays.
    second->m_Id.SetValue(20);
    Draw(connection);
    EXPECT_EQ(connection.m_LinesDrawn, 1);
    EXPECT_EQ(Keys(connection), (std::vector<wxString>{wxT("F1"), wxT("F2"), wxT("F3")}));
    // Its old ID back, or a new fixture under the third key, joins again.
    second->m_Id.SetValue(2);
    Draw(connection);
    EXPECT_EQ(connection.m_LinesDrawn, 2);
    g_Pool->Remove(third, true, false, true);
    // The replacement is found under key F3 even though it is a different object at a different
    // place, and it takes the last slot among the connected objects.
    tbFixture* replacement = AddFixture(3, 100, 100);
    Draw(connection);
    EXPECT_EQ(connection.m_LinesDrawn, 2);
    EXPECT_EQ(Connected(connection).back(), replacement);

    // One connected object draws nothing.
    pqDrawObjectConnection single;
    single.BuildFromObjects(ListOf({replacement}));
    Draw(single);
    EXPECT_EQ(single.m_LinesDrawn, 0);
}

// A key whose object is gone must not cost a walk over a large show in every
// frame: while the pool neither gains nor loses objects, each drawing looks
// through a slice of it, so an object renumbered to the key still joins.
TEST_F(CanvasShow, AMissingKeyIsLookedForASliceOfTheShowPerDrawing)
{
    tbFixture* first = AddFixture(1, 100, 100);
    AddFixture(2, 300, 100);
    tbFixture* gone = AddFixture(3, 300, 300);
    pqDrawObjectConnection connection;
    connection.BuildFromObjects(ListOf({first, gone}));
    // The connection keeps first and gone, but gone is removed, so only one object resolves and no
    // line is drawn. The 2,500 fixtures added afterwards put the pool at 2,502 objects.
    g_Pool->Remove(gone, true, false, true);
    std::vector<tbFixture*> others;
    for (unsigned i = 0; i < 2500; ++i)
        others.push_back(AddFixture(1000 + i, 10, 10));
    Draw(connection);
    EXPECT_EQ(connection.m_LinesDrawn, 0);

    // The last object of the pool takes the missing key: the slices reach it
    // within the drawings a walk over 2,500 objects needs, not at once.
    others.back()->m_Id.SetValue(3);
    int drawings = 0;
    while (connection.m_LinesDrawn == 0 && drawings < 10)
    {
        Draw(connection);
        ++drawings;
    }
    EXPECT_EQ(connection.m_LinesDrawn, 1);
    EXPECT_GE(drawings, 2) << "one drawing walked the whole show";
    EXPECT_LE(drawings, 4);
    EXPECT_EQ(Connected(connection).back(), others.back());
}

TEST_F(CanvasShow, ConnectSelectionTakesTheGridsObjectsInSelectionOrder)
{
    tbUniverse* universe = AddUniverseAt(0, 5, 400, 40);
    tbFixture* fixture = AddFixture(9, 40, 40);
    // This unselected item must not appear among the keys.
    AddItem(wxT("2.0.0.1"), 0, 0);  // not selected
    fixture->SetSelected(true, true, 8);
    universe->SetSelected(true, true, 8 | 1);
    pqDrawObjectConnection connection;
    connection.SetOwner(g_PropertyGrid);
    // The connection reads the selection from the grid it is owned by. Keys follow the selection
    // order (fixture, then universe) rather than the pool order, in which the universe was added
    // first. The x of 40 shows it sits on the fixture, not on the universe at x = 400.
    connection.ConnectSelection();
    EXPECT_EQ(Keys(connection), (std::vector<wxString>{wxT("F9"), wxT("US5")}));
    EXPECT_EQ(connection.m_Position.GetValue(0), 40) << "on the fixture, selected first";
}
