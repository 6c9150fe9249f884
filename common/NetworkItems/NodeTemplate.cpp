// Node templates: a node's settings (node information and ports, without
// identity and plan position) as a small XML document, stored in .ntx files
// and used to copy settings between nodes.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/OutsideXml.h"
#include "common/Platform/AtomicFile.h"
#include "common/Platform/RegularFile.h"

#include <wx/filedlg.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <vector>

namespace
{
// ReadTemplate requires this exact root name and version, and rejects a file with any other as a
// whole.
const wxChar* const kRoot = wxT("Tembra_Node_Template");
const wxChar* const kVersion = wxT("1.0");
const wxChar* const kWildcard = wxT("Node Template(*.ntx)|*.ntx");
// One node's settings: far below this even with every port in use.
const size_t kMaxTemplateFileSize = 16u << 20;

bool IsIdentity(const wxString& category)
{
    // These categories hold identity and plan position, which templates leave out unless all is
    // set.
    return category == wxT("Generic") || category == wxT("Plan_view");
}

// The path the modal seam or the user chose.
wxString ChosenPath(wxFileDialog& dialog)
{
    const wxString picked = dialog.GetPath();
    // When the dialog's own path is empty, the base class's path is used.
    return picked.empty() ? dialog.wxFileDialogBase::GetPath() : picked;
}
}  // namespace

void tbRVTNode::WriteTemplate(wxXmlDocument& document, bool all)
{
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute(wxT("version"), kVersion);
    wxXmlNode* items = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    wxXmlNode* element = new wxXmlNode(items, wxXML_ELEMENT_NODE, GetXmlName());
    // Any extra XML the object writes goes into the element before its properties.
    SaveExtraXml(element);

    // As the object's own XML writer: a new child goes first among its
    // parent's children, so the category runs are written last to first.
    std::vector<pqProperty*> props;
    for (size_t i = 0; i < GetPropertyCount(); ++i)
        props.push_back(GetProperty(i));
    // Each run is a maximal stretch of consecutive properties sharing a category. runStart walks
    // back from the run's last member to its first, so categories A, A, B, B, B give the runs 2 to
    // 5 and then 0 to 2.
    size_t runEnd = props.size();
    while (runEnd > 0)
    {
        size_t runStart = runEnd - 1;
        while (runStart > 0 && props[runStart - 1]->GetCategory() == props[runEnd - 1]->GetCategory())
            --runStart;
        wxXmlNode* categoryElement = nullptr;
        for (size_t i = runStart; i < runEnd; ++i)
        {
            pqProperty* p = props[i];
            if (p->IsCategory())
            {
                // A category property makes the element its run's properties go in. A property
                // with a category met before it in the run is not written.
                categoryElement = new wxXmlNode(element, wxXML_ELEMENT_NODE, p->GetCategory());
                continue;
            }
            // Unsaved properties are left out, and so are identity properties unless all is set.
            if (p->HasFlag(pqPROPERTY_NOT_SAVED) || (!all && IsIdentity(p->GetCategory())))
                continue;
            if (p->GetCategory().empty())
                p->SaveToXml(element);
            else if (categoryElement)
                p->SaveToXml(categoryElement);
        }
        runEnd = runStart;
    }
    document.SetRoot(root);
}

