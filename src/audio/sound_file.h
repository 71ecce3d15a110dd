// Reading one WAV file into samples that OpenAL can position: mono, 8- or 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundSamples {
    std::vector<uint8_t> Bytes;  // the samples as OpenAL takes them
    bool SixteenBit = true;      // false: unsigned 8-bit
    int Rate = 0;                // frames per second
};

// Reads fileName through SDL_LoadWAV; every encoding SDL decodes that is not already mono 8- or
// 16-bit PCM is converted to 16-bit mono at its own rate. False with a reason when it cannot be used.
bool ReadSoundFile(const std::string& fileName, SoundSamples& samples, std::string& reason);
