#pragma once
// The common base of every DMX port of a native node or switch: identity on
// the node, the four take-over layers and their merged state, the universe
// code of the RVT-Net records, the universe rows' helpers, the per-channel
// table packing (channel modes, flex setting, softpatch pages), the port's
// private monitor universe, the line status of the keep-alive reply and the
// user registration of the universes the port names.
//
// Threads: everything runs on the GUI thread except CanTakeOver,
// HasTakeOverChannels, IsTakeOverChanged, FillTakeOverFrame and ServiceRdm,
// which the take-over thread calls. The layers, the merged and the last-sent
// state are relaxed atomic words of eight channel bytes (or 64 mask bits):
// only the GUI thread writes the layers and only the take-over thread writes
// the merged and last-sent state, so no lock is needed and a frame may carry
// a level one update old, which the next change check sends.
#include "Library/PropertyGridBaseClasses/MultiProperty.h"
#include "common/RDM/RdmDeviceList.h"

#include <wx/string.h>
#include <wx/thread.h>
#include <wx/weakref.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class pqPool;
class pqObjectFifo;
class tbRVTNode;
class tbSoftpatchDialog;
class tbUniverse;
class wxPGChoices;
class wxPGProperty;
class wxXmlNode;
struct tbUniverseOutput;

// Port kinds (m_PortKind).
enum
{
    tbPORT_KIND_INPUT = 0,
    tbPORT_KIND_OUTPUT = 1,
    tbPORT_KIND_BIDIRECTIONAL = 2,
};

// Sizes of the RVT-Net records the base reads and writes.
enum
{
    tbTAKEOVER_FRAME_SIZE = 588,
    tbPORT_STATUS_SIZE = 602,
    tbSOFTPATCH_PAGE_SIZE = 522,
    tbCHANNEL_MODES_END = 156,  // bytes 28-155 of the configuration record
    tbFLEX_SETTING_END = 26,    // bytes 24-25
};

// The softpatch editor variants a port's grid button opens.
enum tbSoftpatchEditorKind
{
    tbSOFTPATCH_EDITOR_DUAL_CUSTOM,  // two offsets and the merge table
    tbSOFTPATCH_EDITOR_DUAL,         // primary, secondary and merge tables
    tbSOFTPATCH_EDITOR_FLEX,         // as dual, with the flex setting
    tbSOFTPATCH_EDITOR_TRIPLE,       // primary, secondary, tertiary and merge tables
};

// What the softpatch editor edits of a port; every pointer names a field of
// the port itself (tables of 512 entries). Null where the variant has none.
struct tbSoftpatchEditorFields
{
    uint32_t* primary = nullptr;
    uint32_t* secondary = nullptr;
    uint32_t* tertiary = nullptr;
    uint32_t* merge = nullptr;
    int32_t* primaryOffset = nullptr;
    int32_t* secondaryOffset = nullptr;
    int32_t* flexMode = nullptr;
    int32_t* flexNumber = nullptr;  // the flex universe moves the port's registration
    int32_t* flexKind = nullptr;
    int32_t* flexChannel = nullptr;
    // The source universes that label the editor's columns (-1 none).
    int sourceNumber[3] = {-1, -1, -1};
    int sourceKind[3] = {-1, -1, -1};
};

// A port's take-over layers 0-3 (words of eight channels' levels or 64
// channels' mask bits, each byte in memory order channel by channel) and one
// bit per group of eight channels a layer write touched since the take-over
// side last took the bits (only those groups merge again). Kept apart from
// the port, the blocks of all ports side by side: a universe tick writes a
// layer of thousands of ports, and in the ports themselves (some kilobytes
// each, with their tables) every layer lay on a page of its own, so the
// tick waited on a page walk per port. Each layer's mask and levels are
// nine whole cache lines; the dirty bits sit on the line before layer 0.
struct alignas(64) tbTakeOverLayers
{
    struct alignas(64) Layer
    {
        std::atomic<uint64_t> m_Mask[8];
        std::atomic<uint64_t> m_Values[64];
    };
    std::atomic<uint64_t> m_DirtyGroups{~(uint64_t)0};
    Layer m_Layer[4];

    tbTakeOverLayers();
    static tbTakeOverLayers* Allocate();
    static void Free(tbTakeOverLayers* layers);
};

