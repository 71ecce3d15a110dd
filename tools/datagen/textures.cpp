// The five pictures of the game, drawn from code: the title, the menu title, the energy barrier,
// the hover ripple and the beam.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bmp_writer.h"
#include "datagen.h"
#include "letters.h"
#include "raster.h"

namespace {

const char* const Name = "QUORVANE";

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float SmoothStep(float edge0, float edge1, float v) {
    float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// The name in white-hot strokes with a cyan glow and a wide blue halo.
void DrawGlowingName(Canvas& canvas, float centreX, float baselineY, float height, float strength) {
    std::vector<Segment> strokes = LetterStrokes(Name, centreX, baselineY, height);
    StrokeStyle outer;
    outer.HalfWidth = 0;
    outer.Core = {};
    outer.GlowRadius = height * 0.16f;
    outer.Glow = Colour{0.0f, 0.22f, 0.55f} * strength;
    outer.HaloRadius = height * 0.22f;
    outer.Halo = Colour{0.0f, 0.05f, 0.16f} * strength;
    AddStrokes(canvas, strokes, outer);

    StrokeStyle inner;
    inner.HalfWidth = height * 0.065f;
    inner.Core = Colour{0.55f, 1.0f, 1.05f} * strength;
    inner.GlowRadius = height * 0.06f;
    inner.Glow = Colour{0.1f, 0.75f, 1.0f} * strength;
    AddStrokes(canvas, strokes, inner);

    // A white-hot centre line inside each stroke.
    StrokeStyle hot;
    hot.HalfWidth = height * 0.012f;
    hot.Core = Colour{0.6f, 0.6f, 0.6f} * strength;
    hot.GlowRadius = height * 0.02f;
    hot.Glow = Colour{0.3f, 0.35f, 0.35f} * strength;
    AddStrokes(canvas, strokes, hot);
}

// A horizontal streak of light, brightest at centreX, fading out towards both sides.
void DrawStreak(Canvas& canvas, float centreX, float y, float halfLength, float thickness, Colour colour) {
    for (int py = 0; py < canvas.Height; ++py) {
        float dy = (py + 0.5f - y) / thickness;
        float across = std::exp(-dy * dy);
        if (across < 0.002f) continue;
        for (int px = 0; px < canvas.Width; ++px) {
            float dx = (px + 0.5f - centreX) / halfLength;
            float along = std::exp(-dx * dx * 2.5f);
            PixelAt(canvas, px, py) = PixelAt(canvas, px, py) + colour * (across * along);
        }
    }
}

// A picture stretched to a new height, each row a linear blend of the two nearest.
Canvas StretchRows(const Canvas& source, int height) {
    Canvas target = MakeCanvas(source.Width, height);
    for (int y = 0; y < height; ++y) {
        float at = std::max(0.0f, (y + 0.5f) * source.Height / height - 0.5f);
        int above = std::min(int(at), source.Height - 1), below = std::min(above + 1, source.Height - 1);
        float t = at - above;
        for (int x = 0; x < source.Width; ++x)
            PixelAt(target, x, y) = Mix(source.Pixels[size_t(above) * source.Width + x],
                                        source.Pixels[size_t(below) * source.Width + x], t);
    }
    return target;
}

// The loading and title picture: the name glowing over an energy-grid floor that runs to a cyan
// horizon under a night sky. It is stretched across the full width of the screen and 60% of its
// height, so it is drawn for a wide band (1024 by 384), then stored 1024 by 512: sides that are
// powers of two go to the driver as they are, where other sides would be rescaled by GLU at
// every start.
bool WriteLoading(const std::string& path) {
    const int W = 1024, H = 384, StoredHeight = 512;
    const float horizon = H * 0.66f;
    Canvas canvas = MakeCanvas(W, H);

    for (int y = 0; y < H; ++y) {
        float v = (y + 0.5f) / H;
        Colour sky = Mix(Colour{0.0f, 0.004f, 0.02f}, Colour{0.01f, 0.05f, 0.12f}, std::pow(Clamp01(v / 0.66f), 2.2f));
        Colour floor = Mix(Colour{0.0f, 0.04f, 0.07f}, Colour{0.0f, 0.008f, 0.02f}, Clamp01((y - horizon) / (H - horizon)));
        for (int x = 0; x < W; ++x) PixelAt(canvas, x, y) = y < horizon ? sky : floor;
    }

    // Stars, thinning out towards the horizon haze.
    Random random;
    for (int i = 0; i < 260; ++i) {
        float x = random.Next() * W, y = random.Next() * (horizon - 8);
        float brightness = std::pow(random.Next(), 3.0f) * 0.7f * (1 - y / horizon) + 0.03f;
        StrokeStyle star;
        star.HalfWidth = 0.35f;
        star.Core = Colour{0.8f, 0.9f, 1.0f} * brightness;
        star.GlowRadius = 1.2f;
        star.Glow = Colour{0.3f, 0.5f, 1.0f} * (brightness * 0.5f);
        AddStroke(canvas, Segment{{x, y}, {x, y}}, star);
    }

    // The floor grid in perspective: an eye above a flat floor looking at the horizon.
    const float centreX = W * 0.5f, eyeHeight = 60.0f, focal = 420.0f;
    auto project = [&](float worldX, float depth) { return Point{centreX + worldX * focal / depth, horizon + eyeHeight * focal / depth / 100.0f}; };
    StrokeStyle grid;
    grid.HalfWidth = 0.7f;
    grid.Core = Colour{0.15f, 0.95f, 0.6f};
    grid.GlowRadius = 3.0f;
    grid.Glow = Colour{0.0f, 0.35f, 0.25f};
    auto fog = [](float depth) { return Clamp01(std::exp(-(depth - 0.6f) / 5.0f)) * 0.95f + 0.01f; };
    for (int k = 0; k < 40; ++k) {
        float depth = 0.6f + k * 0.8f;
        Point left = project(-400, depth), right = project(400, depth);
        if (left.y > H + 4) continue;
        float w = fog(depth);
        AddStroke(canvas, Segment{left, right, w, w}, grid);
    }
    for (int i = -40; i <= 40; ++i) {
        float worldX = i * 0.5f;
        Point nearEnd = project(worldX, 0.5f), farEnd = project(worldX, 60.0f);
        AddStroke(canvas, Segment{nearEnd, farEnd, fog(0.5f), fog(60.0f)}, grid);
    }

    // The round arena on the floor: its rim and the wall of light along it.
    StrokeStyle rim;
    rim.HalfWidth = 1.1f;
    rim.Core = Colour{0.5f, 1.2f, 0.8f};
    rim.GlowRadius = 5.0f;
    rim.Glow = Colour{0.05f, 0.5f, 0.3f};
    std::vector<Segment> rimStrokes, wallStrokes;
    const float arenaDepth = 5.0f, arenaRadius = 2.6f;
    for (int i = 0; i < 120; ++i) {
        float a0 = i * 6.2831853f / 120, a1 = (i + 1) * 6.2831853f / 120;
        Point p0 = project(arenaRadius * std::cos(a0), arenaDepth + arenaRadius * std::sin(a0));
        Point p1 = project(arenaRadius * std::cos(a1), arenaDepth + arenaRadius * std::sin(a1));
        float back = 0.55f + 0.45f * -std::sin(a0);  // the far side is fainter
        rimStrokes.push_back(Segment{p0, p1, back, back});
    }
    AddStrokes(canvas, rimStrokes, rim);

    // The barrier: thin upright strokes round the rim, bright at the foot, with a waving top edge.
    // Each stroke's light is scaled by its spacing on the screen, so the sides do not flare.
    StrokeStyle wall;
    wall.HalfWidth = 0.5f;
    wall.Core = Colour{0.1f, 0.8f, 0.5f};
    wall.GlowRadius = 1.5f;
    wall.Glow = Colour{0.0f, 0.3f, 0.2f};
    std::vector<Segment> topStrokes;
    Canvas curtain = MakeCanvas(W, H);
    const int wallSteps = 720;
    Point previousTop{};
    for (int i = 0; i <= wallSteps; ++i) {
        float a = i * 6.2831853f / wallSteps, next = (i + 1) * 6.2831853f / wallSteps;
        Point foot = project(arenaRadius * std::cos(a), arenaDepth + arenaRadius * std::sin(a));
        Point nextFoot = project(arenaRadius * std::cos(next), arenaDepth + arenaRadius * std::sin(next));
        float rise = 0.32f + 0.12f * std::sin(a * 4 + 0.6f);
        float depth = arenaDepth + arenaRadius * std::sin(a);
        Point top{foot.x, foot.y - rise * focal / depth * 1.5f};
        float spacing = std::min(1.0f, std::fabs(nextFoot.x - foot.x));
        float back = 0.55f + 0.45f * -std::sin(a);
        if (i < wallSteps) AddStroke(curtain, Segment{foot, top, 0.45f * spacing * back, 0.02f * spacing}, wall);
        if (i > 0) topStrokes.push_back(Segment{previousTop, top, back * 0.6f, back * 0.6f});
        previousTop = top;
    }
    Blur(curtain, 1.0f);
    AddCanvas(canvas, curtain, 1.0f);
    StrokeStyle crest = rim;
    crest.HalfWidth = 0.7f;
    AddStrokes(canvas, topStrokes, crest);

    // Horizon glow.
    for (int y = 0; y < H; ++y) {
        float dy = std::fabs(y + 0.5f - horizon);
        float band = 0.55f * std::exp(-dy / 5.0f) + 0.25f * std::exp(-dy / 28.0f);
        for (int x = 0; x < W; ++x) {
            float dx = (x + 0.5f - centreX) / (W * 0.5f);
            float spread = std::exp(-dx * dx * 1.2f);
            PixelAt(canvas, x, y) = PixelAt(canvas, x, y) + Colour{0.0f, 0.35f, 0.55f} * (band * spread);
        }
    }

    DrawGlowingName(canvas, centreX, H * 0.44f, H * 0.2f, 1.0f);

    // The band sits on the black of the screen: its top and bottom fade into it.
    for (int y = 0; y < H; ++y) {
        float fade = SmoothStep(0, H * 0.1f, float(y)) * SmoothStep(0, H * 0.16f, float(H - 1 - y));
        for (int x = 0; x < W; ++x) PixelAt(canvas, x, y) = PixelAt(canvas, x, y) * fade;
    }

    return WriteBmp(path, W, StoredHeight, ToBytes(StretchRows(canvas, StoredHeight)));
}

// The menu title: the name alone on black, so that it melts into the black menu page. It covers
// the top 30% of the screen across the full width.
bool WriteMenuTitle(const std::string& path) {
    const int W = 1024, H = 256;
    Canvas canvas = MakeCanvas(W, H);
    float baseline = H * 0.63f, height = H * 0.31f;
    DrawGlowingName(canvas, W * 0.5f, baseline, height, 1.0f);
    // A bar of light beneath the name, bright in the middle and burning out at both ends.
    float bar = baseline + H * 0.13f;
    DrawStreak(canvas, W * 0.5f, bar, W * 0.36f, 1.3f, Colour{0.5f, 0.9f, 1.0f});
    DrawStreak(canvas, W * 0.5f, bar, W * 0.3f, 6.0f, Colour{0.0f, 0.18f, 0.35f});
    DrawStreak(canvas, W * 0.5f, H * 0.2f, W * 0.22f, 0.9f, Colour{0.05f, 0.3f, 0.5f});
    // Fade every edge to pure black.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float edge = SmoothStep(0, 24, float(std::min(x, W - 1 - x))) * SmoothStep(0, 12, float(std::min(y, H - 1 - y)));
            PixelAt(canvas, x, y) = PixelAt(canvas, x, y) * edge;
        }
    return WriteBmp(path, W, H, ToBytes(canvas));
}

// The energy barrier: a grey curtain of light, tinted by the game's colour and added to the
// scene. t = 0 is the foot of the wall (the bottom row) and t = 0.9 its waving top edge, which
// carries a bright line. Neighbouring panels show the picture mirrored, so its sides need not
// match; posts of light stand at both sides, where the wall meets the rim points.
bool WriteBarrier(const std::string& path) {
    const int W = 256, H = 256;
    // Filaments of energy rising from the foot, each swaying a little and dying out at its own
    // height: a position, a width and a height, all in parts of the picture.
    struct Filament {
        float s, width, reach, sway, phase;
    };
    std::vector<Filament> filaments;
    Random random{0x51A7E2u};
    for (int i = 0; i < 14; ++i)
        filaments.push_back({0.05f + 0.9f * (i + 0.2f + 0.6f * random.Next()) / 14.0f, 0.012f + 0.03f * random.Next(), 0.25f + 0.55f * random.Next(),
                             0.01f + 0.03f * random.Next(), 6.2831853f * random.Next()});

    Canvas canvas = MakeCanvas(W, H);
    for (int y = 0; y < H; ++y) {
        float t = 1.0f - (y + 0.5f) / H;
        float below = 1.0f - SmoothStep(0.9f, 0.95f, t);  // nothing shows above the top line
        float rise = Clamp01(t / 0.9f);
        for (int x = 0; x < W; ++x) {
            float s = (x + 0.5f) / W;
            float base = 0.75f * std::exp(-t / 0.045f) + 0.22f * std::exp(-t / 0.28f) + 0.05f;
            float field = 0;
            for (const Filament& f : filaments) {
                float centre = f.s + f.sway * std::sin(t * 9.0f + f.phase);
                float d = (s - centre) / f.width;
                field += 0.42f * std::exp(-d * d) * std::exp(-t / f.reach);
            }
            float scan = 0.05f * std::pow(0.5f + 0.5f * std::cos(t * 6.2831853f * 12), 8.0f) * (1.0f - rise * 0.7f);
            float edge = std::min(s, 1.0f - s) * W;
            float post = (0.75f * std::pow(1.0f - rise, 1.5f) + 0.08f) * std::exp(-edge * edge / 30.0f) +
                         0.15f * (1.0f - 0.7f * rise) * std::exp(-edge / 14.0f);
            // The top line ends just below t = 0.9, which the glow squares under the player sample
            // at the side (s = 1): four of them stack there, so that light stays soft.
            float dt = (t - 0.872f) * H;
            float top = 0.9f * std::exp(-dt * dt / 6.0f) + 0.12f * std::exp(-std::fabs(dt) / 5.0f);
            float light = (base + field + scan + post) * below + top;
            PixelAt(canvas, x, y) = Colour{light, light, light};
        }
    }
    return WriteBmp(path, W, H, ToBytes(canvas));
}

// The hover ripple: a glowing square frame on black, tinted green and added under the vehicles.
bool WriteRipple(const std::string& path) {
    const int N = 256;
    Canvas canvas = MakeCanvas(N, N);
    auto frame = [](float inset, float size) {
        float a = inset, b = size - inset;
        return std::vector<Segment>{{{a, a}, {b, a}}, {{b, a}, {b, b}}, {{b, b}, {a, b}}, {{a, b}, {a, a}}};
    };
    StrokeStyle outer;
    outer.HalfWidth = 3.0f;
    outer.Core = Colour{1.0f, 1.0f, 1.0f};
    outer.GlowRadius = 12.0f;
    outer.Glow = Colour{0.45f, 0.45f, 0.45f};
    outer.HaloRadius = 10.0f;
    outer.Halo = Colour{0.12f, 0.12f, 0.12f};
    AddStrokes(canvas, frame(N * 0.14f, N), outer);
    StrokeStyle inner;
    inner.HalfWidth = 1.2f;
    inner.Core = Colour{0.35f, 0.35f, 0.35f};
    inner.GlowRadius = 5.0f;
    inner.Glow = Colour{0.15f, 0.15f, 0.15f};
    AddStrokes(canvas, frame(N * 0.27f, N), inner);
    // The edge texels stay black: the texture wraps, and its borders must not show as a seam.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float edge = SmoothStep(0, 6, float(std::min(std::min(x, N - 1 - x), std::min(y, N - 1 - y))));
            PixelAt(canvas, x, y) = PixelAt(canvas, x, y) * edge;
        }
    return WriteBmp(path, N, N, ToBytes(canvas));
}

