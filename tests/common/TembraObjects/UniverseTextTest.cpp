/*
 * Checks how universes become text and back: ParseUniverseText against a table of inputs, the
 * round trip of each default name, the key and name texts per type, and name lookups in a pool
 * list. The parser and formatters read two static settings, the Art-Net hex preference and the
 * default universe type, so each case sets them before calling.
 */
#include "UniverseFixture.h"

using tbtest::UniverseShow;

namespace
{
// One parser input, the settings it runs under, and the expected result.
struct ParseCase
{
    const char* text;
    bool hex;         // Art-Net numbers in hexadecimal
    int defaultType;  // the type of a bare number
    bool ok;
    // -1, -1 is the unpatched result; other failing cases leave the outputs unchecked.
    int type, id;
};

class UniverseText : public UniverseShow
{
};
}  // namespace

TEST_F(UniverseText, ParserGrammar)
{
    // 'Main' alone gives type 0, id 3, while the type-2 universe 9 is found by its whole name
    // rather than read as '3 sACN'.
    Add(tbUNIVERSE_SACN, 3, wxT("Main"));
    Add(tbUNIVERSE_ORBALIS, 9, wxT("Main (3 sACN)"));  // a name wins over the bracket rule
    // With hex off an Art-Net number is shown as id + 1, so '16 Art-Net' gives 15, 'a1' gives 0, a
    // bare '7' under default type 1 gives 6, and 'a0' fails; with hex on 'A10' is 16.
    const ParseCase cases[] = {
        // prefixes, blanks around
        {"  s5 ", true, 1, true, 0, 5},
        {"S5", true, 1, true, 0, 5},
        {"N12", true, 1, true, 2, 12},
        {"n12", false, 0, true, 2, 12},
        {"a0F", true, 1, true, 1, 15},
        {"A10", true, 1, true, 1, 16},
        {"a1", false, 1, true, 1, 0},
        {"a0", false, 1, false, 0, 0},
        {"a 7", false, 1, true, 1, 6},  // leading blanks of the number
        {"aG", true, 1, false, 0, 0},
        // default names and display names read back
        {"0F Art-Net", true, 0, true, 1, 15},
        {"16 Art-Net", false, 0, true, 1, 15},
        {"5 sACN", true, 1, true, 0, 5},
        {"12 Orbalis", true, 1, true, 2, 12},
        {"Lights (7 sACN)", true, 1, true, 0, 7},
        {"Main (3 sACN)", true, 1, true, 2, 9},
        {"Main", true, 1, true, 0, 3},
        {"main", true, 1, false, 0, 0},  // names compare case-sensitively
        // unpatched and empty
        {"-", true, 1, true, -1, -1},
        {"-5", true, 1, true, -1, -1},
        {"", true, 1, false, -1, -1},
        {"   ", true, 1, false, -1, -1},
        // bare numbers take the preferred type
        {"7", true, 0, true, 0, 7},
        {"7", false, 1, true, 1, 6},
        {"7", true, 1, true, 1, 7},
        {"7", true, 2, true, 2, 7},
        // junk and numbers no universe can have
        {"x", true, 0, false, 0, 0},
        {"s", true, 1, false, 0, 0},
        {"s5x", true, 1, false, 0, 0},
        {"s-5", true, 1, false, 0, 0},
        {"s+5", true, 1, false, 0, 0},
        {"s99999999999999999999", true, 1, false, 0, 0},
        {"aFFFFFFFFFF", true, 1, false, 0, 0},
        {"sACN", true, 1, false, 0, 0},
        {"x Art-Net", true, 1, false, 0, 0},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(std::string("text '") + c.text + "' hex " + (c.hex ? "on" : "off"));
        // Both settings are static and outlive the case, so each case sets both.
        tbSettingsDialog::ms_ArtNetHex = c.hex;
        tbSettingsDialog::ms_DefaultUniverseType = c.defaultType;
        const wxString text = wxString::FromUTF8(c.text);
        // 99 makes a parser that leaves the outputs untouched fail the comparison.
        int type = 99, id = 99;
        EXPECT_EQ(tbUniverse::ParseUniverseText(text, type, id), c.ok);
        // Blank input fails yet still reports -1, -1, so those outputs are checked even when ok is
        // false.
        if (c.ok || (c.type == -1 && c.id == -1))
        {
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(id, c.id);
        }
    }
}

// Every default name reads back as its own universe, in both Art-Net modes.
TEST_F(UniverseText, DefaultNamesReadBack)
{
    // Each default name must parse back to its own type and id; this catches a formatter and
    // parser that disagree on hex or the one-based Art-Net form.
    for (bool hex : {true, false})
        for (int type : {0, 1, 2})
            for (int id : {1, 15, 127, 255, 256, 4095})
            {
                tbSettingsDialog::ms_ArtNetHex = hex;
                const wxString name = tbUniverse::MakeDefaultName(type, id);
                // -2 is neither a valid result nor the unpatched -1.
                int t = -2, i = -2;
                ASSERT_TRUE(tbUniverse::ParseUniverseText(name, t, i)) << name;
                EXPECT_EQ(t, type) << name;
                EXPECT_EQ(i, id) << name;
            }
}

