/*
 * Tests the universe registry: creating and finding universes by ID and type, the pool and live
 * universe list kept in step through posted pool notices, and loading and saving universe sections
 * as XML. It also covers fixture users, property changes on a type edit, and numbered or lettered
 * copies. The last tests check that the lookup index used inside a LookupScope gives the same
 * answers as walking the list. Tests share the global g_Pool and g_UniverseList and call
 * tbtest::PumpEvents wherever a result waits on a posted event.
 */
#include "UniverseFixture.h"

#include "common/Socket/SocketEvents.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <functional>
#include <thread>

using tbtest::UniverseShow;

namespace
{
// An empty subclass that gives these tests their own suite name over the UniverseShow fixture.
class UniverseRegistry : public UniverseShow
{
};

// Records the events an object sends.
class Listener : public wxEvtHandler
{
public:
    // Counts users-changed events and logs the code of each pool-changed event, so a test can
    // check how many notices one call sends.
    Listener()
    {
        Bind(tbEVT_UNIVERSE_USERS_CHANGED, [this](wxCommandEvent&) { ++m_UsersChanged; });
        Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) { m_PoolCodes.push_back(e.GetInt()); });
    }
    int m_UsersChanged = 0;
    std::vector<int> m_PoolCodes;
};

// The returned root is owned by doc, so doc must outlive every use of the node; a parse failure is
// reported as a test failure but still returns whatever root doc holds.
wxXmlNode* ParseSection(const char* xml, wxXmlDocument& doc)
{
    wxStringInputStream in(wxString::FromUTF8(xml));
    EXPECT_TRUE(doc.Load(in));
    return doc.GetRoot();
}
}  // namespace

TEST_F(UniverseRegistry, CreationLimitsPerType)
{
    // Each row is an ID, a type, and whether FindOrCreate should make it: type 0 takes 1 to 63999,
    // type 1 takes 0 to 65535, type 2 takes 1 to 128, and type 3 and negatives are refused. That
    // leaves five universes made.
    struct Case
    {
        int id, type;
        bool made;
    } cases[] = {
        {0, 0, false},     {63999, 0, true},  {64000, 0, false}, {0, 1, true},     {65534, 1, true},
        {65535, 1, false}, {0, 2, false},     {1, 2, true},      {128, 2, true},   {129, 2, false},
        {5, 3, false},     {-1, 1, false},    {5, -1, false},    {-7, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "id " << c.id << " type " << c.type);
        tbUniverse* u = tbUniverse::FindOrCreate(c.id, c.type);
        EXPECT_EQ(u != nullptr, c.made);
        if (!u)
            continue;
        EXPECT_EQ(u->GetId(), c.id);
        EXPECT_EQ(u->GetType(), c.type);
        EXPECT_EQ(u->GetUniverseName(), tbUniverse::MakeDefaultName(c.type, c.id));
        // A second call with the same pair must return the same pointer rather than add a
        // duplicate.
        EXPECT_EQ(tbUniverse::FindOrCreate(c.id, c.type), u);  // found, not made twice
        EXPECT_EQ(tbUniverse::FindInPool(c.id, c.type), u);
    }
    // The pool's notification is posted; the live list holds each universe once.
    tbtest::PumpEvents();
    // The live list is filled only once the posted pool notice is handled, which is why events are
    // pumped first.
    EXPECT_EQ(g_UniverseList->GetList().GetCount(), g_Pool->GetCount());
    // Five rows of the table are made: 63999/0, 0/1, 65534/1, 1/2 and 128/2.
    EXPECT_EQ(g_Pool->GetCount(), 5u);
    // What is made is what the ID's range keeps, so a show file holds it.
    for (pqObjectWithProperties* o : g_Pool->GetList())
        EXPECT_TRUE(static_cast<tbUniverse*>(o)->ApplyIdRange()) << static_cast<tbUniverse*>(o)->GetKey();
}

