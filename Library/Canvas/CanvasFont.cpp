// Canvas fonts: a face's line height per point is measured once, through a
// graphics context as the canvases draw, and every size is divided by it.
#include "Library/Canvas/CanvasFont.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <map>
#include <memory>
#include <tuple>

namespace
{
// Measured this large, the whole units the context rounds extents to are
// below a thousandth of the line.
const double kProbePoints = 720;

using FaceKey = std::tuple<wxString, int, int, int>;

// Units of line height per point of the font's face.
double LinePerPoint(const wxFont& font)
{
    static auto* measured = new std::map<FaceKey, double>;
    const FaceKey key(font.GetFaceName(), (int)font.GetFamily(), (int)font.GetStyle(), font.GetNumericWeight());
    const auto found = measured->find(key);
    if (found != measured->end())
        return found->second;
    wxFont probe(font);
    probe.SetFractionalPointSize(kProbePoints);
    double width = 0, line = 0;
    {
        wxImage image(1, 1);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetFont(probe, *wxBLACK);
            gc->GetTextExtent(wxT("Hg"), &width, &line);
        }
    }
    // Unmeasured: at least the resolution's share.
    const double perPoint = line > 0 ? line / kProbePoints : 96.0 / 72.0;
    measured->emplace(key, perPoint);
    return perPoint;
}
}  // namespace

wxFont MakeCanvasFont(const wxFont& font, double size)
{
    wxFont made(font);
    if (made.IsOk() && size > 0)
        made.SetFractionalPointSize(size / LinePerPoint(made));
    return made;
}

const wxFont& CanvasBoldFont(int size)
{
    if (size == -1)
        size = 10;
    static auto* fonts = new std::map<int, wxFont>;
    auto it = fonts->find(size);
    if (it == fonts->end())
        it = fonts->emplace(size, MakeCanvasFont(MakeBoldFont(size), size)).first;
    return it->second;
}
