// The game's name in a squared, chamfered stroke lettering of its own, for the title pictures.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

// The strokes of a word in capitals (the letters of QUORVANE and a few more; others leave a gap)
// centred on centreX with the baseline at baselineY, letters height pixels tall, canvas y down.
std::vector<Segment> LetterStrokes(const std::string& text, float centreX, float baselineY, float height);

// The width in pixels that LetterStrokes gives the same text.
float LetterWidth(const std::string& text, float height);
