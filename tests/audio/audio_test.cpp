// The sound operations on OpenAL Soft, heard through its loopback device (the mix rendered on the
// test's own clock) and run on its null driver and with no device at all. Each case runs in a child
// process, because a process opens its sound device once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "audio/audio.h"
#include "shell/settings.h"
#include "sound_capture.h"

namespace {

const double EffectsGain = std::pow(10.0, -560.0 / 2000.0);
const int Rate = 44100;

// A 1 kHz tone of a fixed length, written beside the child's mix.
std::string ToneFixture(double seconds) {
    std::string path = MakeTempDir() + "/tone.wav";
    WriteWavFile(path, 1, 1, Rate, 16, SineMono16(1000, seconds, 0.5, Rate));
    return path;
}

// How far a burst leans: +1 all right, -1 all left, 0 centred.
double Balance(const Burst& burst) {
    return (burst.RightEnergy - burst.LeftEnergy) / burst.Energy();
}

// How far a burst leans to the front: +1 all in front, -1 all behind.
double Depth(const Burst& burst) {
    return (burst.FrontEnergy - burst.BackEnergy) / burst.Energy();
}

TEST(SoundMix, EffectsComeOutCentredAtTheEffectsGainWhereverThePositionalChannelIs) {
    std::string tone = ToneFixture(0.2);
    ChildRun run = RunInChild(Driver::Loopback, [&](auto&) {
        InitAudio();
        SetEffectPosition(0, 0);  // on the listener: full gain
        PlayPositionalEffect(tone.c_str());
        WaitMs(450);
        SetEffectPosition(10, 0);  // the effects channel must not follow
        PlayEffect(tone.c_str());
        WaitMs(450);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(Balance(bursts[0]), 0, 0.02);
    EXPECT_NEAR(Balance(bursts[1]), 0, 0.02);
    EXPECT_NEAR(std::sqrt(bursts[1].Energy() / bursts[0].Energy()), EffectsGain, EffectsGain * 0.05);
    EXPECT_NEAR(bursts[1].Seconds(Rate), 0.2, 0.01);
}

TEST(SoundMix, PositionalChannelIsPlacedByDistanceAndAngle) {
    // Four speakers, so that behind and in front differ as well as left and right.
    std::string tone = ToneFixture(0.15);
    struct Place {
        float Distance, Angle;
        double Side, Depth;  // expected leans: +1 all right / all in front
        const char* Where;
    };
    const Place places[] = {
        {10, 0, 1, 0, "right"},          {10, 180, -1, 0, "left"},
        {10, 90, 0, -1, "behind"},       {10, 270, 0, 1, "in front"},
        {10, 360, 1, 0, "right again"},  {10, -90, 0, 1, "in front again"},
        {2, 270, 0, 1, "closer in front"}, {0.5f, 270, 0, 1, "inside 1"},
        {1, 270, 0, 1, "at 1"},
    };
    ChildRun run = RunInChild(Driver::LoopbackQuad, [&](auto&) {
        InitAudio();
        for (const Place& place : places) {
            SetEffectPosition(place.Distance, place.Angle);
            PlayPositionalEffect(tone.c_str());
            WaitMs(350);
        }
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), std::size(places));
    for (size_t i = 0; i < bursts.size(); ++i) {
        EXPECT_NEAR(Balance(bursts[i]), places[i].Side, 0.05) << places[i].Where;
        EXPECT_NEAR(Depth(bursts[i]), places[i].Depth, 0.05) << places[i].Where;
    }
    // Inverse distance from a reference of 1, and nothing louder closer in than that.
    auto gainRatio = [&](int a, int b) { return std::sqrt(bursts[a].Energy() / bursts[b].Energy()); };
    EXPECT_NEAR(gainRatio(3, 6), 0.1 / 0.5, 0.01);
    EXPECT_NEAR(gainRatio(7, 8), 1.0, 0.01);
    EXPECT_NEAR(gainRatio(6, 8), 0.5, 0.02);
}

TEST(SoundMix, SoundsStillPlayingMoveWithThePositionalChannel) {
    std::string tone = ToneFixture(0.8);
    ChildRun run = RunInChild(Driver::Loopback, [&](auto&) {
        InitAudio();
        SetEffectPosition(10, 0);
        PlayPositionalEffect(tone.c_str());
        WaitMs(400);
        SetEffectPosition(10, 180);
        WaitMs(600);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 1u);
    size_t start = bursts[0].Start, end = bursts[0].End, fifth = (end - start) / 5;
    EXPECT_GT(Balance(Measure(run, start, start + fifth)), 0.95);
    EXPECT_LT(Balance(Measure(run, end - fifth, end)), -0.95);
}

TEST(SoundMix, ReplayPlaysTheLastLoadedSoundOnTheEffectsChannel) {
    ChildRun run = RunInChild(Driver::Loopback, [&](auto&) {
        InitAudio();
        PlayEffect("Brake.wav");  // what the effects channel makes of it
        WaitMs(300);
        PlayEffect("Hover.wav");
        WaitMs(300);
        SetEffectPosition(10, 0);
        PlayPositionalEffect("Brake.wav");
        WaitMs(300);
        ReplayEffect();
        WaitMs(300);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 4u);
    const Burst &brake = bursts[0], &hover = bursts[1], &placed = bursts[2], &replay = bursts[3];
    EXPECT_GT(Balance(placed), 0.95);
    EXPECT_NEAR(Balance(replay), 0, 0.02);
    EXPECT_NEAR(replay.Energy() / brake.Energy(), 1.0, 0.05);
    EXPECT_NEAR(replay.Seconds(Rate), brake.Seconds(Rate), 0.005);
    // The hiss of the brake crosses zero far more often than the hover hum.
    EXPECT_NEAR(CrossingsPerSecond(run, replay), CrossingsPerSecond(run, brake),
                0.1 * CrossingsPerSecond(run, brake));
    EXPECT_GT(CrossingsPerSecond(run, replay), 2 * CrossingsPerSecond(run, hover));
}

TEST(SoundMix, PlaysOverlapInsteadOfReplacingEachOther) {
    std::string tone = ToneFixture(0.3);
    ChildRun run = RunInChild(Driver::Loopback, [&](auto&) {
        InitAudio();
        SetEffectPosition(0, 0);
        PlayPositionalEffect(tone.c_str());
        WaitMs(500);
        for (int i = 0; i < 3; ++i) PlayPositionalEffect(tone.c_str());
        WaitMs(500);
        for (int i = 0; i < 3; ++i) ReplayEffect();
        WaitMs(500);
        PlayEffect(tone.c_str());
        WaitMs(500);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 4u);
    // Three instances started together: from three times the power (unrelated phases) to nine
    // (in step); one instance replacing another stays near one.
    for (const auto& [triple, single] : {std::pair{bursts[1], bursts[0]}, {bursts[2], bursts[3]}}) {
        double ratio = triple.Energy() / single.Energy();
        EXPECT_GT(ratio, 2.5);
        EXPECT_LT(ratio, 9.5);
        EXPECT_NEAR(triple.Seconds(Rate), 0.3, 0.06);
    }
}

TEST(SoundMix, WhenEveryVoiceIsBusyTheOldestPlayGivesWay) {
    std::string dir = MakeTempDir();
    WriteWavFile(dir + "/long.wav", 1, 1, Rate, 16, SineMono16(500, 2.0, 0.5, Rate));
    WriteWavFile(dir + "/short.wav", 1, 1, Rate, 16, SineMono16(1000, 0.4, 0.01, Rate));
    ChildRun run = RunInChild(Driver::Loopback, [&](auto&) {
        InitAudio();
        PlayEffect((dir + "/long.wav").c_str());
        WaitMs(100);
        for (int i = 0; i < 100; ++i) PlayEffect((dir + "/short.wav").c_str());
        WaitMs(2200);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 1u);
    // The long sound is cut when the voices run out; the last short plays still sound.
    EXPECT_NEAR(bursts[0].Seconds(Rate), 0.5, 0.06);
}

TEST(SoundMix, StopAllSoundsSilencesBothChannelsAndRestartCutsOnlyTheEffects) {
    std::string tone = ToneFixture(1.0);
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        SetEffectPosition(10, 0);
        PlayEffect(tone.c_str());
        PlayPositionalEffect(tone.c_str());
        WaitMs(250);
        facts["stopAt"] = long(RenderedFrames());
        StopAllSounds();
        WaitMs(400);
        SetEffectPosition(10, 180);  // positional on the left, effects in the middle
        PlayEffect(tone.c_str());
        PlayPositionalEffect(tone.c_str());
        WaitMs(250);
        RestartEffectPath();
        WaitMs(900);
        PlayEffect(tone.c_str());
        WaitMs(1100);
        facts["done"] = 1;
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    ASSERT_EQ(run.Facts["done"], 1);
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_LT(bursts[0].Seconds(Rate), 0.5);  // cut well before its second
    // Stopped with a fade of about 10 ms: neither cut at once, which clicks, nor drawn out.
    const double fadeMs = 1000.0 * (double(bursts[0].End) - double(run.Facts["stopAt"])) / Rate;
    EXPECT_GE(fadeMs, 5);
    EXPECT_LE(fadeMs, 12);
    // After the restart the right channel (effects only) falls silent while the left goes on.
    const Burst& both = bursts[1];
    size_t tenth = Rate / 10;
    Burst late = Measure(run, both.End - 2 * tenth, both.End - tenth);
    EXPECT_NEAR(both.Seconds(Rate), 1.0, 0.05);
    EXPECT_LT(late.RightEnergy, 1e-9);
    EXPECT_GT(late.LeftEnergy, 1e-3);
    // The effects channel plays on at its own gain.
    EXPECT_NEAR(Balance(bursts[2]), 0, 0.02);
    EXPECT_NEAR(bursts[2].Seconds(Rate), 1.0, 0.01);
}

TEST(SoundMix, StereoAndOtherEncodingsAreMadeMonoSoTheyCanBePlaced) {
    // Sound only on the left channel of a stereo file: placed to the right it must come out
    // on the right, which OpenAL does only for mono.
    std::string dir = MakeTempDir();
    std::vector<unsigned char> floatStereo, byteMono, int32Stereo;
    for (int i = 0; i < 48000 / 5; ++i) {
        float left = float(0.5 * std::sin(2 * M_PI * 1000 * i / 48000.0)), right = 0;
        for (float value : {left, right}) {
            unsigned char bytes[4];
            std::memcpy(bytes, &value, 4);
            floatStereo.insert(floatStereo.end(), bytes, bytes + 4);
            auto whole = int32_t(std::lround(value * 2147483647.0));
            for (int b = 0; b < 4; ++b) int32Stereo.push_back((uint32_t(whole) >> (8 * b)) & 0xFF);
        }
    }
    for (int i = 0; i < 22050 / 5; ++i)
        byteMono.push_back(static_cast<unsigned char>(128 + std::lround(60 * std::sin(2 * M_PI * 1000 * i / 22050.0))));
    WriteWavFile(dir + "/float.wav", 3, 2, 48000, 32, floatStereo);
    WriteWavFile(dir + "/int32.wav", 1, 2, 48000, 32, int32Stereo);
    WriteWavFile(dir + "/byte.wav", 1, 1, 22050, 8, byteMono);
    ChildRun run = RunInChild(Driver::Loopback, [&](auto&) {
        InitAudio();
        SetEffectPosition(10, 0);
        for (const char* name : {"/float.wav", "/int32.wav", "/byte.wav"}) {
            PlayPositionalEffect((dir + name).c_str());
            WaitMs(400);
        }
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 3u);
    for (const Burst& burst : bursts) {
        EXPECT_GT(Balance(burst), 0.95);
        EXPECT_NEAR(burst.Seconds(Rate), 0.2, 0.01);
    }
    // Stereo mixed down halves the one-sided signal.
    EXPECT_NEAR(bursts[0].Energy() / bursts[1].Energy(), 1.0, 0.02);
}

TEST(SoundMix, NothingSoundsWhileSoundIsOffAndSwitchingItOnWorksAtOnce) {
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        Settings.SoundOn = false;
        facts["init"] = InitAudio();
        SetEffectPosition(10, 0);
        PlayEffect("Bounce.wav");
        PlayPositionalEffect("Hover.wav");
        ReplayEffect();
        RestartEffectPath();
        StopAllSounds();
        WaitMs(600);
        facts["loadsWhileOff"] = AudioFileLoads();
        Settings.SoundOn = true;
        PlayPositionalEffect("beep.wav");  // the position set while off was ignored
        WaitMs(400);
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Facts["init"], 1);
    EXPECT_EQ(run.Facts["loadsWhileOff"], 0);
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(Balance(bursts[0]), 0, 0.02);
    EXPECT_NEAR(bursts[0].Seconds(Rate), 0.22, 0.01);
}

TEST(SoundFiles, CachedFilesAreReadOnceAndBadOnesReportedOnce) {
    std::string dir = MakeTempDir();
    std::string missing = dir + "/missing.wav", damaged = dir + "/damaged.wav",
                folder = dir + "/folder.wav", empty = dir + "/empty.wav";
    {
        const char damagedBytes[] = "RIFF\x10\0\0\0WAVEjunk where the format should be";
        std::ofstream(damaged) << std::string(damagedBytes, sizeof damagedBytes - 1);
        mkdir(folder.c_str(), 0755);
        WriteWavFile(empty, 1, 1, Rate, 16, {});
    }
    ChildRun run = RunInChild(Driver::Null, [&](auto& facts) {
        facts["init"] = InitAudio();
        for (int frame = 0; frame < 64; ++frame) {
            SetEffectPosition(5, frame * 10.0f);
            PlayPositionalEffect("Hover.wav");
            ReplayEffect();
            PlayPositionalEffect("accel.wav");
            PlayPositionalEffect("Brake.wav");
        }
        facts["engineLoads"] = AudioFileLoads();
        for (int frame = 0; frame < 64; ++frame)
            for (const std::string& bad : {missing, damaged, folder, empty}) {
                PlayEffect(bad.c_str());
                ReplayEffect();  // the last sound is the one that failed: nothing to replay
                PlayPositionalEffect(bad.c_str());
            }
        facts["allLoads"] = AudioFileLoads();
        PlayEffect(nullptr);
        PlayEffect("");
        StopAllSounds();
        RestartEffectPath();
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Facts["init"], 1);
    EXPECT_EQ(run.Facts["engineLoads"], 3);
    EXPECT_EQ(run.Facts["allLoads"], 7);
    for (const std::string& bad : {missing, damaged, folder, empty})
        EXPECT_EQ(CountLines(run.Errors, bad), 1u) << bad << " in:\n" << run.Errors;
    EXPECT_EQ(CountLines(run.Errors, "\"\""), 1u) << run.Errors;  // no name reads as ""
    EXPECT_EQ(CountLines(run.Errors, "Hover.wav"), 0u);
}

TEST(SoundFiles, WithoutADeviceTheGameGoesOnSilently) {
    ChildRun run = RunInChild(Driver::Missing, [&](auto& facts) {
        facts["init"] = InitAudio();
        facts["again"] = InitAudio();
        for (int frame = 0; frame < 64; ++frame) {
            SetEffectPosition(10, 90);
            PlayEffect("Mbeep.wav");
            PlayPositionalEffect("Hover.wav");
            ReplayEffect();
            RestartEffectPath();
            StopAllSounds();
        }
        facts["loads"] = AudioFileLoads();
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Facts["init"], 0);
    EXPECT_EQ(run.Facts["again"], 0);
    EXPECT_EQ(run.Facts["loads"], 0);
    EXPECT_EQ(CountLines(run.Errors, "sound"), 1u) << run.Errors;
}

TEST(SoundFiles, TheGeneratedSoundsAllLoadAndPlay) {
    const char* names[] = {"Hover.wav", "accel.wav", "Brake.wav", "Bounce.wav", "Mbeep.wav", "beep.wav"};
    ChildRun run = RunInChild(Driver::Loopback, [&](auto& facts) {
        InitAudio();
        SetEffectPosition(0, 0);
        for (const char* name : names) {
            PlayPositionalEffect(name);
            WaitMs(550);
        }
        facts["loads"] = AudioFileLoads();
    });
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    EXPECT_EQ(run.Facts["loads"], 6);
    std::vector<Burst> bursts = FindBursts(run);
    ASSERT_EQ(bursts.size(), std::size(names));
    for (size_t i = 0; i < bursts.size(); ++i) {
        EXPECT_GT(bursts[i].Energy(), 1e-2) << names[i];
        EXPECT_LT(bursts[i].Seconds(Rate), 0.5) << names[i];
    }
}

}  // namespace
