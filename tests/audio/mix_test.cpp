// The generated sounds as the player hears them: made by the game's own calls (the engine-sound
// update, the menu blip, the bounce, the countdown beep), through the fixed channel gains, mixed by
// OpenAL Soft's loopback device on the test's own clock (a frame of 100 ms is 4,410 samples of the
// mix however late the machine runs it) and measured. The levels chosen are listed in HACKING.md.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/input.h"
#include "shell/settings.h"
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

// The most sources of each channel sounding at once so far, told apart by their rolloff (the
// effects channel's sources do not fall off with distance).
void CountBusyVoices(std::map<std::string, long>& facts) {
    long effects = 0, positional = 0;
    for (ALuint source = 1; source < 1024; ++source) {
        if (!alIsSource(source)) continue;
        ALint state = 0;
        ALfloat rolloff = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcef(source, AL_ROLLOFF_FACTOR, &rolloff);
        if (state == AL_PLAYING) ++(rolloff == 0 ? effects : positional);
    }
    facts["busyEffects"] = std::max(facts["busyEffects"], effects);
    facts["busyPositional"] = std::max(facts["busyPositional"], positional);
}

// The engine-sound update once per frame for a while, the frames lasting the given times in turn
// (milliseconds), then quiet long enough to end the burst.
void DriveEngine(int milliseconds, const std::vector<int>& frames, std::map<std::string, long>& facts) {
    int elapsed = 0;
    for (size_t frame = 0; elapsed < milliseconds; ++frame) {
        UpdatePlayEngineSounds();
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
    Game.Match.Vehicles[BlueSide].X = 20;
    Game.Match.Vehicles[BlueSide].Heading = -180;
    Game.Match.Vehicles[RedSide].X = 20 - distance;
    // What the frame's drivers gathered: the player's button, the computer's switches.
    Game.Pending[BlueSide].Flags = playerThrust ? StepThrust : 0;
    Game.Pending[RedSide].Flags = static_cast<uint8_t>((computerThrust ? StepThrust : 0) | (computerBrake ? StepBrake : 0));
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
        {"menu blip peak", blip.PeakDb, -11.5, -9},
        {"countdown beep peak", beep.PeakDb, -10, -6},
        {"bounce peak", bounce.PeakDb, -11.5, -9},
        {"own engine thrusting, RMS", thrust.RmsDb, -24.5, -17.5},
        // The Player's own idle engine; the Computer's, 40 away, is 18 dB under it.
        {"both engines idle 40 apart, RMS", start.RmsDb, -32, -26},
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

// The two volumes of "More options" scale their own sounds only: the effects (the bounce) and the
// engines (both channels' grains). Half is half the amplitude, about -6 dB; 0 is silence.
TEST(HeardMix, TheVolumesScaleTheirOwnSoundsOnly) {
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        struct Volumes {
            int Effects, Engines;
        };
        for (Volumes volumes : {Volumes{100, 100}, Volumes{50, 100}, Volumes{100, 50}, Volumes{0, 100}}) {
            Settings.EffectsVolume = volumes.Effects;
            Settings.EnginesVolume = volumes.Engines;
            PlayEffect("Bounce.wav");
            WaitMs(700);
            Place(1000, true);  // the Player's own engine, thrusting, the Computer out of earshot
            DriveEngine(1200, {16}, facts);
        }
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    // The silent bounce at 0 % makes no burst of its own.
    ASSERT_EQ(bursts.size(), 7u);
    const double bounce = LevelOf(run, bursts[0].Start, bursts[0].End).PeakDb;
    const double engine = SteadyLevelOf(run, bursts[1]).RmsDb;
    struct Window {
        const char* What;
        double Value, Low, High;
    };
    const Window windows[] = {
        {"bounce at 50 %", LevelOf(run, bursts[2].Start, bursts[2].End).PeakDb - bounce, -6.5, -5.5},
        {"engine with the effects at 50 %", SteadyLevelOf(run, bursts[3]).RmsDb - engine, -0.5, 0.5},
        {"bounce with the engines at 50 %", LevelOf(run, bursts[4].Start, bursts[4].End).PeakDb - bounce, -0.5, 0.5},
        {"engine at 50 %", SteadyLevelOf(run, bursts[5]).RmsDb - engine, -6.5, -5.5},
        {"engine with the effects at 0 %", SteadyLevelOf(run, bursts[6]).RmsDb - engine, -0.5, 0.5},
    };
    for (const Window& window : windows) {
        std::printf("%s: %+.2f dB\n", window.What, window.Value);
        EXPECT_GE(window.Value, window.Low) << window.What;
        EXPECT_LE(window.Value, window.High) << window.What;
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
                UpdatePlayEngineSounds();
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

// The largest change from one sample to the next, either channel, between two sample positions.
double LargestStep(const ChildRun& run, size_t start, size_t end) {
    double largest = 0;
    for (size_t i = std::max<size_t>(start, 1); i < end && i < run.Left.size(); ++i)
        largest = std::max({largest, double(std::fabs(run.Left[i] - run.Left[i - 1])),
                            double(std::fabs(run.Right[i] - run.Right[i - 1]))});
    return largest;
}

// One frame of a round: the Computer at the given distance ahead, both thrusting, the engine sound
// updated as the game does in every frame of play.
void RoundFrame(float distance, std::map<std::string, long>& facts) {
    Place(distance, true, true);
    UpdatePlayEngineSounds();
    CountBusyVoices(facts);
    WaitMs(16);
}

TEST(HeardMix, ARoundIsLoudEnoughAndNothingDrownsOrClicks) {
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        // Each effect alone, for the loudest of them.
        for (const char* effect : {"Mbeep.wav", "Bounce.wav"}) {
            PlayEffect(effect);
            WaitMs(600);
        }
        PlayPositionalEffect("beep.wav");  // the countdown, on the listener
        WaitMs(600);

        // A round: the countdown's four beeps (ticks 150, 200, 250 and 280 of 1/64 s), then both
        // engines thrusting while the Computer comes from 40 units to touching (1.5), bounces off
        // and goes away to 20, and the round ends at the barrier: the engine sound is no longer
        // updated.
        facts["roundFrom"] = long(RenderedFrames());
        for (int gap : {781, 781, 469, 313}) {
            PlayPositionalEffect("beep.wav");
            WaitMs(gap);
        }
        for (int frame = 0; frame < 150; ++frame) RoundFrame(40 - 38.5f * frame / 150, facts);
        facts["closeFrom"] = long(RenderedFrames());
        for (int frame = 0; frame < 20; ++frame) RoundFrame(1.5f, facts);
        facts["bounceAt"] = long(RenderedFrames());
        PlayEffect("Bounce.wav");
        for (int frame = 0; frame < 100; ++frame) RoundFrame(1.5f + 18.5f * frame / 100, facts);
        facts["roundEndAt"] = long(RenderedFrames());
        WaitMs(600);

        // Escape in the middle of a close pass.
        for (int frame = 0; frame < 40; ++frame) RoundFrame(1.5f, facts);
        facts["escapeAt"] = long(RenderedFrames());
        StopAllSounds();
        WaitMs(600);

        // "Play" restarts the effects channel while the menu blip still sounds.
        PlayEffect("Mbeep.wav");
        WaitMs(40);
        facts["restartAt"] = long(RenderedFrames());
        RestartEffectPath();
        WaitMs(600);

        // The sound switched off while the blip of the move to that line still sounds: the next
        // move, silent, fades it out.
        PlayEffect("Mbeep.wav");
        WaitMs(40);
        Settings.SoundOn = false;
        facts["offAt"] = long(RenderedFrames());
        PlayEffect("Mbeep.wav");
        WaitMs(600);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_GE(bursts.size(), 3u);
    auto at = [&](const char* fact) { return size_t(run.Facts[fact]); };
    const size_t ms = Rate / 1000;

    // The loudest effect, and the round as a whole: about -20 dBFS, never clipping.
    double loudestEffect = -240;
    for (int i = 0; i < 3; ++i) loudestEffect = std::max(loudestEffect, LevelOf(run, bursts[i].Start, bursts[i].End).PeakDb);
    const Level round = LevelOf(run, at("roundFrom"), at("roundEndAt"));
    std::printf("round: RMS %.1f dBFS, peak %.1f; loudest effect peak %.1f\n", round.RmsDb, round.PeakDb, loudestEffect);
    EXPECT_GE(round.RmsDb, -23) << "the round's RMS";
    EXPECT_LE(round.RmsDb, -17) << "the round's RMS";
    EXPECT_LT(LevelOf(run, 0, run.Left.size()).PeakDb, -0.5) << "the mix clips";

    // The Computer's close pass stands out, but no more than 6 dB over the loudest effect.
    const Level close = LevelOf(run, at("closeFrom"), at("bounceAt"));
    std::printf("close pass: peak %.1f dBFS, RMS %.1f\n", close.PeakDb, close.RmsDb);
    EXPECT_LE(close.PeakDb, loudestEffect + 6) << "loudest effect " << loudestEffect << " dB";

    // The collision at least as loud as the two engines around it (its loudest 20 ms alone
    // against theirs just before it).
    std::vector<double> left(run.Left.begin(), run.Left.end());
    const double bounce = Loudest20Ms(left, bursts[1].Start, bursts[1].End);
    const double engines = Loudest20Ms(left, at("bounceAt") - 300 * ms, at("bounceAt"));
    std::printf("loudest 20 ms: bounce %.1f dB, engines before it %.1f dB\n", bounce, engines);
    EXPECT_GE(bounce, engines) << "bounce " << bounce << " dB, engines " << engines << " dB";

    // Every stop fades: within a millisecond before and 30 after it no step between two samples is
    // larger than the sound's own steps in the 100 ms before it and a fade of 10 ms from its peak
    // together, and 15 ms on it is 40 dB down. The round's end lets the last engine grains ring out as they are
    // shaped to.
    struct Stop {
        const char* Fact;
        bool Short;
    };
    for (const Stop& stop : {Stop{"escapeAt", true}, Stop{"restartAt", true}, Stop{"offAt", true},
                             Stop{"roundEndAt", false}}) {
        SCOPED_TRACE(stop.Fact);
        const size_t from = at(stop.Fact);
        const Level before = LevelOf(run, from - 100 * ms, from);
        const double allowed = LargestStep(run, from - 100 * ms, from) + 2 * std::pow(10, before.PeakDb / 20) / (10 * ms);
        std::printf("%s: largest step %.5f, allowed %.5f; 15-40 ms after %.1f dB under\n", stop.Fact,
                    LargestStep(run, from - ms, from + 30 * ms), allowed,
                    before.PeakDb - LevelOf(run, from + 15 * ms, from + 40 * ms).PeakDb);
        EXPECT_LE(LargestStep(run, from - ms, from + 30 * ms), allowed);
        if (stop.Short) {
            EXPECT_LE(LevelOf(run, from + 15 * ms, from + 40 * ms).PeakDb, before.PeakDb - 40);
        }
    }
}

// Two players: each engine is its own player's, heard unplaced at the level the one-player game
// gives the player's own. Whoever thrusts, at 40 or 2 apart, sounds the same over the other's idle
// hum, so neither player's engine stands under the other's; all four grains of both vehicles
// thrusting and braking together stay under full scale.
void PlaceTwo(float distance, bool p1Thrust, bool p2Thrust, bool brake = false) {
    Game = GameRecord();
    SetDrivers(Game.Match, DrivenByPlayer, DrivenByPlayer);
    Game.Match.Vehicles[BlueSide].X = 20;
    Game.Match.Vehicles[BlueSide].Heading = -180;
    Game.Match.Vehicles[RedSide].X = 20 - distance;
    Game.Match.Vehicles[RedSide].Heading = 0;
    const uint8_t braking = brake ? StepBrake : 0;
    Game.Pending[BlueSide].Flags = static_cast<uint8_t>((p1Thrust ? StepThrust : 0) | braking);
    Game.Pending[RedSide].Flags = static_cast<uint8_t>((p2Thrust ? StepThrust : 0) | braking);
}

TEST(HeardMix, TwoPlayersHearBothEnginesAlikeAndNothingClips) {
    struct Case {
        const char* What;
        float Distance;
        bool P1Thrust, P2Thrust, Brake;
    };
    const Case cases[] = {
        {"both idle, 40 apart", 40, false, false, false},
        {"player 1 thrusting, 40 apart", 40, true, false, false},
        {"player 2 thrusting, 40 apart", 40, false, true, false},
        {"player 2 thrusting, 2 apart", 2, false, true, false},
        {"player 1 thrusting, 2 apart", 2, true, false, false},
        {"both thrusting and braking, 2 apart", 2, true, true, true},
    };
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        Place(1000, true);  // for comparison: one player's own engine thrusting, the Computer far off
        DriveEngine(1500, {16}, facts);
        for (const Case& c : cases) {
            PlaceTwo(c.Distance, c.P1Thrust, c.P2Thrust, c.Brake);
            DriveEngine(1500, {16}, facts);
        }
        SetDrivers(Game.Match, DrivenByPlayer, DrivenByComputer);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), std::size(cases) + 1);
    const Level onePlayer = SteadyLevelOf(run, bursts[0]);
    std::vector<Level> levels;
    for (size_t i = 0; i < std::size(cases); ++i) {
        levels.push_back(SteadyLevelOf(run, bursts[i + 1]));
        std::printf("%s: RMS %.1f dB, peak %.1f dB\n", cases[i].What, levels.back().RmsDb, levels.back().PeakDb);
    }
    std::printf("one player's own engine thrusting: RMS %.1f dB\n", onePlayer.RmsDb);
    const Level &idle = levels[0], &p1 = levels[1], &p2 = levels[2], &p2Near = levels[3], &p1Near = levels[4],
                &all = levels[5];
    // Neither drowns the other: the same thrust over the same idle hum, whoever gives it.
    EXPECT_NEAR(p1.RmsDb, p2.RmsDb, 1.0);
    EXPECT_NEAR(p1Near.RmsDb, p2Near.RmsDb, 1.0);
    // Heard as its own player hears it, wherever the other vehicle is.
    EXPECT_NEAR(p2.RmsDb, p2Near.RmsDb, 1.0);
    // A thrusting engine stands out over both idling, as the player's own does in one-player play.
    EXPECT_GE(p1.RmsDb - idle.RmsDb, 2.0);
    EXPECT_GE(p2.RmsDb - idle.RmsDb, 2.0);
    // Not louder than one player's own engine with a second hum beside it.
    EXPECT_LE(p1.RmsDb - onePlayer.RmsDb, 6.0);
    // Nothing clips: everything at once (four hover grains and two brake grains a frame) keeps 3 dB
    // under full scale over the whole burst, as a one-player round does (it peaks at -5.3).
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_LT(LevelOf(run, bursts[i + 1].Start, bursts[i + 1].End).PeakDb, -3.0) << cases[i].What;
    EXPECT_LT(all.PeakDb, -3.0);
}

}  // namespace