void tbRVTNode::ReadTemplate(const wxXmlDocument& document, bool all)
{
    // A model without a backlight keeps its 0, which no choice has, as an
    // open keeps it: the fallback to the first choice would change the
    // node and what it is programmed with.
    const bool noBacklight = m_Backlight.HasFlag(pqPROPERTY_HIDDEN) && m_Backlight.GetValue() == 0;
    // The item counts as loaded even when the document is rejected just below.
    m_State = tbNETWORK_ITEM_LOADED;
    wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != kRoot || root->GetAttribute(wxT("version"), wxEmptyString) != kVersion)
        return;
    for (wxXmlNode* items = root->GetChildren(); items; items = items->GetNext())
    {
        if (items->GetType() != wxXML_ELEMENT_NODE || items->GetName() != wxT("NetworkItems"))
            continue;
        for (wxXmlNode* element = items->GetChildren(); element; element = element->GetNext())
        {
            if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != wxT("NetworkItem"))
                continue;
            for (size_t i = 0; i < GetPropertyCount(); ++i)
            {
                pqProperty* p = GetProperty(i);
                if (p->IsCategory() || p->HasFlag(pqPROPERTY_NOT_SAVED))
                    continue;
                // With all, the name comes from the Generic element's attribute, and a missing
                // attribute gives an empty name.
                if (all && p == &m_Name)
                {
                    for (wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
                        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == wxT("Generic"))
                        {
                            m_Name.SetValue(c->GetAttribute(m_Name.GetXmlName(), wxEmptyString));
                            break;
                        }
                }
                if (IsIdentity(p->GetCategory()))
                    continue;
                // A property is loaded only when the element has a child named after its category,
                // so settings missing from the template keep their current values.
                bool found = false;
                for (wxXmlNode* c = element->GetChildren(); c && !found; c = c->GetNext())
                    found = c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == p->GetCategory();
                if (found)
                    p->LoadFromXml(element);
            }
            LoadExtraXml(element);
        }
    }
    // Restores the 0 after loading, since the template may carry a backlight value.
    if (noBacklight)
        m_Backlight.SetValue(0);
    // Listeners are told once, after every property has been read.
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

bool tbRVTNode::SaveTemplateFile(const wxString& path, wxString& error)
{
    wxXmlDocument document;
    WriteTemplate(document, false);
    wxStringOutputStream text(nullptr, wxConvUTF8);
    // The document is serialised with an indent of two, as UTF-8, and then written through
    // tbAtomicFile::Write, whose error text is passed back.
    if (!document.Save(text, 2))
    {
        error = _("the template could not be written");
        return false;
    }
    const wxScopedCharBuffer utf8 = text.GetString().utf8_str();
    return tbAtomicFile::Write(path, std::string(utf8.data(), utf8.length()), error);
}

void tbRVTNode::SaveTemplateDialog(wxWindow* parent)
{
    const wxString path = pqAskSavePath(parent, _("Save node template as"), wxT("template.ntx"), kWildcard, wxT(".ntx"));
    // An empty path means no file was chosen, so nothing is saved.
    if (path.empty())
        return;
    wxString error;
    if (!SaveTemplateFile(path, error))
        pqMessageBox(wxString::Format(_("The node template could not be saved to \"%s\": %s"), path, error),
                     wxT("Message"), wxOK | wxICON_ERROR, parent);
}

void tbRVTNode::LoadTemplateDialog(wxWindow* parent)
{
    wxFileDialog dialog(parent, _("Open node template"), wxEmptyString, wxEmptyString, kWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (pqShowModal(&dialog) != wxID_OK)
        return;
    const wxString path = ChosenPath(dialog);
    std::string bytes;
    // A missing path, an unreadable file or a file over 16 MiB is ignored without a message, as is
    // a document the parser does not load.
    if (path.empty() || tbRegularFile::Read(path, kMaxTemplateFileSize, bytes) != tbRegularFile::Done)
        return;
    wxXmlDocument document;
    if (tbOutsideXml::Parse(document, bytes) == tbOutsideXml::Load::Loaded)
        ReadTemplate(document, false);
}

tbRVTNode* tbRVTNode::Duplicate()
{
    // The copy is made from the type name. A type that does not make a native node is deleted and
    // gives null.
    tbNetworkItem* item = CreateNetworkItemByTypeName(m_ItemType.GetValue());
    tbRVTNode* copy = dynamic_cast<tbRVTNode*>(item);
    if (!copy)
    {
        delete item;
        return nullptr;
    }
    wxXmlDocument document;
    // Settings go across through a template without identity, so the copy keeps its own identity
    // apart from the name set just after.
    WriteTemplate(document, false);
    copy->ReadTemplate(document, false);
    copy->m_Name.SetValue(GetName() + wxT(" (Copy)"));
    copy->m_IpAddress.SetFlags(copy->m_State == tbNETWORK_ITEM_ONLINE ? 0x41 : 0x240);
    // On failure nothing is left behind; on success the pool holds the copy.
    if (!g_Pool || !g_Pool->Add(copy, true))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}
