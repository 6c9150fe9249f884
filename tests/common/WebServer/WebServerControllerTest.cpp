// The web remote's requests answered from a small show, without sockets:
// value decoding and dispatch, the object list, and the macro, test, note
// and command requests with the log rows they write.
#include "common/CustomProperties/PatchShow.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TembraObjects/Group.h"
#include "common/ToolBar/ToolObject.h"
#include "common/WebServer/WebServerController.h"
#include "support/GridTyping.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// Holds what Ask reads back from one handled request.
struct Answer
{
    bool replied = false;  // a generated text
    // The handler rewrites the path when it replies. RequestsGoToTheirHandlersByTheExactPath
    // checks it against the document root.
    wxString path;         // the connection's path afterwards
    std::string text;
    // Every element below the root: name, its attributes joined, its text.
    std::vector<std::string> Items() const
    {
        // Flattens each child of the root to "name attr=value ... |content". For example, <object
        // object_type="Fixture" object_id="1">1. Front</object> gives "object object_type=Fixture
        // object_id=1 |1. Front". No text, or text that does not parse, gives an empty list.
        std::vector<std::string> items;
        if (text.empty())
            return items;
        wxStringInputStream in(wxString::FromUTF8(text));
        wxXmlDocument doc;
        if (!doc.Load(in) || !doc.GetRoot())
            return items;
        for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
        {
            std::string item = n->GetName().ToStdString();
            for (wxXmlAttribute* a = n->GetAttributes(); a; a = a->GetNext())
                item += " " + a->GetName().ToStdString() + "=" + std::string(a->GetValue().utf8_str());
            item += " |" + std::string(n->GetNodeContent().utf8_str());
            items.push_back(item);
        }
        return items;
    }
    // Returns the root element's name. No text or unparsable text gives an empty string, which the
    // tests use to mean that no reply was generated.
    std::string Root() const
    {
        if (text.empty())
            return std::string();
        wxStringInputStream in(wxString::FromUTF8(text));
        wxXmlDocument doc;
        return doc.Load(in) && doc.GetRoot() ? doc.GetRoot()->GetName().ToStdString() : std::string();
    }
};

// A small show on top of PatchShow. Universe "Main" is marked as receiving. Two library-bound
// fixtures are patched at 1.1 and 1.10, and fixture 3 has no library record. Group 4 has members
// 2, 99 and 1, and group 5 is empty. Tool 3 runs directly, while tool 6 asks for confirmation.
class WebRemote : public tbtest::PatchShow
{
protected:
    void SetUp() override
    {
        PatchShow::SetUp();
        // A universe being received, so that a lock takes its levels.
        m_Universe = Add(0, 1, wxT("Main"));
        m_Universe->SetState(tbUNIVERSE_STATE_RECEIVING);
        m_Spot = MakeBound(wxT("Spot"), 1);
        m_Spot->m_Name.SetValue(wxT("Front & <Spot>"));
        m_Spot->m_Note.SetValue(wxT("needs lamp"));
        m_Wash = MakeBound(wxT("Wash"), 2);
        m_Wash->m_Name.SetValue(wxT("Back Wash"));
        for (auto [fixture, patch] : {std::make_pair(m_Spot, wxT("1.1")), std::make_pair(m_Wash, wxT("1.10"))})
        {
            ASSERT_TRUE(fixture->m_Patch.SetFromText(patch, nullptr));
            fixture->RefreshPatch();
        }
        // This fixture never gets a library fixture, so it has no macros.
        m_Unbound = new tbFixture();
        m_Unbound->m_Id.SetValue(3);
        m_Unbound->m_Name.SetValue(wxT("Unknown"));
        g_Pool->Add(m_Unbound, true, false);

        wxArrayInt members;
        // Member 99 is in no pool object, and the wash comes first. The tests rely on both: group
        // macros come from the first member, and a group lock skips 99.
        for (int id : {2, 99, 1})
            members.Add(id);
        m_Group = new tbGroup(wxT("Stage Left"), members);
        m_Group->m_Id.SetValue(4);
        g_Pool->Add(m_Group, true, false);
        m_Empty = new tbGroup(wxT("Nobody"), wxArrayInt());
        m_Empty->m_Id.SetValue(5);
        g_Pool->Add(m_Empty, true, false);

        m_Tool = new tbToolObject();
        m_Tool->m_Id.SetValue(3);
        m_Tool->m_Name.SetValue(wxT("Smoke On"));
        g_Pool->Add(m_Tool, true, false);
        m_Asking = new tbToolObject();
        m_Asking->m_Id.SetValue(6);
        m_Asking->m_Name.SetValue(wxT("Blackout"));
        m_Asking->m_Confirmation.SetValue(true);
        g_Pool->Add(m_Asking, true, false);
    }
    void TearDown() override
    {
        // The controller is destroyed before the base class tears down the show it reads.
        m_Controller.reset();
        PatchShow::TearDown();
    }

