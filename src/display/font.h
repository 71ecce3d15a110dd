// Extruded outline text from the installed bold Arial-compatible face, one display list per code.
#pragma once

#include <cstdint>

// Reserves the display lists for codes 0-255 and records the advance widths of codes 0-254 (1 em =
// 1 unit); each code's list is compiled the first time a printer shows it. Called by both loadings
// after each window creation. Takes the glyphs shaped ahead when ExpectFontAhead was called (waiting
// for them if need be), else shapes them itself.
void BuildFont();

// The glyphs' shapes need no GL: at the first start they are made on the read-ahead thread while
// the window is made. ExpectFontAhead tells the next BuildFont to wait for them; ShapeFontAhead
// makes them on the calling thread. PrepareLoadingAhead calls both, in that order.
void ExpectFontAhead();
void ShapeFontAhead();

// The advance width of a character code in ems (0 for 255 and for codes without a glyph).
float GlyphAdvance(unsigned char code);

// The width of a text as the printers measure it: the sum of its advances.
float TextWidth(const char* text);

// Draw a text in the current model-view frame and colour, centred on, ending at, or starting at the
// current point. The text is drawn as it is: it is never read as a format.
void PrintCentred(const char* text);
void PrintRight(const char* text);
void PrintLeft(const char* text);
