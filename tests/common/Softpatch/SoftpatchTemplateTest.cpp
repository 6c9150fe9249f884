// The softpatch template file: its bytes, the round trip per variant and
// across variants, the reader's defaults and refusals, hostile files and a
// failed save.
#include "common/Softpatch/SoftpatchTemplate.h"

#include "common/App/SettingsDialog.h"
#include "common/Softpatch/SoftpatchRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The four tables of a port, each its own heap block so that the sanitizer
// sees any write outside them.
struct PortTables
{
    // Each table has 512 ints, one per row of a port.
    std::unique_ptr<int[]> pri{new int[512]}, sec{new int[512]}, ter{new int[512]}, merge{new int[512]};

    // The fill marks entries that nothing wrote, so a test can tell exactly what a read changed.
    explicit PortTables(int fill = 0)
    {
        for (int i = 0; i < 512; ++i)
            pri[i] = sec[i] = ter[i] = merge[i] = fill;
    }
    // Only port type 3 gets a tertiary table; the other types pass null. A test can then check
    // that ter still holds its fill after a read for types 1 and 2.
    tbSoftpatchTables Tables(int portType)
    {
        tbSoftpatchTables t;
        t.m_Primary = pri.get();
        t.m_Secondary = sec.get();
        t.m_Tertiary = portType == 3 ? ter.get() : nullptr;
        t.m_Merge = merge.get();
        t.m_PortType = portType;
        return t;
    }
    // Copies a table into a vector so whole tables compare in one EXPECT_EQ and print on failure.
    std::vector<int> Copy(const std::unique_ptr<int[]>& t) const { return std::vector<int>(t.get(), t.get() + 512); }
};

// A varied softpatch: channels, none, fixed levels 1..255, every merge code.
void FillVaried(PortTables& p, int codes)
{
    for (int i = 0; i < 512; ++i)
    {
        // Every third row gets a fixed level i % 256, so row 3 gives 515 and row 258 gives 514.
        // The other rows run the channels backwards from entry 511.
        p.pri[i] = i % 3 == 0 ? 512 + (i % 256) : 511 - i;  // 512 + 0 is none
        p.sec[i] = i % 5 == 0 ? 512 : i;
        // The secondary is none every fifth row and the tertiary is fixed 255 every seventh.
        // Elsewhere, (i * 13) % 512 scatters the channels.
        p.ter[i] = i % 7 == 0 ? 512 + 255 : (i * 13) % 512;
        // codes is how many merge codes to cycle through, so callers can choose whether codes
        // without a keyword appear.
        p.merge[i] = i % codes;
    }
}

std::string Doc(const std::string& children, const std::string& version = "4.0")
{
    // Wraps config children in the XML declaration and a root element whose version attribute each
    // case can vary.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<softpatch_template version=\"" + version + "\">\n" + children +
           "</softpatch_template>\n";
}

// Sets the static default universe type for one scope and restores it on exit. Tests that read
// digits-only universe texts then see a known type, and no change leaks into later tests.
class DefaultTypeGuard
{
public:
    explicit DefaultTypeGuard(int type) : m_Saved(tbSettingsDialog::ms_DefaultUniverseType) { tbSettingsDialog::ms_DefaultUniverseType = type; }
    ~DefaultTypeGuard() { tbSettingsDialog::ms_DefaultUniverseType = m_Saved; }

private:
    int m_Saved;
};
}  // namespace

