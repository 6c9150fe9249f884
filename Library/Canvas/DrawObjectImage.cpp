/*
 * Draws a picture file, read through pqBmp::LoadFile, scaled into a turned box, and keeps the
 * file's path tied to the show's folder. The bitmap is cached per object by path and modification
 * time, and one shared missing-image bitmap stands in whenever the file cannot be read.
 * ReadFolderScope sets a process-wide folder that LoadFromXml prefers over the open show's.
 * GetPicturePath rebases the relative path whenever the open show's folder differs from the
 * property's base, so drawing after a load or a save uses the right folder. Width and Length tell
 * the owner, so edits to them resize the bounding box through UpdateSize.
 */
#include "Library/Canvas/DrawObjectImage.h"

#include "Library/Canvas/BmpPicture.h"
#include "Library/Canvas/DrawObjectShapes.h"

#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObjectImage, pqDrawObject);

std::function<wxString()> pqDrawObjectImage::ms_ShowPath;
std::function<wxString()> pqDrawObjectImage::ms_MissingPicturePath;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The missing-image picture is the same for every image: read once.
struct MissingPicture
{
    wxString path;
    bool checked = false;
    wxBitmap bitmap;
};

MissingPicture& Missing()
{
    static MissingPicture missing;
    return missing;
}

// Reads the file again only when the configured path differs from the cached one. A failed read
// leaves an unset bitmap, and that is cached too, so callers must check IsOk. With no path
// callback set, the path is empty.
const wxBitmap& GetMissingPicture()
{
    MissingPicture& m = Missing();
    const wxString path = pqDrawObjectImage::ms_MissingPicturePath ? pqDrawObjectImage::ms_MissingPicturePath() : wxString();
    if (!m.checked || m.path != path)
    {
        m.checked = true;
        m.path = path;
        m.bitmap = wxBitmap();
        wxImage image;
        if (pqBmp::LoadFile(path, image))
            m.bitmap = wxBitmap(image);
    }
    return m.bitmap;
}

// The folder of the file being read, when it is not the open show (GUI thread).
wxString& ReadFolder()
{
    static wxString folder;
    return folder;
}
}  // namespace

// Keeps the folder that was active, so nested scopes restore each other in reverse order when they
// are destroyed.
pqDrawObjectImage::ReadFolderScope::ReadFolderScope(const wxString& folder) : m_Previous(ReadFolder())
{
    ReadFolder() = folder;
}

pqDrawObjectImage::ReadFolderScope::~ReadFolderScope()
{
    ReadFolder() = m_Previous;
}

