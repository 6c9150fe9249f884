/*
 * Turns the pool's show into one XML document and reads such a document back. Save sets the show
 * folder in the context, then Build fills one element per table section, either through the
 * section's writer or through its filter and sort keys. MakeWritable then strips characters,
 * ToBytes serialises the tree to a string, and the atomic write replaces the file only when the
 * whole document was serialised. Read loads a size-limited regular file and Parse checks its XML,
 * root name and version without touching the open show. Load later hands each root child to its
 * section's reader inside one bulk change of the pool.
 */
#include "common/ShowFile/ShowFile.h"

#include "Library/Dialogs/SavePath.h"
#include "Library/Object/Pool.h"
#include "Library/Object/XmlText.h"
#include "common/OutsideXml.h"
#include "common/Platform/AtomicFile.h"
#include "common/Platform/RegularFile.h"
#include "common/TembraObjects/Universe.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstring>

namespace
{
// Build writes this root name and version and Parse compares them exactly, so a file with any
// other version text is refused unless anyVersion is set.
const wxChar* const kRoot = wxT("Tembra");
const wxChar* const kVersion = wxT("4.0");

// Keeps the XML parser's complaint for the message instead of letting the
// toolkit show a box of its own.
class ParserLog : public wxLog
{
public:
    // The constructor installs this object as the active log target and keeps the previous one,
    // which the destructor puts back, so capture lasts exactly as long as the object's scope.
    ParserLog() : m_Previous(wxLog::SetActiveTarget(this)) {}
    ~ParserLog() override { wxLog::SetActiveTarget(m_Previous); }
    wxString m_Text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        // Lower levels are more severe, so this keeps the first warning or error only; later
        // complaints are dropped, and the reason names the first one.
        if (level <= wxLOG_Warning && m_Text.empty())
            m_Text = msg;
    }

private:
    wxLog* m_Previous;
};

// The text without the characters XML cannot carry (a device name, say,
// would make the whole file unreadable); false when it had none.
bool DropNonXmlChars(const wxString& text, wxString& kept)
{
    // The first pass only checks, so text made entirely of allowed characters costs no copy and
    // leaves kept untouched.
    bool clean = true;
    for (wxUniChar c : text)
        if (!pqIsXmlChar(c))
        {
            clean = false;
            break;
        }
    if (clean)
        return false;
    // MakeWritable reuses one kept string for every call, so it is cleared before being refilled.
    kept.clear();
    for (wxUniChar c : text)
        if (pqIsXmlChar(c))
            kept += c;
    return true;
}

tbShowReadResult Failure(tbShowReadError error, const wxString& reason)
{
    tbShowReadResult r;
    r.m_Error = error;
    r.m_Reason = reason;
    return r;
}
}  // namespace

// ---------------------------------------------------------------- names

bool tbShowFileName::HasStem(const wxString& path)
{
    // A reverse search finds the last dot: "a.tmb" gives 1 (true), ".tmb" gives 0 (false) and
    // "show" gives wxNOT_FOUND (false); a dot in a folder name also counts.
    const int dot = path.Find('.', true);
    return dot != wxNOT_FOUND && dot > 0;
}

wxString tbShowFileName::WithExtension(const wxString& path)
{
    return pqWithExtension(path, wxT(".tmb"));
}

bool tbShowFileName::IsZip(const wxString& path)
{
    return path.EndsWith(wxT(".zip"));
}

const tbShowSection* tbFindShowSection(const wxString& name)
{
    // A linear search of the table; the first section with that exact name wins.
    for (const tbShowSection& s : tbGetShowSections())
        if (name == s.m_Name)
            return &s;
    return nullptr;
}

// ---------------------------------------------------------------- writing

std::unique_ptr<wxXmlDocument> tbShowFileWriter::Build(tbShowContext& context, bool readOnly)
{
    auto document = std::make_unique<wxXmlDocument>();
    document->SetVersion(wxT("1.0"));
    document->SetFileEncoding(wxT("UTF-8"));
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute(wxT("version"), kVersion);
    // The attribute is written only when read-only, and Parse treats its absence as writable.
    if (readOnly)
        root->AddAttribute(wxT("read-only"), wxT("yes"));
    document->SetRoot(root);

    for (const tbShowSection& s : tbGetShowSections())
    {
        wxXmlNode* section = new wxXmlNode(wxXML_ELEMENT_NODE, s.m_Name);
        root->AddChild(section);  // after the previous one: the file keeps table order

        // A section's own writer takes precedence over its filter; with neither, or with no pool,
        // the element is still written but left empty.
        if (s.m_Write)
            s.m_Write(section, context);
        else if (s.m_Filter && context.m_Pool)
        {
            pqObjectWithPropertiesPool objects;
            context.m_Pool->GetFiltered(&objects, s.m_Filter);
            if (s.m_SortKeys)
                pqObjectWithProperties::SaveSortedObjectsToXml(section, objects, s.m_SortKeys, true);
            else
                pqObjectWithProperties::SaveObjectsToXml(section, objects);
        }
    }
    // This runs after every section, so text added by writer hooks is cleaned as well.
    MakeWritable(root);
    return document;
}

void tbShowFileWriter::MakeWritable(wxXmlNode* node)
{
    wxString kept;
    // Siblings are walked in a loop and children by recursion, so the stack depth follows the
    // document's depth.
    for (; node; node = node->GetNext())
    {
        for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            if (DropNonXmlChars(a->GetValue(), kept))
                a->SetValue(kept);
        if ((node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE) &&
            DropNonXmlChars(node->GetContent(), kept))
            node->SetContent(kept);
        MakeWritable(node->GetChildren());
    }
}

