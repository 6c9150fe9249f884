/*
 * Keeps one fixture parameter's layered DMX levels and writes the winning level to the patched
 * output. Each setter changes a layer's bit and level, then calls Output, which picks the level
 * through GetLayerValue(255) and sends it to a universe channel or to the take-over channel of
 * every native node with the patched node ID. Fades run on the direct and test layers and are
 * advanced by TickNow, which is reached through OnTimer or TickBlock. Node lookups go through a
 * cached index keyed by node ID. An OutputBatch lets the lookups inside one batch skip the clock
 * check and reuse the nodes found for the last node ID.
 */
#include "common/TembraObjects/FixtureParameter.h"

#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

wxIMPLEMENT_DYNAMIC_CLASS(tbFixtureParameter, pqObjectWithReference);

namespace
{
// The native nodes of the network item list by node ID, so that a write
// finds its nodes without a walk over every item. Built again whenever the
// list changes, and at least every millisecond, so that a node whose ID was
// set since is found; every use checks the ID again.
struct NodeIndex
{
    // The index is rebuilt when it was built from a different list object than the current one.
    const tbSingleTypeList* m_List = nullptr;
    unsigned long m_Revision = 0;
    // The build time drives the one-millisecond rebuild that catches ID edits the revision does
    // not show.
    std::chrono::steady_clock::time_point m_Built;
    // One node ID can map to several nodes.
    std::unordered_map<int64_t, std::vector<tbRVTNode*>> m_Nodes;
};

// Inside a batch (one fixture's tick) no node changes its ID between two
// writes: the clock is read for the first write only.
int g_BatchDepth = 0;
// Set by the first lookup in a batch, and cleared only when the outermost batch ends.
bool g_CheckedInBatch = false;

// The nodes of the last node ID written to in the running batch: while it
// runs no node changes its ID.
struct BatchNodes
{
    // A node ID with more nodes than this bypasses the memo and is written uncached.
    static constexpr size_t kMost = 8;
    bool m_Valid = false;
    int64_t m_NodeId = 0;
    size_t m_Count = 0;
    // Valid only while m_Valid is set and the batch is still running.
    tbRVTNode* m_Nodes[kMost] = {};
};
BatchNodes g_BatchNodes;

// Returns a reference into the static map, which the next rebuild invalidates. Callers check
// g_NetworkItemList for null before calling, since it is dereferenced here.
const std::vector<tbRVTNode*>& NodesWithId(int64_t id)
{
    static NodeIndex index;
    static const std::vector<tbRVTNode*> none;
    bool stale = index.m_List != g_NetworkItemList || index.m_Revision != g_NetworkItemList->GetRevision();
    // Inside a batch, only the first lookup reads the clock. Later lookups rely on the list and
    // revision check alone.
    if (!stale && !(g_BatchDepth > 0 && g_CheckedInBatch))
    {
        const auto now = std::chrono::steady_clock::now();
        // For example, an index built at t is reused at t+0.5 ms but rebuilt at t+1.2 ms, even
        // when the revision is unchanged.
        stale = now - index.m_Built > std::chrono::milliseconds(1);
    }
    if (g_BatchDepth > 0)
        g_CheckedInBatch = true;
    if (stale)
    {
        const auto now = std::chrono::steady_clock::now();
        index.m_List = g_NetworkItemList;
        index.m_Revision = g_NetworkItemList->GetRevision();
        index.m_Built = now;
        index.m_Nodes.clear();
        for (pqObjectWithProperties* o : g_NetworkItemList->GetList())
        {
            if (!o->IsKindOf(wxCLASSINFO(tbRVTNode)))
                continue;
            auto* node = static_cast<tbRVTNode*>(o);
            // Only objects of this class that also report IsRVTNode are indexed. Their IDs are
            // widened to int64 to match the patched node ID.
            if (node->IsRVTNode())
                index.m_Nodes[(int64_t)node->m_Id.GetValue()].push_back(node);
        }
    }
    const auto found = index.m_Nodes.find(id);
    // The empty vector is static, so the reference returned for an unknown ID stays valid.
    return found == index.m_Nodes.end() ? none : found->second;
}
}  // namespace

tbFixtureParameter::OutputBatch::OutputBatch()
{
    // Batches may nest. Only the outermost one resets the state when it ends.
    ++g_BatchDepth;
}