pqDrawObjectImage::pqDrawObjectImage()
{
    m_ImageWidth.Init(this, wxGetTranslation(wxT("Width")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 200);
    m_ImageLength.Init(this, wxGetTranslation(wxT("Length")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 200);
    m_Rotation.Init(this, wxGetTranslation(wxT("Rotation")), wxPG_LABEL_STRING, 0, 0);
    m_File.Init(this, wxGetTranslation(wxT("File")), wxPG_LABEL_STRING, 0, wxEmptyString);
    AddProperty(&m_ImageWidth);
    AddProperty(&m_ImageLength);
    AddProperty(&m_Rotation);
    AddProperty(&m_File);
    m_Type.SetValue(wxT("Image"));
    m_Name.SetValue(wxGetTranslation(wxT("New Image")));
    // New images take the open show's folder as their base; a show never saved gives an empty
    // base.
    m_File.m_BaseFolder = GetShowFolder();
    m_File.m_UseRelative = true;
}

pqDrawObjectImage::~pqDrawObjectImage() = default;

wxString pqDrawObjectImage::GetShowFolder()
{
    const wxString path = ms_ShowPath ? ms_ShowPath() : wxString();
    if (path.empty())
        return wxString();
    wxFileName file(path);
    file.MakeAbsolute();
    return file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

void pqDrawObjectImage::ResetMissingPicture()
{
    Missing() = MissingPicture();
}

void pqDrawObjectImage::OnPropertyChanged(const wxString& name)
{
    if (name == wxT("Object_InformationWidth") || name == wxT("Object_InformationLength"))
        UpdateSize();
}

void pqDrawObjectImage::UpdateSize()
{
    SetSize(false, m_ImageWidth.GetValue(), m_ImageLength.GetValue());
}

pqDrawObject* pqDrawObjectImage::CreateEmpty()
{
    return new pqDrawObjectImage();
}

void pqDrawObjectImage::Rotate90()
{
    m_Rotation.SetValue(static_cast<float>(pqTurnQuarter(m_Rotation.GetValue())));
    UpdateSize();
}

void pqDrawObjectImage::LoadFromXml(wxXmlNode* element)
{
    pqDrawObject::LoadFromXml(element);
    // The file holds the path relative to the folder of the show it was
    // saved in; the full path the property made of it was resolved against
    // the working folder.
    if (!ReadFolder().empty())
        m_File.m_BaseFolder = ReadFolder();
    // With no base or no relative path, the property stays as it was read, so the full path
    // remains whatever the property made of the row.
    const wxString relative = m_File.GetRelativePath();
    if (m_File.m_BaseFolder.empty() || relative.empty())
        return;
    wxFileName full(relative);
    if (full.IsRelative())
        full.MakeAbsolute(m_File.m_BaseFolder);
    // Removes . and .. parts, e.g. base /shows/a/ with ../pics/x.bmp gives /shows/pics/x.bmp,
    // before the relative form is made again against the base.
    full.Normalize(wxPATH_NORM_DOTS);
    m_File.SetValue(full.GetFullPath());
    m_File.MakeRelative();
}

void pqDrawObjectImage::RebaseFile(const wxString& folder)
{
    if (folder.empty())
        return;
    m_File.m_BaseFolder = folder;
    m_File.MakeRelative();
}

wxString pqDrawObjectImage::GetPicturePath()
{
    const wxString folder = GetShowFolder();
    // Relative to nothing, a path would depend on the working folder.
    if (folder.empty())
        return m_File.GetFullPath();
    // After a save to another folder, or a load through ReadFolderScope, the base differs from the
    // open show's folder; rebasing first keeps the relative path consistent with the folder put in
    // front of it below.
    if (m_File.m_BaseFolder != folder)
        RebaseFile(folder);
    return folder + m_File.GetRelativePath();
}

const wxBitmap& pqDrawObjectImage::GetPicture()
{
    const wxString path = GetPicturePath();
    wxDateTime time;
    const bool exists = wxFileName::FileExists(path);
    if (exists)
        time = wxFileName(path).GetModificationTime();
    // The file counts as the same only when the path matches and the modification times are either
    // both valid and equal or both invalid. So a file that stays missing is not retried on every
    // frame, but a file that appears or is rewritten is read again.
    const bool same = m_PictureChecked && path == m_PictureFrom &&
                      (time.IsValid() ? m_PictureTime.IsValid() && time == m_PictureTime : !m_PictureTime.IsValid());
    if (!same)
    {
        m_PictureChecked = true;
        m_PictureFrom = path;
        m_PictureTime = time;
        m_Picture = wxBitmap();
        m_PictureOk = false;
        if (exists)
        {
            // Counts every read of an existing file, including reads that fail.
            ++m_PictureReads;
            wxImage image;
            if (pqBmp::LoadFile(path, image))
            {
                m_Picture = wxBitmap(image);
                m_PictureOk = m_Picture.IsOk();
            }
        }
    }
    return m_PictureOk ? m_Picture : GetMissingPicture();
}

void pqDrawObjectImage::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    const double w = m_ImageWidth.GetValue(), l = m_ImageLength.GetValue();
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->PushState();
    // Puts the origin at the box centre in the object's local drawing space (less the margin), so
    // the rotation below turns the picture about its centre.
    gc->Translate(w / 2 - m_Margin, l / 2 - m_Margin);
    gc->Rotate(m_Rotation.GetValue() / 360.0 * 2 * kPi);
    const wxBitmap& picture = GetPicture();
    if (picture.IsOk())
        gc->DrawBitmap(picture, -w / 2, -l / 2, w, l);
    if (IsSelected())
    {
        gc->SetPen(wxPen(GetHighlightColour(), 2, wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        DrawCentreCross(gc, 0, 0);
        // Grip marks at the top-right corner (resize) and the top-left corner (turn), where
        // HitTestTurnedBox tests for grips; the two short strokes mark the turning grip.
        gc->DrawEllipse(w / 2 - 5, -l / 2 - 5, 10, 10);
        gc->DrawEllipse(-w / 2 - 5, -l / 2 - 5, 10, 10);
        gc->StrokeLine(-w / 2 - 8, -l / 2 - 3, -w / 2 - 4, -l / 2 - 4);
        gc->StrokeLine(-w / 2 - 1, -l / 2, -w / 2 - 3, -l / 2 - 4);
    }
    gc->PopState();
}

bool pqDrawObjectImage::HitTest(double x, double y)
{
    return HitTestTurnedBox(x, y, m_ImageWidth, m_ImageLength, m_Rotation);
}

void pqDrawObjectImage::DragResizeTo(double x, double y)
{
    DragTurnedBox(x, y, m_ImageWidth, m_ImageLength, m_Rotation);
}
