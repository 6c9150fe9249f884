#pragma once
// The command language of the universe page, without a window: digits,
// Thru, At, "+" and "-" build a command such as "1 Thru 10 @ 50"; Enter and
// Full execute it, Release lets go of everything, Prev and Next walk one
// highlighted channel through the universe. The keypad keeps its own record
// of the channels it holds, and every executed command writes all 512
// program-set levels of its universe from that record. GUI thread.
#include "common/Control/ShownObject.h"
#include "common/TembraObjects/Universe.h"

#include <wx/string.h>

#include <cstdint>

class tbUniverseKeypad
{
public:
    static constexpr int kPositions = 50;
    static constexpr int kChannels = 512;

    // Operators after a position.
    enum
    {
        OP_NONE = -1,
        OP_PLUS = 0,
        OP_MINUS = 1,
        OP_THRU = 2,
        OP_AT = 3,
    };
    // States of the entry.
    enum
    {
        STATE_EMPTY = 0,
        STATE_CHANNELS = 1,
        STATE_LEVEL = 2,
        STATE_HIGHLIGHT = 3,
    };

    tbUniverseKeypad();
    virtual ~tbUniverseKeypad() = default;
    tbUniverseKeypad(const tbUniverseKeypad&) = delete;
    tbUniverseKeypad& operator=(const tbUniverseKeypad&) = delete;

    // The keys.
    void Digit(int digit);
    void Thru() { Operator(OP_THRU); }
    void At() { Operator(OP_AT); }
    void Plus() { Operator(OP_PLUS); }
    void Minus() { Operator(OP_MINUS); }
    void Erase();
    void Release();
    void StepHighlight(bool next);
    void OnEnter() { Execute(false); }
    void OnFull() { Execute(true); }

    // Runs the text as if typed, then Enter: "+", "-", "@", ">" and whole
    // numbers act; every other piece is ignored.
    void ExecuteCommand(const wxString& text);
    // Writes the held levels into the universe (with the command applied).
    void ApplyCommand();

    // Both resets: everything (construction, Release), or the command only.
    void ResetAll();
    void ClearCommand();

    // What the command line shows, and whether in red (an executed command,
    // the highlight) or black.
    const wxString& GetDisplayText() const { return m_DisplayText; }
    bool IsDisplayRed() const { return m_DisplayRed; }

    // Positions outside 0..49 hold nothing.
    int ChannelAt(int position) const;
    int OperatorAt(int position) const;

    // The universe worked on; not owned, may be null; dropped when deleted.
    tbUniverse* GetUniverse() const { return m_Universe; }

    int32_t m_Channels[kPositions];
    int32_t m_Operators[kPositions];
    // Per channel index: 0..255 held at that value, -1 not held, -2 held
    // without a value (its universe level is left as it is).
    int32_t m_HeldLevels[kChannels];
    int32_t m_EntryState = STATE_EMPTY;
    int32_t m_Position = 0;
    // Percent 0..100 after At (-1 none); in the highlight the value 0..255.
    int32_t m_Level = -1;

protected:
    // The universe changes; the command and the held levels stay.
    void SetKeypadUniverse(tbUniverse* universe) { m_Universe.Set(universe); }
    // Every level the keypad writes goes through here.
    virtual void SetUniverseChannel(int index, int value);
    // The display text or colour changed.
    virtual void OnDisplayChanged() {}

private:
    // A digit, or a whole number from a command text; its place decides
    // whether it extends the level or the channel at the position.
    void AddNumber(long long number);
    void Operator(int op);
    void Execute(bool full);
    // The highlight turns into the command it shows: channel @ percent.
    void LeaveHighlight();
    void HoldChannel(int channel, int value);
    void UpdateCommandLine();
    static int DefaultHighlightPercent();

    tbShownObject<tbUniverse> m_Universe;
    wxString m_DisplayText;
    bool m_DisplayRed = false;
};
