// The arena table, and what DrawArena sends for each stage of the build-up, captured with GL feedback
// in the arena's own frame.
#include <cmath>
#include <set>

#include "display/textures.h"
#include "game/game.h"
#include "gl/gl_fixture.h"
#include "render/render.h"
#include "shell/settings.h"

namespace {

using gltest::CapturedPrimitive;
using gltest::CapturedVertex;

constexpr double Tolerance = 1e-3;

// Rounds rather than truncates, so a level sent as 156/255 comes back as 156 even when the float
// lies a hair below it.
int Byte(float channel) { return static_cast<int>(std::lround(channel * 255)); }

bool Near(double a, double b) { return std::fabs(a - b) < Tolerance; }

// The height is compared with 0, not p.y, so this matches only vertices on the floor. A wall top
// above the same rim point does not match.
bool At(const CapturedVertex& v, const ArenaPoint& p) { return Near(v.X, p.x) && Near(v.Z, p.z) && Near(v.Y, 0); }

// Each vector keeps the order of drawing, and the tests pick out parts by counting from either
// end. How lines and polygons interleave is not kept.
struct ArenaFrame {
    std::vector<CapturedPrimitive> Lines;     // grid lines first, then the rim strip's segments
    std::vector<CapturedPrimitive> Polygons;  // wall triangles, then glow-square triangles
};

// DrawArena and BuildArenaTable work on the globals Settings, Game and ArenaTable, so each test
// starts from the same reset state: 40 divisions, full fade, pulse 200 and no ripples.
class ArenaTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Must come before BuildArenaTable, which reads GridDivisions. A test that changes the
        // divisions later has to rebuild the table itself.
        Settings = GameSettings();
        Settings.SoundOn = false;
        Game = GameRecord();
        Game.FadeFactor = 1;
        Game.PulseLevel = 200;
        // A positive radius draws a glow square, so with all of them at zero Polygons holds wall
        // triangles alone and the tests can count them exactly.
        for (int& r : Game.Match.RippleRadius) r = 0;
        BuildArenaTable();
        TextureSlots[BarrierTexture] = gltest::SolidTexture(255, 255, 255);
    }

    // The clock stays set in Game after the call, and everything else is read from the globals as
    // they stand, so a test sets fade, pulse, ripples or divisions before calling this.
    ArenaFrame Draw(float clock, uint8_t bothInside = 1) {
        Game.Match.IntroClock = clock;
        ArenaFrame frame;
        // Anything that is not a line goes to Polygons, still in the order it was captured.
        for (CapturedPrimitive& p : gltest::Capture([&] { DrawArena(bothInside); }))
            (p.Type == CapturedPrimitive::Line ? frame.Lines : frame.Polygons).push_back(p);
        return frame;
    }

    static int N() { return static_cast<int>(Settings.GridDivisions); }
};

// The rim strip closed round all n points is the last n line segments.
std::vector<CapturedPrimitive> GridLines(const ArenaFrame& frame, int rimSegments) {
    // Needs at least rimSegments lines, otherwise the end falls before the beginning. From a clock
    // of 100 the rim is complete and rimSegments equals the divisions: at 101 with 40 divisions,
    // 43 lines leave 3 for the grid.
    return {frame.Lines.begin(), frame.Lines.end() - rimSegments};
}

