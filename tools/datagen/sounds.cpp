// The six sound effects, synthesised: additive partials, filtered noise and envelopes, written as
// 16-bit mono WAV files. The engine sounds are grains that the game restarts up to 64 times a
// second as overlapping plays, so each one fades in and out and they overlap into a hum.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/datagen.h"

namespace {

const int SampleRate = 44100;
const double Pi = 3.14159265358979323846;
const double TwoPi = 2 * Pi;

// What the player hears through the game's fixed channel gains sets each file's peak, in dB of
// full scale. The effects channel (menu blip, bounce, the player's own engine) plays 5.6 dB below
// the positional one, which at a distance of 1 or less plays at full gain: so the files of the
// effects channel are near full scale, and the countdown beep, heard on the positional channel
// from the listener's own place, is set 3.4 dB under them to stand 2 dB over the blip. The engine
// grains overlap about ten deep and are heard on both channels; their level puts the player's own
// engine 13 dB under the menu blip and a round's mix near -20 dBFS, and lets the computer's engine
// swell as it closes in, to no more than 6 dB over the loudest effect, without burying the bounce.
const double MenuBeepPeakDb = -0.1;
const double BouncePeakDb = -0.1;
const double CountdownBeepPeakDb = -3.5;
const double HoverPeakDb = -15.0;
const double AccelPeakDb = -16.0;
const double BrakePeakDb = -20.0;

// A play starts on the mixer's next period (1,024 samples, 23 ms) and the game restarts the
// grains every frame; a grain this long still sounds when the next one starts after a frame
// that took 120 ms.
const double GrainSeconds = 0.160;
// The grains rise and fall over this long at each end: overlapping copies restarted every frame
// add up to a steady level, and a lone grain after a long frame has no edge to click on.
const double GrainFadeSeconds = 0.040;

// A fixed xorshift generator, so every build writes the same bytes.
struct Noise {
    uint32_t State;
    explicit Noise(uint32_t seed) : State(seed) {}
    double Next() {  // uniform in [-1, 1)
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State / 2147483648.0 - 1.0;
    }
};

// A two-pole band-pass (constant peak gain), for hiss with a colour.
struct BandPass {
    double B0, B2, A1, A2, X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    BandPass(double centre, double q) {
        double w = TwoPi * centre / SampleRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        B0 = alpha / a0;
        B2 = -alpha / a0;
        A1 = -2 * std::cos(w) / a0;
        A2 = (1 - alpha) / a0;
    }
    double Step(double x) {
        double y = B0 * x + B2 * X2 - A1 * Y1 - A2 * Y2;
        X2 = X1;
        X1 = x;
        Y2 = Y1;
        Y1 = y;
        return y;
    }
};

// One-pole low-pass.
struct LowPass {
    double K, Y = 0;
    explicit LowPass(double cutoff) : K(1 - std::exp(-TwoPi * cutoff / SampleRate)) {}
    double Step(double x) { return Y += K * (x - Y); }
};

int Frames(double seconds) { return static_cast<int>(seconds * SampleRate); }

// Filtered noise wanders off zero; taken out before any envelope, so the envelope's zero ends stay.
void RemoveOffset(std::vector<double>& wave) {
    double mean = 0;
    for (double v : wave) mean += v;
    mean /= wave.empty() ? 1 : static_cast<double>(wave.size());
    for (double& v : wave) v -= mean;
}

// Raised-cosine fades over the first and last samples; the first and the last sample are exactly
// zero, so a play starts and ends without a step.
void FadeEdges(std::vector<double>& wave, double fadeInSeconds, double fadeOutSeconds) {
    const int n = static_cast<int>(wave.size());
    const int in = std::max(1, Frames(fadeInSeconds)), out = std::max(1, Frames(fadeOutSeconds));
    for (int i = 0; i < n; ++i) {
        double gain = 1;
        if (i < in) gain *= 0.5 - 0.5 * std::cos(Pi * i / in);
        if (n - 1 - i < out) gain *= 0.5 - 0.5 * std::cos(Pi * (n - 1 - i) / out);
        wave[static_cast<size_t>(i)] *= gain;
    }
}

// An engine grain: the long fades of a grain, and no offset, since copies restarted every frame
// pile up about ten deep. The offset is taken out in the fades' shape, which keeps the ends at zero.
void ShapeGrain(std::vector<double>& wave) {
    std::vector<double> shape(wave.size(), 1.0);
    FadeEdges(shape, GrainFadeSeconds, GrainFadeSeconds);
    double sum = 0, weight = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        wave[i] *= shape[i];
        sum += wave[i];
        weight += shape[i];
    }
    for (size_t i = 0; i < wave.size(); ++i) wave[i] -= sum / weight * shape[i];
}

