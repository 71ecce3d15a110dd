// The sound device opened on a thread while the first loading goes on: InitAudio then starts the
// sound as it would have by itself, with a device or without one, and a game that ends before
// InitAudio (a texture missing) ends cleanly while the device is still opening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "shell/settings.h"
#include "sound_capture.h"

namespace {

TEST(AudioStart, ADeviceOpenedMeanwhileStartsTheSoundAsInitAudioAloneWould) {
    struct Case {
        const char* Name;
        Driver Output;
        bool Begun;       // BeginOpeningAudio before InitAudio, as the first loading does
        long Ready;       // InitAudio's result
        size_t Lines;     // lines on standard error that speak of the sound
        size_t Bursts;    // plays heard in the mix
    };
    const Case cases[] = {
        // The wave driver mixing in real time as a sound card would: the one test of the game's
        // own opening of the system's output.
        {"device, opened meanwhile", Driver::Wave, true, 1, 0, 1},
        {"device, opened by InitAudio", Driver::Loopback, false, 1, 0, 1},
        {"loopback device, opened meanwhile", Driver::Loopback, true, 1, 0, 1},
        {"no device, opened meanwhile", Driver::Missing, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChildRun run = RunInChild(c.Output, [&](auto& facts) {
            Settings.SoundOn = true;
            if (c.Begun) {
                BeginOpeningAudio();
                BeginOpeningAudio();  // a second call changes nothing
                WaitMs(20);           // the rest of the loading
            }
            facts["init"] = InitAudio();
            facts["again"] = InitAudio();
            PlayEffect("beep.wav");
            WaitMs(500);
        });
        ASSERT_EQ(run.Status, 0) << run.Errors;
        EXPECT_EQ(run.Facts["init"], c.Ready);
        EXPECT_EQ(run.Facts["again"], c.Ready);
        EXPECT_EQ(CountLines(run.Errors, "sound"), c.Lines) << run.Errors;
        if (c.Output != Driver::Missing) {
            EXPECT_EQ(FindBursts(run).size(), c.Bursts);
        }
    }
}

TEST(AudioStart, AGameThatEndsWhileTheDeviceOpensEndsCleanly) {
    for (Driver output : {Driver::Null, Driver::Missing}) {
        ChildRun run = RunInChild(output, [](auto&) {
            BeginOpeningAudio();
            std::exit(3);  // as the game does when a texture is missing
        });
        EXPECT_EQ(run.Status, 3) << run.Errors;
    }
}

}  // namespace