tbFixtureParameter::OutputBatch::~OutputBatch()
{
    if (--g_BatchDepth == 0)
    {
        g_CheckedInBatch = false;
        // The memo's node pointers are dropped so that no later write uses them outside a batch.
        g_BatchNodes.m_Valid = false;
    }
}

tbFixtureParameter::tbFixtureParameter() = default;

// Without a library parameter, the cell and the channel in the cell both stay 0.
tbFixtureParameter::tbFixtureParameter(tbFixture* fixture, tbLibParameter* libParameter)
    : m_Fixture(fixture), m_LibParameter(libParameter)
{
    if (libParameter)
    {
        m_Cell = libParameter->m_Cell;
        m_ChannelInCell = libParameter->m_ChannelInCell;
    }
}

tbFixtureParameter::~tbFixtureParameter()
{
    // A value that still sets its channel lets it go.
    if (m_Layers)
    {
        // With every layer bit cleared, EffectiveLevel is -1, so Output sends -1 to the patched
        // channel or nodes.
        EndDirectFade();
        m_DirectLevel = -1;
        m_Layers = 0;
        Output();
    }
}

// ---------------------------------------------------------------- layers

int tbFixtureParameter::GetLayerValue(uint32_t mask) const
{
    const uint32_t set = m_Layers & mask;
    // Priority runs macro, highlight, test, direct, locked. For example, with m_Layers 3 (direct
    // and locked) mask 255 gives the direct level, while mask 2 gives the locked level.
    if (set & tbLAYER_MACRO)
        return m_MacroLevel;
    if (set & tbLAYER_HIGHLIGHT)
        return m_HighlightLevel;
    if (set & tbLAYER_TEST)
        return m_TestLevel;
    if (set & tbLAYER_DIRECT)
        return m_DirectLevel;
    if (set & tbLAYER_LOCKED)
        return m_LockedLevel;
    return -1;
}

uint32_t tbFixtureParameter::GetActiveLayer(uint32_t mask) const
{
    const uint32_t set = m_Layers & mask;
    // This must keep the same order as GetLayerValue.
    for (uint32_t bit : {tbLAYER_MACRO, tbLAYER_HIGHLIGHT, tbLAYER_TEST, tbLAYER_DIRECT, tbLAYER_LOCKED})
        if (set & bit)
            return bit;
    return 0;
}

void tbFixtureParameter::RaiseFixtureFade(int fadeMs)
{
    // The fixture's remaining fade time is only ever lengthened here, and the tick is woken only
    // when it changes.
    if (m_Fixture && m_Fixture->m_FadeTimeLeft < fadeMs)
    {
        m_Fixture->m_FadeTimeLeft = fadeMs;
        m_Fixture->WakeTick();
    }
}

void tbFixtureParameter::StartDirectFade(int start, int target, int fadeMs, bool release, bool raiseFixtureFade)
{
    // The start level is shown at once, so the first Output before any tick already writes it.
    m_DirectLevel = start;
    m_FadeStart = start;
    m_FadeTarget = target;
    m_FadeTime = fadeMs;
    m_FadeElapsed = 0;
    m_FadeDone = false;
    // When release is set, the end of the fade drops the direct layer instead of holding the
    // target.
    m_ReleaseAtFadeEnd = release;
    m_Layers |= tbLAYER_DIRECT;
    if (raiseFixtureFade)
        RaiseFixtureFade(fadeMs);
}

void tbFixtureParameter::SetDirectValue(int level, int fadeMs)
{
    if (!IsLevel(level))
    {
        Output();
        return;
    }
    if (fadeMs != 0)
    {
        EndDirectFade();
        // The fade starts from what is showing now. With no layer set, it starts from the
        // universe's received level, or 0 without a universe.
        int start = EffectiveLevel();
        if (start == -1)
            start = m_Universe ? m_Universe->GetReceivedLevel(m_Channel + 1) : 0;
        if (start != level)
        {
            // Fading to -1 is a release, and the tick then tracks the received level as its
            // target.
            StartDirectFade(start, level, fadeMs, level == -1);
            Output();
            return;
        }
    }
    EndDirectFade();
    m_DirectLevel = level;
    // A fade of 0, or a start that already equals the level, ends up here and sets the level at
    // once.
    if (level == -1)
        m_Layers &= ~tbLAYER_DIRECT;
    else
        m_Layers |= tbLAYER_DIRECT;
    Output();
}

