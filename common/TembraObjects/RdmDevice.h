#pragma once
// An RDM responder of the network: a root device behind a native node's
// port, one of its sub-devices, or a device an Art-Net node listed. A show
// object of the pool (never saved) whose property tree mirrors what the
// device reported; behind it the UID, the links to its node, port, model
// record and matched fixture, its presence and its request queue.
//
// Threads: everything runs on the GUI thread except PopRequest, which the
// take-over thread calls while it holds the port's lock. m_RequestLock
// guards the request queue, the request state, the answer wait, the
// outstanding request and the connection-test counters PopRequest updates;
// the port's lock is always taken before it, and the GUI thread never calls
// into the port while holding it.
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "common/RDM/RdmPacket.h"
#include "common/RDM/SensorProperty.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class pqPool;
class tbBasePortProperty;
class tbFixture;
class tbNetworkItem;
class tbRdmLibDevice;
struct tbRdmManufacturerSpecificPid;
class wxImageList;

// Sent to a device's listeners when an answer changed what its control
// panel page shows.
wxDECLARE_EVENT(tbEVT_RDM_REPLY, wxCommandEvent);

// Device states (m_State, the "Status" choices).
enum
{
    tbRDM_STATE_OFFLINE = 0,
    tbRDM_STATE_ONLINE = 1,
    tbRDM_STATE_LOST = 2,
    tbRDM_STATE_ERROR = 3,
};

// Request states (m_RequestState).
enum
{
    tbRDM_REQUEST_IDLE = 0,
    tbRDM_REQUEST_HANDED_OVER = 1,
    tbRDM_REQUEST_SENT = 2,
};

class tbRdmDevice : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbRdmDevice);

