#pragma once
// The output side that the output port and the bidirectional port share:
// how the device makes the port's DMX (output mode, source universes, offsets
// or per-channel tables, flex setting), its rate, hold and resend universe,
// with what both kinds do with them alike: the record's fields, the grid's
// rows, the show file's children, the undo state, the routing of universe
// levels into the take-over layers and the softpatch editor. Each kind adds
// its own (the bidirectional port's type, input side and status LED) and
// keeps its own texts, record checks and row layout. GUI thread, except the
// base's take-over state.
#include "common/CustomProperties/BasePortProperty.h"

#include <wx/string.h>

#include <memory>

class wxPGChoices;
class wxPGProperty;
class wxWindow;
class wxXmlNode;

// Output modes (m_OutputMode).
enum
{
    tbOUTPUT_DISABLED = 0,
    tbOUTPUT_OUT_ZERO = 1,
    tbOUTPUT_SINGLE = 2,
    tbOUTPUT_PRIORITY = 3,
    tbOUTPUT_HTP = 4,
    tbOUTPUT_LTP = 5,
    tbOUTPUT_DUAL_CUSTOM = 6,
    tbOUTPUT_SOFTPATCH = 7,
};

// The per-channel tables of an output side: each output channel's primary,
// secondary and tertiary source (0-511 a channel of that universe, 512 none,
// above it a fixed level or a flag) and its merge code.
struct tbOutputTables
{
    uint32_t m_Primary[512];
    uint32_t m_Secondary[512];
    uint32_t m_Tertiary[512];
    uint32_t m_Merge[512];

    // The tables of a new port: every channel from the same primary
    // channel, no other source, merge code 0.
    constexpr tbOutputTables() : m_Primary(), m_Secondary(), m_Tertiary(), m_Merge()
    {
        for (uint32_t c = 0; c < 512; ++c)
        {
            m_Primary[c] = c;
            m_Secondary[c] = 512;
            m_Tertiary[c] = 512;
        }
    }
    // One shared, read-only copy of those.
    static const tbOutputTables& Defaults();
    bool IsDefault() const;
};

class tbOutputSidePortProperty : public tbBasePortProperty
{
public:
    tbOutputSidePortProperty() = default;
    ~tbOutputSidePortProperty() override;

    // The record's mode code of a mode, and the mode a code names.
    static uint8_t ModeCode(int32_t mode, int32_t generation);
    static int32_t ModeFromCode(uint8_t code);
    // The mode name of the value texts and the grid ("" outside 0-7).
    static wxString ModeName(int32_t mode);
    // The mode choices a port of that generation offers.
    static wxPGChoices ModeChoices(int generation, bool withDisabled = true);
    static wxPGChoices RateChoices();
    static wxPGChoices HoldChoices();
    static wxPGChoices RdmChoices();
    // Child rows both kinds have, by their index in each (the secondary and
    // tertiary rows follow the primary).
    struct OutputRows
    {
        unsigned primary, rate, resend, hold;
    };

    // ------------------------------------------------------------ base hooks
    bool OnGridButton(wxPropertyGrid* grid, wxWindow* editor, wxEvent& event) override;
    MergeHint GetMergeHint(int number, int kind) const override;
    void MergeUniverseDmx(const tbUniverseOutput& output) override;
    bool GetSoftpatchTables(const uint32_t* tables[4]) const override;
    bool EditSoftpatchTables(uint32_t* tables[4]) override;
    tbUniverse* GetSourceUniverse(int source) const override;
    wxString GetAlias() const override { return m_Alias; }

    // ------------------------------------------------------------ show file
    // The "Channel_Settings" child: the softpatch name and, per channel, the
    // sources (none in Dual Custom) and the merge code by name.
    void SaveChannelSettings(wxXmlNode* portElement);
    void LoadChannelSettings(wxXmlNode* settings);

    // ------------------------------------------------------------ fields
    wxString m_PortName;
    wxString m_Alias;
    wxString m_SoftpatchName;
    int32_t m_OutputMode = tbOUTPUT_DISABLED;
    // Primary, secondary, tertiary source universe.
    int32_t m_UniverseNumber[3] = {-1, -1, -1};
    int32_t m_UniverseKind[3] = {-1, -1, -1};
    int32_t m_Rate = 0;
    int32_t m_ResendNumber = -1;
    int32_t m_ResendKind = -1;
    int32_t m_Hold = 0;
    int32_t m_PrimaryOffset = 0;
    int32_t m_SecondaryOffset = 0;
    int32_t m_FlexMode = 0;
    int32_t m_FlexNumber = -1;
    int32_t m_FlexKind = -1;
    int32_t m_FlexChannel = 1;

