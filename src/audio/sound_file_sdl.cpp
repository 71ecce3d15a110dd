/*
 * Turns one WAV file into mono samples. ReadSoundFile opens the file, lets SDL decode it, then
 * either copies the bytes as they are or passes them to ConvertToMono16. Both routes meet at one
 * final check, after SDL's buffer is freed, so a failed conversion keeps its own reason.
 */
#include "audio/sound_file.h"

#include <SDL.h>

#include <cstdio>

#include "shell/data_file.h"

namespace {

// OpenAL positions only mono sounds, so stereo and every other encoding become 16-bit mono.
bool ConvertToMono16(const SDL_AudioSpec& wavFormat, const Uint8* data, Uint32 length,
                     SoundSamples& samples, std::string& reason) {
    // The rate is the same on both sides, so only format and channel count change and samples.Rate
    // stays true.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, 1, wavFormat.freq);
    if (!stream) {
        reason = std::string("cannot convert its samples: ") + SDL_GetError();
        return false;
    }
    // The flush releases input the stream still holds back; without it the end of the sound could
    // be missing from the count below.
    bool converted = SDL_AudioStreamPut(stream, data, static_cast<int>(length)) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        int available = SDL_AudioStreamAvailable(stream);
        samples.Bytes.resize(static_cast<size_t>(available > 0 ? available : 0));
        int got = samples.Bytes.empty()
                      ? 0
                      : SDL_AudioStreamGet(stream, samples.Bytes.data(), available);
        converted = got >= 0;
        samples.Bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
    }
    if (!converted) reason = std::string("cannot convert its samples: ") + SDL_GetError();
    SDL_FreeAudioStream(stream);
    samples.SixteenBit = true;
    return converted;
}

}  // namespace

bool ReadSoundFile(const std::string& fileName, SoundSamples& samples, std::string& reason) {
    std::FILE* file = OpenDataFile(fileName, MaxSoundFileBytes, reason);
    if (!file) return false;
    // SDL_TRUE hands the FILE to rw; only when this call fails must it be closed here.
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        reason = SDL_GetError();
        std::fclose(file);
        return false;
    }
    SDL_AudioSpec wavFormat;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, and the file with it, on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &data, &length)) {
        reason = SDL_GetError();
        if (reason.empty()) reason = "not a readable WAV file";
        return false;
    }
    samples = SoundSamples();
    samples.Rate = wavFormat.freq;
    samples.FileChannels = wavFormat.channels;
    bool usable = true;
    if (wavFormat.channels == 1 && (wavFormat.format == AUDIO_U8 || wavFormat.format == AUDIO_S16SYS)) {
        samples.SixteenBit = wavFormat.format == AUDIO_S16SYS;
        samples.Bytes.assign(data, data + length);
        // A torn 16-bit file may end in half a sample, which OpenAL refuses.
        if (samples.SixteenBit) samples.Bytes.resize(samples.Bytes.size() & ~size_t(1));
    } else {
        usable = ConvertToMono16(wavFormat, data, length, samples, reason);
    }
    SDL_FreeWAV(data);
    // Also catches a 16-bit file with a single data byte, which the trim above cuts to 0.
    if (usable && (samples.Rate <= 0 || samples.Bytes.empty())) {
        reason = "it holds no sound";
        usable = false;
    }
    return usable;
}