// A channel prints as %3d, and a source prints either as %4d of entry+1 or as "F" with a %3d
// level, so entry 512 writes "F  0". The mode attribute comes first and is left out when the code
// has no keyword.
TEST(SoftpatchTemplate, BytesOfTheFile)
{
    PortTables p(0);
    p.pri[0] = 0;          // channel 1
    p.sec[0] = 512;        // none: "F  0"
    p.merge[0] = 0;        // "pri"
    p.pri[1] = 511;        // channel 512
    p.sec[1] = 512 + 255;  // fixed 255
    p.merge[1] = 3;        // "ltp/flx"
    p.merge[2] = 9;        // no keyword: "mode" left out
    p.pri[2] = 512 + 7;
    p.sec[2] = 98;
    // A dual port with no flex options writes no ter attribute and no flex_options element.
    const std::string bytes = tbSoftpatchTemplate::Write(p.Tables(1), nullptr);
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<softpatch_template version=\"4.0\">\n"
                             "  <config channel=\"  1\" mode=\"pri\" pri=\"   1\" sec=\"F  0\"/>\n"
                             "  <config channel=\"  2\" mode=\"ltp/flx\" pri=\" 512\" sec=\"F255\"/>\n"
                             "  <config channel=\"  3\" pri=\"F  7\" sec=\"  99\"/>\n"
                             "  <config channel=\"  4\" mode=\"pri\" pri=\"   1\" sec=\"   1\"/>\n";
    // Rows 3 to 511 keep the fill 0, which writes as mode "pri" with both sources at channel 1.
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    const std::string tail = "  <config channel=\"512\" mode=\"pri\" pri=\"   1\" sec=\"   1\"/>\n</softpatch_template>\n";
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    size_t configs = 0;
    // Counting "<config" shows exactly one element per row: 512, none skipped or doubled.
    for (size_t at = bytes.find("<config"); at != std::string::npos; at = bytes.find("<config", at + 1))
        ++configs;
    EXPECT_EQ(configs, 512u);

    // Triple: "ter" written, its keywords; flex: the options first.
    PortTables t(0);
    t.merge[0] = 6;
    t.ter[0] = 4;
    const std::string triple = tbSoftpatchTemplate::Write(t.Tables(3), nullptr);
    // Triple code 6 writes "fad", and the tertiary entry 4 writes as channel 5 after sec.
    EXPECT_NE(triple.find("  <config channel=\"  1\" mode=\"fad\" pri=\"   1\" sec=\"   1\" ter=\"   5\"/>\n"), std::string::npos);
    tbSoftpatchFlex flex;
    flex.m_Mode = 2;
    flex.m_UniverseType = 1;
    flex.m_UniverseId = 3;
    flex.m_Channel = 40;
    // Mode 2 writes "ctr", and type 1 with ID 3 writes "a3". The options element must come first,
    // before the config for channel 1.
    const std::string withFlex = tbSoftpatchTemplate::Write(p.Tables(2), &flex);
    EXPECT_NE(withFlex.find("<softpatch_template version=\"4.0\">\n  <flex_options flex_mode=\"ctr\" universe=\"a3\" channel=\"40\"/>\n"
                            "  <config channel=\"  1\""),
              std::string::npos);
    // A mode outside 0 to 3 writes "-" for flex_mode, and -1 for the universe ID or channel writes
    // "-" for that attribute.
    flex.m_Mode = 7;
    flex.m_UniverseId = -1;
    flex.m_Channel = -1;
    EXPECT_NE(tbSoftpatchTemplate::Write(p.Tables(2), &flex).find("<flex_options flex_mode=\"-\" universe=\"-\" channel=\"-\"/>"),
              std::string::npos);
}

TEST(SoftpatchTemplate, RoundTripPerVariant)
{
    // Each variant writes a varied table and reads it back into tables filled with 99. Only codes
    // the variant knows are used, so every merge code must survive the trip.
    for (int portType = 1; portType <= 3; ++portType)
    {
        PortTables source;
        FillVaried(source, portType == 3 ? 7 : 4);
        // The fields are, in order, mode, universe ID, universe type and channel, as the checks
        // below show.
        tbSoftpatchFlex flex{3, 17, 0, 300};
        const std::string bytes = tbSoftpatchTemplate::Write(source.Tables(portType), portType == 2 ? &flex : nullptr);

        PortTables target(99);
        // The read target starts from different values, so each checked field proves that the
        // reader set it.
        tbSoftpatchFlex read{0, -1, -1, 1};
        std::vector<int> rows;
        const auto result = tbSoftpatchTemplate::Read(bytes, target.Tables(portType), &read, [&](int r) { rows.push_back(r); });
        EXPECT_TRUE(result.m_Accepted);
        EXPECT_EQ(result.m_FlexRead, portType == 2);
        // The callback runs once per config read, so a full file reports all 512 rows.
        EXPECT_EQ(rows.size(), 512u);
        EXPECT_EQ(target.Copy(target.pri), source.Copy(source.pri)) << portType;
        EXPECT_EQ(target.Copy(target.sec), source.Copy(source.sec)) << portType;
        EXPECT_EQ(target.Copy(target.merge), source.Copy(source.merge)) << portType;
        // Without a tertiary table, the reader must leave ter at its fill of 99.
        if (portType == 3)
            EXPECT_EQ(target.Copy(target.ter), source.Copy(source.ter));
        else
            EXPECT_EQ(target.Copy(target.ter), std::vector<int>(512, 99));
        if (portType == 2)
        {
            EXPECT_EQ(read.m_Mode, 3);
            EXPECT_EQ(read.m_UniverseId, 17);
            EXPECT_EQ(read.m_UniverseType, 0);
            EXPECT_EQ(read.m_Channel, 300);
        }
        // Stored again, the bytes are the same.
        EXPECT_EQ(tbSoftpatchTemplate::Write(target.Tables(portType), portType == 2 ? &read : nullptr), bytes);
    }
}

