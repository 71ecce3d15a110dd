/*
 * Draws glowing strokes on a floating-point canvas and turns the result into bytes. Light is only
 * ever added: strokes and whole canvases sum without an upper limit, and ToBytes compresses the
 * bright end once at the very end. Strokes get their brightness from the distance between a pixel
 * centre and the nearest segment, while Blur softens a finished canvas in place. A small random
 * generator with a fixed sequence completes the set.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

Canvas MakeCanvas(int width, int height) {
    Canvas canvas;
    canvas.Width = width;
    canvas.Height = height;
    canvas.Pixels.assign(size_t(width) * size_t(height), Colour{});
    return canvas;
}

// Pixels are stored row by row. There is no bounds check, so callers must clip x and y first.
Colour& PixelAt(Canvas& canvas, int x, int y) { return canvas.Pixels[size_t(y) * size_t(canvas.Width) + size_t(x)]; }

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Colour Mix(Colour a, Colour b, float t) { return a * (1 - t) + b * t; }

namespace {

// Distance from p to the segment, and how far along it the nearest point lies (0 to 1).
float SegmentDistance(Point p, const Segment& s, float& along) {
    float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    float lengthSquared = dx * dx + dy * dy;
    along = 0;
    // Projects p onto the line and clamps to the end points, which gives strokes round caps. A
    // segment of zero length skips the division and acts as a dot at a.
    if (lengthSquared > 0) along = std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    float ex = p.x - (s.a.x + dx * along), ey = p.y - (s.a.y + dy * along);
    return std::sqrt(ex * ex + ey * ey);
}

// The distance beyond which a stroke is treated as dark. At 3.5 glow radii the glow is down to
// exp(-12.25), about 0.000005, and at 7 halo radii the halo is at exp(-7), about 0.0009, so the
// cut does not show.
float Reach(const StrokeStyle& style) {
    return std::max({style.HalfWidth + 1.0f, style.GlowRadius * 3.5f, style.HaloRadius * 7.0f});
}

Colour Profile(float distance, const StrokeStyle& style) {
    // A one-pixel ramp smooths the edge: with HalfWidth 2 the core is full up to distance 1.5,
    // half at 2 and gone at 2.5.
    float core = std::clamp(style.HalfWidth + 0.5f - distance, 0.0f, 1.0f);
    Colour light = style.Core * core;
    if (style.GlowRadius > 0) {
        float g = distance / style.GlowRadius;
        light = light + style.Glow * std::exp(-g * g);
    }
    if (style.HaloRadius > 0) light = light + style.Halo * std::exp(-distance / style.HaloRadius);
    return light;
}

}  // namespace

// Strokes passed in one call act as a single shape: each pixel is lit once, by its nearest
// segment, so joints and crossings do not come out brighter. Separate calls add up where they
// overlap.
void AddStrokes(Canvas& canvas, const std::vector<Segment>& strokes, const StrokeStyle& style) {
    if (strokes.empty()) return;
    float reach = Reach(style);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const Segment& s : strokes) {
        left = std::min({left, s.a.x, s.b.x});
        right = std::max({right, s.a.x, s.b.x});
        top = std::min({top, s.a.y, s.b.y});
        bottom = std::max({bottom, s.a.y, s.b.y});
    }
    // Clipping to the canvas keeps PixelAt in range. A shape wholly outside leaves an empty range,
    // and nothing is drawn.
    int x0 = std::max(0, int(std::floor(left - reach))), x1 = std::min(canvas.Width - 1, int(std::ceil(right + reach)));
    int y0 = std::max(0, int(std::floor(top - reach))), y1 = std::min(canvas.Height - 1, int(std::ceil(bottom + reach)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Point p{x + 0.5f, y + 0.5f};
            float nearest = 1e9f, weight = 0;
            for (const Segment& s : strokes) {
                float along;
                float d = SegmentDistance(p, s, along);
                // On a tie the earlier segment wins, which matters only when the weights differ.
                if (d < nearest) {
                    nearest = d;
                    weight = s.WeightA + (s.WeightB - s.WeightA) * along;
                }
            }
            if (nearest > reach) continue;
            Colour& pixel = PixelAt(canvas, x, y);
            pixel = pixel + Profile(nearest, style) * weight;
        }
    }
}

void AddStroke(Canvas& canvas, const Segment& stroke, const StrokeStyle& style) {
    AddStrokes(canvas, std::vector<Segment>{stroke}, style);
}

namespace {

// One running-sum box pass along rows (step 1) or columns (step Width) with the edges clamped.
void BoxPass(Canvas& canvas, int radius, bool alongRows) {
    int lines = alongRows ? canvas.Height : canvas.Width;
    int length = alongRows ? canvas.Width : canvas.Height;
    std::vector<Colour> line(static_cast<size_t>(length)), out(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> Colour& { return alongRows ? PixelAt(canvas, i, l) : PixelAt(canvas, l, i); };
        // The line is copied first because the window still needs old values after their pixels
        // have been passed.
        for (int i = 0; i < length; ++i) line[size_t(i)] = at(i);
        auto clamped = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        Colour sum;
        for (int i = -radius; i <= radius; ++i) sum = sum + clamped(i);
        float scale = 1.0f / float(2 * radius + 1);
        for (int i = 0; i < length; ++i) {
            out[size_t(i)] = sum * scale;
            // Slides the window by adding the entering pixel and taking off the leaving one, so
            // the cost does not grow with radius. For 3, 0, 0 and radius 1 the sums are 6, 3, 0
            // and the results 2, 1, 0.
            sum = sum + clamped(i + radius + 1) + clamped(i - radius) * -1.0f;
        }
        for (int i = 0; i < length; ++i) at(i) = out[size_t(i)];
    }
}

}  // namespace

// The box radius is at least 1, so even a radius of 0 blurs a little. Radius 10 gives box radius
// 8, a window of 17 pixels.
void Blur(Canvas& canvas, float radius) {
    // Three box passes of this width approach a Gaussian of standard deviation about radius.
    int box = std::max(1, int(std::lround(radius * 0.8f)));
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(canvas, box, true);
        BoxPass(canvas, box, false);
    }
}

void AddCanvas(Canvas& target, const Canvas& source, float gain) {
    // Pixels are paired by index, so the pictures line up only when both canvases have the same
    // width.
    for (size_t i = 0; i < target.Pixels.size() && i < source.Pixels.size(); ++i)
        target.Pixels[i] = target.Pixels[i] + source.Pixels[i] * gain;
}

std::vector<uint8_t> ToBytes(const Canvas& canvas) {
    auto tone = [](float v) {
        v = std::max(v, 0.0f);
        // Values up to 0.8 pass unchanged; brighter ones bend smoothly towards 1 instead of
        // clipping. An input of 1.0 becomes about 0.926, or byte 236.
        if (v > 0.8f) v = 0.8f + 0.2f * (1.0f - std::exp(-(v - 0.8f) / 0.2f));
        return uint8_t(std::lround(std::min(v, 1.0f) * 255.0f));
    };
    std::vector<uint8_t> bytes;
    bytes.reserve(canvas.Pixels.size() * 3);
    for (const Colour& c : canvas.Pixels) {
        bytes.push_back(tone(c.r));
        bytes.push_back(tone(c.g));
        bytes.push_back(tone(c.b));
    }
    return bytes;
}

// State must not start at zero, because shifts and exclusive ors would keep it there.
float Random::Next() {
    // xorshift32: the same sequence on every machine.
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // The low 8 bits are dropped so that the remaining 24 fit a float exactly; the result is at
    // least 0 and stays below 1.
    return float(State >> 8) * (1.0f / 16777216.0f);
}
