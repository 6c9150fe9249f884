#pragma once
// A show with a filtered plan view in a shown 400 x 400 window, a native node
// whose use of universes the test sets, and a way to step the canvas's timer.
#include "CanvasShow.h"
#include "common/Canvas/Canvas.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/NetworkItems/RVTNode.h"
#include "support/TestSupport.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

namespace tbtest
{
class RoleNode : public tbRVTNode
{
public:
    uint32_t GetUniverseRole(uint32_t, uint32_t) override { return (uint32_t)m_Role; }
    int m_Role = 1;
};

class PlanShow : public CanvasShow
{
protected:
    void SetUp() override
    {
        CanvasShow::SetUp();
        m_PlanFrame = new wxFrame(nullptr, wxID_ANY, wxT("plan"));
        m_View = new tbFilterCanvas(m_PlanFrame, wxID_ANY, g_Pool, wxT("Plan View"), wxString());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_View, 1, wxEXPAND);
        m_PlanFrame->SetSizer(sizer);
        m_PlanFrame->SetClientSize(wxSize(420, 460));
        m_PlanFrame->Show();
        m_PlanFrame->Layout();
        PumpEvents(20);
        m_Canvas = m_View->GetCanvas();
    }
    void TearDown() override
    {
        tbCanvas::ms_MenuSeam = nullptr;
        if (m_PlanFrame)
            m_PlanFrame->Destroy();
        PumpEvents();
        CanvasShow::TearDown();
    }
    RoleNode* AddNode(double x, double y, int role)
    {
        auto* n = new RoleNode();
        n->m_Role = role;
        n->SetPosition(false, static_cast<float>(x), static_cast<float>(y));
        g_Pool->Add(n, true, false);
        return n;
    }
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
    // The release of a plain press of the key on the canvas (the press
    // first, as a key comes).
    void KeyUp(int code)
    {
        KeyDown(code);
        wxKeyEvent event(wxEVT_KEY_UP);
        event.m_keyCode = code;
        m_Canvas->OnKeyUp(event);
    }
    void KeyDown(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        m_Canvas->OnKeyDown(event);
    }

    wxFrame* m_PlanFrame = nullptr;
    tbFilterCanvas* m_View = nullptr;
    tbCanvas* m_Canvas = nullptr;
};
}  // namespace tbtest
