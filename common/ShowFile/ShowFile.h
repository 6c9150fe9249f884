#pragma once
// The show file: one XML document (UTF-8, indentation step 2) with the root
// "Tembra", "version" "4.0", an optional "read-only" "yes", and one element
// per section in a fixed order. Everything here works on a pool and needs no
// window, so tests and benchmarks use it without the main frame.
#include "common/ShowFile/KeptElements.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class pqPool;
class tbToolBar;
class wxXmlDocument;
class wxXmlNode;

// File-name rules of show files (all tests are case-sensitive).
namespace tbShowFileName
{
// True when the text before the path's last "." is not empty.
bool HasStem(const wxString& path);
// The path with ".tmb" appended unless it already ends in ".tmb".
wxString WithExtension(const wxString& path);
// Only a path ending in ".zip" is a published show.
bool IsZip(const wxString& path);
}  // namespace tbShowFileName

// What the sections are read from and written to.
struct tbShowContext
{
    pqPool* m_Pool = nullptr;
    // The bar that gets a button for each tool read; none without a window.
    tbToolBar* m_ToolBar = nullptr;
    // The folder the show is written to, with a trailing separator (set by
    // Save): images store their files relative to it. Empty: as they stand.
    wxString m_ShowFolder;
    // Window layouts are not pool objects alone: the layout code fills these;
    // an empty hook reads or writes nothing.
    std::function<void(wxXmlNode* section)> m_LoadLayouts;         // "Layouts"
    std::function<void(wxXmlNode* section)> m_ApplyCurrentLayout;  // "CurrentLayout"
    std::function<void(wxXmlNode* section)> m_SaveCurrentLayout;   // "CurrentLayout"
    // One step of the loading progress (value 0..100, text).
    std::function<void(int value, const wxString& text)> m_Progress;
    // The sections that Load reads (an import's choice); null: all of them.
    const wxArrayString* m_Sections = nullptr;
    // Where a load keeps the fixtures it could not make and a save takes
    // them from; null: they are dropped (with the message).
    tbKeptElements* m_KeptFixtures = nullptr;
};

using tbShowSectionFunction = void (*)(wxXmlNode* section, tbShowContext& context);

// One section of the show file. The table of all of them (ShowSections.cpp)
// is the one place that names a kind's section, its objects and its reader.
struct tbShowSection
{
    const wxChar* m_Name;
    // The pool's objects that the section holds; null when it holds none.
    const wxChar* m_Filter;
    // Sort keys of the objects' order; null keeps pool order.
    const wxChar* m_SortKeys;
    // Progress step taken before the section is read; -1 for none.
    int m_Progress;
    const char* m_ProgressText;
    // Null: nothing reads the section (yet).
    tbShowSectionFunction m_Read;
    // Null: the objects picked by m_Filter, each writing its own element.
    tbShowSectionFunction m_Write;
};

// The sections in file order.
const std::vector<tbShowSection>& tbGetShowSections();
const tbShowSection* tbFindShowSection(const wxString& name);

// Makes a T of every child element named element and adds it to the pool
// without notification (the bulk change of the open tells the listeners).
template <class T>
void tbReadShowObjects(wxXmlNode* section, tbShowContext& context, const wxString& element);

class tbShowFileWriter
{
public:
    // The show in the context's pool as a document.
    static std::unique_ptr<wxXmlDocument> Build(tbShowContext& context, bool readOnly);
    // The document's bytes as written to a show file.
    static std::string ToBytes(wxXmlDocument& document);
    // The same, false when the toolkit could not write the whole document
    // (no root, a text it cannot encode): those bytes must not replace a file.
    static bool ToBytes(wxXmlDocument& document, std::string& bytes);
    // Drops the characters XML cannot carry from every attribute and text
    // below the node and after it, so the written file opens again.
    static void MakeWritable(wxXmlNode* node);
    // Builds and writes the show to the path as one step (temporary file,
    // flush, rename). False with the reason when nothing was replaced.
    static bool Save(const wxString& path, tbShowContext& context, bool readOnly, wxString& error);
};

enum class tbShowReadError
{
    None,
    Missing,
    Folder,
    Unreadable,
    Empty,
    NotXml,
    WrongRoot,
    WrongVersion
};

struct tbShowReadResult
{
    std::unique_ptr<wxXmlDocument> m_Document;  // set when m_Error is None
    tbShowReadError m_Error = tbShowReadError::None;
    wxString m_Reason;  // for the user, when m_Error is not None
    bool m_ReadOnly = false;
    bool Ok() const { return m_Error == tbShowReadError::None; }
};

class tbShowFileReader
{
public:
    // Reads and checks the whole file; the open show is not touched. With
    // anyVersion the root's version is not looked at. Only a regular file of
    // at most ms_MaxFileSize bytes is read (ten times a show of 50,000
    // objects and more).
    static tbShowReadResult Read(const wxString& path, bool anyVersion = false);
    static size_t ms_MaxFileSize;
    // The same for bytes already in memory.
    static tbShowReadResult Parse(const std::string& bytes, bool anyVersion = false);
    // Hands each child of the root to its section's reader in document order,
    // inside one bulk change of the context's pool. Unknown sections are
    // skipped; a section that occurs twice is read twice.
    static void Load(wxXmlNode* root, tbShowContext& context);
};

// ---------------------------------------------------------------- template

#include <wx/xml/xml.h>

#include "Library/Object/Pool.h"

template <class T>
void tbReadShowObjects(wxXmlNode* section, tbShowContext& context, const wxString& element)
{
    if (!section || !context.m_Pool)
        return;
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != element)
            continue;
        T* object = new T();
        object->LoadFromXml(child);
        if (!context.m_Pool->Add(object, false, false))
            delete object;
    }
}
