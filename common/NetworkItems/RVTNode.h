#pragma once
// A native node: a network item that speaks RVT-Net. Base of the maker's
// nodes and switches and of the OEM models; the models derive through the
// generation and switch bases (NodeGenerations.h, SwitchBases.h).
#include "Library/Object/DialogList.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/NetworkItem.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class pqProperty;
class tbRdmDevice;
class tbBaseSocket;
class tbUniverse;
class wxXmlDocument;
struct tbUniverseOutput;

// Bits of m_PresetMask, in the order of PortPresetNames.
enum
{
    tbPRESET_ALL_DISABLED = 0x01,
    tbPRESET_ALL_INPUT = 0x02,
    tbPRESET_ALL_OUTPUT = 0x04,
    tbPRESET_HALF_INPUT_OUTPUT = 0x08,
    tbPRESET_ALL_SAME_OUTPUT = 0x10,
    tbPRESET_SPLITTER = 0x20,
};

// Running sequences (m_Operation).
enum
{
    tbNODE_IDLE = 0,
    tbNODE_READ = 1,
    tbNODE_VERIFY = 2,
    tbNODE_PROGRAM = 3,
    tbNODE_PASSWORD = 4,
    tbNODE_CONNECTION_TEST = 5,
};

// Steps of a sequence (m_Step).
enum
{
    tbNODE_STEP_GENERAL = 0,
    tbNODE_STEP_PORTS = 1,
    tbNODE_STEP_PASSWORD = 11,
};

// The request protocol's sizes and timing.
constexpr uint32_t tbNODE_REQUEST_SIZE = 1536;
constexpr uint32_t tbGENERAL_RECORD_LENGTH = 90;
constexpr uint32_t tbGENERAL_RECORD_V3_LENGTH = 222;
constexpr uint32_t tbPORT_PAGE_LENGTH = 522;
constexpr uint32_t tbPASSWORD_REQUEST_LENGTH = 22;
constexpr uint32_t tbPASSWORD_MAX_BYTES = 8;
constexpr int tbNODE_RESEND_MS = 500;
constexpr int tbNODE_RESEND_COUNT = 5;
constexpr int32_t tbCONNECTION_TEST_PACKETS = 500;
constexpr uint32_t tbCONNECTION_TEST_LENGTH = 602;
// Window ids of the node's modeless questions.
enum
{
    tbNODE_DIALOG_PASSWORD = 0,
    tbNODE_DIALOG_PROGRAM = 1,
    tbNODE_DIALOG_WRONG_PASSWORD = 2,
    tbNODE_DIALOG_MESSAGE = 2,  // the connection test's messages
};

// The node's context menu commands.
enum
{
    tbNODE_MENU_UPDATE_SETTINGS = 6100,
    tbNODE_MENU_REPLACE = 6103,
    tbNODE_MENU_SAVE_TEMPLATE = 6104,
    tbNODE_MENU_LOAD_TEMPLATE = 6105,
    tbNODE_MENU_DUPLICATE = 6106,
    tbNODE_MENU_PARTIAL_SAVE = 6107,
    // "View Port %d": one id per port index from here, clear of every other
    // item a node or switch menu holds (6110 is a switch's).
    tbNODE_MENU_VIEW_PORT = 6400,
    tbNODE_MENU_VIEW_PORT_LAST = 6499,
};

// "Node Generation": a show file or template gives 1, 2 or 3; any other text
// (or none) leaves the model's value, since only those have softpatch pages.
class tbNodeGenerationProperty : public pqUIntProperty
{
public:
    bool LoadValueFromXml(wxXmlNode* element) override;
};

class tbRVTNode : public tbNetworkItem
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNode);