void tbFixtureParameter::SetTestValue(int level, int fadeMs)
{
    if (IsLevel(level))
    {
        if (level == -1)
        {
            m_TestLevel = -1;
            m_Layers &= ~tbLAYER_TEST;
            EndTestFade();
        }
        else if (fadeMs == 0)
        {
            m_TestLevel = level;
            m_Layers |= tbLAYER_TEST;
            EndTestFade();
        }
        else
        {
            // The level -1 was handled above, so a test fade always ends holding its target.
            int start = EffectiveLevel();
            if (start == -1)
                start = GetReceivedLevel();
            m_TestFadeStart = start;
            m_TestFadeTarget = level;
            m_TestFadeTime = fadeMs;
            m_TestFadeElapsed = 0;
            m_TestFadeDone = false;
            // The layer shows the start level until the first tick.
            m_TestLevel = start;
            m_Layers |= tbLAYER_TEST;
        }
    }
    Output();
}

void tbFixtureParameter::SetMacroValue(int level)
{
    if (IsLevel(level))
    {
        m_MacroLevel = level;
        if (level == -1)
            m_Layers &= ~tbLAYER_MACRO;
        else
            m_Layers |= tbLAYER_MACRO;
    }
    Output();
}

void tbFixtureParameter::ReleaseLayer(int layer, int fadeMs)
{
    // Fades toward the received level and releases the direct layer at the end. When nothing is
    // received, the target is -1; a start of -1 then equals it and the layer is released at once.
    auto fadeOut = [this, fadeMs](int start) {
        const int target = GetReceivedLevel();
        if (start == -1)
            start = target;
        if (start == target)
        {
            m_DirectLevel = -1;
            m_Layers &= ~tbLAYER_DIRECT;
        }
        else
            StartDirectFade(start, target, fadeMs, true);
    };
    switch (layer)
    {
    case -1:
        if (fadeMs == 0)
        {
            EndDirectFade();
            m_DirectLevel = -1;
            // The other stored levels stay, but with their bits cleared GetLayerValue no longer
            // reads them.
            m_Layers = 0;
        }
        else
        {
            EndDirectFade();
            // The level is read before the layers are cleared, so a macro 255 over a direct 0
            // fades from 255.
            const int start = EffectiveLevel();
            m_LockedLevel = -1;
            m_MacroLevel = -1;
            m_TestLevel = -1;
            m_Layers &= ~(tbLAYER_LOCKED | tbLAYER_MACRO | tbLAYER_TEST);
            fadeOut(start);
        }
        break;
    case tbLAYER_DIRECT:
        EndDirectFade();
        if (fadeMs == 0)
        {
            m_DirectLevel = -1;
            m_Layers &= ~tbLAYER_DIRECT;
        }
        else
            fadeOut(EffectiveLevel());
        break;
    case tbLAYER_TEST:
        m_TestLevel = -1;
        m_Layers &= ~tbLAYER_TEST;
        EndTestFade();
        break;
    case tbLAYER_HIGHLIGHT:
        m_HighlightLevel = -1;
        m_Layers &= ~tbLAYER_HIGHLIGHT;
        break;
    // Locked, macro and any other value change nothing here, but Output still runs.
    default:
        break;
    }
    Output();
}

void tbFixtureParameter::SetLayerToDefault(int layer, int fadeMs)
{
    // Without a library parameter, the default is 0.
    const int value = m_LibParameter ? m_LibParameter->m_Default : 0;
    if (layer == tbLAYER_TEST)
    {
        m_TestLevel = value;
        m_Layers |= tbLAYER_TEST;
        EndTestFade();
    }
    else if (layer == tbLAYER_DIRECT)
    {
        EndDirectFade();
        m_Layers |= tbLAYER_DIRECT;
        if (fadeMs != 0)
        {
            // The fade starts from the direct layer's own level, not the effective one, and falls
            // back to the received level.
            const int start = m_DirectLevel != -1 ? m_DirectLevel : GetReceivedLevel();
            if (start == value)
                m_DirectLevel = value;
            else
                StartDirectFade(start, value, fadeMs, false, false);  // the callers raise the fixture's fade time
        }
        else
            m_DirectLevel = value;
    }
    Output();
}

void tbFixtureParameter::SetLayerToHighlight(int layer, int)
{
    const int value = m_LibParameter ? m_LibParameter->m_Highlight : -1;
    // When there is no highlight level, the function returns before Output, unlike the other
    // setters.
    if (value == -1)
        return;
    switch (layer)
    {
    case tbLAYER_HIGHLIGHT:
        m_HighlightLevel = value;
        m_Layers |= tbLAYER_HIGHLIGHT;
        break;
    case tbLAYER_TEST:
        m_TestLevel = value;
        m_Layers |= tbLAYER_TEST;
        EndTestFade();
        break;
    case tbLAYER_DIRECT:
        m_DirectLevel = value;
        m_Layers |= tbLAYER_DIRECT;
        EndDirectFade();
        break;
    default:
        break;
    }
    Output();
}

