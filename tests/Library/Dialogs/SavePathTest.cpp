// The save dialog's way to the path written: the extension rule, and the
// question about a file that stands at the path written when the dialog
// asked about another name.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <unistd.h>

#include <string>

namespace
{
struct Case
{
    const char* name;
    const char* typed;       // below the folder, as the dialog returns it
    const char* extension;   // of the file kind
    const char* existing;    // a file that stands before the save ("" none)
    int answer;              // to the question, when one comes
    bool asked;
    const char* written;     // "" when nothing may be written
};

const Case kCases[] = {
    {"a new name gets its extension", "show", ".tmb", "", wxYES, false, "show.tmb"},
    {"a name with its extension, asked about by the dialog", "show.tmb", ".tmb", "show.tmb", wxYES, false, "show.tmb"},
    {"a dot in the name: the file with the extension stands, kept", "docked.v1", ".tmb", "docked.v1.tmb", wxNO, true, ""},
    {"a dot in the name: the file with the extension stands, replaced", "docked.v1", ".tmb", "docked.v1.tmb", wxYES, true,
     "docked.v1.tmb"},
    {"a dot in the folder's name", "my.shows/docked", ".tmb", "my.shows/docked.tmb", wxNO, true, ""},
    {"an upper-case extension is not the extension", "show.TMB", ".tmb", "show.TMB.tmb", wxNO, true, ""},
    {"the name as typed stands, not the one written", "nodes", ".tmb", "nodes", wxYES, false, "nodes.tmb"},
    {"no extension rule: the name as typed", "show.zip", "", "show.zip", wxNO, false, "show.zip"},
    {"other kinds of file", "template", ".ntx", "template.ntx", wxNO, true, ""},
    {"a name with & ( ) and %s", "Gala (2) & co %s", ".tmb", "Gala (2) & co %s.tmb", wxNO, true, ""},
};
}  // namespace

TEST(SavePath, TheQuestionCoversThePathWritten)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        tbtest::TempDir dir;
        wxFileName::Mkdir(dir.File(wxT("my.shows")), 0700);
        if (*c.existing)
            tbtest::WriteFile(dir.File(wxString::FromUTF8(c.existing)), "old");
        const wxString chosen = dir.File(wxString::FromUTF8(c.typed));

        tbtest::ModalRecorder rec(c.answer);
        long style = 0;
        rec.AnswerFileDialogs(chosen, &style);
        const wxString written = pqAskSavePath(nullptr, wxT("Save file as"), wxT("Pirova.tmb"), wxT("*.tmb"), wxString::FromUTF8(c.extension));
        EXPECT_EQ(written, *c.written ? dir.File(wxString::FromUTF8(c.written)) : wxString());
        // The dialog itself asks about the name as typed.
        EXPECT_TRUE(style & wxFD_SAVE);
        EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
        ASSERT_EQ(rec.Count(), c.asked ? 2u : 1u);
        if (c.asked)
        {
            const pqModalRequest& q = rec.Requests()[1];
            EXPECT_EQ(q.kind, pqModalRequest::MessageBox);
            EXPECT_EQ(q.caption, wxT("Warning"));
            EXPECT_NE(q.message.Find(dir.File(wxString::FromUTF8(c.existing))), wxNOT_FOUND) << q.message;
            EXPECT_TRUE(q.style & wxNO_DEFAULT);
        }
        if (*c.existing)
            EXPECT_EQ(tbtest::ReadFile(dir.File(wxString::FromUTF8(c.existing))), "old");  // asking writes nothing
    }
}

TEST(SavePath, CancelAsksNothingMore)
{
    tbtest::ModalRecorder rec;  // dialogs are cancelled
    EXPECT_TRUE(pqAskSavePath(nullptr, wxT("Save file as"), wxT("Pirova.tmb"), wxT("*.tmb"), wxT(".tmb")).empty());
    EXPECT_EQ(rec.Count(), 1u);
}

// A link that leads nowhere is replaced by the save too: asked about.
TEST(SavePath, ALinkToNothingStandsThere)
{
    tbtest::TempDir dir;
    const wxString link = dir.File(wxT("show.tmb"));
    ASSERT_EQ(symlink("/nonexistent/target.tmb", link.utf8_str()), 0);
    tbtest::ModalRecorder rec(wxNO);
    EXPECT_FALSE(pqMayReplace(dir.File(wxT("show")), link, nullptr));
    EXPECT_EQ(rec.Count(), 1u);
    // The dialog asked about the path itself: no second question.
    EXPECT_TRUE(pqMayReplace(link, link, nullptr));
    EXPECT_EQ(rec.Count(), 1u);
}