public:
    // The port properties of a node, in port order. The model owns them
    // as members; the list never deletes them.
    using PortList = tbBasePortPropertyList;

    tbRVTNode();
    ~tbRVTNode() override;

    // ------------------------------------------------ network item overrides
    void OnDetected() override;
    void OnDetectedLoaded() override;
    void OnLost() override;
    void OnBack() override;
    bool IsRVTNode() const override { return true; }
    // The port lines (Describe), unless the node stands for a fixture.
    void DrawInformation(wxGraphicsContext* gc, float zoom) override;
    // A grid edit: the node is modified and the change pending; a new name
    // reaches its RDM devices, a whole address becomes the node's address.
    void OnPropertyChanged(const wxString& name) override;
    // The item's state step; the address is read-only while online; a read
    // or verify kept pending starts.
    void UpdateStatus() override;
    // One line per port: label, " (alias)" when it has one, ": " summary.
    virtual wxArrayString Describe();
    // The node's context menu and print row.
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;
    wxString GetHtmlRow() override;
    // The "Software Version" text as a number ("2.07" -> 207); -1 when it
    // holds no digit or does not fit 32 bits.
    long long GetSoftwareVersionNumber() const;
    // Opens a universe view of the port's output in the tab panel holding
    // window and sets the port's status request; the view clears it.
    void ViewPortOutput(int portIndex, wxWindow* window);
    // Replaces this node by a node of the model chosen in the wizard. The
    // node leaves the pool and is deleted once the caller has returned.
    void ReplaceNode(wxWindow* parent);
    // Moves the port settings of one node onto the disabled ports of another.
    static void MovePortSettings(const PortList& from, const PortList& to);
    // The firmware check over the objects; false when it ended early.
    static bool UpdateFirmware(pqObjectWithPropertiesPool& objects);
    // 1: the node was never read ("-") or its firmware name is listed; -1 otherwise.
    static int IsFirmwareListed(tbRVTNode* node, const wxArrayString& names);
    // The node's tick: network item step, resend, dialogs, ports, RDM cycle.
    void OnTimer(int elapsedMs) override;
    bool NeedsTick() const override;

    // A model without backlight keeps its hidden value 0, which no choice of
    // the row holds and a load would turn into "Always On".
    void LoadFromXml(wxXmlNode* element) override;

    // ------------------------------------------------ native node operations
    // A model sets its ports' texts for a preset; the base does nothing.
    virtual void ApplyPortPreset(int preset, int firstUniverse, int universeKind);
    // Entry of every RVT-Net packet the socket hands to this node (GUI
    // thread): dispatched by the pending request and the running operation.
    virtual void HandlePacket(const uint8_t* packet, uint32_t length, uint32_t sender);
    // Writes the port index into byte 8 of a take-over frame; models may map
    // it to a device port number or refuse (false).
    virtual bool FillTakeOverFrame(uint32_t portIndex, uint8_t* frame);
    virtual void StartRead();
    virtual void StartVerify();
    virtual void StartProgram();
    // Gives a universe's program-set levels to every port, which takes them
    // when the universe is one of its sources. GUI thread.
    virtual void MergeUniverseDmx(const tbUniverseOutput& output);
    // A node that overrides MergeUniverseDmx to see universes its ports don't
    // name says so here; it is then handed every universe's output.
    virtual bool TakesEveryUniverse() const { return false; }
    // Hands a universe's output to the native nodes of the network item
    // list some of whose ports name it, in list order (GUI thread). Takes
    // the list's lock.
    static void RouteUniverseOutput(const tbUniverseOutput& output);
    // Changes with every change of any node's port list (GUI thread).
    static unsigned long ms_PortListRevision;
    virtual void OnStatusPacket(const uint8_t* packet, uint32_t length);
    virtual void OnOtherPacket(const uint8_t* packet, uint32_t length);
    // RDM on (mode 1) or off (mode 0) for every RDM port, as a cascade from
    // the first; only for a node reachable from a local interface.
    virtual void EnableRdm();
    virtual void DisableRdm();
    // Gives the ports their elapsed time, only while the node is online.
    virtual void TickPorts(int elapsedMs);
    virtual bool IsGeneration3() const { return m_IsGeneration3; }
    // The port at that index of the port array; null outside it.
    virtual tbBasePortProperty* GetPort(int index) const;
    virtual wxString GetFirmwareName();
    virtual PortList& GetPortList() { return m_PortList; }
    // A port's universe views, which name the port by its place in the port
    // list: the status request is counted per asking view and sets the
    // port's view flag while any is open (the last one closing clears it);
    // the view shows the port's monitor universe and offers the ports that
    // can take over. Nothing outside the list.
    void SetPortStatusRequest(int index);
    void ClearPortStatusRequest(int index);
    bool HasPortStatusRequest(int index);
    tbUniverse* GetPortMonitorUniverse(int index);
    bool CanPortTakeOver(int index);
    // The port at that place of the port list; null outside it.
    tbBasePortProperty* GetListedPort(int index);
    // Fills the port array and list from the "Port" category, in order.
    virtual void BuildPortArray();

    // The labels of the offered presets, in bit order.
    wxArrayString PortPresetNames() const;
    // The short universe text a preset writes into a compact port text.
    static wxString FormatUniverseShortName(int number, int universeKind);
    // Stores the Korvalink offer and copies it into every port.
    void SetPortFlag(bool flag);
    // Stores the serial LED offer and copies it into every port.
    void SetFlagOnAllPorts(uint8_t value);
    // Sets (0-255) or clears (-1) a channel in take-over layer 3 of the port
    // at that index; nothing when there is no such port.
    virtual void SetTakeOverChannel(uint16_t channel, uint32_t value, uint32_t portIndex);
    // A port-status packet (opcode 0x80) to the port at the list position of
    // byte 8.
    virtual void ForwardToPort(const uint8_t* packet, uint32_t length, uint32_t sender);
    // Logs the line-status changes of a keep-alive reply (opcode 0x1F), each
    // record going to the port its port byte names.
    virtual void OnKeepAliveReply(const uint8_t* packet, uint32_t length);
    // How a port of the node uses the universe of that number and kind: 0 not
    // at all, 1 input normal or resend, 2 input backup, 3 single output, 4
    // merge source; the first non-zero role of the ports, in port order.
    virtual uint32_t GetUniverseRole(uint32_t number, uint32_t kind);
    void ClearPortView(uint32_t portIndex);

    // ------------------------------------------------ request protocol
    // Writes the header and sends the request to the node, making it the one
    // pending request. Keep-alive and RDM requests (0x1F, 0xB0-0xB2) never
    // replace the request of a running operation: they are refused (false)
    // and the caller keeps or skips them. Any thread.
    bool SendRequest(uint8_t* packet, uint32_t length);
    // A request of the header alone, with this opcode (as SendRequest).
    bool SendOpcodeRequest(uint8_t opcode);
    // Clears the dismissed mark, starts at the general record and sends.
    virtual void SendPacket(uint8_t* packet, uint32_t length);
    // The RDM request a port hands over (take-over thread).
    bool SendRdmRequest(uint8_t* packet);
    // The socket requests go through when set (tests); else the main frame's.
    static void SetRequestSocket(tbBaseSocket* socket) { ms_RequestSocket = socket; }
    // The pending request (a copy) and its length; 0 when none.
    uint32_t GetPendingRequest(uint8_t* copy = nullptr, uint32_t size = 0) const;

    virtual void HandleUnsolicitedPacket(const uint8_t* packet, uint32_t length, uint32_t sender);
    // Asked when a request of a running operation timed out: true resends
    // it; false ends the operation at once (a read as read so far, with a
    // log line; a verify as failed with the firmware hint).
    virtual bool ShouldResend() { return true; }
    virtual void OnReadReply(const uint8_t* packet, uint32_t length);
    virtual void OnVerifyReply(const uint8_t* packet, uint32_t length);
    virtual void OnProgramReply(const uint8_t* packet, uint32_t length);
    virtual void OnPasswordReply(const uint8_t* packet, uint32_t length);
    virtual void OnRdmReply(const uint8_t* packet, uint32_t length);
    // Sends the password request (empty: the preference). A password of
    // more than 8 bytes is never cut: it counts as refused.
    void SendPassword(const wxString& password);
    // The node's address is 0 or in the subnet of a local interface.
    virtual bool IsReachable() const;
    // The port requests of the sequences; models whose firmware names its
    // ports differently map the cursor (nothing sent for a cursor they lack).
    virtual void RequestPortConfig(int portIndex);
    virtual void RequestPortPage(int portIndex, uint32_t page);
    void RequestRdmDeviceList(int portIndex);
    virtual uint32_t BuildPortPacket(pqProperty* port, int portIndex, uint8_t* buffer);
    virtual uint32_t BuildPortPagePacket(pqProperty* port, int portIndex, uint8_t* buffer);
    virtual void VerifyDone(bool ok);
    virtual void ReadDone();
    void FinishProgramming();
    void FinishPasswordChange();
    void ClearInequalities();
    // The modeless password question ("Wrong Password") while programming,
    // and the "Wrong Password" message ending a password change.
    virtual void AskPasswordAgain();
    virtual void ShowWrongPassword();
    void ShowInequalities();
    void ProcessClosedDialogs();

    // ------------------------------------------------ general configuration record
    virtual void BuildGeneralConfigPacket(uint8_t* buffer);
    virtual void ProgramGeneralConfig();
    virtual void ApplyGeneralReply(const uint8_t* packet, uint32_t length);
    virtual bool CompareGeneralReply(const uint8_t* packet, uint32_t length);
    // A text field of a reply: up to its first zero byte, inside the field
    // and the datagram; UTF-8, or Latin-1 when the bytes are not UTF-8.
    static wxString ReadRecordText(const uint8_t* packet, uint32_t length, uint32_t offset, uint32_t field);
    // The name as the general record carries it: cut at 16 bytes on a
    // character boundary.
    static wxString GetSentName(const wxString& name);

    // ------------------------------------------------ the ports in the sequences
    // The ports in the order of the "Port" rows, looked up by name.
    size_t GetSequencePortCount();
    pqProperty* GetSequencePort(int index);
    // What a sequence asks of one port; the port kinds answer.
    virtual void ApplyPortRecord(pqProperty* port, const uint8_t* packet, uint32_t length);
    virtual bool ComparePortRecord(pqProperty* port, const uint8_t* packet, uint32_t length);
    virtual bool PortUsesSoftpatch(pqProperty* port);
    virtual void ApplyPortPage(pqProperty* port, const uint8_t* packet);
    virtual bool ComparePortPage(pqProperty* port, const uint8_t* packet);
    virtual wxString GetPortMismatchText(pqProperty* port);
    virtual void SetPortGeneration(pqProperty* port, uint32_t generation);
    virtual void SetPortRdmAvailable(pqProperty* port, bool available);
    // The port's share of an RDM reply (0xB0 state, 0xB1 list, 0xB2
    // response, or the wait after status bit 0x40) and its RDM control mode.
    virtual void OnPortRdmReply(pqProperty* port, const uint8_t* packet, uint32_t length);
    virtual uint32_t GetPortRdmMode(pqProperty* port);

    // ------------------------------------------------ commands
    // The identify request (10 s); sets no operation.
    void Identify();
    // Starts a password change: the old password goes out, the new one is
    // kept with the change. Nothing is sent to address 0.
    virtual void ChangePassword(const wxString& oldPassword, const wxString& newPassword);
    // The 500-packet connection test, one packet per tick; "Test not
    // available right now" unless the node is online and idle.
    void StartConnectionTest();
    virtual void OnConnectionTestReply(const uint8_t* packet, uint32_t length);
    virtual void StepConnectionTest(int elapsedMs);
    void FinishConnectionTest();
    // RDM control of one port (mode 0 off, 1 on, 3 full and 4 additional
    // discovery); a mode other than 0 only while RDM is on for the program.
    virtual void SetRdmControl(uint32_t mode, int portIndex);
    // The next output port with RDM on after the index (-1: from the
    // first); -1 none; -2 stays -2 (a stopped cascade).
    virtual int FindNextRdmPort(int portIndex);
    virtual void RestartRdmCycle();
    void StartRdmDiscovery(bool full);
    // A control panel command for one port: the cascade stops after it.
    void ControlRdmPort(uint32_t mode, int portIndex);
    void AddRdmDevice(tbRdmDevice* device);
    void RemoveRdmDevice(tbRdmDevice* device);
    // Every port's RDM state starts again (a discovery with flush).
    void ResetRdm();
    // Every port lets go of the devices whose presence ran out.
    void RemoveAbsentRdmDevices();
    // The local time in milliseconds the connection test stamps its packets
    // with (tests set their own clock).
    static int64_t (*ms_Clock)();

    // ------------------------------------------------ templates
    void WriteTemplate(wxXmlDocument& document, bool all);
    void ReadTemplate(const wxXmlDocument& document, bool all);
    void SaveTemplateDialog(wxWindow* parent);
    void LoadTemplateDialog(wxWindow* parent);
    // Saves a template of this node to the path; false with the reason.
    bool SaveTemplateFile(const wxString& path, wxString& error);
    // A new node of this model with this node's settings, added to g_Pool.
    tbRVTNode* Duplicate();

    // ------------------------------------------------------------ properties
    pqCategoryProperty m_NodeInformation;
    pqStringProperty m_SoftwareVersion;
    pqBoolProperty m_Lock;
    tbNodeGenerationProperty m_NodeGeneration;
    pqEnumProperty m_Backlight;
    pqCategoryProperty m_PortCategory;

    // ------------------------------------------------------------------- state
    uint32_t m_PresetMask = tbPRESET_ALL_DISABLED | tbPRESET_ALL_INPUT | tbPRESET_ALL_OUTPUT | tbPRESET_HALF_INPUT_OUTPUT;
    // The show holds settings not yet programmed into the device.
    bool m_Modified = false;
    PortList m_PortList;
    std::map<int, int> m_PortStatusRequests;  // open views per port index
    std::vector<tbBasePortProperty*> m_PortArray;
    int32_t m_PortCount = 0;
    bool m_Korvalink = false;
    bool m_SerialLed = false;
    bool m_ReportDifferences = false;
    pqDialogList m_Dialogs;
    // Every dialog of the node goes through here: the tick handles it once closed.
    void AddDialog(wxDialog* dialog, bool show)
    {
        m_Dialogs.Add(dialog, show);
        WakeTick();
    }
    uint32_t m_Operation = tbNODE_IDLE;
    uint32_t m_Step = 0;
    int32_t m_PortIndex = 0;
    uint32_t m_Page = 0;
    // The one request slot, shared with the take-over thread's RDM sends;
    // guarded by m_RequestLock.
    uint8_t m_PendingRequest[tbNODE_REQUEST_SIZE] = {};
    uint32_t m_PendingLength = 0;  // 0: no request outstanding
    mutable std::mutex m_RequestLock;
    // An operation waits for the reply to its pending request: the tick
    // resends it unchanged every 500 ms, 5 times, then ends the operation.
    bool m_AwaitingReply = false;
    int m_ResendTimer = 0;
    int m_ResendCount = 0;
    // A verify ended without an answer: the question names firmware as a
    // possible cause.
    bool m_FirmwareHint = false;
    // The password last sent in a 0x90 request and the new password of a
    // change; they become the preference only once the node accepts them.
    // Never logged.
    wxString m_PasswordSent;
    wxString m_NewPassword;
    wxString m_TypedPassword;  // typed into the "Wrong Password" question
    bool m_Dismissed = false;
    bool m_DialogOpen = false;
    bool m_VerifyPending = false;
    bool m_ReadPending = false;
    // Connection test: packets sent, replies, finish countdown (ms), start
    // time (ms), sum of the reply times (ms).
    int32_t m_TestSent = 0;
    int32_t m_TestReceived = 0;
    int32_t m_TestCountdown = 0;
    int64_t m_TestStart = 0;
    uint32_t m_TestTimeSum = 0;
    wxString m_TestResult;  // the text of the last result message
    bool m_IsGeneration3 = false;
    bool m_RdmCapable = false;
    uint32_t m_RdmControlMode = 0;
    int32_t m_RdmPortCursor = 0;
    // 0: the first tick restarts the RDM cycle.
    int32_t m_RdmCycleCountdown = 0;
    pqPool m_RdmDevices;

protected:
    // Sets the operation and step (under the request lock, which the
    // take-over thread's guard reads).
    void SetOperation(uint32_t operation, uint32_t step);
    // The operation ends: idle, nothing awaited.
    void EndOperation();
    // The node took the password last sent: it becomes the preference.
    void OnPasswordAccepted();
    // The cursor to the first RDM port and the mode to it; the replies
    // carry the mode on to the next RDM port.
    void StartRdmCascade(uint32_t mode);

private:
    // The "ID" row is read-only exactly while the node counts as detected.
    void SetIdReadOnly(bool readOnly);
    // Continues a read or verify after a port or page: the next page, the
    // next port, or the end.
    void NextPortOrPage(bool verify, const uint8_t* page);
    void NextPort(bool verify);
    void SendPortConfig();
    void SendPortPage();
    // The tick's resend and time-out.
    void TickResend(int elapsedMs);
    void OnNoAnswer();
    void OnNoResend();
    wxString DescribeStep() const;
    // The node's modeless dialogs go with it.
    void CloseDialogs();

    static tbBaseSocket* ms_RequestSocket;
};
