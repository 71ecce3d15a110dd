// The test pad's command file through POSIX calls: a FIFO is read as it is written without ever
// waiting, as a regular file is.
#include "shell/test_pad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
int PadFiles[TestPadSlots] = {-1, -1};
}

bool OpenTestPadFile(int slot, const char* path) {
    if (slot < 0 || slot >= TestPadSlots) return false;
    int& PadFile = PadFiles[slot];
    int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (file < 0 || fstat(file, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode))) {
        if (file >= 0) close(file);
        return false;
    }
    if (PadFile >= 0) close(PadFile);
    PadFile = file;
    return true;
}

std::string ReadTestPadFile(int slot, size_t max) {
    if (slot < 0 || slot >= TestPadSlots) return {};
    const int PadFile = PadFiles[slot];
    if (PadFile < 0 || max == 0) return {};
    std::vector<char> buffer(max);
    const ssize_t count = read(PadFile, buffer.data(), buffer.size());
    return count > 0 ? std::string(buffer.data(), static_cast<size_t>(count)) : std::string();
}
