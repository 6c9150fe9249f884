/*
 * The keypad keeps a command in parallel arrays: m_Channels[p] is the channel typed at position p,
 * m_Operators[p] is the operator after it, m_Position is the position being typed, and
 * m_EntryState decides whether digits extend that channel or m_Level. Every key edits these arrays
 * and calls UpdateCommandLine, which rebuilds the text and calls OnDisplayChanged. Execute adds a
 * missing "@ level", and ApplyCommand folds the command into m_HeldLevels and writes them to the
 * universe; then the command is cleared but the held levels stay. The highlight keeps a raw 0..255
 * value, which LeaveHighlight turns back into a "channel @ percent" command before any other key
 * acts.
 */
#include "common/Control/UniverseKeypad.h"

#include "Library/PropertyGridBaseClasses/Property.h"
#include "common/App/Preferences.h"

#include <algorithm>

namespace
{
// A number this far from zero cannot extend a channel (at most 512 x 10
// before it) or a level into range: it is refused before it is combined.
constexpr long long kNumberBound = 100000;

// An optional sign and decimal digits, nothing else.
bool IsWholeNumber(const wxString& text)
{
    size_t i = 0;
    if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-')))
        ++i;
    // An empty text or a bare sign is not a number.
    if (i == text.length())
        return false;
    for (; i < text.length(); ++i)
        if (text[i] < wxT('0') || text[i] > wxT('9'))
            return false;
    return true;
}
}  // namespace

tbUniverseKeypad::tbUniverseKeypad()
{
    // The three arrays have no initialiser in the class, so they are filled here before any key
    // reads them.
    ResetAll();
}

int tbUniverseKeypad::ChannelAt(int position) const
{
    // Out-of-range positions read as empty, so callers can look at p - 1 and p + 1 at the edges;
    // for example, OperatorAt(-1) at position 0.
    return position >= 0 && position < kPositions ? m_Channels[position] : -1;
}

int tbUniverseKeypad::OperatorAt(int position) const
{
    return position >= 0 && position < kPositions ? m_Operators[position] : OP_NONE;
}

void tbUniverseKeypad::ResetAll()
{
    std::fill(std::begin(m_HeldLevels), std::end(m_HeldLevels), -1);
    ClearCommand();
}

void tbUniverseKeypad::ClearCommand()
{
    std::fill(std::begin(m_Channels), std::end(m_Channels), -1);
    std::fill(std::begin(m_Operators), std::end(m_Operators), OP_NONE);
    m_EntryState = STATE_EMPTY;
    m_Position = 0;
    m_Level = -1;
}

int tbUniverseKeypad::DefaultHighlightPercent()
{
    return std::clamp(tbPreferences::ms_DefaultHighlightLevel.load(), 0, 100);
}

void tbUniverseKeypad::SetUniverseChannel(int index, int value)
{
    if (tbUniverse* universe = m_Universe.Get())
        universe->SetChannel(index, value);
}

void tbUniverseKeypad::HoldChannel(int channel, int value)
{
    // Channel numbers are 1-based. Anything outside 1..512 is ignored, including the -1 that
    // ChannelAt gives for an empty position.
    if (channel >= 1 && channel <= kChannels)
        m_HeldLevels[channel - 1] = value;
}

// ------------------------------------------------------------------ keys

void tbUniverseKeypad::LeaveHighlight()
{
    if (m_EntryState != STATE_HIGHLIGHT)
        return;
    // In the highlight, m_Channels[0] holds a 0-based index, so +1 gives the channel number. The
    // raw value becomes a percent: 128 gives 128 * 100 / 255 = 50.
    const int channel = std::clamp(m_Channels[0], 0, kChannels - 1) + 1;
    const int value = std::clamp(m_Level, 0, 255);
    ClearCommand();
    m_Channels[0] = channel;
    m_Operators[0] = OP_AT;
    m_Position = 1;
    m_Level = value * 100 / 255;
    m_EntryState = STATE_LEVEL;
}

void tbUniverseKeypad::Digit(int digit)
{
    if (digit >= 0 && digit <= 9)
        AddNumber(digit);
}

void tbUniverseKeypad::AddNumber(long long number)
{
    LeaveHighlight();
    // Out of the bound no result can be in range: nothing is combined.
    const bool inRange = number >= -kNumberBound && number <= kNumberBound;
    if (m_EntryState == STATE_LEVEL)
    {
        // The number is appended in decimal: level 5 then 3 gives 53, and 53 then 7 gives 537,
        // which is refused, so the level stays 53. A negative number from a command text is
        // refused too.
        const long long level = inRange ? (m_Level == -1 ? 0 : (long long)m_Level * 10) + number : -1;
        if (level >= 0 && level <= 100)
            m_Level = (int32_t)level;
    }
    else
    {
        if (m_EntryState == STATE_EMPTY)
            m_EntryState = STATE_CHANNELS;
        const int channel = ChannelAt(m_Position);
        // Channels work the same way: 51 then 3 gives 513, which is above 512 and refused. A
        // leading 0 gives 0, which is refused, so the channel stays empty.
        const long long typed = inRange ? (channel == -1 ? 0 : (long long)channel * 10) + number : 0;
        if (typed >= 1 && typed <= kChannels)
            m_Channels[m_Position] = (int32_t)typed;
    }
    UpdateCommandLine();
}

