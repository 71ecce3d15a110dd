// The two sound channels on OpenAL Soft. Each channel is a pool of sources relative to the
// listener; every play takes a free source (or the one that started longest ago) so that plays
// overlap as they would on a mixing performance.
#include "audio/audio.h"
#include "audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/sound_file.h"
#include "shell/settings.h"

namespace {

// -560 hundredths of a decibel as an amplitude factor.
const float EffectsGain = std::pow(10.0f, -560.0f / 2000.0f);

// Engine grains restart up to 64 times a second on both channels; this many voices per channel
// leaves room for their overlap and the one-shot effects.
const int VoicesPerChannel = 32;

// Mixer updates a second asked of the device: a stop's fade lasts one update.
const ALCint StopFadeUpdatesPerSecond = 100;

struct Voice {
    ALuint Source = 0;
    unsigned long Started = 0;  // play counter value when it last started; 0 = never
    bool Fading = false;        // stopped by a fade: silent, playing out its buffer
};

struct SoundChannel {
    Voice Voices[VoicesPerChannel];
    int Count = 0;  // sources actually made
    float Gain = 1;
};

bool Initialised = false;
bool DeviceReady = false;
bool FadedForSoundOff = false;  // what sounded when the setting went off has been faded
SoundChannel EffectChannel;
SoundChannel PositionalChannel;
unsigned long PlayCounter = 0;

std::map<std::string, ALuint> LoadedSounds;  // by file name, never released
std::set<std::string> FailedSounds;          // reported once, never read again
ALuint LastSound = 0;  // 0 after a failed load: the failed sound is the last, and it is silent
bool LastSoundEngine = false;  // the last sound is an engine's
int FileLoads = 0;

void MakeVoices(SoundChannel& channel, float gain, bool positional) {
    channel.Gain = gain;
    for (int i = 0; i < VoicesPerChannel; ++i) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_GAIN, gain);
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, positional ? 1.0f : 0.0f);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        channel.Voices[channel.Count++].Source = source;
    }
}

// A voice that is not sounding, else the one that started first. A fade silences every voice
// sounding on its channel, so a voice silenced by a fade started before any that is still heard: the
// first started is a silent one whenever there is one.
Voice* TakeVoice(SoundChannel& channel) {
    Voice* oldest = nullptr;
    for (int i = 0; i < channel.Count; ++i) {
        Voice& voice = channel.Voices[i];
        ALint state = AL_STOPPED;
        alGetSourcei(voice.Source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) return &voice;
        if (!oldest || voice.Started < oldest->Started) oldest = &voice;
    }
    return oldest;
}

// The engines' sounds, which the engines volume sets; every other sound is an effect.
bool EngineSound(const std::string& name) { return name == "Hover.wav" || name == "accel.wav" || name == "Brake.wav"; }

// The player's volume for a sound, as an amplitude factor: 100 % is the level the channel gives,
// 50 % half the amplitude (-6 dB), 0 silence.
float VolumeFactor(bool engine) {
    const int percent = engine ? Settings.EnginesVolume : Settings.EffectsVolume;
    return static_cast<float>(percent < 0 ? 0 : percent > 100 ? 100 : percent) / 100.0f;
}

void PlayOn(SoundChannel& channel, ALuint buffer, bool engine) {
    if (!buffer) return;
    Voice* voice = TakeVoice(channel);
    if (!voice) return;
    alSourceStop(voice->Source);
    alSourcei(voice->Source, AL_BUFFER, static_cast<ALint>(buffer));
    // A faded voice left its gain at 0; each play sets it from the volume of what it plays.
    alSourcef(voice->Source, AL_GAIN, channel.Gain * VolumeFactor(engine));
    alSourcePlay(voice->Source);
    voice->Started = ++PlayCounter;
    voice->Fading = false;
}

// Stops what sounds on a channel without a click: the gain goes to 0, which the mixer ramps over
// one update of the device (10 ms, as the context asks), and the voice plays out its buffer in
// silence until a play takes it. alSourceStop would cut the wave at once.
void FadeChannel(SoundChannel& channel) {
    for (int i = 0; i < channel.Count; ++i) {
        Voice& voice = channel.Voices[i];
        ALint state = AL_STOPPED;
        alGetSourcei(voice.Source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING || voice.Fading) continue;
        alSourcef(voice.Source, AL_GAIN, 0.0f);
        voice.Fading = true;
    }
}

// The buffer of a sound file, read from disk the first time only; 0 when it cannot be played.
ALuint LoadSound(const char* fileName) {
    std::string name = fileName ? fileName : "";
    auto loaded = LoadedSounds.find(name);
    if (loaded != LoadedSounds.end()) return loaded->second;
    if (FailedSounds.count(name)) return 0;

    ++FileLoads;
    SoundSamples samples;
    std::string reason;
    ALuint buffer = 0;
    if (ReadSoundFile(name, samples, reason)) {
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) {
            alBufferData(buffer, samples.SixteenBit ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8,
                         samples.Bytes.data(), static_cast<ALsizei>(samples.Bytes.size()),
                         samples.Rate);
            ALenum error = alGetError();
            if (error != AL_NO_ERROR) {
                reason = std::string("the sound engine refused its samples: ") +
                         alGetString(error);
                alDeleteBuffers(1, &buffer);
                buffer = 0;
            }
        } else {
            reason = "the sound engine has no room for it";
            buffer = 0;
        }
    }
    if (!buffer) {
        FailedSounds.insert(name);
        std::fprintf(stderr, "quorvane: cannot play sound file \"%s\" (%s); going on without it\n",
                     name.c_str(), reason.c_str());
        return 0;
    }
    LoadedSounds[name] = buffer;
    return buffer;
}