TEST_F(ArenaTest, TableHoldsRimPointsAndMirrorsWithTheDefaults) {
    const double rad = 3.14159265358979323846 / 180;
    EXPECT_FLOAT_EQ(ArenaTable[1].Rim.x, static_cast<float>(50 * std::cos(9 * rad)));
    EXPECT_FLOAT_EQ(ArenaTable[1].Rim.z, static_cast<float>(50 * std::sin(9 * rad)));
    EXPECT_FLOAT_EQ(ArenaTable[1].Mirror.x, -ArenaTable[1].Rim.x);
    EXPECT_FLOAT_EQ(ArenaTable[1].Mirror.z, ArenaTable[1].Rim.z);
    EXPECT_FLOAT_EQ(ArenaTable[30].Rim.z, -50.0f);
    // The tight bound needs the angle worked out in double and narrowed afterwards: a cosine taken
    // of a float angle would leave about 1e-6 here.
    EXPECT_LT(std::fabs(ArenaTable[30].Rim.x), 1e-12);
    // Rim[10] stands at 90 degrees: its x is a tiny non-zero float, so its z-parallel line is drawn.
    EXPECT_FLOAT_EQ(ArenaTable[10].Rim.z, 50.0f);
    EXPECT_NE(ArenaTable[10].Rim.x, 0.0f);
    EXPECT_LT(std::fabs(ArenaTable[10].Rim.x), 1e-12);
    for (int i = 0; i < ArenaTableSize; ++i) {
        EXPECT_EQ(ArenaTable[i].Rim.y, 0.0f);
        EXPECT_EQ(ArenaTable[i].Mirror.y, 0.0f);
        // Entry 40 matters as well as the unused tail: z-parallel lines join entry j to entry 40 -
        // j, so entry 0 is paired with it, and its zero x is what marks that pair to be skipped.
        if (i >= 40) {
            EXPECT_EQ(ArenaTable[i].Rim.x, 0.0f) << i;
            EXPECT_EQ(ArenaTable[i].Rim.z, 0.0f) << i;
            EXPECT_EQ(ArenaTable[i].Mirror.x, 0.0f) << i;
            EXPECT_EQ(ArenaTable[i].Mirror.z, 0.0f) << i;
        }
    }
}

TEST_F(ArenaTest, DivisionsBeyondTheTableAreHeldWithinItAndEntryNStaysZero) {
    struct Case {
        float Divisions;
        int Filled;
    };
    // Filled is the division count held between 1 and 99: 150 gives 99, while 0 and -7 give 1.
    // Entries from Filled on must be zero.
    const Case cases[] = {{150, 99}, {100, 99}, {99, 99}, {7, 7}, {1, 1}, {0, 1}, {-7, 1}};
    for (const Case& c : cases) {
        Settings.GridDivisions = 99;
        BuildArenaTable();  // a larger table first: a rebuild must leave nothing of it behind
        Settings.GridDivisions = c.Divisions;
        BuildArenaTable();
        SCOPED_TRACE(c.Divisions);
        EXPECT_FLOAT_EQ(ArenaTable[0].Rim.x, 50.0f);
        for (int i = c.Filled; i < ArenaTableSize; ++i) {
            EXPECT_EQ(ArenaTable[i].Rim.x, 0.0f) << i;
            EXPECT_EQ(ArenaTable[i].Rim.z, 0.0f) << i;
            EXPECT_EQ(ArenaTable[i].Mirror.x, 0.0f) << i;
        }
        // With a single entry the last one is Rim[0], whose z is sin 0 = 0, so the check makes
        // sense only from two entries up.
        if (c.Filled > 1) {
            EXPECT_NE(ArenaTable[c.Filled - 1].Rim.z, 0.0f);
        }
        // The arena is drawable with any of them.
        EXPECT_GE(Draw(250).Lines.size(), 1u);
    }
}

TEST_F(ArenaTest, BuildUpFollowsTheMatchClock) {
    struct Stage {
        float Clock;
        int XLines, ZLines;
        int WallLayers;
    };
    // With the defaults: 40 x-parallel lines, 39 z-parallel lines (entry 0 ends on the zero entry n).
    const Stage stages[] = {
        {100, 0, 0, 0}, {101, 2, 1, 0}, {150, 40, 39, 0}, {159, 40, 39, 0},
        {160, 40, 39, 2}, {249, 40, 39, 2}, {250, 40, 39, 1}, {301, 40, 39, 1},
    };
    // The stages sit on both sides of each change: the sweeps start just after 100, the whole grid
    // stands from 150, two wall layers show from 160 and one from 250. From 150 each index draws
    // its own line, so points at equal height, such as 1 and 19, both count towards the 40.
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.Clock);
        ArenaFrame frame = Draw(stage.Clock);
        ASSERT_GE(frame.Lines.size(), 40u);
        // The full rim: Rim[0], Rim[1], ..., Rim[39] and back to Rim[0].
        for (int k = 0; k < 40; ++k) {
            // Counted from the end because the number of grid lines before the rim changes with
            // the clock.
            const CapturedPrimitive& segment = frame.Lines[frame.Lines.size() - 40 + k];
            EXPECT_TRUE(At(segment.Vertices[0], ArenaTable[k].Rim)) << k;
            EXPECT_TRUE(At(segment.Vertices[1], ArenaTable[(k + 1) % 40].Rim)) << k;
        }
        std::vector<CapturedPrimitive> grid = GridLines(frame, 40);
        int xLines = 0, zLines = 0;
        for (const CapturedPrimitive& line : grid) {
            const CapturedVertex& a = line.Vertices[0];
            const CapturedVertex& b = line.Vertices[1];
            // The mirrored x is part of the test because some lines have no length. Rim[20] to
            // itself at x = -50 has equal z at both ends, but -50 is not the negative of -50, so
            // it counts as z-parallel.
            if (Near(a.Z, b.Z) && Near(a.X, -b.X)) {
                EXPECT_EQ(zLines, 0) << "x-parallel lines come before the z-parallel ones";
                ++xLines;
            } else if (Near(a.X, b.X) && Near(a.Z, -b.Z)) {
                ++zLines;
            } else {
                ADD_FAILURE() << "a grid line parallel to neither axis";
            }
        }
        EXPECT_EQ(xLines, stage.XLines);
        EXPECT_EQ(zLines, stage.ZLines);
        // Each wall layer is one strip of 82 vertices: 80 triangles.
        EXPECT_EQ(frame.Polygons.size(), static_cast<size_t>(80 * stage.WallLayers));
    }
}