// Whatever happens between creation and delivery, the notice's client data must be the universe
// that holds the key when the event is handled, or nothing if none does.
TEST_F(UniverseRegistry, TheQueuedNoticeOfANewUniverseFindsItByItsKey)
{
    // A pool listener that reads what it is told of, as the lists do.
    struct Reader : wxEvtHandler
    {
        Reader()
        {
            Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) {
                if (e.GetInt() == pqPOOL_OBJECT_ADDED)
                    heard.push_back(static_cast<pqObjectWithProperties*>(e.GetClientData())->GetValueText(wxT("GenericName")));
            });
        }
        std::vector<wxString> heard;
    } reader;
    struct Case
    {
        const char* what;
        std::function<void(tbUniverse*)> meanwhile;
        std::vector<wxString> heard;
    } cases[] = {
        {"kept", [](tbUniverse*) {}, {wxT("05 Art-Net")}},
        {"deleted before the notice", [](tbUniverse* u) { g_Pool->Remove(u, true, false, true); }, {}},
        {"deleted and another made under its key",
         [this](tbUniverse* u) {
             g_Pool->Remove(u, true, false, true);
             Add(tbUNIVERSE_ARTNET, 5, wxT("Other"));
         },
         {wxT("Other")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Re-registering the reader and clearing it leaves only the notices delivered by the pump
        // in heard.
        g_Pool->AddReference(&reader);
        reader.heard.clear();
        tbUniverse* u = tbUniverse::FindOrCreate(5, tbUNIVERSE_ARTNET);
        ASSERT_NE(u, nullptr);
        c.meanwhile(u);
        g_Pool->RemoveReference(&reader);  // the notices the test makes itself are not counted
        g_Pool->AddReference(&reader);
        reader.heard.clear();
        tbtest::PumpEvents();
        EXPECT_EQ(reader.heard, c.heard);
        g_Pool->RemoveReference(&reader);
        // Emptying the pool and pumping leaves no universe and no queued notice behind for the
        // next case.
        g_Pool->Clear(true, true);
        tbtest::PumpEvents();
    }
}

// Off the main thread, FindOrCreate still finds an existing universe, but returns null instead of
// making a new one, so the pool stays at one.
TEST_F(UniverseRegistry, WorkerThreadAsksTheMainFrameInsteadOfCreating)
{
    tbUniverse* known = Add(tbUNIVERSE_ARTNET, 4);
    tbUniverse* found = nullptr;
    // Set to a non-null value so that the null check proves the worker really wrote the result.
    tbUniverse* made = known;
    std::thread worker([&] {
        found = tbUniverse::FindOrCreate(4, tbUNIVERSE_ARTNET);
        made = tbUniverse::FindOrCreate(5, tbUNIVERSE_ARTNET);
    });
    worker.join();
    EXPECT_EQ(found, known);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(g_Pool->GetCount(), 1u);
}

TEST_F(UniverseRegistry, LoadKeepsTheSavedRangesAndDropsTheRest)
{
    wxXmlDocument doc;
    // Of these entries only Orb, Top and Last are in range for their type; out-of-range IDs, type
    // 7 and the lower-case element name are all dropped.
    wxXmlNode* section = ParseSection(
        "<Universes>"
        "<Universe><Generic ID='128' Name='Orb' Universe_Type='2'/></Universe>"
        "<Universe><Generic ID='65535' Name='Top' Universe_Type='1'/></Universe>"
        "<Universe><Generic ID='0' Name='Zero' Universe_Type='0'/></Universe>"
        "<Universe><Generic ID='129' Name='Far' Universe_Type='2'/></Universe>"
        "<Universe><Generic ID='65536' Name='Past' Universe_Type='1'/></Universe>"
        "<Universe><Generic ID='64000' Name='High' Universe_Type='0'/></Universe>"
        "<Universe><Generic ID='3' Name='Odd' Universe_Type='7'/></Universe>"
        "<universe><Generic ID='3' Name='Case' Universe_Type='1'/></universe>"
        "<Universe><Generic ID='63999' Name='Last' Universe_Type='0'/>"
        "<Muliple_Senders Expected_Senders='0'/></Universe>"
        "</Universes>",
        doc);
    tbUniverse::LoadUniverses(section);
    ASSERT_EQ(g_Pool->GetCount(), 3u);
    EXPECT_EQ(tbUniverse::FindInPool(128, 2)->GetUniverseName(), wxT("Orb"));
    EXPECT_EQ(tbUniverse::FindInPool(65535, 1)->GetUniverseName(), wxT("Top"));
    tbUniverse* last = tbUniverse::FindInPool(63999, 0);
    ASSERT_NE(last, nullptr);
    // A saved sender count of 0 on this type-0 (sACN) universe loads as 1, and the row stays
    // visible because the type is sACN.
    EXPECT_EQ(last->m_ExpectedSenders.GetValue(), 1u);  // 0 senders makes no sense for sACN
    EXPECT_FALSE(last->m_ExpectedSenders.HasFlag(pqPROPERTY_HIDDEN));
    // Loading also rebuilds the live list to match the three loaded universes.
    EXPECT_EQ(g_UniverseList->GetList().GetCount(), 3u);  // rebuilt
}

// The ampersand, quotes and angle brackets check that names and locations survive XML escaping.
TEST_F(UniverseRegistry, SaveAndLoadRoundTrip)
{
    tbUniverse* a = Add(tbUNIVERSE_SACN, 12, wxT("Front & \"Back\""));
    a->m_Location.SetValue(wxT("FOH <rack>"));
    a->m_ExpectedSenders.SetValue(3);
    a->m_EnableLogging.SetValue(false);
    a->m_MinimumLogTime.SetValue(60);
    a->m_UniverseColour.SetColour(wxColour(1, 2, 3));
    a->m_Colour.SetColour(wxColour(4, 5, 6));
    a->m_Info.SetValue(wxT("24 Channels, 40 Fps"));
    tbUniverse* b = Add(tbUNIVERSE_ARTNET, 0x1F, wxT("Rig"));
    Add(tbUNIVERSE_ORBALIS, 128);

    wxXmlDocument doc;
    // SetRoot hands the node to doc, which frees it.
    wxXmlNode* section = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Universes"));
    doc.SetRoot(section);
    tbUniverse::SaveUniverses(section, g_Pool->GetList());
    wxStringOutputStream out;
    ASSERT_TRUE(doc.Save(out));
    const wxString xml = out.GetString();
    // Info and Sender are not written, while the sender and logging sections are.
    EXPECT_EQ(xml.Find(wxT("Info=")), wxNOT_FOUND);
    EXPECT_EQ(xml.Find(wxT("Sender=")), wxNOT_FOUND);
    EXPECT_NE(xml.Find(wxT("<Muliple_Senders")), wxNOT_FOUND);
    EXPECT_NE(xml.Find(wxT("<Universe_Logging")), wxNOT_FOUND);

    // Into a fresh show.
    std::vector<wxString> before;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        before.push_back(o->GetValueText(wxT("GenericName")));
    // Emptying the pool first means every universe found afterwards comes from the XML alone.
    g_Pool->Clear(true, true);
    wxXmlDocument again;
    wxStringInputStream in(xml);
    ASSERT_TRUE(again.Load(in));
    tbUniverse::LoadUniverses(again.GetRoot());
    ASSERT_EQ(g_Pool->GetCount(), 3u);
    // The loaded universes come back in their saved order.
    size_t i = 0;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        EXPECT_EQ(o->GetValueText(wxT("GenericName")), before[i++]);
    tbUniverse* a2 = tbUniverse::FindInPool(12, 0);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->GetUniverseName(), wxT("Front & \"Back\""));
    EXPECT_EQ(a2->m_Location.GetValue(), wxT("FOH <rack>"));
    EXPECT_EQ(a2->m_ExpectedSenders.GetValue(), 3u);
    EXPECT_FALSE(a2->m_EnableLogging.GetValue());
    EXPECT_EQ(a2->m_MinimumLogTime.GetValue(), 60u);
    EXPECT_EQ(a2->m_UniverseColour.GetColour(), wxColour(1, 2, 3));
    EXPECT_EQ(a2->m_Colour.GetColour(), wxColour(4, 5, 6));
    // Info was never saved, so it loads as its placeholder "-".
    EXPECT_EQ(a2->m_Info.GetValue(), wxT("-"));
    ASSERT_NE(tbUniverse::FindInPool(0x1F, 1), nullptr);
    // An Art-Net ID is shown in base 16.
    EXPECT_EQ(tbUniverse::FindInPool(0x1F, 1)->m_Id.m_Base, 16u);
    (void)b;
}

