// A softpatch's channel settings through the show file for every node
// generation: a port element written by a port of any generation read onto a
// port of a node of any generation, then saved, opened and saved again.
#include "common/CustomProperties/ChannelSettingsText.h"
#include "support/TwoOutputNode.h"
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tbtest;

namespace
{
// The softpatch tables of the port under test, whatever its class.
struct Tables
{
    // Filled from EditSoftpatchTables in this order. The test writes tertiary on every generation,
    // so the pointer is expected to be usable even below generation 3.
    uint32_t* primary;
    uint32_t* secondary;
    uint32_t* tertiary;
    uint32_t* merge;
};

// A node of a generation with its first port in Softpatch mode.
struct PortKind
{
    const char* what;
    // Builds a node of the given generation with its first port already in Softpatch mode.
    std::function<std::unique_ptr<tbRVTNode>(int generation)> make;
    // Returns that first port of a node built by make.
    std::function<tbBasePortProperty&(tbRVTNode&)> port;
};

const PortKind kKinds[] = {
    {"output",
     [](int g) {
         auto n = std::make_unique<TwoOutputNode>(g);
         // The Output port's text has no type prefix, unlike the bidirectional port's "o,".
         n->m_A.FromPortString(g == 3 ? wxT("sp,s1,s2,s3") : wxT("sp,s1,s2"));
         return std::unique_ptr<tbRVTNode>(std::move(n));
     },
     [](tbRVTNode& n) -> tbBasePortProperty& { return static_cast<TwoOutputNode&>(n).m_A; }},
    {"bidirectional output",
     [](int g) {
         auto n = std::make_unique<TwoBidiNode>(g);
         n->m_A.FromPortString(g == 3 ? wxT("o,sp,s1,s2,s3") : wxT("o,sp,s1,s2"));
         return std::unique_ptr<tbRVTNode>(std::move(n));
     },
     [](tbRVTNode& n) -> tbBasePortProperty& { return static_cast<TwoBidiNode&>(n).m_A; }},
};

Tables Of(tbBasePortProperty& port)
{
    // Slots 0 to 3 receive the primary, secondary, tertiary and merge tables.
    uint32_t* t[4] = {};
    port.EditSoftpatchTables(t);
    return {t[0], t[1], t[2], t[3]};
}

// The merge names of a generation, in code order.
std::vector<wxString> Names(int generation)
{
    std::vector<wxString> names;
    // The index in the list equals the merge code: 0 to 6 on generation 3, 0 to 3 otherwise.
    for (uint32_t m = 0; m < (generation == 3 ? 7u : 4u); ++m)
        names.push_back(tbChannelSettings::MergeName(m, generation));
    return names;
}

std::string Saved(tbRVTNode& node)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    node.SaveToXml(&root);
    return XmlText(&root);
}

class ChannelSettingsGenerations : public UniverseShow
{
};
}  // namespace