TEST_F(ArenaTest, RimGrowsFromAngleZeroBeforeTheClockReaches100) {
    struct Stage {
        float Clock;
        int Points;  // rim points sent before the strip returns to Rim[0]
    };
    // The counts fit the points whose angle lies below clock * 3.6 degrees, with Rim[0] always
    // sent: 3 gives 10.8, so 0 and 9 degrees; 50 gives 180, so 20 points; 99 gives 356.4, so all
    // 40.
    const Stage stages[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {50, 20}, {99, 40}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.Clock);
        ArenaFrame frame = Draw(stage.Clock);
        EXPECT_TRUE(frame.Polygons.empty());
        // At 0 only Rim[0] is sent, twice: a segment of no length that feedback may drop.
        if (stage.Points == 1) {
            EXPECT_LE(frame.Lines.size(), 1u);
            for (const CapturedPrimitive& line : frame.Lines) {
                EXPECT_TRUE(At(line.Vertices[0], ArenaTable[0].Rim));
                EXPECT_TRUE(At(line.Vertices[1], ArenaTable[0].Rim));
            }
            continue;
        }
        // A strip of that many points plus the return to Rim[0] has as many segments as points.
        // With two points it runs out and back along the same chord.
        ASSERT_EQ(frame.Lines.size(), static_cast<size_t>(stage.Points));
        for (int k = 0; k < stage.Points; ++k) {
            EXPECT_TRUE(At(frame.Lines[k].Vertices[0], ArenaTable[k].Rim)) << k;
            EXPECT_TRUE(At(frame.Lines[k].Vertices[1], ArenaTable[(k + 1) % stage.Points].Rim)) << k;
        }
    }
}

TEST_F(ArenaTest, FirstSweepStepDrawsTheLinesPastBothFronts) {
    // At 101 the x-parallel front is at z = -48 and the z-parallel front at x = 48.
    ArenaFrame frame = Draw(101);
    std::vector<CapturedPrimitive> grid = GridLines(frame, 40);
    // The next candidates fall just short: Rim[28].z is about -47.55, above the front at -48, and
    // Rim[2].x is about 47.55, below the front at 48.
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_TRUE(At(grid[0].Vertices[0], ArenaTable[30].Rim));  // z = -50, a line of no length
    EXPECT_TRUE(At(grid[1].Vertices[0], ArenaTable[29].Rim));  // z = -R cos 9, the lower index of 29 and 31
    EXPECT_TRUE(At(grid[1].Vertices[1], ArenaTable[29].Mirror));
    EXPECT_TRUE(At(grid[2].Vertices[0], ArenaTable[1].Rim));  // x = R cos 9; entry 0 is always skipped
    EXPECT_TRUE(At(grid[2].Vertices[1], ArenaTable[39].Rim));

    // With 22 divisions or fewer no x lies above 48: only the x-parallel sweep draws.
    Settings.GridDivisions = 22;
    // At 22 divisions Rim[1].x is 50 * cos(16.36 degrees), about 47.97, just under 48. Rim[0].x is
    // 50 but entry 0 is skipped.
    BuildArenaTable();
    frame = Draw(101);
    grid = GridLines(frame, 22);
    ASSERT_FALSE(grid.empty());
    for (const CapturedPrimitive& line : grid) EXPECT_TRUE(Near(line.Vertices[0].Z, line.Vertices[1].Z));
}