// Attack, a hold at full level, then exponential decay.
double Strike(double t, double attack, double decay, double hold = 0) {
    if (t < attack) return t / attack;
    return t < attack + hold ? 1 : std::exp(-(t - attack - hold) / decay);
}

// Soft saturation: rounds the highest peaks off, so a sound that must cut through the mix carries
// more energy under the same peak.
void Saturate(std::vector<double>& wave, double drive) {
    double most = 0;
    for (double v : wave) most = std::max(most, std::fabs(v));
    if (most > 0)
        for (double& v : wave) v = std::tanh(drive * v / most);
}

// Scales so that the largest sample sits at the wanted level.
void ScaleToPeak(std::vector<double>& wave, double peakDb) {
    double most = 0;
    for (double v : wave) most = std::max(most, std::fabs(v));
    if (most > 0)
        for (double& v : wave) v *= std::pow(10.0, peakDb / 20) / most;
}

// Low rich hum: a 55 Hz tone with falling harmonics, a slightly detuned twin for body and a breath
// of low noise.
std::vector<double> Hover() {
    const int n = Frames(GrainSeconds);
    std::vector<double> wave(n);
    Noise noise(0x4f1bbcdcu);
    LowPass breath1(380), breath2(380), breath3(380);  // a steep slope keeps the hiss out
    double phase = 0, twin = 0;
    for (int i = 0; i < n; ++i) {
        double tone = 0;
        for (int h = 1; h <= 9; ++h)
            tone += std::sin(h * phase) / std::pow(h, 1.15) + 0.35 * std::sin(h * twin) / (h * h);
        wave[i] = tone + 6.0 * breath3.Step(breath2.Step(breath1.Step(noise.Next())));
        phase += TwoPi * 55.0 / SampleRate;
        twin += TwoPi * 55.6 / SampleRate;
    }
    ShapeGrain(wave);
    ScaleToPeak(wave, HoverPeakDb);
    return wave;
}

// Brighter and rising: a sawtooth sweeping 92 to 138 Hz with a turbine whine at its eighth
// harmonic. Nothing above 1.6 kHz: a thrusting opponent up close must leave the band of the
// bounce's crack free.
std::vector<double> Accel() {
    const int n = Frames(GrainSeconds);
    std::vector<double> wave(n);
    double phase = 0, whine = 0;
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double f = 92.0 * std::pow(1.5, u);
        double saw = 0;
        for (int h = 1; h * f < 1600; ++h) saw += std::sin(h * phase) / h;
        wave[i] = saw + 0.45 * std::sin(whine) * (0.5 + u);
        phase += TwoPi * f / SampleRate;
        whine += TwoPi * f * 8.0 / SampleRate;
    }
    ShapeGrain(wave);
    ScaleToPeak(wave, AccelPeakDb);
    return wave;
}

// A rush of air in two bands with a falling whine, as of an air brake. Like the thrust, it stays
// under 2 kHz, out of the band of the bounce's crack.
std::vector<double> Brake() {
    const int n = Frames(GrainSeconds);
    std::vector<double> wave(n);
    Noise noise(0x9e3779b9u);
    BandPass low(1100, 1.5), high(1900, 2.5);
    LowPass top1(2000), top2(2000), top3(2000);
    double whine = 0;
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double hiss = top3.Step(top2.Step(top1.Step(low.Step(noise.Next()) + 0.6 * high.Step(noise.Next()))));
        double f = 1500.0 - 250.0 * u;
        wave[i] = hiss + 0.18 * std::sin(whine) * (1 + 0.4 * std::sin(TwoPi * 31 * u));
        whine += TwoPi * f / SampleRate;
    }
    ShapeGrain(wave);
    ScaleToPeak(wave, BrakePeakDb);
    return wave;
}

