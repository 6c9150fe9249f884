#pragma once
// A DMX512 universe of the show: a protocol type (0 sACN, 1 Art-Net,
// 2 Orbalis) and a number, the 512 levels the program sets on it, what the
// network sends for it (one record per sender, a ring log of frames) and the
// monitoring of those senders.
//
// Threads: properties, users, program-set levels and the monitoring step
// belong to the GUI thread. The receive threads call SelectSender and the
// On...Frame entries. Everything the two sides share (sender records, the
// current sender, the frame log, activity marks, frame counters) is guarded
// by GetLock(); a GUI reader that holds a sender or a log frame holds the lock
// while it reads. Only the GUI thread frees sender records and logs, so a
// pointer taken under the lock stays valid on the GUI thread until the next
// monitoring step, RemoveSender or log allocation.
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <wx/event.h>
#include <wx/font.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class pqPool;
class tbNetworkItem;
class tbSingleTypeList;
class wxImageList;
class wxXmlNode;

wxDECLARE_EVENT(tbEVT_UNIVERSE_USERS_CHANGED, wxCommandEvent);

enum tbUniverseType : int
{
    tbUNIVERSE_NONE = -1,
    tbUNIVERSE_SACN = 0,
    tbUNIVERSE_ARTNET = 1,
    tbUNIVERSE_ORBALIS = 2,
};

enum tbUniverseState : uint32_t
{
    tbUNIVERSE_STATE_NONE = 0,
    tbUNIVERSE_STATE_LOST = 1,
    tbUNIVERSE_STATE_RECEIVING = 2,
    tbUNIVERSE_STATE_MULTIPLE = 3,
    tbUNIVERSE_STATE_COUNT_DIFFERS = 4,
};

// One address that sends a universe.
struct tbUniverseSender
{
    tbNetworkItem* m_NetworkItem = nullptr;  // not owned
    uint32_t m_Countdown = 7;                // monitoring steps left to live
    uint32_t m_IPv4 = 0;                     // first octet in the high byte
    // The receive side's word of the last sender address it selected for
    // this universe; zeroed when the record goes, so the next frame selects
    // again.
    std::atomic<uint32_t>* m_CacheWord = nullptr;
    // The sender's last frame, zero-padded. While the sender is the only one
    // its frames are the universe's last received levels and are not copied
    // here (m_LevelsInLog); read them through tbUniverse::GetSenderLevels.
    uint8_t m_Levels[512] = {};
    int32_t m_Priority = -1;  // sACN priority; -1 Art-Net, Orbalis; 0 port status
    bool m_LevelsInLog = false;
};

// New records go to the front.
typedef std::vector<std::unique_ptr<tbUniverseSender>> tbUniverseSenderList;

// Sender records one universe keeps; a further address is refused (and
// counted) until a record goes at a monitoring step.
constexpr size_t tbMAX_UNIVERSE_SENDERS = 64;

// The record in which a universe hands its program-set levels to a native node.
struct tbUniverseOutput
{
    uint32_t m_UniverseId = 0;
    uint32_t m_UniverseType = 0;
    uint8_t m_Set[512] = {};
    uint8_t m_Levels[512] = {};
};

// A text with a universe type and ID, to reach the name operations.
struct tbUniverseRef
{
    wxString m_Text;
    uint32_t m_Type = 0;
    uint32_t m_Id = 0;
    wxString GetDefaultName() const;
};

// A property whose value goes into the RVT-Net universe list (a universe's
// name, list colour, ID and type). Every write, however it comes (setter,
// grid, undo, file, copy), counts in ms_Writes, so a list kept from an earlier
// send is known to stand without reading every universe again.
struct tbUniverseListFields
{
    static inline std::atomic<unsigned long> ms_Writes{0};
    static void Written() { ms_Writes.fetch_add(1, std::memory_order_relaxed); }
    static unsigned long Writes() { return ms_Writes.load(std::memory_order_relaxed); }
};

template <class Base>
class tbListedProperty : public Base
{
public:
    using Base::Base;

