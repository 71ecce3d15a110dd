// Sound effects on two channels: the effects channel, centred at -5.60 dB, and the positional
// channel, whose one head-relative position places the computer's engine around the player.
// Every operation but InitAudio does nothing while Settings.SoundOn is false; the first one after
// it went off fades out what still sounds.
#pragma once

// Begins opening the sound device on a thread of its own. Called by the first-start loading as it
// draws the loading frame, so that it overlaps the rest of the loading; InitAudio waits for it.
// Without it InitAudio opens the device itself.
void BeginOpeningAudio();

// Starts the engine. Called once by the start-up loading; without a device the game stays silent.
bool InitAudio();

// One more overlapping play of a WAV file on the effects channel; it becomes the last sound.
void PlayEffect(const char* fileName);

// One more play on the positional channel, heard from its position; it becomes the last sound.
void PlayPositionalEffect(const char* fileName);

// Plays the last sound again on the effects channel, without positioning.
void ReplayEffect();

// Stops every sound of both channels with a fade of about 10 ms, so that nothing clicks.
void StopAllSounds();

// Restarts the effects channel at its volume: what sounds on it fades out. Called on "Play".
void RestartEffectPath();

// Places the positional channel at distance d and angle a (degrees): a = 0 right, 90 behind,
// 180 left, 270 in front.
void SetEffectPosition(float distance, float angle);

// How many times a sound file was read from disk: a name read once (loaded or failed) is not
// read again. For the tests.
int AudioFileLoads();