namespace
{
// The same template built as a toolkit document and written by the toolkit.
std::string ToolkitBytes(PortTables& p, int portType, const tbSoftpatchFlex* flex)
{
    // The index is the flex mode, 0 to 3; any other mode writes "-".
    static const wxChar* const modes[] = {wxT("ltp"), wxT("max"), wxT("ctr"), wxT("xfd")};
    wxXmlDocument document;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("softpatch_template"));
    root->AddAttribute(wxT("version"), wxT("4.0"));
    document.SetRoot(root);
    std::vector<wxXmlNode*> children;
    if (flex)
    {
        wxXmlNode* options = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("flex_options"));
        options->AddAttribute(wxT("flex_mode"), flex->m_Mode >= 0 && flex->m_Mode <= 3 ? modes[flex->m_Mode] : wxT("-"));
        options->AddAttribute(wxT("universe"), flex->m_UniverseId == -1 ? wxString(wxT("-"))
                                                                          : tbSoftpatchTemplate::FormatFlexUniverseText(
                                                                                flex->m_UniverseType, flex->m_UniverseId));
        options->AddAttribute(wxT("channel"), flex->m_Channel == -1 ? wxString(wxT("-")) : wxString::Format(wxT("%d"), flex->m_Channel));
        children.push_back(options);
    }
    const tbSoftpatchTables t = p.Tables(portType);
    auto source = [](int entry) {
        // Bit 512 selects the fixed form. Entry -1 has that bit set, so it writes as "F511".
        // Otherwise the low nine bits plus one give the channel number.
        return entry & 512 ? wxString::Format(wxT("F%3d"), entry & 511) : wxString::Format(wxT("%4d"), (entry & 511) + 1);
    };
    for (int row = 0; row < 512; ++row)
    {
        wxXmlNode* config = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("config"));
        config->AddAttribute(wxT("channel"), wxString::Format(wxT("%3d"), row + 1));
        const wxString keyword = tbSoftpatch::MergeKeyword(t.m_Merge[row], portType == 3);
        if (!keyword.empty())
            config->AddAttribute(wxT("mode"), keyword);
        config->AddAttribute(wxT("pri"), source(t.m_Primary[row]));
        config->AddAttribute(wxT("sec"), source(t.m_Secondary[row]));
        if (t.m_Tertiary)
            config->AddAttribute(wxT("ter"), source(t.m_Tertiary[row]));
        children.push_back(config);
    }
    // Each child is inserted before the current first child, walking from the last child back.
    // That leaves the children at the head of the root in their original order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        root->InsertChild(*it, root->GetChildren());
    wxStringOutputStream out;
    // The toolkit's indent step of 2 gives the two-space indent seen in the expected lines.
    document.Save(out, 2);
    return out.GetString().utf8_string();
}
}  // namespace

// Write must match the toolkit's Save byte for byte, for every port type and every option set.
// That includes the "-" forms and a universe ID of 6000.
TEST(SoftpatchTemplate, BytesAreTheToolkitWritersOwn)
{
    const tbSoftpatchFlex flexes[] = {{3, 17, 0, 300}, {2, 4, 1, 512}, {1, 6000, 2, 1}, {7, -1, -1, -1}};
    for (int portType = 1; portType <= 3; ++portType)
        for (const tbSoftpatchFlex& flex : flexes)
        {
            PortTables p;
            FillVaried(p, portType == 3 ? 9 : 6);  // codes past the last have no keyword
            p.pri[5] = -1;                           // what no port holds still writes
            const tbSoftpatchFlex* options = portType == 2 ? &flex : nullptr;
            EXPECT_EQ(tbSoftpatchTemplate::Write(p.Tables(portType), options), ToolkitBytes(p, portType, options)) << portType;
        }
}