public:
    // Times of presence and requests, in ms.
    static constexpr int ms_PresenceTime = 32000;
    static constexpr int ms_ResponseTime = 3000;
    static constexpr int ms_PresenceTick = 1000;
    // A device's queue holds at most this many records.
    static constexpr size_t ms_MaxRequests = 1024;

    tbRdmDevice();
    // Leaves the fixture, the node and port (under the port's lock) or the
    // network item, and the model record.
    ~tbRdmDevice() override;
    // Devices lie side by side in large blocks: the tick and the ports'
    // device lists touch every device of the show.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes);

    // ------------------------------------------------ show object
    void GetCellInfo(const wxString& name, wxListItem& cell) override;
    void SetSelected(bool select, bool notify = true, int modifiers = 0) override;
    void OnTimer(int elapsedMs) override;
    void PrefetchTick(int stage) const override;
    wxArrayString GetSortKeys() override;
    wxString GetHtmlHeader() override;
    wxString GetHtmlRow() override;
    wxString GetHtmlFooter() override;
    // The four state icons, in state-icon order: grey, green, amber, red.
    static void FillStateImages(wxImageList& list);

    // ------------------------------------------------ fixture link
    // Links the device to the fixture (the fixture's "RDM UID" text and
    // number from this device) and offers to bring the device's address and
    // mode in line with the fixture. An earlier fixture of the device and
    // an earlier device of the fixture keep their links.
    void MatchFixture(tbFixture* fixture, bool notify);
    // The device's own link goes; the fixture, when it names this device,
    // lets go too and forgets the UID unless matches are kept (SaveRDMMatch)
    // and force is false.
    void UnlinkFixture(bool force);
    static void UnlinkAllFixtures();
    // The two halves of a link, each kept with its back reference, so that
    // the deletion of either object clears every link that names it.
    void SetMatchedFixture(tbFixture* fixture);
    static void SetFixtureDevice(tbFixture* fixture, tbRdmDevice* device);
    // The fixtures whose m_RdmDevice is this device.
    const std::vector<tbFixture*>& GetFixturesNamingThis() const { return m_FixturesNamingThis; }
    // The device-side link and "Fixture ID" go, nothing else.
    void ForgetMatchedFixture();
    // The fixture stops naming its device and forgets the UID unless
    // matches are kept and force is false.
    static void ReleaseFixture(tbFixture* fixture, bool force);

    // ------------------------------------------------ model record
    // Refreshes the rows from the model record (the presence tick calls it
    // when m_PropertiesChanged is set).
    void UpdateProperties();
    // The PID is supported by the record and its data is not in it yet.
    bool IsLibPidPending(uint16_t pid) const;
    // GET of a pending PID while Online; false when nothing was queued.
    bool QueueGetIfPending(uint16_t pid, const uint8_t* data, uint32_t length);
    // A manufacturer-specific PID whose value is wanted: listed once, asked
    // for once while Online.
    void AddManufacturerPid(uint16_t pid);
    // The value text of a listed manufacturer-specific PID; empty when the
    // PID is not listed or its value is not known yet.
    wxString GetManufacturerPidValue(uint16_t pid) const;

    // ------------------------------------------------ requests (GUI thread)
    // GET or SET while Online; false when nothing was queued (not Online,
    // more than 231 data bytes, or the queue full).
    bool QueueGet(uint16_t pid, const uint8_t* data, uint32_t length);
    bool QueueSet(uint16_t pid, const uint8_t* data, uint32_t length);
    // A pause of at most 65535 ms (longer is clamped), in any state.
    void QueuePause(uint32_t ms);
    void ClearRequests();
    size_t GetRequestCount() const;
    // A copy of the record at the place (tests, the control panel); false
    // past the end.
    bool GetRequest(size_t index, tbRdmPacket& packet) const;
    // Sets the automatic identify-off (0: none) in any state, then queues
    // SET IDENTIFY_DEVICE while Online.
    void SendIdentify(bool on, int offAfterMs);
    void QueueReset(uint8_t type);
    // GET SENSOR_VALUE: only for a sensor row that exists, after the
    // reading, while nothing is in flight.
    bool QueueGetSensorValue(uint8_t sensor);
    int GetRequestState() const;
    // The request state goes back to idle (a refresh, an answer).
    void SetRequestIdle();

    // ------------------------------------------------ take-over thread
    // The next request now in flight (valid until the next call), or null
    // for an empty queue or a pause at its head.
    const uint8_t* PopRequest();

    // ------------------------------------------------ texts
    static wxString GetCategoryName(uint16_t category);
    static wxString GetSlotDefinitionName(uint16_t labelId);
    static wxString GetSlotTypeName(uint8_t type);
    wxString GetSlotLabelText(uint16_t slot) const;
    wxString GetStatusMessageText(uint16_t messageId, uint16_t data1, uint16_t data2) const;
    wxString FormatStatusMessage() const;
    wxString FormatLampHours() const;
    wxString FormatDeviceHours() const;
    wxString FormatSensorValues() const;
    wxString FormatSlotInfo() const;
    // The UID as shown: "%02X%02X-%02X%02X%02X%02X".
    static wxString FormatUid(const uint8_t uid[6]);
    // Sets m_Uid, m_UidNumber and the "UID" text.
    void SetUid(const uint8_t uid[6]);

    // ------------------------------------------------ reading sequence
    // The current step of the reading (the timer runs it while idle).
    void ReadNextStep();
    // Everything is read again from DEVICE_INFO.
    void RestartReading() { m_ReadStep = 1; }

    // ------------------------------------------------ answers (GUI thread)
    // One answer, an E1.20 message without its start code, of which length
    // bytes were received; whatever delivered it (a node's port, ArtRdm)
    // chose this device by its UID and sub-device.
    void HandleResponse(const uint8_t* message, uint32_t length);
    // On the parser's 256-byte copy, zero past the parameter data.
    void ParseGetResponse(const uint8_t* message);
    void ParseSetResponse(const uint8_t* message);
    // Parameter data as text: UTF-8 up to the count or a zero byte; empty
    // for bytes that are not UTF-8.
    static wxString TextFromData(const uint8_t* data, uint32_t count);
    // The value text of a manufacturer-specific PID's answer by the data
    // type its description gave; its display text goes to the device.
    wxString ParseManufacturerValue(uint16_t pid, const uint8_t* message);
    wxString GetManufacturerPidText(uint16_t pid) const;
    // tbEVT_RDM_REPLY to the listeners, with the 256-byte answer or none:
    // at once, or later on the GUI thread with a copy of the answer and
    // only while this device still lives.
    void SendReply(const uint8_t* message);
    void PostReply(const uint8_t* message);
    // A number no other device of this run has; the device that has it, or
    // null once it is deleted (GUI thread).
    uint64_t GetKey() const { return m_Key; }
    static tbRdmDevice* FindByKey(uint64_t key);
    // The devices of the pool, oldest first, found through the keys rather
    // than by filtering every object of the show.
    static std::vector<tbRdmDevice*> GetDevicesIn(pqPool* pool);
    // A root device makes at most this many sub-devices.
    static constexpr uint32_t ms_MaxSubDevices = 512;

    // ------------------------------------------------ edits to SET requests
    // A row the user edited in the grid (its lookup name).
    void OnPropertyChanged(const wxString& name) override;
    // The SET of one PID from a profile's text; true when one was due.
    bool QueueSetFromText(uint16_t pid, const wxString& text);
    // Checks one field of a manufacturer-specific PID's SET and writes it at
    // byte index of the buffer, within the entry's PDL; length becomes the
    // bytes used up to the field's end. False after a message when refused.
    static bool SetManufacturerPidValue(const tbRdmManufacturerSpecificPid* entry, const wxString& text, int index,
                                        uint8_t* buffer, uint32_t& length, uint32_t dataType);

    // ------------------------------------------------ commands
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;
    // Discovery on every native node of the pool: full or additional; with
    // flush every device goes first, then every model record.
    static void RunDiscovery(bool full, bool flush);
    // Re-reads the selected devices (all when none is selected).
    static void RefreshProperties();
    // Devices whose presence ran out leave their lists and the pool.
    static void RemoveLostDevices();
    // GET STATUS_MESSAGES (advisory and worse) of every device, or of this
    // one, whose record lists it, while Online.
    static void GetAllStatusMessages();
    void QueueGetStatusMessages();
    // One GET IDENTIFY_DEVICE per interval, each after the last was
    // answered; fails (a log row) when an answer takes the interval. -1
    // stops it.
    void StartConnectionTest(int intervalMs);
    void StopConnectionTest();

    // ------------------------------------------------ state a tick reads
    // Side by side, right after the base, so that the tick of an idle
    // device reads one or two cache lines of it.
