/*
 * Tests the file path property: a picked full path stored relative to m_BaseFolder when
 * m_UseRelative is set, full paths kept otherwise, and the "[Before]"/"[After]" lines it prints to
 * standard output. The last test checks that undo restores the full path.
 */
#include "Library/PropertyGridBaseClasses/FileProperty.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Captures what the property writes to standard output.
class StdoutCapture
{
public:
    // Capture begins when the object is built. Text flushes C stdout first so buffered output is
    // included, then returns the text and ends the capture.
    StdoutCapture() { testing::internal::CaptureStdout(); }
    std::string Text()
    {
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};
}  // namespace

TEST(FileProperty, RelativeFormFromAPickedFile)
{
    pqFileProperty p(nullptr, wxT("Image File"));
    p.m_BaseFolder = wxT("/shows/");
    p.m_UseRelative = true;
    // With a null grid the row is made but not appended, so the test owns it and deletes it after
    // use.
    wxPGProperty* row = p.AddPropertyToPropertyGrid(nullptr);
    row->SetValue(wxVariant(wxT("/shows/images/a.png")));  // as the chooser sets it
    StdoutCapture out;
    EXPECT_FALSE(p.SetValueFromGrid(row, nullptr));
    const std::string trace = out.Text();
    delete row;
    EXPECT_NE(trace.find("/shows/images/a.png [Before]\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("images/a.png [After]\n"), std::string::npos) << trace;
    // The stored path is the relative form, and the full path joins it back onto /shows/.
    EXPECT_EQ(p.GetPath(), wxT("images/a.png"));
    EXPECT_EQ(p.GetFullPath(), wxT("/shows/images/a.png"));
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    p.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("Image_File")), wxT("images/a.png"));
}

TEST(FileProperty, LoadingRelativeAndFullPaths)
{
    pqFileProperty rel(nullptr, wxT("File"));
    rel.m_UseRelative = true;
    // Without a base folder, the relative text is kept as written. The full path resolves it
    // against the working directory, so "images/.." drops out.
    rel.SetValueFromVariant(wxVariant(wxT("images/../images/a.png")));
    EXPECT_EQ(rel.GetPath(), wxT("images/../images/a.png"));
    EXPECT_EQ(rel.GetValueAsString(), wxT("images/../images/a.png"));
    wxFileName expected(wxFileName::GetCwd(), wxEmptyString);
    expected.AppendDir(wxT("images"));
    expected.SetFullName(wxT("a.png"));
    EXPECT_EQ(rel.GetFullPath(), expected.GetFullPath());

    pqFileProperty full(nullptr, wxT("File"));
    full.m_BaseFolder = wxT("/data");
    StdoutCapture out;
    full.SetValueFromVariant(wxVariant(wxT("/other/b.png")));
    const std::string trace = out.Text();
    EXPECT_NE(trace.find(" [Before]\n"), std::string::npos);
    EXPECT_NE(trace.find(" [After]\n"), std::string::npos);
    EXPECT_EQ(full.GetPath(), wxT("/other/b.png"));
    // The relative form is computed from /data, but the saved attribute stays the full path
    // because m_UseRelative is false.
    EXPECT_EQ(full.GetRelativePath(), wxT("../other/b.png"));
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    full.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("File")), wxT("/other/b.png"));
}

TEST(FileProperty, UndoKeepsTheFullPath)
{
    pqFileProperty p(nullptr, wxT("File"), wxPG_LABEL, 0, wxT("/a/b.png"));
    p.m_BaseFolder = wxT("/a");
    void* saved = p.CreateUndoState();
    p.SetValueFromVariant(wxVariant(wxT("/c/d.png")));
    p.SetModified(false);
    // Restoring brings back /a/b.png, recomputes the relative path b.png from /a, and leaves the
    // modified flag false.
    p.RestoreUndoState(saved);
    p.DeleteUndoState(saved);
    EXPECT_EQ(p.GetFullPath(), wxT("/a/b.png"));
    EXPECT_EQ(p.GetRelativePath(), wxT("b.png"));
    EXPECT_FALSE(p.IsModified());
}
