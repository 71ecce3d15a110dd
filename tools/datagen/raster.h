// A small floating-point canvas for drawing the game's pictures: glowing strokes, gradients, blur.
#pragma once

#include <cstdint>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0;
};

// Light, in linear amounts that may exceed 1 before the tone curve; the top row first.
struct Canvas {
    int Width = 0;
    int Height = 0;
    std::vector<Colour> Pixels;
};

struct Point {
    float x = 0, y = 0;
};

// A stroke piece with the brightness at each end; the light fades linearly between them.
struct Segment {
    Point a, b;
    float WeightA = 1, WeightB = 1;
};

// How a set of strokes glows: an anti-aliased core, a Gaussian glow and a long exponential halo,
// all measured in pixels from the nearest stroke.
struct StrokeStyle {
    float HalfWidth = 1;
    Colour Core;
    float GlowRadius = 4;
    Colour Glow;
    float HaloRadius = 0;
    Colour Halo;
};

Canvas MakeCanvas(int width, int height);
Colour& PixelAt(Canvas& canvas, int x, int y);

Colour operator+(Colour a, Colour b);
Colour operator*(Colour a, float k);
Colour Mix(Colour a, Colour b, float t);

// Adds the light of a set of strokes; where strokes meet, the nearest one counts, so the joints of
// a letter do not flare.
void AddStrokes(Canvas& canvas, const std::vector<Segment>& strokes, const StrokeStyle& style);

// Adds one stroke on its own (its glow adds to the glow of its neighbours).
void AddStroke(Canvas& canvas, const Segment& stroke, const StrokeStyle& style);

// Blurs with a Gaussian of about the given radius (three box passes each way); the edges clamp.
void Blur(Canvas& canvas, float radius);

// Adds source times gain; both of one size.
void AddCanvas(Canvas& target, const Canvas& source, float gain);

// The tone curve: linear up to 0.8, then a soft shoulder towards 1; bytes, top row first.
std::vector<uint8_t> ToBytes(const Canvas& canvas);

// A small deterministic generator for star fields and grain.
struct Random {
    uint32_t State = 0x9E3779B9u;
    float Next();  // 0 <= value < 1
};