class tbBasePortProperty : public pqMultiProperty
{
public:
    tbBasePortProperty();
    tbBasePortProperty(pqObjectWithProperties* owner, uint8_t takeOverAllowed, uint32_t portIndex);
    ~tbBasePortProperty() override;

    wxVariant GetValueAsVariant() const override { return wxVariant(); }

    // ------------------------------------------------- the port kinds' hooks
    // A reported port configuration record (opcode 0x0030) against the
    // settings; false on the first difference (the output kinds set the
    // mismatch text first). skip leaves the part out the kind names.
    virtual bool CompareDeviceConfig(const uint8_t* record, int32_t length, bool skip);
    virtual void ApplyDeviceConfig(const uint8_t* record, int32_t length);
    // Fills the configuration packet; its length, 0 for none.
    virtual uint32_t BuildDeviceConfig(int32_t portIndex, uint8_t* packet);
    virtual bool UsesSoftpatch() const { return false; }
    virtual bool CanTakeOver() const { return m_TakeOverAllowed; }
    // Writes the merged values and mask into frame bytes 12-587 and takes
    // them as sent (the base writes nothing).
    virtual void FillTakeOverFrame(uint8_t* frame);
    virtual void MergeUniverseDmx(const tbUniverseOutput& output);
    // What MergeUniverseDmx of (number, kind) does, for the routing index
    // to do it without reading the port's settings every tick: nothing,
    // the universe's levels into one whole layer, or the port's own merge
    // (which reads its settings). m_Fields tells the index what to fetch
    // ahead of the port's own merge; m_Layer is the layer the merge fills
    // (-1 none). Good while the routing settings revision stays
    // the same (the index is rebuilt when it changes).
    enum MergeAction
    {
        tbMERGE_BY_PORT = 0,
        tbMERGE_NOTHING = 1,
        tbMERGE_WHOLE_LAYER = 2,
    };
    struct MergeHint
    {
        const void* m_Fields = nullptr;
        int m_Layer = -1;
        MergeAction m_Action = tbMERGE_BY_PORT;
    };
    virtual MergeHint GetMergeHint(int number, int kind) const;
    // Asks the cache for the port's lines a merge with that hint reads
    // (PrefetchLayer: the lines of the layer it writes).
    void PrefetchMerge(const MergeHint& hint) const;
    // Every port kind calls this where it changes what GetMergeHint reads
    // (output mode, port type, take-over allowed): the routing index built
    // from the hints is then built again before its next use.
    static void RoutingSettingsChanged();
    static unsigned long GetRoutingSettingsRevision();
    // The softpatch tables (primary, secondary, tertiary, merge; 512 entries
    // each) to read; false for a kind that has none.
    virtual bool GetSoftpatchTables(const uint32_t* tables[4]) const
    {
        (void)tables;
        return false;
    }
    // The same to write into: a kind that makes its tables on demand makes
    // them first.
    virtual bool EditSoftpatchTables(uint32_t* tables[4])
    {
        (void)tables;
        return false;
    }
    virtual wxString GetExtraText() const { return wxString(); }
    virtual bool IsEnabled() const { return true; }
    virtual wxString GetPortString() const { return wxString(); }
    // Takes a compact port text (the kinds that have one).
    virtual void FromPortString(const wxString& text) { (void)text; }
    // A bidirectional port's type as a port kind (tbPORT_KIND_INPUT or
    // tbPORT_KIND_OUTPUT); -1 for any other type and the other kinds.
    virtual int GetBidirectionalType() const { return -1; }
    // 0 not used; 1 Normal input or resend; 2 Backup input; 3 single source;
    // 4 one of a merging output's sources.
    virtual uint32_t GetUniverseRole(uint32_t number, uint32_t kind) const;
    virtual tbUniverse* GetSourceUniverse(int source) const;
    virtual bool IsOutput() const { return false; }
    virtual wxString GetAlias() const { return wxString(); }
    // Takes the settings of a port of the same kind as its undo snapshot
    // carries them, but keeps what belongs to this port's place on its own
    // node: its name (its show-file element) and the node's softpatch
    // generation.
    void TakeSettingsOf(tbBasePortProperty& other);

