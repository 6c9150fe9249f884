/*
 * Records a paint as lines and texts without drawing anything. DoCreatePen notes the colour of
 * each pen as it is made, SetPen copies that colour into the current pen colour, and StrokeLine
 * stores its two ends with it. Every drawing call, recorded or not, adds one to m_Operations, so a
 * test can count work as well as read it. Transforms, clipping and saved states are all ignored,
 * and text is measured at a fixed 7 units per character and 12 high, so results do not depend on
 * installed fonts.
 */
#pragma once
// A graphics context for the plan that draws nothing and records what it was asked to
// draw: straight lines with the colour of the pen set at that moment, and
// texts. Coordinates are recorded as given (in the caller's user space).
#include <wx/graphics.h>

#include <string>
#include <vector>

namespace tbtest
{
class PlanRecordingContext : public wxGraphicsContext
{
public:
    struct Line
    {
        double x1, y1, x2, y2;
        wxColour colour;
    };

    // The default renderer lets the inherited pen and matrix factories work even though nothing is
    // drawn.
    PlanRecordingContext() : wxGraphicsContext(wxGraphicsRenderer::GetDefaultRenderer()) {}

    std::vector<Line> m_Lines;
    std::vector<wxString> m_Texts;
    int m_Operations = 0;  // every drawing call of any kind

    // --- what is recorded ---
    void StrokeLine(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2) override
    {
        ++m_Operations;
        m_Lines.push_back({x1, y1, x2, y2, m_PenColour});
    }
    void SetPen(const wxGraphicsPen& pen) override
    {
        wxGraphicsContext::SetPen(pen);
        // m_MadeColour holds the colour of the pen created most recently, so a line gets the right
        // colour when each pen is set right after it is made.
        m_PenColour = m_MadeColour;
    }
    void StrokePath(const wxGraphicsPath&) override { ++m_Operations; }
    void FillPath(const wxGraphicsPath&, wxPolygonFillMode) override { ++m_Operations; }
    void DrawBitmap(const wxGraphicsBitmap&, wxDouble, wxDouble, wxDouble, wxDouble) override { ++m_Operations; }
    void DrawBitmap(const wxBitmap&, wxDouble, wxDouble, wxDouble, wxDouble) override { ++m_Operations; }
    void DrawIcon(const wxIcon&, wxDouble, wxDouble, wxDouble, wxDouble) override { ++m_Operations; }

    // --- the rest does nothing ---
    void PushState() override {}
    void PopState() override {}
    void Clip(const wxRegion&) override {}
    void Clip(wxDouble, wxDouble, wxDouble, wxDouble) override {}
    void ResetClip() override {}
    // Reports a 10000 by 10000 box at the origin rather than an empty one.
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        if (x)
            *x = 0;
        if (y)
            *y = 0;
        if (w)
            *w = 10000;
        if (h)
            *h = 10000;
    }
    void* GetNativeContext() override { return nullptr; }
    bool SetAntialiasMode(wxAntialiasMode) override { return true; }
    bool SetInterpolationQuality(wxInterpolationQuality) override { return true; }
    bool SetCompositionMode(wxCompositionMode) override { return true; }
    void BeginLayer(wxDouble) override {}
    void EndLayer() override {}
    void Translate(wxDouble, wxDouble) override {}
    void Scale(wxDouble, wxDouble) override {}
    void Rotate(wxDouble) override {}
    void ConcatTransform(const wxGraphicsMatrix&) override {}
    void SetTransform(const wxGraphicsMatrix&) override {}
    // Always the identity matrix, in line with Translate, Scale and Rotate doing nothing.
    wxGraphicsMatrix GetTransform() const override { return CreateMatrix(); }
    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        // For example, "Spot 12" measures 49 wide and 12 high.
        if (width)
            *width = 7.0 * text.length();
        if (height)
            *height = 12;
        if (descent)
            *descent = 2;
        if (externalLeading)
            *externalLeading = 0;
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        // Running totals: "abc" gives 7, 14, 21, the last matching GetTextExtent's width.
        widths.clear();
        for (size_t i = 0; i < text.length(); ++i)
            widths.push_back(7.0 * (i + 1));
    }

protected:
    wxGraphicsPen DoCreatePen(const wxGraphicsPenInfo& info) const override
    {
        // Kept in a mutable member because pen creation is a const call.
        m_MadeColour = info.GetColour();
        return wxGraphicsContext::DoCreatePen(info);
    }
    // Only the string is kept; its position is dropped.
    void DoDrawText(const wxString& text, wxDouble, wxDouble) override
    {
        ++m_Operations;
        m_Texts.push_back(text);
    }

private:
    mutable wxColour m_MadeColour;
    wxColour m_PenColour;
};
}  // namespace tbtest
