/*
 * Turns a word into line segments for the stroke rasteriser. A table holds the letters as
 * polylines in units of the letter height, and both entry points take their spacing from it, so
 * the measured width and the drawn strokes agree. LetterStrokes first measures the word to find
 * its left edge, then walks it letter by letter, scaling the polylines and flipping them into
 * canvas pixels.
 */
#include "letters.h"

namespace {

// Glyphs as polylines in a box one unit tall, y up; Chamfer is the chamfer at the cut corners.
constexpr float Chamfer = 0.2f;
constexpr float Gap = 0.3f;  // between letters

// Width only sets the spacing: the tail of the Q runs past it, to 1.06, and below the baseline, to
// -0.12. Each inner list of Lines is a separate pen stroke, and no segment joins one to the next.
struct Glyph {
    char Letter;
    float Width;
    std::vector<std::vector<Point>> Lines;
};

const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = {
        {'O', 1.0f, {{{Chamfer, 0}, {1 - Chamfer, 0}, {1, Chamfer}, {1, 1 - Chamfer}, {1 - Chamfer, 1}, {Chamfer, 1}, {0, 1 - Chamfer}, {0, Chamfer}, {Chamfer, 0}}}},
        {'Q', 1.0f, {{{Chamfer, 0}, {1 - Chamfer, 0}, {1, Chamfer}, {1, 1 - Chamfer}, {1 - Chamfer, 1}, {Chamfer, 1}, {0, 1 - Chamfer}, {0, Chamfer}, {Chamfer, 0}},
                     {{0.62f, 0.26f}, {1.06f, -0.12f}}}},
        {'U', 1.0f, {{{0, 1}, {0, Chamfer}, {Chamfer, 0}, {1 - Chamfer, 0}, {1, Chamfer}, {1, 1}}}},
        {'R', 1.0f, {{{0, 0}, {0, 1}, {1 - Chamfer, 1}, {1, 1 - Chamfer}, {1, 0.62f}, {0.84f, 0.46f}, {0, 0.46f}},
                     {{0.56f, 0.46f}, {1, 0}}}},
        {'V', 1.0f, {{{0, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}, {1, 1}}}},
        {'A', 1.0f, {{{0, 0}, {0, 1 - Chamfer}, {Chamfer, 1}, {1 - Chamfer, 1}, {1, 1 - Chamfer}, {1, 0}}, {{0, 0.44f}, {1, 0.44f}}}},
        {'N', 1.0f, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}},
        {'E', 0.9f, {{{0.9f, 1}, {Chamfer, 1}, {0, 1 - Chamfer}, {0, Chamfer}, {Chamfer, 0}, {0.9f, 0}}, {{0, 0.5f}, {0.72f, 0.5f}}}},
        {'G', 1.0f, {{{1, 1 - Chamfer}, {1 - Chamfer, 1}, {Chamfer, 1}, {0, 1 - Chamfer}, {0, Chamfer}, {Chamfer, 0}, {1 - Chamfer, 0}, {1, Chamfer}, {1, 0.46f}, {0.55f, 0.46f}}}},
        {'M', 1.1f, {{{0, 0}, {0, 1}, {0.55f, 0.5f}, {1.1f, 1}, {1.1f, 0}}}},
        {'I', 0.0f, {{{0, 0}, {0, 1}}}},
        {'S', 1.0f, {{{1, 1}, {Chamfer, 1}, {0, 1 - Chamfer}, {0, 0.68f}, {Chamfer, 0.5f}, {1 - Chamfer, 0.5f}, {1, 0.32f}, {1, Chamfer}, {1 - Chamfer, 0}, {0, 0}}}},
        {'T', 1.0f, {{{0, 1}, {1, 1}}, {{0.5f, 1}, {0.5f, 0}}}},
        {'L', 0.9f, {{{0, 1}, {0, 0}, {0.9f, 0}}}},
        {'P', 1.0f, {{{0, 0}, {0, 1}, {1 - Chamfer, 1}, {1, 1 - Chamfer}, {1, 0.62f}, {0.84f, 0.46f}, {0, 0.46f}}}},
        {'D', 1.0f, {{{0, 0}, {0, 1}, {1 - Chamfer, 1}, {1, 1 - Chamfer}, {1, Chamfer}, {1 - Chamfer, 0}, {0, 0}}}},
        {'Y', 1.0f, {{{0, 1}, {0.5f, 0.5f}, {1, 1}}, {{0.5f, 0.5f}, {0.5f, 0}}}},
    };
    return glyphs;
}

// Matches exactly, so lower case counts as unknown. The pointer leads into the static table and
// stays valid.
const Glyph* Find(char letter) {
    for (const Glyph& g : Glyphs())
        if (g.Letter == letter) return &g;
    return nullptr;
}

float Advance(char letter) {
    const Glyph* g = Find(letter);
    return g ? g->Width : 0.6f;  // unknown letters and blanks leave a gap
}

}  // namespace

float LetterWidth(const std::string& text, float height) {
    float width = 0;
    // No gap follows the last letter, or centring would be off by half of it. QU at height 100
    // gives (1 + 0.3 + 1) * 100 = 230 pixels.
    for (size_t i = 0; i < text.size(); ++i) width += Advance(text[i]) + (i + 1 < text.size() ? Gap : 0);
    return width * height;
}

std::vector<Segment> LetterStrokes(const std::string& text, float centreX, float baselineY, float height) {
    std::vector<Segment> strokes;
    float x = centreX - LetterWidth(text, height) * 0.5f;
    for (char letter : text) {
        if (const Glyph* g = Find(letter)) {
            for (const std::vector<Point>& line : g->Lines) {
                // Written as i + 1 < size() because size() - 1 would wrap round on an empty line.
                for (size_t i = 0; i + 1 < line.size(); ++i) {
                    Segment s;
                    s.a = {x + line[i].x * height, baselineY - line[i].y * height};
                    s.b = {x + line[i + 1].x * height, baselineY - line[i + 1].y * height};
                    strokes.push_back(s);
                }
            }
        }
        // Letters without a glyph move x too: a blank at height 100 takes 60 + 30 = 90 pixels.
        x += (Advance(letter) + Gap) * height;
    }
    return strokes;
}
