#include "Library/Dialogs/SharedLook.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/window.h>

// Our own artwork, kept as XPM text so the program carries it without files.
#include "resources/bitmaps/logo218.xpm"
#include "resources/bitmaps/logo32.xpm"
#include "resources/bitmaps/logo64.xpm"

wxColour GetDarkColour()
{
    return wxColour(30, 30, 30, 255);
}

wxColour GetGreyColour()
{
    return wxColour(150, 150, 150, 255);
}

wxColour GetBrandRedColour()
{
    return wxColour(178, 25, 42, 255);
}

void SetDarkBackground(wxWindow* window)
{
    if (window)
        window->SetBackgroundColour(GetDarkColour());
}

void SetGreyForeground(wxWindow* window)
{
    if (window)
        window->SetForegroundColour(GetGreyColour());
}

wxFont MakeBoldFont(int pointSize)
{
    if (pointSize == -1)
        pointSize = 10;
    return wxFont(pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

const char* const* GetLogoSmall()
{
    return logo32_xpm;
}

const char* const* GetLogoMedium()
{
    return logo64_xpm;
}

const char* const* GetLogoLarge()
{
    return logo218_xpm;
}

const char* const* GetLogo(int size)
{
    switch (size)
    {
    case 64:
        return GetLogoMedium();
    case 218:
        return GetLogoLarge();
    default:
        return nullptr;
    }
}

namespace
{
wxString& LogoFolder()
{
    static wxString folder;
    return folder;
}
}  // namespace

void pqSetLogoFolder(const wxString& folder)
{
    LogoFolder() = folder;
}

wxString pqGetLogoFolder()
{
    return LogoFolder();
}

wxBitmap pqGetLogoBitmap(int size)
{
    const char* const* builtIn = size == 32 ? GetLogoSmall() : GetLogo(size);
    if (!builtIn)
        return wxNullBitmap;

    if (!LogoFolder().empty())
    {
        wxFileName file(LogoFolder(), wxString::Format(wxT("logo%d.png"), size));
        if (file.FileExists())
        {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            wxLogNull quiet;  // a broken file falls back to the artwork without a message box
            wxImage image;
            // A file of the wrong size would break the layouts built around the
            // logo, so only an image of the asked size replaces the artwork.
            if (image.LoadFile(file.GetFullPath(), wxBITMAP_TYPE_PNG) && image.GetWidth() == size && image.GetHeight() == size)
                return wxBitmap(image);
        }
    }
    return wxBitmap(builtIn);
}
