// The loaders read files: each input is written to one scratch file per fuzzing process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& ScratchPath(const char* extension) {
    static std::string path;
    if (path.empty()) {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(dir) + "/qv-fuzz-" + std::to_string(getpid()) + extension;
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

// Writes the input to the scratch file; false if it could not be written.
inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
