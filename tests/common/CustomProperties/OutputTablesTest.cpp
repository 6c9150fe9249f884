// An output side's per-channel tables are made at their first write: a port
// that never wrote reads, saves, programs, routes and undoes exactly as one
// that holds default tables of its own, reading leaves it without, and the
// tables it makes follow its edits, undo steps, copies and deletion.
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "support/TwoOutputNode.h"
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using tbtest::TwoBidiNode;
using tbtest::TwoOutputNode;

namespace
{
struct PortKind
{
    const char* what;
    const char* prefix;  // of the compact port text
    std::function<std::unique_ptr<tbRVTNode>(int)> make;
    std::function<tbOutputSidePortProperty&(tbRVTNode&, int)> port;
};

const PortKind kKinds[] = {
    {"output", "", [](int g) { return std::unique_ptr<tbRVTNode>(new TwoOutputNode(g)); },
     [](tbRVTNode& n, int i) -> tbOutputSidePortProperty& {
         auto& node = static_cast<TwoOutputNode&>(n);
         return i == 0 ? node.m_A : node.m_B;
     }},
    {"bidirectional", "o,", [](int g) { return std::unique_ptr<tbRVTNode>(new TwoBidiNode(g)); },
     [](tbRVTNode& n, int i) -> tbOutputSidePortProperty& {
         auto& node = static_cast<TwoBidiNode&>(n);
         return i == 0 ? node.m_A : node.m_B;
     }},
};

// The modes whose tables a port saves, programs or routes by.
struct TableMode
{
    int generation;
    const char* text;
    std::vector<uint32_t> pages;
};

const TableMode kModes[] = {
    {1, "d,s1,s2", {0, 1, 2}},
    {1, "sp,s1,s2", {0, 1, 2}},
    {2, "sp,s1,s2", {0, 1, 2}},
    {3, "sp,s1,s2,s3", {11, 12, 13, 14}},
};

// A port of that kind and mode on a node of its own.
struct Rig
{
    Rig(const PortKind& kind, const TableMode& mode) : node(kind.make(mode.generation)), port(kind.port(*node, 0))
    {
        port.FromPortString(wxString::FromUTF8(kind.prefix) + wxString::FromUTF8(mode.text));
    }
    std::unique_ptr<tbRVTNode> node;
    tbOutputSidePortProperty& port;
};

std::string SavedText(tbOutputSidePortProperty& port)
{
    wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
    port.SaveToXml(&category);
    return tbtest::XmlText(&category);
}

std::vector<uint8_t> Record(tbOutputSidePortProperty& port)
{
    std::vector<uint8_t> record(tbPORT_STATUS_SIZE, 0);
    record.resize(port.BuildDeviceConfig(0, record.data()));
    return record;
}

std::vector<uint8_t> Page(tbOutputSidePortProperty& port, uint32_t page, uint32_t generation)
{
    std::vector<uint8_t> packet(tbSOFTPATCH_PAGE_SIZE, 0);
    EXPECT_TRUE(port.BuildSoftpatchPage(page, packet.data(), generation));
    return packet;
}

// Layers 0 and 1 after sACN 1 and 2 went through the port's own merge.
std::vector<int> Routed(tbOutputSidePortProperty& port)
{
    for (uint32_t u = 1; u <= 2; ++u)
    {
        tbUniverseOutput output;
        output.m_UniverseId = u;
        output.m_UniverseType = tbUNIVERSE_SACN;
        for (int c = 0; c < 512; ++c)
        {
            output.m_Set[c] = c % 7 != 0;
            output.m_Levels[c] = (uint8_t)(c * u + 3);
        }
        port.MergeUniverseDmx(output);
    }
    std::vector<int> levels;
    for (uint32_t layer = 0; layer < 2; ++layer)
        for (uint32_t c = 0; c < 512; ++c)
            levels.push_back(port.IsLayerChannelSet(layer, c) ? port.GetLayerLevel(layer, c) : -1);
    return levels;
}

std::vector<uint32_t> Flat(const tbOutputTables& t)
{
    std::vector<uint32_t> all;
    for (const uint32_t* table : {t.m_Primary, t.m_Secondary, t.m_Tertiary, t.m_Merge})
        all.insert(all.end(), table, table + 512);
    return all;
}

class OutputTables : public tbtest::UniverseShow
{
};
}  // namespace