private:
    // Written under m_RequestLock; the tick reads them without it to pass
    // an idle device by (only the GUI thread makes the state idle or the
    // queue longer).
    std::atomic<int32_t> m_RequestState{tbRDM_REQUEST_IDLE};
    std::atomic<uint32_t> m_RequestCount{0};
    // The "Status" value last shown, so that a steady state writes no row.
    int32_t m_StatusShown = tbRDM_STATE_OFFLINE;

public:
    int32_t m_State = tbRDM_STATE_ONLINE;
    int32_t m_PresenceCountdown = ms_PresenceTime;
    // Beside the presence: a port's device list reads both of every device
    // it lists.
    tbRdmLibDevice* m_LibDevice = nullptr;   // not owned
    int32_t m_TickAccumulator = 0;
    int32_t m_ReadStep = 1;
    int32_t m_AckTimerCount = 0;
    int32_t m_AckTimerDelay = 0;
    int32_t m_IdentifyOffTimer = 0;
    int32_t m_IdentifyBlink = -1;
    int32_t m_TestRunning = 0;
    bool m_PropertiesChanged = false;
    bool m_FullRead = false;
    bool m_ViaArtNet = false;
    bool m_HasStatus = false;      // a status message is kept (see the reported values)
    uint8_t m_StatusType = 0;
    tbNetworkItem* m_NetworkItem = nullptr;  // not owned
    tbBasePortProperty* m_Port = nullptr;    // not owned

    // ------------------------------------------------ properties
    pqCategoryProperty m_GenericCategory;
    pqStringProperty m_UidText;
    pqStringProperty m_ManufacturerText;
    pqStringProperty m_TypeText;
    pqStringProperty m_LabelText;
    pqStringProperty m_VersionText;
    pqStringProperty m_ProductCategoryText;
    pqStringProperty m_Description;
    pqUIntProperty m_SubdeviceCountRow;
    pqBoolProperty m_IsSubDeviceRow;
    pqStringProperty m_IpAddressText;
    pqEditEnumProperty m_StatusRow;
    pqCategoryProperty m_InfoCategory;
    pqStringProperty m_NodeText;
    pqStringProperty m_PortText;
    pqUIntProperty m_AddressRow;
    pqUIntProperty m_DmxBlockAddressRow;
    pqUIntProperty m_DmxBlockFootprintRow;
    pqEnumProperty m_ModeRow;
    pqUIntProperty m_FootprintRow;
    tbSensorProperty m_Sensors;
    pqBoolProperty m_PowerOnSelfTestRow;
    pqUIntProperty m_FixtureIdRow;
    pqEnumProperty m_IdentifyModeRow;
    pqCategoryProperty m_ConfigurationCategory;
    pqBoolProperty m_PanInvertRow;
    pqBoolProperty m_TiltInvertRow;
    pqBoolProperty m_PanTiltSwapRow;
    pqEnumProperty m_DimmerCurveRow;
    pqCategoryProperty m_DisplayCategory;
    pqEnumProperty m_DisplayInvertRow;
    pqEditEnumProperty m_DisplayLevelRow;
    pqCategoryProperty m_LampCategory;
    pqEnumProperty m_LampStateRow;
    pqEnumProperty m_LampOnModeRow;

    // ------------------------------------------------ identity and links
    uint8_t m_Uid[6] = {};           // wire order
    uint64_t m_UidNumber = 0;        // manufacturer ID in bits 47-32
    uint32_t m_SubDevice = 0;
    bool m_IsSubDevice = false;
    wxString m_RootUidText;
    // A sub-device's root, by its key (0: none); the root may go first.
    uint64_t m_RootKey = 0;
    uint32_t m_PortByte = 0;
    // Net and Sub-Net/Universe of the ArtTodData that listed the device.
    uint16_t m_ArtNetAddress = 0;
    // Not owned; written only through SetMatchedFixture. The fixture need
    // not name this device back (a later match may have moved it).
    tbFixture* m_MatchedFixture = nullptr;

    // ------------------------------------------------ connection test
    // The ones PopRequest updates are guarded by m_RequestLock.
    int32_t m_TestInterval = 0;
    int32_t m_TestSinceSend = 0;
    int32_t m_TestWait = -1;
    int32_t m_TestSent = 0;
    int32_t m_TestReceived = 0;
    int32_t m_TestElapsed = 0;
    bool m_TestPending = false;

    // ------------------------------------------------ reported values
    int32_t m_DeviceHours = -1;
    int32_t m_PowerCycles = -1;
    int32_t m_LockState = -1;
    int32_t m_LampState = -1;
    int32_t m_LampHours = -1;
    int32_t m_LampOnMode = -1;
    int32_t m_LampStrikes = -1;
    int32_t m_DisplayLevel = -1;
    int32_t m_DisplayInvert = -1;
    int32_t m_PanInvert = -1;
    int32_t m_TiltInvert = -1;
    int32_t m_PanTiltSwap = -1;
    int32_t m_Clock[6] = {-1, -1, -1, -1, -1, -1};
    uint16_t m_StatusMessageId = 0;
    uint16_t m_StatusData1 = 0;
    uint16_t m_StatusData2 = 0;
    char m_StatusText[33] = {};
    uint16_t m_ProtocolVersion = 0;
    uint16_t m_ModelId = 0;
    uint16_t m_ProductCategory = 0;
    uint32_t m_SoftwareVersionId = 0;
    uint16_t m_Footprint = 0;
    uint8_t m_CurrentPersonality = 0;
    uint8_t m_PersonalityCount = 0;
    uint16_t m_StartAddress = 0;
    uint16_t m_SubDeviceCount = 0;
    uint8_t m_SensorCount = 0;
    wxArrayInt m_ManufacturerPids;
    wxArrayString m_ManufacturerPidValues;
    wxArrayString m_ManufacturerPidTexts;

