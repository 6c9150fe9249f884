#pragma once
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/FileProperty.h"
#include "Library/PropertyGridBaseClasses/FloatProperty.h"

#include <wx/bitmap.h>
#include <wx/datetime.h>

#include <functional>

// A BMP picture scaled into a box of Width by Length, centred on the
// position and turned by Rotation (clockwise, degrees). The file is kept as a
// full path and, for the show file, relative to the show's folder: the
// relative form is made against the folder the show is saved to and resolved
// against the folder of the show that is open. A file that is missing or no
// readable BMP draws the missing-image picture. Grip 1 (top-right corner)
// resizes about the centre, grip 2 (top-left corner) turns the picture.
class pqDrawObjectImage : public pqDrawObject
{
public:
    pqDrawObjectImage();
    ~pqDrawObjectImage() override;

    void OnPropertyChanged(const wxString& name) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    void DragResizeTo(double x, double y) override;
    void UpdateSize() override;
    pqDrawObject* CreateEmpty() override;
    // Reads the rows, then makes the full path from the relative one and the
    // folder of the show being read (see ReadFolderScope).
    void LoadFromXml(wxXmlNode* element) override;

    // The file the picture is read from: the open show's folder followed by
    // the file's path relative to it; a show never saved has no folder, and
    // the full path is used as it stands.
    wxString GetPicturePath();
    // Makes the relative form against another folder (the one a show is
    // being saved to); an empty folder leaves it as it is.
    void RebaseFile(const wxString& folder);

    // The open show's file path (empty for a show never saved) and the path
    // of the missing-image picture; the application points both at its own.
    static std::function<wxString()> ms_ShowPath;
    static std::function<wxString()> ms_MissingPicturePath;
    // The folder of ms_ShowPath with a trailing separator, or empty.
    static wxString GetShowFolder();
    // While one lives, images read from XML resolve their files against the
    // given folder (that of another show file being imported) instead of the
    // open show's; drawing and saving then rebase them as usual.
    class ReadFolderScope
    {
    public:
        explicit ReadFolderScope(const wxString& folder);
        ~ReadFolderScope();
        ReadFolderScope(const ReadFolderScope&) = delete;
        ReadFolderScope& operator=(const ReadFolderScope&) = delete;

    private:
        wxString m_Previous;
    };
    // Forgets the cached missing-image picture (a test changes its path).
    static void ResetMissingPicture();

    pqFloatProperty m_ImageWidth;
    pqFloatProperty m_ImageLength;
    pqFloatProperty m_Rotation;
    pqFileProperty m_File;

    // How often a picture file was read (the cache keeps it between drawings).
    int m_PictureReads = 0;

private:
    // The picture to draw: the file's, read again only when its path or
    // modification time changed, else the missing-image picture; may be unset.
    const wxBitmap& GetPicture();

    wxBitmap m_Picture;
    bool m_PictureOk = false;
    bool m_PictureChecked = false;
    wxString m_PictureFrom;
    wxDateTime m_PictureTime;

    wxDECLARE_DYNAMIC_CLASS(pqDrawObjectImage);
};
