#pragma once
#include <wx/app.h>

// The application object: makes and shows the main frame.
class tbApp : public wxApp
{
public:
    bool OnInit() override;
};

wxDECLARE_APP(tbApp);