TEST_F(UniverseRegistry, UsersAndTheirEvent)
{
    Listener listener;
    tbUniverse* u = Add(tbUNIVERSE_SACN, 2);
    u->AddReference(&listener);
    tbFixture f1, f2;
    // Adding an existing user still returns true and still fires the event, so three calls give
    // three events but only two users.
    EXPECT_TRUE(tbUniverse::AddUserToUniverse(&f1, 2, 0));
    EXPECT_TRUE(tbUniverse::AddUserToUniverse(&f1, 2, 0));  // no duplicates
    EXPECT_TRUE(tbUniverse::AddUserToUniverse(&f2, 2, 0));
    EXPECT_EQ(u->GetUsers()->GetCount(), 2u);
    EXPECT_EQ(listener.m_UsersChanged, 3);
    // ID 64000 is out of range for type 0, so no universe can be found or made and the call fails.
    EXPECT_FALSE(tbUniverse::AddUserToUniverse(&f1, 64000, 0));  // no such universe can be made

    // A second universe of the same pair loses the user too.
    tbUniverse* twin = Add(tbUNIVERSE_SACN, 2, wxT("Twin"));
    twin->AddUser(&f1, false);
    // Removing by pair clears the user from every universe with that pair; only u has the
    // listener, so the count rises by one.
    tbUniverse::RemoveUserFromUniverse(&f1, 2, 0);
    EXPECT_EQ(u->GetUsers()->GetCount(), 1u);
    EXPECT_EQ(twin->GetUsers()->GetCount(), 0u);
    EXPECT_EQ(listener.m_UsersChanged, 4);
    // Passing false here sends no users-changed event.
    u->RemoveUser(&f2, false);
    EXPECT_EQ(listener.m_UsersChanged, 4);
    u->RemoveReference(&listener);

    // A universe built with true has no users list, so AddUser has nothing to act on.
    tbUniverse detached(true);
    EXPECT_EQ(detached.GetUsers(), nullptr);
    detached.AddUser(&f1, true);  // nothing to add to
}

