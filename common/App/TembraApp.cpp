#include "TembraApp.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/Dialogs/AssertDialog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/ShowFile/DocumentHandover.h"
#include "common/Socket/WakeSignal.h"
#include "common/MainFrame/UpdateUIMode.h"
#include "common/Platform/TerminationSignals.h"

#include <wx/filename.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/socket.h>
#include <wx/sysopt.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

std::vector<wxThread*> tbTembrav4App::m_Threads;
wxCriticalSection tbTembrav4App::m_CritSect(wxCRITSEC_DEFAULT);

namespace
{
const char* const kSupportAddress = "support@rvt-lighting.example";

wxString OrEmpty(const wxChar* text)
{
    return text ? wxString(text) : wxString();
}

// Where the lock file and the document socket of a running copy live: the
// user's runtime folder (private to the user), else the home folder.
wxString InstanceFolder()
{
    wxString dir;
    if (wxGetEnv(wxT("XDG_RUNTIME_DIR"), &dir) && !dir.empty() && wxFileName::DirExists(dir))
        return dir;
    return wxGetHomeDir();
}

wxString DocumentSocketPath()
{
    return InstanceFolder() + wxT("/tembrav4-") + wxGetUserId() + wxT(".sock");
}

}  // namespace

wxString tbFormatAssertDetails(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg)
{
    wxString details;
    details << wxT("File: ") << OrEmpty(file) << wxT("\n");
    details << wxString::Format(wxT("Line: %d\n"), line);
    details << wxT("Function: ") << OrEmpty(func) << wxT("\n");
    details << wxT("Condition: ") << OrEmpty(cond) << wxT("\n");
    details << wxT("Message: ") << OrEmpty(msg) << wxT("\n");
    return details;
}

tbTembrav4App::tbTembrav4App() = default;
tbTembrav4App::~tbTembrav4App() = default;

void tbTembrav4App::UnregisterThread(wxThread* thread)
{
    wxCriticalSectionLocker lock(m_CritSect);
    m_Threads.erase(std::remove(m_Threads.begin(), m_Threads.end(), thread), m_Threads.end());
}

void tbTembrav4App::StopWorkerThread(wxThread* thread)
{
    if (!thread)
        return;
    // A resting thread would see the request only when something woke it.
    if (auto* resting = dynamic_cast<tbRestingThread*>(thread))
        resting->WakeToStop();
    // Joined, not just seen leaving the registry: a thread that deleted
    // itself could still be inside the toolkit while exit handlers run.
    thread->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
    // Delete joins only a thread it finds running; one that already left on
    // the wake above is joined here (the toolkit joins a thread once).
    if (!thread->IsDetached())
        thread->Wait(wxTHREAD_WAIT_BLOCK);
    delete thread;
}

bool tbTembrav4App::IsThreadRegistered(wxThread* thread)
{
    wxCriticalSectionLocker lock(m_CritSect);
    return std::find(m_Threads.begin(), m_Threads.end(), thread) != m_Threads.end();
}

