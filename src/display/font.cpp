// Extruded outline text: FreeType outlines of the bold Arial-compatible face, flattened and filled by
// the GLU tessellator into plain shapes, each put into the display list of its character code the
// first time a text shows it; and the printers, for letters in the scene and for letters seen
// face-on.
#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "display/font.h"

namespace {

constexpr int FontCodes = 256;      // lists FontBase .. FontBase + 255
constexpr int BuiltCodes = 255;     // codes 0..254 get glyphs; 255 stays empty
constexpr double Extrusion = 0.01;  // the letters' depth along -z, in ems
constexpr double FlatnessEms = 0.0015;  // largest gap between a curve and its flattened chords
constexpr size_t MaxTextLength = 255;

GLuint FontBase = 0;  // whole letters: codes FontBase .. FontBase + 255; front faces: the next 256
float GlyphAdvances[FontCodes];

FT_Library Library = nullptr;
FT_Face Face = nullptr;

// The Windows ANSI code page (1252) for the game's 8-bit texts: 0x80-0x9F are typographic marks;
// its five unassigned codes map to the same C1 code points, as Windows does.
uint32_t UnicodeOf(int code) {
    static const uint16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return code >= 0x80 && code < 0xA0 ? High[code - 0x80] : uint32_t(code);
}

// Finds and opens the face once per run; false, with the line for stderr in problem, when there is
// none.
bool OpenFace(std::string& problem) {
    if (Face) return true;
    if (!Library && FT_Init_FreeType(&Library) != 0) {
        problem = "quorvane: text: FreeType could not start; texts will not show\n";
        Library = nullptr;
        return false;
    }
    std::string file;
    int index = 0;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial:bold"));
        if (pattern) {
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* found = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &found) == FcResultMatch) {
                file = reinterpret_cast<const char*>(found);
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
            }
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
    if (file.empty()) {
        problem = "quorvane: text: no font matches \"Arial:bold\" (install fonts-liberation2); texts will not show\n";
        return false;
    }
    if (FT_New_Face(Library, file.c_str(), index, &Face) != 0 || !FT_IS_SCALABLE(Face) ||
        Face->units_per_EM == 0) {
        if (Face) FT_Done_Face(Face);
        Face = nullptr;
        problem = "quorvane: text: " + file + " has no usable outlines; texts will not show\n";
        return false;
    }
    return true;
}

using Point = std::array<double, 2>;
using Contour = std::vector<Point>;

// Collects a glyph outline as closed polygons in ems, curves cut into chords.
struct Flattener {
    std::vector<Contour> Contours;
    double Scale = 1;      // ems per font unit
    double Tolerance = 1;  // font units
    Point Last{};

    void Add(double x, double y) {
        Point p{x * Scale, y * Scale};
        Contour& c = Contours.back();
        if (c.empty() || c.back() != p) c.push_back(p);
        Last = {x, y};
    }
    // Enough chords that no chord strays more than Tolerance from the curve; "bend" bounds the
    // curve's second derivative.
    int Pieces(double bend) const {
        int n = int(std::ceil(std::sqrt(bend / (8 * Tolerance))));
        return n < 1 ? 1 : n > 64 ? 64 : n;
    }

    static int MoveTo(const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        f->Contours.emplace_back();
        f->Add(to->x, to->y);
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        static_cast<Flattener*>(user)->Add(to->x, to->y);
        return 0;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        Point p0 = f->Last, p1{double(control->x), double(control->y)}, p2{double(to->x), double(to->y)};
        double bend = 2 * std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]);
        int n = f->Pieces(bend);
        for (int i = 1; i <= n; ++i) {
            double t = double(i) / n, u = 1 - t;
            f->Add(u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]);
        }
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* f = static_cast<Flattener*>(user);
        Point p0 = f->Last, p1{double(c1->x), double(c1->y)}, p2{double(c2->x), double(c2->y)},
              p3{double(to->x), double(to->y)};
        double bend = 6 * std::max(std::hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]),
                                   std::hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1]));
        int n = f->Pieces(bend);
        for (int i = 1; i <= n; ++i) {
            double t = double(i) / n, u = 1 - t;
            double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            f->Add(a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]);
        }
        return 0;
    }
};

// A glyph ready for its display list: the primitives the tessellator made of each face, over that
// face's corners, and the outline that the walls follow. Found is false for a code the face lacks.
struct GlyphShape {
    struct Primitive {
        GLenum Type;
        uint32_t First, Count;  // corners of the face
    };
    bool Found = false;
    std::vector<Contour> Contours;
    std::vector<Primitive> Faces[2];  // front (z = 0, facing +z), back (z = -Extrusion, facing -z)
    std::vector<std::array<float, 3>> Corners[2];
};

