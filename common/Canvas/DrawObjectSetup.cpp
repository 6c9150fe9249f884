/*
 * Installs the image drawing object's two path callbacks: the open show's file (empty without a
 * main frame) and the missing-image resource.
 */
#include "common/Canvas/DrawObjectSetup.h"

#include "Library/Canvas/DrawObjectImage.h"
#include "common/Platform/ResourceLocator.h"
#include "common/MainFrame/TembraMainFrame.h"

void tbInstallDrawObjectHooks()
{
    pqDrawObjectImage::ms_ShowPath = [] { return g_MainFrame ? g_MainFrame->m_CurrentFile : wxString(); };
    pqDrawObjectImage::ms_MissingPicturePath = [] { return tbResourceLocator::GetResourcePath(wxT("NoImageIcon.bmp")); };
}