void tbUniverseKeypad::Operator(int op)
{
    LeaveHighlight();
    // The position never leaves 0..49.
    if (m_Position >= kPositions - 1)
        return;
    // Thru needs a channel before it; otherwise only the display is redrawn.
    if (op == OP_THRU && ChannelAt(m_Position) == -1)
    {
        UpdateCommandLine();
        return;
    }
    m_Operators[m_Position] = op;
    ++m_Position;
    // After "@", digits go to the level; any other operator starts a new channel.
    m_EntryState = op == OP_AT ? STATE_LEVEL : STATE_CHANNELS;
    UpdateCommandLine();
}

void tbUniverseKeypad::Erase()
{
    LeaveHighlight();
    if (m_EntryState == STATE_LEVEL)
    {
        // One digit or none: the level is emptied. With more digits, /10 drops the last one, so 53
        // becomes 5.
        if (m_Level >= -1 && m_Level <= 9)
        {
            // The next erase takes the "@".
            m_Level = -1;
            m_EntryState = STATE_CHANNELS;
        }
        else
            m_Level /= 10;
    }
    else if (m_EntryState == STATE_CHANNELS)
    {
        // Takes away the operator first, then the channel's last digit: 123 becomes 12, and 7
        // becomes empty.
        auto eraseAt = [this](int p) {
            if (m_Operators[p] != OP_NONE)
                m_Operators[p] = OP_NONE;
            else if (m_Channels[p] != -1)
                m_Channels[p] = m_Channels[p] >= 10 ? m_Channels[p] / 10 : -1;
            else
                return false;
            return true;
        };
        // When the current position is blank, the previous one is erased instead, so one erase
        // after "5 +" takes the "+".
        if (!eraseAt(m_Position) && m_Position > 0)
        {
            --m_Position;
            eraseAt(m_Position);
        }
    }
    UpdateCommandLine();
}

void tbUniverseKeypad::Release()
{
    ResetAll();
    // Without a universe, only the keypad's own record is cleared.
    if (m_Universe.Get())
        for (int c = 0; c < kChannels; ++c)
            SetUniverseChannel(c, -1);
    UpdateCommandLine();
}

void tbUniverseKeypad::StepHighlight(bool next)
{
    m_EntryState = STATE_HIGHLIGHT;
    int held = -1;
    for (int c = 0; c < kChannels && held == -1; ++c)
        if (m_HeldLevels[c] != -1)
            held = c;
    // Starts from the first held channel's value, or from the default percent in 0..255: 50 gives
    // 127.
    const int value = held != -1 ? m_HeldLevels[held] : DefaultHighlightPercent() * 255 / 100;
    // Moves one channel from the first held one and wraps: Prev from index 0 goes to 511, and Next
    // from 511 goes to 0.
    int index = next ? (held == -1 ? 0 : held + 1) : (held == -1 ? kChannels - 1 : held - 1);
    if (index < 0)
        index = kChannels - 1;
    else if (index >= kChannels)
        index = 0;
    m_Channels[0] = index;
    m_Level = value;
    UpdateCommandLine();
    for (int c = 0; c < kChannels; ++c)
    {
        // Only the highlighted channel stays held; every other channel is written as -1.
        m_HeldLevels[c] = c == index ? value : -1;
        SetUniverseChannel(c, m_HeldLevels[c]);
    }
}

void tbUniverseKeypad::Execute(bool full)
{
    LeaveHighlight();
    m_EntryState = STATE_EMPTY;
    // A command without a level gets one, unless it only takes channels away.
    // At the last position there is no room for its "@", only for the level.
    if (OperatorAt(m_Position - 1) != OP_AT && OperatorAt(0) != OP_MINUS)
    {
        if (m_Position < kPositions - 1)
        {
            m_Operators[m_Position] = OP_AT;
            ++m_Position;
        }
        // Full's 100 applies only when no "@" ends the command. A command already ending in "@"
        // keeps its typed level.
        m_Level = full ? 100 : DefaultHighlightPercent();
    }
    UpdateCommandLine();
    ApplyCommand();
    // Set after UpdateCommandLine, which turns the text black. ClearCommand does not redraw, so
    // the executed text stays on screen in red until the next key.
    m_DisplayRed = true;
    OnDisplayChanged();
    ClearCommand();
}

