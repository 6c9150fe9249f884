#pragma once
#include <wx/app.h>
#include <wx/ipc.h>
#include <wx/snglinst.h>
#include <wx/thread.h>

#include <memory>
#include <vector>

class tbMainFrame;

// Details text of a failed assertion, one "Name: value" line per part; null
// texts count as empty.
wxString tbFormatAssertDetails(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg);

// When main is destroyed, every other top-level window without a parent is
// destroyed too, so that the program ends with its main window.
void tbEndWithMainWindow(wxWindow* main);

// The application object: starts the program, receives documents to open,
// reports failed assertions and keeps the registry of running worker threads.
class tbTembrav4App : public wxApp
{
public:
    tbTembrav4App();
    ~tbTembrav4App() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg) override;
    // A document to open (the desktop hands them on the command line here).
    void MacOpenFile(const wxString& fileName);

    // The worker threads that run now, guarded by the recursive lock. Kept
    // process-wide so the threads can reach them without a downcast of the
    // application object (tests run the frame under an application of their own).
    static std::vector<wxThread*> m_Threads;
    static wxCriticalSection m_CritSect;

    // Removes a thread from the registry (a thread's exit hook).
    static void UnregisterThread(wxThread* thread);
    // Asks a running joinable worker thread to stop, waits until it has
    // ended (the toolkit's clean-up of it included) and deletes it; null
    // does nothing. The worker threads look for a stop request at least
    // every 200 ms.
    static void StopWorkerThread(wxThread* thread);
    // True while the thread is still registered.
    static bool IsThreadRegistered(wxThread* thread);

    tbMainFrame* m_Frame = nullptr;

private:
    void OnMainFrameDestroyed(wxWindowDestroyEvent& event);
    void OnCommandLineDocuments();
    // Hands documents to an already running copy; true when it took them.
    bool HandToRunningInstance(const wxArrayString& documents);
    void StartDocumentServer();

    std::unique_ptr<wxSingleInstanceChecker> m_InstanceChecker;
    std::unique_ptr<wxServer> m_DocumentServer;
    wxArrayString m_StartDocuments;
    bool m_HandedOver = false;  // a running copy took the documents
};

wxDECLARE_APP(tbTembrav4App);
