// The game's icon: the title picture condensed to a square that still reads at 48 pixels.
#include "icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "datagen/datagen.h"
#include "letters.h"
#include "raster.h"

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Signed distance from a pixel centre to the rounded tile: negative inside.
float TileDistance(float x, float y, float size, float margin, float radius) {
    float half = size * 0.5f - margin;
    float qx = std::fabs(x - size * 0.5f) - (half - radius);
    float qy = std::fabs(y - size * 0.5f) - (half - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The floor grid running to the horizon, fading with distance. Small icons get fewer lines, or
// the far ones would merge into a flat band.
void DrawFloorGrid(Canvas& canvas, float size, float horizon) {
    auto project = [&](float worldX, float depth) {
        return Point{size * 0.5f + worldX * size * 0.5f / depth, horizon + size * 0.34f / depth};
    };
    auto fog = [](float depth) { return Clamp01(std::exp(-(depth - 1.0f) / 2.5f)) * 0.9f + 0.05f; };
    bool detailed = size >= 100;
    StrokeStyle grid;
    grid.HalfWidth = std::max(0.3f, size * 0.002f);
    grid.Core = Colour{0.12f, 0.8f, 0.5f};
    grid.GlowRadius = std::max(0.8f, size * 0.008f);
    grid.Glow = Colour{0.0f, 0.3f, 0.2f};
    const float depths[] = {1.0f, 1.45f, 2.1f, 3.2f, 5.0f};
    for (float depth : depths) {
        if (!detailed && depth > 2.5f) break;
        float w = fog(depth) * (detailed ? 0.8f : 0.5f);
        AddStroke(canvas, Segment{project(-6, depth), project(6, depth), w, w}, grid);
    }
    float step = detailed ? 0.5f : 1.0f;
    for (float worldX = -3.0f; worldX <= 3.01f; worldX += step) {
        float w = detailed ? 0.7f : 0.45f;
        AddStroke(canvas, Segment{project(worldX, 0.8f), project(worldX, 40.0f), w * fog(0.8f), w * fog(40.0f)}, grid);
    }
}

// The round arena on the floor: its rim, and the barrier of light along it with a waving top.
void DrawArena(Canvas& canvas, float size) {
    const float cx = size * 0.5f, cy = size * 0.81f, rx = size * 0.37f, ry = size * 0.085f;
    const int steps = 96;
    auto rimPoint = [&](float a) { return Point{cx + rx * std::cos(a), cy + ry * std::sin(a)}; };
    auto wallHeight = [&](float a) { return size * (0.065f + 0.025f * std::sin(a * 4 + 0.6f)); };
    // The far side (negative sine: up on the screen) is fainter, as in the title picture.
    auto nearness = [](float a) { return 0.5f + 0.5f * std::sin(a); };

    Canvas curtain = MakeCanvas(canvas.Width, canvas.Height);
    StrokeStyle wall;
    wall.HalfWidth = 0.5f;
    wall.Core = Colour{0.1f, 0.7f, 0.45f};
    wall.GlowRadius = 1.0f;
    wall.Glow = Colour{0.0f, 0.25f, 0.18f};
    std::vector<Segment> rim, crest;
    for (int i = 0; i < steps; ++i) {
        float a0 = i * 6.2831853f / steps, a1 = (i + 1) * 6.2831853f / steps;
        Point p0 = rimPoint(a0), p1 = rimPoint(a1);
        float w = 0.45f + 0.55f * nearness(a0);
        rim.push_back(Segment{p0, p1, w, w});
        Point t0{p0.x, p0.y - wallHeight(a0)}, t1{p1.x, p1.y - wallHeight(a1)};
        crest.push_back(Segment{t0, t1, 0.6f * w, 0.6f * w});
        // The curtain's light is scaled by the stroke spacing on screen, so its sides do not flare.
        float spacing = Clamp01(std::fabs(p1.x - p0.x));
        AddStroke(curtain, Segment{p0, t0, 0.5f * spacing * w, 0.03f * spacing}, wall);
    }
    Blur(curtain, std::max(1.0f, size * 0.006f));
    AddCanvas(canvas, curtain, 1.0f);

    StrokeStyle rimStyle;
    rimStyle.HalfWidth = std::max(0.55f, size * 0.0055f);
    rimStyle.Core = Colour{0.5f, 1.2f, 0.8f};
    rimStyle.GlowRadius = std::max(1.5f, size * 0.022f);
    rimStyle.Glow = Colour{0.05f, 0.5f, 0.3f};
    AddStrokes(canvas, rim, rimStyle);
    StrokeStyle crestStyle = rimStyle;
    crestStyle.HalfWidth = std::max(0.45f, size * 0.0035f);
    AddStrokes(canvas, crest, crestStyle);
}

// The Q of the title lettering: white-hot core, cyan glow, wide blue halo.
void DrawLetter(Canvas& canvas, float size) {
    float height = size * 0.42f;
    std::vector<Segment> strokes = LetterStrokes("Q", size * 0.49f, size * 0.54f, height);
    StrokeStyle outer;
    outer.HalfWidth = 0;
    outer.GlowRadius = height * 0.17f;
    outer.Glow = Colour{0.0f, 0.22f, 0.55f};
    outer.HaloRadius = height * 0.2f;
    outer.Halo = Colour{0.0f, 0.05f, 0.16f};
    AddStrokes(canvas, strokes, outer);

    StrokeStyle inner;
    inner.HalfWidth = std::max(1.4f, height * 0.075f);
    inner.Core = Colour{0.55f, 1.0f, 1.05f};
    inner.GlowRadius = std::max(1.2f, height * 0.06f);
    inner.Glow = Colour{0.1f, 0.75f, 1.0f};
    AddStrokes(canvas, strokes, inner);

    StrokeStyle hot;
    hot.HalfWidth = std::max(0.3f, height * 0.014f);
    hot.Core = Colour{0.6f, 0.6f, 0.6f};
    hot.GlowRadius = std::max(0.6f, height * 0.02f);
    hot.Glow = Colour{0.3f, 0.35f, 0.35f};
    AddStrokes(canvas, strokes, hot);
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0) {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
    PutU32(file, uint32_t(data.size()));
    size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    PutU32(file, Crc32(file.data() + start, file.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks, each at most 65535 bytes.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32K window, no dictionary; a multiple of 31
    size_t at = 0;
    do {
        size_t length = std::min<size_t>(65535, raw.size() - at);
        bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(length & 0xFF));
        out.push_back(uint8_t(length >> 8));
        out.push_back(uint8_t(~length & 0xFF));
        out.push_back(uint8_t((~length >> 8) & 0xFF));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(out, b << 16 | a);
    return out;
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size) {
    const float s = float(size);
    const float margin = s * 0.035f, radius = s * 0.2f, horizon = s * 0.64f;
    Canvas canvas = MakeCanvas(size, size);
    for (int y = 0; y < size; ++y) {
        float v = (y + 0.5f) / s;
        Colour sky = Mix(Colour{0.0f, 0.006f, 0.03f}, Colour{0.01f, 0.06f, 0.14f}, std::pow(Clamp01(v / 0.64f), 2.0f));
        Colour floor = Mix(Colour{0.0f, 0.05f, 0.08f}, Colour{0.0f, 0.012f, 0.03f}, Clamp01((y - horizon) / (s - horizon)));
        for (int x = 0; x < size; ++x) PixelAt(canvas, x, y) = y + 0.5f < horizon ? sky : floor;
    }
    DrawFloorGrid(canvas, s, horizon);
    // The horizon glows where the grid meets the sky.
    for (int y = 0; y < size; ++y) {
        float dy = std::fabs(y + 0.5f - horizon) / s;
        float band = 0.45f * std::exp(-dy / 0.012f) + 0.25f * std::exp(-dy / 0.07f);
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / s - 0.5f;
            PixelAt(canvas, x, y) = PixelAt(canvas, x, y) + Colour{0.0f, 0.3f, 0.5f} * (band * std::exp(-dx * dx * 5));
        }
    }
    DrawArena(canvas, s);
    DrawLetter(canvas, s);

    // A faint cyan edge keeps the tile apart from a dark panel behind it.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = TileDistance(x + 0.5f, y + 0.5f, s, margin, radius);
            float edge = (d + 0.9f) / std::max(0.7f, s * 0.006f);
            PixelAt(canvas, x, y) = PixelAt(canvas, x, y) + Colour{0.05f, 0.35f, 0.5f} * (0.5f * std::exp(-edge * edge));
        }

    std::vector<uint8_t> rgb = ToBytes(canvas), rgba;
    rgba.reserve(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            size_t i = (size_t(y) * size_t(size) + size_t(x)) * 3;
            float cover = Clamp01(0.5f - TileDistance(x + 0.5f, y + 0.5f, s, margin, radius));
            rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], uint8_t(std::lround(cover * 255))});
        }
    return rgba;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        std::fprintf(stderr, "quorvane-datagen: %s: picture of %dx%d has %zu bytes\n", path.c_str(), width,
                     height, rgba.size());
        return false;
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(file, "IHDR", header);

    // Each row starts with its filter type, 0: the bytes as they are.
    std::vector<uint8_t> raw;
    size_t rowBytes = size_t(width) * 4;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + std::ptrdiff_t(y * rowBytes), rgba.begin() + std::ptrdiff_t((y + 1) * rowBytes));
    }
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});

    return WriteBytes(path, file.data(), file.size());
}

bool WriteIcons(const std::string& iconDir) {
    bool written = true;
    for (int size : IconSizes) {
        std::string side = std::to_string(size);
        std::filesystem::path folder = std::filesystem::path(iconDir) / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "quorvane-datagen: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
            written = false;
            continue;
        }
        written = WritePng((folder / "quorvane.png").string(), size, size, DrawIcon(size)) && written;
    }
    return written;
}
