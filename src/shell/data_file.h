// Opening the game's data files safely. A device, a FIFO or a folder in a data file's place would
// hang the game or fill its memory, so every loader reads only regular files, opened without
// blocking, of a size its format can have. Nothing here includes a library header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What became of an attempt to open or read a data file, for callers that treat the cases apart
// (a missing settings file is no error; an unusable one is).
enum class DataFileStatus {
    Read,        // opened (and, for ReadDataFile, read whole)
    Missing,     // no such file, or a folder on its path is a plain file
    Unreadable,  // it exists but cannot be opened or read
    NotRegular,  // a folder, a device, a FIFO or a socket: never read, so nothing can block on it
    TooLarge,    // more than the caller's limit
};

// Opens path for binary reading when it is a regular file of at most maxBytes. Never blocks, not
// even on a FIFO or a device. Null otherwise, with reason in a few words: the system's reason the
// file cannot be opened, "not a regular file", or its size against the limit; and the case in
// status when asked. Called by every loader (model, textures, sounds, demos); the caller closes
// the file.
std::FILE* OpenDataFile(const std::string& path, uint64_t maxBytes, std::string& reason,
                        DataFileStatus* status = nullptr);

// The whole of such a file into contents, never more than maxBytes even if it grows meanwhile.
// False with the reason and status as above, or the read error. Called by the demo loader and the
// settings file.
bool ReadDataFile(const std::string& path, uint64_t maxBytes, std::string& contents, std::string& reason,
                  DataFileStatus* status = nullptr);
