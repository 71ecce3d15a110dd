// The arena: the rim table built once, and per frame the grid, the rim, the waving barrier and the
// glow squares under the viewer's vehicle, with the build-up that follows the match clock. With the hints on,
// the barrier warms where the viewer's vehicle nears it.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/textures.h"
#include "game/game.h"
#include "render/hud.h"
#include "render/render.h"
#include "shell/settings.h"

ArenaEntry ArenaTable[ArenaTableSize];

namespace {

// pi: degrees are converted with angle x pi / 180.
constexpr double HalfTurn = 3.14159265358979323846;

// Divisions the table was built with; 0 until the first build.
int BuiltDivisions = 0;

// The grid and the wall read entry n, which must exist and stay zero: n is kept within 1..99.
int ClampedDivisions(float divisions) {
    if (!(divisions >= 1.0f)) return 1;  // also catches NaN
    if (divisions > static_cast<float>(ArenaTableSize - 1)) return ArenaTableSize - 1;
    return static_cast<int>(divisions);
}

int Divisions() { return BuiltDivisions > 0 ? BuiltDivisions : ClampedDivisions(Settings.GridDivisions); }

void Vertex(const ArenaPoint& p) { glVertex3f(p.x, p.y, p.z); }

// One grid line; the caller sends a whole set of them in one batch of lines, which draws the same
// lines as a begin-end pair each, with a fraction of the calls.
void Line(const ArenaPoint& a, const ArenaPoint& b) {
    Vertex(a);
    Vertex(b);
}

// Entries whose z-parallel line would end on the zero entry n, or on an exact zero x, draw no line.
bool SkipsZLine(int i, int n) { return ArenaTable[i].Rim.x == 0.0f || ArenaTable[n - i].Rim.x == 0.0f; }

void DrawFullGrid(int n) {
    for (int i = 0; i < n; ++i) Line(ArenaTable[i].Rim, ArenaTable[i].Mirror);
    for (int i = 0; i < n; ++i) {
        if (SkipsZLine(i, n)) continue;
        Line(ArenaTable[i].Rim, ArenaTable[n - i].Rim);
    }
}

// The x-parallel lines below the front, in increasing z, one per distinct z (the lowest index wins).
void SweepXLines(int n, double front) {
    double last = -std::numeric_limits<double>::infinity();
    for (;;) {
        int best = -1;
        for (int j = 0; j < n; ++j) {
            float z = ArenaTable[j].Rim.z;
            if (z > last && z < front && (best < 0 || z < ArenaTable[best].Rim.z)) best = j;
        }
        if (best < 0) return;
        Line(ArenaTable[best].Rim, ArenaTable[best].Mirror);
        last = ArenaTable[best].Rim.z;
    }
}

// The z-parallel lines above the front, in decreasing x, one per distinct x (the lowest index wins).
void SweepZLines(int n, double front) {
    double last = std::numeric_limits<double>::infinity();
    for (;;) {
        int best = -1;
        for (int j = 0; j < n; ++j) {
            if (SkipsZLine(j, n)) continue;
            float x = ArenaTable[j].Rim.x;
            if (x < last && x > front && (best < 0 || x > ArenaTable[best].Rim.x)) best = j;
        }
        if (best < 0) return;
        Line(ArenaTable[best].Rim, ArenaTable[n - best].Rim);
        last = ArenaTable[best].Rim.x;
    }
}

void DrawRim(int n, float clock) {
    glBegin(GL_LINE_STRIP);
    if (clock >= 100) {
        for (int j = 0; j < n; ++j) Vertex(ArenaTable[j].Rim);
    } else {
        // The rim grows round from angle 0; its first point is always sent.
        int j = 0;
        do {
            Vertex(ArenaTable[j].Rim);
            ++j;
        } while (j < clock * 0.01 * n && j < n);
    }
    Vertex(ArenaTable[0].Rim);
    glEnd();
}

// The top edge carries four waves round the rim.
float WallHeight(int j, int n) {
    float height = Settings.BarrierHeight;
    float angle = static_cast<float>(Game.BarrierWavePhase) + static_cast<float>(j) / static_cast<float>(n) * 1440.0f;
    return static_cast<float>(height + (height * 0.5) * std::sin(angle * HalfTurn / 180.0));
}

// Column j stands on Rim[j]. With an odd count the last pair's second column is column n, which
// stands on Rim[0] like the closing column, so the wall closes along the rim instead of running in
// to the arena centre over the empty entry n.
void WallColumn(int j, int n, float topT) {
    const ArenaPoint& p = ArenaTable[j < n ? j : 0].Rim;
    float s = j % 2 == 0 ? 1.0f : 0.0f;
    glTexCoord2f(s, 0.0f);
    glVertex3f(p.x, 0.0f, p.z);
    glTexCoord2f(s, topT);
    glVertex3f(p.x, WallHeight(j, n), p.z);
}

// The colour of a warm column: the wall's green through amber to red as the warmth goes from 0 to 1,
// at the same level.
void WarmColour(int level, float warmth) {
    float red = std::min(1.0f, 2.0f * warmth), green = std::min(1.0f, 2.0f * (1.0f - warmth));
    glColor4ub(static_cast<GLubyte>(static_cast<int>(level * red)), static_cast<GLubyte>(static_cast<int>(level * green)),
               0, 255);
}

// warmth, when given, holds each column's warmth (n + 1 of them) and colours the columns with it.
void DrawWall(int n, float closingTopT, const float* warmth = nullptr, int level = 0) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j < n; j += 2) {
        if (warmth) WarmColour(level, warmth[j]);
        WallColumn(j, n, 0.9f);
        if (warmth) WarmColour(level, warmth[j + 1]);
        WallColumn(j + 1, n, 0.9f);
    }
    // The closing column: Rim[0] with s = 1.
    const ArenaPoint& p = ArenaTable[0].Rim;
    if (warmth) WarmColour(level, warmth[0]);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(p.x, 0.0f, p.z);
    glTexCoord2f(1.0f, closingTopT);
    glVertex3f(p.x, WallHeight(n, n), p.z);
    glEnd();
}

