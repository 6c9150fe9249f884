#pragma once
// The firmware check: which native nodes of the show have an image in the
// maker's firmware archive. It only lists; it updates nothing.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class tbRVTNode;
class wxListCtrl;
class wxWindow;

// One ".dfu" image of an unpacked archive: the whole file name, the part
// before the first "_" and the part between the first "_" and the first ".".
struct tbFirmwareImage
{
    wxString m_FileName;
    wxString m_FirmwareName;
    wxString m_Version;
};

// The plain files of the folder whose names end in ".dfu", sorted by name.
std::vector<tbFirmwareImage> ListFirmwareImages(const wxString& folder);

// The private temporary folder of one check (mode 0700, in the system's
// temporary folder), removed with everything in it when the guard goes.
class tbFirmwareTempFolder
{
public:
    tbFirmwareTempFolder();
    ~tbFirmwareTempFolder();
    tbFirmwareTempFolder(const tbFirmwareTempFolder&) = delete;
    tbFirmwareTempFolder& operator=(const tbFirmwareTempFolder&) = delete;
    bool IsOk() const { return !m_Path.empty(); }
    // With the trailing separator.
    const wxString& GetPath() const { return m_Path; }

private:
    wxString m_Path;
};

namespace tbFirmwareCheck
{
// Called about every 50 ms while the download runs (tests: count the ticks,
// press Cancel); true cancels.
extern std::function<bool()> ms_ProgressHook;
// Time-out of the download; the tests shorten it.
extern int ms_TimeoutSeconds;
// The folder of the last check (tests: it must be gone afterwards).
extern wxString ms_LastFolder;
// Fills the "Nodes that can be updated" list with the nodes, in order.
void FillList(wxListCtrl* list, const std::vector<tbRVTNode*>& nodes);
}  // namespace tbFirmwareCheck