    // ----------------------------------------------- universe device code
    // Writes the code big-endian into a two-byte record field. An Art-Net
    // number above 255 has no code: 0 (none) is written and logged.
    void MakeUniverseCode(uint8_t* field, int kind, int number) const;
    static uint16_t UniverseCode(int kind, int number);
    // A code in host order: 0 to 254 none (-1, -1); 255 to 511 Orbalis
    // (0x00FF is Orbalis 0); 512 to 767 Art-Net; 768 and above sACN.
    static void SplitUniverseCode(uint32_t code, int& kind, int& number);
    static bool MatchUniverseCode(uint32_t code, int kind, int number);

    // ---------------------------------------------- universe rows of the grid
    // Choice entries carry kind and number (MakeUniverseChoiceValue), so that
    // no universe reads as another; "- None" is -1.
    static int MakeUniverseChoiceValue(int kind, int number);
    static void SplitUniverseChoiceValue(int value, int& kind, int& number);
    static void BuildUniverseChoices(wxPGChoices& choices);
    static void SetUniverseChoiceValue(wxPGProperty* row, int number, int kind);
    static int FindChoiceIndex(int number, int kind, const wxPGChoices& choices);
    static void MergeUniverseGridValue(wxPGProperty* parent, uint32_t childIndex, int kind, int number);
    static wxString GetUniverseText(int number, int kind);
    static wxString GetUniverseName(int number, int kind);
    // The first element child of parent named as a port named portName is
    // saved; null when there is none.
    wxXmlNode* FindPortElement(wxXmlNode* parent, const wxString& portName) const;
    // Whether a port may name (number, kind): a universe of its type's range
    // that the record's code carries (Art-Net only to 255), or none (either
    // half -1, as a file may hold it).
    static bool IsPortUniverse(int number, int kind);
    // Takes a typed universe text into (number, kind), moving this port's
    // registration. An empty text gives none; a text that doesn't parse
    // leaves none. A universe no port may name is refused with a log line
    // and leaves the setting as it was (false).
    bool ResolveUniverseText(const wxString& text, int& number, int& kind);
    bool ReadUniverseFromGrid(wxPGProperty* row, int& number, int& kind);

    // -------------------------------------------- universe user registration
    // The node is a user of a universe while one of its ports names it. Each
    // port keeps what it registered; these move only this port's share.
    void RegisterUniverse(int number, int kind);
    void UnregisterUniverse(int number, int kind);
    // Sets (number, kind) to the new pair and moves the registration with it.
    void SetUniverse(int& number, int& kind, int newNumber, int newKind);
    void UnregisterAllUniverses();
    const std::vector<std::pair<int, int>>& GetRegisteredUniverses() const { return m_Registered; }
    // How many ports of the owner name (number, kind) (tests, diagnostics).
    static int CountRegistrations(const pqObjectWithProperties* owner, int number, int kind);
    // Makes the universe (number, kind) again, with its users, when a port
    // of a node of the pool still names it: a port is what its device is set
    // to, and reading it (from the show file or the device) makes the
    // universe anyway. Called after the universe was deleted or renumbered.
    static void MakeNamedUniverse(pqPool* pool, int number, int kind);
    // Changes with every change of any port's registrations: an index built
    // from them is good while it stays the same.
    static unsigned long GetRegistrationRevision();

    // ------------------------------------------------------------ show file
    wxXmlNode* WriteUniverseElement(int number, int kind, const wxString& name, wxXmlNode* parent) const;

    // ------------------------------------------------------------ node replies
    // A port-status packet (opcode 0x80): only whole (602 bytes) and only
    // while the port outputs.
    bool ReadPortStatus(const uint8_t* packet, uint32_t length, uint32_t sender);
    // The universe that a view of the port shows and its status replies
    // fill: private, never in the pool, owned by the port. Made at the first
    // call (a view or a reply), as most ports of a show never have either;
    // GUI thread.
    tbUniverse* GetMonitorUniverse();
    // The text to log for record i of a keep-alive reply (opcode 0x1F), empty
    // when nothing is to be logged; a record past the datagram is not read.
    wxString ReportLineStatus(const uint8_t* reply, uint32_t length, uint32_t record);

