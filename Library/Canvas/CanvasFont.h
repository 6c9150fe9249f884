#pragma once
// Fonts of the texts drawn on canvases. The drawings give their texts' sizes
// in points of a platform where a point is one unit of the drawing and a
// line of text is as tall as its size; this toolkit draws a point at 96/72
// units, in faces whose line is taller than their size, so texts at those
// points outgrow the rows and boxes drawn for them. Every font set on a
// canvas is made here, sized so that a line of its text is as many units of
// the drawing tall as the drawing's size says. GUI thread only.
#include <wx/font.h>

// The font, sized so that a line of its text is size units of the drawing;
// a size of 0 or less leaves it as it is.
wxFont MakeCanvasFont(const wxFont& font, double size);

// The shared bold font (MakeBoldFont) at size units, -1 giving 10: made once
// per size and kept to the end, past the toolkit's clean-up.
const wxFont& CanvasBoldFont(int size);