void tbFixtureParameter::Lock()
{
    const int received = GetReceivedLevel();
    // When nothing is received, the function returns without refreshing the output.
    if (received == -1)
        return;
    m_LockedLevel = received;
    m_Layers |= tbLAYER_LOCKED;
    Output();
}

// ---------------------------------------------------------------- levels read

int tbFixtureParameter::GetReceivedLevel() const
{
    // Only channels 0..511 of a universe are read.
    if (!m_Universe || !m_Fixture || m_Channel < 0 || m_Channel > 511)
        return -1;
    const tbPatchProperty* part = m_Fixture->m_Patch.GetPatchOfPart(CellIndex());
    if (!part || part->m_PatchMode != tbPATCH_UNIVERSE || part->m_Address == -1)
        return -1;
    if (m_Universe->GetState() != tbUNIVERSE_STATE_RECEIVING)
        return -1;
    return m_Universe->GetReceivedLevel(m_Channel + 1);
}

int tbFixtureParameter::GetOutputLevel() const
{
    return m_Universe ? m_Universe->GetLevel(m_Channel) : -1;
}

// ---------------------------------------------------------------- fades

int tbFixtureParameter::FadeLevel(int start, int target, int elapsed, int length)
{
    // A length of 0 or less jumps straight to the clamped target.
    if (length <= 0)
        return std::clamp(target, 0, 255);
    // For example, start 0, target 255, elapsed 500 and length 1000 give 255*500/1000+0 = 127. The
    // 64-bit product holds INT32_MAX times a level difference without overflow.
    const int64_t level = ((int64_t)target - start) * elapsed / length + start;
    if (level <= 0)
        return 0;
    if (level >= 256)
        return 255;
    return (int)level;
}

// Inlined into the block tick, which runs it for every value of a show.
__attribute__((always_inline)) inline void tbFixtureParameter::TickNow(int elapsedMs)
{
    if (!m_FadeDone)
    {
        // The elapsed time saturates at INT32_MAX, so a long fade cannot wrap negative.
        m_FadeElapsed = (int)std::min<int64_t>((int64_t)m_FadeElapsed + elapsedMs, INT32_MAX);
        if (m_FadeElapsed >= m_FadeTime)
        {
            m_FadeDone = true;
            if (m_ReleaseAtFadeEnd)
            {
                m_DirectLevel = -1;
                m_Layers &= ~tbLAYER_DIRECT;
                // Releasing the layer changes the fixture's layer set, so its status is refreshed.
                if (m_Fixture)
                    m_Fixture->UpdateStatus();
            }
            else
                m_DirectLevel = m_FadeTarget;
        }
        else
        {
            if (m_ReleaseAtFadeEnd)
                m_FadeTarget = GetReceivedLevel();
            m_DirectLevel = FadeLevel(m_FadeStart, m_FadeTarget, m_FadeElapsed, m_FadeTime);
        }
        OutputNow();
    }
    if (!m_TestFadeDone)
    {
        m_TestFadeElapsed = (int)std::min<int64_t>((int64_t)m_TestFadeElapsed + elapsedMs, INT32_MAX);
        if (m_TestFadeElapsed >= m_TestFadeTime)
        {
            m_TestFadeDone = true;
            m_TestLevel = m_TestFadeTarget;
        }
        else
            m_TestLevel = FadeLevel(m_TestFadeStart, m_TestFadeTarget, m_TestFadeElapsed, m_TestFadeTime);
        // When both fades run, the channel is written twice in one tick.
        OutputNow();
    }
}

void tbFixtureParameter::OnTimer(int elapsedMs)
{
    TickNow(elapsedMs);
}

void tbFixtureParameter::TickBlock(tbFixtureParameter* block, size_t count, int elapsedMs)
{
    // The batch lives for the whole loop, so all of the block's node writes share one index check
    // and one memo.
    const OutputBatch batch;
    for (size_t i = 0; i < count; ++i)
        block[i].TickNow(elapsedMs);
}

// ---------------------------------------------------------------- output and patch

void tbFixtureParameter::Output()
{
    // This out-of-line wrapper lets OutputNow itself be inlined into TickNow.
    OutputNow();
}

