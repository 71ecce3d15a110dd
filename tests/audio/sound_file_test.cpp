// The WAV reader alone, without a sound device: what it refuses and why. The data checker shows
// the same reasons, since it reads sounds through this reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_file.h"
#include "hostile_files.h"
#include "sound_capture.h"

namespace {

TEST(SoundFile, ADeviceAFifoAFolderOrAnOversizedFileIsRefusedAtOnce) {
    HostileFiles files(MaxSoundFileBytes, ".wav");
    SoundSamples samples;
    std::string reason;
    for (const HostileFile& file : files.Cases()) {
        SCOPED_TRACE(file.Name);
        EXPECT_FALSE(ReadSoundFile(file.Path, samples, reason));
        EXPECT_EQ(reason, file.Reason);
    }
    // A file of exactly the limit is opened, and its header judged.
    EXPECT_FALSE(ReadSoundFile(files.Sparse("full.wav", MaxSoundFileBytes), samples, reason));
    EXPECT_EQ(reason.find("too large"), std::string::npos) << reason;
    EXPECT_NE(reason, "not a regular file");
}

TEST(SoundFile, FilesThatHoldNothingToPlayAreRefusedAndSoundOnesRead) {
    std::string dir = MakeTempDir();
    struct Case {
        const char* name;
        int channels, bits;
        std::vector<unsigned char> data;
        bool usable;
    };
    std::vector<unsigned char> tone = SineMono16(1000, 0.2, 0.5, 22050);
    std::vector<unsigned char> wide(tone.size() / 2 * 255);  // the same frames, 255 channels
    const Case cases[] = {
        {"mono.wav", 1, 16, tone, true},
        {"stereo.wav", 2, 16, tone, true},
        {"empty data.wav", 1, 16, {}, false},
        {"255 channels.wav", 255, 16, wide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name;
        WriteWavFile(path, 1, c.channels, 22050, c.bits, c.data);
        SoundSamples samples;
        std::string reason;
        EXPECT_EQ(ReadSoundFile(path, samples, reason), c.usable) << reason;
        if (c.usable) {
            EXPECT_EQ(samples.FileChannels, c.channels);
            EXPECT_TRUE(samples.SixteenBit);
            EXPECT_EQ(samples.Bytes.size(), tone.size() / c.channels);
        } else {
            EXPECT_FALSE(reason.empty());
        }
    }
}

}  // namespace