// A fixture of two 8-bit cells, not in the pool, ready to be patched.
static tbFixture* TwoCellFixture()
{
    // The caller owns the returned fixture; it stays out of the pool.
    auto* fixture = new tbFixture();
    wxArrayString cells;
    cells.Add(wxT("Dimmer"));
    cells.Add(wxT("Color"));
    wxArrayInt aligns;
    aligns.Add(8);
    aligns.Add(8);
    fixture->m_Patch.Create(fixture, cells, aligns, 0);
    return fixture;
}

TEST_F(UniverseRegistry, DeletedUniverseIsForgottenByItsFixtures)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    tbUniverse* other = Add(tbUNIVERSE_ARTNET, 2);
    auto* fixture = TwoCellFixture();
    // Setting the patch from text resolves each part to its universe and registers the fixture as
    // a user of each.
    ASSERT_TRUE(fixture->m_Patch.SetFromText(wxT("a1.1,a2.9"), nullptr));
    EXPECT_TRUE(u->GetUsers()->Contains(fixture));
    // Removing a universe clears the parts patched to it and leaves the other parts as they were.
    g_Pool->Remove(u, true, false, true);
    EXPECT_EQ(fixture->m_Patch.GetUniverse(0), nullptr);
    EXPECT_EQ(fixture->m_Patch.GetUniverse(1), other);
    // A fixture that goes leaves the users of the universes that stay.
    delete fixture;
    EXPECT_EQ(other->GetUsers()->GetCount(), 0u);
}

