#include "sound_capture.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "audio/audio_device.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

unsigned Little(const std::string& bytes, size_t at, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i)
        value |= unsigned(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The wave driver writes float or integer frames, plain or extensible; the data runs to the end
// of the file whatever its header says.
void ReadMix(const std::string& path, ChildRun& run) {
    std::string bytes = ReadWhole(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return;
    int channels = 0, bits = 0, tag = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        size_t size = Little(bytes, at + 4, 4);
        if (id == "fmt ") {
            tag = int(Little(bytes, at + 8, 2));
            channels = int(Little(bytes, at + 10, 2));
            run.Rate = int(Little(bytes, at + 12, 4));
            bits = int(Little(bytes, at + 22, 2));
            if (tag == 0xFFFE) tag = int(Little(bytes, at + 32, 2));
        } else if (id == "data") {
            size_t frameBytes = size_t(channels * bits / 8);
            if ((channels != 2 && channels != 4) || frameBytes == 0) return;
            for (size_t p = at + 8; p + frameBytes <= bytes.size(); p += frameBytes) {
                float value[4] = {};
                for (int c = 0; c < channels; ++c) {
                    size_t q = p + size_t(c * bits / 8);
                    if (tag == 3 && bits == 32) {
                        unsigned raw = Little(bytes, q, 4);
                        std::memcpy(&value[c], &raw, 4);
                    } else if (bits == 16) {
                        value[c] = int16_t(Little(bytes, q, 2)) / 32768.0f;
                    } else {
                        return;
                    }
                }
                run.Left.push_back(value[0]);
                run.Right.push_back(value[1]);
                run.BackLeft.push_back(value[2]);
                run.BackRight.push_back(value[3]);
            }
            return;
        }
        at += 8 + size + (size & 1);
    }
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A child's loopback device and the mix it has rendered so far, interleaved.
struct LoopbackMix {
    int Channels = 0;  // 0: no loopback in this process
    std::atomic<ALCdevice*> Device{nullptr};
    std::vector<float> Samples;
    long long ElapsedMs = 0;  // the test's clock
    size_t Frames = 0;        // rendered so far: ElapsedMs at 44.1 kHz
    int Refresh = 0;          // mixer updates a second the game asked of its context; 0: none
};
LoopbackMix Loopback;
const int LoopbackRate = 44100;

ALCdevice* OpenLoopback(std::vector<ALCint>& attributes) {
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) return nullptr;
    // A loopback device mixes only what it is asked to and reports no refresh of its own: the game's
    // request is read from the attributes its context is made with.
    for (size_t i = 0; i + 1 < attributes.size(); i += 2)
        if (attributes[i] == ALC_REFRESH) Loopback.Refresh = attributes[i + 1];
    const ALCint channels = Loopback.Channels == 4 ? ALC_QUAD_SOFT : ALC_STEREO_SOFT;
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, channels, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                         ALC_FREQUENCY, LoopbackRate, ALC_HRTF_SOFT, ALC_FALSE,
                                         ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    Loopback.Device = device;
    return device;
}

// The loopback mix as a float WAV file, as the wave driver writes it.
void WriteLoopbackMix(const std::string& path) {
    auto put = [](std::string& out, unsigned value, int count) {
        for (int i = 0; i < count; ++i) out += char((value >> (8 * i)) & 0xFF);
    };
    const unsigned channels = unsigned(Loopback.Channels), bytes = unsigned(Loopback.Samples.size() * 4);
    std::string out = "RIFF";
    put(out, 36 + bytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 3, 2);
    put(out, channels, 2);
    put(out, LoopbackRate, 4);
    put(out, LoopbackRate * channels * 4, 4);
    put(out, channels * 4, 2);
    put(out, 32, 2);
    out += "data";
    put(out, bytes, 4);
    out.append(reinterpret_cast<const char*>(Loopback.Samples.data()), bytes);
    WriteFile(path, out);
}

}  // namespace

