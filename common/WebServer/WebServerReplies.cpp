// The five XML requests of the web remote: the object list, macros, tests,
// notes and commands. Objects are looked up afresh for every request.
#include "common/WebServer/WebServerController.h"

#include "Library/Object/ObjectFilter.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/FixtureIdProperty.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace
{
// Only blanks are replaced: "Front Wash" gives "Front%20Wash", and every other character stays as
// it is.
wxString Escaped(wxString text)
{
    text.Replace(wxT(" "), wxT("%20"));
    return text;
}

// A child with the name as text and, with its blanks as "%20", as attribute.
void AddNamed(tbWebXmlReply& reply, const char* element, const char* attribute, const wxString& name)
{
    reply.Open(element);
    reply.Attribute(attribute, Escaped(name));
    reply.Close(element, name);
}

void Log(const wxString& text, pqObjectWithProperties* sender)
{
    // Nothing is logged while g_Log is null.
    if (g_Log)
        g_Log->AddLog(text, sender, false);
}

// The query's last value of a key; false when the key is absent.
bool LastValue(const pqWebServerConnection* c, const wxChar* key, wxString& value)
{
    bool found = false;
    // Later matches overwrite earlier ones, so "object_id=3&object_id=5" gives 5; the loop stops
    // at the shorter of the key and value arrays.
    for (size_t i = 0; i < c->m_QueryKeys.size() && i < c->m_QueryValues.size(); ++i)
        if (c->m_QueryKeys[i] == key)
        {
            value = c->m_QueryValues[i];
            found = true;
        }
    return found;
}

enum Kind
{
    KIND_NONE,
    KIND_FIXTURE,
    KIND_GROUP,
    KIND_TOOL,
};

// "object_type": the last value that names a kind (of those allowed).
Kind ReadKind(const pqWebServerConnection* c, bool toolAllowed)
{
    Kind kind = KIND_NONE;
    for (size_t i = 0; i < c->m_QueryKeys.size() && i < c->m_QueryValues.size(); ++i)
        if (c->m_QueryKeys[i] == wxT("object_type"))
        {
            const wxString& v = c->m_QueryValues[i];
            // A value naming no allowed kind leaves the earlier choice standing:
            // "object_type=Group&object_type=Tool" without tools gives KIND_GROUP.
            if (v == wxT("Group"))
                kind = KIND_GROUP;
            else if (v == wxT("Fixture"))
                kind = KIND_FIXTURE;
            else if (toolAllowed && v == wxT("Tool"))
                kind = KIND_TOOL;
        }
    return kind;
}

const wxChar* NetworkItemStatus(std::uint32_t state)
{
    switch (state)
    {
    // Loaded and new items both count as offline; any state not listed gives an empty status.
    case tbNETWORK_ITEM_LOADED:
    case tbNETWORK_ITEM_NEW:
        return wxT("offline");
    case tbNETWORK_ITEM_LOST:
        return wxT("lost");
    case tbNETWORK_ITEM_ONLINE:
        return wxT("online");
    case tbNETWORK_ITEM_DUPLICATE:
        return wxT("double");
    default:
        return wxT("");
    }
}

const wxChar* UniverseStatus(std::uint32_t state)
{
    switch (state)
    {
    case tbUNIVERSE_STATE_NONE:
        return wxT("offline");
    case tbUNIVERSE_STATE_LOST:
        return wxT("lost");
    case tbUNIVERSE_STATE_RECEIVING:
        return wxT("online");
    case tbUNIVERSE_STATE_MULTIPLE:
    // Several senders and a differing count both show as "double".
    case tbUNIVERSE_STATE_COUNT_DIFFERS:
        return wxT("double");
    default:
        return wxT("");
    }
}

// The show's fixtures in pool order whose IDs the group lists.
std::vector<tbFixture*> GroupFixtures(const tbGroup* group)
{
    // A set, so that a fixture named by two of the group's IDs is listed once.
    std::unordered_set<pqObjectWithProperties*> members;
    std::vector<tbFixture*> filed;
    for (int id : group->m_FixtureIDs)
    {
        filed.clear();
        // IDs of zero or below name no fixture and are skipped.
        if (id > 0)
            tbFixtureIdProperty::AppendFixturesWithId(std::uint32_t(id), filed);
        for (tbFixture* f : filed)
            if (f->m_Description.GetValue() == wxT("Fixture"))
                members.insert(f);
    }
    std::vector<tbFixture*> fixtures;
    if (members.empty() || !g_Pool)
        return fixtures;
    // Ordering by the pool snapshot drops fixtures that the pool no longer holds; erase keeps each
    // fixture to one entry.
    for (pqObjectWithProperties* o : g_Pool->GetSnapshot())
        if (members.erase(o))
            fixtures.push_back(static_cast<tbFixture*>(o));
    return fixtures;
}
}  // namespace

// ---------------------------------------------------------------- object list