// Every code's shape and advance; or, when texts cannot show, the line that says why.
struct GlyphSet {
    std::string Problem;
    std::vector<GlyphShape> Shapes;  // codes 0..254
    float Advances[FontCodes] = {};
};

// Where the tessellator's output for one face goes, with the corners it makes where outlines cross.
struct FaceRecorder {
    std::vector<GlyphShape::Primitive>* Primitives = nullptr;
    std::vector<std::array<float, 3>>* Corners = nullptr;
    std::deque<std::array<double, 3>> Made;
};

void APIENTRY TessBegin(GLenum type, void* face) {
    auto* f = static_cast<FaceRecorder*>(face);
    f->Primitives->push_back({type, uint32_t(f->Corners->size()), 0});
}
void APIENTRY TessVertex(void* corner, void* face) {
    auto* f = static_cast<FaceRecorder*>(face);
    const auto* p = static_cast<const GLdouble*>(corner);
    if (f->Primitives->empty()) return;
    f->Corners->push_back({float(p[0]), float(p[1]), float(p[2])});  // as GL keeps a glVertex3d
    ++f->Primitives->back().Count;
}
void APIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* face) {
    auto& made = static_cast<FaceRecorder*>(face)->Made;
    made.push_back({coords[0], coords[1], coords[2]});
    *out = made.back().data();
}
void APIENTRY TessError(GLenum, void*) {}

