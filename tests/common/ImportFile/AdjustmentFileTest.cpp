// The adjustment file: both flavours written and read back, the order of the
// file, aliases, the numbers read from it, and files that are not ours (the
// other flavour, another version, no XML, no regular file), which are read
// as nothing and never written over.
#include "ImportShow.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportXML.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

using namespace imptest;

namespace
{

// Copies a wxArrayInt into a std::vector so gtest can compare and print whole column lists in one
// assertion.
std::vector<int> Ints(const wxArrayInt& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// The names of the root's children, in file order.
std::vector<std::string> RootChildren(const std::string& bytes)
{
    wxXmlDocument document;
    // Every caller passes bytes it expects to parse, so a parse failure is reported here, and the
    // name list then comes back empty.
    EXPECT_EQ(tbAdjustmentFile::ParseDocument(bytes, document), tbAdjustmentRead::Read);
    std::vector<std::string> names;
    // Only element nodes are kept, so the whitespace text between groups never shows up as a name;
    // a document with no root gives an empty list.
    for (wxXmlNode* n = document.GetRoot() ? document.GetRoot()->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(std::string(n->GetName().utf8_str()));
    return names;
}

// Wraps a body in the adjustment file's root element. Version and type default to the values the
// CSV reader accepts, and the RootChecks and dialog tests pass other values to reach the refusal
// and other-flavour paths.
std::string CsvFile(const std::string& body, const char* version = "1.0", const char* type = "csv")
{
    // The version and type are pasted in unescaped, so callers pass plain text without quotes or
    // ampersands.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembrav4_Adjustment_File version=\"") + version +
           "\" type=\"" + type + "\">" + body + "</Tembrav4_Adjustment_File>\n";
}

// Parsing and reading are separate steps, so a test can expect ReadDocument to refuse a document
// that still parses as XML. The data is returned whatever the outcome, which lets RootChecks see
// that a refused file leaves the defaults untouched.
tbCsvAdjustment ReadCsv(const std::string& bytes, tbAdjustmentRead expected = tbAdjustmentRead::Read)
{
    tbCsvAdjustment data;
    wxXmlDocument document;
    EXPECT_EQ(tbAdjustmentFile::ParseDocument(bytes, document), tbAdjustmentRead::Read);
    EXPECT_EQ(data.ReadDocument(document), expected);
    return data;
}

// Answers the save question with a path (or cancels it) and records it.
struct SaveAnswer
{
    // Installs a handler for every modal dialog the recorder sees. Dialogs that are not file
    // dialogs are cancelled without being counted, so message boxes never raise asked.
    explicit SaveAnswer(tbtest::ModalRecorder& recorder, const wxString& path = wxString())
    {
        // The lambda captures this, so each SaveAnswer must stay in scope until the save it
        // answers has finished; the tests declare it just before the dialog is created or saved.
        recorder.OnDialog([this, path](wxDialog* d) {
            auto* f = dynamic_cast<wxFileDialog*>(d);
            if (!f)
                return int(wxID_CANCEL);
            ++asked;
            offered = f->wxFileDialogBase::GetFilename();
            wildcard = f->GetWildcard();
            message = f->GetMessage();
            // An empty path stands for the user cancelling the save question, and the save then
            // returns an empty string.
            if (path.empty())
                return int(wxID_CANCEL);
            // SetPath puts the answer into the dialog, and the code under test reads it back after
            // wxID_OK.
            f->SetPath(path);
            return int(wxID_OK);
        });
    }
    int asked = 0;
    wxString offered, wildcard, message;
};

// Scans the whole recording, not just one test's part, and counts message boxes whose text matches
// exactly; each bool adds 0 or 1.
size_t Messages(const tbtest::ModalRecorder& recorder, const wxString& text)
{
    size_t n = 0;
    for (const pqModalRequest& r : recorder.Requests())
        n += r.kind == pqModalRequest::MessageBox && r.message == text;
    return n;
}

// Compared letter for letter against the message box a dialog shows when it is handed the other
// flavour's file.
const wxString kCsvFlavourMessage = wxT("This adjustment file is not compatible with the .csv patch files. Please create a new one.");
const wxString kXmlFlavourMessage = wxT("This adjustment file is not compatible with the .xml patch files. Please create a new one.");
}  // namespace

TEST(AdjustmentFile, CsvFlavourWrittenAndReadBack)
{
    tbCsvAdjustment data;
    // A semicolon is chosen so the written code can be checked below as 59.
    data.m_Separator = ';';
    data.m_UniverseAliases.Add(wxT("1~Universe 1"));
    // The ampersand and angle brackets check that the writer escapes names inside attribute
    // values.
    data.m_UniverseAliases.Add(wxT("Stage L~Left & <Right>"));
    data.m_FixtureAliases.Add(wxT("Acme?Spot~Acme?Spot 1?16ch"));
    // An alias with nothing after the tilde, and a non-ASCII import name, must both survive the
    // round trip unchanged.
    data.m_FixtureAliases.Add(wxT("Caf\u00e9~"));
    // Each row gives a role's columns, with -1 meaning there is no second column. 676 is the
    // highest column the reader keeps: ColumnsAndSkipCountsAreChecked shows 677 being dropped.
    const int columns[tbROLE_COUNT][2] = {{0, -1}, {1, 2}, {2, -1}, {3, -1}, {4, 5}, {5, -1}, {6, 7}, {8, -1}, {676, 9}};
    for (int role = 0; role < tbROLE_COUNT; ++role)
        for (int c : columns[role])
            if (c >= 0)
                data.RoleColumns(role).Add(c);

    // The skip counts are arguments of Write, not members read here, and they come out as
    // skip_first 3 and skip_last 2.
    const std::string bytes = data.Write(3, 2);
    EXPECT_EQ(RootChildren(bytes),
              (std::vector<std::string>{"Universe_Aliases", "Fixture_Aliases", "Note_Columns", "Location_Columns", "Name_Columns",
                                        "Address_Columns", "Universe_Columns", "Mode_Columns", "Type_Columns",
                                        "Manufacturer_Columns", "ID_Columns", "Skip_Info", "Separator"}))
        << "groups in the reverse of the lists, the separator last";
    EXPECT_NE(bytes.find("<Tembrav4_Adjustment_File version=\"1.0\" type=\"csv\">"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<Skip_Info skip_first=\"3\" skip_last=\"2\"/>"), std::string::npos) << bytes;
    // The separator is stored as its decimal character code: ';' is 59.
    EXPECT_NE(bytes.find("<Separator Char=\"59\"/>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<Alias Import_Name=\"Stage L\" Tembra_Name=\"Left &amp; &lt;Right&gt;\"/>"), std::string::npos) << bytes;

    const tbCsvAdjustment back = ReadCsv(bytes);
    EXPECT_EQ(back.m_Separator, ';');
    EXPECT_EQ(back.m_SkipFirst, 3);
    EXPECT_EQ(back.m_SkipLast, 2);
    EXPECT_EQ(Strings(back.m_UniverseAliases), Strings(data.m_UniverseAliases));
    EXPECT_EQ(Strings(back.m_FixtureAliases), Strings(data.m_FixtureAliases));
    for (int role = 0; role < tbROLE_COUNT; ++role)
        EXPECT_EQ(Ints(back.RoleColumns(role)), Ints(data.RoleColumns(role))) << "role " << role;
    // Writing the read-back copy must give the same bytes, which shows that reading keeps every
    // value and its order.
    EXPECT_EQ(back.Write(3, 2), bytes) << "a second save is byte-identical";
}

TEST(AdjustmentFile, XmlFlavourWrittenAndReadBack)
{
    tbXmlAdjustment data;
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        // Two locations per role, numbered by role, so that a role read into the wrong list shows
        // up as a mismatch.
        data.RoleAttributes(role).Add(wxString::Format(wxT("~Patch~Fixture~a%d"), role));
        data.RoleAttributes(role).Add(wxString::Format(wxT("~Patch~Fixture~Part~b%d"), role));
    }
    data.m_FixtureAliases.Add(wxT("Spot~Acme?Spot 1?16ch"));
    data.m_UniverseAliases.Add(wxT("U1~Universe 1"));
    const std::string bytes = data.Write();
    // The XML flavour writes no Skip_Info or Separator and has Info_Attributes where the CSV
    // flavour has Note_Columns, so there are 11 groups, not 13.
    EXPECT_EQ(RootChildren(bytes),
              (std::vector<std::string>{"Universe_Aliases", "Fixture_Aliases", "Info_Attributes", "Location_Attributes",
                                        "Name_Attributes", "Address_Attributes", "Universe_Attributes", "Mode_Attributes",
                                        "Type_Attributes", "Manufacturer_Attributes", "ID_Attributes"}));
    EXPECT_NE(bytes.find("type=\"xml\""), std::string::npos);
    EXPECT_NE(bytes.find("<Attributes Attribute_Location=\"~Patch~Fixture~a0\"/>"), std::string::npos) << bytes;

    tbXmlAdjustment back;
    wxXmlDocument document;
    ASSERT_EQ(tbAdjustmentFile::ParseDocument(bytes, document), tbAdjustmentRead::Read);
    ASSERT_EQ(back.ReadDocument(document), tbAdjustmentRead::Read);
    for (int role = 0; role < tbROLE_COUNT; ++role)
        EXPECT_EQ(Strings(back.RoleAttributes(role)), Strings(data.RoleAttributes(role))) << "role " << role;
    EXPECT_EQ(Strings(back.m_FixtureAliases), Strings(data.m_FixtureAliases));
    EXPECT_EQ(Strings(back.m_UniverseAliases), Strings(data.m_UniverseAliases));

    // Children of any name count inside a group; a missing location is empty.
    tbXmlAdjustment loose;
    // Group names are matched case-sensitively, so the lower-case id_attributes group is ignored.
    // Inside ID_Attributes, both the Other child and the Attributes child with no location are
    // read.
    ASSERT_EQ(tbAdjustmentFile::ParseDocument(
                  "<Tembrav4_Adjustment_File version=\"1.0\" type=\"xml\"><ID_Attributes><Other Attribute_Location=\"~a~b\"/>"
                  "<Attributes/></ID_Attributes><id_attributes><Attributes Attribute_Location=\"~x\"/></id_attributes>"
                  "</Tembrav4_Adjustment_File>",
                  document),
              tbAdjustmentRead::Read);
    loose.ReadDocument(document);
    // The result is two entries: the location of the Other child, and an empty string for the
    // child with no Attribute_Location.
    EXPECT_EQ(Strings(loose.m_IDAttributes), (std::vector<std::string>{"~a~b", ""})) << "names compare exactly";
}

TEST(AdjustmentFile, AliasesSplitAtTheFirstTilde)
{
    struct Case
    {
        const char* entry;
        const char* importName;
        const char* showName;
        const char* readBack;
    } cases[] = {
        {"Spot", "Spot", "", "Spot~"},
        {"Spot~Acme?Spot?", "Spot", "Acme?Spot?", "Spot~Acme?Spot?"},
        {"Spot~Show~Name", "Spot", "Show~Name", "Spot~Show~Name"},
        {"~Show", "", "Show", "~Show"},
        {"", "", "", "~"},
        // Characters XML cannot carry (from a patch file's cells) are left
        // out, so the file still opens: the other aliases are not lost.
        {"Sp\x01ot\x0B~Acme\x1F", "Spot", "Acme", "Spot~Acme"},
        {"Wash\xEF\xBF\xBE~Acme\tWash", "Wash", "Acme&#x9;Wash", "Wash~Acme\tWash"},
    };
    // Each entry is written once as a CSV fixture alias and once as an XML universe alias, so both
    // writers are checked to split and clean names the same way.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        tbCsvAdjustment data;
        data.m_FixtureAliases.Add(wxString::FromUTF8(c.entry));
        const std::string bytes = data.Write(0, 0);
        // The exact attribute text expected in the written file, escapes included, with the import
        // name first.
        const std::string attributes = std::string("<Alias Import_Name=\"") + c.importName + "\" Tembra_Name=\"" + c.showName + "\"/>";
        EXPECT_NE(bytes.find(attributes), std::string::npos) << bytes;
        // An entry without a tilde reads back with one appended, so "Spot" returns as "Spot~" with
        // an explicit empty show name.
        EXPECT_EQ(Strings(ReadCsv(bytes).m_FixtureAliases), (std::vector<std::string>{c.readBack}));
        tbXmlAdjustment xml;
        xml.m_UniverseAliases.Add(wxString::FromUTF8(c.entry));
        wxXmlDocument document;
        ASSERT_EQ(tbAdjustmentFile::ParseDocument(xml.Write(), document), tbAdjustmentRead::Read);
        tbXmlAdjustment back;
        ASSERT_EQ(back.ReadDocument(document), tbAdjustmentRead::Read);
        // The XML flavour must give the same read-back text as the CSV flavour for each entry.
        EXPECT_EQ(Strings(back.m_UniverseAliases), (std::vector<std::string>{c.readBack}));
    }
    // An import name with "~" in it is cut there when written.
    tbCsvAdjustment cut;
    cut.m_UniverseAliases.Add(wxT("A~B~C"));
    // Only the first tilde splits: "A~B~C" gives import name A and show name B~C.
    EXPECT_NE(cut.Write(0, 0).find("Import_Name=\"A\" Tembra_Name=\"B~C\""), std::string::npos);
}