TEST_F(ArenaTest, SweepsDrawEachDistinctValueOnceInOrderWithTheLowestIndex) {
    for (float clock : {112.0f, 125.0f, 137.0f, 149.0f}) {
        SCOPED_TRACE(clock);
        // The fronts cross the whole width of 100 in 50 ticks, in opposite directions: at 125 both
        // are at 0, and at 149 the z front is at 48 and the x front at -48.
        const double zFront = (clock - 100) * 0.02 * 100 - 50;
        const double xFront = 50 - 100 * (clock - 100) * 0.02;
        // The sets drop exact duplicates and sort, which gives the expected order: z is read
        // upwards from -50, x downwards from 50 through the reverse iterator.
        std::set<float> zBelow, xAbove;
        for (int j = 0; j < 40; ++j) {
            if (ArenaTable[j].Rim.z < zFront) zBelow.insert(ArenaTable[j].Rim.z);
            // Both ends must have a non-zero x. That drops entry 0, whose partner is the zero
            // entry 40, but keeps entry 10, whose x is tiny yet not zero.
            if (ArenaTable[j].Rim.x != 0 && ArenaTable[40 - j].Rim.x != 0 && ArenaTable[j].Rim.x > xFront)
                xAbove.insert(ArenaTable[j].Rim.x);
        }
        std::vector<CapturedPrimitive> grid = GridLines(Draw(clock), 40);
        // Asserted, not just expected, because the loop below advances both iterators by these
        // counts and would otherwise run past the end of a set.
        ASSERT_EQ(grid.size(), zBelow.size() + xAbove.size());
        auto z = zBelow.begin();
        auto x = xAbove.rbegin();
        for (size_t k = 0; k < grid.size(); ++k) {
            bool xParallel = k < zBelow.size();
            float value = xParallel ? *z++ : *x++;
            int lowest = 0;
            // The search ends because each value was taken from the table under the same
            // conditions. For z = -50 * cos 9 both 29 and 31 qualify and 29 is found first; for x
            // = 50 * cos 9 it finds 1, whose line ends on Rim[39].
            while ((xParallel ? ArenaTable[lowest].Rim.z : ArenaTable[lowest].Rim.x) != value ||
                   (!xParallel && (lowest == 0 || ArenaTable[40 - lowest].Rim.x == 0)))
                ++lowest;
            EXPECT_TRUE(At(grid[k].Vertices[0], ArenaTable[lowest].Rim)) << k;
            EXPECT_TRUE(At(grid[k].Vertices[1], xParallel ? ArenaTable[lowest].Mirror : ArenaTable[40 - lowest].Rim))
                << k;
        }
    }
}

TEST_F(ArenaTest, ColoursFollowPulseFadeAndWhetherBothAreInside) {
    struct Case {
        uint8_t BothInside;
        float Fade;
        int Pulse;
        int Grid, Wall;  // level of the grid and of the barrier's main layer
    };
    // The levels fit truncation, not rounding: the grid is pulse * fade, so 255 * 0.5 = 127.5
    // gives 127, and the wall is that times 200 / 255, so 49.5 becomes 38.8 and gives 38. The 7
    // shows that any non-zero flag means green.
    const Case cases[] = {
        {1, 1.0f, 200, 200, 156}, {0, 1.0f, 200, 200, 156}, {7, 1.0f, 255, 255, 200},
        {1, 0.5f, 255, 127, 100}, {0, 0.5f, 99, 49, 38},    {1, 0.0f, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.BothInside) << " " << c.Fade << " " << c.Pulse);
        Game.FadeFactor = c.Fade;
        Game.PulseLevel = c.Pulse;
        ArenaFrame frame = Draw(250, c.BothInside);
        const bool green = c.BothInside != 0;
        // Lines still includes the rim here, so this also holds the rim to the grid's colour.
        for (const CapturedPrimitive& line : frame.Lines) {
            const CapturedVertex& v = line.Vertices[0];
            EXPECT_EQ(Byte(v.R), green ? 0 : c.Grid);
            EXPECT_EQ(Byte(v.G), green ? c.Grid : 0);
            EXPECT_EQ(Byte(v.B), 0);
            EXPECT_EQ(Byte(v.A), 255);
        }
        ASSERT_EQ(frame.Polygons.size(), 80u);
        for (const CapturedPrimitive& triangle : frame.Polygons) {
            for (const CapturedVertex& v : triangle.Vertices) {
                EXPECT_EQ(Byte(v.R), green ? 0 : c.Wall);
                EXPECT_EQ(Byte(v.G), green ? c.Wall : 0);
                EXPECT_EQ(Byte(v.A), 255);
            }
        }
    }
}