namespace
{
// The toolkit's memory stream grows by each write's size, copying the whole
// document again and again; a string grows geometrically.
class StringOutput : public wxOutputStream
{
public:
    std::string m_Bytes;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        m_Bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }
};
}  // namespace

bool tbShowFileWriter::ToBytes(wxXmlDocument& document, std::string& bytes)
{
    StringOutput out;
    // The 2 is the indentation step. The bytes are taken even when the save failed, and whole
    // tells the caller whether they may be used.
    const bool whole = document.Save(out, 2);
    bytes = std::move(out.m_Bytes);
    return whole;
}

std::string tbShowFileWriter::ToBytes(wxXmlDocument& document)
{
    std::string bytes;
    ToBytes(document, bytes);
    return bytes;
}

bool tbShowFileWriter::Save(const wxString& path, tbShowContext& context, bool readOnly, wxString& error)
{
    wxFileName file(path);
    file.MakeAbsolute();
    // Section writers read this folder while building, so it must be set before Build runs.
    context.m_ShowFolder = file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    std::unique_ptr<wxXmlDocument> document = Build(context, readOnly);
    std::string bytes;
    const bool whole = ToBytes(*document, bytes);
    // The tree is freed before the disk write, so only the bytes stay in memory.
    document.reset();
    if (!whole)
    {
        // Never put a cut document over the show on disk.
        error = _("The show could not be written as XML.");
        return false;
    }
    return tbAtomicFile::Write(path, bytes, error);
}

// ---------------------------------------------------------------- reading

size_t tbShowFileReader::ms_MaxFileSize = size_t(256) << 20;

tbShowReadResult tbShowFileReader::Read(const wxString& path, bool anyVersion)
{
    std::string bytes;
    wxString error;
    switch (tbRegularFile::Read(path, ms_MaxFileSize, bytes, &error))
    {
    case tbRegularFile::Done:
        break;
    case tbRegularFile::Missing:
        return Failure(tbShowReadError::Missing, _("The file does not exist."));
    case tbRegularFile::NotRegular:
        // A missing or non-regular path gets its own error kind, so the caller can tell a folder
        // apart from other unreadable entries.
        if (wxDirExists(path))
            return Failure(tbShowReadError::Folder, _("This is a folder, not a show file."));
        return Failure(tbShowReadError::Unreadable, _("This is not a regular file."));
    case tbRegularFile::TooLarge:
        return Failure(tbShowReadError::Unreadable,
                       wxString::Format(_("The file is larger than %u MiB."), unsigned(ms_MaxFileSize >> 20)));
    case tbRegularFile::Failed:
        return Failure(tbShowReadError::Unreadable, error);
    }
    return Parse(bytes, anyVersion);
}

tbShowReadResult tbShowFileReader::Parse(const std::string& bytes, bool anyVersion)
{
    // The empty case is checked before the parser, so it gets its own error kind instead of
    // NotXml.
    if (bytes.empty())
        return Failure(tbShowReadError::Empty, _("The file is empty."));
    auto document = std::make_unique<wxXmlDocument>();
    {
        // The log lives only in this block, so the previous target is back both on the early
        // return and before the root is checked.
        ParserLog log;
        const tbOutsideXml::Load load = tbOutsideXml::Parse(*document, bytes);
        if (load != tbOutsideXml::Load::Loaded)
        {
            wxString reason = _("The file is not a readable XML document.");
            if (load == tbOutsideXml::Load::TooDeep)
                reason += wxT(" (") + tbOutsideXml::TooDeepText() + wxT(")");
            else if (load == tbOutsideXml::Load::TooLarge)
                reason += wxT(" (") + tbOutsideXml::TooLargeText() + wxT(")");
            else if (!log.m_Text.empty())
                reason += wxT(" (") + log.m_Text + wxT(")");
            return Failure(tbShowReadError::NotXml, reason);
        }
    }
    wxXmlNode* root = document->GetRoot();
    if (root->GetName() != kRoot)
        return Failure(tbShowReadError::WrongRoot, _("The file is not a Tembra show file."));
    // A missing version attribute reads as an empty string, which never equals kVersion, so such a
    // file is refused.
    if (!anyVersion && root->GetAttribute(wxT("version"), wxString()) != kVersion)
        return Failure(tbShowReadError::WrongVersion, _("Wrong file version. Only Tembra Version 4 files can be opened"));
    tbShowReadResult r;
    // Only the exact text "yes" marks a show as read-only.
    r.m_ReadOnly = root->GetAttribute(wxT("read-only"), wxString()) == wxT("yes");
    r.m_Document = std::move(document);
    return r;
}

void tbShowFileReader::Load(wxXmlNode* root, tbShowContext& context)
{
    // With no root or no pool nothing is read, and no bulk change is begun.
    if (!root || !context.m_Pool)
        return;
    // The bulk change ends on every path, so the listeners always rebuild.
    struct Bulk
    {
        pqPool* pool;
        explicit Bulk(pqPool* p) : pool(p) { pool->BeginUpdate(); }
        ~Bulk() { pool->EndUpdate(); }
    } bulk(context.m_Pool);
    // Patches and ports find their universes by key without a walk each.
    tbUniverse::LookupScope lookups;

    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const tbShowSection* s = tbFindShowSection(child->GetName());
        // When m_Sections is set, only the sections it names are read; names missing from the
        // table are always skipped.
        if (!s || (context.m_Sections && context.m_Sections->Index(s->m_Name) == wxNOT_FOUND))
            continue;
        // Progress is reported only for steps of zero or more, and the UTF-8 table text is
        // translated at the moment of the call.
        if (s->m_Progress >= 0 && context.m_Progress)
            context.m_Progress(s->m_Progress, wxGetTranslation(wxString::FromUTF8(s->m_ProgressText)));
        if (s->m_Read)
            s->m_Read(child, context);
    }
}