    template <class... A>
    decltype(auto) Init(A&&... a)
    {
        tbUniverseListFields::Written();
        return Base::Init(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) SetValue(A&&... a)
    {
        tbUniverseListFields::Written();
        return Base::SetValue(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) SetColour(A&&... a)
    {
        tbUniverseListFields::Written();
        return Base::SetColour(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) SetRange(A&&... a)
    {
        tbUniverseListFields::Written();
        return Base::SetRange(std::forward<A>(a)...);
    }
    tbListedProperty& operator=(const Base& other)
    {
        tbUniverseListFields::Written();
        Base::operator=(other);
        return *this;
    }
    tbListedProperty& operator=(const tbListedProperty& other) { return *this = static_cast<const Base&>(other); }

    bool LoadFromXml(wxXmlNode* element) override
    {
        tbUniverseListFields::Written();
        return Base::LoadFromXml(element);
    }
    bool LoadValueFromXml(wxXmlNode* element) override
    {
        tbUniverseListFields::Written();
        return Base::LoadValueFromXml(element);
    }
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override
    {
        tbUniverseListFields::Written();
        return Base::SetValueFromGrid(row, previous);
    }
    void RestoreUndoState(void* saved) override
    {
        tbUniverseListFields::Written();
        Base::RestoreUndoState(saved);
    }
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override
    {
        tbUniverseListFields::Written();
        Base::SetValueFromVariant(value, childIndex);
    }
    void MergeGridValue(wxPGProperty* row) override
    {
        tbUniverseListFields::Written();
        Base::MergeGridValue(row);
    }
    bool OnGridButton(wxPropertyGrid* grid, wxWindow* editor, wxEvent& event) override
    {
        tbUniverseListFields::Written();
        return Base::OnGridButton(grid, editor, event);
    }
};

class tbUniverse : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbUniverse);

public:
    static const uint32_t kFrameSize = 516;      // clock ms (u32) + 512 levels
    static const uint32_t kFramesPerSecond = 44;  // frames of log per second of log time

    tbUniverse();
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes);
    // The detached form (detached true): no owner window, no user pool, the
    // private flag set; the receive threads are not told when it goes.
    explicit tbUniverse(bool detached);
    ~tbUniverse() override;

    // ------------------------------------------------------------ registry
    static tbUniverse* FindOrCreate(int id, int type);
    static tbUniverse* FindInPool(int id, int type);
    static tbUniverse* FindInList(pqObjectWithPropertiesPool& list, int type, int id);
    static tbUniverse* FindByText(pqObjectWithPropertiesPool& list, const wxString& text);
    // FindInList over g_UniverseList's list (held under its lock by the
    // caller). Inside an open (see LookupScope) a hash index over the list
    // answers on the GUI thread instead of a walk per patch.
    static tbUniverse* FindListed(int type, int id);
    // While one lives (nested ones count), FindListed keeps its index: an
    // open makes universes and patches thousands of fixtures to them. The
    // index is made again whenever the list changes or a universe tells of a
    // change (an edit of its type or ID), an answer is checked against the
    // universe's own key, and a key it does not know is looked for by a walk.
    class LookupScope
    {
    public:
        LookupScope();
        ~LookupScope();
        LookupScope(const LookupScope&) = delete;
        LookupScope& operator=(const LookupScope&) = delete;
    };
    static bool IsValidUniverse(int id, int type);
    bool ApplyIdRange();
    // Queues the pool's notice of a universe added under that key.
    static void AnnounceLater(int id, int type);
    // The "Universes" section of the show file: reads every "Universe" child
    // into the pool (g_Pool unless given; out-of-range IDs and unknown types
    // dropped) and rebuilds g_UniverseList.
    static void LoadUniverses(wxXmlNode* element, pqPool* pool = nullptr);
    // Writes every universe of the list into the section element, in list order.
    static void SaveUniverses(wxXmlNode* element, pqObjectWithPropertiesPool& universes);

    // Universes added several at a time: count copies of the template's
    // properties, named after it with a suffix by the enumerate style (0 " 1",
    // " 2" ...; else " A" ... " Z", " AA" ... " ZZ", " AAA" ...), IDs template ID + i, colours by
    // index. A copy whose ID its type's range refuses is not made. Nothing is
    // placed or added to a pool here.
    static std::vector<tbUniverse*> MakeCopies(tbUniverse* templ, int count, int enumerateStyle);

    // --------------------------------------------------------------- users
    static bool AddUserToUniverse(pqObjectWithProperties* object, int id, int type);
    static void RemoveUserFromUniverse(pqObjectWithProperties* object, int id, int type);
    void AddUser(pqObjectWithProperties* object, bool notify);
    void RemoveUser(pqObjectWithProperties* object, bool notify);
    pqPool* GetUsers() const { return m_Users; }

