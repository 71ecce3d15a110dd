// The generated sounds as the player hears them: made by the game's own calls (the engine-sound
// update, the menu blip, the bounce, the countdown beep), through the fixed channel gains, mixed by
// OpenAL Soft's loopback device on the test's own clock (a frame of 100 ms is 4,410 samples of the
// mix however late the machine runs it) and measured. The levels chosen are listed in HACKING.md.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/input.h"
#include "sound_capture.h"

namespace {

const int Rate = 44100;

double Db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-12)); }

// Peak and RMS of a stretch of the mix in dB of full scale, the louder channel.
struct Level {
    double PeakDb = -240, RmsDb = -240;
};
Level LevelOf(const ChildRun& run, size_t start, size_t end) {
    end = std::min(end, run.Left.size());
    double peak = 0, left = 0, right = 0;
    for (size_t i = start; i < end; ++i) {
        peak = std::max({peak, double(std::fabs(run.Left[i])), double(std::fabs(run.Right[i]))});
        left += double(run.Left[i]) * run.Left[i];
        right += double(run.Right[i]) * run.Right[i];
    }
    double frames = end > start ? double(end - start) : 1;
    return {Db(peak), Db(std::sqrt(std::max(left, right) / frames))};
}

// The middle half of a burst: a hum's steady level, without its first and last grains.
Level SteadyLevelOf(const ChildRun& run, const Burst& burst) {
    size_t quarter = (burst.End - burst.Start) / 4;
    return LevelOf(run, burst.Start + quarter, burst.End - quarter);
}

// The longest run, in milliseconds, in which both channels stay below the threshold.
double LongestSilenceMs(const ChildRun& run, size_t start, size_t end, double threshold) {
    size_t longest = 0, current = 0;
    for (size_t i = start; i < end && i < run.Left.size(); ++i) {
        bool quiet = std::fabs(run.Left[i]) < threshold && std::fabs(run.Right[i]) < threshold;
        current = quiet ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return 1000.0 * double(longest) / Rate;
}

// The left channel above 2.5 kHz (four cascaded second-order high-passes), where the bounce's
// crack lies and the engines are meant to leave room.
std::vector<double> HighBand(const ChildRun& run) {
    std::vector<double> band(run.Left.begin(), run.Left.end());
    const double w = 2 * M_PI * 2500 / Rate, alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    for (int stage = 0; stage < 4; ++stage) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : band) {
            double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
    return band;
}

// The loudest 20 ms of a signal between two sample positions, in dB.
double Loudest20Ms(const std::vector<double>& signal, size_t start, size_t end) {
    const size_t window = Rate / 50;
    double loudest = -240;
    for (size_t at = start; at + window <= end && at + window <= signal.size(); at += window / 4) {
        double energy = 0;
        for (size_t i = at; i < at + window; ++i) energy += signal[i] * signal[i];
        loudest = std::max(loudest, Db(std::sqrt(energy / double(window))));
    }
    return loudest;
}

// The most sources of each channel sounding at once so far, told apart by their gain (the effects
// channel plays 32.1 dB down).
void CountBusyVoices(std::map<std::string, long>& facts) {
    long effects = 0, positional = 0;
    for (ALuint source = 1; source < 1024; ++source) {
        if (!alIsSource(source)) continue;
        ALint state = 0;
        ALfloat gain = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcef(source, AL_GAIN, &gain);
        if (state == AL_PLAYING) ++(gain < 0.5f ? effects : positional);
    }
    facts["busyEffects"] = std::max(facts["busyEffects"], effects);
    facts["busyPositional"] = std::max(facts["busyPositional"], positional);
}

// The engine-sound update once per frame for a while, the frames lasting the given times in turn
// (milliseconds), then quiet long enough to end the burst.
void DriveEngine(int milliseconds, const std::vector<int>& frames, std::map<std::string, long>& facts) {
    int elapsed = 0;
    for (size_t frame = 0; elapsed < milliseconds; ++frame) {
        UpdateEngineSounds();
        CountBusyVoices(facts);
        int length = frames[frame % frames.size()];
        WaitMs(length);
        elapsed += length;
    }
    WaitMs(400);
}

// The Player at its start place facing along -x, the Computer straight ahead of it at a distance;
// the Player's buttons and the Computer's engine as given.
void Place(float distance, bool playerThrust, bool computerThrust = false, bool computerBrake = false) {
    Game = GameRecord();
    Game.Player.X = 20;
    Game.Player.Heading = -180;
    Game.Computer.X = 20 - distance;
    Game.OpponentThrust = computerThrust;
    Game.OpponentBrake = computerBrake;
    Input.LeftButtonDown = playerThrust;
    Input.RightButtonDown = false;
}

TEST(HeardMix, TheEngineHumHasNoHolesWhenFramesStallWhileThrusting) {
    // Both engines thrusting, the Computer ten units ahead: two grains a frame on each channel.
    struct Pace {
        std::vector<int> Frames;
        const char* What;
    };
    const Pace paces[] = {
        {{16}, "60 frames a second"},
        {{16, 16, 16, 100}, "every fourth frame 100 ms"},
        {{100}, "every frame 100 ms"},
        {{16, 16, 16, 16, 16, 16, 120}, "a 120 ms hitch now and then"},
    };
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        for (const Pace& pace : paces) {
            Place(10, true, true);
            DriveEngine(2000, pace.Frames, facts);
        }
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), std::size(paces)) << "a hole of 50 ms or more split a hum";
    for (size_t i = 0; i < bursts.size(); ++i) {
        SCOPED_TRACE(paces[i].What);
        EXPECT_GT(bursts[i].Seconds(Rate), 1.9);
        // Silent: 40 dB under the hum's steady level; the first and last grains are left out.
        double threshold = 0.01 * std::pow(10.0, SteadyLevelOf(run, bursts[i]).RmsDb / 20);
        EXPECT_LE(LongestSilenceMs(run, bursts[i].Start + Rate / 20, bursts[i].End - Rate / 20, threshold), 5.0);
    }
    // Overlapping grains never run a channel's pool of 32 voices dry, so none is cut short.
    EXPECT_LT(run.Facts["busyEffects"], 32);
    EXPECT_LT(run.Facts["busyPositional"], 32);
}