TEST_F(OutputTables, WithoutTablesAPortActsAsOneWithDefaultTablesOfItsOwn)
{
    for (const PortKind& kind : kKinds)
        for (const TableMode& mode : kModes)
        {
            SCOPED_TRACE(std::string(kind.what) + " " + std::to_string(mode.generation) + " " + mode.text);
            Rig lean(kind, mode), made(kind, mode);
            made.port.EditTables();
            ASSERT_FALSE(lean.port.HasOwnTables());
            ASSERT_TRUE(made.port.HasOwnTables());
            EXPECT_EQ(Flat(lean.port.GetTables()), Flat(made.port.GetTables()));

            const std::string saved = SavedText(lean.port);
            EXPECT_NE(saved.find("Channel_Settings"), std::string::npos);
            EXPECT_EQ(saved, SavedText(made.port));
            EXPECT_EQ(Record(lean.port), Record(made.port));
            for (uint32_t page : mode.pages)
                EXPECT_EQ(Page(lean.port, page, mode.generation), Page(made.port, page, mode.generation)) << page;
            EXPECT_EQ(Routed(lean.port), Routed(made.port));
            EXPECT_FALSE(lean.port.HasOwnTables()) << "reading made tables";

            // Defaults read back from the file, a record or a page make none.
            Rig loaded(kind, mode);
            wxStringInputStream in(wxString::FromUTF8(saved));
            wxXmlDocument doc(in);
            ASSERT_TRUE(doc.IsOk());
            EXPECT_TRUE(loaded.port.LoadValueFromXml(doc.GetRoot()));
            loaded.port.ApplyDeviceConfig(Record(made.port).data(), (int32_t)Record(made.port).size());
            std::vector<uint8_t> refused = Page(made.port, mode.pages[0], mode.generation);
            refused[9] = 7;  // no page of any generation
            loaded.port.ApplySoftpatchPage(refused.data(), (uint32_t)refused.size(), mode.generation);
            EXPECT_FALSE(loaded.port.HasOwnTables());
            EXPECT_EQ(SavedText(loaded.port), saved);

            // Either one's undo snapshot puts back the defaults.
            for (tbOutputSidePortProperty* from : {&lean.port, &made.port})
            {
                void* state = from->CreateUndoState();
                Rig edited(kind, mode);
                const uint32_t* merge = edited.port.EditTables().m_Merge;
                edited.port.EditTables().m_Merge[9] = 1;
                edited.port.EditTables().m_Primary[300] = 17;
                edited.port.RestoreUndoState(state);
                from->DeleteUndoState(state);
                EXPECT_TRUE(edited.port.GetTables().IsDefault());
                EXPECT_EQ(edited.port.GetTables().m_Merge, merge) << "tables once made stay where they are";
                EXPECT_EQ(SavedText(edited.port), saved);
            }
        }
    EXPECT_TRUE(tbOutputTables::Defaults().IsDefault());
}

TEST_F(OutputTables, AnEditedEntryIsSavedUndoneCopiedAndGoesWithItsPort)
{
    for (const PortKind& kind : kKinds)
        for (const TableMode& mode : kModes)
        {
            SCOPED_TRACE(std::string(kind.what) + " " + std::to_string(mode.generation) + " " + mode.text);
            Rig rig(kind, mode);
            tbOutputSidePortProperty& port = rig.port;
            const std::string defaults = SavedText(port);
            const std::vector<uint8_t> defaultRecord = Record(port);
            void* before = port.CreateUndoState();

            // Merge code 1 is a code of every generation; the primary table
            // is saved and programmed outside Dual Custom only.
            port.EditTables().m_Merge[9] = 1;
            port.EditTables().m_Primary[300] = 17;
            const bool sources = mode.text[0] == 's';
            const std::string edited = SavedText(port);
            EXPECT_NE(edited, defaults);
            EXPECT_NE(Record(port), defaultRecord);
            EXPECT_EQ(edited.find("Channel=\"301\" Primary=\"18\"") != std::string::npos, sources);

            // Read back: the edit is there, the rest are the defaults.
            Rig loaded(kind, mode);
            wxStringInputStream in(wxString::FromUTF8(edited));
            wxXmlDocument doc(in);
            ASSERT_TRUE(doc.IsOk());
            EXPECT_TRUE(loaded.port.LoadValueFromXml(doc.GetRoot()));
            EXPECT_TRUE(loaded.port.HasOwnTables());
            EXPECT_EQ(loaded.port.GetTables().m_Merge[9], 1u);
            EXPECT_EQ(loaded.port.GetTables().m_Primary[300], sources ? 17u : 300u);
            EXPECT_EQ(SavedText(loaded.port), edited);

            // A copy has tables of its own with the same entries.
            tbOutputSidePortProperty& copy = kind.port(*rig.node, 1);
            copy.TakeSettingsOf(port);
            ASSERT_TRUE(copy.HasOwnTables());
            EXPECT_NE(&copy.GetTables(), &port.GetTables());
            EXPECT_EQ(Flat(copy.GetTables()), Flat(port.GetTables()));
            port.EditTables().m_Merge[9] = 0;
            EXPECT_EQ(copy.GetTables().m_Merge[9], 1u) << "the copy shares nothing";
            port.EditTables().m_Merge[9] = 1;

            // Undone: the defaults again, saved as by a port that never
            // wrote; a copy of such a port drops the copied entries.
            void* after = port.CreateUndoState();
            port.RestoreUndoState(before);
            EXPECT_TRUE(port.GetTables().IsDefault());
            EXPECT_EQ(SavedText(port), defaults);
            EXPECT_EQ(Record(port), defaultRecord);
            copy.TakeSettingsOf(port);
            EXPECT_TRUE(copy.GetTables().IsDefault());
            port.RestoreUndoState(after);  // and redone
            EXPECT_EQ(SavedText(port), edited);
            port.DeleteUndoState(before);
            port.DeleteUndoState(after);
        }

    // A port with tables, an open snapshot of them and its node's undo
    // stack goes alone; what stays of it frees nothing twice (ASan).
    for (const PortKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.what);
        auto node = kind.make(3);
        tbOutputSidePortProperty& port = kind.port(*node, 0);
        port.FromPortString(wxString::FromUTF8(kind.prefix) + wxT("sp,s1,s2,s3"));
        port.EditTables().m_Tertiary[4] = 2;
        void* state = port.CreateUndoState();
        port.EditTables().m_Tertiary[4] = 3;
        port.RestoreUndoState(state);
        EXPECT_EQ(port.GetTables().m_Tertiary[4], 2u);
        port.DeleteUndoState(state);
        node.reset();
    }
}
