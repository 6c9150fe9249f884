/*
 * Names the application, then creates, shows and sets the main frame as top window.
 */
#include "TembraApp.h"

#include "TembraMainFrame.h"

bool tbApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    SetAppName(wxT("Tembrav4"));
    tbMainFrame* frame = new tbMainFrame();
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}