__attribute__((always_inline)) inline void tbFixtureParameter::OutputNow()
{
    if (!m_Fixture)
        return;
    // A level of -1, with no layer set, is written as well.
    const int level = EffectiveLevel();
    const tbPatchProperty* part = m_Fixture->m_Patch.GetPatchOfPart(CellIndex());
    if (!part || part->m_Address == -1)
        return;
    // For example, address 100 and channel-in-cell 3 give 102.
    const int64_t channel = (int64_t)part->m_Address + ChannelInCell() - 1;
    // A channel outside the universe counts as unpatched.
    if (channel < 0 || channel > 511)
        return;
    // Patch modes other than universe and node port write nothing.
    if (part->m_PatchMode == tbPATCH_UNIVERSE)
    {
        if (m_Universe)
            m_Universe->SetChannel((int)channel, level);
    }
    else if (part->m_PatchMode == tbPATCH_NODE_PORT)
        OutputToNodes(part, (int)channel, level);
}

void tbFixtureParameter::OutputToNodes(const tbPatchProperty* part, int channel, int level)
{
    // Every native node with the patched node ID gets the level.
    const int64_t nodeId = part->m_NodeId;
    const uint32_t port = (uint32_t)part->m_Port;
    // Within a batch the values of one part reach the same nodes: the first
    // write finds them, the others take them from the memo.
    BatchNodes& memo = g_BatchNodes;
    // The memo is reused only inside a batch and only for the same node ID.
    if (!(g_BatchDepth > 0 && memo.m_Valid && memo.m_NodeId == nodeId))
    {
        memo.m_Valid = false;
        // (A pool clear deleting its objects leaves deleted items in the
        // list until it ends: a fixture it deletes writes to no node.)
        if (!g_NetworkItemList || g_NetworkItemList->IsClearingHere())
            return;
        const std::vector<tbRVTNode*>& found = NodesWithId(nodeId);
        if (found.size() > BatchNodes::kMost)
        {
            // A copy, as a write may change the list.
            const std::vector<tbRVTNode*> many = found;
            for (tbRVTNode* node : many)
                if ((int64_t)node->m_Id.GetValue() == nodeId)
                    node->SetTakeOverChannel((uint16_t)(channel & 0xFFFF), (uint32_t)level, port);
            return;
        }
        // Since found holds at most kMost nodes here, the memo array cannot overflow.
        memo.m_Count = 0;
        for (tbRVTNode* node : found)
            if ((int64_t)node->m_Id.GetValue() == nodeId)
                memo.m_Nodes[memo.m_Count++] = node;
        memo.m_NodeId = nodeId;
        // Outside a batch, the memo is filled for this call's loop only and left invalid.
        memo.m_Valid = g_BatchDepth > 0;
    }
    for (size_t i = 0; i < memo.m_Count; ++i)
        memo.m_Nodes[i]->SetTakeOverChannel((uint16_t)(channel & 0xFFFF), (uint32_t)level, port);
}

void tbFixtureParameter::UpdatePatch()
{
    if (!m_Fixture)
        return;
    const int cell = CellIndex();
    if (m_Universe)
    {
        // m_Universe is cleared before DropUniverseIfUnused, so this value no longer counts as a
        // user of the old universe.
        tbUniverse* old = m_Universe;
        m_Universe = nullptr;
        m_Fixture->DropUniverseIfUnused(old);
    }
    const tbPatchProperty* part = m_Fixture->m_Patch.GetPatchOfPart(cell);
    // Only a universe patch gives a universe.
    m_Universe = part && part->m_PatchMode == tbPATCH_UNIVERSE ? m_Fixture->m_Patch.GetUniverse(cell) : nullptr;
    if (m_Universe)
        m_Fixture->UseUniverse(m_Universe);
    // The address comes from the patch even when it is not a universe patch.
    const int64_t channel = (int64_t)m_Fixture->m_Patch.GetAddress(cell) + ChannelInCell() - 1;
    // A channel that does not fit an int becomes -1, which GetReceivedLevel's 0..511 check
    // rejects.
    m_Channel = channel < INT32_MIN || channel > INT32_MAX ? -1 : (int)channel;
}

void tbFixtureParameter::ForgetUniverse(tbUniverse* universe)
{
    // Only a matching universe is forgotten, so the fixture can tell every parameter about a
    // departing universe.
    if (m_Universe == universe)
        m_Universe = nullptr;
}