void tbUniverseKeypad::ApplyCommand()
{
    // Converts the percent to 0..255: 50 gives 127, 100 gives 255. With no level, the channels are
    // held with -2.
    const int value = m_Level == -1 ? -2 : std::clamp(m_Level, 0, 100) * 255 / 100;
    const int last = std::min<int>(m_Position, kPositions - 1);
    for (int i = 0; i <= last; ++i)
    {
        switch (m_Operators[i])
        {
        case OP_PLUS:
            // A range that follows is handled at its own operator; a channel
            // standing alone before it still joins (one that ends a range or
            // follows a "-" has its own operator before it).
            if (OperatorAt(i + 1) == OP_THRU)
            {
                // In "1 + 3 Thru 5", channel 1 is held here at i = 0, and 3..5 is held at the Thru
                // at i = 1.
                if (i == 0 || OperatorAt(i - 1) == OP_PLUS)
                    HoldChannel(ChannelAt(i), value);
                break;
            }
            HoldChannel(ChannelAt(i), value);
            HoldChannel(ChannelAt(i + 1), value);
            break;
        case OP_MINUS:
            // The channel after "-" is let go; a range after it is let go at its own Thru.
            if (OperatorAt(i + 1) != OP_THRU)
                HoldChannel(ChannelAt(i + 1), -1);
            break;
        case OP_THRU:
        {
            const int from = ChannelAt(i), to = ChannelAt(i + 1);
            // A reversed range such as "10 Thru 1" does nothing.
            if (from == -1 || to == -1 || from > to)
                break;
            const int held = OperatorAt(i - 1) == OP_MINUS ? -1 : value;
            for (int c = from; c <= to; ++c)
                HoldChannel(c, held);
            break;
        }
        case OP_AT:
            // "@" at position 0 with a channel is "5 @ 50". Without one, as in "@ 50", it sets the
            // level of every channel already held.
            if (i != 0)
                break;
            if (m_Channels[0] != -1)
                HoldChannel(m_Channels[0], value);
            else
                for (int32_t& held : m_HeldLevels)
                    if (held != -1)
                        held = value;
            break;
        default: break;
        }
    }
    // Every channel is written, including those the command did not touch.
    if (m_Universe.Get())
        for (int c = 0; c < kChannels; ++c)
            SetUniverseChannel(c, m_HeldLevels[c]);
}

void tbUniverseKeypad::ExecuteCommand(const wxString& text)
{
    for (const wxString& piece : SplitString(text, wxT(' ')))
    {
        // Repeated spaces give empty pieces, which are skipped.
        if (piece.empty())
            continue;
        if (piece == wxT("+"))
            Plus();
        else if (piece == wxT("-"))
            Minus();
        else if (piece == wxT("@"))
            At();
        else if (piece == wxT(">"))
            Thru();
        else if (IsWholeNumber(piece))
        {
            long long number = 0;
            // A digit string too long for long long fails here and is dropped; large values that
            // fit are refused in AddNumber.
            if (piece.ToLongLong(&number, 10))
                AddNumber(number);
        }
    }
    // Runs even when no piece was used: the empty command becomes "@" with the default level,
    // which sets every held channel to that level.
    OnEnter();
}

// ------------------------------------------------------------------ display

void tbUniverseKeypad::UpdateCommandLine()
{
    if (m_EntryState == STATE_HIGHLIGHT)
    {
        // Shows the 1-based channel and the raw value as a percent.
        m_DisplayText = wxString::Format(wxT("Highlight Channel %d @ %d"), m_Channels[0] + 1, m_Level * 100 / 255);
        m_DisplayRed = true;
    }
    else
    {
        wxString text;
        // Goes up to m_Position, so the position being typed is shown too.
        for (int p = 0; p <= m_Position && p < kPositions; ++p)
        {
            // The position after "@" holds the level, not a channel; 100 is shown as "Full".
            if (OperatorAt(p - 1) == OP_AT)
            {
                if (m_Level == 100)
                    text += wxT("Full ");
                else if (m_Level != -1)
                    text += wxString::Format(wxT("%d "), m_Level);
            }
            else if (m_Channels[p] != -1)
                text += wxString::Format(wxT("%d "), m_Channels[p]);
            switch (m_Operators[p])
            {
            case OP_PLUS: text += wxT("+ "); break;
            case OP_MINUS: text += wxT("- "); break;
            case OP_THRU: text += wxT("Thru "); break;
            case OP_AT: text += wxT("@ "); break;
            default: break;
            }
        }
        m_DisplayText = text;
        m_DisplayRed = false;
    }
    OnDisplayChanged();
}