    // --------------------------------------------------------------- texts
    wxString GetKey() const;
    wxString GetShortName() const;
    static wxString MakeDefaultName(int type, int id);
    static wxString FormatId(int type, int id);
    static wxString GetName(pqObjectWithPropertiesPool& list, int type, int id);
    static wxString GetDisplayName(pqObjectWithPropertiesPool& list, int type, int id);
    static wxString GetNameFromText(pqObjectWithPropertiesPool& list, const wxString& text);
    static bool ParseUniverseText(wxString text, int& type, int& id);
    static bool ParseUniverse(const wxString& text, int& type, int& id);
    static uint32_t MakeDeviceUniverseCode(int id, int type);
    uint32_t GetDeviceUniverseCode() const;
    static wxColour GetColourByIndex(int index);

    int GetId() const { return (int)m_Id.GetValue(); }
    int GetType() const { return m_UniverseType.GetValue(); }
    wxString GetUniverseName() const { return m_Name.GetValue(); }

    // ----------------------------------------------- program-set levels
    // -1 releases the channel; other values outside 0..255 change nothing.
    // Inline: the fixture tick writes every fading level through it.
    void SetChannel(int index, int value)
    {
        if (index < 0 || index > 511)
            return;
        if (value == -1)
        {
            m_Set[index] = 0;
            m_Levels[index] = 0;
        }
        else if (value >= 0 && value <= 255)
        {
            m_Set[index] = 1;
            m_Levels[index] = (uint8_t)value;
        }
        else
            return;
        m_LevelsWritten = true;
        // The next tick hands the levels on.
        WakeTick();
    }
    int GetChannel(int index) const;
    int GetLevel(int index);
    int GetMergedLevel(int address);
    int GetReceivedLevel(int address);
    int GetSenderLevel(int address);
    bool HasChangedSince(const uint8_t* levels, const uint8_t* flags);
    int GetNextFreeAddress(pqObjectWithProperties* leaveOut);
    void ExecuteCommand(const wxString& command);
    void OnPortStatus(uint32_t address, const uint8_t* levels, const uint8_t* mask);
    // The patch check's scratch text of one channel (0 to 511); made on first use.
    wxString& ChannelText(int index);
    void ClearChannelTexts();

    // ------------------------------------------- reception (receive threads)
    void SelectSender(uint32_t address, std::atomic<uint32_t>* cacheWord);
    // The ArtDmx packet as received: its length bounds the data read.
    void OnArtDmx(const uint8_t* packet, uint32_t packetLength, uint32_t address);
    void OnSacnFrame(uint32_t address, int32_t priority, const uint8_t* data, uint32_t length);
    void OnOrbalisFrame(uint32_t address, const uint8_t* data, uint32_t length);
    // An sACN packet with the Stream_Terminated option: the source ends now.
    void OnSacnTerminated(uint32_t address);
    void OnFrame(const uint8_t* data, uint32_t length, uint32_t address, uint32_t countdown, int32_t priority);

    // ------------------------------------------------ reception (GUI thread)
    void RemoveSender(uint32_t address);
    // The records that name the item forget it (those of keepAddress stay
    // when it is not 0) and show their address instead: the item goes, or
    // was found again at keepAddress.
    void ForgetNetworkItem(const tbNetworkItem* item, uint32_t keepAddress = 0);
    // The same on every universe of g_Pool.
    static void ForgetNetworkItemEverywhere(const tbNetworkItem* item, uint32_t keepAddress = 0);
    // The universes the pool holds (GUI thread), in no particular order;
    // costs the count of universes alive, not of the pool's objects.
    static std::vector<tbUniverse*> AllInPool(const pqPool* pool);
    // Those of them that hold at least one sender record: what an item that
    // goes must ask, without a lookup per universe in a quiet show.
    static std::vector<tbUniverse*> WithSendersInPool(const pqPool* pool);
    // Under GetLock(): the record whose data the universe shows, or null.
    const tbUniverseSender* GetCurrentSender() const;
    const tbUniverseSenderList& GetSenders() const { return m_Senders; }  // under GetLock()
    // Under GetLock(): the last levels of a record of this universe.
    const uint8_t* GetSenderLevels(const tbUniverseSender* sender) const;
    size_t GetSenderCount();
    // Addresses refused because the universe held its most senders.
    uint32_t GetRefusedSenderCount();
    wxString GetSenderText();
    bool HasEqualPriorities();
    void UpdateInfo();
    // Under GetLock(): the frame the given steps before the frame just before
    // the base index, or null.
    const uint8_t* GetLogFrame(uint32_t stepsBack, uint32_t baseIndex) const;
    uint32_t GetLogFrameCount() const { return m_LogFrames; }  // under GetLock()
    uint32_t GetLogFillCount() const { return m_LogFill; }     // under GetLock()
    uint32_t GetLogWriteIndex() const { return m_LogWrite; }   // under GetLock()
    bool HasLog() const { return m_Log != nullptr; }            // under GetLock()
    // Makes the log now (a view shows it) unless it exists.
    void EnsureLog();
    // Makes the log again at the size the logging properties give, when one exists.
    void AllocateLog();
    void ResetActivity();
    void SetActivityEnabled(bool on) { m_ActivityOn.store(on); }
    const uint8_t* GetActivity() const { return m_Activity; }  // under GetLock()
    uint32_t GetState() const { return m_State; }
    // GUI thread: the monitoring runs again to confirm or correct it.
    void SetState(uint32_t state)
    {
        m_State = state;
        WakeMonitor();
    }
    uint32_t GetFramesPerSecond() const { return m_FramesPerSecond; }
    std::mutex& GetLock() const { return m_Lock; }

