// The data generator: every file of the game's data, made from code, deterministically.
#pragma once

#include <string>

// Each writer puts its files under the game folder; false (after a line on standard error) when a
// file could not be written.
bool WriteTextures(const std::string& gameDir);      // Data/*.bmp
bool WriteVehicleModel(const std::string& gameDir);  // Data/Vehical.model
bool WriteSounds(const std::string& gameDir);        // the six WAV files
bool WriteDemos(const std::string& gameDir);         // Demos/0.Demo, 1.Demo, 2.Demo
