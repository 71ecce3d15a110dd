// The data generator: every file of the game's data, made from code, deterministically.
#pragma once

#include <cstddef>
#include <string>

// Each writer puts its files under the game folder; false (after a line on standard error) when a
// file could not be written.
bool WriteTextures(const std::string& gameDir);      // Data/*.bmp
bool WriteVehicleModel(const std::string& gameDir);  // Data/Vehical.model
bool WriteSounds(const std::string& gameDir);        // the six WAV files
bool WriteDemos(const std::string& gameDir);         // Demos/0.Demo, 1.Demo, 2.Demo

// Writes size bytes to path, replacing the file; false after a line on standard error. Used by the
// writers that build a whole file in memory (pictures, icons, sounds).
bool WriteBytes(const std::string& path, const void* data, size_t size);