// Char holds a number, and the cases show how it is read. 200 is stored as -56 in a signed char
// and written back as -56. 300 falls back to a comma, written as 44. Leading blanks and a plus
// sign are accepted and trailing text is ignored. Text with no digits reads as 0.
TEST(AdjustmentFile, SeparatorCodes)
{
    struct Case
    {
        const char* value;
        int separator;
        const char* writtenBack;
    } cases[] = {
        {"44", ',', "44"},     {"9", '\t', "9"},        {"124", '|', "124"}, {"200", -56, "-56"},
        {"300", ',', "44"},    {" +59x", ';', "59"},    {"x", 0, "0"},       {"-56", -56, "-56"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const tbCsvAdjustment data = ReadCsv(CsvFile(std::string("<Separator Char=\"") + c.value + "\"/>"));
        EXPECT_EQ(int(data.m_Separator), c.separator);
        EXPECT_NE(data.Write(0, 0).find(std::string("<Separator Char=\"") + c.writtenBack + "\"/>"), std::string::npos);
    }
    // A Separator element with no Char attribute leaves the default.
    EXPECT_EQ(ReadCsv(CsvFile("<Separator/>")).m_Separator, ',') << "a missing Char is a comma";
}

TEST(AdjustmentFile, ColumnsAndSkipCountsAreChecked)
{
    // Type_Columns appears twice and an unknown group holds a column, showing that groups add up
    // and that unknown groups are ignored.
    const tbCsvAdjustment data = ReadCsv(CsvFile(
        "<Type_Columns><Column ID=\"3x\"/><Column ID=\"x\"/><Column/><Column ID=\"\"/><Column ID=\"-1\"/>"
        "<Column ID=\"100000\"/><Column ID=\" 676\"/><Column ID=\"677\"/><Column ID=\"99999999999999999999\"/>"
        "<Column ID=\"5\"/></Type_Columns>"
        "<Skip_Info skip_first=\"7\" skip_last=\"-3\"/><Skip_Info skip_first=\"100000\" skip_last=\"100001\"/>"
        "<Type_Columns><Column ID=\"7\"/></Type_Columns><Unknown><Column ID=\"1\"/></Unknown>"));
    EXPECT_EQ(Ints(data.m_TypeColumns), (std::vector<int>{3, 0, 676, 5, 7}))
        << "3x reads 3, x reads 0, missing and empty are skipped, out of range dropped, a group twice adds twice";
    // The later Skip_Info overrides skip_first (7, then 100000). skip_last is refused both times,
    // at -3 and at 100001, so it keeps its default.
    EXPECT_EQ(data.m_SkipFirst, 100000);
    EXPECT_EQ(data.m_SkipLast, 0) << "counts outside 0..100000 are not read";
    for (int role = 0; role < tbROLE_COUNT; ++role)
        if (role != tbROLE_TYPE)
            EXPECT_TRUE(data.RoleColumns(role).empty()) << "role " << role;
}

TEST(AdjustmentFile, RootChecks)
{
    struct Case
    {
        std::string bytes;
        tbAdjustmentRead csv;
    } cases[] = {
        {CsvFile("<Separator Char=\"59\"/>"), tbAdjustmentRead::Read},
        {CsvFile("<Separator Char=\"59\"/>", "2.0"), tbAdjustmentRead::Refused},
        {"<Tembrav4_Adjustment_File type=\"csv\"><Separator Char=\"59\"/></Tembrav4_Adjustment_File>", tbAdjustmentRead::Refused},
        {"<Other version=\"1.0\" type=\"csv\"><Separator Char=\"59\"/></Other>", tbAdjustmentRead::Refused},
        {CsvFile("<Separator Char=\"59\"/>", "1.0", "xml"), tbAdjustmentRead::OtherFlavour},
        {"<Tembrav4_Adjustment_File version=\"1.0\"><Separator Char=\"59\"/></Tembrav4_Adjustment_File>", tbAdjustmentRead::OtherFlavour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        const tbCsvAdjustment data = ReadCsv(c.bytes, c.csv);
        // Whenever the result is not Read, the semicolon in every body must not reach the data, so
        // the separator stays a comma.
        EXPECT_EQ(data.m_Separator, c.csv == tbAdjustmentRead::Read ? ';' : ',') << "nothing read from a refused file";
    }
    wxXmlDocument document;
    // Unclosed XML and empty bytes are both refused at the parsing step, before any flavour check.
    EXPECT_EQ(tbAdjustmentFile::ParseDocument("<unclosed>", document), tbAdjustmentRead::Refused);
    EXPECT_EQ(tbAdjustmentFile::ParseDocument("", document), tbAdjustmentRead::Refused);
}

TEST(AdjustmentFile, DialogsReadTheirFlavourAndKeepOtherFilesWhole)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    // A default XML-flavour file, which the CSV dialog must not load.
    const std::string xmlFile = tbXmlAdjustment().Write();
    tbCsvAdjustment csvData;
    csvData.m_IDColumns.Add(2);
    // A CSV-flavour file with an ID column and a skip count; the XML dialog must not load it.
    const std::string csvFile = csvData.Write(1, 0);

    struct Case
    {
        const char* what;
        std::string bytes;
        bool csvDialog;
        const wxString* message;  // null: none
    } cases[] = {
        {"xml flavour in the CSV dialog", xmlFile, true, &kCsvFlavourMessage},
        {"csv flavour in the XML dialog", csvFile, false, &kXmlFlavourMessage},
        {"version 2.0", CsvFile("<ID_Columns><Column ID=\"2\"/></ID_Columns>", "2.0"), true, nullptr},
        {"not XML", "ID_Columns 2", true, nullptr},
        {"empty", "", true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case writes the same file name, replacing the previous case's bytes.
        const wxString path = show.File(wxT("kept.adj"), c.bytes);
        // The recording so far is remembered, so the message count below covers only this case.
        const size_t before = recorder.Count();
        // No path is given, so the save question is cancelled and nothing can be written.
        SaveAnswer save(recorder);
        wxString saved;
        if (c.csvDialog)
        {
            std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, wxString(), path));
            EXPECT_TRUE(dialog->m_IDColumns.empty());
            EXPECT_EQ(dialog->m_IDLabel->GetLabel(), wxT("ID Column: Unknown"));
            EXPECT_EQ(dialog->m_SkipFirstSpin->GetValue(), 0);
            EXPECT_TRUE(dialog->m_AdjustmentFile.empty()) << "the path of a file that is not ours is forgotten";
            saved = dialog->SaveAdjustmentFile();
        }
        else
        {
            std::unique_ptr<tbImportXML> dialog(new tbImportXML(nullptr, wxString(), path));
            EXPECT_TRUE(dialog->m_IDAttributes.empty());
            EXPECT_TRUE(dialog->m_AdjustmentFile.empty());
            saved = dialog->SaveAdjustmentFile();
        }
        EXPECT_EQ(save.asked, 1) << "the save asks for a new file";
        EXPECT_TRUE(saved.empty()) << "the question was cancelled";
        // The file on disk must still hold exactly the bytes the case started with.
        EXPECT_EQ(tbtest::ReadFile(path), c.bytes) << "never written over";
        size_t messages = 0;
        for (size_t i = before; i < recorder.Count(); ++i)
            messages += recorder.Requests()[i].kind == pqModalRequest::MessageBox;
        // Only a flavour mismatch is reported to the user. A refused version, bytes that are not
        // XML and an empty file are all dropped silently.
        EXPECT_EQ(messages, c.message ? 1u : 0u);
        if (c.message)
            EXPECT_EQ(Messages(recorder, *c.message), 1u);
    }
}

