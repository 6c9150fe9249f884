// Node templates: what a template holds, applying it across models, the
// refusals, the file dialogs and Duplicate.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NodeGenerations.h"
#include "support/TestSupport.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tbtest;

namespace
{
// Returns the first element child with the given name and skips text and comment nodes. A null
// parent gives null, so calls chain as Child(Child(root, a), b): any missing level yields null,
// which the following ASSERT_NE reports instead of crashing.
wxXmlNode* Child(wxXmlNode* parent, const wxString& name)
{
    for (wxXmlNode* c = parent ? parent->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            return c;
    return nullptr;
}

// Counts attributes by walking the linked list. A null element counts as 0, so callers assert the
// element exists first; otherwise a missing element would pass as empty.
size_t AttributeCount(wxXmlNode* element)
{
    size_t n = 0;
    for (wxXmlAttribute* a = element ? element->GetAttributes() : nullptr; a; a = a->GetNext())
        ++n;
    return n;
}

// Serialises the whole document with an indent step of 2. Tests search this text for strings that
// must not appear in any element or attribute.
std::string Text(const wxXmlDocument& document)
{
    wxStringOutputStream out;
    document.Save(out, 2);
    return out.GetString().ToStdString();
}

// A named node with an address, a position and settings worth copying.
template <class Node>
void Dress(Node& node)
{
    // Sets both the identity (name, id, address, colour) and settings (lock, backlight, first port
    // row). The tests expect a template to drop the first group and carry the second.
    node.m_Name.SetValue(wxT("Stage"));
    node.m_Id.SetValue(17);
    node.m_IpAddress.SetValue(wxT("10.0.0.9"));
    node.m_Colour.SetColour(wxColour(1, 2, 3));
    node.m_Lock.SetValue(true);
    node.m_Backlight.SetValue(5);
    node.m_Rows[0]->SetValue(true);
}
}  // namespace

// The Generic and Plan_view categories are still written but have no attributes. Node_Information
// keeps the lock but not the software version, and the port category is present.
TEST(NodeTemplate, TemplateHoldsNoIdentity)
{
    TestNode<tbRVTNodeV2> node;
    Dress(node);
    wxXmlDocument document;
    node.WriteTemplate(document, false);
    wxXmlNode* root = document.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), wxT("Tembra_Node_Template"));
    EXPECT_EQ(root->GetAttribute(wxT("version")), wxT("1.0"));
    wxXmlNode* item = Child(Child(root, wxT("NetworkItems")), wxT("NetworkItem"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(Child(item, wxT("Generic")), nullptr);
    ASSERT_NE(Child(item, wxT("Plan_view")), nullptr);
    EXPECT_EQ(AttributeCount(Child(item, wxT("Generic"))), 0u);
    EXPECT_EQ(AttributeCount(Child(item, wxT("Plan_view"))), 0u);
    wxXmlNode* info = Child(item, wxT("Node_Information"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetAttribute(wxT("Lock")), wxT("True"));
    EXPECT_FALSE(info->HasAttribute(wxT("Software_Version")));
    ASSERT_NE(Child(item, wxT("Port")), nullptr);
    // Searching the full text, not single attributes, shows the name and address are nowhere in
    // the template.
    const std::string text = Text(document);
    EXPECT_EQ(text.find("Stage"), std::string::npos) << text;
    EXPECT_EQ(text.find("10.0.0.9"), std::string::npos) << text;
    // Categories in property order.
    std::vector<std::string> order;
    // Collects the item's children in document order, so the expected list fixes the order in
    // which categories are written.
    for (wxXmlNode* c = item->GetChildren(); c; c = c->GetNext())
        order.push_back(c->GetName().ToStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"Generic", "Plan_view", "Node_Information", "Port"}));
}

