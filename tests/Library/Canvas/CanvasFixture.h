#pragma once
// A test canvas in a shown frame of a given client size, with objects that
// the fixture owns and a way to step the canvas's animations.
#include "CanvasTestObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <memory>
#include <utility>
#include <vector>

namespace canvastest
{
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override { MakeFrame(wxSize(400, 400)); }
    void TearDown() override
    {
        if (m_Frame)
            m_Frame->Destroy();
        tbtest::PumpEvents();
        m_Objects.clear();
    }
    void MakeFrame(const wxSize& client)
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("canvas"));
        m_Canvas = new TestCanvas(m_Frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Canvas, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->SetClientSize(client);
        m_Frame->Show();
        m_Frame->Layout();
        for (int i = 0; i < 20 && m_Canvas->GetClientSize() != client; ++i)
            tbtest::PumpEvents(50);
        ASSERT_EQ(m_Canvas->GetClientSize(), client);
    }
    template <typename T, typename... Args>
    T* Make(Args&&... args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        m_Objects.push_back(std::move(object));
        m_Canvas->Add(raw);
        return raw;
    }
    // Steps the canvas's animations as its timer would.
    void Ticks(int count)
    {
        wxTimer timer;
        timer.Start(50);
        timer.Stop();
        for (int i = 0; i < count; ++i)
        {
            wxTimerEvent event(timer);
            m_Canvas->OnTimer(event);
        }
    }

    wxFrame* m_Frame = nullptr;
    TestCanvas* m_Canvas = nullptr;
    std::vector<std::unique_ptr<pqCanvasObjectWithProperties>> m_Objects;
};

enum Mods
{
    kNone = 0,
    kShift = 1,
    kCtrl = 2
};

// Mouse events as the toolkit sends them to the canvas, at the pixel of a
// world point of the fixture's 400 by 400 window at zoom 1 and pan (0, 0):
// pixel = world + 200. The held buttons follow the presses and releases.
class Mouse
{
public:
    explicit Mouse(TestCanvas* canvas) : m_Canvas(canvas) {}
    void Send(wxEventType type, double worldX, double worldY, int mods = kNone)
    {
        wxMouseEvent e(type);
        e.SetEventObject(m_Canvas);
        e.m_x = static_cast<int>(worldX + 200);
        e.m_y = static_cast<int>(worldY + 200);
        if (type == wxEVT_LEFT_DOWN)
            m_Left = true;
        if (type == wxEVT_LEFT_UP)
            m_Left = false;
        if (type == wxEVT_RIGHT_DOWN)
            m_Right = true;
        if (type == wxEVT_RIGHT_UP)
            m_Right = false;
        e.SetLeftDown(m_Left);
        e.SetRightDown(m_Right);
        e.SetShiftDown(mods & kShift);
        e.SetControlDown(mods & kCtrl);
        m_Canvas->GetEventHandler()->ProcessEvent(e);
    }
    void Click(double x, double y, int mods = kNone)
    {
        Send(wxEVT_LEFT_DOWN, x, y, mods);
        Send(wxEVT_LEFT_UP, x, y, mods);
    }
    void Drag(double x1, double y1, double x2, double y2, int mods = kNone)
    {
        Send(wxEVT_LEFT_DOWN, x1, y1, mods);
        Send(wxEVT_MOTION, (x1 + x2) / 2, (y1 + y2) / 2, mods);
        Send(wxEVT_MOTION, x2, y2, mods);
        Send(wxEVT_LEFT_UP, x2, y2, mods);
    }

private:
    TestCanvas* m_Canvas;
    bool m_Left = false, m_Right = false;
};
}  // namespace canvastest
