// Data files on POSIX: opened with O_NONBLOCK so that a FIFO or a device cannot stall the open,
// then checked through the same descriptor, so nothing can be swapped in between the check and
// the reading.
#include "shell/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::FILE* OpenDataFile(const std::string& path, uint64_t maxBytes, std::string& reason) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return nullptr;
    }
    if (status.st_size < 0 || uint64_t(status.st_size) > maxBytes) {
        reason = "too large: " + std::to_string(status.st_size) + " bytes, at most " + std::to_string(maxBytes);
        close(fd);
        return nullptr;
    }
    // A regular file never blocks; plain reads from here on.
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        reason = std::strerror(errno);
        close(fd);
    }
    return file;
}

bool ReadDataFile(const std::string& path, uint64_t maxBytes, std::string& contents, std::string& reason) {
    contents.clear();
    std::FILE* file = OpenDataFile(path, maxBytes, reason);
    if (!file) return false;
    struct stat status;
    if (fstat(fileno(file), &status) == 0) contents.reserve(size_t(status.st_size));
    char buffer[65536];
    size_t count = 0;
    bool tooLarge = false;
    while (!tooLarge && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        tooLarge = contents.size() + count > maxBytes;
        if (!tooLarge) contents.append(buffer, count);
    }
    bool failed = std::ferror(file) != 0;
    if (failed) reason = std::strerror(errno);
    std::fclose(file);
    if (tooLarge) reason = "too large: grew beyond " + std::to_string(maxBytes) + " bytes while being read";
    if (failed || tooLarge) {
        std::string().swap(contents);
        return false;
    }
    return true;
}
