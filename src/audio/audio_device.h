// Where the sound device comes from. The game opens the system's default output; the sound tests
// open OpenAL Soft's loopback device instead, which mixes only when they ask, on a clock of their
// own. Apart from audio.h because only these two need the OpenAL headers.
#pragma once

#include <AL/alc.h>

#include <vector>

// Opens a device and adds the context attributes it needs (a loopback device's format, pairs
// without the closing zero) to the game's own, which it is handed and may read; null when there is
// none.
using AudioDeviceOpener = ALCdevice* (*)(std::vector<ALCint>& contextAttributes);

// The opener of the next device opening; null (the default) opens the system's default output.
// Called by the sound tests before InitAudio or BeginOpeningAudio.
void SetAudioDeviceOpener(AudioDeviceOpener opener);
