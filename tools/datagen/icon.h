// The game's icon for the desktop's application menu: PNG pictures at the sizes icon themes ask for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sizes written, in pixels on a side.
constexpr int IconSizes[] = {48, 128, 256};

// The icon at one size as RGBA bytes, top row first: the glowing Q of the title over the arena
// ring on a dark rounded tile, transparent outside the tile.
std::vector<uint8_t> DrawIcon(int size);

// Writes RGBA bytes (top row first, width * height * 4 of them) as an 8-bit RGBA PNG. The pixels
// go in stored deflate blocks: no compression library needed. False (after a line on standard
// error) when the file could not be written or the picture does not match its size.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// Writes iconDir/<size>x<size>/apps/quorvane.png for every size, the layout of an icon theme
// folder; false after a line on standard error when one could not be written. Called by main.
bool WriteIcons(const std::string& iconDir);
