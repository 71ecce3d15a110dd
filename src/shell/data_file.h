// Opening the game's data files safely. A device, a FIFO or a folder in a data file's place would
// hang the game or fill its memory, so every loader reads only regular files, opened without
// blocking, of a size its format can have. Nothing here includes a library header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens path for binary reading when it is a regular file of at most maxBytes. Never blocks, not
// even on a FIFO or a device. Null otherwise, with reason in a few words: the system's reason the
// file cannot be opened, "not a regular file", or its size against the limit. Called by every
// loader (model, textures, sounds, demos); the caller closes the file.
std::FILE* OpenDataFile(const std::string& path, uint64_t maxBytes, std::string& reason);

// The whole of such a file into contents, never more than maxBytes even if it grows meanwhile.
// False with the reason as above, or the read error. Called by the demo loader.
bool ReadDataFile(const std::string& path, uint64_t maxBytes, std::string& contents, std::string& reason);