// A soft vertical beam of light, white at its core, cyan around it.
bool WriteBeam(const std::string& path) {
    const int W = 64, H = 256;
    Canvas canvas = MakeCanvas(W, H);
    for (int y = 0; y < H; ++y) {
        float v = (y + 0.5f) / H;
        float ends = std::pow(std::sin(v * 3.14159265f), 0.6f);
        for (int x = 0; x < W; ++x) {
            float d = (x + 0.5f - W * 0.5f) / (W * 0.5f);
            float core = std::exp(-d * d / 0.006f);
            float glow = std::exp(-d * d / 0.08f);
            PixelAt(canvas, x, y) = (Colour{1.0f, 1.0f, 1.0f} * core + Colour{0.1f, 0.6f, 0.9f} * glow) * ends;
        }
    }
    return WriteBmp(path, W, H, ToBytes(canvas));
}

}  // namespace

bool WriteTextures(const std::string& gameDir) {
    std::string data = gameDir + "/Data/";
    bool written = WriteLoading(data + "Loading.bmp");
    written = WriteBarrier(data + "EnergyBarrier.bmp") && written;
    written = WriteRipple(data + "EnergyRipple.bmp") && written;
    written = WriteMenuTitle(data + "MENUTital.bmp") && written;
    written = WriteBeam(data + "beam.bmp") && written;
    return written;
}