void tbWebServerController::ReplyFilteredList(pqWebServerConnection* connection)
{
    wxString filter;
    bool found = false;
    // The first "filter" key counts; without a value for it the filter is empty.
    for (size_t i = 0; i < connection->m_QueryKeys.size() && !found; ++i)
        if (connection->m_QueryKeys[i] == wxT("filter"))
        {
            filter = i < connection->m_QueryValues.size() ? connection->m_QueryValues[i] : wxString();
            found = true;
        }
    if (!found || !g_Pool)
    {
        // Without a filter or without a pool, ReplyNothing is used and no XML is sent.
        connection->ReplyNothing();
        return;
    }
    pqObjectFilter engine(&g_Pool->GetList());
    std::unique_ptr<pqObjectWithProperties> columns;
    // A throwaway object of the kind the filter names supplies its key properties as extra
    // columns; Fixture is tested first, then Group, then Tool, and the first match wins.
    if (filter.Contains(wxT("GenericDescription==Fixture")))
        columns = std::make_unique<tbFixture>();
    else if (filter.Contains(wxT("GenericDescription==Group")))
        columns = std::make_unique<tbGroup>();
    else if (filter.Contains(wxT("GenericDescription==Tool")))
        columns = std::make_unique<tbToolObject>();
    if (columns)
    {
        pqPropertyList keys;
        columns->GetKeyProperties(keys);
        for (pqProperty* p : keys)
            engine.AddColumn(p->GetLabel(), p->GetName());
        // The object only lends its property labels and names, so it is freed once the columns are
        // added.
        columns.reset();
    }
    // The matches in pool order, gathered into an array (no list node per
    // object of the show).
    std::vector<pqObjectWithProperties*> result;
    engine.ApplyCached(result, filter, nullptr);
    // With no matches the reply is an empty "<objects/>".
    tbWebXmlReply reply("objects");
    for (pqObjectWithProperties* object : result)
        AppendObjectXml(object, reply);
    SendXml(connection, wxT("/filteredlist.xml"), reply);
}

void tbWebServerController::AppendObjectXml(pqObjectWithProperties* object, tbWebXmlReply& parent)
{
    // The type is escaped first, so the comparisons below use "Network%20Item".
    const wxString type = Escaped(object->GetValueText(wxT("GenericDescription")));
    parent.Open("object");
    parent.Attribute("object_type", type);
    const wxString id = object->GetValueByLabel(wxT("ID"));
    parent.Attribute("object_id", id);
    wxString text = id;
    if (type == wxT("Network%20Item"))
    {
        // A network item with ID 0 reads "- ", any other "5. "; for example "5. Dimmer (spare)"
        // once the name and note follow.
        text = id == wxT("0") ? wxString(wxT("- ")) : id + wxT(". ");
        const auto* item = dynamic_cast<tbNetworkItem*>(object);
        // The status is empty when the object is not the expected class.
        parent.Attribute("object_status", item ? NetworkItemStatus(item->m_State.load()) : wxT(""));
    }
    else if (type == wxT("Universe"))
    {
        text += wxT(". ");
        const auto* universe = dynamic_cast<tbUniverse*>(object);
        parent.Attribute("object_status", universe ? UniverseStatus(universe->GetState()) : wxT(""));
    }
    else
        text += wxT(". ");
    text += object->GetValueByLabel(wxT("Name"));
    const wxString note = object->GetValueText(wxT("GenericNote"));
    // The note is added in brackets only when it is not empty.
    if (!note.empty())
        text += wxT(" (") + note + wxT(")");
    parent.Close("object", text);
}

// ---------------------------------------------------------------- actions

void tbWebServerController::ReplyMacros(pqWebServerConnection* connection)
{
    // Tools have no macros, so a tool type counts as no kind.
    const Kind kind = ReadKind(connection, false);
    wxString idText;
    LastValue(connection, wxT("object_id"), idText);
    std::uint32_t id = 0;
    // A missing kind or a bad ID ends the request without any reply.
    if (kind == KIND_NONE || idText.empty() || !ParseObjectId(idText, id))
        return;
    if (kind == KIND_GROUP)
    {
        const tbGroup* group = FindGroup(id);
        if (!group)
            return;
        // A group's macros are those of its first member.
        if (group->m_FixtureIDs.empty() || group->m_FixtureIDs[0] <= 0)
        {
            tbWebXmlReply reply("macros");
            SendXml(connection, wxT("/macros.xml"), reply);
            return;
        }
        // From here on the group's first fixture ID is looked up like a fixture request; if no
        // such fixture exists, no reply is sent.
        id = std::uint32_t(group->m_FixtureIDs[0]);
    }
    const tbFixture* fixture = FindFixture(id);
    if (!fixture)
        return;
    const tbLibFixture* library = fixture->GetLibraryFixture();
    tbWebXmlReply reply("macros");
    // A fixture without a library fixture gets an empty macros reply.
    if (library)
        for (const wxString& name : library->GetMacroNames())
            AddNamed(reply, "macro", "macro_name", name);
    SendXml(connection, wxT("/macros.xml"), reply);
}