    // The request answered as the server's owner answers it.
    Answer Ask(const wxString& path, const std::string& query)
    {
        // The controller is created on the first Ask, with no parent and port 6006. Later Asks in
        // the same test reuse it.
        if (!m_Controller)
            m_Controller = std::make_unique<tbWebServerController>(nullptr, 6006);
        // A connection filled in as the server fills one. Only the GET method, the path and the
        // split query are set.
        pqWebServerConnection connection(&m_Controller->m_Server);
        connection.m_Method = wxT("GET");
        connection.m_Path = path;
        // The query is split as received. The keys stay undecoded, and the exact-path test depends
        // on that.
        pqWebServerConnection::SplitQuery(query, connection.m_QueryKeys, connection.m_QueryValues);
        wxCommandEvent event(pqEVT_WEBSERVER_REQUEST, 6000);
        event.SetEventObject(&connection);
        // ProcessEvent dispatches synchronously, so the reply text is set by the time it returns.
        m_Controller->ProcessEvent(event);
        Answer answer;
        // A request counts as replied when it generated any reply text at all.
        answer.replied = !connection.m_ReplyText.empty();
        answer.path = connection.m_Path;
        answer.text = std::string(connection.m_ReplyText.utf8_str());
        return answer;
    }

    std::unique_ptr<tbWebServerController> m_Controller;
    tbUniverse* m_Universe = nullptr;
    tbFixture* m_Spot = nullptr;
    tbFixture* m_Wash = nullptr;
    tbFixture* m_Unbound = nullptr;
    tbGroup* m_Group = nullptr;
    tbGroup* m_Empty = nullptr;
    tbToolObject* m_Tool = nullptr;
    tbToolObject* m_Asking = nullptr;
};
}  // namespace

// In the table, percent escapes are decoded but a plus is kept as a plus. Malformed escapes such
// as "100%" and "%4x%" pass through untouched. Dot segments and a leading "//" pass through too.
// Invalid UTF-8 becomes U+FFFD.
TEST(WebRemoteDecoding, QueryValuesAreDecodedWithoutTouchingTheirSegments)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"GenericDescription%3D%3DFixture", "GenericDescription==Fixture"},
        {"a+b", "a+b"},        // a plus stays a plus
        {"a%2Bb", "a+b"},      // an escaped one becomes one
        {"a%20b", "a b"},
        {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},  // two escapes, one character
        {"100%", "100%"},
        {"%4x%", "%4x%"},
        {"a/../b", "a/../b"},  // dot segments stay (a note may read so)
        {".", "."},
        {"..", ".."},
        {"x/./y", "x/./y"},
        {"//host/x", "//host/x"},
        {"%FF", "\xEF\xBF\xBD"},  // no UTF-8: the replacement character
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(tbWebServerController::DecodeValue(wxString::FromUTF8(c.in)).utf8_str()), c.out) << c.in;
}

