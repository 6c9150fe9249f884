/*
 * Tests the tbConfigFile reader by writing fixture files into a temporary folder, opening a reader
 * on each and calling ReadLine until it returns false, checking keys, typed items, comments and
 * line numbers after each call. A ModalRecorder is created before the reader and checked after it,
 * so every error box the reader raises, alone or as a summary, is counted and its caption and
 * message compared. Later tests cover include files (relative paths, loops, leaving the folder, an
 * opening budget), FIFOs, byte-order marks for UTF-8, UTF-16 and UTF-32, and TAB mode.
 */
#include "Library/ConfigFile/ConfigFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <atomic>
#include <climits>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

using tbtest::ModalRecorder;
using tbtest::TempDir;

namespace
{
// One item as the test expects it: type, integer, float, text (nullptr: no text).
struct ItemCase
{
    int type;
    int integer;
    float value;
    const char* text;
};

// One tokenising case: its line is the whole fixture file, and the reader must return exactly this
// key, these items in order and this comment.
struct LineCase
{
    const char* name;
    std::string line;        // written as the whole file
    const char* key;         // nullptr: no key expected
    std::vector<ItemCase> items;
    const char* comment;     // nullptr: no comment
};

// Builds a wxString from UTF-8 bytes, so expectations with non-ASCII letters compare as characters
// rather than as raw bytes.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Turns a null pointer into the text "<null>", so a missing key or comment can be compared with
// EXPECT_EQ and printed instead of building a wxString from null.
wxString Str(const wxChar* s) { return s ? wxString(s) : wxString(wxT("<null>")); }

class ConfigFileTest : public testing::Test
{
protected:
    wxString Write(const std::string& bytes, const wxString& name = wxT("fixture.txt"))
    {
        const wxString path = dir.File(name);
        // Creates missing parent folders first, so nested fixtures such as "sub/deeper/deep.txt"
        // can be written in one call.
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
        tbtest::WriteFile(path, bytes);
        return path;
    }
    // Keys of every line the reader returns, in order, with the line numbers.
    std::vector<std::string> Keys(tbConfigFile& reader)
    {
        std::vector<std::string> keys;
        while (reader.ReadLine())
            keys.push_back(std::string(Str(reader.GetKey()).utf8_str()) + ":" + std::to_string(reader.GetLineNumber()));
        return keys;
    }
    // Fresh folder per test; the main fixture lives here, and includes that leave it are refused
    // in IncludesStayInTheFolderAndDoNotLoop.
    TempDir dir;
};

TEST_F(ConfigFileTest, TokenisesLines)
{
    // Short aliases keep each row of the case table on a readable width.
    const int N = tbConfigFile::ItemNumber, T = tbConfigFile::ItemText, E = tbConfigFile::ItemEmpty;
    // In "numbers saturate" both values end as INT_MAX, and INT_MAX converted to float rounds to
    // 2147483648. In "200 characters" the line is 4 + 196 characters, and a null text means only
    // the type and numbers are checked.
    const std::vector<LineCase> cases = {
        {"empty item between blanks", "key = a,  , b", "key", {{T, 0, 0, "a"}, {E, 0, 0, nullptr}, {T, 0, 0, "b"}}, nullptr},
        {"number with fraction then word", "k=1.25,word", "k", {{N, 1, 1.25f, "1.25"}, {T, 0, 0, "word"}}, nullptr},
        {"minus and point make text", "k = -5, .5", "k", {{T, 0, 0, "-5"}, {T, 0, 0, ".5"}}, nullptr},
        {"key alone", "fixture", "fixture", {}, nullptr},
        {"key and blanks alone", "  fixture   ", "fixture", {}, nullptr},
        {"blanks before a comma are cut", "k = word   , x  ", "k", {{T, 0, 0, "word"}, {T, 0, 0, "x"}}, nullptr},
        {"quoted comma and slashes; unquoted keeps //", "k = \"a, // b\", c // d", "k",
         {{T, 0, 0, "a, // b"}, {T, 0, 0, "c // d"}}, nullptr},
        {"trailing comma adds nothing", "k = a,", "k", {{T, 0, 0, "a"}}, nullptr},
        {"leading comma is an empty item", "k = ,a", "k", {{E, 0, 0, nullptr}, {T, 0, 0, "a"}}, nullptr},
        {"equals and nothing", "k =", "k", {}, nullptr},
        {"comment where an item is expected", "k = 1, // 2nd note ", "k", {{N, 1, 1.0f, "1"}}, "2nd note "},
        {"comment after equals", "k = //note", "k", {}, "note"},
        {"hash key is a key", "#define = 3", "#define", {{N, 3, 3.0f, "3"}}, nullptr},
        {"TAB is an ordinary character", "k = a\tb", "k", {{T, 0, 0, "a\tb"}}, nullptr},
        {"quoted text starting with a digit", "k = \"12 monkeys\"", "k", {{T, 0, 0, "12 monkeys"}}, nullptr},
        {"numbers saturate", "k = 99999999999999, 2147483647", "k",
         {{N, INT_MAX, 2147483648.0f, "99999999999999"}, {N, INT_MAX, 2147483648.0f, "2147483647"}}, nullptr},
        {"digits before the key are skipped", "12 k = 1", "k", {{N, 1, 1.0f, "1"}}, nullptr},
        {"letters beyond ASCII", "Gr\xC3\xB6\xC3\x9F" "e = Wei\xC3\x9F, \xC3\xA9t\xC3\xA9", "Gr\xC3\xB6\xC3\x9F" "e",
         {{T, 0, 0, "Wei\xC3\x9F"}, {T, 0, 0, "\xC3\xA9t\xC3\xA9"}}, nullptr},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFkey = 1", "key", {{N, 1, 1.0f, "1"}}, nullptr},
        {"not UTF-8: one character per byte", "k = Wei\xDF", "k", {{T, 0, 0, "Wei\xC3\x9F"}}, nullptr},
        {"200 characters keep 130", "k = " + std::string(196, 'a'), "k", {{T, 0, 0, nullptr}}, nullptr},
        {"unclosed quote runs to the end", "k = \"open, still", "k", {{T, 0, 0, "open, still"}}, nullptr},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created per case and checked at the end of the loop, after the reader's scope; a count
        // of zero shows no case in this table raises an error box.
        ModalRecorder boxes;
        {
            // The reader lives in its own block so it is destroyed before the box count is read.
            tbConfigFile reader(Write(c.line));
            ASSERT_TRUE(reader.IsOpened());
            ASSERT_TRUE(reader.ReadLine());
            EXPECT_EQ(Str(reader.GetKey()), c.key ? U(c.key) : wxString(wxT("<null>")));
            ASSERT_EQ(reader.GetItemCount(), static_cast<int>(c.items.size()));
            for (size_t i = 0; i < c.items.size(); ++i)
            {
                const int ii = static_cast<int>(i);
                const ItemCase& want = c.items[i];
                EXPECT_EQ(reader.GetItemType(ii), want.type) << "item " << i;
                EXPECT_EQ(reader.GetInt(ii), want.integer) << "item " << i;
                EXPECT_FLOAT_EQ(reader.GetFloat(ii), want.value) << "item " << i;
                // An empty item must give a null string, while a text item whose expected text is
                // null is left unchecked.
                if (want.type == tbConfigFile::ItemEmpty)
                    EXPECT_EQ(reader.GetString(ii), nullptr) << "item " << i;
                else if (want.text)
                    EXPECT_EQ(Str(reader.GetString(ii)), U(want.text)) << "item " << i;
            }
            EXPECT_EQ(Str(reader.GetComment()), c.comment ? U(c.comment) : wxString(wxT("<null>")));
            // Past the item count: type 0, numbers 0, "" (never null).
            const int past = reader.GetItemCount();
            EXPECT_EQ(reader.GetItemType(past), 0);
            EXPECT_EQ(reader.GetInt(past), 0);
            EXPECT_EQ(reader.GetFloat(-1), 0.0f);
            ASSERT_NE(reader.GetString(past), nullptr);
            EXPECT_EQ(Str(reader.GetString(past)), wxString());
            // The fixture holds a single line, so a second ReadLine must report the end.
            EXPECT_FALSE(reader.ReadLine());
        }
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

TEST_F(ConfigFileTest, LongLinesAreCutAt130Characters)
{
    // An item that would end beyond the cut ends at character 130; multi-byte
    // characters count once.
    std::string line = "k = b, ";
    // "k = b, " is 7 characters; padding to 126 adds 119 x's, and five two-byte é's bring the line
    // to 131 characters before ", after".
    while (line.size() < 126)
        line += 'x';
    line += "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9, after";
    tbConfigFile reader(Write(line + "\nnext = 1\n"));
    ASSERT_TRUE(reader.ReadLine());
    ASSERT_EQ(reader.GetItemCount(), 2);
    const wxString second = reader.GetString(1);
    // The second item starts at character 7, so the cut at 130 leaves 123 characters: 119 x's and
    // four é's. The comma and "after" lie past the cut, so there are only two items.
    EXPECT_EQ(second.length(), 130u - 7u);
    EXPECT_TRUE(second.EndsWith(U("x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")));
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(Str(reader.GetKey()), wxT("next"));
    EXPECT_EQ(reader.GetLineNumber(), 2);
}

TEST_F(ConfigFileTest, SkipsLinesWithoutKeyAndSplitsAtEveryLineEnd)
{
    tbConfigFile reader(Write("a = 1\r\n// 42 only a comment\r\n\r   \n=5\nb = 2\rc = 3\n/ d = 4\nlast"));
    EXPECT_EQ(Keys(reader), (std::vector<std::string>{"a:1", "b:6", "c:7", "last:9"}));
}

TEST_F(ConfigFileTest, ErrorsGiveTheirColumnAndStopOrGoOn)
{
    struct ErrorCase
    {
        const char* name;
        const char* line;
        bool stops;
        std::vector<int> columns;
        const char* message;
    };
    // Columns count from 1: in "key1 = 3" the digit is column 4, in "k = 1 2" the second number is
    // column 7. The one non-stopping case reports each letter, 'a' at 7 and 'b' at 8, separately.
    const std::vector<ErrorCase> cases = {
        {"digit in a key", "key1 = 3", true, {4}, ""},
        {"hash, blank and a word", "# include = x", true, {3}, ""},
        {"two numbers separated by a blank", "k = 1 2", true, {7}, ""},
        {"comment after a number and a blank", "k = 5 // c", true, {7}, ""},
        {"word after a closing quote", "k = \"q\" x", true, {9}, ""},
        {"comment after a key", "k // c", true, {3}, ""},
        {"letters after digits", "k = 12ab, c", false, {7, 8}, ""},
        {"33rd item", "k = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33", true, {92},
         "Too many items in line"},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = Write(std::string(c.line) + "\nnext = 1\n");
        ModalRecorder boxes;
        {
            tbConfigFile reader(path);
            // A stopping error makes this ReadLine return false, but the next call still goes on
            // to "next".
            EXPECT_EQ(reader.ReadLine(), !c.stops);
            if (!c.stops)
            {
                EXPECT_EQ(reader.GetInt(0), 12);
                EXPECT_EQ(Str(reader.GetString(1)), wxT("c"));
            }
            // Reading goes on with the following line; the box comes at the end.
            ASSERT_TRUE(reader.ReadLine());
            EXPECT_EQ(Str(reader.GetKey()), wxT("next"));
            // A stopping error has its box by the time the following line is read. The two letter
            // errors of the non-stopping case are reported only after the reader is destroyed.
            EXPECT_EQ(boxes.Count(), c.stops ? 1u : 0u);
            EXPECT_FALSE(reader.ReadLine());
        }
        ASSERT_EQ(boxes.Count(), 1u);
        const pqModalRequest& box = boxes.Requests()[0];
        // A single error shows the line and column in the caption and the file path as the
        // message. Two errors give a summary whose message lists "path, line L:C" for each.
        if (c.columns.size() == 1)
        {
            EXPECT_EQ(box.caption, wxString::Format(wxT("Config File Error on Line 1:%d\n%s"), c.columns[0], c.message));
            EXPECT_EQ(box.message, path);
        }
        else
        {
            for (int column : c.columns)
                EXPECT_NE(box.message.Find(wxString::Format(wxT("%s, line 1:%d"), path, column)), wxNOT_FOUND) << box.message;
        }
    }
}

TEST_F(ConfigFileTest, ExactlyThirtyTwoItemsAreAccepted)
{
    std::string line = "k = 1";
    for (int i = 2; i <= 32; ++i)
        line += "," + std::to_string(i);
    // The trailing comma adds no 33rd item, so 32 items are read without the "Too many items"
    // error.
    tbConfigFile reader(Write(line + ","));
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetItemCount(), 32);
    EXPECT_EQ(reader.GetInt(31), 32);
}

TEST_F(ConfigFileTest, ManyErrorsMakeOneSummary)
{
    std::string text;
    // Thirty lines, each with an error at column 6 (the 'x' after 1), which do not stop reading.
    // The digit in "bad9" then stops the loop after 30 lines, making 31 errors.
    for (int i = 0; i < 30; ++i)
        text += "k = 1x\n";
    text += "bad9 = 1\n";
    const wxString path = Write(text);
    ModalRecorder boxes;
    {
        tbConfigFile reader(path);
        int lines = 0;
        while (reader.ReadLine())
            ++lines;
        EXPECT_EQ(lines, 30);
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Requests()[0].caption, wxT("Config File Errors: 31"));
    EXPECT_NE(boxes.Requests()[0].message.Find(path + wxT(", line 20:6")), wxNOT_FOUND);
    EXPECT_NE(boxes.Requests()[0].message.Find(wxT("and 11 more")), wxNOT_FOUND);
}

TEST_F(ConfigFileTest, GetStringIndex)
{
    static const wxChar* const list[] = {wxT("set"), wxT("delay"), wxT("Key"), nullptr};
    static const wxChar* const empty[] = {nullptr};
    // Items are "delay", an empty item, "other" and 7, four in all; index -1 looks up the key
    // "Key".
    tbConfigFile reader(Write("Key = delay, , other, 7\n"));
    ASSERT_TRUE(reader.ReadLine());
    // A result of -2 means there is no text at that index (empty item or past the count). A result
    // of -1 means the text is not in the list.
    EXPECT_EQ(reader.GetStringIndex(list, -1), 2);
    EXPECT_EQ(reader.GetStringIndex(list, 0), 1);
    EXPECT_EQ(reader.GetStringIndex(list, 1), -2);  // empty item: no text
    EXPECT_EQ(reader.GetStringIndex(list, 2), -1);
    EXPECT_EQ(reader.GetStringIndex(empty, 2), -1);
    EXPECT_EQ(reader.GetStringIndex(list, 3), -1);  // a number's digits are its text
    EXPECT_EQ(reader.GetStringIndex(list, 4), -2);
    EXPECT_EQ(reader.GetStringIndex(list, 99), -2);
    EXPECT_EQ(reader.GetStringIndex(empty, 99), -2);  // -2 before -1
}

TEST_F(ConfigFileTest, UnreadableFileHasNoLines)
{
    ModalRecorder boxes;
    {
        // Neither a missing file nor a folder opens; ReadLine then returns false at once, GetKey
        // is null and no box is raised.
        tbConfigFile missing(dir.File(wxT("missing.txt")));
        EXPECT_FALSE(missing.IsOpened());
        EXPECT_FALSE(missing.ReadLine());
        EXPECT_EQ(missing.GetKey(), nullptr);
        tbConfigFile folder(dir.Path());
        EXPECT_FALSE(folder.IsOpened());
        EXPECT_FALSE(folder.ReadLine());
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ConfigFileTest, IncludesFollowTransparently)
{
    Write("in = 1\nbad = 1 2\nlost = 1\n", wxT("sub/inner.txt"));
    Write("deep = 1\n", wxT("sub/deeper/deep.txt"));
    // mid.txt's include is resolved from mid.txt's own folder, so "deeper\deep.txt" reaches
    // sub/deeper. A backslash works as a separator.
    Write("mid = 1\n#include = deeper\\deep.txt\n", wxT("sub/mid.txt"));
    const wxString main =
        Write("a = 1\n#include = sub\\inner.txt\nb = 2\n#include = \"sub/mid.txt\"\n#include = 5\n#include\n"
              "#include = sub/mid.txt\n");
    ModalRecorder boxes;
    {
        tbConfigFile reader(main);
        std::vector<std::string> got;
        while (reader.ReadLine())
        {
            got.push_back(std::string(Str(reader.GetKey()).utf8_str()) + ":" + std::to_string(reader.GetLineNumber()));
            if (got.back() == "in:1")
                EXPECT_EQ(reader.GetInt(0), 1);
        }
        // The syntax error ends the included file only; an include on the
        // last line is read as well.
        EXPECT_EQ(got, (std::vector<std::string>{"a:1", "in:1", "b:3", "mid:1", "deep:1", "mid:1", "deep:1"}));
    }
    // The error names the included file and its own line.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Requests()[0].message, dir.File(wxT("sub/inner.txt")));
    // Column 9 is the second number in "bad = 1 2".
    EXPECT_EQ(boxes.Requests()[0].caption, wxT("Config File Error on Line 2:9\n"));
}

TEST_F(ConfigFileTest, IncludesStayInTheFolderAndDoNotLoop)
{
    TempDir outside;
    tbtest::WriteFile(outside.File(wxT("secret.txt")), "secret = 1\n");
    Write("self = 1\n#include = loop.txt\n", wxT("loop.txt"));
    Write("ping = 1\n#include = ../pong.txt\n", wxT("sub/ping.txt"));
    Write("pong = 1\n#include = sub/ping.txt\n", wxT("pong.txt"));
    ASSERT_EQ(symlink(outside.File(wxT("secret.txt")).fn_str().data(), dir.File(wxT("link.txt")).fn_str().data()), 0);
    const wxString main = Write("#include = loop.txt\n#include = pong.txt\n#include = ../" +
                                std::string(wxFileName(outside.Path()).GetFullName().utf8_str()) + "/secret.txt\n" +
                                "#include = link.txt\n#include = \"" + std::string(outside.File(wxT("secret.txt")).utf8_str()) +
                                "\"\n#include = missing.txt\nend = 1\n");
    ModalRecorder boxes;
    {
        tbConfigFile reader(main);
        // Only loop.txt's own first line, one round of pong and ping, and main's last line are
        // read. The self-include and the ping-back to pong each stop at "already being read".
        EXPECT_EQ(Keys(reader), (std::vector<std::string>{"self:1", "pong:1", "ping:1", "end:7"}));
    }
    ASSERT_EQ(boxes.Count(), 1u);
    const wxString& summary = boxes.Requests()[0].message;
    // Six errors: two loops, two includes that leave the folder (a relative path and the symlink),
    // and two that cannot be opened (the quoted absolute path and missing.txt).
    EXPECT_EQ(boxes.Requests()[0].caption, wxT("Config File Errors: 6"));
    EXPECT_NE(summary.Find(dir.File(wxT("loop.txt")) + wxT(", line 2:1: Include file is already being read")), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(wxT("/sub/ping.txt, line 2:1: Include file is already being read")), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(main + wxT(", line 3:1: Include file outside the library folder")), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(main + wxT(", line 4:1: Include file outside the library folder")), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(main + wxT(", line 5:1: Unable to open include file")), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(main + wxT(", line 6:1: Unable to open include file")), wxNOT_FOUND) << summary;
}

TEST_F(ConfigFileTest, Utf16FilesWithByteOrderMark)
{
    // "k = é" in UTF-16 LE and BE
    tbConfigFile le(Write(std::string("\xFF\xFEk\0 \0=\0 \0\xE9\0\n\0", 14), wxT("le.txt")));
    ASSERT_TRUE(le.ReadLine());
    EXPECT_EQ(Str(le.GetString(0)), U("\xC3\xA9"));
    // Ends without a newline: 2 BOM bytes plus 5 units give 12 bytes, and the last line is still
    // read.
    tbConfigFile be(Write(std::string("\xFE\xFF\0k\0 \0=\0 \0\xE9", 12), wxT("be.txt")));
    ASSERT_TRUE(be.ReadLine());
    EXPECT_EQ(Str(be.GetString(0)), U("\xC3\xA9"));
}

TEST_F(ConfigFileTest, TabMode)
{
    // Six TAB-separated fields give four items. "12abc" is a number with integer 12 and float 0,
    // where key mode reports letters after digits as an error. Item 2 reads "x y", and item 3 is
    // the last field saturated to INT_MAX.
    tbConfigFile reader(Write("Name\t12abc\t\t--x y\t-\t99999999999\n\nlast"), tbConfigFile::TabMode);
    ASSERT_TRUE(reader.ReadLine());
    // TAB mode has no key; the first field is item 0.
    EXPECT_EQ(reader.GetKey(), nullptr);
    ASSERT_EQ(reader.GetItemCount(), 4);
    EXPECT_EQ(reader.GetItemType(0), tbConfigFile::ItemText);
    EXPECT_EQ(Str(reader.GetString(0)), wxT("Name"));
    EXPECT_EQ(reader.GetItemType(1), tbConfigFile::ItemNumber);
    EXPECT_EQ(reader.GetInt(1), 12);
    EXPECT_EQ(reader.GetFloat(1), 0.0f);
    EXPECT_EQ(Str(reader.GetString(1)), wxT("12abc"));
    EXPECT_EQ(Str(reader.GetString(2)), wxT("x y"));
    EXPECT_EQ(reader.GetInt(3), INT_MAX);
    ASSERT_TRUE(reader.ReadLine());  // an empty line is a line in TAB mode
    EXPECT_EQ(reader.GetItemCount(), 0);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(Str(reader.GetString(0)), wxT("last"));
    EXPECT_FALSE(reader.ReadLine());
}

}  // namespace

TEST_F(ConfigFileTest, IncludesHaveABudgetPerReading)
{
    // Each file includes the next twice: without a budget the work doubles at
    // every level (12 levels: 4094 openings).
    const int levels = 12;
    // 2 + 4 + … + 2^11 = 4094 openings, one per included copy, each giving one "level" line; 4095
    // lines in all without a budget.
    for (int i = 0; i < levels; ++i)
    {
        std::string text = "level = " + std::to_string(i) + "\n";
        if (i + 1 < levels)
            text += "#include = f" + std::to_string(i + 1) + ".txt\n#include = f" + std::to_string(i + 1) + ".txt\n";
        Write(text, wxString::Format(wxT("f%d.txt"), i));
    }
    ModalRecorder boxes;
    size_t lines = 0;
    {
        tbConfigFile reader(dir.File(wxT("f0.txt")));
        while (reader.ReadLine())
            ++lines;
    }
    // At most one line for f0 plus one line per allowed opening; more than 100 shows the budget is
    // not tiny.
    EXPECT_LE(lines, tbConfigFile::MaxIncludeOpenings + 1) << "the budget of include openings was not kept";
    EXPECT_GT(lines, 100u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Requests()[0].caption.Find(wxT("Too many include files opened")), wxNOT_FOUND)
        << boxes.Requests()[0].caption;
    // A new reading has a budget of its own.
    {
        // f10 has its own line and includes f11 twice, giving three lines, all numbered 1.
        tbConfigFile again(dir.File(wxT("f10.txt")));
        EXPECT_EQ(Keys(again), (std::vector<std::string>{"level:1", "level:1", "level:1"}));
    }
}

TEST_F(ConfigFileTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const wxString pipe = dir.File(wxT("pipe.txt"));
    // Opening a FIFO for reading blocks on POSIX until a writer appears, so a reader that opened
    // it plainly would hang here.
    ASSERT_EQ(mkfifo(pipe.fn_str().data(), 0600), 0);
    const wxString main = Write("a = 1\n#include = pipe.txt\nb = 2\n");
    ModalRecorder boxes;
    for (const wxString& path : {pipe, main})
    {
        std::atomic<bool> done{false};
        std::vector<std::string> keys;
        std::thread read([&] {
            tbConfigFile reader(path);
            while (reader.ReadLine())
                keys.push_back(std::string(Str(reader.GetKey()).utf8_str()));
            done = true;
        });
        // Waits up to 500 × 10 ms, 5 seconds, for the reading thread to finish.
        for (int i = 0; i < 500 && !done; ++i)
            wxMilliSleep(10);
        const bool waited = !done;
        if (waited)
        {
            // Lets the blocked open go on, so the test ends.
            const int fd = open(pipe.fn_str().data(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
        // The thread is joined before keys is read, so the vector is no longer being written.
        read.join();
        EXPECT_FALSE(waited) << path << ": the reader blocked on the FIFO";
        if (path == main)
            EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    }
}

TEST_F(ConfigFileTest, Utf32BeyondTheLastCodePointIsUndecodable)
{
    ModalRecorder boxes;
    const auto le = [](std::initializer_list<uint32_t> units) {
        // The UTF-32 LE byte-order mark; each unit is then pushed as four bytes, low byte first,
        // so 'k' becomes 6B 00 00 00.
        std::string bytes("\xFF\xFE\0\0", 4);
        for (uint32_t u : units)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(char((u >> (8 * i)) & 0xFF));
        return bytes;
    };
    // "k = x\n" with x a code point: a good one reads, the others give no text.
    const struct
    {
        const char* name;
        uint32_t point;
        bool read;
    } cases[] = {{"U+00E9", 0xE9, true}, {"U+10FFFF", 0x10FFFF, true}, {"U+110000", 0x110000, false},
                 {"surrogate", 0xD800, false}, {"U+FFFFFFFF", 0xFFFFFFFF, false}};
    for (const auto& c : cases)
    {
        tbConfigFile reader(Write(le({'k', ' ', '=', ' ', c.point, '\n'}), wxT("u32.txt")));
        // U+10FFFF is the last valid code point. U+110000, the surrogate D800 and FFFFFFFF cannot
        // be decoded, so the line gives nothing rather than a wrong character.
        EXPECT_EQ(reader.ReadLine(), c.read) << c.name;
    }
    // UTF-16 with a lone surrogate ("k = " then D800 alone).
    {
        // The units "\x00\xD8" are 0xD800 in little-endian order, a high surrogate with no low one
        // after it.
        tbConfigFile lone(Write(std::string("\xFF\xFEk\0 \0=\0 \0\x00\xD8\n\0", 14), wxT("u16.txt")));
        EXPECT_FALSE(lone.ReadLine());
    }
    EXPECT_EQ(boxes.Count(), 0u);
}
