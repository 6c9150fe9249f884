#pragma once
// The sACN universe detection: a hidden dialog with its engine, ticked by the
// main timer.
#include <wx/dialog.h>

#include <vector>

class tbAcnSocket;

class tbsACNDetection : public wxDialog
{
public:
    tbsACNDetection(wxWindow* owner, tbAcnSocket* socket);

    void OnTimer(unsigned int elapsedMs) { (void)elapsedMs; }
    void JoinUniverses(const std::vector<int>& universes, bool leave)
    {
        (void)universes;
        (void)leave;
    }
    void ShowDialog() {}

private:
    tbAcnSocket* m_Socket;
};
