#pragma once
// Fixtures bound to small library modes, their parameters placed straight on
// test universes (channel = parameter index), for the drawing tests.
#include "Library/ConfigFile/ConfigFile.h"
#include "common/Canvas/RecordingContext.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tbtest
{

// A recording context that also notes each scaling, as an op "scale" with
// the factors in (w, h): what follows it is drawn in the scaled units.
class ScaleRecordingContext : public RecordingContext
{
public:
    void Scale(wxDouble x, wxDouble y) override
    {
        Op op;
        op.kind = "scale";
        op.w = x;
        op.h = y;
        ops.push_back(op);
    }
};

class FixtureDrawingShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (tbUniverse* u : {&m_Receiving, &m_Silent})
            u->m_UniverseType.SetValue(1);
        m_Receiving.SetState(tbUNIVERSE_STATE_RECEIVING);
        m_Silent.SetState(tbUNIVERSE_STATE_LOST);
    }
    void TearDown() override
    {
        // The fixtures go first; their parameters let go of the test universes.
        for (auto& f : m_Fixtures)
            for (tbFixtureParameter* p : f->m_Parameters)
                p->m_Universe = nullptr;
        m_Fixtures.clear();
    }

    // A library mode from its body lines.
    tbLibFixture* Mode(const std::string& body, const wxString& name = wxT("Mode"))
    {
        const wxString path = m_Dir.File(wxString::Format(wxT("mode%zu.txt"), m_Modes.size()));
        WriteFile(path, body);
        tbConfigFile reader(path);
        m_Modes.push_back(std::make_unique<tbLibFixture>(reader, wxT("Acme"), wxT("Spot"), name));
        return m_Modes.back().get();
    }
    // A fixture with ID 7 bound to the mode; every parameter on the universe
    // (receiving unless given), its channel its index.
    tbFixture* Fixture(tbLibFixture* mode, tbUniverse* universe = nullptr)
    {
        m_Fixtures.push_back(std::make_unique<tbFixture>());
        tbFixture* f = m_Fixtures.back().get();
        f->SetLibraryFixture(mode);
        f->m_Id.SetValue(7u);
        f->m_Name.SetValue(wxT("Spot"));
        f->m_Colour.SetColour(wxColour(0, 0, 200));
        int channel = 0;
        for (tbFixtureParameter* p : f->m_Parameters)
        {
            p->m_Universe = universe ? universe : &m_Receiving;
            p->m_Channel = channel++;
        }
        return f;
    }
    // The levels that arrive on the first addresses of the receiving universe.
    void Receive(const std::vector<int>& levels)
    {
        std::vector<uint8_t> frame(512, 0);
        for (size_t i = 0; i < levels.size(); ++i)
            frame[i] = (uint8_t)levels[i];
        const uint32_t sender = 0x0a000001;  // 10.0.0.1
        m_Receiving.SelectSender(sender, nullptr);
        m_Receiving.OnOrbalisFrame(sender, frame.data(), (uint32_t)frame.size());
        m_Receiving.SetState(tbUNIVERSE_STATE_RECEIVING);
    }
    // The direct layer of a parameter: its current level.
    static void Direct(tbFixture* f, int index, int level)
    {
        tbFixtureParameter* p = f->GetParameter((size_t)index);
        p->m_DirectLevel = level;
        if (level == -1)
            p->m_Layers &= ~tbLAYER_DIRECT;
        else
            p->m_Layers |= tbLAYER_DIRECT;
    }

    TempDir m_Dir;
    // Declared before the fixtures: they outlive them.
    tbUniverse m_Receiving, m_Silent;
    std::vector<std::unique_ptr<tbLibFixture>> m_Modes;
    std::vector<std::unique_ptr<tbFixture>> m_Fixtures;
};

}  // namespace tbtest
