// Test entry: a wx application object so GUI tests can create windows, and a
// modal handler so no test ever waits for a person.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstring>

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
    // An assertion inside wx must fail the test, not open a dialog.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg) override
    {
        ADD_FAILURE() << "wx assertion: " << wxString(cond) << " " << wxString(msg) << " at " << wxString(file) << ":" << line
                      << " in " << wxString(func);
    }
};

int DefaultAnswer(const pqModalRequest& req)
{
    if (req.kind == pqModalRequest::Dialog)
        return wxID_CANCEL;
    if (req.style & wxYES_NO)
        return (req.style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            listOnly = true;
    if (listOnly)
        return RUN_ALL_TESTS();

    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "cannot start the wx application (no display?)\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    pqSetModalHandler(&DefaultAnswer);

    const int rc = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