void SetGreenOrRed(bool green, int level) {
    GLubyte v = static_cast<GLubyte>(level);
    if (green) glColor4ub(0, v, 0, 255);
    else glColor4ub(v, 0, 0, 255);
}

// Each column's warmth where the viewer's vehicle nears the barrier; false when it is nowhere warm.
// Column n stands on Rim[0], as the closing column does.
bool WarnOfBarrier(int n, float* warmth, const Vehicle& own) {
    const BarrierWarning warning =
        BarrierWarningFor(own, Settings.GridSize, GameStepsPerSecond(Settings.StepInterval));
    if (warning.Near <= 0 && warning.Ahead <= 0) return false;
    bool warm = false;
    for (int j = 0; j <= n; ++j) {
        const ArenaPoint& p = ArenaTable[j < n ? j : 0].Rim;
        warmth[j] = BarrierWarmth(warning, p.x, p.z, Settings.GridSize, n);
        warm = warm || warmth[j] > 0;
    }
    return warm;
}

// Glow squares under the viewer's vehicle; they send no texture coordinates of their own.
void DrawGlowSquares(const Vehicle& own) {
    glPushMatrix();
    glTranslatef(own.X, 0.1f, own.Z);
    for (int i = 0; i < 4; ++i) {
        int r = Game.Match.RippleRadius[i];
        if (r <= 0) continue;
        float s = static_cast<float>(r * 0.01);
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(s, 0.001f, s);
        glVertex3f(-s, 0.001f, s);
        glVertex3f(s, 0.001f, -s);
        glVertex3f(-s, 0.001f, -s);
        glEnd();
    }
    glPopMatrix();
}

}  // namespace

void BuildArenaTable() {
    int n = ClampedDivisions(Settings.GridDivisions);
    for (ArenaEntry& entry : ArenaTable) entry = ArenaEntry{};
    float radius = Settings.GridSize * 0.5f;
    float step = 360.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        float angle = static_cast<float>(i) * step;
        float mirrored = 180.0f - angle;
        double a = angle * HalfTurn / 180.0;
        double m = mirrored * HalfTurn / 180.0;
        ArenaTable[i].Rim.x = static_cast<float>(radius * std::cos(a));
        ArenaTable[i].Rim.z = static_cast<float>(radius * std::sin(a));
        ArenaTable[i].Mirror.x = static_cast<float>(radius * std::cos(m));
        ArenaTable[i].Mirror.z = static_cast<float>(radius * std::sin(m));
    }
    BuiltDivisions = n;
}

void DrawArena(uint8_t bothInside, const Vehicle* viewer) {
    const Vehicle& own = viewer ? *viewer : Game.Match.Vehicles[BlueSide];
    const int n = Divisions();
    const float clock = Game.Match.IntroClock;
    const float fade = Game.FadeFactor;
    const double size = Settings.GridSize;

    glDisable(GL_TEXTURE_2D);
    SetGreenOrRed(bothInside != 0, static_cast<int>(Game.PulseLevel * fade));

    glBegin(GL_LINES);
    if (clock >= 150) {
        DrawFullGrid(n);
    } else if (clock > 100) {
        SweepXLines(n, (clock - 100) * 0.02 * size - size * 0.5);
        SweepZLines(n, size * 0.5 - size * (clock - 100) * 0.02);
    }
    glEnd();
    DrawRim(n, clock);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, TextureSlots[BarrierTexture]);
    GLubyte white = static_cast<GLubyte>(static_cast<int>(fade * 255));
    if (clock == 150) {
        glColor4ub(white, white, white, 51);
    } else if (clock > 150 && clock < 250) {
        // The flash fades out from 252 at 151 to 2 at 249.
        int alpha = static_cast<int>((100 - (clock - 150)) * 0.01 * 255);
        glColor4ub(white, white, white, static_cast<GLubyte>(alpha));
    }

    if (clock >= 160 && clock < 250) DrawWall(n, 1.0f);
    if (clock >= 160) {
        const int level = static_cast<int>(Game.PulseLevel / 255.0f * 200.0f * fade);
        SetGreenOrRed(bothInside != 0, level);
        float warmth[ArenaTableSize + 1];
        if (bothInside != 0 && Settings.Hints && WarnOfBarrier(n, warmth, own)) {
            DrawWall(n, 0.9f, warmth, level);
            // The glow squares take the wall's own colour, as without the warning.
            SetGreenOrRed(true, level);
        } else {
            DrawWall(n, 0.9f);
        }
    }

    DrawGlowSquares(own);

    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