// The same two elements are built with tbWebXmlReply and with wxXmlDocument. The written bytes
// must be identical for every sample text.
TEST(WebRemoteReplies, AreWrittenAsTheToolkitWritesTheSameDocument)
{
    // Each text as an attribute and as the text of one child, and a child
    // without attributes: the bytes equal the toolkit's own document, which
    // reads back to the same texts.
    const char* texts[] = {
        "",
        "plain",
        "Front & <Spot> \"4\" 'a' > b",
        "tab\tline\nreturn\rend",
        "%20 already + plus",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",  // two, three and four bytes
        "\xC2\x85 next line, \x7F delete",                     // allowed though discouraged
    };
    for (const char* utf8 : texts)
    {
        const wxString text = wxString::FromUTF8(utf8);
        // Close takes the element's text, so each element is emitted as Open, then its Attributes,
        // then Close.
        tbWebXmlReply reply("root");
        reply.Open("item");
        reply.Attribute("name", text);
        reply.Attribute("second", wxT("x"));
        reply.Close("item", text);
        reply.Open("bare");
        reply.Close("bare", text);

        // The parent-taking wxXmlNode constructor puts each new node first among its siblings.
        // That is why "bare" is made before "item": it then ends up after it, in the reply's
        // order.
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("root"));
        auto* bare = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("bare"));
        bare->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxEmptyString, text));
        auto* item = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("item"));
        item->AddAttribute(wxT("name"), text);
        item->AddAttribute(wxT("second"), wxT("x"));
        item->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxEmptyString, text));
        wxXmlDocument document;
        document.SetVersion(wxT("1.0"));
        document.SetFileEncoding(wxT("UTF-8"));
        document.SetRoot(root);
        wxStringOutputStream out(nullptr, wxConvUTF8);
        // Indent 2 matches the two-blank indent the reply writes.
        document.Save(out, 2);
        const std::string written = reply.Finish();
        EXPECT_EQ(written, std::string(out.GetString().utf8_str())) << utf8;

        // The written bytes also have to parse and give back the exact text, both as an attribute
        // and as content.
        wxStringInputStream in(wxString::FromUTF8(written));
        wxXmlDocument back;
        ASSERT_TRUE(back.Load(in)) << utf8;
        wxXmlNode* first = back.GetRoot()->GetChildren();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetAttribute(wxT("name")), text) << utf8;
        EXPECT_EQ(first->GetNodeContent(), text) << utf8;
    }
    // A reply with no children writes a self-closing root after the declaration.
    tbWebXmlReply empty("commands");
    EXPECT_EQ(empty.Finish(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<commands/>\n");
}

// Control characters other than tab, newline and return are dropped. So are U+FFFE, U+FFFF and a
// lone surrogate. Only "a" and "b" remain, both in the attribute and in the content.
TEST(WebRemoteReplies, LeaveOutCharactersXmlCannotCarry)
{
    // A note may hold control characters (typed or pasted on the desk, or
    // sent by a browser): the reply stays readable without them.
    wxString text = wxT("a");
    for (wxUint32 c : {0x01u, 0x08u, 0x0Bu, 0x0Cu, 0x1Fu, 0xFFFEu, 0xFFFFu, 0xD800u})
        text += wxUniChar(c);
    text += wxT("b");
    tbWebXmlReply reply("notes");
    reply.Open("note");
    reply.Attribute("note_name", text);
    reply.Close("note", text);
    const std::string written = reply.Finish();
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notes>\n  <note note_name=\"ab\">ab</note>\n</notes>\n");
}

