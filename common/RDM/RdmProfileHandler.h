#pragma once
// The RDM fixture profile file: one XML file of profiles, each the values of
// the settable parameters of one device model (manufacturer, model and one
// software version or all). Saves the values of one device as its model's
// profile and applies the stored profiles to devices, holding the DMX start
// address and the mode back until the user agrees.
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <cstdint>
#include <string>
#include <vector>

class pqMessageDialog;
class tbRdmDevice;
class tbRdmLibDevice;
class wxWindow;
class wxXmlDocument;
class wxXmlNode;

class tbRdmProfileHandler : public wxEvtHandler
{
public:
    enum
    {
        ID_TIMER = 6000,
    };
    // Larger files are not read.
    static constexpr size_t ms_MaxFileSize = 64u << 20;

    explicit tbRdmProfileHandler(wxWindow* parent);
    ~tbRdmProfileHandler() override;

    // Loads and checks a profile file: a regular file, XML, root
    // "Tembra_RDM_Fixture_Profiles" with version "1.0".
    static bool OpenProfileFile(wxXmlDocument& document, const wxString& path);
    // The same from bytes (the file's content).
    static bool OpenProfileData(wxXmlDocument& document, const std::string& bytes);
    static wxXmlNode* FindManufacturer(wxXmlNode* root, const tbRdmDevice* device, bool create);
    // version -1 is "All".
    static wxXmlNode* FindDeviceType(wxXmlNode* manufacturer, const tbRdmDevice* device, int32_t version, bool create);
    static wxXmlNode* FindProfile(wxXmlNode* root, const tbRdmDevice* device);
    static bool HasProfile(const wxString& path, const tbRdmDevice* device);
    // The document of an empty profile file, as bytes.
    static std::string EmptyFileBytes();
    // An empty profile file at the profile location (".rtb" appended to the
    // location when missing); false with the reason when it cannot be written.
    bool CreateProfileFile(wxString* error = nullptr);
    // The listed parameters of the device as its model's profile, written
    // through a temporary file. False (with the reason) when the file did
    // not open or could not be written; nothing changes then.
    bool SaveDeviceProfile(tbRdmDevice* device, const std::vector<int>& pids, bool allVersions, const wxString& label,
                           wxString* error = nullptr);
    void WriteProfileValues(wxXmlNode* deviceType, const std::vector<int>& pids, const wxString& label);
    static void WritePid(wxXmlNode* deviceType, int pid, const wxString& description, const wxString& value);
    void ApplyProfiles(const std::vector<tbRdmDevice*>& devices);
    void ApplyProfile(wxXmlNode* deviceType, tbRdmDevice* device);
    // The timer's step: acts on the answer once the question is closed.
    void OnTimer(wxTimerEvent& event);
    void CheckAnswer();
    // "$DATE" replaced by the local date and time ("%x %X").
    static wxString ExpandDate(const wxString& label);

    // The type texts without a profile of the current run.
    const std::vector<wxString>& GetMissingTypes() const { return m_MissingTypes; }
    pqMessageDialog* GetQuestion() const { return m_Question; }
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }
    // An address or mode is held back: the question is wanted.
    bool IsQuestionWanted() const { return m_QuestionWanted; }

protected:
    // Makes the confirmation question if there is none and shows it
    // (modeless); the answer is read by CheckAnswer.
    virtual void ShowQuestion();

private:
    struct HeldBack
    {
        uint64_t key = 0;  // the device's key (it may go meanwhile)
        wxString address;
        wxString mode;
    };
    HeldBack* FindHeldBack(uint64_t key);

    wxWindow* m_Parent;
    tbRdmDevice* m_Device = nullptr;        // the device of the save in progress
    tbRdmLibDevice* m_LibDevice = nullptr;  // its model record
    std::vector<wxString> m_MissingTypes;
    wxTimer m_Timer;
    pqMessageDialog* m_Question = nullptr;
    bool m_QuestionWanted = false;
    // Per device of the run, what its own profile held back.
    std::vector<HeldBack> m_HeldBack;
    std::vector<uint64_t> m_Devices;

    wxDECLARE_EVENT_TABLE();
};