    // -------------------------------------------------------- take-over layers
    // channel 0-511, layer 0-3, value 0-255 sets, -1 (0xFFFFFFFF) clears.
    void SetTakeOverChannel(uint32_t channel, uint32_t value, uint32_t layer);
    // Every channel of a layer at once, as SetTakeOverChannel (c, set[c] ?
    // levels[c] : -1, layer) would for c from 0 to 511.
    void SetTakeOverLayer(uint32_t layer, const uint8_t* levels, const uint8_t* set);
    // The same on a port's layers as GetTakeOverLayers gave them, so that a
    // caller that kept them (the routing index) reads nothing of the port.
    static void SetTakeOverLayer(tbTakeOverLayers* layers, uint32_t layer, const uint8_t* levels, const uint8_t* set);
    static void PrefetchLayer(const tbTakeOverLayers* layers, int layer);
    tbTakeOverLayers* GetTakeOverLayers() const { return m_Layers; }
    // Tests: the widest store the layer write may use (0 word by word, 16,
    // 32, 64 bytes; what the processor lacks falls back to narrower), for
    // every port. Returns the width in use before.
    static int SetLayerStoreWidth(int bytes);
    void MergeTakeOverLayers();
    bool HasTakeOverChannels() const;
    bool IsTakeOverChanged();
    // The merged state into frame bytes 12-587 and into the last-sent state;
    // the port kinds that output call it from their FillTakeOverFrame.
    void WriteTakeOverFrame(uint8_t* frame);
    uint8_t GetLayerLevel(uint32_t layer, uint32_t channel) const;
    bool IsLayerChannelSet(uint32_t layer, uint32_t channel) const;
    uint8_t GetMergedLevel(uint32_t channel) const;
    bool IsMergedChannelSet(uint32_t channel) const;

    // ------------------------------------------------ per-channel table packing
    // record: the whole configuration record; length bounds what is read.
    static bool CompareChannelModes(const uint32_t* table, const uint8_t* record, uint32_t length);
    static void UnpackChannelModes(uint32_t* table, const uint8_t* record, uint32_t length);
    static void PackChannelModes(const uint32_t* table, uint8_t* record);
    static bool CompareFlexSetting(int32_t mode, uint32_t channel, const uint8_t* record, uint32_t length);
    static void UnpackFlexSetting(uint32_t& mode, uint32_t& channel, const uint8_t* record, uint32_t length);
    static void PackFlexSetting(uint32_t mode, uint32_t channel, uint8_t* record);
    // Softpatch pages (522-byte packets): pages 0-2 in generations 1 and 2,
    // 11-14 in generation 3. Another page, a short packet or a missing table
    // changes nothing and never compares equal.
    static bool IsValidSoftpatchPage(uint32_t page, uint32_t generation);
    // False, writing nothing, when the page could not be built.
    bool BuildSoftpatchPage(uint32_t page, uint8_t* packet, uint32_t generation);
    bool CompareSoftpatchPage(const uint8_t* packet, uint32_t length, uint32_t generation);
    void ApplySoftpatchPage(const uint8_t* packet, uint32_t length, uint32_t generation);
    static uint8_t GetSoftpatchByteV2(const uint32_t* primary, const uint32_t* secondary, uint32_t index);
    static void SetSoftpatchByteV2(uint32_t* primary, uint32_t* secondary, uint32_t index, uint8_t byte);
    static uint8_t GetSoftpatchByteV3(const uint32_t* primary, const uint32_t* secondary, const uint32_t* tertiary,
                                      const uint32_t* merge, uint32_t index);
    static void SetSoftpatchByteV3(uint32_t* primary, uint32_t* secondary, uint32_t* tertiary, uint32_t* merge,
                                   uint32_t index, uint8_t byte);

    // ------------------------------------------------------ softpatch editor
    // The grid buttons' editor on the port's own fields: closes the editor
    // that is open, opens the variant, labels its columns with the source
    // universes, opens one undo step holding the port's snapshot (when the
    // owner has an undo controller) and tells the owner. False when nothing
    // opened (fields missing for the variant).
    bool OpenSoftpatchEditor(wxWindow* parent, tbSoftpatchEditorKind kind, const wxString& title,
                             const tbSoftpatchEditorFields& fields);
    // Drops the open editor's pointers into the port and closes it; every
    // port kind calls it before its tables go.
    void CloseSoftpatchEditor();
    tbSoftpatchDialog* GetSoftpatchEditor() const { return m_SoftpatchEditor.get(); }

