#pragma once
// A show for the matching tests: universes, fixtures patched to them (and
// users of them), and RDM devices with a model record behind ports whose
// primary universe the test chooses.
#include "RdmShow.h"

#include "common/RDM/RdmLibrary.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/CustomProperties/PortFixture.h"
#include "tests/support/PatchParts.h"

#include <memory>
#include <vector>

namespace tbtest
{
// A port whose primary source universe is the one the test sets, found in
// the pool by its ID and type each time, as the output ports find theirs
// (a deleted universe is none).
class UniversePort : public TestPort
{
public:
    tbUniverse* GetSourceUniverse(int source) const override
    {
        return source == 0 ? tbUniverse::FindInPool(m_Id, m_Type) : nullptr;
    }
    void SetSource(const tbUniverse* u)
    {
        m_Id = u ? u->GetId() : -1;
        m_Type = u ? u->GetType() : -1;
    }
    int m_Id = -1, m_Type = -1;
};

class RdmMatchShow : public RdmShow
{
protected:
    void TearDown() override
    {
        RdmShow::TearDown();
        // The ports outlive the devices that named them.
        m_Ports.clear();
    }
    tbUniverse* AddUniverse(int id)
    {
        auto* u = new tbUniverse();
        u->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
        u->m_Id.SetValue((uint32_t)id);
        u->ApplyIdRange();
        g_Pool->Add(u, true, false);
        return u;
    }
    // A fixture with one part per (universe, address, channels); a user of
    // the first part's universe.
    tbFixture* AddFixture(uint32_t id, const std::vector<PatchPart>& parts)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Description.SetValue(wxT("Fixture"));
        SetPatchParts(f, parts);
        g_Pool->Add(f, true, false);
        if (!parts.empty() && parts[0].universe && !parts[0].universe->GetUsers()->Contains(f))
            parts[0].universe->AddUser(f, false);
        return f;
    }
    // A device with a model record (category, footprint, personality
    // footprints) at the address, behind a port of the universe (none:
    // no port).
    tbRdmDevice* AddDevice(uint32_t serial, tbUniverse* universe, int address, uint16_t footprint = 8,
                           std::vector<int> personalities = {}, uint16_t category = 0x0101, uint16_t model = 0x0001,
                           uint32_t version = 3)
    {
        tbRdmDevice* d = NewDevice(0x4142, serial);
        tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(d, 0x4142, model, version, 1);
        record->m_ProductCategory = category;  // shared by every device of the model
        record->m_ManufacturerLabel = wxT("Acme");
        record->m_ModelDescription = wxString::Format(wxT("Model %u"), model);
        record->m_SoftwareVersionLabel = wxString::Format(wxT("v%u"), version);
        record->m_DeviceModelId = model;
        for (int p : personalities)
            record->m_PersonalityFootprints.Add(p);
        d->m_TypeText.SetValue(record->m_ModelDescription);
        d->m_ModelId = model;
        d->m_Footprint = footprint;
        d->m_AddressRow.SetValue((uint32_t)address);
        if (universe)
        {
            m_Ports.push_back(std::make_unique<UniversePort>());
            m_Ports.back()->SetSource(universe);
            d->m_Port = m_Ports.back().get();
        }
        return d;
    }
    // The PIDs and command classes of the queued records ("SET 00F0", "PAUSE").
    static std::vector<std::string> Queue(const tbRdmDevice* d)
    {
        std::vector<std::string> out;
        for (const tbRdmPacket& p : Requests(d))
        {
            if (p.IsPause())
                out.push_back("PAUSE");
            else
                out.push_back(wxString::Format(wxT("%s %04X"), p.GetCommandClass() == 0x30 ? wxT("SET") : wxT("GET"),
                                               p.GetPid())
                                  .ToStdString());
        }
        return out;
    }
    std::vector<std::unique_ptr<UniversePort>> m_Ports;
};
}  // namespace tbtest