TEST_F(ArenaTest, FlashLayerFadesOutOverTheMainLayer) {
    struct Case {
        float Clock;
        int Alpha;
    };
    // The alphas fit (250 - clock) / 100 * 255, truncated: 160 gives 229.5 and so 229, 200 gives
    // 127, and 249 gives 2.55 and so 2.
    const Case cases[] = {{160, 229}, {200, 127}, {249, 2}};
    Game.FadeFactor = 0.8f;  // white of 204
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Clock);
        ArenaFrame frame = Draw(c.Clock);
        // Two layers of 80 triangles. The flash layer is captured first, so triangle 80 + k
        // belongs to the main layer, which is green and has no red.
        ASSERT_EQ(frame.Polygons.size(), 160u);
        for (size_t k = 0; k < 80; ++k) {
            for (const CapturedVertex& v : frame.Polygons[k].Vertices) {
                EXPECT_EQ(Byte(v.R), 204);
                EXPECT_EQ(Byte(v.G), 204);
                EXPECT_EQ(Byte(v.B), 204);
                EXPECT_EQ(Byte(v.A), c.Alpha);
            }
            for (const CapturedVertex& v : frame.Polygons[80 + k].Vertices) EXPECT_EQ(Byte(v.R), 0);
        }
        // The closing column's top (the last triangle's top on Rim[0]): t = 1.0 in the flash layer,
        // 0.9 in the main layer.
        auto closingTopT = [&](const CapturedPrimitive& last) {
            for (const CapturedVertex& v : last.Vertices)
                if (!Near(v.Y, 0) && Near(v.X, ArenaTable[0].Rim.x) && Near(v.Z, ArenaTable[0].Rim.z)) return v.T;
            ADD_FAILURE() << "no closing top";
            // No expected coordinate is negative, so a missing vertex also fails the comparison at
            // the call.
            return -1.0f;
        };
        EXPECT_FLOAT_EQ(closingTopT(frame.Polygons[79]), 1.0f);
        EXPECT_FLOAT_EQ(closingTopT(frame.Polygons[159]), 0.9f);
    }
}

TEST_F(ArenaTest, WallCarriesFourWavesWithAlternatingTextureColumns) {
    Game.BarrierWavePhase = 30;
    Settings.BarrierHeight = 3;
    ArenaFrame frame = Draw(300);
    ASSERT_EQ(frame.Polygons.size(), 80u);
    int tops = 0;
    for (const CapturedPrimitive& triangle : frame.Polygons) {
        for (const CapturedVertex& v : triangle.Vertices) {
            int column = -1;
            // A captured vertex carries no index, so its column is found from its position. The
            // closing column stands on Rim[0] and is found as 0, which agrees with its texture
            // column because 40 is even.
            for (int j = 0; j < 40; ++j)
                if (Near(v.X, ArenaTable[j].Rim.x) && Near(v.Z, ArenaTable[j].Rim.z)) column = j;
            ASSERT_GE(column, 0) << "a wall vertex off the rim";
            EXPECT_FLOAT_EQ(v.S, column % 2 == 0 ? 1.0f : 0.0f);
            // Tells bottom from top safely, since with these settings the tops run between 1.5 and
            // 4.5 and never come near the floor.
            if (Near(v.Y, 0)) {
                EXPECT_FLOAT_EQ(v.T, 0.0f);
                continue;
            }
            ++tops;
            EXPECT_FLOAT_EQ(v.T, 0.9f);
            // Each column adds 36 degrees, so 40 columns make 1440 degrees, four whole waves, and
            // the closing column meets the first at the same height. Column 0 has sin 30 = 0.5, a
            // height of 3.75.
            double h = 3 + 1.5 * std::sin((30 + column * 36.0) * 3.14159265358979323846 / 180);
            EXPECT_NEAR(v.Y, h, Tolerance) << column;
        }
    }
    EXPECT_GT(tops, 0);
}

