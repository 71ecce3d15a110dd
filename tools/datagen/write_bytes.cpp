/*
 * Replaces a file's contents with a raw buffer, reporting failure to the caller.
 */
#include <cstdio>
#include <fstream>

#include "datagen/datagen.h"

bool WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Close before testing the stream, since buffered bytes may only fail to write at this flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorvane-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