TEST(AdjustmentFile, DialogReadsIntoItsControlsAndSavesBackWithoutAsking)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    // Char 124 is '|'. The Fixture_Aliases entry has no Tembra_Name attribute.
    const wxString path = show.File(wxT("one.adj"), CsvFile("<Separator Char=\"124\"/><Skip_Info skip_first=\"2\" skip_last=\"1\"/>"
                                                            "<Manufacturer_Columns><Column ID=\"1\"/><Column ID=\"2\"/></Manufacturer_Columns>"
                                                            "<Fixture_Aliases><Alias Import_Name=\"Spot\"/></Fixture_Aliases>"));
    // Four lines of three cells, split only when '|' is the separator in use.
    const wxString patch = show.File(wxT("patch.csv"), "a|b|c\nd|e|f\ng|h|i\nj|k|l\n");
    std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, patch, path));
    EXPECT_EQ(dialog->m_Separator, '|');
    EXPECT_EQ(dialog->m_SeparatorChoice->GetSelection(), 0) << "a code without a choice leaves the choice";
    EXPECT_EQ(dialog->GetTable().GetCell(0, 1), wxT("b")) << "the file is split at the code";
    EXPECT_EQ(dialog->m_SkipFirstSpin->GetValue(), 2);
    EXPECT_EQ(dialog->m_SkipLastSpin->GetValue(), 1);
    // Columns 1 and 2 are shown by their letters, B and C, joined with a comma.
    EXPECT_EQ(dialog->m_ManufacturerLabel->GetLabel(), wxT("Manufacturer Column: B, C"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(2), wxT("C\nManufacturer"));
    // An alias with no show name comes back with a trailing tilde.
    EXPECT_EQ(Strings(dialog->m_FixtureAliases), (std::vector<std::string>{"Spot~"}));

    // The spin controls' values are what is saved; the path is the file's own.
    dialog->m_SkipFirstSpin->SetValue(3);
    SaveAnswer save(recorder);
    // The dialog already has this file's path, so the save writes there without opening the file
    // dialog, and asked stays 0.
    EXPECT_EQ(dialog->SaveAdjustmentFile(), path);
    EXPECT_EQ(save.asked, 0);
    // The file now holds skip first 3 from the spin control rather than the 2 that was read, while
    // the other values stay as they were loaded.
    const tbCsvAdjustment back = ReadCsv(tbtest::ReadFile(path));
    EXPECT_EQ(back.m_SkipFirst, 3);
    EXPECT_EQ(back.m_SkipLast, 1);
    EXPECT_EQ(back.m_Separator, '|');
    EXPECT_EQ(Ints(back.m_ManufacturerColumns), (std::vector<int>{1, 2}));
}