void tbWebServerController::ReplyTests(pqWebServerConnection* connection)
{
    tbWebXmlReply reply("tests");
    // "All Parameters" always comes first, ahead of the library's test names.
    AddNamed(reply, "test", "test_name", wxT("All Parameters"));
    if (g_FixtureLibrary)
        for (const wxString& name : g_FixtureLibrary->m_TestNames)
            AddNamed(reply, "test", "test_name", name);
    SendXml(connection, wxT("/tests.xml"), reply);
}

void tbWebServerController::ReplyNote(pqWebServerConnection* connection)
{
    wxString idText, note;
    bool read = false, hasNote = false;
    for (size_t i = 0; i < connection->m_QueryKeys.size() && i < connection->m_QueryValues.size(); ++i)
    {
        const wxString& key = connection->m_QueryKeys[i];
        const wxString& value = connection->m_QueryValues[i];
        // Any "object_type=Group" key ends the request at once, without a reply.
        if (key == wxT("object_type") && value == wxT("Group"))
            return;
        // The last "object_id" and the last "new_note" win.
        if (key == wxT("object_id"))
            idText = value;
        else if (key == wxT("command_type") && value == wxT("get"))
            read = true;
        else if (key == wxT("new_note"))
        {
            note = value;
            hasNote = true;
        }
    }
    std::uint32_t id = 0;
    if (idText.empty() || !ParseObjectId(idText, id))
        return;
    tbFixture* fixture = FindFixture(id);
    if (!fixture)
        return;
    // A request without a new note only reads: a bare one would erase it.
    if (read || !hasNote)
    {
        tbWebXmlReply reply("notes");
        AddNamed(reply, "note", "note_name", fixture->m_Note.GetValue());
        SendXml(connection, wxT("/note.xml"), reply);
        return;
    }
    // A write sends no XML reply; the listeners are told after the change and the log entry.
    fixture->m_Note.SetValue(note);
    Log(wxT("Webserver Changed Note: ") + note, fixture);
    fixture->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void tbWebServerController::ReplyCommand(pqWebServerConnection* connection)
{
    // What a remote command selects puts no question on the desktop.
    pqPropertyGrid::PeerSelection peer;
    const Kind kind = ReadKind(connection, true);
    wxString idText, parameter, action;
    LastValue(connection, wxT("object_id"), idText);
    LastValue(connection, wxT("parameter"), parameter);
    LastValue(connection, wxT("action"), action);
    std::uint32_t id = 0;
    // A missing kind or a bad ID ends the request without any reply.
    if (kind == KIND_NONE || idText.empty() || !ParseObjectId(idText, id))
        return;

    std::vector<tbFixture*> targets;
    if (kind == KIND_TOOL)
    {
        tbToolObject* tool = FindTool(id);
        if (!tool)
            return;
        // A tool that asks first is the desk's to run: no question is put
        // on the desktop for a remote request.
        if (tool->m_Confirmation.GetValue() || tool->AsksWhenRun())
        {
            Log(wxT("Webserver Tool needs confirmation"), tool);
            return;
        }
        tool->Execute(nullptr);
        Log(wxT("Webserver Execute Tool"), tool);
        return;
    }
    if (kind == KIND_FIXTURE)
    {
        tbFixture* fixture = FindFixture(id);
        if (!fixture)
            return;
        targets.push_back(fixture);
    }
    else
    {
        const tbGroup* group = FindGroup(id);
        if (!group)
            return;
        // The group's fixtures come in pool order, each once; an empty group still gets the reply
        // below.
        targets = GroupFixtures(group);
    }

    for (tbFixture* fixture : targets)
    {
        // An action not listed here does nothing to the fixtures, but the reply is still sent.
        if (action == wxT("run_macro"))
        {
            fixture->StartMacro(parameter, 0, 16);
            Log(wxT("Webserver Run Macro: ") + parameter, fixture);
        }
        else if (action == wxT("start_test"))
        {
            // "All Parameters" and the lack of a library give -1, and so does an unknown test
            // name, since Index finds none and returns wxNOT_FOUND.
            int index = -1;
            if (parameter != wxT("All Parameters") && g_FixtureLibrary)
                index = g_FixtureLibrary->m_TestNames.Index(parameter, true);
            fixture->StartTest(index, 5000, false);
            Log(wxT("Webserver Start Test: ") + parameter, fixture);
        }
        else if (action == wxT("stop_test"))
        {
            fixture->Release();
            Log(wxT("Webserver Stop Test"), fixture);
        }
        else if (action == wxT("pause_test"))
        {
            fixture->TogglePause();
            Log(wxT("Webserver Pause Test"), fixture);
        }
        else if (action == wxT("default"))
        {
            fixture->ApplyToParameters(2, -1, 1, 0);
            Log(wxT("Webserver Default On"), fixture);
        }
        else if (action == wxT("release"))
        {
            fixture->ApplyToParameters(0, -1, -1, 0);
            Log(wxT("Webserver Release"), fixture);
        }
        else if (action == wxT("lock"))
        {
            fixture->Lock();
            fixture->UpdateStatus();
            Log(wxT("Webserver Lock"), fixture);
        }
    }
    // An empty "<commands/>" is the acknowledgement, whatever the action did.
    tbWebXmlReply reply("commands");
    SendXml(connection, wxT("/command.xml"), reply);
}