// Tessellates one face of the glyph at depth z, facing along normalZ.
void FillFace(GLUtesselator* tess, const std::vector<Contour>& contours, double z, double normalZ, int side,
              GlyphShape& shape) {
    std::vector<std::array<double, 3>> corners;
    size_t total = 0;
    for (const Contour& c : contours) total += c.size();
    corners.reserve(total);  // no reallocation: the tessellator keeps pointers into it
    FaceRecorder face;
    face.Primitives = &shape.Faces[side];
    face.Corners = &shape.Corners[side];
    gluTessNormal(tess, 0, 0, normalZ);
    gluTessBeginPolygon(tess, &face);
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (const Point& p : c) {
            corners.push_back({p[0], p[1], z});
            gluTessVertex(tess, corners.back().data(), corners.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

// The shape and advance of one code, from the open face.
void ShapeGlyph(GLUtesselator* tess, int code, GlyphShape& shape, float& advance) {
    FT_UInt index = FT_Get_Char_Index(Face, UnicodeOf(code));
    if (index == 0 || FT_Load_Glyph(Face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return;
    FT_GlyphSlot slot = Face->glyph;
    double scale = 1.0 / Face->units_per_EM;
    shape.Found = true;
    advance = float(slot->metrics.horiAdvance * scale);
    Flattener flat;
    flat.Scale = scale;
    flat.Tolerance = FlatnessEms * Face->units_per_EM;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = Flattener::MoveTo;
        funcs.line_to = Flattener::LineTo;
        funcs.conic_to = Flattener::ConicTo;
        funcs.cubic_to = Flattener::CubicTo;
        if (FT_Outline_Decompose(&slot->outline, &funcs, &flat) != 0) flat.Contours.clear();
    }
    for (Contour& c : flat.Contours)
        if (c.size() > 1 && c.front() == c.back()) c.pop_back();
    if (flat.Contours.empty()) return;
    FillFace(tess, flat.Contours, 0, 1, 0, shape);
    FillFace(tess, flat.Contours, -Extrusion, -1, 1, shape);
    shape.Contours = std::move(flat.Contours);
}

// Opens the face once per run and shapes every code: all the work on the font that needs no GL.
GlyphSet ShapeGlyphs() {
    GlyphSet glyphs;
    if (!OpenFace(glyphs.Problem)) return glyphs;
    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        glyphs.Problem = "quorvane: text: no tessellator; texts will not show\n";
        return glyphs;
    }
    using Callback = void(APIENTRY*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    glyphs.Shapes.resize(BuiltCodes);
    for (int code = 0; code < BuiltCodes; ++code) ShapeGlyph(tess, code, glyphs.Shapes[code], glyphs.Advances[code]);
    gluDeleteTess(tess);
    return glyphs;
}

// The walls between the two faces, one quad per outline edge.
void DrawWalls(const std::vector<Contour>& contours) {
    glBegin(GL_QUADS);
    for (const Contour& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const Point& p = c[i];
            const Point& q = c[(i + 1) % c.size()];
            double dx = q[0] - p[0], dy = q[1] - p[1], length = std::hypot(dx, dy);
            if (length > 0) glNormal3d(dy / length, -dx / length, 0);
            glVertex3d(p[0], p[1], 0);
            glVertex3d(p[0], p[1], -Extrusion);
            glVertex3d(q[0], q[1], -Extrusion);
            glVertex3d(q[0], q[1], 0);
        }
    }
    glEnd();
}

// Which letters a list draws: the whole solid letter, or only what a view straight at it shows.
enum class Letters { Whole, FrontFaces };

// Compiles the list of one code: both faces and the walls, or the front face alone; then the move
// by its advance.
void CompileGlyph(GLuint list, const GlyphShape& shape, float advance, Letters letters) {
    glNewList(list, GL_COMPILE);
    if (!shape.Contours.empty()) {
        const int sides = letters == Letters::Whole ? 2 : 1;
        for (int side = 0; side < sides; ++side) {
            glNormal3d(0, 0, side == 0 ? 1 : -1);
            for (const GlyphShape::Primitive& primitive : shape.Faces[side]) {
                glBegin(primitive.Type);
                for (uint32_t i = primitive.First; i < primitive.First + primitive.Count; ++i)
                    glVertex3fv(shape.Corners[side][i].data());
                glEnd();
            }
        }
        if (letters == Letters::Whole) DrawWalls(shape.Contours);
    }
    glTranslatef(advance, 0, 0);
    glEndList();
}

// The font's shapes, made once per run as they need no GL, and which codes have their list
// compiled in the current context. The game's texts use 49 of the 255 codes, so a list is compiled
// when a text first needs it: compiling all of them held the first title frame back by 23 ms and
// took 4 MB.
GlyphSet Glyphs;
bool Compiled[2][FontCodes];  // by Letters

GLuint ListBase(Letters letters) { return FontBase + (letters == Letters::Whole ? 0 : FontCodes); }

void CompileCodesOf(const char* text, size_t length, Letters letters) {
    bool* compiled = Compiled[static_cast<int>(letters)];
    for (size_t i = 0; i < length; ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (compiled[code]) continue;
        compiled[code] = true;
        if (code < Glyphs.Shapes.size() && Glyphs.Shapes[code].Found)
            CompileGlyph(ListBase(letters) + code, Glyphs.Shapes[code], Glyphs.Advances[code], letters);
    }
}

// Measures and draws a text moved left by the given share of its width.
void PrintShifted(const char* text, float share, Letters letters) {
    if (!text || !*text) return;
    size_t length = strnlen(text, MaxTextLength);
    float width = TextWidth(text);
    if (share != 0) glTranslatef(-width * share, 0, 0);
    if (!FontBase) return;
    CompileCodesOf(text, length, letters);
    glPushAttrib(GL_LIST_BIT);
    glListBase(ListBase(letters));
    glCallLists(GLsizei(length), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}

}  // namespace

void BuildFont() {
    std::memset(GlyphAdvances, 0, sizeof GlyphAdvances);
    std::memset(Compiled, 0, sizeof Compiled);
    FontBase = 0;
    // A new window needs new lists, not new shapes; without a font it looks again, as ever.
    if (Glyphs.Shapes.empty()) Glyphs = ShapeGlyphs();
    if (!Glyphs.Problem.empty()) {
        std::fputs(Glyphs.Problem.c_str(), stderr);
        return;
    }
    GLuint base = glGenLists(2 * FontCodes);
    if (base == 0) {
        std::fprintf(stderr, "quorvane: text: no display lists to be had; texts will not show\n");
        return;
    }
    FontBase = base;
    std::memcpy(GlyphAdvances, Glyphs.Advances, sizeof GlyphAdvances);
}

float GlyphAdvance(unsigned char code) { return GlyphAdvances[code]; }

float TextWidth(const char* text) {
    float width = 0;  // summed in single precision, as the printers move by it
    if (!text) return width;
    for (size_t i = 0; i < MaxTextLength && text[i]; ++i) width += GlyphAdvances[static_cast<unsigned char>(text[i])];
    return width;
}

void PrintCentred(const char* text) { PrintShifted(text, 0.5f, Letters::Whole); }
void PrintRight(const char* text) { PrintShifted(text, 1.0f, Letters::Whole); }
void PrintLeft(const char* text) { PrintShifted(text, 0.0f, Letters::Whole); }

void PrintFaceOnCentred(const char* text) { PrintShifted(text, 0.5f, Letters::FrontFaces); }
void PrintFaceOnRight(const char* text) { PrintShifted(text, 1.0f, Letters::FrontFaces); }
void PrintFaceOnLeft(const char* text) { PrintShifted(text, 0.0f, Letters::FrontFaces); }