void WaitMs(int milliseconds) {
    // Rendering starts once the game's context is current: before that (a device still opening
    // on its thread) time passes as it does for the game.
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = Loopback.Device;
    if (!device || !context || alcGetContextsDevice(context) != device) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    Loopback.ElapsedMs += milliseconds;
    const size_t due = size_t(Loopback.ElapsedMs * LoopbackRate / 1000);
    // In updates of the length the game asks of its device, as a sound card's driver mixes: the
    // mixer ramps a change of gain over one update, so a stop's fade lasts one. A game that asks
    // for none gets the mixer's own blocks.
    const size_t update = Loopback.Refresh > 0 ? std::max<size_t>(1, size_t(LoopbackRate / Loopback.Refresh))
                                               : due - Loopback.Frames;
    while (due > Loopback.Frames) {
        const size_t count = std::min(due - Loopback.Frames, update), at = Loopback.Samples.size();
        Loopback.Samples.resize(at + count * size_t(Loopback.Channels));
        alcRenderSamplesSOFT(device, Loopback.Samples.data() + at, ALCsizei(count));
        Loopback.Frames += count;
    }
    // The game's millisecond clock paces the engine sound (a grain per tick of 1/64 s at most):
    // it must move on at least as far. A busy machine makes the sleep longer, never the mix.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

size_t RenderedFrames() { return Loopback.Frames; }

size_t CountLines(const std::string& text, const std::string& part) {
    size_t count = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-audio-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

ChildRun RunInChild(Driver driver,
                    const std::function<void(std::map<std::string, long>& facts)>& body) {
    ChildRun run;
    std::string dir = MakeTempDir();
    std::string mix = dir + "/mix.wav", errors = dir + "/stderr.txt", facts = dir + "/facts.txt";
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        alarm(60);  // a hung child must not hang the suite
        int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errorFile, 2);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
        const bool loopback = driver == Driver::Loopback || driver == Driver::LoopbackQuad;
        if (loopback || driver == Driver::Wave) {
            // Plain panned speakers in float: the channels measure the placement exactly.
            std::string layout = driver == Driver::LoopbackQuad ? "quad" : "stereo";
            WriteFile(dir + "/alsoft.conf",
                      "[general]\ndrivers = " + std::string(loopback ? "null" : "wave") + "\nchannels = " + layout +
                      "\nsample-type = float32\nfrequency = 44100\nhrtf = false\nstereo-mode = speakers\n"
                      "stereo-encoding = panpot\noutput-limiter = false\ndither = false\n"
                      "[wave]\nfile = " + mix + "\n");
            setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
            setenv("ALSOFT_DRIVERS", loopback ? "null" : "wave", 1);
        } else {
            setenv("ALSOFT_CONF", "/dev/null", 1);
            setenv("ALSOFT_DRIVERS", driver == Driver::Null ? "null" : "no-such-driver", 1);
        }
        if (loopback) {
            Loopback.Channels = driver == Driver::LoopbackQuad ? 4 : 2;
            SetAudioDeviceOpener(OpenLoopback);
        }
        std::map<std::string, long> recorded;
        body(recorded);
        if (loopback || driver == Driver::Wave) WaitMs(250);  // the last sound's end reaches the mix
        // Closing the device completes the wave file.
        ALCcontext* context = alcGetCurrentContext();
        ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        if (loopback) WriteLoopbackMix(mix);
        std::ostringstream out;
        for (const auto& fact : recorded) out << fact.first << ' ' << fact.second << '\n';
        WriteFile(facts, out.str());
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    run.Errors = ReadWhole(errors);
    std::istringstream in(ReadWhole(facts));
    std::string key;
    long value;
    while (in >> key >> value) run.Facts[key] = value;
    if (driver != Driver::Null && driver != Driver::Missing) ReadMix(mix, run);
    return run;
}

void WriteWavFile(const std::string& path, int formatTag, int channels, int rate, int bits,
                  const std::vector<unsigned char>& data) {
    auto put = [](std::string& out, unsigned value, int count) {
        for (int i = 0; i < count; ++i) out += char((value >> (8 * i)) & 0xFF);
    };
    std::string out = "RIFF";
    put(out, unsigned(36 + data.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, unsigned(formatTag), 2);
    put(out, unsigned(channels), 2);
    put(out, unsigned(rate), 4);
    put(out, unsigned(rate * channels * bits / 8), 4);
    put(out, unsigned(channels * bits / 8), 2);
    put(out, unsigned(bits), 2);
    out += "data";
    put(out, unsigned(data.size()), 4);
    out.append(data.begin(), data.end());
    WriteFile(path, out);
}

std::vector<unsigned char> SineMono16(double hz, double seconds, double amplitude, int rate) {
    std::vector<unsigned char> data;
    int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        auto sample = int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
        data.push_back(static_cast<unsigned char>(sample & 0xFF));
        data.push_back(static_cast<unsigned char>((sample >> 8) & 0xFF));
    }
    return data;
}

Burst Measure(const ChildRun& run, size_t start, size_t end) {
    Burst burst;
    burst.Start = start;
    burst.End = end;
    auto square = [](float value) { return double(value) * value; };
    for (size_t i = start; i < end && i < run.Left.size(); ++i) {
        double front[2] = {square(run.Left[i]), square(run.Right[i])};
        double back[2] = {square(run.BackLeft[i]), square(run.BackRight[i])};
        burst.LeftEnergy += front[0] + back[0];
        burst.RightEnergy += front[1] + back[1];
        burst.FrontEnergy += front[0] + front[1];
        burst.BackEnergy += back[0] + back[1];
    }
    return burst;
}

std::vector<Burst> FindBursts(const ChildRun& run) {
    const float threshold = 1e-6f;
    const size_t gap = size_t(run.Rate > 0 ? run.Rate : 44100) / 20;
    std::vector<Burst> bursts;
    size_t start = 0, lastLoud = 0;
    bool inside = false;
    for (size_t i = 0; i < run.Left.size(); ++i) {
        bool loud = std::fabs(run.Left[i]) > threshold || std::fabs(run.Right[i]) > threshold ||
                    std::fabs(run.BackLeft[i]) > threshold || std::fabs(run.BackRight[i]) > threshold;
        if (loud) {
            if (!inside) start = i;
            inside = true;
            lastLoud = i;
        } else if (inside && i - lastLoud > gap) {
            bursts.push_back(Measure(run, start, lastLoud + 1));
            inside = false;
        }
    }
    if (inside) bursts.push_back(Measure(run, start, lastLoud + 1));
    return bursts;
}

double CrossingsPerSecond(const ChildRun& run, const Burst& burst) {
    const std::vector<float>& channel =
        burst.LeftEnergy >= burst.RightEnergy ? run.Left : run.Right;
    int crossings = 0;
    for (size_t i = burst.Start + 1; i < burst.End; ++i)
        if ((channel[i - 1] < 0) != (channel[i] < 0)) ++crossings;
    return crossings / burst.Seconds(run.Rate > 0 ? run.Rate : 44100);
}
