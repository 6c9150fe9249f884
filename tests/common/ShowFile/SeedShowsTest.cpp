// Every seed show of the show-file fuzz target that opens is opened, saved,
// opened again and saved again: the two saves are the same bytes and the two
// opens hold the same objects, so a save loses nothing an open brought in.
#include "Library/Object/Pool.h"
#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// Seeds that do not come back as they were for a reason being mended
// elsewhere, each with that reason. Empty it as they are mended.
const std::map<std::string, std::string> kKnownExceptions = {};

// One show as the fuzz target keeps it: its pool, its live universe list and
// the fixtures it could not make. Loading reaches the pool and the list
// through the globals, so each load points them at its own show.
class Show
{
public:
    Show() : m_Universes(wxT("Universe"), &m_Pool) { m_Pool.AddReference(&m_Universes); }
    ~Show()
    {
        Use();
        m_Pool.Clear(false, true);
        m_Pool.RemoveReference(&m_Universes);
        g_Pool = nullptr;
        g_UniverseList = nullptr;
    }
    void Use()
    {
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
    }
    void Load(wxXmlNode* root)
    {
        Use();
        tbShowContext context = Context();
        tbShowFileReader::Load(root, context);
    }
    std::string Save()
    {
        tbShowContext context = Context();
        return tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    }
    // How many objects of each class, and how many fixtures were kept.
    std::map<std::string, size_t> Census()
    {
        std::map<std::string, size_t> counts;
        for (pqObjectWithProperties* o : m_Pool.GetList())
            ++counts[std::string(wxString(o->GetClassInfo()->GetClassName()).utf8_str())];
        if (!m_Kept.empty())
            counts["kept fixture elements"] = m_Kept.size();
        return counts;
    }

private:
    tbShowContext Context()
    {
        tbShowContext context;
        context.m_Pool = &m_Pool;
        context.m_KeptFixtures = &m_Kept;
        return context;
    }
    pqPool m_Pool;
    tbSingleTypeList m_Universes;
    tbKeptElements m_Kept;
};

std::string Describe(const std::map<std::string, size_t>& counts)
{
    std::string text;
    for (const auto& c : counts)
        text += c.first + " " + std::to_string(c.second) + "; ";
    return text;
}

wxString SeedFolder()
{
    const char* data = std::getenv("TEMBRA_TEST_DATA");
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(data ? data : ".") + wxT("/../../fuzz/corpus/ShowFileFuzz"));
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return folder.GetPath();
}
}  // namespace

TEST(SeedShows, EverySeedThatOpensSavesTheSameBytesAndObjectsTwice)
{
    const wxString folder = SeedFolder();
    ASSERT_TRUE(wxDirExists(folder)) << folder;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxString(), wxDIR_FILES);
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 50u);
    tbtest::ModalRecorder rec;  // a message of a load is answered at once
    size_t opened = 0;
    std::vector<std::string> failed;
    for (const wxString& file : files)
    {
        const std::string name = std::string(wxFileName(file).GetFullName().utf8_str());
        tbShowReadResult read = tbShowFileReader::Parse(tbtest::ReadFile(file));
        if (!read.Ok())
            continue;
        ++opened;
        Show first, second;
        first.Load(read.m_Document->GetRoot());
        read.m_Document.reset();
        const std::string a = first.Save();
        tbShowReadResult again = tbShowFileReader::Parse(a);
        ASSERT_TRUE(again.Ok()) << name << ": a saved show must open";
        second.Load(again.m_Document->GetRoot());
        const std::string b = second.Save();
        const std::map<std::string, size_t> before = first.Census(), after = second.Census();
        const bool same = a == b && before == after;
        const auto known = kKnownExceptions.find(name);
        if (known != kKnownExceptions.end())
        {
            // Listed, but mended: take it off the list.
            EXPECT_FALSE(same) << name << " comes back whole now: remove it from the known exceptions";
            continue;
        }
        if (same)
            continue;
        failed.push_back(name);
        EXPECT_EQ(Describe(before), Describe(after)) << name << ": the objects of the first open and of the second";
        EXPECT_TRUE(a == b) << name << ": the second save differs from the first";
    }
    EXPECT_GT(opened, 50u);
    std::string list;
    for (const std::string& f : failed)
        list += f + "\n";
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << opened << " seeds:\n" << list;
}
