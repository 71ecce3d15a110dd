// Writing 24-bit uncompressed BMP files, for the generated textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a picture given as RGB bytes, top row first, width * height * 3 of them, as a BMP with
// the 40-byte info header and bottom-up rows padded to 4 bytes. False (after a line on standard
// error) when the file could not be written or the picture is empty or does not match its size.
bool WriteBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