// The test calls OnPropertyChanged by hand after each SetValue, to run the update that a property
// edit would trigger. Switching to Art-Net hides the sender rows and sets the ID range to max
// 65535 in base 16; switching back to sACN shows the rows again and sets max 63999.
TEST_F(UniverseRegistry, TypeChangeMovesRangeAndSacnRows)
{
    tbUniverse* u = Add(tbUNIVERSE_SACN, 5);
    EXPECT_FALSE(u->m_ExpectedSenders.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_EQ(u->m_Id.GetMin(), 1u);
    EXPECT_EQ(u->m_Id.m_Base, 10u);
    u->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
    u->OnPropertyChanged(wxT("GenericUniverse Type"));
    EXPECT_TRUE(u->m_ExpectedSenders.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_TRUE(u->m_MultipleSenders.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_EQ(u->m_Id.GetMax(), 65535u);
    EXPECT_EQ(u->m_Id.m_Base, 16u);
    u->m_UniverseType.SetValue(tbUNIVERSE_SACN);
    u->OnPropertyChanged(wxT("GenericUniverse Type"));
    EXPECT_FALSE(u->m_ExpectedSenders.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_EQ(u->m_Id.GetMax(), 63999u);
}

// Property keys are the section name joined to the property name, for example "Generic" with
// "Universe Type".
TEST_F(UniverseRegistry, PropertiesAndLookupNames)
{
    tbUniverse u;
    const char* names[] = {"GenericUniverseID",
                           "GenericName",
                           "GenericUniverse Type",
                           "GenericLocation",
                           "GenericSender",
                           "GenericInfo",
                           "GenericDescription",
                           "GenericUniverse Color",
                           "Plan_viewColor",
                           "Universe_LoggingEnable Logging",
                           "Universe_LoggingMinimum Log Time",
                           "Muliple_SendersExpected Senders"};
    for (const char* n : names)
        EXPECT_NE(u.FindProperty(wxString::FromUTF8(n)), nullptr) << n;
    EXPECT_EQ(u.GetValueText(wxT("GenericDescription")), wxT("Universe"));
    EXPECT_EQ(u.GetValueText(wxT("GenericUniverse Type")), wxT("1"));
    EXPECT_EQ(u.GetId(), 1);
    EXPECT_EQ(u.GetXmlName(), wxT("Universe"));
    // Sender is not saved, and a type edit is passed to the owner (pqPROPERTY_TELL_OWNER), which
    // is how OnPropertyChanged is reached.
    EXPECT_TRUE(u.m_Sender.HasFlag(pqPROPERTY_NOT_SAVED));
    EXPECT_TRUE(u.m_UniverseType.HasFlag(pqPROPERTY_TELL_OWNER));
}

TEST_F(UniverseRegistry, CopiesAreNamedNumberedAndRefusedOutOfRange)
{
    tbUniverse templ;
    templ.m_Name.SetValue(wxT("Stage"));
    templ.m_Location.SetValue(wxT("Loft"));
    templ.m_UniverseType.SetValueFromVariant(wxVariant(2L));
    templ.m_Id.SetValue(120);
    templ.ApplyIdRange();  // as the wizard leaves it
    // The caller owns the copies, which the test deletes.
    std::vector<tbUniverse*> copies = tbUniverse::MakeCopies(&templ, 12, 0);
    // Orbalis stops at 128: 120 to 128 are made, 129 to 131 refused.
    ASSERT_EQ(copies.size(), 9u);
    EXPECT_EQ(copies[0]->GetUniverseName(), wxT("Stage 1"));
    EXPECT_EQ(copies[8]->GetUniverseName(), wxT("Stage 9"));
    EXPECT_EQ(copies[8]->GetId(), 128);
    EXPECT_EQ(copies[3]->GetType(), tbUNIVERSE_ORBALIS);
    EXPECT_EQ(copies[3]->m_Location.GetValue(), wxT("Loft"));
    EXPECT_EQ(copies[3]->m_UniverseColour.GetColour(), tbUniverse::GetColourByIndex(3));
    for (tbUniverse* u : copies)
        delete u;

    // With the last argument set to 1, the suffix is letters instead of numbers: A to Z, then AA,
    // so index 26 is AA and index 52 is BA.
    templ.m_UniverseType.SetValueFromVariant(wxVariant(0L));
    templ.m_Id.SetValue(1);
    copies = tbUniverse::MakeCopies(&templ, 53, 1);
    ASSERT_EQ(copies.size(), 53u);
    const struct
    {
        size_t i;
        const char* name;
    } names[] = {{0, "Stage A"}, {25, "Stage Z"}, {26, "Stage AA"}, {51, "Stage AZ"}, {52, "Stage BA"}};
    for (const auto& n : names)
        EXPECT_EQ(copies[n.i]->GetUniverseName(), wxString::FromUTF8(n.name));
    for (tbUniverse* u : copies)
        delete u;
}

// Inside a LookupScope, FindListed must match FindInList's walk of the live list for every key,
// through duplicates, ID and type edits, deletes and new universes.
TEST_F(UniverseRegistry, TheOpensIndexAnswersAsTheWalkOfTheListThroughEditsMovesAndDeletes)
{
    tbUniverse* a = Add(tbUNIVERSE_ARTNET, 1);
    tbUniverse* b = Add(tbUNIVERSE_ARTNET, 2);
    tbUniverse* s = Add(tbUNIVERSE_SACN, 2);
    // Both b and twin are Art-Net 2; the first of the two in the list is the answer.
    tbUniverse* twin = Add(tbUNIVERSE_ARTNET, 2);  // the same key later in the list
    tbtest::PumpEvents();
    // Every key asked of the index is asked of the walk too.
    const std::vector<std::pair<int, int>> keys = {{tbUNIVERSE_ARTNET, 1}, {tbUNIVERSE_ARTNET, 2}, {tbUNIVERSE_SACN, 2},
                                                   {tbUNIVERSE_ARTNET, 3}, {tbUNIVERSE_SACN, 9},  {tbUNIVERSE_ARTNET, 9}};
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        // Both lookups run under the list's lock.
        wxMutexLocker lock(g_UniverseList->GetLock());
        for (const auto& k : keys)
            EXPECT_EQ(tbUniverse::FindListed(k.first, k.second),
                      tbUniverse::FindInList(g_UniverseList->GetList(), k.first, k.second))
                << "type " << k.first << " id " << k.second;
    };
    // The scope lives to the end of the test, so every check below uses the index.
    tbUniverse::LookupScope scope;
    same("as made");
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        EXPECT_EQ(tbUniverse::FindListed(tbUNIVERSE_ARTNET, 2), b);  // the first of a key, as the walk
    }
    // An edit of the ID that is told: the index forgets the old key, and an
    // earlier universe that now has a later one's key is found first.
    a->m_Id.SetValue(2);
    // The index learns of the edit through this notice; afterwards a no longer answers for key 1
    // and is found first for key 2.
    a->NotifyListeners(pqEVT_OBJECT_CHANGED);
    same("first moved onto the second's key");
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        EXPECT_EQ(tbUniverse::FindListed(tbUNIVERSE_ARTNET, 2), a);
        EXPECT_EQ(tbUniverse::FindListed(tbUNIVERSE_ARTNET, 1), nullptr);
    }
    // A type edit moves a universe to another kind's key.
    s->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
    s->m_Id.SetValue(9);
    // The type change updates the range, and the notice moves s to Art-Net key 9 in the index.
    s->OnPropertyChanged(wxT("GenericUniverse Type"));
    s->NotifyListeners(pqEVT_OBJECT_CHANGED);
    same("sACN 2 became Art-Net 9");
    // Deletes: the index never hands out a universe that is gone (the
    // address sanitizer sees any read of one).
    g_Pool->Remove(a, true, false, true);
    same("first deleted");
    g_Pool->Remove(b, true, false, true);
    same("second deleted: the twin answers");
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        EXPECT_EQ(tbUniverse::FindListed(tbUNIVERSE_ARTNET, 2), twin);
    }
    // One made while the scope lives (a patch naming a new universe) is found.
    tbUniverse* made = tbUniverse::FindOrCreate(3, tbUNIVERSE_ARTNET);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tbUniverse::FindOrCreate(3, tbUNIVERSE_ARTNET), made);
    same("one made inside the scope");
    g_Pool->Remove(twin, true, false, true);
    g_Pool->Remove(s, true, false, true);
    same("all but the new one deleted");
}

