// Running sound operations in a child process on a chosen OpenAL Soft driver (the device opens
// once per process), capturing the mix of its loopback device or wave driver, and measuring it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// What a child run left behind.
struct ChildRun {
    int Status = -1;                     // exit status; -1 when it died or hung
    std::string Errors;                  // its standard error
    std::map<std::string, long> Facts;   // numbers the body recorded
    std::vector<float> Left, Right;      // the mix (loopback and wave): front left and right
    std::vector<float> BackLeft, BackRight;  // with a quad layout
    int Rate = 0;
};

// Which output the child's OpenAL Soft gets. Loopback and LoopbackQuad mix on the test's own clock:
// nothing is mixed but what WaitMs asks for, so a busy machine cannot move a sound in the mix.
// LoopbackQuad has four channels (front and back pairs), where in front and behind differ. Wave is
// the wave file writer, mixing in real time on a thread of its own as a sound card would; Null the
// null driver; Missing a driver name that does not exist (no device at all).
enum class Driver { Loopback, LoopbackQuad, Wave, Null, Missing };

// Runs body in a forked child with the driver set up through the environment, then closes the
// device (which completes the mix file) and collects everything. facts: numbers to send back.
ChildRun RunInChild(Driver driver, const std::function<void(std::map<std::string, long>& facts)>& body);

// Lets the given time pass in the child: on a loopback device exactly that much of the mix is
// rendered, whatever the machine does, in updates as many a second as the game asked of its
// context; otherwise (and before the device is open) it sleeps while the driver mixes in real time.
void WaitMs(int milliseconds);

// How many frames of the mix a loopback child has rendered so far: where the next sound starts.
size_t RenderedFrames();

// How many lines of text (a child's standard error, say) contain the given part.
size_t CountLines(const std::string& text, const std::string& part);

// A fresh directory under the system's temporary folder.
std::string MakeTempDir();

// Writes a WAV file with the given header fields and raw sample bytes.
void WriteWavFile(const std::string& path, int formatTag, int channels, int rate, int bits,
                  const std::vector<unsigned char>& data);

// 16-bit mono sine: seconds long, at amplitude (full scale 1).
std::vector<unsigned char> SineMono16(double hz, double seconds, double amplitude, int rate);

// A stretch of the mix with sound in it, between silences of at least 50 ms.
struct Burst {
    size_t Start = 0, End = 0;    // sample frames
    double LeftEnergy = 0, RightEnergy = 0;  // both pairs of a quad mix together
    double FrontEnergy = 0, BackEnergy = 0;
    double Energy() const { return LeftEnergy + RightEnergy; }
    double Seconds(int rate) const { return double(End - Start) / rate; }
};
std::vector<Burst> FindBursts(const ChildRun& run);

// Energies of a part of the mix.
Burst Measure(const ChildRun& run, size_t start, size_t end);

// Sign changes per second of the louder channel within a burst: low for a hum, high for a hiss.
double CrossingsPerSecond(const ChildRun& run, const Burst& burst);