// A crisp electric thump: a deep falling body, an FM zap sweeping down and a crack of noise.
std::vector<double> Bounce() {
    const int n = Frames(0.42);
    std::vector<double> crackle(n);
    Noise noise(0x2545f491u);
    BandPass band(5200, 1.2);
    for (double& v : crackle) v = band.Step(noise.Next());
    RemoveOffset(crackle);
    std::vector<double> wave(n);
    double body = 0, zap = 0, mod = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double bodyFreq = 45 + 150 * std::exp(-t / 0.045);
        double zapFreq = 180 + 2300 * std::exp(-t / 0.05);
        double thump = std::sin(body) * Strike(t, 0.002, 0.11);
        double buzz = std::sin(zap + 2.6 * std::exp(-t / 0.1) * std::sin(mod)) * Strike(t, 0.001, 0.075);
        double crack = crackle[i] * Strike(t, 0.0005, 0.012);
        wave[i] = 1.0 * thump + 0.55 * buzz + 1.4 * crack;
        body += TwoPi * bodyFreq / SampleRate;
        zap += TwoPi * zapFreq / SampleRate;
        mod += TwoPi * zapFreq * 1.5 / SampleRate;
    }
    Saturate(wave, 2.5);
    FadeEdges(wave, 0.0005, 0.03);
    ScaleToPeak(wave, BouncePeakDb);
    return wave;
}

// A short clean blip for the menu: G6 with a soft octave, gliding up a little.
std::vector<double> MenuBeep() {
    const double length = 0.075;
    const int n = Frames(length);
    std::vector<double> wave(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double f = 1568.0 * (1 + 0.03 * t / length);
        wave[i] = (std::sin(phase) + 0.25 * std::sin(2 * phase)) * Strike(t, 0.003, 0.03, 0.025);
        phase += TwoPi * f / SampleRate;
    }
    FadeEdges(wave, 0.001, 0.012);
    ScaleToPeak(wave, MenuBeepPeakDb);
    return wave;
}

// The countdown beep: a firm 880 Hz tone with soft odd harmonics and a bright start.
std::vector<double> CountdownBeep() {
    const int n = Frames(0.22);
    std::vector<double> wave(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double tone = std::sin(phase) + 0.28 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
        double shine = 0.35 * std::sin(2 * phase) * std::exp(-t / 0.03);
        wave[i] = tone + shine;
        phase += TwoPi * 880.0 / SampleRate;
    }
    FadeEdges(wave, 0.004, 0.045);
    ScaleToPeak(wave, CountdownBeepPeakDb);
    return wave;
}

void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool WriteWav(const std::string& path, const std::vector<double>& wave) {
    const uint32_t dataBytes = static_cast<uint32_t>(wave.size() * 2);
    std::string out = "RIFF";
    PutLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittle(out, 16, 4);              // PCM format chunk size
    PutLittle(out, 1, 2);               // PCM
    PutLittle(out, 1, 2);               // mono
    PutLittle(out, SampleRate, 4);
    PutLittle(out, SampleRate * 2, 4);  // bytes per second
    PutLittle(out, 2, 2);               // bytes per frame
    PutLittle(out, 16, 2);              // bits per sample
    out += "data";
    PutLittle(out, dataBytes, 4);
    for (double v : wave) {
        long sample = std::lround(std::max(-1.0, std::min(1.0, v)) * 32767.0);
        PutLittle(out, static_cast<uint32_t>(static_cast<int16_t>(sample)) & 0xFFFF, 2);
    }
    return WriteBytes(path, out.data(), out.size());
}

}  // namespace

bool WriteSounds(const std::string& gameDir) {
    struct Sound {
        const char* Name;
        std::vector<double> (*Make)();
    };
    const Sound sounds[] = {{"Hover.wav", Hover},       {"accel.wav", Accel},
                            {"Brake.wav", Brake},       {"Bounce.wav", Bounce},
                            {"Mbeep.wav", MenuBeep},    {"beep.wav", CountdownBeep}};
    bool written = true;
    for (const Sound& sound : sounds)
        written = WriteWav(gameDir + "/" + sound.Name, sound.Make()) && written;
    return written;
}
