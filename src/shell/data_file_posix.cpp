// Data files on POSIX: opened with O_NONBLOCK so that a FIFO or a device cannot stall the open,
// then checked through the same descriptor, so nothing can be swapped in between the check and
// the reading.
#include "shell/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Records the case for a caller that asked for it.
void Note(DataFileStatus* status, DataFileStatus value) {
    if (status) *status = value;
}

}  // namespace

std::FILE* OpenDataFile(const std::string& path, uint64_t maxBytes, std::string& reason, DataFileStatus* status) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        Note(status, error == ENOENT || error == ENOTDIR ? DataFileStatus::Missing : DataFileStatus::Unreadable);
        reason = std::strerror(error);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        Note(status, DataFileStatus::Unreadable);
        reason = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        Note(status, DataFileStatus::NotRegular);
        reason = "not a regular file";
        close(fd);
        return nullptr;
    }
    if (info.st_size < 0 || uint64_t(info.st_size) > maxBytes) {
        Note(status, DataFileStatus::TooLarge);
        reason = "too large: " + std::to_string(info.st_size) + " bytes, at most " + std::to_string(maxBytes);
        close(fd);
        return nullptr;
    }
    // A regular file never blocks; plain reads from here on.
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        Note(status, DataFileStatus::Unreadable);
        reason = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    Note(status, DataFileStatus::Read);
    return file;
}

bool ReadDataFile(const std::string& path, uint64_t maxBytes, std::string& contents, std::string& reason,
                  DataFileStatus* status) {
    contents.clear();
    std::FILE* file = OpenDataFile(path, maxBytes, reason, status);
    if (!file) return false;
    // Read to the end rather than trusting the size: a file may grow meanwhile.
    struct stat info;
    if (fstat(fileno(file), &info) == 0) contents.reserve(size_t(info.st_size));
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
        Note(status, tooLarge ? DataFileStatus::TooLarge : DataFileStatus::Unreadable);
        std::string().swap(contents);
        return false;
    }
    return true;
}