bool tbTembrav4App::OnInit()
{
    tbSendUpdateUIOnlyWhereAsked();
    // Documents named on the command line (the desktop hands them this way).
    for (int i = 1; i < argc; ++i)
    {
        const wxString arg = argv[i];
        if (!arg.empty() && !arg.StartsWith(wxT("-")))
            m_StartDocuments.Add(wxFileName(arg).GetAbsolutePath());
    }

    m_InstanceChecker = std::make_unique<wxSingleInstanceChecker>();
    // A lock folder that cannot be used only means no handover: start alone
    // without troubling the user with the toolkit's error box.
    bool anotherRunning = false;
    {
        wxLogNull noLockErrors;
        anotherRunning = m_InstanceChecker->Create(wxT("tembrav4-") + wxGetUserId() + wxT(".lock"), InstanceFolder()) &&
                         m_InstanceChecker->IsAnotherRunning();
    }
    if (anotherRunning && !m_StartDocuments.empty() && HandToRunningInstance(m_StartDocuments))
    {
        m_HandedOver = true;
        return true;
    }

    if (!wxSocketBase::Initialize())
        OnAssertFailure(wxT(__FILE__), __LINE__, wxT("OnInit"), wxT("wxSocketBase::Initialize()"), nullptr);
    wxSystemOptions::SetOption(wxT("mac.listctrl.always_use_generic"), 1);

    m_Frame = new tbMainFrame(nullptr, wxID_ANY, wxT("Tembra v4"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER,
                              anotherRunning);
    SetTopWindow(m_Frame);
    m_Frame->Bind(wxEVT_DESTROY, &tbTembrav4App::OnMainFrameDestroyed, this);
    tbEndWithMainWindow(m_Frame);
    m_Frame->Show(true);
    // A session that ends sends SIGTERM or SIGHUP: the frame closes as the
    // session's own close would, writing what it keeps.
    tbTerminationSignals::Install([](int) {
        if (g_MainFrame)
            g_MainFrame->EndOnSignal();
    });

    if (!m_InstanceChecker->IsAnotherRunning())
        StartDocumentServer();
    if (!m_StartDocuments.empty())
        CallAfter(&tbTembrav4App::OnCommandLineDocuments);
    return true;
}

int tbTembrav4App::OnRun()
{
    // Nothing to run when a copy that runs already took the documents.
    return m_HandedOver ? 0 : wxApp::OnRun();
}

int tbTembrav4App::OnExit()
{
    tbTerminationSignals::Uninstall();
    m_DocumentServer.reset();
    m_InstanceChecker.reset();
    return wxApp::OnExit();
}

void tbTembrav4App::OnMainFrameDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() == m_Frame)
        m_Frame = nullptr;
}

void tbEndWithMainWindow(wxWindow* main)
{
    // The toolkit ends the program when its last top-level window goes. One
    // made with no parent (the start-up question, a progress window) would
    // otherwise stay after the main window, keep the process running unseen
    // and take the next start's show; windows with a parent go with it.
    main->Bind(wxEVT_DESTROY, [main](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != main)
            return;
        std::vector<wxWindow*> parentless;
        for (wxWindow* window : wxTopLevelWindows)
            if (window != main && !window->GetParent() && !window->IsBeingDeleted())
                parentless.push_back(window);
        for (wxWindow* window : parentless)
            window->Destroy();
    });
}

void tbTembrav4App::OnCommandLineDocuments()
{
    for (const wxString& doc : m_StartDocuments)
        MacOpenFile(doc);
    m_StartDocuments.clear();
}

bool tbTembrav4App::HandToRunningInstance(const wxArrayString& documents)
{
    return tbDocumentHandover::Send(DocumentSocketPath(), documents);
}

void tbTembrav4App::StartDocumentServer()
{
    // Documents a second start hands over take the desktop's way in.
    m_DocumentServer = tbDocumentHandover::Listen(DocumentSocketPath(), [this](const wxString& path) { MacOpenFile(path); });
}

void tbTembrav4App::MacOpenFile(const wxString& fileName)
{
    // A document that arrives once the frame is gone has no show to enter.
    if (!m_Frame || g_MainFrame != m_Frame)
        return;
    m_Frame->OpenDocument(fileName);
}

bool tbTembrav4App::OnExceptionInMainLoop()
{
    wxLogDebug(wxT("Unhandled Exception. Trying to ignore and continue!"));
    return true;
}

void tbTembrav4App::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg)
{
    const wxString details = tbFormatAssertDetails(file, line, func, cond, msg);
    const wxString header = wxString::Format(
        _("I've encountered a problem. I will try to continue, but I might have a problem later on. Please copy the information below and mail "
          "it to '%s'"),
        kSupportAddress);
    DebugPrint(details);
    auto show = [header, details]() {
        tbAssertDialog dialog(nullptr, -1, _("Sorry.."), header, details);
        pqShowModal(&dialog);
    };
    // A window may only be made on the GUI thread.
    if (wxIsMainThread())
        show();
    else
        CallAfter(show);
}