TEST(HeardMix, LevelsAsThePlayerHearsThem) {
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        PlayEffect("Mbeep.wav");  // the menu's selection moves
        WaitMs(400);
        PlayPositionalEffect("beep.wav");  // the first countdown: the positional channel on the listener
        WaitMs(500);
        PlayEffect("Bounce.wav");
        WaitMs(700);
        Place(1000, true);  // the Player's own engine, thrusting, the Computer out of earshot
        DriveEngine(1500, {16}, facts);
        Place(1000, false);  // and idling
        DriveEngine(1500, {16}, facts);
        Place(40, false);  // the usual mix at a round's start: both idle, 40 units apart
        DriveEngine(1500, {16}, facts);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 6u);
    const Level blip = LevelOf(run, bursts[0].Start, bursts[0].End);
    const Level beep = LevelOf(run, bursts[1].Start, bursts[1].End);
    const Level bounce = LevelOf(run, bursts[2].Start, bursts[2].End);
    const Level thrust = SteadyLevelOf(run, bursts[3]);
    const Level idle = SteadyLevelOf(run, bursts[4]);
    const Level start = SteadyLevelOf(run, bursts[5]);
    struct Window {
        const char* What;
        double Value, Low, High;
    };
    const Window windows[] = {
        {"menu blip peak", blip.PeakDb, -38, -35.5},
        {"countdown beep peak", beep.PeakDb, -36, -32},
        {"bounce peak", bounce.PeakDb, -38, -35.5},
        {"own engine thrusting, RMS", thrust.RmsDb, -55, -48},
        {"both engines idle 40 apart, RMS", start.RmsDb, -55, -48},
        // The countdown is clear over the menu, not a shock.
        {"countdown beep over the menu blip", beep.PeakDb - blip.PeakDb, 1, 5},
        // The Player's own engine: a steady hum under the menu blip, and louder when thrusting.
        {"menu blip peak over the own engine thrusting", blip.PeakDb - thrust.RmsDb, 11, 19},
        {"own engine thrusting over idling", thrust.RmsDb - idle.RmsDb, 3, 9},
    };
    for (const Window& w : windows) {
        EXPECT_GE(w.Value, w.Low) << w.What;
        EXPECT_LE(w.Value, w.High) << w.What;
    }
}

TEST(HeardMix, TheBounceCutsThroughTheComputersEngineUpClose) {
    // Touching vehicles are 1.5 apart, where the Computer's engine is near its loudest: above
    // 2.5 kHz the bounce must stand clear of it. The thrust leaves that band empty; the brake's
    // rush of air reaches into it a little.
    struct Case {
        bool Brake;
        double Clearance;  // dB
        const char* What;
    };
    const Case cases[] = {{false, 20, "Computer thrusting"}, {true, 6, "Computer braking"}};
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        for (const Case& c : cases) {
            Place(1.5f, false, !c.Brake, c.Brake);
            for (int frame = 0; frame < 30; ++frame) {
                UpdateEngineSounds();
                WaitMs(16);
            }
            PlayEffect("Bounce.wav");
            DriveEngine(500, {16}, facts);
        }
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), std::size(cases));
    std::vector<double> band = HighBand(run);
    for (size_t i = 0; i < bursts.size(); ++i) {
        SCOPED_TRACE(cases[i].What);
        const size_t start = bursts[i].Start;
        // The bounce starts about 0.48 s into the burst.
        double engine = Loudest20Ms(band, start + Rate / 10, start + Rate * 4 / 10);
        double withBounce = Loudest20Ms(band, start + Rate * 4 / 10, start + Rate * 8 / 10);
        EXPECT_GE(withBounce - engine, cases[i].Clearance)
            << "engine " << engine << " dB, with the bounce " << withBounce << " dB";
    }
}

}  // namespace