// Patch text parsed inside the scope resolves through the index to the same universes the walk
// would find.
TEST_F(UniverseRegistry, PatchesOpenedInsideTheScopeUseTheUniversesOfTheirKeys)
{
    tbUniverse* one = Add(tbUNIVERSE_ARTNET, 1);
    tbUniverse* two = Add(tbUNIVERSE_SACN, 7);
    tbtest::PumpEvents();
    auto* fixture = TwoCellFixture();
    {
        tbUniverse::LookupScope scope;
        ASSERT_TRUE(fixture->m_Patch.SetFromText(wxT("a1.1,s7.9"), nullptr));
        EXPECT_EQ(fixture->m_Patch.GetUniverse(0), one);
        EXPECT_EQ(fixture->m_Patch.GetUniverse(1), two);
        EXPECT_TRUE(one->GetUsers()->Contains(fixture));
        EXPECT_TRUE(two->GetUsers()->Contains(fixture));
        // The first universe goes while the scope lives: its part finds none.
        g_Pool->Remove(one, true, false, true);
        EXPECT_EQ(fixture->m_Patch.GetUniverse(0), nullptr);
        EXPECT_EQ(fixture->m_Patch.GetUniverse(1), two);
    }
    // After the scope the walk answers the same.
    EXPECT_EQ(fixture->m_Patch.GetUniverse(0), nullptr);
    EXPECT_EQ(fixture->m_Patch.GetUniverse(1), two);
    // Deleting the fixture removes it from the users of the universes that remain.
    delete fixture;
    EXPECT_EQ(two->GetUsers()->GetCount(), 0u);
}