    // ------------------------------ on the plan, in lists, menus and print
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom) override;
    void GetCellInfo(const wxString& name, wxListItem& cell) override;
    // The four list icons of the monitoring states (grey, green, amber, red).
    static void AddStateIcons(wxImageList& images);
    // The list icon of a monitoring state.
    static int GetStateIcon(uint32_t state);
    wxArrayString GetSortKeys() override;
    wxString GetHtmlHeader() override;
    wxString GetHtmlRow() override;
    wxString GetHtmlFooter() override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;
    // Any of the 512 channels set by the program.
    bool HasSetChannels() const;

    // ---------------------------------------------- pqObjectWithProperties
    wxString GetDisplayText(const wxString& name) override;
    void OnPropertyChanged(const wxString& name) override;
    void OnTimer(int elapsedMs) override;
    // Levels to hand on, or senders to monitor: a universe that heard nobody
    // and has nothing to send is left out of the main timer's walk.
    bool NeedsTick() const override { return m_LevelsWritten || !m_MonitorIdle; }
    // GUI thread (the main timer): the universes that a receive thread gave
    // a new sender since the last call, still alive, are monitored again.
    static void WakeHeardUniverses();
    // Whether a receive thread heard a universe that WakeHeardUniverses has
    // not woken yet.
    static bool HeardPending();
    // GUI thread: while set, the first universe heard asks the GUI thread to
    // wake the resting main timer (tbWakeMainTimer); one ask clears it.
    static void WakeTimerWhenHeard(bool wake);
    // A change of the type or the ID (a grid edit, an undo) moves the
    // universe's place on the receive side before anyone is told.
    void NotifyListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                         const wxString& text = wxEmptyString) override;
    void PostToListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                         const wxString& text = wxEmptyString) override;
    // GUI thread: when the type or the ID differ from those the receive
    // tables and the sACN group membership were made for, the universe
    // leaves every receive table and the old group once, and joins the
    // group of its new ID when it is sACN.
    void SyncReceiveKey();
    // The sACN universe whose multicast group this universe holds; 0 none.
    int GetJoinedGroup() const { return m_JoinedGroup; }
    // The patches of the fixtures among the users follow this universe: to
    // its new type and ID when those change, off it (the address kept) when
    // it is deleted, unless another universe still stands under the key
    // they name. So the show reopens as it runs: a patch would make its
    // universe again from the file. Node ports keep their numbers (they are
    // their devices' settings): the universe they name is made again.
    void PatchesFollowKey(int oldType, int oldId);
    void ReleasePatches();
    // A node port that still names the key makes the universe again, once
    // the event that deleted or renumbered this one is done.
    void MakeAgainForPorts(int type, int id);

    // Properties, in their order.
    pqCategoryProperty m_Generic;
    tbListedProperty<pqUIntProperty> m_Id;
    tbListedProperty<pqStringProperty> m_Name;
    tbListedProperty<pqEnumProperty> m_UniverseType;
    pqStringProperty m_Location;
    pqStringProperty m_Sender;
    pqStringProperty m_Info;
    pqStringProperty m_Description;
    tbListedProperty<pqColorProperty> m_UniverseColour;
    pqCategoryProperty m_PlanView;
    pqColorProperty m_Colour;
    pqCategoryProperty m_Logging;
    pqBoolProperty m_EnableLogging;
    pqUIntProperty m_MinimumLogTime;
    pqCategoryProperty m_MultipleSenders;
    pqUIntProperty m_ExpectedSenders;

    uint8_t m_Private = 0;
    uint8_t m_Detached = 0;
    uint8_t m_ArtNetHexSnapshot = 1;
    // A port's monitor universe: the primary, secondary, tertiary and
    // control senders of the node's last port-status packet (IPv4, first
    // octet high).
    uint32_t m_PortSenders[4] = {};
    // The bold font the universe draws with.
    const wxFont& GetFont();
    wxFont m_Font;