TEST(AdjustmentFile, NewFileAsksWithTheDefaultNameAndAFailedWriteIsReported)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString target = show.Path(wxT("new.adj"));
    {
        SaveAnswer save(recorder, target);
        // With no adjustment file open, the save has to ask for a path, and SaveAnswer supplies
        // target.
        std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, wxString(), wxString()));
        EXPECT_EQ(dialog->SaveAdjustmentFile(), target);
        EXPECT_EQ(save.asked, 1);
        EXPECT_EQ(save.offered, wxT("adjust.adj"));
        EXPECT_EQ(save.wildcard, wxT("Tembra v4 adjustment file(*.adj)|*.adj"));
        EXPECT_EQ(save.message, wxT("Save Adjustment File"));
    }
    // Every group is there, empty.
    EXPECT_EQ(RootChildren(tbtest::ReadFile(target)).size(), 13u);
    const tbCsvAdjustment back = ReadCsv(tbtest::ReadFile(target));
    EXPECT_EQ(back.m_Separator, ',');
    EXPECT_TRUE(back.m_FixtureAliases.empty());

    // A path whose folder does not exist: reported, nothing returned.
    const size_t before = recorder.Count();
    // The folder does not exist, so no file is there to refuse, and the dialog keeps the path; the
    // save then tries to write there and fails.
    std::unique_ptr<tbImportXML> dialog(new tbImportXML(nullptr, wxString(), show.Path(wxT("missing/x.adj"))));
    EXPECT_EQ(dialog->m_AdjustmentFile, show.Path(wxT("missing/x.adj"))) << "a missing file is no file to protect";
    EXPECT_TRUE(dialog->SaveAdjustmentFile().empty());
    // Exactly one request is added: the error message. No file dialog opens, because the path is
    // already known.
    ASSERT_EQ(recorder.Count(), before + 1);
    EXPECT_TRUE(recorder.Requests().back().message.StartsWith(wxT("The adjustment file could not be saved")));
}