// An ID is accepted only as plain ASCII digits that fit in 32 bits. Leading zeros are allowed
// ("007" gives 7). However, "00000000001" is rejected although its value is small, so more than
// ten digits fail. Signs, spaces, hex, "+" and anything after a comma are all rejected.
TEST(WebRemoteDecoding, ObjectIdsAreDecimalNumbers)
{
    const struct
    {
        const char* text;
        bool ok;
        std::uint32_t id;
    } cases[] = {
        {"1", true, 1},          {"007", true, 7},   {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"", false, 0},    {"-1", false, 0},
        {"+1", false, 0},         {" 1", false, 0},  {"1,GenericDescription==Group", false, 0},
        {"1+2", false, 0},        {"0x10", false, 0}, {"00000000001", false, 0},
    };
    for (const auto& c : cases)
    {
        std::uint32_t id = 0;
        EXPECT_EQ(tbWebServerController::ParseObjectId(wxString::FromUTF8(c.text), id), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(id, c.id) << c.text;
    }
}

// Handlers match the path exactly and case-sensitively. A different case, a trailing slash or
// another file generates no reply. A command naming a missing fixture generates none either.
TEST_F(WebRemote, RequestsGoToTheirHandlersByTheExactPath)
{
    const struct
    {
        const char* path;
        const char* query;
        const char* root;  // empty: no generated reply
    } cases[] = {
        {"/filteredlist.xml", "filter=", "objects"},
        {"/macros.xml", "object_type=Fixture&object_id=1", "macros"},
        {"/tests.xml", "", "tests"},
        {"/note.xml", "object_id=1&command_type=get", "notes"},
        {"/command.xml", "object_type=Fixture&object_id=1&action=none", "commands"},
        {"/FilteredList.xml", "filter=", ""},  // the case differs: the server looks for a file
        {"/filteredlist.xml/", "filter=", ""},
        {"/index.htm", "", ""},
        {"/command.xml", "object_type=Fixture&object_id=77&action=lock", ""},  // no such fixture
    };
    for (const auto& c : cases)
    {
        const Answer a = Ask(wxString::FromUTF8(c.path), c.query);
        EXPECT_EQ(a.replied, *c.root != 0) << c.path << "?" << c.query;
        EXPECT_EQ(a.Root(), c.root) << c.path << "?" << c.query;
        if (a.replied)
        {
            // On a reply, the connection's path becomes the document root followed by the request
            // path.
            EXPECT_EQ(a.path, m_Controller->m_Server.m_DocumentRoot + wxString::FromUTF8(c.path)) << c.path;
            // 38 is the length of the XML declaration every reply starts with.
            EXPECT_EQ(a.text.compare(0, 38, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), 0) << a.text;
        }
    }
    // Keys are not decoded: an escaped "filter" is no filter, and the list
    // without one leaves the server to its file, as plain text.
    const Answer escaped = Ask(wxT("/filteredlist.xml"), "%66ilter=GenericDescription%3D%3DFixture");
    EXPECT_FALSE(escaped.replied);
    // With no usable filter, the path comes back empty rather than rewritten.
    EXPECT_TRUE(escaped.path.empty());
}

// The filter is "GenericDescription==Kind". Kinds are joined by "+" (sent as %2B), and search text
// follows a comma. Lower-case searches such as "wash" and "smoke" match capitalised names, and
// "lamp" matches a note. Each label reads "ID. name", with the note in parentheses only when it is
// not empty.
TEST_F(WebRemote, TheObjectListNamesEachMatchingObject)
{
    // One item is online and the other has state 5. They show as object_status "online" and as an
    // empty status.
    auto* online = new tbNetworkItem();
    online->m_Id.SetValue(0);
    online->m_Name.SetValue(wxT("Node Zero"));
    online->m_State = tbNETWORK_ITEM_ONLINE;
    g_Pool->Add(online, true, false);
    auto* scanned = new tbNetworkItem();
    scanned->m_Id.SetValue(12);
    scanned->m_Name.SetValue(wxT("Node Twelve"));
    scanned->m_Note.SetValue(wxT("rack 2"));
    scanned->m_State = 5;
    g_Pool->Add(scanned, true, false);
    // A universe in this state is listed with object_status "double".
    m_Universe->SetState(tbUNIVERSE_STATE_COUNT_DIFFERS);
    // A layout has no ID here, so its object_id is empty and its label starts with ". ".
    auto* layout = new tbLayout();
    layout->m_Name.SetValue(wxT("Desk"));
    g_Pool->Add(layout, true, false);

    using Items = std::vector<std::string>;
    const Items fixtures = {"object object_type=Fixture object_id=1 |1. Front & <Spot> (needs lamp)",
                            "object object_type=Fixture object_id=2 |2. Back Wash",
                            "object object_type=Fixture object_id=3 |3. Unknown"};
    const struct
    {
        const char* query;
        Items items;
    } cases[] = {
        {"filter=GenericDescription%3D%3DFixture", fixtures},
        // The search columns are the kind's list columns.
        {"filter=GenericDescription%3D%3DFixture,wash", {fixtures[1]}},
        {"filter=GenericDescription%3D%3DFixture,lamp", {fixtures[0]}},
        {"filter=GenericDescription%3D%3DGroup", {"object object_type=Group object_id=4 |4. Stage Left",
                                                   "object object_type=Group object_id=5 |5. Nobody"}},
        {"filter=GenericDescription%3D%3DTool", {"object object_type=Tool object_id=3 |3. Smoke On",
                                                  "object object_type=Tool object_id=6 |6. Blackout"}},
        {"filter=GenericDescription%3D%3DGroup%2BGenericDescription%3D%3DTool,smoke",
         {"object object_type=Tool object_id=3 |3. Smoke On"}},
        {"filter=GenericDescription%3D%3DNetwork%20Item",
         {"object object_type=Network%20Item object_id=0 object_status=online |- Node Zero",
          "object object_type=Network%20Item object_id=12 object_status= |12. Node Twelve (rack 2)"}},
        {"filter=GenericDescription%3D%3DUniverse", {"object object_type=Universe object_id=1 object_status=double |1. Main"}},
        {"filter=GenericDescription%3D%3DLayout", {"object object_type=Layout object_id= |. Desk"}},
        {"filter=GenericDescription%3D%3DNothing", {}},
        // Only the first "filter" counts.
        {"filter=GenericDescription%3D%3DGroup,Nobody&filter=GenericDescription%3D%3DTool",
         {"object object_type=Group object_id=5 |5. Nobody"}},
    };
    for (const auto& c : cases)
    {
        const Answer a = Ask(wxT("/filteredlist.xml"), c.query);
        ASSERT_TRUE(a.replied) << c.query;
        EXPECT_EQ(a.Items(), c.items) << c.query << "\n" << a.text;
    }
    // A note holding control characters leaves the list readable.
    m_Wash->m_Note.SetValue(wxString(wxT("bell")) + wxUniChar(7) + wxT(" ") + wxUniChar(0x1B) + wxT("[0m"));
    const Answer control = Ask(wxT("/filteredlist.xml"), "filter=GenericDescription%3D%3DFixture,wash");
    EXPECT_EQ(control.Items(), Items{"object object_type=Fixture object_id=2 |2. Back Wash (bell [0m)"}) << control.text;
    EXPECT_EQ(Ask(wxT("/note.xml"), "object_type=Fixture&object_id=2&command_type=get").Items(),
              Items{"note note_name=bell%20[0m |bell [0m"});
    m_Wash->m_Note.SetValue(wxEmptyString);
    // An empty filter lists the whole pool in pool order.
    const Answer all = Ask(wxT("/filteredlist.xml"), "filter=");
    EXPECT_EQ(all.Items().size(), g_Pool->GetCount());
    EXPECT_EQ(all.Items()[1], fixtures[0]);  // after the universe
    // The document as written: declaration, two-blank indent, escapes.
    const Answer one = Ask(wxT("/filteredlist.xml"), "filter=GenericDescription%3D%3DFixture,front");
    EXPECT_EQ(one.text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
                        "  <object object_type=\"Fixture\" object_id=\"1\">1. Front &amp; &lt;Spot&gt; (needs lamp)</object>\n"
                        "</objects>\n");
}

TEST_F(WebRemote, MacrosTestsAndNotes)
{
    using Items = std::vector<std::string>;
    const Items strobe = {"macro macro_name=Strobe |Strobe"};
    // Macros come from a fixture's library record. For a group they come from its first member. A
    // tool, a missing type, a malformed or unknown ID, or an ID with a trailing filter gives no
    // reply. Tests are the same list whatever object is named. Any object_type but Group reads the
    // fixture with that ID, so Tool with ID 1 answers with the spot's note. With command_type=get,
    // new_note is ignored, and a request with neither key only reads.
    const struct
    {
        const char* path;
        const char* query;
        bool replied;
        Items items;
    } cases[] = {
        {"/macros.xml", "object_type=Fixture&object_id=1", true, strobe},
        {"/macros.xml", "object_type=Fixture&object_id=01", true, strobe},  // a number, compared as one
        {"/macros.xml", "object_type=Group&object_id=4", true, {}},         // the first member (the wash) has none
        {"/macros.xml", "object_type=Group&object_id=5", true, {}},         // no members
        {"/macros.xml", "object_type=Fixture&object_id=3", true, {}},       // no library record
        {"/macros.xml", "object_type=Tool&object_id=3", false, {}},
        {"/macros.xml", "object_id=1", false, {}},
        {"/macros.xml", "object_type=Fixture&object_id=", false, {}},
        {"/macros.xml", "object_type=Fixture&object_id=1%2CGenericDescription%3D%3DFixture", false, {}},
        {"/macros.xml", "object_type=Fixture&object_id=9", false, {}},
        {"/tests.xml", "", true, {"test test_name=All%20Parameters |All Parameters", "test test_name=Sweep |Sweep"}},
        {"/tests.xml", "object_type=Group&object_id=4", true, {"test test_name=All%20Parameters |All Parameters", "test test_name=Sweep |Sweep"}},
        {"/note.xml", "object_type=Fixture&object_id=1&command_type=get", true, {"note note_name=needs%20lamp |needs lamp"}},
        {"/note.xml", "object_type=Tool&object_id=1&command_type=get", true, {"note note_name=needs%20lamp |needs lamp"}},
        {"/note.xml", "object_type=Fixture&object_id=1&command_type=get&new_note=x", true, {"note note_name=needs%20lamp |needs lamp"}},
        {"/note.xml", "object_type=Fixture&object_id=1", true, {"note note_name=needs%20lamp |needs lamp"}},  // read only
        {"/note.xml", "object_id=1&command_type=get&object_type=Group", false, {}},
        {"/note.xml", "object_type=Fixture&object_id=8&command_type=get", false, {}},
    };
    for (const auto& c : cases)
    {
        const Answer a = Ask(wxString::FromUTF8(c.path), c.query);
        EXPECT_EQ(a.replied, c.replied) << c.path << "?" << c.query;
        EXPECT_EQ(a.Items(), c.items) << c.path << "?" << c.query;
    }
    // Fixture 1 is now the group's first member, so the group answers with the spot's macros.
    m_Group->m_FixtureIDs[0] = 1;
    EXPECT_EQ(Ask(wxT("/macros.xml"), "object_type=Group&object_id=4").Items(), strobe);
    EXPECT_EQ(m_Spot->m_Note.GetValue(), wxT("needs lamp"));
    EXPECT_TRUE(LogTexts().empty());  // reading logs nothing

    // A change: the note as sent (markup and all), logged, listeners told.
    int told = 0;
    wxEvtHandler listener;
    // Adds 1 for each change event carrying -1 and 100 for any other. A total of 1 means exactly
    // one change event, and it carried -1.
    listener.Bind(pqEVT_OBJECT_CHANGED, [&](wxCommandEvent& e) { told += e.GetInt() == -1 ? 1 : 100; });
    m_Spot->AddReference(&listener);
    // The note is stored decoded but otherwise as sent. The plus stays a plus, and the markup and
    // "/.." are kept.
    const Answer changed = Ask(wxT("/note.xml"), "object_type=Fixture&object_id=1&new_note=%3Cb%3Elamp+1%3C%2Fb%3E%20%2F..%2Fx");
    EXPECT_FALSE(changed.replied);
    EXPECT_EQ(m_Spot->m_Note.GetValue(), wxT("<b>lamp+1</b> /../x"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Webserver Changed Note: <b>lamp+1</b> /../x"});
    // The log row's sender is the fixture's name.
    EXPECT_EQ(g_Log->GetRows().At(0).m_Sender, m_Spot->m_Name.GetValue());
    // Group anywhere: nothing changes. The last "new_note" counts.
    Ask(wxT("/note.xml"), "object_id=1&new_note=gone&object_type=Group");
    EXPECT_EQ(m_Spot->m_Note.GetValue(), wxT("<b>lamp+1</b> /../x"));
    // The last new_note wins, and an empty one clears the note.
    Ask(wxT("/note.xml"), "object_id=1&new_note=first&new_note=");
    EXPECT_EQ(m_Spot->m_Note.GetValue(), wxT(""));
    m_Spot->RemoveReference(&listener);
}

TEST_F(WebRemote, CommandsActOnFixturesGroupsAndTools)
{
    tbtest::ModalRecorder modal;
    // Each known action writes one "Webserver ..." row and an empty commands reply. The upper-case
    // "LOCK", or no action at all, replies and logs nothing. An unknown test name is still logged.
    // A group lock logs once per member in the pool. A tool runs whatever the action and generates
    // no reply. A tool needing confirmation only logs that, and a missing tool, a Scene, or a
    // missing or malformed type or ID does nothing. For a repeated key, the last value counts.
    const struct
    {
        const char* query;
        bool replied;
        std::vector<std::string> log;
    } cases[] = {
        {"object_type=Fixture&object_id=1&action=run_macro&parameter=Strobe", true, {"Webserver Run Macro: Strobe"}},
        {"object_type=Fixture&object_id=1&action=pause_test", true, {"Webserver Pause Test"}},
        {"object_type=Fixture&object_id=1&action=stop_test", true, {"Webserver Stop Test"}},
        {"object_type=Fixture&object_id=1&action=start_test&parameter=Sweep", true, {"Webserver Start Test: Sweep"}},
        {"object_type=Fixture&object_id=1&action=start_test&parameter=All%20Parameters", true,
         {"Webserver Start Test: All Parameters"}},
        {"object_type=Fixture&object_id=1&action=start_test&parameter=Nope", true, {"Webserver Start Test: Nope"}},
        {"object_type=Fixture&object_id=1&action=default", true, {"Webserver Default On"}},
        {"object_type=Fixture&object_id=1&action=release", true, {"Webserver Release"}},
        {"object_type=Fixture&object_id=1&action=lock", true, {"Webserver Lock"}},
        {"object_type=Fixture&object_id=1&action=LOCK", true, {}},
        {"object_type=Fixture&object_id=1", true, {}},
        {"object_type=Group&object_id=4&action=lock", true, {"Webserver Lock", "Webserver Lock"}},  // pool order, 99 skipped
        {"object_type=Group&object_id=5&action=lock", true, {}},
        {"object_type=Tool&object_id=3&action=lock", false, {"Webserver Execute Tool"}},
        {"object_type=Tool&object_id=6", false, {"Webserver Tool needs confirmation"}},
        {"object_type=Tool&object_id=1", false, {}},
        {"object_type=Scene&object_id=1&action=lock", false, {}},
        {"object_id=1&action=lock", false, {}},
        {"object_type=Fixture&object_id=&action=lock", false, {}},
        {"object_type=Fixture&object_id=1%2B2&action=lock", false, {}},
        // The last of a repeated key counts.
        {"object_type=Tool&object_type=Fixture&object_id=9&object_id=2&action=x&action=release", true, {"Webserver Release"}},
    };
    for (const auto& c : cases)
    {
        // The log is cleared first so that LogTexts holds only this request's rows.
        g_Log->Clear();
        const Answer a = Ask(wxT("/command.xml"), c.query);
        EXPECT_EQ(a.replied, c.replied) << c.query;
        if (c.replied)
            EXPECT_EQ(a.Items(), std::vector<std::string>{}) << c.query;
        EXPECT_EQ(LogTexts(), c.log) << c.query;
    }
    EXPECT_EQ(modal.Count(), 0u);  // no question on the desktop
    // A partial-file tool without a path would ask for the file: not remotely.
    auto* partial = new tbToolObject();
    partial->m_Id.SetValue(8);
    partial->m_ToolType.SetValue(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
    g_Pool->Add(partial, true, false);
    g_Log->Clear();
    Ask(wxT("/command.xml"), "object_type=Tool&object_id=8");
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Webserver Tool needs confirmation"});
    EXPECT_EQ(modal.Count(), 0u);
    g_Pool->Remove(partial, true, true, true);

    // What the operations did: a test named but unknown runs the parameter
    // test; the group's rows name its fixtures in pool order.
    Ask(wxT("/command.xml"), "object_type=Fixture&object_id=1&action=start_test&parameter=Nope");
    // An unknown test name starts the test with index -1, while Sweep gives index 0.
    EXPECT_EQ(m_Spot->m_TestState, 1u);
    EXPECT_EQ(m_Spot->m_TestIndex, -1);
    Ask(wxT("/command.xml"), "object_type=Fixture&object_id=1&action=start_test&parameter=Sweep");
    EXPECT_EQ(m_Spot->m_TestIndex, 0);
    Ask(wxT("/command.xml"), "object_type=Fixture&object_id=1&action=stop_test");
    EXPECT_EQ(m_Spot->m_TestState, 0u);
    Ask(wxT("/command.xml"), "object_type=Fixture&object_id=1&action=run_macro&parameter=Strobe");
    EXPECT_NE(m_Spot->m_RunningMacro, nullptr);
    // A running macro shows as status 16.
    EXPECT_EQ(m_Spot->m_Status.GetValue(), 16);
    Ask(wxT("/command.xml"), "object_type=Fixture&object_id=1&action=stop_test");
    g_Log->Clear();
    Ask(wxT("/command.xml"), "object_type=Group&object_id=4&action=lock");
    // The newest row is at index 0. Although the group lists the wash first, the spot's row is the
    // oldest, so members are acted on in pool order.
    ASSERT_EQ(g_Log->GetRows().Count(), 2u);
    EXPECT_EQ(g_Log->GetRows().At(1).m_Sender, m_Spot->m_Name.GetValue());  // oldest row: first in the pool
    EXPECT_EQ(g_Log->GetRows().At(0).m_Sender, m_Wash->m_Name.GetValue());
    // Status 2 means locked, and release brings it back to 0.
    EXPECT_EQ(m_Spot->m_Status.GetValue(), 2);  // locked
    EXPECT_EQ(m_Wash->m_Status.GetValue(), 2);
    Ask(wxT("/command.xml"), "object_type=Group&object_id=4&action=release");
    EXPECT_EQ(m_Spot->m_Status.GetValue(), 0);
}

// A remote command that changes the selection (a tool that selects a group)
// applies nothing typed into the property grid on the desktop: a peer never
// puts the grid's question there. The typed value goes with the rows.
TEST_F(WebRemote, ACommandThatSelectsAppliesNoValueTypedOnTheDesktop)
{
    pqPropertyGrid grid(m_Frame);
    m_Unbound->SetOwner(&grid);
    m_Unbound->SetSelected(true);
    // The value typed into the Name row is left pending in the grid.
    ASSERT_EQ(tbtest::TypeIntoGridRow(&grid, wxT("Name"), wxT("Typed")), "");
    auto* select = new tbToolObject();
    select->m_Id.SetValue(7);
    select->m_ToolType.SetValue(tbToolObject::TOOL_GROUP_SELECT);
    select->m_SelectNr.SetValue(4);
    g_Pool->Add(select, true, false);

    tbtest::ModalRecorder modal;
    Ask(wxT("/command.xml"), "object_type=Tool&object_id=7");
    // The selection has moved to the group's fixtures. The grid no longer shows the unbound
    // fixture, and its typed name was never applied.
    EXPECT_FALSE(m_Unbound->IsSelected());  // the group's fixtures took the selection
    EXPECT_TRUE(m_Spot->IsSelected());
    EXPECT_FALSE(grid.IsShowing(m_Unbound));
    EXPECT_EQ(m_Unbound->m_Name.GetValue().utf8_string(), "Unknown");
    EXPECT_EQ(modal.Count(), 0u);
    g_Pool->DeselectAll(true);
    m_Unbound->SetOwner(nullptr);
}

TEST_F(WebRemote, ObjectsAreFoundAfterTheirIdChangesAndNotAfterTheyGo)
{
    // The lookups keep nothing: an edited ID, a removed or deleted object
    // is seen as it is now.
    m_Spot->m_Id.SetValue(40);
    EXPECT_FALSE(Ask(wxT("/note.xml"), "object_type=Fixture&object_id=1&command_type=get").replied);
    EXPECT_TRUE(Ask(wxT("/note.xml"), "object_type=Fixture&object_id=40&command_type=get").replied);
    // Once it is out of the pool the spot cannot be found, and after it is added back it can.
    g_Pool->Remove(m_Spot, true);
    EXPECT_FALSE(Ask(wxT("/note.xml"), "object_type=Fixture&object_id=40&command_type=get").replied);
    g_Pool->Add(m_Spot, true, false);
    EXPECT_TRUE(Ask(wxT("/note.xml"), "object_type=Fixture&object_id=40&command_type=get").replied);
    // The tool is gone, so nothing is run or logged. The pointer is cleared so nothing later uses
    // it.
    g_Pool->Remove(m_Tool, true, false, true);
    m_Tool = nullptr;
    g_Log->Clear();
    EXPECT_FALSE(Ask(wxT("/command.xml"), "object_type=Tool&object_id=3").replied);
    EXPECT_TRUE(LogTexts().empty());
    g_Pool->Remove(m_Group, true, false, true);
    m_Group = nullptr;
    EXPECT_FALSE(Ask(wxT("/command.xml"), "object_type=Group&object_id=4&action=lock").replied);
    // A fixture outside the pool with the same ID is not the show's.
    tbFixture outside;
    outside.m_Id.SetValue(2);
    // Now no pool fixture has ID 2, so the stack fixture with that ID goes unanswered.
    m_Wash->m_Id.SetValue(41);
    EXPECT_FALSE(Ask(wxT("/note.xml"), "object_type=Fixture&object_id=2&command_type=get").replied);
}