private:
    void Build(bool detached);
    void SetDisplayBase();
    void SetSacnRowsHidden(bool hidden);
    uint32_t WantedLogFrames() const;
    // Under the lock.
    const uint8_t* LastReceivedLocked() const;
    tbUniverseSender* FindSenderLocked(uint32_t address) const;
    wxString SenderTextLocked() const;
    bool HasEqualPrioritiesLocked() const;
    void InstallLogLocked(uint8_t* log, uint32_t frames);
    void MonitorStep();
    void OutputStep();
    // GUI thread: monitoring steps run again, the first a full second on.
    void WakeMonitor();
    // Any thread: WakeHeardUniverses wakes this universe.
    void AskForWake();
    void DetachFromReceiveThreads();
    void OnFrameLocked(const uint8_t* data, uint32_t length, uint32_t address, uint32_t countdown, int32_t priority);

    pqPool* m_Users = nullptr;
    // Told when a user is deleted, so no dead object stays among the users;
    // the map finds the user by the identity that its deletion event carries.
    // Every other notice of a user (a fixture's status, changed by a scene
    // for thousands of fixtures at once) is dropped without the toolkit's
    // dispatch, which would cost more than the change itself.
    class UserWatch : public wxEvtHandler
    {
    public:
        bool ProcessEvent(wxEvent& event) override
        {
            if (m_Universe && event.GetEventType() == pqEVT_OBJECT_DELETED)
                m_Universe->OnUserDeleted(static_cast<wxCommandEvent&>(event));
            return true;
        }
        tbUniverse* m_Universe = nullptr;
    };
    UserWatch m_UserWatch;
    std::unordered_map<const wxObject*, pqObjectWithProperties*> m_UserKeys;
    void OnUserDeleted(wxCommandEvent& event);

    // The key the receive side knows this universe by (GUI thread).
    int m_ReceiveType = tbUNIVERSE_NONE;
    int m_ReceiveId = -1;
    int m_JoinedGroup = 0;

    // Program-set levels (GUI thread).
    uint8_t m_Levels[512] = {};
    uint8_t m_LastSentLevels[512] = {};
    uint8_t m_Set[512] = {};
    uint8_t m_LastSentSet[512] = {};
    // A level was written since the last output step: only then are the
    // levels compared with those sent (a big show's idle tick would read
    // every universe's 2 KiB otherwise).
    bool m_LevelsWritten = false;
    std::unique_ptr<wxString[]> m_ChannelTexts;

    // Shared with the receive threads: under m_Lock. What storing a frame
    // touches comes first, so that it lies on one or two cache lines.
    mutable std::mutex m_Lock;
    tbUniverseSender* m_Current = nullptr;
    uint32_t m_CurrentAddress = 0;  // the current sender's address, 0 none
    uint32_t m_LogFrames = 1;
    uint8_t* m_Log = nullptr;
    uint32_t m_LogFill = 0;
    uint32_t m_LogWrite = 0;
    uint32_t m_LogNewest = 0;  // the frame that holds the last received levels
    uint32_t m_LastFrameLength = 0;
    uint32_t m_FrameCounter = 0;
    uint32_t m_LogWanted = 1;  // frames a log made now gets
    std::atomic<bool> m_ActivityOn{false};
    tbUniverseSenderList m_Senders;
    uint32_t m_RefusedSenders = 0;
    // Whether m_Senders holds a record (under m_Lock); the universes that do
    // are filed for WithSendersInPool.
    bool m_HasSenders = false;
    void SendersChangedLocked();
    uint8_t m_Activity[512] = {};
    uint8_t m_Previous[512] = {};

    // Monitoring (GUI thread).
    uint32_t m_State = tbUNIVERSE_STATE_NONE;
    uint32_t m_MonitorAccumulator = 0;
    uint32_t m_FramesPerSecond = 0;
    uint32_t m_ClockAtLastStep = 0;
    // The last monitoring step found no sender and nothing to change: the
    // steps stop until a sender is heard or the state is set.
    bool m_MonitorIdle = false;
    // Queued for WakeHeardUniverses (set by any thread, under the live lock
    // or by the queueing thread).
    std::atomic<bool> m_WakeAsked{false};
};
