// The six sound effects, synthesised: additive partials, filtered noise and envelopes, written as
// 16-bit mono WAV files. The engine sounds are short grains that the game restarts up to 64 times
// a second as overlapping plays, so each one starts and ends in silence and overlaps into a hum.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "datagen/datagen.h"

namespace {

const int SampleRate = 44100;
const double Pi = 3.14159265358979323846;
const double TwoPi = 2 * Pi;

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

// Hann window over the whole grain: zero at both ends, and copies restarted at a steady pace
// add up to a steady level.
double Grain(int i, int n) { return 0.5 - 0.5 * std::cos(TwoPi * (i + 0.5) / n); }

// Attack, then exponential decay, then a short fade so the file ends in silence.
double Strike(double t, double attack, double decay, double length, double fade) {
    double level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    if (t > length - fade) level *= std::max(0.0, (length - t) / fade);
    return level;
}

// Scales to the wanted peak (never above full scale) and removes any offset.
void Normalise(std::vector<double>& wave, double peak) {
    double mean = 0;
    for (double v : wave) mean += v;
    mean /= wave.empty() ? 1 : wave.size();
    double most = 0;
    for (double& v : wave) {
        v -= mean;
        most = std::max(most, std::fabs(v));
    }
    if (most > 0)
        for (double& v : wave) v *= peak / most;
}

// Low rich hum: a 55 Hz tone with falling harmonics, a slightly detuned twin for body and a breath
// of low noise.
std::vector<double> Hover() {
    const int n = Frames(0.090);
    std::vector<double> wave(n);
    Noise noise(0x4f1bbcdcu);
    LowPass breath1(380), breath2(380), breath3(380);  // a steep slope keeps the hiss out
    double phase = 0, twin = 0;
    for (int i = 0; i < n; ++i) {
        double tone = 0;
        for (int h = 1; h <= 9; ++h)
            tone += std::sin(h * phase) / std::pow(h, 1.15) + 0.35 * std::sin(h * twin) / (h * h);
        wave[i] = Grain(i, n) * (tone + 6.0 * breath3.Step(breath2.Step(breath1.Step(noise.Next()))));
        phase += TwoPi * 55.0 / SampleRate;
        twin += TwoPi * 55.6 / SampleRate;
    }
    Normalise(wave, 0.28);
    return wave;
}

// Brighter and rising: a band-limited sawtooth sweeping 92 to 138 Hz with a turbine whine at
// its eighth harmonic.
std::vector<double> Accel() {
    const int n = Frames(0.075);
    std::vector<double> wave(n);
    double phase = 0, whine = 0;
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double f = 92.0 * std::pow(1.5, u);
        double saw = 0;
        for (int h = 1; h * f < 5000; ++h) saw += std::sin(h * phase) / h;
        wave[i] = Grain(i, n) * (saw + 0.45 * std::sin(whine) * (0.5 + u));
        phase += TwoPi * f / SampleRate;
        whine += TwoPi * f * 8.0 / SampleRate;
    }
    Normalise(wave, 0.26);
    return wave;
}

// A noisy hiss in two bands with a falling whine, as of pads gripping.
std::vector<double> Brake() {
    const int n = Frames(0.085);
    std::vector<double> wave(n);
    Noise noise(0x9e3779b9u);
    BandPass low(2600, 2.2), high(6200, 3.0);
    double whine = 0;
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double hiss = low.Step(noise.Next()) + 0.6 * high.Step(noise.Next());
        double f = 1850.0 - 300.0 * u;
        wave[i] = Grain(i, n) * (hiss + 0.18 * std::sin(whine) * (1 + 0.4 * std::sin(TwoPi * 31 * u)));
        whine += TwoPi * f / SampleRate;
    }
    Normalise(wave, 0.26);
    return wave;
}

// A crisp electric thump: a deep falling body, an FM zap sweeping down and a crack of noise.
std::vector<double> Bounce() {
    const double length = 0.42;
    const int n = Frames(length);
    std::vector<double> wave(n);
    Noise noise(0x2545f491u);
    BandPass crackle(5200, 1.2);
    double body = 0, zap = 0, mod = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double bodyFreq = 45 + 150 * std::exp(-t / 0.045);
        double zapFreq = 180 + 2300 * std::exp(-t / 0.05);
        double thump = std::sin(body) * Strike(t, 0.002, 0.11, length, 0.03);
        double buzz = std::sin(zap + 2.6 * std::exp(-t / 0.1) * std::sin(mod)) *
                      Strike(t, 0.001, 0.075, length, 0.03);
        double crack = crackle.Step(noise.Next()) * Strike(t, 0.0005, 0.012, length, 0.03);
        wave[i] = 1.0 * thump + 0.55 * buzz + 1.4 * crack;
        body += TwoPi * bodyFreq / SampleRate;
        zap += TwoPi * zapFreq / SampleRate;
        mod += TwoPi * zapFreq * 1.5 / SampleRate;
    }
    Normalise(wave, 0.8);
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
        wave[i] = (std::sin(phase) + 0.25 * std::sin(2 * phase)) *
                  Strike(t, 0.003, 0.028, length, 0.012);
        phase += TwoPi * f / SampleRate;
    }
    Normalise(wave, 0.55);
    return wave;
}

// The countdown beep: a firm 880 Hz tone with soft odd harmonics and a bright start.
std::vector<double> CountdownBeep() {
    const double length = 0.22;
    const int n = Frames(length);
    std::vector<double> wave(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double level = std::min(1.0, t / 0.004) * std::min(1.0, (length - t) / 0.045);
        double tone = std::sin(phase) + 0.28 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
        double shine = 0.35 * std::sin(2 * phase) * std::exp(-t / 0.03);
        wave[i] = level * (tone + shine);
        phase += TwoPi * 880.0 / SampleRate;
    }
    Normalise(wave, 0.55);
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
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "quorvane-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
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
