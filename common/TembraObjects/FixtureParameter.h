#pragma once
// The live DMX level of one parameter of a fixture: five priority layers
// (macro 16, highlight 8, test 4, direct 1, locked 2), fades on the direct and
// the test layer, and the output of the winning level to the channel where
// the fixture's patch puts the parameter (a universe channel in patch mode 0,
// the take-over layer of the native nodes' port in patch mode 1).
//
// Not a show object: not in the pool, not in the grid, never saved. Made and
// deleted by its fixture; GUI thread only.
#include "Library/Object/ObjectWithReference.h"

#include <cstdint>
#include <vector>

class tbFixture;
class tbLibParameter;
class tbPatchProperty;
class tbUniverse;

enum tbParameterLayer : uint32_t
{
    tbLAYER_DIRECT = 1,
    tbLAYER_LOCKED = 2,
    tbLAYER_TEST = 4,
    tbLAYER_HIGHLIGHT = 8,
    tbLAYER_MACRO = 16,
};

class tbFixtureParameter : public pqObjectWithReference
{
    wxDECLARE_DYNAMIC_CLASS(tbFixtureParameter);

public:
    tbFixtureParameter();
    tbFixtureParameter(tbFixture* fixture, tbLibParameter* libParameter);
    ~tbFixtureParameter() override;

    // Levels: 0..255 set a layer, -1 releases it, anything else changes
    // nothing (the output is still refreshed). Times in ms, 0 at once.
    void SetDirectValue(int level, int fadeMs);
    void SetTestValue(int level, int fadeMs);
    void SetMacroValue(int level);
    // Layer -1 (all), 1, 4 or 8.
    void ReleaseLayer(int layer, int fadeMs);
    // Layer 4 or 1 takes the library default (the fade for layer 1 only).
    void SetLayerToDefault(int layer, int fadeMs);
    // Layer 8, 4 or 1 takes the library highlight level, at once; nothing at
    // all when the library parameter has none.
    void SetLayerToHighlight(int layer, int fadeMs);
    // The received level into the locked layer; nothing when none is received.
    void Lock();

    // The level of the first set layer among the mask's bits (16, 8, 4, 1, 2
    // in this order); -1 when none is set.
    int GetLayerValue(uint32_t mask) const;
    // That layer's bit, 0 when none.
    uint32_t GetActiveLayer(uint32_t mask) const;
    // The level received on the patched universe address; -1 when unpatched,
    // on a node port, or the universe does not receive from one sender.
    int GetReceivedLevel() const;
    int GetReceivedLevelSigned() const { return GetReceivedLevel(); }
    // What the universe reports for the channel; -1 without a universe.
    int GetOutputLevel() const;

    // Advances the running fades.
    void OnTimer(int elapsedMs);
    // OnTimer of count values side by side (a fixture's block), in one
    // output batch.
    static void TickBlock(tbFixtureParameter* block, size_t count, int elapsedMs);
    // Writes the effective level to the patched channel.
    void Output();
    // Resolves universe and channel from the fixture's patch and keeps the
    // fixture a user of the universes its parameters use. Outputs nothing.
    void UpdatePatch();
    // The universe is going: forget it.
    void ForgetUniverse(tbUniverse* universe);

    // What a tick of a direct fade reads and writes comes first, together in
    // one cache line, so that a tick over many values touches one line each.
    alignas(64) tbFixture* m_Fixture = nullptr;  // not owned: the owner
    tbUniverse* m_Universe = nullptr;  // not owned: cleared when the universe goes
    uint32_t m_Layers = 0;
    int m_DirectLevel = -1;
    int m_FadeTarget = 0;
    int m_FadeStart = 0;
    int m_FadeTime = 0;
    int m_FadeElapsed = 0;
    bool m_FadeDone = true;
    bool m_ReleaseAtFadeEnd = false;
    bool m_TestFadeDone = true;
    // The library parameter's cell and channel in it, copied: a value going
    // after its library (a frame destroyed without a close) still finds its
    // channel, and the tick reads no library record.
    int m_Cell = 0;
    int m_ChannelInCell = 0;
    int m_LockedLevel = -1;
    int m_MacroLevel = -1;
    int m_TestLevel = -1;
    int m_HighlightLevel = -1;
    tbLibParameter* m_LibParameter = nullptr;  // not owned: the library keeps it
    int m_Channel = 0;
    int m_TestFadeTarget = 0;
    int m_TestFadeStart = 0;
    int m_TestFadeTime = 0;
    int m_TestFadeElapsed = 0;

    // While one lives, the node-port output trusts the node index it checked
    // at its first write (no node changes its ID in between): a fixture's
    // tick over its values.
    class OutputBatch
    {
    public:
        OutputBatch();
        ~OutputBatch();
        OutputBatch(const OutputBatch&) = delete;
        OutputBatch& operator=(const OutputBatch&) = delete;
    };

    // The fade's level after elapsed of length ms, clamped to 0..255; in
    // 64 bits, so long fades do not overflow.
    static int FadeLevel(int start, int target, int elapsed, int length);

private:
    static bool IsLevel(int level) { return level >= -1 && level <= 255; }
    int EffectiveLevel() const { return GetLayerValue(255); }
    void TickNow(int elapsedMs);
    void OutputNow();
    void OutputToNodes(const tbPatchProperty* part, int channel, int level);
    void EndDirectFade() { m_FadeDone = true; }
    void EndTestFade() { m_TestFadeDone = true; }
    void StartDirectFade(int start, int target, int fadeMs, bool release, bool raiseFixtureFade = true);
    void RaiseFixtureFade(int fadeMs);
    int CellIndex() const { return m_Cell; }
    int ChannelInCell() const { return m_ChannelInCell; }
};

// The parameter values of a fixture, in library order; the list does not
// delete them, the fixture does.
using tbFixtureParameterList = std::vector<tbFixtureParameter*>;