// The device lives as long as the program; closing it on the way out keeps OpenAL Soft from
// reporting an unclosed device on every exit.
void CloseAudioAtExit() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
}

// Sound operations act only with the setting on and a device to play on. The first operation after
// the setting went off fades out what still sounds.
bool SoundActive() {
    if (!DeviceReady) return false;
    if (Settings.SoundOn) {
        FadedForSoundOff = false;
        return true;
    }
    if (!FadedForSoundOff) {
        FadeChannel(EffectChannel);
        FadeChannel(PositionalChannel);
        FadedForSoundOff = true;
    }
    return false;
}

// The device with its context made current, or what of it could be had.
struct OpenedDevice {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool Current = false;
};

// Opening the device and making its context is the slow part of starting the sound (tens of
// milliseconds): it runs on a thread of its own while the rest of the first loading goes on, and
// InitAudio waits for it. The program's data and the device are not touched meanwhile.
struct DeviceOpening {
    std::thread Thread;
    OpenedDevice Device;
};
DeviceOpening* Opening = nullptr;  // never freed: its thread is joined by InitAudio or at exit

AudioDeviceOpener DeviceOpener = nullptr;  // null: the system's default output

void OpenDevice(OpenedDevice& opened) {
    // The game sends nothing to effect slots; voices without sends take 0.75 MB less. The mixer
    // ramps a change of gain over one update: 100 updates a second make a stop's fade 10 ms.
    std::vector<ALCint> attributes = {ALC_MAX_AUXILIARY_SENDS, 0, ALC_REFRESH, StopFadeUpdatesPerSecond};
    opened.Device = DeviceOpener ? DeviceOpener(attributes) : alcOpenDevice(nullptr);
    if (!opened.Device) return;
    attributes.push_back(0);
    opened.Context = alcCreateContext(opened.Device, attributes.data());
    opened.Current = opened.Context && alcMakeContextCurrent(opened.Context);
}

void FinishOpening() {
    if (Opening && Opening->Thread.joinable()) Opening->Thread.join();
}

}  // namespace

void SetAudioDeviceOpener(AudioDeviceOpener opener) { DeviceOpener = opener; }

void BeginOpeningAudio() {
    if (Initialised || Opening) return;
    auto* opening = new DeviceOpening;
    try {
        opening->Thread = std::thread(OpenDevice, std::ref(opening->Device));
    } catch (const std::system_error&) {
        delete opening;  // no thread to be had: InitAudio opens the device itself
        return;
    }
    Opening = opening;
    // A game that ends before InitAudio (a texture missing) leaves no thread in the sound library.
    std::atexit(FinishOpening);
}

bool InitAudio() {
    if (Initialised) return DeviceReady;
    Initialised = true;
    OpenedDevice opened;
    if (Opening) {
        FinishOpening();
        opened = Opening->Device;
    } else {
        OpenDevice(opened);
    }
    if (!opened.Device) {
        std::fprintf(stderr, "quorvane: no sound device; the game goes on without sound\n");
        return false;
    }
    if (!opened.Current) {
        if (opened.Context) alcDestroyContext(opened.Context);
        alcCloseDevice(opened.Device);
        std::fprintf(stderr, "quorvane: the sound device cannot be used; the game goes on without sound\n");
        return false;
    }
    alListener3f(AL_POSITION, 0, 0, 0);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    MakeVoices(EffectChannel, EffectsGain, false);
    MakeVoices(PositionalChannel, 1.0f, true);
    DeviceReady = true;
    std::atexit(CloseAudioAtExit);
    return true;
}

void PlayEffect(const char* fileName) {
    if (!SoundActive()) return;
    LastSound = LoadSound(fileName);
    LastSoundEngine = EngineSound(fileName ? fileName : "");
    PlayOn(EffectChannel, LastSound, LastSoundEngine);
}

void PlayPositionalEffect(const char* fileName) {
    if (!SoundActive()) return;
    LastSound = LoadSound(fileName);
    LastSoundEngine = EngineSound(fileName ? fileName : "");
    PlayOn(PositionalChannel, LastSound, LastSoundEngine);
}

void ReplayEffect() {
    if (!SoundActive()) return;
    PlayOn(EffectChannel, LastSound, LastSoundEngine);
}

void StopAllSounds() {
    if (!SoundActive()) return;
    FadeChannel(EffectChannel);
    FadeChannel(PositionalChannel);
}

// A fresh start of the effects channel: what still sounds on it fades out; every play sets the
// channel's volume again.
void RestartEffectPath() {
    if (!SoundActive()) return;
    FadeChannel(EffectChannel);
}

// OpenAL's listener looks down -z, so "behind" (sin a > 0) is +z.
void SetEffectPosition(float distance, float angle) {
    if (!SoundActive()) return;
    const float radians = angle * 3.14159265358979f / 180.0f;
    const float x = distance * std::cos(radians);
    const float z = distance * std::sin(radians);
    // Every instance still sounding moves with the channel, as one 3D buffer would.
    for (int i = 0; i < PositionalChannel.Count; ++i)
        alSource3f(PositionalChannel.Voices[i].Source, AL_POSITION, x, 0.0f, z);
}

int AudioFileLoads() { return FileLoads; }
