// Extruded outline text from the installed bold Arial-compatible face, display lists per code.
#pragma once

#include <cstdint>

// Shapes the glyphs of codes 0-254, records their advance widths (1 em = 1 unit) and reserves the
// display lists for codes 0-255, two a code (whole letters, front faces); each list is compiled the
// first time a printer shows its code.
// Called by both loadings after each window creation.
void BuildFont();

// The advance width of a character code in ems (0 for 255 and for codes without a glyph).
float GlyphAdvance(unsigned char code);

// The width of a text as the printers measure it: the sum of its advances.
float TextWidth(const char* text);

// Draw a text in the current model-view frame and colour, centred on, ending at, or starting at the
// current point. The text is drawn as it is: it is never read as a format.
void PrintCentred(const char* text);
void PrintRight(const char* text);
void PrintLeft(const char* text);

// The same, for letters the view looks straight at (an orthographic projection, as the pages and
// the layer over the play scene have): only the front faces are drawn. Such a view shows nothing of
// the walls and the back face, which are most of a letter's corners, so these draw the same pixels
// for a fraction of the work; in a perspective view use the printers above.
void PrintFaceOnCentred(const char* text);
void PrintFaceOnRight(const char* text);
void PrintFaceOnLeft(const char* text);