// Each port class, written by each generation and read by each generation, gives nine pairs per
// class. Each pair checks the tables read and that saving is stable.
TEST_F(ChannelSettingsGenerations, EveryGenerationReadsEveryGenerationsElementAndSavesItTwiceAlike)
{
    for (const PortKind& kind : kKinds)
        for (int written = 1; written <= 3; ++written)
            for (int reading = 1; reading <= 3; ++reading)
            {
                SCOPED_TRACE(std::string(kind.what) + ", written by generation " + std::to_string(written) +
                             ", read by generation " + std::to_string(reading));
                std::unique_ptr<tbRVTNode> writer = kind.make(written);
                const Tables w = Of(kind.port(*writer));
                const uint32_t codes = written == 3 ? 7 : 4;
                for (uint32_t c = 0; c < 512; ++c)
                {
                    w.primary[c] = c;
                    // Every fifth channel gets a fixed level of 512 plus a number. For example,
                    // channel 10 gives 522, the entry the other test reads from "F10"; channel 3
                    // gives (3 + 7) % 512 = 10.
                    w.secondary[c] = c % 5 ? (c + 7) % 512 : 512 + c % 200;  // some fixed levels
                    w.tertiary[c] = (c + 11) % 512;
                    w.merge[c] = c % codes;
                }
                wxXmlNode root(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
                writer->SaveToXml(&root);

                // The port's element alone onto a node of the reading
                // generation (a whole node element brings its generation).
                std::unique_ptr<tbRVTNode> reader = kind.make(reading);
                kind.port(*reader).LoadFromXml(root.GetChildren());
                const Tables r = Of(kind.port(*reader));
                const std::vector<wxString> readNames = Names(reading);
                const std::vector<wxString> writtenNames = Names(written);
                int wrong = 0;
                // Stops after five failing channels so one broken pair does not flood the output.
                for (uint32_t c = 0; c < 512 && wrong < 5; ++c)
                {
                    // The merge keeps its name where the reading generation
                    // has it; a name it lacks is Primary.
                    const wxString name = writtenNames[w.merge[c]];
                    const auto at = std::find(readNames.begin(), readNames.end(), name);
                    const uint32_t want = at == readNames.end() ? 0 : (uint32_t)(at - readNames.begin());
                    // A writer below generation 3 is expected to leave tertiary at 512, no source.
                    // Tertiary is checked only when the reader is generation 3.
                    const uint32_t tertiary = written == 3 ? w.tertiary[c] : 512;
                    const bool ok = r.merge[c] == want && r.primary[c] == w.primary[c] && r.secondary[c] == w.secondary[c] &&
                                    (reading != 3 || r.tertiary[c] == tertiary);
                    if (!ok)
                    {
                        ++wrong;
                        ADD_FAILURE() << "channel " << c + 1 << ": written " << name << ", read as "
                                      << (r.merge[c] < readNames.size() ? readNames[r.merge[c]] : wxString(wxT("?")))
                                      << "; primary " << r.primary[c] << " (" << w.primary[c] << "), secondary "
                                      << r.secondary[c] << " (" << w.secondary[c] << "), tertiary " << r.tertiary[c] << " ("
                                      << tertiary << ")";
                    }
                }

                // Saved, opened and saved again: the same bytes.
                const std::string first = Saved(*reader);
                wxXmlNode again(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
                reader->SaveToXml(&again);
                std::unique_ptr<tbRVTNode> opened = kind.make(reading);
                opened->LoadFromXml(again.GetChildren());
                EXPECT_EQ(Saved(*opened), first);
            }
}

// Each case is one channel whose three source attributes carry the same text. The table entry read
// must follow the case: "n" from 1 to 512 gives n - 1, "Fn" from 1 to 511 gives 512 + n, and
// anything else gives 512.
TEST_F(ChannelSettingsGenerations, SourceTextsOutsideTheTablesAreNoSource)
{
    const struct
    {
        const char* text;  // null: no attribute
        uint32_t entry;
    } cases[] = {
        {"1", 0},      {"512", 511},  {"513", 512},  {"600", 512}, {"0", 512},  {"-1", 512},
        {"F0", 512},   {"F5", 517},   {"F511", 1023}, {"F512", 512}, {"F600", 512}, {"F-3", 512},
        {"word", 512}, {"", 512},     {nullptr, 512},
    };
    for (int generation = 1; generation <= 3; ++generation)
        for (const PortKind& kind : kKinds)
        {
            std::unique_ptr<tbRVTNode> node = kind.make(generation);
            tbBasePortProperty& port = kind.port(*node);
            wxXmlNode settings(wxXML_ELEMENT_NODE, wxT("Channel_Settings"));
            // Channel i + 1 holds case i. A null text leaves out the source attributes, but each
            // channel still gets a Merge of Primary.
            for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
            {
                wxXmlNode* out = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Output"));
                out->AddAttribute(wxT("Channel"), wxString::Format(wxT("%d"), (int)i + 1));
                for (const wxChar* source : {wxT("Primary"), wxT("Secondary"), wxT("Tertiary")})
                    if (cases[i].text)
                        out->AddAttribute(source, wxString::FromUTF8(cases[i].text));
                out->AddAttribute(wxT("Merge"), wxT("Primary"));
                settings.AddChild(out);
            }
            // Each port class has its own LoadChannelSettings, so the call is made through the
            // matching type.
            if (auto* output = dynamic_cast<tbOutputPortProperty*>(&port))
                output->LoadChannelSettings(&settings);
            else
                static_cast<tbBidirectionalPortProperty&>(port).LoadChannelSettings(&settings);
            const Tables t = Of(port);
            for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
            {
                const char* text = cases[i].text ? cases[i].text : "(none)";
                EXPECT_EQ(t.primary[i], cases[i].entry) << kind.what << " " << generation << " primary " << text;
                EXPECT_EQ(t.secondary[i], cases[i].entry) << kind.what << " " << generation << " secondary " << text;
                if (generation == 3)
                    EXPECT_EQ(t.tertiary[i], cases[i].entry) << kind.what << " tertiary " << text;
            }
        }
}
