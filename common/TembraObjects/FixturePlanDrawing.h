#pragma once
// The decisions behind a fixture's detail on the plan, apart from the drawing.
#include <wx/colour.h>
#include <wx/string.h>

class tbFixture;
class tbFixtureParameter;
class tbLibFixture;
class tbTextPainter;
class wxGraphicsContext;

namespace tbFixturePlan
{
// The winning layer's level, else the level received on its address; -1
// when there is neither (or no parameter).
int CurrentLevel(const tbFixtureParameter* parameter);
// The text cut to fit: wider than limit (in the context's current font), it
// keeps max(1, len x room / width) characters followed by "..". An empty text
// or one measured 0 wide is kept whole.
wxString FitText(wxGraphicsContext* gc, const wxString& text, double limit, double room);
// The same in the painter's current font.
wxString FitText(tbTextPainter& painter, const wxString& text, double limit, double room);
// The colour of the preview circle from the output levels; false when none
// is drawn.
bool PreviewColour(const tbFixture& fixture, wxColour& colour);
// A hybrid partner's detection state as the close-up panel shows it.
wxString PartnerStateText(int state);
// The side of a matrix pixel in hundredths of a canvas unit; 0 for a matrix
// without columns and rows (no pixels), else at least 1.
int MatrixSquareSide(const tbLibFixture& lib);
}  // namespace tbFixturePlan