private:
    // The connection test's step (the timer runs it while the test runs).
    void ConnectionTestStep(int elapsedMs);
    // The per-PID handling of an acknowledged GET answer (pdl: the bytes of
    // parameter data there are); false when the answer ends without the
    // common ending.
    bool ApplyGetAnswer(const uint8_t* message, uint32_t pdl);
    void ApplyDeviceInfo(const uint8_t* data);
    void ApplySupportedParameters(const uint8_t* data, uint32_t pdl);
    void ApplyParameterDescription(const uint8_t* data, uint32_t pdl);
    void ApplyPersonalityDescription(const uint8_t* data, uint32_t pdl);
    bool ApplyStatusMessages(const uint8_t* message, const uint8_t* data, uint32_t pdl);
    // Makes the sub-devices 1 to count (at most ms_MaxSubDevices) that the
    // root does not have yet, by their whole key; those of an earlier
    // object of this root are taken over.
    void MakeSubDevices(uint32_t count);
    // A sub-device is heard through its root: the root's listings and
    // answers keep it present as long as the root is.
    void FollowRoot();
    // ACK_TIMER of a GET or SET answer.
    void ScheduleQueuedMessagePoll(const uint8_t* data);
    // The NACK line of the answer.
    static wxString NackText(uint16_t reason, bool wrongPin);
    // Appends a record while Online (or a pause in any state).
    bool QueueRequest(uint8_t commandClass, uint16_t pid, const uint8_t* data, uint32_t length);
    bool IsOnline() const { return m_State == tbRDM_STATE_ONLINE; }
    void PresenceTick();
    // The hand-over of a ready request to the port or network item.
    void HandOver(int elapsedMs);
    // Leaves the node and port (or the network item) and the model record.
    void DetachLinks();

    uint64_t m_Key = 0;
    std::vector<tbFixture*> m_FixturesNamingThis;
    mutable std::mutex m_RequestLock;
    tbRdmPacketList m_Requests;
    int32_t m_ResponseWait = 0;
    uint8_t m_OutstandingRequest[tbRDM_PACKET_SIZE] = {};

    friend class tbBasePortProperty;
    friend class tbNetworkItem;
    friend class tbRVTNode;
};