    // ------------------------------------------------------------- RDM
    // The per-port RDM transport: the devices found behind the port, the
    // devices with a request waiting, and one request out at a time, sent
    // through the node (opcode 0xB2), tried three times 200 ms apart, with
    // a hold-off after device lists and node errors. m_Lock guards the
    // queue, the lists and the outstanding request; the wait and hold-off
    // times are counted by the GUI thread alone.
    //
    // Take-over thread: the port's turn. True when a request went out (new
    // or again); the thread then sends no take-over frame for the port.
    virtual bool ServiceRdm();
    // GUI thread, from the node's tick: the wait and hold-off times run
    // while RDM is on for the program and for the port.
    void OnRdmTimer(int elapsedMs);
    // The node's RDM request packet (266 bytes) of the request under the
    // port byte, through the node the port reports to. Nothing while RDM is
    // off in the preferences.
    void SendRdmPacket(const uint8_t* request, uint8_t portByte);
    // GUI thread: the device into the device queue, under the port's lock
    // (waiting at most 50 ms); false when the lock or the queue refused.
    bool QueueRdmDevice(tbRdmDevice* device);
    // GUI thread: a device-list reply (opcode 0xB1) of the node: known UIDs
    // are refreshed, new ones become devices of the node and the pool.
    void UpdateRdmDevices(const uint8_t* packet, uint32_t length, tbRVTNode* node);
    // GUI thread: a response (opcode 0xB2) of the node: the answer to the
    // request out goes to the device that asked and ends the wait; any
    // other response is dropped.
    void ReceiveRdmPacket(const uint8_t* packet, uint32_t length);
    // The index of the UID's root device in the port's list, or -1.
    int32_t FindRdmUid(const uint8_t uid[6]) const;
    // Empties the device list, both UID arrays, the queue and the
    // outstanding request; the devices leave the port.
    void ResetRdm();
    // The devices whose presence ran out leave the port.
    void RemoveLostRdmDevices();
    // Under the port's lock: the device leaves the port's lists and every
    // place in the device queue; when it was outstanding, the port is idle.
    void RemoveRdmDevice(tbRdmDevice* device);
    // A root's sub-device joins the port (its answers and its leaving);
    // false when the port holds as many devices as it may.
    bool AddRdmSubDevice(tbRdmDevice* device);
    int GetRdmRequestState() const;
    tbRdmDevice* GetRdmOutstandingDevice() const;
    // The device text of a port byte: "B-2" for a slave unit's port, "4"
    // for a port of the node itself.
    static wxString FormatRdmPortText(uint8_t portByte);

    // The devices a port keeps at most, root and sub-devices together (the
    // device queue can hold each once).
    static constexpr size_t ms_MaxRdmDevices = 1024;
    static constexpr int ms_RdmRetryWaitMs = 200;
    static constexpr int ms_RdmListHoldOffMs = 1000;
    static constexpr int ms_RdmErrorHoldOffMs = 100;