TEST_F(ArenaTest, OddDivisionsCloseTheWallAlongTheRim) {
    for (float divisions : {5.0f, 9.0f, 41.0f}) {
        SCOPED_TRACE(divisions);
        Settings.GridDivisions = divisions;
        BuildArenaTable();
        ArenaFrame frame = Draw(250);
        ASSERT_FALSE(frame.Polygons.empty());
        // Entry n of the table is zero, so a closing column taken from it instead of Rim[0] would
        // stand at the centre, with a distance of 0 instead of 50.
        for (const CapturedPrimitive& triangle : frame.Polygons)
            for (const CapturedVertex& v : triangle.Vertices) EXPECT_NEAR(std::hypot(v.X, v.Z), 50.0, Tolerance);
    }
}

TEST_F(ArenaTest, GlowSquaresUnderThePlayerUseTheLastColourAndTextureCoordinate) {
    Game.Match.Vehicles[BlueSide].X = 10;
    Game.Match.Vehicles[BlueSide].Z = -5;
    Game.Match.RippleRadius[0] = 100;
    Game.Match.RippleRadius[1] = 0;
    Game.Match.RippleRadius[2] = -3;
    Game.Match.RippleRadius[3] = 254;
    ArenaFrame frame = Draw(250);
    ASSERT_EQ(frame.Polygons.size(), 80u + 4u);  // two squares of two triangles each
    // Half a side is the radius / 100: 100 gives 1.0 and 254 gives 2.54. The radii 0 and -3 draw
    // nothing, so the fourth ripple makes the second square.
    const double halfSides[] = {1.0, 2.54};
    for (int square = 0; square < 2; ++square) {
        std::set<std::pair<int, int>> corners;
        for (int k = 0; k < 2; ++k) {
            for (const CapturedVertex& v : frame.Polygons[80 + square * 2 + k].Vertices) {
                EXPECT_NEAR(v.Y, 0.101, Tolerance);
                EXPECT_NEAR(std::fabs(v.X - 10), halfSides[square], Tolerance);
                EXPECT_NEAR(std::fabs(v.Z + 5), halfSides[square], Tolerance);
                // Records which side of the centre a vertex lies on along each axis. Four distinct
                // pairs show that the two triangles together reach all four corners, not the same
                // half twice.
                corners.insert({v.X > 10, v.Z > -5});
                // These are the values of the wall's closing top vertex: green 156 at pulse 200, S
                // = 1 and T = 0.9. The squares inherit them, so drawing anything between the wall
                // and the squares could change their look.
                EXPECT_EQ(Byte(v.G), 156);
                EXPECT_FLOAT_EQ(v.S, 1.0f);
                EXPECT_FLOAT_EQ(v.T, 0.9f);
            }
        }
        EXPECT_EQ(corners.size(), 4u);
    }

    // Before the barrier stands, at 150, the squares take the flash colour.
    frame = Draw(150);
    // The ripples are still set from above, and no wall is drawn yet at 150, so the four triangles
    // are the two squares alone.
    ASSERT_EQ(frame.Polygons.size(), 4u);
    EXPECT_EQ(Byte(frame.Polygons[0].Vertices[0].R), 255);
    EXPECT_EQ(Byte(frame.Polygons[0].Vertices[0].A), 51);
}

TEST_F(ArenaTest, LeavesTexture0BoundDepthWritesOnAndBlendingOff) {
    // One clock for each kind of frame: the growing rim, the grid without a wall, both wall
    // layers, and the main layer alone.
    for (float clock : {0.0f, 150.0f, 200.0f, 301.0f}) {
        Game.Match.IntroClock = clock;
        // Binding a real texture first makes the check for 0 meaningful: the binding can only be 0
        // afterwards if DrawArena reset it. The starting values of bound and depthWrites are
        // likewise ones that would fail.
        glBindTexture(GL_TEXTURE_2D, TextureSlots[BarrierTexture]);
        DrawArena(1);
        GLint bound = -1;
        GLboolean depthWrites = GL_FALSE;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(depthWrites, GL_TRUE);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        // A depth of 1 is the bottom of the stack, so each matrix pushed while drawing has been
        // popped again.
        EXPECT_EQ(gltest::StackDepth(GL_MODELVIEW_STACK_DEPTH), 1);
    }
}

}  // namespace