TEST_F(UniverseText, KeysNamesAndIdTexts)
{
    struct Case
    {
        int type, id;
        bool hex;
        const char *key, *shortName, *defaultName, *formatted;
    } cases[] = {
        {0, 5, true, "s5", "S 5", "5 sACN", "5"},
        {1, 15, true, "a0F", "A 0F", "0F Art-Net", "0F"},
        {1, 15, false, "a0F", "A 16", "16 Art-Net", "16"},
        {1, 300, true, "a12C", "A 12C", "12C Art-Net", "12C"},
        {2, 12, true, "n12", "N 12", "12 Orbalis", "12"},
        {-1, 4, true, "", "4", "-", "4"},
    };
    // The key writes Art-Net ids in hex in both modes ('a0F'), while the short name, default name
    // and FormatId follow the preference ('16' with hex off). Type -1 gives an empty key and '-'
    // as default name.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defaultName);
        tbSettingsDialog::ms_ArtNetHex = c.hex;
        tbUniverse u(true);
        u.m_Id.SetValue((uint32_t)c.id);
        u.m_UniverseType.SetValue(c.type);
        EXPECT_EQ(u.GetKey(), wxString::FromUTF8(c.key));
        EXPECT_EQ(u.GetShortName(), wxString::FromUTF8(c.shortName));
        EXPECT_EQ(tbUniverse::MakeDefaultName(c.type, c.id), wxString::FromUTF8(c.defaultName));
        EXPECT_EQ(tbUniverse::FormatId(c.type, c.id), wxString::FromUTF8(c.formatted));
    }
}

TEST_F(UniverseText, NamesFromAList)
{
    Add(tbUNIVERSE_SACN, 3, wxT("Stage"));
    pqObjectWithPropertiesPool& list = g_UniverseList->GetList();
    // An id with no universe falls back to its default name; the display name adds the bracketed
    // default only when a real name exists.
    EXPECT_EQ(tbUniverse::GetName(list, 0, 3), wxT("Stage"));
    EXPECT_EQ(tbUniverse::GetName(list, 0, 4), wxT("4 sACN"));
    EXPECT_EQ(tbUniverse::GetDisplayName(list, 0, 3), wxT("Stage (3 sACN)"));
    EXPECT_EQ(tbUniverse::GetDisplayName(list, 0, 4), wxT("4 sACN"));
    EXPECT_EQ(tbUniverse::GetNameFromText(list, wxT("s3")), wxT("Stage"));
    EXPECT_EQ(tbUniverse::GetNameFromText(list, wxT("junk")), wxString());
    // FindInPool takes id before type, the reverse of GetName; an unmatched text gives nullptr.
    EXPECT_EQ(tbUniverse::FindByText(list, wxT("3 sACN")), tbUniverse::FindInPool(3, 0));
    EXPECT_EQ(tbUniverse::FindByText(list, wxT("s4")), nullptr);
    tbUniverseRef ref;
    ref.m_Type = 2;
    ref.m_Id = 7;
    EXPECT_EQ(ref.GetDefaultName(), wxT("7 Orbalis"));
}

// Within a type the code rises one per id (type 2: id 1 gives 256, id 128 gives 383); an id or
// type outside the accepted range gives 0.
TEST(UniverseCodes, DeviceUniverseCode)
{
    struct Case
    {
        int id, type;
        uint32_t code;
    } cases[] = {
        {1, 0, 769}, {63999, 0, 64767}, {1, 2, 256}, {128, 2, 383}, {0, 1, 512},
        {255, 1, 767}, {256, 1, 0},     {-1, 1, 0},  {5, -1, 0},    {5, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbUniverse::MakeDeviceUniverseCode(c.id, c.type), c.code) << c.id << " type " << c.type;
}

TEST(UniverseCodes, ColourByIndex)
{
    // Index 18 wraps back to index 0's red, 7 and 12 share a colour, and -1 gives black.
    EXPECT_EQ(tbUniverse::GetColourByIndex(0), wxColour(255, 0, 0));
    EXPECT_EQ(tbUniverse::GetColourByIndex(17), wxColour(127, 127, 255));
    EXPECT_EQ(tbUniverse::GetColourByIndex(18), wxColour(255, 0, 0));
    EXPECT_EQ(tbUniverse::GetColourByIndex(7), tbUniverse::GetColourByIndex(12));
    EXPECT_EQ(tbUniverse::GetColourByIndex(-1), wxColour(0, 0, 0));
}