    // ------------------------------------------------------------- fields
    int32_t m_SoftpatchGeneration = 0;
    int32_t m_RdmMode = 0;
    uint32_t m_RdmControl = 0;
    uint8_t m_NodePortFlag = 0;
    uint8_t m_SerialLedFlag = 0;
    mutable wxMutex m_Lock;  // guards the RDM transport only
    bool m_TakeOverAllowed = false;
    uint32_t m_PortKind = tbPORT_KIND_INPUT;
    uint32_t m_PortIndex = (uint32_t)-1;
    bool m_RdmActive = false;
    // Root devices in the order first reported, with their UIDs' two parts
    // (same index) and an index of the UIDs; sub-devices apart. Not owned:
    // the pool owns the devices. Changed under m_Lock on the GUI thread.
    tbRdmDeviceList m_RdmDevices;
    std::vector<uint32_t> m_RdmManufacturerIds;
    std::vector<uint32_t> m_RdmDeviceIds;
    tbRdmDeviceList m_RdmSubDevices;
    pqObjectFifo* m_RdmQueue = nullptr;
    // The request out (m_Lock): its device, a copy for the retries, the port
    // byte it went under, the retries so far and the state (0 idle, 1 waiting).
    tbRdmDevice* m_RdmOutstandingDevice = nullptr;
    uint8_t m_RdmOutstandingRequest[256] = {};
    uint8_t m_RdmOutstandingPortByte = 0;
    uint32_t m_RdmRetryCount = 0;
    uint32_t m_RdmRequestState = 0;
    uint8_t m_RdmPacketCounter = 0;  // take-over thread
    // ms since the last send (counted up to 200) and the hold-off left.
    std::atomic<int32_t> m_RdmWaitTime{0};
    std::atomic<int32_t> m_RdmHoldOff{0};
    // The node whose device lists name the port (a slave unit's ports report
    // through their switch); the owner until a list arrives. Set under m_Lock.
    tbRVTNode* m_RdmNode = nullptr;
    // Its "ID" as the trace of a send names it (the take-over thread reads
    // no property of the node).
    std::atomic<uint32_t> m_RdmNodeId{0};
    std::atomic<bool> m_PortViewOpen{false};
    wxString m_MismatchText;
    uint32_t m_LineState = 0;

protected:
    // The kind's own name field, which its snapshot carries; null for none.
    virtual wxString* PortNameField() { return nullptr; }

private:
    void Construct(uint8_t takeOverAllowed, uint32_t portIndex);
    tbUniverse* m_MonitorUniverse = nullptr;  // see GetMonitorUniverse
    void TakeEditorFlexUniverse();

    // The layers, apart from the port (see tbTakeOverLayers); set for the
    // port's life.
    tbTakeOverLayers* m_Layers = nullptr;
    std::atomic<uint64_t> m_MergedMask[8];
    std::atomic<uint64_t> m_MergedValues[64];
    std::atomic<uint64_t> m_SentMask[8];
    std::atomic<uint64_t> m_SentValues[64];
    // One bit per group whose merged levels or mask bits differ from the
    // last frame's (take-over thread).
    std::atomic<uint64_t> m_SentDiff{0};
    void MergeGroups(uint64_t groups);

    // The roots' UIDs to their index in m_RdmDevices: an open-addressing
    // table in one block (a list cycle looks every device of the show up),
    // each slot the UID (48 bits) and the index + 1 (16 bits), 0 empty.
    std::vector<uint64_t> m_RdmUidSlots;
    void InsertRdmUid(uint64_t uid, uint32_t index);
    void RebuildRdmUidIndex();
    // Root i leaves the list and the UID arrays (m_Lock held).
    void EraseRdmRoot(size_t index);
    // Takes the device out of the lists and the queue (m_Lock held).
    void DropRdmDevice(tbRdmDevice* device, bool forget);

    // (number, kind) pairs this port registered its owner with, one entry a
    // registration.
    std::vector<std::pair<int, int>> m_Registered;

    // The editor last opened from a grid button; cleared by the toolkit when
    // the window goes. The flex universe is edited in a copy and taken with
    // its registration when the editor closes (it writes the copy then),
    // through the token the window's handler holds weakly.
    wxWeakRef<tbSoftpatchDialog> m_SoftpatchEditor;
    int m_EditorFlexNumber = -1;
    int m_EditorFlexKind = -1;
    int32_t* m_EditorFlexTarget[2] = {nullptr, nullptr};
    std::shared_ptr<tbBasePortProperty*> m_EditorToken;
};

// The ports of a node, in port order. Deletes its ports only when it is set
// to delete its contents; a node's list doesn't (the ports are members).
class tbBasePortPropertyList : public std::vector<tbBasePortProperty*>
{
public:
    tbBasePortPropertyList() = default;
    ~tbBasePortPropertyList();
    tbBasePortPropertyList(const tbBasePortPropertyList&) = delete;
    tbBasePortPropertyList& operator=(const tbBasePortPropertyList&) = delete;
    void DeleteContents(bool destroy) { m_DeleteContents = destroy; }
    bool GetDeleteContents() const { return m_DeleteContents; }
    // Removes every entry, deleting the ports when set to.
    void Clear();

private:
    bool m_DeleteContents = false;
};