    // The port's tables to read: its own, or the shared defaults while it
    // has made none (most ports of a show never leave the defaults, and
    // 8 KB of tables each made opening a large show fault in page after
    // page).
    const tbOutputTables& GetTables() const { return m_Tables ? *m_Tables : tbOutputTables::Defaults(); }
    // The tables to write into: made from the defaults at the first call and
    // kept for the port's life, so pointers into them (the softpatch
    // editor's) stay good through resets and undo.
    tbOutputTables& EditTables();
    bool HasOwnTables() const { return m_Tables != nullptr; }

protected:
    wxString* PortNameField() override { return &m_PortName; }
    // Whether the port makes its DMX in Dual Custom (its channels then carry
    // offsets, not sources).
    virtual bool IsDualCustomOutput() const = 0;

    // The output side of a new port: every field above but the name.
    void ResetOutputSide();

    // The output side in an undo snapshot, with the port's name, generation
    // and RDM mode.
    struct OutputSideState
    {
        wxString name, alias;
        int32_t mode;
        int32_t number[3], kind[3];
        int32_t rate, resendNumber, resendKind, hold, rdmMode;
        std::unique_ptr<tbOutputTables> tables;  // null: the defaults
        int32_t primaryOffset, secondaryOffset, flexMode, flexNumber, flexKind, flexChannel, generation;
    };
    void SaveOutputSide(OutputSideState& state) const;
    // Registrations follow the universes, so none outlives its port's use.
    void RestoreOutputSide(const OutputSideState& state);

    // ------------------------------------------------------------ the record
    // The name and the key that differed into the mismatch text; false.
    bool Mismatch(const char* key);
    // Sets one universe from a record code, moving this port's registration.
    void SetUniverseFromCode(int32_t& number, int32_t& kind, uint32_t code);
    // Record bytes 12-159: sources and their offsets, rate, the tertiary (or
    // else the flex) universe at 26, the channel modes, the flex setting,
    // resend and hold.
    void PackOutputRecord(uint8_t* packet, bool tertiary);
    // Takes the same fields from a reported record; resend, hold, flex and
    // tertiary only from the second generation and a whole record.
    void ApplyOutputRecord(const uint8_t* record, int32_t length);
    // The channel modes and the flex setting of a reported record.
    void UnpackChannelTables(const uint8_t* record, int32_t length);

    // ------------------------------------------------------------ grid
    // Shows the rows the settings use and their values again.
    virtual void UpdateRowStates(wxPGProperty* top) = 0;
    // The port's own row, labelled with its alias, with the help text and
    // the value text; appended to the grid when one is given.
    wxPGProperty* NewPortRow(wxPropertyGrid* grid, const wxString& help);
    // A child row appended with its help text (an empty one sets none).
    static wxPGProperty* AddChildRow(wxPGProperty* top, wxPGProperty* row, const wxString& help);
    // Every child row hidden (UpdateRowStates shows those in use).
    static void HideChildRows(wxPGProperty* top);
    // The port's own row's value text and label again.
    void ShowPortRow(wxPGProperty* top);
    // Which of this port's rows an edited row is: 1 the port's own row, 2 a
    // child row (its name into child), 0 none of this port's.
    int PortRowLevel(wxPGProperty* row, wxString& child) const;
    // The port's own row edited: its text is a compact port text.
    void TakePortRowText(wxPGProperty* top);
    // The port's own row of a row of it, for the multi-selection merge; null
    // when it has no child rows.
    static wxPGProperty* PortRowOf(wxPGProperty* row);
    // Takes an edit of one of the output side's child rows (sources,
    // softpatch name, rate, resend, hold, RDM mode, alias); false for another.
    bool SetOutputRow(const wxString& child, wxPGProperty* row);
    // The values of the sources, rate, resend and hold rows.
    void ShowOutputValues(wxPGProperty* top, const OutputRows& rows);
    // The multi-selection merge of rate, resend, hold and the sources the
    // mode uses, once the modes agree.
    void MergeOutputRows(wxPGProperty* top, const OutputRows& rows);

    // ------------------------------------------------------------ show file
    // The output mode a show file names ("OutZero", "DualCustom", ...); -1
    // for none of them.
    static int32_t ModeFromXmlName(const wxString& name);
    static wxString ModeXmlName(int32_t mode);
    // One universe child ("UniverseID", "UniverseType"): a type the file
    // doesn't name keeps the kind; a number outside its type's range is
    // refused and the port keeps its own.
    void ReadUniverseChild(wxXmlNode* child, int32_t& number, int32_t& kind);
    // The children of an output element: sources with their offsets, resend,
    // the flex settings (when asked) and the channel settings.
    void ReadOutputChildren(wxXmlNode* portElement, bool flex);

private:
    std::unique_ptr<tbOutputTables> m_Tables;  // see GetTables
};