TEST(SoftpatchTemplate, AcrossVariants)
{
    // Triple to dual: "ter" not read; keywords without a dual code keep the
    // merge code; "htp" becomes 2.
    PortTables triple(0);
    const int tripleCodes[] = {0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
        triple.merge[i] = tripleCodes[i];
    const std::string fromTriple = tbSoftpatchTemplate::Write(triple.Tables(3), nullptr);
    PortTables dual(9);
    // Reading into a dual port here with no callback; the fill 9 shows every merge code the reader
    // leaves alone.
    tbSoftpatchTemplate::Read(fromTriple, dual.Tables(1), nullptr);
    // Triple codes 2 and 4 to 6 have no dual code, so those rows keep 9. Code 3, written as "htp",
    // becomes 2.
    const int dualExpected[] = {0, 1, 9, 2, 9, 9, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dual.merge[i], dualExpected[i]) << i;
    // The dual port passes no tertiary table, so the ter attributes in the file are dropped.
    EXPECT_EQ(dual.ter[0], 9);

    // Dual or flex into triple: every tertiary becomes none; "ltp/flx" keeps
    // the merge code; "htp" becomes 3.
    PortTables flex(0);
    for (int i = 0; i < 4; ++i)
        flex.merge[i] = i;
    tbSoftpatchFlex options{1, 2, 1, 5};
    const std::string fromFlex = tbSoftpatchTemplate::Write(flex.Tables(2), &options);
    PortTables three(8);
    tbSoftpatchFlex untouched{0, -1, -1, 1};
    const auto result = tbSoftpatchTemplate::Read(fromFlex, three.Tables(3), &untouched);
    EXPECT_TRUE(result.m_Accepted);
    EXPECT_FALSE(result.m_FlexRead);  // a triple port reads no flex options
    EXPECT_EQ(untouched.m_UniverseId, -1);
    // Codes 0 and 1 keep their numbers, and code 2 ("htp" in dual) becomes 3. Code 3 ("ltp/flx")
    // has no triple code, so it leaves the fill 8.
    const int threeExpected[] = {0, 1, 3, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(three.merge[i], threeExpected[i]) << i;
    // The flex file has no ter attributes, and a triple read sets each missing tertiary to none,
    // 512.
    EXPECT_EQ(three.Copy(three.ter), std::vector<int>(512, 512));

    // Flex options into a dual port are ignored, the configs read.
    PortTables two(8);
    tbSoftpatchFlex dualFlex{0, -1, -1, 1};
    EXPECT_FALSE(tbSoftpatchTemplate::Read(fromFlex, two.Tables(1), &dualFlex).m_FlexRead);
    // Read into a dual port, "ltp/flx" gives code 3 again.
    EXPECT_EQ(two.merge[3], 3);
}

// Only versions "4.0" and "4.1" are accepted, spelled exactly. The root name is case-sensitive, a
// version attribute is required, and the root needs at least one child. Truncated or empty bytes
// are refused.
TEST(SoftpatchTemplate, VersionsAndRoots)
{
    const std::string config = "  <config channel=\"4\" mode=\"sec\" pri=\"7\" sec=\"F 20\"/>\n";
    struct Case
    {
        std::string bytes;
        bool accepted;
    } cases[] = {
        {Doc(config, "4.0"), true},
        {Doc(config, "4.1"), true},
        {Doc(config, "4.2"), false},
        {Doc(config, "4"), false},
        {Doc(config, " 4.0"), false},
        {"<?xml version=\"1.0\"?><softpatch_template>" + config + "</softpatch_template>", false},
        {"<?xml version=\"1.0\"?><Softpatch_template version=\"4.0\">" + config + "</Softpatch_template>", false},
        {Doc("", "4.0"), false},  // no child
        {"<softpatch_template version=\"4.0\"><config", false},
        {"", false},
    };
    // Silences the toolkit's parse-error logging for the malformed cases.
    wxLogNull quiet;
    for (const Case& c : cases)
    {
        PortTables p(0);
        const auto result = tbSoftpatchTemplate::Read(c.bytes, p.Tables(1), nullptr);
        EXPECT_EQ(result.m_Accepted, c.accepted) << c.bytes;
        // A refused file must leave every table untouched. An accepted one sets row 3 from channel
        // 4: merge 1, primary 6, secondary 512 + 20.
        EXPECT_EQ(p.merge[3], c.accepted ? 1 : 0) << c.bytes;
        EXPECT_EQ(p.pri[3], c.accepted ? 6 : 0) << c.bytes;
        EXPECT_EQ(p.sec[3], c.accepted ? 512 + 20 : 0) << c.bytes;
    }
}

TEST(SoftpatchTemplate, DefaultsOfMissingAttributesAndSourceForms)
{
    PortTables p(77);
    const std::string bytes = Doc(
        "  <config/>\n"                                          // channel 1: pri and sec 1, ter none, mode kept
        "  <config channel=\" 2\" pri=\"f20\" sec=\"F  0\"/>\n"  // lower-case f is a channel number: 0 - 1 refused
        "  <config channel=\"3\" pri=\"  12\" sec=\"F255\" ter=\"F 1\" mode=\"htpm\"/>\n"
        "  <config channel=\"4\" mode=\"HTP\" pri=\"12abc\"/>\n"  // upper-case keyword unknown; digits before other text
        "  <other channel=\"5\" pri=\"3\"/>\n"
        "  <config channel=\"6\" pri=\"3\"/>\n"
        "  <config channel=\"6\" pri=\"4\"/>\n");                // the last one wins
    // A triple port, so "htpm" maps to code 4 and a missing ter becomes none.
    tbSoftpatchTemplate::Read(bytes, p.Tables(3), nullptr);
    // A bare config reads as channel 1 with both sources "1", which is entry 0; the merge keeps
    // its fill because mode is absent.
    EXPECT_EQ(p.pri[0], 0);
    EXPECT_EQ(p.sec[0], 0);
    EXPECT_EQ(p.ter[0], 512);
    EXPECT_EQ(p.merge[0], 77);
    EXPECT_EQ(p.pri[1], 77);  // "f20" reads as 0, no channel 0
    EXPECT_EQ(p.sec[1], 512);
    // Leading blanks are skipped, so "  12" gives 11. "F255" gives 767 and "F 1" gives 513.
    EXPECT_EQ(p.pri[2], 11);
    EXPECT_EQ(p.sec[2], 767);
    EXPECT_EQ(p.ter[2], 513);
    EXPECT_EQ(p.merge[2], 4);
    // The upper-case keyword is unknown, so the merge keeps 77. "12abc" still reads as channel 12.
    EXPECT_EQ(p.merge[3], 77);
    EXPECT_EQ(p.pri[3], 11);
    // Elements other than config are skipped, so row 4 keeps 77.
    EXPECT_EQ(p.pri[4], 77);
    EXPECT_EQ(p.pri[5], 3);
    EXPECT_EQ(p.pri[6], 77);  // channels no config names keep their entries
}

TEST(SoftpatchTemplate, HostileTemplateChangesOnlyValidEntries)
{
    // A channel outside 1 to 512, an overflowing one or one with no digits skips the whole config.
    // A source outside 1 to 512, or a level outside 0 to 255, skips only that attribute.
    const std::string bytes = Doc(
        "  <config channel=\"0\" pri=\"5\"/>\n"
        "  <config channel=\"513\" pri=\"5\"/>\n"
        "  <config channel=\"-1\" pri=\"5\"/>\n"
        "  <config channel=\"4294967297\" pri=\"5\"/>\n"
        "  <config channel=\"99999999999999999999\" pri=\"5\"/>\n"
        "  <config channel=\"x\" pri=\"5\"/>\n"                              // no digits: 0
        "  <config channel=\"10\" pri=\"513\" sec=\"0\" ter=\"-4\"/>\n"      // sources outside 1..512
        "  <config channel=\"11\" pri=\"F256\" sec=\"F-1\" ter=\"F4294967808\"/>\n"
        "  <config channel=\"12\" pri=\"2147483648\" sec=\"F99999999999\" mode=\"ltp/flx\"/>\n"
        "  <config channel=\"512\" pri=\"512\" sec=\"F 0\" ter=\"F255\"/>\n");
    PortTables p(50);
    std::vector<int> rows;
    tbSoftpatchTemplate::Read(bytes, p.Tables(3), nullptr, [&](int r) { rows.push_back(r); });
    // Rows 9, 10 and 11 are reported even though none of their entries changed. The callback
    // therefore fires for every config with a valid channel, not for each change made.
    EXPECT_EQ(rows, (std::vector<int>{9, 10, 11, 511}));
    for (int i = 0; i < 512; ++i)
    {
        if (i == 9 || i == 10 || i == 11 || i == 511)
            continue;
        // ASSERT stops at the first bad row rather than reporting up to three failures for each of
        // 508 rows.
        ASSERT_EQ(p.pri[i], 50) << i;
        ASSERT_EQ(p.sec[i], 50) << i;
        ASSERT_EQ(p.ter[i], 50) << i;
    }
    EXPECT_EQ(p.pri[9], 50);
    EXPECT_EQ(p.sec[9], 50);
    EXPECT_EQ(p.ter[9], 50);
    EXPECT_EQ(p.pri[10], 50);
    EXPECT_EQ(p.sec[10], 50);
    EXPECT_EQ(p.ter[10], 50);
    EXPECT_EQ(p.pri[11], 50);
    EXPECT_EQ(p.sec[11], 50);
    EXPECT_EQ(p.merge[11], 50);  // "ltp/flx" has no triple code
    // Channel 512 is the last row, 511: primary 511, secondary "F 0" as 512, tertiary "F255" as
    // 767.
    EXPECT_EQ(p.pri[511], 511);
    EXPECT_EQ(p.sec[511], 512);
    EXPECT_EQ(p.ter[511], 767);
}

TEST(SoftpatchTemplate, FlexOptionsReadAndRefused)
{
    DefaultTypeGuard guard(2);  // preferred type Orbalis
    struct Case
    {
        const char* options;
        int mode, id, type, channel;
    } cases[] = {
        {"flex_mode=\"max\" universe=\"a3\" channel=\"40\"", 1, 3, 1, 40},
        {"flex_mode=\"xfd\" universe=\"S12\" channel=\" 7x\"", 3, 12, 0, 7},
        {"flex_mode=\"ctr\" universe=\"n5\"", 2, 5, 2, 1},            // channel missing: 1
        {"flex_mode=\"MAX\" universe=\" 9\" channel=\"0\"", 0, 9, 2, 1},  // digits only: preferred type; channel kept in 1..512
        {"universe=\"9x\" channel=\"9999\"", 0, -1, -1, 512},           // not a whole number
        {"universe=\"-\" channel=\"-\"", 0, -1, -1, -1},
        {"universe=\"n129\" channel=\"99999999999\"", 0, -1, -1, 33},  // Orbalis stops at 128; the channel keeps its value
        {"universe=\"n128\"", 0, 128, 2, 1},
        {"universe=\"n0\"", 0, -1, -1, 1},                             // and starts at 1
        {"universe=\"a65535\"", 0, -1, -1, 1},
        {"universe=\"s-3\"", 0, -1, -1, 1},
        {"channel=\"12\"", 0, 1, 2, 12},                                // universe missing: "1"
    };
    // A missing mode gives 0 and a missing channel gives 1. A missing universe reads as "1".
    // Digits without a type letter take the default type 2. Channels are clamped into 1 to 512,
    // except an overflowing channel, which is left as it was.
    for (const Case& c : cases)
    {
        PortTables p(0);
        // The starting values (mode 0, ID 4, type 0, channel 33) show what a case left alone. An
        // overflowing channel keeps 33, while a refused universe sets both ID and type to -1.
        tbSoftpatchFlex flex{0, 4, 0, 33};
        // The config child makes flex_options the first of two children, which the reader
        // requires.
        const std::string bytes = Doc(std::string("  <flex_options ") + c.options + "/>\n  <config channel=\"1\"/>\n");
        const auto result = tbSoftpatchTemplate::Read(bytes, p.Tables(2), &flex);
        EXPECT_TRUE(result.m_FlexRead) << c.options;
        EXPECT_EQ(flex.m_Mode, c.mode) << c.options;
        EXPECT_EQ(flex.m_UniverseId, c.id) << c.options;
        EXPECT_EQ(flex.m_UniverseType, c.type) << c.options;
        EXPECT_EQ(flex.m_Channel, c.channel) << c.options;
    }

    // Not the first child: ignored, the configs read.
    PortTables p(0);
    // Flex options after a config are ignored, so flex is unchanged while the config still sets
    // row 1 to entry 8.
    tbSoftpatchFlex flex{0, 4, 0, 33};
    const auto result = tbSoftpatchTemplate::Read(
        Doc("  <config channel=\"2\" pri=\"9\"/>\n  <flex_options flex_mode=\"max\" universe=\"a3\" channel=\"40\"/>\n"), p.Tables(2), &flex);
    EXPECT_FALSE(result.m_FlexRead);
    EXPECT_EQ(flex.m_Mode, 0);
    EXPECT_EQ(flex.m_UniverseId, 4);
    EXPECT_EQ(p.pri[1], 8);
}

TEST(SoftpatchTemplate, FlexUniverseTexts)
{
    // Type 0 writes "s", 1 writes "a" and 2 writes "n", and type 5 falls back to "s". The ID is
    // written as it is, even 0.
    EXPECT_EQ(tbSoftpatchTemplate::FormatFlexUniverseText(0, 7), wxT("s7"));
    EXPECT_EQ(tbSoftpatchTemplate::FormatFlexUniverseText(1, 255), wxT("a255"));  // decimal, the ID itself
    EXPECT_EQ(tbSoftpatchTemplate::FormatFlexUniverseText(2, 0), wxT("n0"));
    EXPECT_EQ(tbSoftpatchTemplate::FormatFlexUniverseText(5, 3), wxT("s3"));
    DefaultTypeGuard guard(1);
    int id = 0, type = 0;
    // A sign is accepted, and digits alone take the default type the guard set, here 1.
    tbSoftpatchTemplate::ParseFlexUniverseText(wxT("+12"), id, type);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(type, 1);
    // Empty text sets both the ID and the type to -1.
    tbSoftpatchTemplate::ParseFlexUniverseText(wxT(""), id, type);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(type, -1);
}

TEST(SoftpatchTemplate, SaveIsWholeOrReportedFailure)
{
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("template.stp"));
    PortTables p(0);
    FillVaried(p, 4);
    wxString error;
    // Saving to a fresh path must succeed and write exactly the bytes Write produces.
    ASSERT_TRUE(tbSoftpatchTemplate::Save(path, p.Tables(1), nullptr, error)) << error;
    const std::string old = tbtest::ReadFile(path);
    EXPECT_EQ(old, tbSoftpatchTemplate::Write(p.Tables(1), nullptr));

    PortTables other(1);
    // A folder that is not there, a "folder" that is a file.
    EXPECT_FALSE(tbSoftpatchTemplate::Save(dir.File(wxT("gone/t.stp")), other.Tables(1), nullptr, error));
    // A failed save must also fill in the error text.
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(tbSoftpatchTemplate::Save(path + wxT("/t.stp"), other.Tables(1), nullptr, error));
    // A write that fails half-way (the file size limit stands in for a full disk).
    EXPECT_FALSE(tbtest::WithFileSizeLimit(1024, [&] { return tbSoftpatchTemplate::Save(path, other.Tables(1), nullptr, error); }));
    // A read-only folder (root writes anyway).
    if (geteuid() != 0)
    {
        // The existing file stays writable, so this save can fail only because Save creates a new
        // file in the folder.
        chmod(dir.Path().utf8_str(), 0555);
        EXPECT_FALSE(tbSoftpatchTemplate::Save(path, other.Tables(1), nullptr, error));
        // Restoring the permissions lets the folder be read and removed afterwards.
        chmod(dir.Path().utf8_str(), 0755);
    }
    // None of the failed saves may touch the earlier file, including the size-limited one that
    // targeted the same path.
    EXPECT_EQ(tbtest::ReadFile(path), old);

    // Loading refuses what is not a regular file.
    PortTables target(5);
    // A folder and a missing file are refused. The saved file loads back the same primary table.
    EXPECT_FALSE(tbSoftpatchTemplate::Load(dir.Path(), target.Tables(1), nullptr).m_Accepted);
    EXPECT_FALSE(tbSoftpatchTemplate::Load(dir.File(wxT("missing.stp")), target.Tables(1), nullptr).m_Accepted);
    EXPECT_TRUE(tbSoftpatchTemplate::Load(path, target.Tables(1), nullptr).m_Accepted);
    EXPECT_EQ(target.Copy(target.pri), p.Copy(p.pri));
}