TEST(AdjustmentFile, AFifoOrAFolderIsNoAdjustmentFile)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString fifo = show.Path(wxT("pipe.adj"));
    // A named pipe would block a plain read until a writer appeared, so this case checks that the
    // dialog refuses it without waiting.
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    const wxString folder = show.Path(wxT("folder.adj"));
    ASSERT_TRUE(wxMkdir(folder));
    for (const wxString& path : {fifo, folder})
    {
        // The same path is passed as both the patch file and the adjustment file, so both readers
        // meet a file that is not regular.
        std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, path, path));
        EXPECT_TRUE(dialog->m_AdjustmentFile.empty()) << "read without blocking and refused";
        // A one-row table is the cleared state, the same shape Clear leaves in
        // CellsOutsideTheTableAreEmpty.
        EXPECT_EQ(dialog->GetTable().GetRowCount(), 1) << "and no patch file either";
    }
    // Neither a pipe nor a folder produces any message box.
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST(AdjustmentFile, TheXmlDialogShowsTheLearnedLocations)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    tbXmlAdjustment data;
    data.m_ManufacturerAttributes.Add(wxT("~Patch~Fixture~make"));
    data.m_ManufacturerAttributes.Add(wxT("~Patch~Fixture~brand"));
    data.m_InfoAttributes.Add(wxT("~Patch~Fixture~info"));
    const wxString path = show.File(wxT("xml.adj"), data.Write());
    std::unique_ptr<tbImportXML> dialog(new tbImportXML(nullptr, wxString(), path));
    // Tildes in locations are shown as "->", and two locations are joined with " and ".
    EXPECT_EQ(dialog->m_ManufacturerLabel->GetLabel(), wxT("Manufacturer Attributes: ->Patch->Fixture->make and ->Patch->Fixture->brand"));
    EXPECT_EQ(dialog->m_IDLabel->GetLabel(), wxT("ID Attributes: Unknown"));
    EXPECT_EQ(dialog->m_InfoLabel->GetLabel(), wxT("Info Attributes: ->Patch->Fixture->info"));
    EXPECT_EQ(Strings(dialog->m_InfoAttributes), (std::vector<std::string>{"~Patch~Fixture~info"}));
    // The file's own path is reused, so the save asks nothing, and the bytes match what was
    // loaded.
    EXPECT_EQ(dialog->SaveAdjustmentFile(), path);
    EXPECT_EQ(tbtest::ReadFile(path), data.Write()) << "written back unchanged";
    dialog->DoImport();  // no patch file: no fixture element
    EXPECT_TRUE(show.Fixtures().empty());
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(tbtest::ReadFile(path), data.Write()) << "saved again as learned";
}
