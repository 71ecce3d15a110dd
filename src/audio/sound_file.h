// Reading one WAV file into samples that OpenAL can position: mono, 8- or 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundSamples {
    std::vector<uint8_t> Bytes;  // the samples as OpenAL takes them
    bool SixteenBit = true;      // false: unsigned 8-bit
    int Rate = 0;                // frames per second
    int FileChannels = 0;        // channels stored in the file, before mixing down to mono
};

// The largest sound file opened: a minute and a half of CD-quality stereo, where every effect of
// the game lasts a second or less; decoding (ADPCM to 16 bits) can take four times the file.
constexpr uint64_t MaxSoundFileBytes = 16u << 20;

// Reads fileName, a regular file of at most MaxSoundFileBytes opened without blocking, through
// SDL's WAV reader; every encoding SDL decodes that is not already mono 8- or 16-bit PCM is
// converted to 16-bit mono at its own rate. False with a reason when it cannot be used. Called by
// the sound engine for each file it loads, and by the data checker.
bool ReadSoundFile(const std::string& fileName, SoundSamples& samples, std::string& reason);