// The source is second-generation with two ports and the target third-generation with one. This
// checks that settings cross models while the target's own identity survives.
TEST(NodeTemplate, AppliedAcrossModels)
{
    TestNode<tbRVTNodeV2> source(2);
    Dress(source);
    source.m_Rows[1]->SetValue(true);
    wxXmlDocument document;
    source.WriteTemplate(document, false);

    // A third-generation node with one port: name, address, plan stay.
    TestNode<tbRVTNodeV3> target(1);
    target.m_Name.SetValue(wxT("Mine"));
    target.m_IpAddress.SetValue(wxT("10.0.0.1"));
    target.m_Colour.SetColour(wxColour(9, 9, 9));
    // Marked online beforehand, so the LOADED result shows reading a template resets the state.
    target.m_State = tbNETWORK_ITEM_ONLINE;
    target.m_LedsIntensity.SetValue(5);
    // The listener counts pqEVT_OBJECT_CHANGED events. Expecting exactly 1 means the whole read
    // raises a single change notification, not one per property.
    int changed = 0;
    wxEvtHandler listener;
    listener.Bind(pqEVT_OBJECT_CHANGED, [&](wxCommandEvent&) { ++changed; });
    target.AddReference(&listener);
    target.ReadTemplate(document, false);
    target.RemoveReference(&listener);
    EXPECT_EQ(target.m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    EXPECT_EQ(target.m_Name.GetValue(), wxT("Mine"));
    EXPECT_EQ(target.m_IpAddress.GetValue(), wxT("10.0.0.1"));
    EXPECT_EQ(target.m_Colour.GetColour(), wxColour(9, 9, 9));
    EXPECT_TRUE(target.m_Lock.GetValue());
    EXPECT_EQ(target.m_Backlight.GetValue(), 5);
    EXPECT_TRUE(target.m_Rows[0]->GetValue());
    EXPECT_EQ(target.m_LedsIntensity.GetValue(), 5) << "a row the template lacks keeps its value";
    EXPECT_EQ(changed, 1);

    // And the way back: a third-generation template carries its intensities.
    wxXmlDocument back;
    // A third-generation-only property is set before writing, so the second read shows such
    // properties travel between nodes of that generation.
    target.m_BacklightIntensity.SetValue(2);
    target.WriteTemplate(back, false);
    TestNode<tbRVTNodeV3> other(1);
    other.ReadTemplate(back, false);
    EXPECT_EQ(other.m_BacklightIntensity.GetValue(), 2);
    EXPECT_EQ(other.m_LedsIntensity.GetValue(), 5);
}

// Each case takes a valid template and only renames its root or changes its version. A refused
// read must leave the lock false, and in every case the state is still reset.
TEST(NodeTemplate, Refusals)
{
    TestNode<tbRVTNodeV2> source;
    Dress(source);
    struct Case
    {
        const char* name;
        const char* root;
        const char* version;  // null: no attribute
    } cases[] = {
        {"trailing zero", "Tembra_Node_Template", "1.00"},
        {"no version", "Tembra_Node_Template", nullptr},
        {"other version", "Tembra_Node_Template", "2.0"},
        {"other root", "Tembra", "1.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxXmlDocument document;
        source.WriteTemplate(document, false);
        wxXmlNode* root = document.GetRoot();
        root->SetName(wxString::FromUTF8(c.root));
        // The attribute is removed first so the null case has none, and the other cases replace it
        // rather than add a second one.
        root->DeleteAttribute(wxT("version"));
        if (c.version)
            root->AddAttribute(wxT("version"), wxString::FromUTF8(c.version));
        TestNode<tbRVTNodeV2> target;
        target.m_State = tbNETWORK_ITEM_ONLINE;
        target.ReadTemplate(document, false);
        EXPECT_FALSE(target.m_Lock.GetValue());
        EXPECT_EQ(target.m_State, (uint32_t)tbNETWORK_ITEM_LOADED) << "the state is set first";
    }
    wxXmlDocument empty;
    TestNode<tbRVTNodeV2> target;
    // A document without a root. Only the absence of a crash is checked.
    target.ReadTemplate(empty, false);  // no root at all
}

// With the full flag the address is written. Reading with the flag takes the name and settings but
// keeps the target's own id (3) and address.
TEST(NodeTemplate, FullCopyCarriesTheNameOnly)
{
    TestNode<tbRVTNodeV2> source;
    Dress(source);
    wxXmlDocument document;
    source.WriteTemplate(document, true);
    EXPECT_NE(Text(document).find("10.0.0.9"), std::string::npos) << "a full copy writes everything";
    TestNode<tbRVTNodeV2> target;
    target.m_Id.SetValue(3);
    target.m_IpAddress.SetValue(wxT("10.0.0.1"));
    target.ReadTemplate(document, true);
    EXPECT_EQ(target.m_Name.GetValue(), wxT("Stage"));
    EXPECT_EQ(target.m_Id.GetValue(), 3u);
    EXPECT_EQ(target.m_IpAddress.GetValue(), wxT("10.0.0.1"));
    EXPECT_TRUE(target.m_Lock.GetValue());
}

TEST(NodeTemplate, SeveralItemsTheLastWins)
{
    TestNode<tbRVTNodeV2> a, b;
    a.m_Backlight.SetValue(2);
    b.m_Backlight.SetValue(6);
    wxXmlDocument first, second;
    a.WriteTemplate(first, false);
    b.WriteTemplate(second, false);
    wxXmlNode* items = Child(first.GetRoot(), wxT("NetworkItems"));
    wxXmlNode* fromB = Child(Child(second.GetRoot(), wxT("NetworkItems")), wxT("NetworkItem"));
    // The node from the second document is deep-copied into the first, leaving two NetworkItem
    // elements. Backlight 6 from b shows the later item wins over a's 2.
    items->AddChild(new wxXmlNode(*fromB));
    TestNode<tbRVTNodeV2> target;
    target.ReadTemplate(first, false);
    EXPECT_EQ(target.m_Backlight.GetValue(), 6);
}

// Each case is a typed name and the file expected on disk. ".ntx" is appended unless the name
// already ends in lowercase ".ntx": "caps.NTX" becomes "caps.NTX.ntx".
TEST(NodeTemplate, SaveAndLoadDialogs)
{
    TempDir dir;
    TestNode<tbRVTNodeV2> node;
    Dress(node);
    struct Case
    {
        const char* typed;
        const char* written;
    } cases[] = {{"plain", "plain.ntx"}, {"caps.NTX", "caps.NTX.ntx"}, {"done.ntx", "done.ntx"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The recorder stands in for each modal dialog. The callback types the path and answers
        // OK, as a user would.
        ModalRecorder modal;
        modal.OnDialog([&](wxDialog* dialog) {
            auto* file = dynamic_cast<wxFileDialog*>(dialog);
            file->SetPath(dir.File(wxString::FromUTF8(c.typed)));
            return int(wxID_OK);
        });
        node.SaveTemplateDialog(nullptr);
        // Exactly one request, the file dialog, means a successful save shows no message box.
        ASSERT_EQ(modal.Count(), 1u);
        EXPECT_EQ(modal.Requests()[0].kind, pqModalRequest::Dialog);
        EXPECT_TRUE(wxFileExists(dir.File(wxString::FromUTF8(c.written))));
    }
    const std::string saved = ReadFile(dir.File(wxT("plain.ntx")));
    EXPECT_EQ(saved.find("Stage"), std::string::npos);
    // The saved file uses the same 2-space indent as Text.
    EXPECT_NE(saved.find("\n  <NetworkItems>"), std::string::npos) << "indented by 2:\n" << saved;

    // Loads into a third-generation node with one port to show the dialog path also applies across
    // models.
    TestNode<tbRVTNodeV3> target(1);
    {
        ModalRecorder modal;
        modal.OnDialog([&](wxDialog* dialog) {
            static_cast<wxFileDialog*>(dialog)->SetPath(dir.File(wxT("plain.ntx")));
            return int(wxID_OK);
        });
        target.LoadTemplateDialog(nullptr);
    }
    EXPECT_TRUE(target.m_Lock.GetValue());
    EXPECT_EQ(target.m_Backlight.GetValue(), 5);

    // A failed save is reported, naming the file.
    const wxString blocked = dir.File(wxT("missing")) + wxT("/sub/x.ntx");
    ModalRecorder modal;
    modal.OnDialog([&](wxDialog* dialog) {
        static_cast<wxFileDialog*>(dialog)->SetPath(blocked);
        return int(wxID_OK);
    });
    node.SaveTemplateDialog(nullptr);
    // The count continues from the file dialog: the second request is the error message box.
    ASSERT_EQ(modal.Count(), 2u);
    EXPECT_EQ(modal.Requests()[1].kind, pqModalRequest::MessageBox);
    EXPECT_NE(modal.Requests()[1].message.Find(blocked), wxNOT_FOUND) << modal.Requests()[1].message;
}

// Uses a real model class in a local pool installed as g_Pool, since Duplicate adds the copy to
// the pool.
TEST(NodeTemplate, Duplicate)
{
    pqPool pool;
    g_Pool = &pool;
    tbRVTKestrel* node = new tbRVTKestrel();
    node->m_Name.SetValue(wxT("Key"));
    node->m_Id.SetValue(4);
    node->m_IpAddress.SetValue(wxT("10.0.0.4"));
    node->m_Lock.SetValue(true);
    pool.Add(node, true);
    tbRVTNode* copy = node->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(copy->GetClassInfo(), node->GetClassInfo());
    EXPECT_EQ(copy->m_Name.GetValue(), wxT("Key (Copy)"));
    EXPECT_TRUE(copy->m_Lock.GetValue());
    // The copy gets the name with " (Copy)" and the settings, but not the original's address.
    EXPECT_NE(copy->m_IpAddress.GetValue(), wxT("10.0.0.4"));
    EXPECT_EQ(copy->m_IpAddress.GetFlags(), 0x240u);
    // An unknown model makes nothing.
    node->m_ItemType.SetValue(wxT("No such model"));
    EXPECT_EQ(node->Duplicate(), nullptr);
    EXPECT_EQ(pool.GetCount(), 2u);
    // The pool lives on the stack, so g_Pool is cleared before it goes out of scope.
    pool.Clear(true, true);
    g_Pool = nullptr;
}

// Only a regular file is read as a template: a FIFO (also through a link), a
// folder or a device chosen in the dialog leaves the node as it was, and the
// FIFO without a writer does not hold the GUI thread.
TEST(NodeTemplate, LoadReadsOnlyARegularFile)
{
    TempDir dir;
    const wxString fifo = dir.File(wxT("pipe.ntx"));
    // A FIFO with no writer: a blocking open for reading would hang the test. The link reaches the
    // same FIFO by another name.
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    const wxString link = dir.File(wxT("link.ntx"));
    ASSERT_EQ(symlink(fifo.utf8_str(), link.utf8_str()), 0);
    TestNode<tbRVTNodeV3> target(1);
    target.m_Backlight.SetValue(2);
    // Four paths that are not regular files: the FIFO, the link to it, the folder and a character
    // device.
    for (const wxString& path : {fifo, link, dir.Path(), wxString(wxT("/dev/zero"))})
    {
        SCOPED_TRACE(path);
        ModalRecorder modal;
        modal.OnDialog([&](wxDialog* dialog) {
            static_cast<wxFileDialog*>(dialog)->SetPath(path);
            return int(wxID_OK);
        });
        target.LoadTemplateDialog(nullptr);
        // Only the file dialog was shown; no message box follows.
        EXPECT_EQ(modal.Count(), 1u);
        // The backlight keeps 2, the value set before any load, so nothing was applied.
        EXPECT_EQ(target.m_Backlight.GetValue(), 2);
    }
}
