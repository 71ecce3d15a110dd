// PLACEHOLDER: deleted when the sound lands.
#include "audio/audio.h"
bool InitAudio() { return false; }
void PlayEffect(const char*) {}
void PlayPositionalEffect(const char*) {}
void ReplayEffect() {}
void StopAllSounds() {}
void RestartEffectPath() {}
void SetEffectPosition(float, float) {}
